// Linked lists for the waiting mice, the passage and the exit order, a byte table for the wins
// and one snprintf per line: how the command reads when written without regard to speed.
#include "straightforward.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <vector>

// Reads the numbers into the exit order, then replays it on a stack: mice 1 to the largest number
// arrive in turn, and the front of the passage is the last one in. The front leaves when it
// matches the next exit; otherwise the next arrival goes in before it. The wins counted on the way
// become the report.
std::string StraightforwardStatistics(const std::string& text) {
  std::list<std::int32_t> exitOrder;
  std::int32_t nMax = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ',')
      ++pos;
    std::int32_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
      value = value * 10 + (text[pos++] - '0');
    exitOrder.push_back(value);
    if (value > nMax)
      nMax = value;
  }

  std::list<std::int32_t> arrivals;
  for (std::int32_t mouse = nMax; mouse >= 1; --mouse)
    arrivals.push_front(mouse);
  std::list<std::int32_t> passage;
  // A byte is enough: a mouse wins at most twice, once going in and once coming out.
  std::vector<std::uint8_t> winCounts(static_cast<std::size_t>(nMax) + 1, 0);
  bool impossible = false;
  while (!impossible && (!arrivals.empty() || !passage.empty())) {
    // With no arrivals left, leaving counts no win. For 3,1,2 mouse 3 leaves, then 2 stands before
    // 1, so the order is impossible.
    if (arrivals.empty()) {
      while (!passage.empty() && !exitOrder.empty() && passage.front() == exitOrder.front()) {
        passage.pop_front();
        exitOrder.pop_front();
      }
      impossible = !passage.empty();
    } else if (passage.empty()) {
      passage.push_front(arrivals.front());
      arrivals.pop_front();
    } else if (!exitOrder.empty() && passage.front() == exitOrder.front()) {
      ++winCounts[static_cast<std::size_t>(passage.front())];
      passage.pop_front();
      exitOrder.pop_front();
    } else {
      ++winCounts[static_cast<std::size_t>(arrivals.front())];
      passage.push_front(arrivals.front());
      arrivals.pop_front();
    }
  }
  if (impossible)
    return "Eingegebene Austrittsreihenfolge ist nicht m\xF6glich.";

  std::string report;
  char line[64];
  // An empty text leaves nMax at 0 and gives an empty report.
  for (std::int32_t mouse = 1; mouse <= nMax; ++mouse) {
    std::snprintf(line, sizeof line, "Maus %i gewann %imal.\n", mouse,
                  winCounts[static_cast<std::size_t>(mouse)]);
    report += line;
  }
  return report;
}
