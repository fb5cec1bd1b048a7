// Tests for the report text: exact bytes, whatever the process locale.
#include "tally.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <locale>
#include <string>

namespace {

tally::PassageResult Possible(std::vector<std::uint8_t> counts) {
  tally::PassageResult result;
  result.winCounts = std::move(counts);
  return result;
}

TEST(Report, ImpossibleIsOneSentenceInWindows1252) {
  tally::PassageResult result;
  result.bImpossible = true;
  result.winCounts = {0, 1, 2};
  const std::string text = tally::BuildReport(result);
  EXPECT_EQ(text, "Eingegebene Austrittsreihenfolge ist nicht m\xF6glich.");
}

struct Shown {
  const char* name;
  std::string text;
  std::string report;
};
void PrintTo(const Shown& row, std::ostream* out) {
  *out << row.name;
}

class ReportOf : public testing::TestWithParam<Shown> {};

TEST_P(ReportOf, TypedText) {
  EXPECT_EQ(tally::RunStatistics(GetParam().text), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(
    Report, ReportOf,
    testing::Values(Shown{"empty", "", ""}, Shown{"zero", "0", ""}, Shown{"loneComma", ",", ""},
                    Shown{"one", "1", "Maus 1 gewann 0mal.\n"},
                    Shown{"descending", "3,2,1",
                          "Maus 1 gewann 0mal.\nMaus 2 gewann 1mal.\nMaus 3 gewann 1mal.\n"},
                    Shown{"twoThreeOne", "2,3,1",
                          "Maus 1 gewann 0mal.\nMaus 2 gewann 2mal.\nMaus 3 gewann 1mal.\n"},
                    Shown{"trailingComma", "1,2,", "Maus 1 gewann 1mal.\nMaus 2 gewann 0mal.\n"},
                    Shown{"impossible", "3,1,2",
                          "Eingegebene Austrittsreihenfolge ist nicht m\xF6glich."},
                    // 17 would put seven mice inside with no entry left to let them out: refused
                    // before any goes in, so that nothing is sized past the text's entries.
                    Shown{"tooFewEntriesLeft", "1,2,3,4,5,6,7,8,9,17",
                          "Eingegebene Austrittsreihenfolge ist nicht m\xF6glich."}),
    testing::PrintToStringParamName());

TEST(Report, CountersReadAsUnsignedBytes) {
  EXPECT_EQ(tally::BuildReport(Possible({0, 10, 255, 99})),
            "Maus 1 gewann 10mal.\nMaus 2 gewann 255mal.\nMaus 3 gewann 99mal.\n");
}

TEST(Report, MouseNumbersCarryAcrossDigitWidths) {
  const std::string report = tally::BuildReport(Possible(std::vector<std::uint8_t>(1002, 0)));
  EXPECT_NE(report.find("\nMaus 9 gewann 0mal.\nMaus 10 gewann 0mal.\n"), std::string::npos);
  EXPECT_NE(report.find("\nMaus 99 gewann 0mal.\nMaus 100 gewann 0mal.\n"), std::string::npos);
  EXPECT_NE(
      report.find("\nMaus 999 gewann 0mal.\nMaus 1000 gewann 0mal.\nMaus 1001 gewann 0mal.\n"),
      std::string::npos);
  EXPECT_TRUE(report.ends_with("Maus 1001 gewann 0mal.\n"));
  // Lines of 20, 21, 22 and 23 bytes for one-, two-, three- and four-digit mice.
  EXPECT_EQ(report.size(), 9 * 20u + 90 * 21u + 900 * 22u + 2 * 23u);
}

TEST(Report, EveryLineCarriesItsOwnCount) {
  // Counts that change from mouse to mouse, across digit widths, against snprintf line by line.
  std::vector<std::uint8_t> counts(1206);
  std::string expected;
  for (std::size_t mouse = 1; mouse < counts.size(); ++mouse) {
    counts[mouse] = static_cast<std::uint8_t>(mouse * 7 % 3);
    char line[64];
    std::snprintf(line, sizeof line, "Maus %zu gewann %umal.\n", mouse, unsigned{counts[mouse]});
    expected += line;
  }
  EXPECT_EQ(tally::BuildReport(Possible(counts)), expected);
}

// Groups thousands with a dot, as a German locale would.
struct GermanGrouping : std::numpunct<char> {
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(Report, IgnoresTheGlobalLocale) {
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new GermanGrouping));
  const std::string report = tally::BuildReport(Possible(std::vector<std::uint8_t>(1235, 1)));
  const std::string refusal = tally::RunStatistics("1,22222,x");
  std::locale::global(previous);
  EXPECT_TRUE(report.ends_with("Maus 1234 gewann 1mal.\n"));
  EXPECT_EQ(refusal,
            "Ung\xFCltiges Zeichen \x84x\x93 an Stelle 9. Erlaubt sind nur Ziffern und Kommas.");
}

} // namespace
