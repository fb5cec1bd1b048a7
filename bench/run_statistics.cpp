// Runs the statistics command once on a generated order, for counting its instructions with
//   valgrind --tool=callgrind --toggle-collect='tally::RunStatistics*'
//            build/release/bench/run_statistics ascending 1000000
#include "ordertext.h"
#include "tally.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ascending|descending|random MICE\n", argv[0]);
    return 2;
  }
  const std::string text = OrderText(ShapeNamed(argv[1]), std::atoi(argv[2]));
  const std::string report = tally::RunStatistics(text);
  std::printf("%zu bytes of text, %zu bytes of report\n", text.size(), report.size());
  return 0;
}
