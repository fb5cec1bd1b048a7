// Tests for reading a typed text into an exit order, and for the texts that are refused.
#include "tally.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Accepted {
  const char* name;
  std::string text;
  std::vector<std::int32_t> order;
  // The largest entry, or 0 when there is none or when each entry is 0.
  std::int32_t nMax;
};
void PrintTo(const Accepted& row, std::ostream* out) {
  *out << row.name;
}

class AcceptedText : public testing::TestWithParam<Accepted> {};

// Reads the text once directly and once through RunStatistics. The second check ties the two paths
// together for possible and impossible orders alike, so a row needs no expected report of its own.
TEST_P(AcceptedText, ReadsNumbersAndLargest) {
  const Accepted& row = GetParam();
  const tally::ExitOrder order = tally::ReadExitOrder(row.text);
  EXPECT_EQ(order.exitOrder, row.order);
  EXPECT_EQ(order.nMax, row.nMax);
  // The command, which reads the text on its own, answers as the steps one after another do.
  EXPECT_EQ(tally::RunStatistics(row.text),
            tally::BuildReport(tally::RunPassage(order.exitOrder, order.nMax)));
}

// The text splits at its commas. An empty first piece is dropped, and each later empty piece
// becomes 0: "" gives {}, "," gives {0}, ",,3" gives {0, 3} and "3,," gives {3, 0, 0}. Blanks do
// not fill a piece, so "1, ,2" gives {1, 0, 2}. The literals with \xA0 are split because a hex
// escape takes in all hex digits that follow, and the next digit would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Reader, AcceptedText,
    testing::Values(
        Accepted{"empty", "", {}, 0}, Accepted{"three", "3,1,2", {3, 1, 2}, 3},
        Accepted{"leadingCommaSkipped", ",3,2,1", {3, 2, 1}, 3},
        Accepted{"doubleCommaGivesZero", "1,,2", {1, 0, 2}, 2},
        Accepted{"twoCommasAtStart", ",,3", {0, 3}, 3},
        Accepted{"trailingCommaGivesZero", "1,2,", {1, 2, 0}, 2},
        Accepted{"twoTrailingCommas", "3,,", {3, 0, 0}, 3}, Accepted{"loneComma", ",", {0}, 0},
        Accepted{"zero", "0", {0}, 0}, Accepted{"leadingZeros", "007,1", {7, 1}, 7},
        Accepted{"zerosDoNotCountAgainstLimit", "000000000012", {12}, 12},
        Accepted{"largestNumber", "2147483647", {2147483647}, 2147483647},
        Accepted{"blanksAfterCommas", "3, 2, 1", {3, 2, 1}, 3},
        Accepted{"blanksAtBothEnds", " 3,2,1 ", {3, 2, 1}, 3},
        Accepted{"blankBeforeComma", "3 ,2", {3, 2}, 3},
        Accepted{"blankBetweenCommas", "1, ,2", {1, 0, 2}, 2},
        Accepted{"tabsAndRuns", "\t1 \t,\t 2  ", {1, 2}, 2}, Accepted{"onlyBlanks", "  \t ", {}, 0},
        Accepted{"blankAfterTrailingComma", "1, ", {1, 0}, 1},
        Accepted{"blankBeforeLeadingComma", " ,3", {3}, 3},
        Accepted{"lineFeedAtEnd", "3,2,1\n", {3, 2, 1}, 3},
        Accepted{"windowsLineBreaksAround", "\r\n3,2,1\r\n", {3, 2, 1}, 3},
        Accepted{"noBreakSpacesAfterCommas",
                 "3,\xA0"
                 "2,\xA0"
                 "1",
                 {3, 2, 1},
                 3},
        Accepted{"oneNumberPerLine", "3,\n2,\n1\n", {3, 2, 1}, 3},
        Accepted{"longNumberThenMore", "2147483647,1,2,3", {2147483647, 1, 2, 3}, 2147483647},
        Accepted{"manyLeadingZerosThenMore", "00000000000000003,2,1", {3, 2, 1}, 3},
        Accepted{"eightDigitsThenMore", "12345678,87654321,1", {12345678, 87654321, 1}, 87654321}),
    testing::PrintToStringParamName());

