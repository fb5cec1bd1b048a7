// Compares the engine with a slow, literal model of the passage and with counts of the
// encounters themselves, on many orders and texts.
#include "stackorder.h"
#include "tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <list>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// The reader step by step on a shrinking copy of the text, for texts of digits and commas.
tally::ExitOrder ModelRead(const std::string& text) {
  tally::ExitOrder order;
  std::string rest = text;
  while (!rest.empty()) {
    if (rest.front() == ',')
      rest.erase(0, 1);
    std::size_t length = 0;
    while (length < rest.size() && rest[length] >= '0' && rest[length] <= '9')
      ++length;
    const std::int32_t value = length == 0 ? 0 : std::stoi(rest.substr(0, length));
    rest.erase(0, length);
    order.exitOrder.push_back(value);
    order.nMax = std::max(order.nMax, value);
  }
  return order;
}

// The run with real lists for the waiting mice, the passage and the exit order.
tally::PassageResult ModelRun(const std::vector<std::int32_t>& entries, std::int32_t nMax) {
  std::list<std::int32_t> arrivals;
  for (std::int32_t mouse = nMax; mouse >= 1; --mouse)
    arrivals.push_front(mouse);
  std::list<std::int32_t> passage;
  std::list<std::int32_t> exitOrder(entries.begin(), entries.end());
  tally::PassageResult result;
  result.winCounts.assign(static_cast<std::size_t>(nMax) + 1, 0);
  while (!result.bImpossible && (!arrivals.empty() || !passage.empty())) {
    if (arrivals.empty()) {
      while (!passage.empty() && !exitOrder.empty() && passage.front() == exitOrder.front()) {
        passage.pop_front();
        exitOrder.pop_front();
      }
      if (!passage.empty())
        result.bImpossible = true;
    } else if (passage.empty()) {
      passage.push_front(arrivals.front());
      arrivals.pop_front();
    } else if (passage.front() == exitOrder.front()) {
      ++result.winCounts[static_cast<std::size_t>(passage.front())];
      passage.pop_front();
      exitOrder.pop_front();
    } else {
      ++result.winCounts[static_cast<std::size_t>(arrivals.front())];
      passage.push_front(arrivals.front());
      arrivals.pop_front();
    }
  }
  return result;
}

// The counts from the two facts that make a win, on a plain stack simulation of the order: a
// mouse wins when it goes in while another sits at the open end, and when it comes out while
// another still waits to go in. Nothing here follows the run's four cases.
struct Encounters {
  bool possible = true;
  std::vector<int> wins; // mice 1..nMax
};

Encounters CountEncounters(const std::vector<std::int32_t>& entries, std::int32_t nMax) {
  Encounters seen;
  seen.wins.assign(static_cast<std::size_t>(nMax), 0);
  std::vector<std::int32_t> stack;
  std::int32_t waiting = 1; // the next mouse to go in; nMax + 1 when all are in
  std::size_t out = 0;      // mice that have come out
  for (const std::int32_t expected : entries) {
    if (out == static_cast<std::size_t>(nMax))
      break; // everybody is out: the rest is surplus
    while (waiting <= nMax && (stack.empty() || stack.back() != expected)) {
      if (!stack.empty())
        ++seen.wins[static_cast<std::size_t>(waiting - 1)];
      stack.push_back(waiting++);
    }
    if (stack.empty() || stack.back() != expected) {
      seen.possible = false;
      return seen;
    }
    if (waiting <= nMax)
      ++seen.wins[static_cast<std::size_t>(expected - 1)];
    stack.pop_back();
    ++out;
  }
  seen.possible = out == static_cast<std::size_t>(nMax);
  return seen;
}

std::string Join(const std::vector<std::int32_t>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0)
      text += ',';
    text += std::to_string(numbers[i]);
  }
  return text;
}

