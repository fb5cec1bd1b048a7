// Shows that a huge typed number is answered without sizing anything by it.
#include "allocationhooks.h"
#include "ordertext.h"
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
  static const std::string text = OrderText(OrderShape::Ascending, 5000);
  EXPECT_GE(LargestAllocation([] { tally::RunStatistics(text); }), 5000u);
}

TEST(LimitsDeathTest, RequestPastTheHeapCapEndsTheProgramAtOnce) {
  // A regressed guard would ask for gigabytes; the hooks must stop that before it is handed out.
  EXPECT_DEATH(
      {
        void* block = ::operator new(kDefaultHeapCap / 2);
        void* second = ::operator new(kDefaultHeapCap / 2 + 1);
        ::operator delete(second);
        ::operator delete(block);
      },
      "a request for 536870913 bytes with .* in use goes past the heap cap of 1073741824 "
      "bytes");
}

TEST(Limits, HeapCountsWhatIsHeld) {
  const std::size_t before = HeapInUse();
  ResetHeapPeak();
  {
    const std::vector<char> block(1 << 20);
    EXPECT_GE(HeapInUse(), before + block.size());
  }
  EXPECT_EQ(HeapInUse(), before);
  EXPECT_GE(HeapPeak(), before + (1 << 20));
}

} // namespace