// Every kind of blank at every place a blank can stand: skipped next to a comma and at either
// end, refused between two digits, where it is named in words at its own position.
struct BlankKind {
  const char* name;
  std::string blank;
  // The words for the blank in a refusal, in Windows-1252 and with their parentheses. A blank is
  // never shown between quotes, where it could not be told apart.
  std::string shownAs;
};
// The blank goes between before and after. Without it the first four places join to "3,2,1", while
// BetweenDigits joins to "3,21".
struct BlankPlace {
  const char* name;
  std::string before;
  std::string after;
};
void PrintTo(const BlankKind& kind, std::ostream* out) {
  *out << kind.name;
}
void PrintTo(const BlankPlace& place, std::ostream* out) {
  *out << place.name;
}
// The carriage return, the line feed and the pair of both share one name, so the message does not
// depend on the kind of line end.
const BlankKind kBlankKinds[] = {{"space", " ", "(Leerzeichen)"},
                                 {"tab", "\t", "(Tabulator)"},
                                 {"lineFeed", "\n", "(Zeilenumbruch)"},
                                 {"carriageReturn", "\r", "(Zeilenumbruch)"},
                                 {"windowsLineBreak", "\r\n", "(Zeilenumbruch)"},
                                 {"noBreakSpace", "\xA0", "(gesch\xFCtztes Leerzeichen)"}};
const BlankPlace kBlankPlaces[] = {{"AtStart", "", "3,2,1"},
                                   {"AtEnd", "3,2,1", ""},
                                   {"BeforeComma", "3", ",2,1"},
                                   {"AfterComma", "3,", "2,1"},
                                   {"BetweenDigits", "3,2", "1"}};

class BlankInText : public testing::TestWithParam<std::tuple<BlankKind, BlankPlace>> {};

// One body for both outcomes: beside a comma or at an end the blank must vanish from the order,
// between two digits it must be refused.
TEST_P(BlankInText, IsSkippedOrNamed) {
  const auto& [kind, place] = GetParam();
  const std::string text = place.before + kind.blank + place.after;
  // Wrapped in std::string so that the characters are compared and not two pointers.
  if (std::string(place.name) != "BetweenDigits") {
    EXPECT_EQ(tally::ReadExitOrder(text).exitOrder, (std::vector<std::int32_t>{3, 2, 1}));
    return;
  }
  // The position is 4 for each kind of blank, as "3,2" takes up the first three places. The
  // two-byte line break is reported at its first byte, so it gives 4 as well.
  EXPECT_EQ(tally::RunStatistics(text), "Ung\xFCltiges Zeichen " + kind.shownAs +
                                            " an Stelle 4. Erlaubt sind nur Ziffern und Kommas.");
}

// Combine pairs each of the six kinds with each of the five places, which makes 30 tests; a new
// row in either array adds its combinations by itself.
INSTANTIATE_TEST_SUITE_P(Reader, BlankInText,
                         testing::Combine(testing::ValuesIn(kBlankKinds),
                                          testing::ValuesIn(kBlankPlaces)),
                         [](const auto& row) {
                           // A tuple would print with parentheses and a comma, which a test name
                           // may not hold, so the two names are joined instead, as in
                           // "tabAfterComma".
                           return std::string(std::get<0>(row.param).name) +
                                  std::get<1>(row.param).name;
                         });

struct Refused {
  const char* name;
  std::string text;
  // The whole message byte for byte. Where a letter from a to f or a digit follows a hex escape,
  // the literal is split: \x84 followed directly by "a" would be read as a single escape.
  std::string message;
  // Counts the bytes of the typed text from 1, with blanks and leading zeros included. In "5,
  // 0002147483648" the number starts at 4, where its first zero stands. In "12 x" the letter at 4
  // is reported and not the blank at 3, because a blank between digits is the fault only if a
  // digit follows it.
  std::size_t position;
};
void PrintTo(const Refused& row, std::ostream* out) {
  *out << row.name;
}

class RefusedText : public testing::TestWithParam<Refused> {};