void ExpectSameAsModel(const std::string& text) {
  SCOPED_TRACE("text \"" + text + "\"");
  const tally::ExitOrder model = ModelRead(text);
  const tally::ExitOrder order = tally::ReadExitOrder(text);
  ASSERT_EQ(order.exitOrder, model.exitOrder);
  ASSERT_EQ(order.nMax, model.nMax);

  const tally::PassageResult expected = ModelRun(model.exitOrder, model.nMax);
  const tally::PassageResult result = tally::RunPassage(order.exitOrder, order.nMax);
  ASSERT_EQ(result.bImpossible, expected.bImpossible);
  if (!expected.bImpossible) {
    ASSERT_EQ(result.winCounts, expected.winCounts);
  }
  ASSERT_EQ(tally::RunStatistics(text), tally::BuildReport(expected));

  const Encounters encounters = CountEncounters(order.exitOrder, order.nMax);
  ASSERT_EQ(!result.bImpossible, encounters.possible);
  if (encounters.possible) {
    const std::vector<int> wins(result.winCounts.begin() + 1, result.winCounts.end());
    ASSERT_EQ(wins, encounters.wins);
  }
}

// A permutation comes out of a stack exactly when no a..b..c has c < a and b between them.
bool AvoidsThreeOneTwo(const std::vector<std::int32_t>& p) {
  for (std::size_t i = 0; i < p.size(); ++i)
    for (std::size_t j = i + 1; j < p.size(); ++j)
      for (std::size_t k = j + 1; k < p.size(); ++k)
        if (p[j] < p[k] && p[k] < p[i])
          return false;
  return true;
}

TEST(Model, EveryPermutationUpToSeven) {
  for (std::int32_t n = 1; n <= 7; ++n) {
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    do {
      const std::string text = Join(order);
      ExpectSameAsModel(text);
      // The reader gives the permutation back as it was written, not only as the model reads it.
      ASSERT_EQ(tally::ReadExitOrder(text).exitOrder, order);
      EXPECT_EQ(!tally::RunPassage(order, n).bImpossible, AvoidsThreeOneTwo(order)) << text;
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// A run of one to three blanks of any kind, as a paste from anywhere may bring them.
std::string RandomBlanks(std::mt19937& random) {
  static const char* const kBlanks[] = {" ", "\t", "\n", "\r", "\r\n", "\xA0"};
  std::uniform_int_distribution<std::size_t> kind(0, std::size(kBlanks) - 1);
  std::uniform_int_distribution<int> length(1, 3);
  std::string blanks;
  for (int i = length(random); i > 0; --i)
    blanks += kBlanks[kind(random)];
  return blanks;
}

// Blanks where they are allowed, at random: at either end and on either side of a comma.
std::string WithBlanks(const std::string& text, std::mt19937& random) {
  std::bernoulli_distribution put(0.3);
  std::string padded = put(random) ? RandomBlanks(random) : "";
  for (const char c : text) {
    if (c == ',' && put(random))
      padded += RandomBlanks(random);
    padded += c;
    if (c == ',' && put(random))
      padded += RandomBlanks(random);
  }
  if (put(random))
    padded += RandomBlanks(random);
  return padded;
}

// An order in which many mice go in at once: each step lets the given number of mice in (the
// last of them comes out at once) and then takes out up to as many more; the rest come out at
// the end.
std::vector<std::int32_t> OrderOfRuns(const std::vector<std::pair<int, int>>& steps) {
  std::vector<std::int32_t> order;
  std::vector<std::int32_t> inside;
  std::int32_t next = 1;
  for (const auto& [goIn, takeOut] : steps) {
    for (int i = 0; i < goIn; ++i)
      inside.push_back(next++);
    for (int i = 0; i <= takeOut && !inside.empty(); ++i) {
      order.push_back(inside.back());
      inside.pop_back();
    }
  }
  order.insert(order.end(), inside.rbegin(), inside.rend());
  return order;
}

TEST(Model, LongRunsGoingIn) {
  const std::vector<std::vector<std::pair<int, int>>> runs = {{{64, 0}},
                                                              {{65, 64}},
                                                              {{66, 1}, {70, 3}},
                                                              {{3, 2}, {130, 40}, {1, 1}},
                                                              {{63, 0}, {2, 2}},
                                                              {{200, 100}, {66, 66}},
                                                              {{7, 3}, {9, 9}, {64, 2}},
                                                              {{129, 0}, {5, 0}}};
  for (const auto& steps : runs) {
    const std::vector<std::int32_t> order = OrderOfRuns(steps);
    const std::string text = Join(order);
    ExpectSameAsModel(text);
    // With surplus entries after everyone came out, and spoiled at its end.
    ExpectSameAsModel(text + ",0,0");
    ExpectSameAsModel(Join({order.begin(), order.end() - 2}) + "," + std::to_string(order.back()) +
                      "," + std::to_string(order[order.size() - 2]));
  }
}

TEST(Model, RandomTextsOfDigitsAndCommas) {
  std::mt19937 random(20261221);
  std::uniform_int_distribution<std::int32_t> mice(0, 9);
  std::uniform_int_distribution<int> shape(0, 7);
  int possible = 0;
  const int rounds = 30000;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::int32_t> order = RandomStackOrder(random, mice(random));
    std::uniform_int_distribution<std::size_t> place(0, order.size());
    const std::size_t at = place(random);
    // Most orders are spoiled in one small way: swapped, zeroed, repeated, dropped or extended.
    switch (shape(random)) {
    case 0:
      if (at + 1 < order.size())
        std::swap(order[at], order[at + 1]);
      break;
    case 1:
      if (at < order.size())
        order[at] = 0;
      break;
    case 2:
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), mice(random));
      break;
    case 3:
      if (at < order.size())
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
      break;
    case 4:
      order.push_back(mice(random));
      break;
    default:
      break;
    }

    // Written with the spellings a user might type: an empty place or zeros for 0, leading
    // zeros, a leading comma.
    std::string text = shape(random) == 0 ? "," : "";
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i > 0)
        text += ',';
      const int spelling = shape(random);
      if (order[i] == 0 && spelling < 3)
        continue;
      if (spelling == 3)
        text += "00";
      text += std::to_string(order[i]);
    }
    ExpectSameAsModel(text);
    if (HasFatalFailure())
      return;
    const std::string answer = tally::RunStatistics(text);
    possible += answer != tally::kImpossibleText;

    // Blanks next to commas and at the ends change nothing; one between two digits refuses the
    // text at its own position.
    const std::string padded = WithBlanks(text, random);
    ASSERT_EQ(tally::RunStatistics(padded), answer) << "padded \"" << padded << "\"";
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
          std::isdigit(static_cast<unsigned char>(text[i]))) {
        const std::string split = text.substr(0, i) + RandomBlanks(random) + text.substr(i);
        ASSERT_TRUE(tally::RunStatistics(split).ends_with(" an Stelle " + std::to_string(i + 1) +
                                                          ". Erlaubt sind nur Ziffern und Kommas."))
            << "split \"" << split << "\"";
        break;
      }
    }
  }
  // The mixture must exercise both verdicts well.
  EXPECT_GT(possible, rounds / 4);
  EXPECT_LT(possible, rounds * 3 / 4);
}

