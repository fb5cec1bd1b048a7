// Shows that a huge typed number is answered without sizing anything by it.
#include "allocationhooks.h"
#include "tally.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Limits, HugeNumberIsImpossibleAtOnce) {
  static std::string shown;
  EXPECT_LT(LargestAllocation([] { shown = tally::RunStatistics("2147483647"); }), 1024u);
  EXPECT_EQ(shown, tally::kImpossibleText);
  EXPECT_LT(LargestAllocation([] { shown = tally::RunStatistics("1,2,2147483647,3"); }), 1024u);
  EXPECT_EQ(shown, tally::kImpossibleText);
}

TEST(Limits, HugeMouseCountInRunPassageSizesNothing) {
  static tally::PassageResult result;
  EXPECT_LT(LargestAllocation([] {
              const std::vector<std::int32_t> entries{2147483647, 1};
              result = tally::RunPassage(entries, 2147483647);
            }),
            1024u);
  EXPECT_TRUE(result.bImpossible);
  EXPECT_TRUE(result.winCounts.empty());
}

TEST(Limits, TablesGrowWithTheEntries) {
  // The watch itself must see the tables of a real run, or the tests above prove nothing.
  static std::string text;
  for (int mouse = 1; mouse <= 5000; ++mouse)
    text += std::to_string(mouse) + ",";
  EXPECT_GE(LargestAllocation([] { tally::RunStatistics(text); }), 5000u);
}

} // namespace