// Sends each text down three paths that must agree: the exception from ReadExitOrder, the plain
// answer of RunStatistics, and the answer that also fills in where the refused character is named.
TEST_P(RefusedText, ThrowsWithExactMessage) {
  const Refused& row = GetParam();
  try {
    tally::ReadExitOrder(row.text);
    // Reached only if nothing was thrown. FAIL returns from the test, so the checks below do not
    // run on a text that was accepted.
    FAIL() << "text was accepted";
  } catch (const tally::InvalidOrder& refusal) {
    EXPECT_EQ(refusal.message(), row.message);
    // Copied into a string to compare contents. what() ends at the first NUL, so this also shows
    // that the message holds none, even for the row whose text does: there the byte is spelled out
    // as 0x00.
    EXPECT_EQ(std::string(refusal.what()), row.message);
    EXPECT_EQ(refusal.position(), row.position);
  }
  // The whole command shows the same words instead of a report.
  EXPECT_EQ(tally::RunStatistics(row.text), row.message);
  // Nothing in a refusal breaks its line or shows as nothing between the quotes.
  for (const char c : row.message) {
    // char may be signed, and then 0xFC would be negative and fail the comparison with 0x20.
    const auto byte = static_cast<unsigned char>(c);
    // Besides the control characters this rules out the five bytes that Windows-1252 leaves
    // undefined, and 0xAD, the soft hyphen.
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && byte != 0x81 && byte != 0x8D && byte != 0x8F &&
                byte != 0x90 && byte != 0x9D && byte != 0xAD)
        << "invisible byte " << int(byte) << " in the message";
  }
  // A refused character is named between "Zeichen " and " an Stelle", and the answer says so,
  // with its index, for a caller that names it better; a number is no character.
  std::optional<tally::NamedCharacter> named = tally::NamedCharacter{};
  // named goes in holding a value, so finding it empty afterwards proves that the call cleared it
  // and did not merely leave it alone.
  EXPECT_EQ(tally::RunStatistics(row.text, &named), row.message);
  const std::string lead = "Ung\xFCltiges Zeichen ";
  // The message itself tells the two kinds of refusal apart: one for a number starts with "Die
  // Zahl" and takes the other branch.
  if (row.message.starts_with(lead)) {
    // An assertion, because the lines below dereference the optional.
    ASSERT_TRUE(named.has_value());
    // index counts from 0 and position from 1: the letter in "3,a,1" has position 3 and index 2.
    EXPECT_EQ(named->index, row.position - 1);
    EXPECT_EQ(named->offset, lead.size());
    const std::size_t end = row.message.find(" an Stelle ");
    // The length takes in the quotes or parentheses around the name: 3 bytes for a quoted letter,
    // 13 for "(Leerzeichen)". A caller can therefore replace the whole name, marks included.
    EXPECT_EQ(named->length, end - lead.size());
  } else {
    EXPECT_FALSE(named.has_value());
  }
}

TEST(Reader, NamedIsEmptiedForAnAnswerThatRefusesNoCharacter) {
  // Filled with values beforehand, so that a call which ignores the argument when the order is
  // accepted would be noticed.
  std::optional<tally::NamedCharacter> named = tally::NamedCharacter{1, 2, 3};
  tally::RunStatistics("2,3,1", &named);
  EXPECT_FALSE(named.has_value());
}