// Orders of hundreds and thousands of mice, at random: made of runs going in of every length
// that the play writes ahead or in pieces (around 4, 8 and 64, and longer), or mice pushed and
// taken out by a coin toss, and most of them spoiled in one small way.
TEST(Model, RandomLongOrders) {
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> steps(1, 40);
  std::uniform_int_distribution<int> few(1, 5);
  std::uniform_int_distribution<int> many(1, 300);
  const int edges[] = {3, 4, 5, 7, 8, 9, 63, 64, 65, 127, 128, 129};
  std::uniform_int_distribution<std::size_t> edge(0, std::size(edges) - 1);
  std::uniform_int_distribution<std::int32_t> coinTossMice(100, 4000);
  int possible = 0;
  const int rounds = 300;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::int32_t> order;
    if (kind(random) == 0) {
      order = RandomStackOrder(random, coinTossMice(random));
    } else {
      std::vector<std::pair<int, int>> runs;
      for (int step = steps(random); step > 0; --step) {
        const int choice = kind(random);
        const int goIn = choice == 0   ? few(random)
                         : choice == 1 ? edges[edge(random)]
                                       : many(random);
        std::uniform_int_distribution<int> takeOut(0, goIn + 2);
        runs.emplace_back(goIn, takeOut(random));
      }
      order = OrderOfRuns(runs);
    }
    std::uniform_int_distribution<std::size_t> place(0, order.size() - 1);
    const std::size_t at = place(random);
    switch (kind(random)) {
    case 0:
      break;
    case 1:
      if (at + 1 < order.size())
        std::swap(order[at], order[at + 1]);
      break;
    case 2:
      order[at] = kind(random) == 0 ? 0 : order[place(random)];
      break;
    default:
      order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
      break;
    }
    ExpectSameAsModel(Join(order));
    if (HasFatalFailure())
      return;
    possible += tally::RunStatistics(Join(order)) != tally::kImpossibleText;
  }
  EXPECT_GT(possible, rounds / 5);
  EXPECT_LT(possible, rounds * 4 / 5);
}

