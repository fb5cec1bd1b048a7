// Tests for playing the passage through: verdicts and win counts.
#include "tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RunRow {
  const char* name;
  std::string text;
  bool impossible;
  std::vector<int> counts; // mice 1..nMax; only checked for possible orders
};
// googletest finds this overload through the row's namespace, and PrintToStringParamName makes the
// test's name from its output, so each name must be unique and hold only letters, digits or
// underscores.
void PrintTo(const RunRow& row, std::ostream* out) {
  *out << row.name;
}

class PassageRun : public testing::TestWithParam<RunRow> {};

TEST_P(PassageRun, VerdictAndCounts) {
  const RunRow& row = GetParam();
  const tally::ExitOrder order = tally::ReadExitOrder(row.text);
  const tally::PassageResult result = tally::RunPassage(order.exitOrder, order.nMax);
  EXPECT_EQ(result.bImpossible, row.impossible);
  if (!row.impossible) {
    // An assertion, because the copy below starts at begin() + 1 and needs the slot for index 0
    // even without mice: for "" one element is expected, not none.
    ASSERT_EQ(result.winCounts.size(), row.counts.size() + 1);
    EXPECT_EQ(result.winCounts[0], 0);
    // Copied into a vector of int so that both sides have the same type and compare element by
    // element.
    const std::vector<int> counts(result.winCounts.begin() + 1, result.winCounts.end());
    EXPECT_EQ(counts, row.counts);
  }
}

// The counts agree with this reading: a mouse going in beats the one just inside, a mouse coming
// out beats the next one waiting. For "2,3,1", 2 beats 1 and, on its way out, 3; then 3 beats 1,
// which gives {0, 2, 1}. Entries after the last mouse is out do no harm, so "1,1" passes, but in
// "1,1,2" the second 1 stands where 2 is due.
INSTANTIATE_TEST_SUITE_P(Passage, PassageRun,
                         testing::Values(RunRow{"empty", "", false, {}},
                                         RunRow{"zero", "0", false, {}},
                                         RunRow{"loneComma", ",", false, {}},
                                         RunRow{"one", "1", false, {0}},
                                         RunRow{"surplusRepeat", "1,1", false, {0}},
                                         RunRow{"ascending", "1,2,3", false, {1, 1, 0}},
                                         RunRow{"descending", "3,2,1", false, {0, 1, 1}},
                                         RunRow{"twoThreeOne", "2,3,1", false, {0, 2, 1}},
                                         RunRow{"twoOneThree", "2,1,3", false, {1, 2, 0}},
                                         RunRow{"fourMice", "2,4,3,1", false, {0, 2, 1, 1}},
                                         RunRow{"surplusAfterLast", "3,2,1,3", false, {0, 1, 1}},
                                         RunRow{"surplusZeroAtEnd", "1,2,", false, {1, 0}},
                                         RunRow{"stackOrderBroken", "3,1,2", true, {}},
                                         RunRow{"exitOrderRunsOut", "3", true, {}},
                                         RunRow{"missingMiddle", "1,3", true, {}},
                                         RunRow{"zeroNeverMatches", "0,1", true, {}},
                                         RunRow{"zeroBlocksLaterMouse", "1,,2", true, {}},
                                         RunRow{"repeatBlocksLaterMouse", "1,1,2", true, {}},
                                         RunRow{"hugeSingleNumber", "2147483647", true, {}}),
                         testing::PrintToStringParamName());

TEST(Passage, NegativeMouseCountIsRejected) {
  const std::vector<std::int32_t> entries{1};
  try {
    tally::RunPassage(entries, -1);
    FAIL() << "negative nMax was accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "RunPassage: nMax must not be negative");
  }
}

TEST(Passage, TooFewEntriesForAGivenMouseCountIsImpossible) {
  // A caller may pass an nMax above every entry; the mice that never come out make it impossible.
  const std::vector<std::int32_t> entries{1, 2};
  EXPECT_TRUE(tally::RunPassage(entries, 3).bImpossible);
  const std::vector<std::int32_t> padded{1, 2, 0};
  // There are now as many entries as mice, so comparing the two numbers cannot settle it: mouse 3
  // is still to come out when the 0 is read.
  EXPECT_TRUE(tally::RunPassage(padded, 3).bImpossible);
  // Three entries cannot carry five mice out, whatever they are.
  const std::vector<std::int32_t> descending{5, 4, 3};
  // The entries are a valid start, from the top of the stack down, but 2 and 1 stay inside.
  EXPECT_TRUE(tally::RunPassage(descending, 5).bImpossible);
}

} // namespace