// Every message is Windows-1252: ü 0xFC, ß 0xDF, „ 0x84, “ 0x93.
INSTANTIATE_TEST_SUITE_P(
    Reader, RefusedText,
    testing::Values(
        Refused{"letter", "3,a,1",
                "Ung\xFCltiges Zeichen \x84"
                "a\x93 an Stelle 3. Erlaubt sind nur Ziffern und Kommas.",
                3},
        Refused{"minusSign", "-1",
                "Ung\xFCltiges Zeichen \x84-\x93 an Stelle 1. Erlaubt sind nur Ziffern und Kommas.",
                1},
        Refused{"blankBetweenDigits", "1 2",
                "Ung\xFCltiges Zeichen (Leerzeichen) an Stelle 2. Erlaubt sind nur Ziffern und "
                "Kommas.",
                2},
        Refused{"blankRunBetweenDigitsNamesFirst", "1,22\t \n3",
                "Ung\xFCltiges Zeichen (Tabulator) an Stelle 5. Erlaubt sind nur Ziffern und "
                "Kommas.",
                5},
        Refused{"blankThenLetterNamesLetter", "12 x",
                "Ung\xFCltiges Zeichen \x84x\x93 an Stelle 4. Erlaubt sind nur Ziffern und Kommas.",
                4},
        Refused{"decimalPoint", "1.5",
                "Ung\xFCltiges Zeichen \x84.\x93 an Stelle 2. Erlaubt sind nur Ziffern und Kommas.",
                2},
        Refused{
            "nonAsciiByte", "2,\xE4",
            "Ung\xFCltiges Zeichen \x84\xE4\x93 an Stelle 3. Erlaubt sind nur Ziffern und Kommas.",
            3},
        Refused{"realQuestionMark", "1,?,2",
                "Ung\xFCltiges Zeichen \x84?\x93 an Stelle 3. Erlaubt sind nur Ziffern und Kommas.",
                3},
        Refused{
            "softHyphenInWords", "12\xAD,3",
            "Ung\xFCltiges Zeichen (bedingter Trennstrich) an Stelle 3. Erlaubt sind nur Ziffern "
            "und Kommas.",
            3},
        Refused{"undefinedByteIsControlPoint", "1,\x81",
                "Ung\xFCltiges Zeichen (Steuerzeichen 0x81) an Stelle 3. Erlaubt sind nur Ziffern "
                "und Kommas.",
                3},
        Refused{"lastUndefinedByte", "\x9D",
                "Ung\xFCltiges Zeichen (Steuerzeichen 0x9D) an Stelle 1. Erlaubt sind nur Ziffern "
                "und Kommas.",
                1},
        Refused{"semicolon", "1;2",
                "Ung\xFCltiges Zeichen \x84;\x93 an Stelle 2. Erlaubt sind nur Ziffern und Kommas.",
                2},
        Refused{"justAboveLimit", "1,2147483648",
                "Die Zahl an Stelle 3 ist zu gro\xDF. Erlaubt sind Zahlen bis 2147483647.", 3},
        Refused{"farAboveLimit", "99999999999",
                "Die Zahl an Stelle 1 ist zu gro\xDF. Erlaubt sind Zahlen bis 2147483647.", 1},
        Refused{"wouldWrapToOne", "4294967297",
                "Die Zahl an Stelle 1 ist zu gro\xDF. Erlaubt sind Zahlen bis 2147483647.", 1},
        Refused{"positionCountsLeadingZeros", "5, 0002147483648",
                "Die Zahl an Stelle 4 ist zu gro\xDF. Erlaubt sind Zahlen bis 2147483647.", 4},
        Refused{"nulByte", std::string("1,\0", 3),
                "Ung\xFCltiges Zeichen (Steuerzeichen 0x00) an Stelle 3. Erlaubt sind nur Ziffern "
                "und Kommas.",
                3},
        Refused{"escape", "3,2\x1B",
                "Ung\xFCltiges Zeichen (Steuerzeichen 0x1B) an Stelle 4. Erlaubt sind nur Ziffern "
                "und Kommas.",
                4},
        Refused{"delete",
                "\x7F"
                "1",
                "Ung\xFCltiges Zeichen (Steuerzeichen 0x7F) an Stelle 1. Erlaubt sind nur Ziffern "
                "und Kommas.",
                1},
        Refused{"verticalTabIsNoBlank", "1,\v2",
                "Ung\xFCltiges Zeichen (Steuerzeichen 0x0B) an Stelle 3. Erlaubt sind nur Ziffern "
                "und Kommas.",
                3},
        Refused{"blanksThenControlNamesControl", "1 \r\n\x01",
                "Ung\xFCltiges Zeichen (Steuerzeichen 0x01) an Stelle 5. Erlaubt sind nur Ziffern "
                "und Kommas.",
                5},
        Refused{"noBreakSpaceBetweenDigits",
                "12\xA0"
                "3",
                "Ung\xFCltiges Zeichen (gesch\xFCtztes Leerzeichen) an Stelle 3. Erlaubt sind nur "
                "Ziffern und Kommas.",
                3},
        Refused{"leftmostFaultIsNumber", "1,99999999999x",
                "Die Zahl an Stelle 3 ist zu gro\xDF. Erlaubt sind Zahlen bis 2147483647.", 3},
        Refused{"leftmostFaultIsCharacter", "1x,99999999999",
                "Ung\xFCltiges Zeichen \x84x\x93 an Stelle 2. Erlaubt sind nur Ziffern und Kommas.",
                2}),
    testing::PrintToStringParamName());

} // namespace