// Orders as a shell or a spreadsheet prints them, each number in a column of its own width:
// `printf '%7d,'` makes every place exactly eight bytes, the width the command reads at a time,
// so that a place's comma is the last byte of its chunk or, with eight digits, the first byte of
// the next one. Any text offset is covered, with blanks in front, and the answer must be the one
// for the plain text.
struct Columns {
  const char* name;
  const char* format; // one number and what follows it
  const char* before; // in front of the first number
  std::int32_t mice;
  int shape; // 0 ascending, 1 descending, 2 a random possible order
};
void PrintTo(const Columns& row, std::ostream* out) {
  *out << row.name;
}

class PrintedInColumns : public testing::TestWithParam<Columns> {};

TEST_P(PrintedInColumns, ReadAsTheirPlainText) {
  const Columns& row = GetParam();
  std::vector<std::int32_t> order(static_cast<std::size_t>(row.mice));
  std::iota(order.begin(), order.end(), 1);
  if (row.shape == 1)
    std::reverse(order.begin(), order.end());
  if (row.shape == 2) {
    std::mt19937 random(4096);
    order = RandomStackOrder(random, row.mice);
  }
  std::string text = row.before;
  for (const std::int32_t mouse : order) {
    char place[32];
    std::snprintf(place, sizeof place, row.format, mouse);
    text += place;
  }
  const std::string expected = tally::RunStatistics(Join(order));
  ASSERT_NE(expected, tally::kImpossibleText);
  EXPECT_EQ(tally::RunStatistics(text), expected) << "text begins \"" << text.substr(0, 40) << "\"";
  // Spoiled so that 13 comes out before 11 while 12 is on top of it, the same columns are
  // impossible.
  if (row.shape == 0) {
    std::rotate(order.begin() + 10, order.begin() + 12, order.begin() + 13);
    std::string spoiled = row.before;
    for (const std::int32_t mouse : order) {
      char place[32];
      std::snprintf(place, sizeof place, row.format, mouse);
      spoiled += place;
    }
    EXPECT_EQ(tally::RunStatistics(spoiled), tally::kImpossibleText);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Model, PrintedInColumns,
    testing::Values(
        // Eight bytes a place, the comma last in each chunk.
        Columns{"sevenWideAscending", "%7d,", "", 4096, 0},
        Columns{"sevenWideDescending", "%7d,", "", 4096, 1},
        Columns{"sevenWideRandom", "%7d,", "", 4096, 2},
        // The same shifted by one to seven bytes against the text's start.
        Columns{"sevenWideAfterOneBlank", "%7d,", " ", 4096, 1},
        Columns{"sevenWideAfterThreeBlanks", "%7d,", "   ", 4096, 2},
        Columns{"sevenWideAfterSevenBlanks", "%7d,", "       ", 4096, 1},
        // No comma after the last number: the text ends on a full chunk of blanks and digits.
        Columns{"sevenWideNoEndComma", ",%7d", "", 4096, 1},
        // Eight digits fill a chunk, the comma is the next one's first byte.
        Columns{"eightZeroPadded", "%08d,", "", 4096, 2}, Columns{"eightWide", "%8d,", "", 4096, 1},
        Columns{"sevenZeroPadded", "%07d,", "", 4096, 2},
        // Blanks after the number instead of before it.
        Columns{"sevenLeftAligned", "%-7d,", "", 4096, 1},
        Columns{"blankAfterComma", "%6d, ", "", 4096, 2}),
    testing::PrintToStringParamName());

} // namespace
