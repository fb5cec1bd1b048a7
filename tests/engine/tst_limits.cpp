// Shows that a huge typed number is answered without sizing anything by it.
#include "tally.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

// The largest single request to operator new while watching is on.
bool g_watching = false;
std::size_t g_largest = 0;

void* Allocate(std::size_t size) {
  if (g_watching && size > g_largest)
    g_largest = size;
  if (void* block = std::malloc(size ? size : 1))
    return block;
  throw std::bad_alloc();
}

std::size_t LargestAllocation(void (*work)()) {
  g_largest = 0;
  g_watching = true;
  work();
  g_watching = false;
  return g_largest;
}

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

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
