// Tests for the common part of the dialog framework: names, geometry, text and routing.
#include "afxmsgbox.h"
#include "ansi.h"
#include "ccmdtarget.h"
#include "cdialog.h"
#include "cwinapp.h"
#include "dialogtemplate.h"
#include "resources.h"
#include "textlines.h"
#include "typedcharacter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NamesRow {
  const char* name;
  std::u16string path;
  std::u16string appName;
  std::u16string helpFile;
};
void PrintTo(const NamesRow& row, std::ostream* out) {
  *out << row.name;
}

class AppNames : public testing::TestWithParam<NamesRow> {};

TEST_P(AppNames, FromExecutablePath) {
  const fw::AppNames names = fw::AppNamesFromExecutable(GetParam().path);
  EXPECT_TRUE(names.appName == GetParam().appName);
  EXPECT_TRUE(names.helpFilePath == GetParam().helpFile);
}

// The name starts after the last slash or backslash and loses what follows its last dot:
// "/x/velmora.bin.exe" gives "velmora.bin". A dot in a folder or at the very start of the name
// cuts nothing off. The help file keeps the folder and puts .HLP in place of the extension, or
// adds it where there is none.
INSTANTIATE_TEST_SUITE_P(
    Names, AppNames,
    testing::Values(
        NamesRow{"noExtension", u"/usr/bin/velmora", u"velmora", u"/usr/bin/velmora.HLP"},
        NamesRow{"extension", u"/opt/Velmora.exe", u"Velmora", u"/opt/Velmora.HLP"},
        NamesRow{"windowsPath", u"C:\\Programme\\Velmora.exe", u"Velmora",
                 u"C:\\Programme\\Velmora.HLP"},
        NamesRow{"dotInFolderOnly", u"/home/a.b/velmora", u"velmora", u"/home/a.b/velmora.HLP"},
        NamesRow{"lastDotCounts", u"/x/velmora.bin.exe", u"velmora.bin", u"/x/velmora.bin.HLP"},
        NamesRow{"hiddenFile", u"/x/.velmora", u".velmora", u"/x/.velmora.HLP"},
        NamesRow{"bareName", u"Velmora.exe", u"Velmora", u"Velmora.HLP"}),
    testing::PrintToStringParamName());

// The order of the three parts matters. The first application must get its name before the title
// string is registered, and the last one after it, so that its own name has a string to win
// against.
TEST(AppNames, TitleStringResourceWins) {
  // Without the title string the executable names the program; with it, the string does.
  CWinApp app;
  app.SetNamesFromExecutable(u"/usr/bin/velmora");
  EXPECT_STREQ(app.m_pszAppName, "velmora");
  EXPECT_STREQ(app.m_pszHelpFilePath, "/usr/bin/velmora.HLP");

  // Registered for the program and not for one object: the application created next finds it
  // without being told. It stays registered for the rest of this test.
  fw::RegisterStringResource(AFX_IDS_APP_TITLE, "M\xE4usez\xE4hler");
  CWinApp titled;
  titled.SetNamesFromExecutable(u"/usr/bin/velmora");
  EXPECT_STREQ(titled.m_pszAppName, "M\xE4usez\xE4hler");

  // A name given to the constructor comes first, then the title string, then the executable's
  // name.
  CWinApp named("Eigenname");
  named.SetNamesFromExecutable(u"/usr/bin/velmora");
  EXPECT_STREQ(named.m_pszAppName, "Eigenname");
}

// The width is divided by the 52 letters measured, and the height is taken as it is. 285 / 52 is
// about 5.48 and gives 5; 312 / 52 is exactly 6.
TEST(DialogUnits, BaseUnitsOfFont) {
  // 52 letters 286 pixels wide average 5.5, which rounds up.
  EXPECT_EQ(fw::BaseUnitsOfFont(286, 13).x, 6);
  EXPECT_EQ(fw::BaseUnitsOfFont(285, 13).x, 5);
  EXPECT_EQ(fw::BaseUnitsOfFont(312, 16).y, 16);
}

// Each of the four values is rounded by itself, with halves going up: 75 * 6 / 4 = 112.5 gives
// 113, 5 * 13 / 8 = 8.125 gives 8, 105 * 6 / 4 = 157.5 gives 158 and 14 * 13 / 8 = 22.75 gives 23.
// Cutting off the fractions would make controls a pixel too small.
TEST(DialogUnits, ToPixelsRounds) {
  // The classic 8-point base units, 6 by 13: x * 6 / 4 and y * 13 / 8.
  EXPECT_EQ(fw::DialogUnitsToPixels({75, 5, 105, 14}, {6, 13}), (fw::Rect{113, 8, 158, 23}));
  EXPECT_EQ(fw::DialogUnitsToPixels({0, 0, 187, 46}, {6, 13}), (fw::Rect{0, 0, 281, 75}));
  EXPECT_EQ(fw::DialogUnitsToPixels({5, 7, 66, 8}, {7, 16}), (fw::Rect{9, 14, 116, 16}));
}

struct WidenRow {
  const char* name;
  fw::BaseUnits base;
  fw::Rect units;
  // The pixels the content needs, against which the control's size in dialog units is measured.
  int width, height;
  fw::BaseUnits widened;
};
void PrintTo(const WidenRow& row, std::ostream* out) {
  *out << row.name;
}

class Widening : public testing::TestWithParam<WidenRow> {};

// Checks the result against the row and also against DialogUnitsToPixels, so that a change to the
// rounding in one function but not in the other shows up here.
TEST_P(Widening, FitsTheSmallestWholeUnit) {
  const WidenRow& row = GetParam();
  const fw::BaseUnits widened = fw::WidenToFit(row.base, row.units, row.width, row.height);
  EXPECT_EQ(widened.x, row.widened.x);
  EXPECT_EQ(widened.y, row.widened.y);
  // The pixels are enough, and one unit less would not have been where it was widened.
  const fw::Rect pixels = fw::DialogUnitsToPixels(row.units, widened);
  EXPECT_GE(pixels.width, row.width);
  EXPECT_GE(pixels.height, row.height);
  // Only a direction that was widened has to be the smallest that fits. A base unit that was
  // already large enough stays, even if a smaller one would do, as in "nothingAsked".
  if (widened.x > row.base.x) {
    EXPECT_LT(fw::DialogUnitsToPixels(row.units, {widened.x - 1, widened.y}).width, row.width);
  }
  if (widened.y > row.base.y) {
    EXPECT_LT(fw::DialogUnitsToPixels(row.units, {widened.x, widened.y - 1}).height, row.height);
  }
}

// Both directions grow independently. For "textOnePixelWider" 66 * 7 / 4 rounds to 116, one short
// of 117, so x becomes 8. For "textMuchWider" 15 gives 248, still below 250, so x becomes 16. For
// "fieldTallerThanFont" 14 * 16 / 8 is 28, and only 17 gives 29.75, rounded to 30.
INSTANTIATE_TEST_SUITE_P(
    DialogUnits, Widening,
    testing::Values(
        // A label of 66 by 8 units is 116 by 13 pixels in base units of 7 by 13.
        WidenRow{"textFits", {7, 13}, {5, 7, 66, 8}, 114, 13, {7, 13}},
        WidenRow{"textFitsExactly", {7, 13}, {5, 7, 66, 8}, 116, 13, {7, 13}},
        WidenRow{"textOnePixelWider", {7, 13}, {5, 7, 66, 8}, 117, 13, {8, 13}},
        WidenRow{"textMuchWider", {7, 14}, {5, 7, 66, 8}, 250, 14, {16, 14}},
        WidenRow{"fieldTallerThanFont", {7, 13}, {75, 5, 105, 14}, 100, 30, {7, 17}},
        WidenRow{"bothWays", {7, 13}, {68, 25, 50, 14}, 100, 30, {8, 17}},
        WidenRow{"nothingAsked", {7, 13}, {75, 5, 105, 14}, 0, 0, {7, 13}}),
    testing::PrintToStringParamName());

struct CenterRow {
  const char* name;
  // The rectangle to centre over: the owner window, or the work area itself. Like each Rect here
  // it holds a position and a size, not two corners.
  fw::Rect over;
  fw::Rect workArea;
  int width, height;
  int x, y;
};
void PrintTo(const CenterRow& row, std::ostream* out) {
  *out << row.name;
}

class Centering : public testing::TestWithParam<CenterRow> {};

TEST_P(Centering, PlacesWindow) {
  const CenterRow& row = GetParam();
  const fw::Rect placed = fw::CenterWindow(row.over, row.workArea, row.width, row.height);
  EXPECT_EQ(placed, (fw::Rect{row.x, row.y, row.width, row.height}));
}

// Centred first, then moved into the work area. For "ownerNearRightEdge" x would be 900 + (100 -
// 300) / 2 = 800, but 800 + 300 passes 1000, so it becomes 700. For "tallerThanWorkArea" y would
// be -50 and becomes 0: when a window cannot fit, its top edge stays visible and the bottom sticks
// out.
INSTANTIATE_TEST_SUITE_P(
    Geometry, Centering,
    testing::Values(
        CenterRow{"inWorkArea", {0, 0, 1000, 800}, {0, 0, 1000, 800}, 200, 100, 400, 350},
        CenterRow{"workAreaBelowPanel", {0, 30, 1000, 770}, {0, 30, 1000, 770}, 200, 100, 400, 365},
        CenterRow{"overOwner", {100, 100, 300, 200}, {0, 0, 1000, 800}, 100, 50, 200, 175},
        CenterRow{"ownerNearRightEdge", {900, 0, 100, 100}, {0, 0, 1000, 800}, 300, 50, 700, 25},
        CenterRow{"ownerNearTopLeft", {0, 0, 50, 50}, {0, 0, 1000, 800}, 300, 200, 0, 0},
        CenterRow{"tallerThanWorkArea", {0, 0, 1000, 800}, {0, 0, 1000, 800}, 200, 900, 400, 0}),
    testing::PrintToStringParamName());

TEST(DialogTemplate, LabelNamesTheFieldToItsRight) {
  using fw::ControlKind;
  // The order of the items is deliberately no help: the label stands after its field and directly
  // before one on another line, so only the rectangles can give the answer. The label spans 7 to
  // 15 downwards, and fields 1001 and 1003 span 5 to 19 beside it.
  const fw::DialogItem items[] = {
      {1001, ControlKind::Edit, "", {75, 5, 105, 14}, 0},
      {1, ControlKind::PushButton, "&Statistik", {68, 25, 50, 14}, 0},
      {-1, ControlKind::Static, "Ankunftsreihenfolge:", {5, 7, 66, 8}, 0},
      {1002, ControlKind::Edit, "", {75, 40, 105, 14}, 0},
      {1003, ControlKind::Edit, "", {200, 5, 50, 14}, 0},
      {-1, ControlKind::Static, "Fu\xDFzeile", {5, 60, 66, 8}, 0},
  };
  // The nearer of two fields on its line; a label on a line of its own names nothing.
  EXPECT_EQ(fw::LabelledControl(items, 2), 1001);
  // -1 means that no field was found. The static items carry the same number as their id, so it
  // cannot be mistaken for a field's.
  EXPECT_EQ(fw::LabelledControl(items, 5), -1);
}

// Without an owner both x and y must be 0 for centring; {0, 10} counts as a chosen place. With an
// owner the position in the template plays no part.
TEST(DialogTemplate, CentredWhenOwnedOrAtTheOrigin) {
  const struct {
    const char* name;
    fw::Rect rect;
    bool owned;
    bool centred;
  } rows[] = {{"atOrigin", {0, 0, 100, 50}, false, true},
              {"placed", {20, 10, 100, 50}, false, false},
              {"onlyXZero", {0, 10, 100, 50}, false, false},
              {"ownedAndPlaced", {20, 10, 100, 50}, true, true}};
  for (const auto& row : rows) {
    const fw::DialogTemplate dialogTemplate{1, "", "", 8, row.rect, 0, 0, {}};
    EXPECT_EQ(fw::IsCentred(dialogTemplate, row.owned), row.centred) << row.name;
  }
}

// Each modifier is tried alone, and one is enough to turn F1 into no command, which is returned as
// 0.
TEST(Dialog, F1IsHelpOnlyWithoutModifiers) {
  EXPECT_EQ(fw::CommandOfF1(false, false, false), ID_HELP);
  EXPECT_EQ(fw::CommandOfF1(true, false, false), 0u);
  EXPECT_EQ(fw::CommandOfF1(false, true, false), 0u);
  EXPECT_EQ(fw::CommandOfF1(false, false, true), 0u);
}

// 10 lines of 15 pixels fill 150 exactly and still fit; 11 need 165 and do not. "hugeText" guards
// the arithmetic: 2^40 cut down to 32 bits is 0, so a line count narrowed to int would seem to
// fit. The shift starts from a std::size_t because an int cannot be shifted that far.
TEST(MessageBox, TallTextScrolls) {
  const struct {
    const char* name;
    std::size_t lines;
    int lineHeight;
    int room;
    bool fits;
  } rows[] = {{"exactlyFull", 10, 15, 150, true},
              {"oneLineMore", 11, 15, 150, false},
              {"noRoom", 1, 15, 0, false},
              {"hugeText", std::size_t{1} << 40, 15, 600, false}};
  for (const auto& row : rows)
    EXPECT_EQ(fw::FitsPlainBox(row.lines, row.lineHeight, row.room), row.fits) << row.name;
}

TEST(TextLines, SplitAtLineFeeds) {
  const std::u16string report = u"Maus 1 gewann 0mal.\nMaus 10 gewann 2mal.\n\nEnde";
  const fw::TextLines<char16_t> lines(report);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0] == u"Maus 1 gewann 0mal.");
  EXPECT_TRUE(lines[1] == u"Maus 10 gewann 2mal.");
  EXPECT_TRUE(lines[2].empty());
  EXPECT_TRUE(lines[3] == u"Ende");
  EXPECT_EQ(lines.longest(), 1u);
  // A final line feed opens no empty line; no text has no lines.
  EXPECT_EQ(fw::TextLines<char16_t>(u"a\nb\n").size(), 2u);
  EXPECT_EQ(fw::TextLines<char16_t>(u"").size(), 0u);
}

TEST(TextLines, EveryLineOfALongTextFromItsMark) {
  // Lines of every length from 0 to 20 bytes, so that line feeds fall at every place of the
  // eight-byte words that are looked at together, and far more lines than one mark covers.
  std::string text;
  std::vector<std::string> expected;
  for (int row = 0; row < 1000; ++row) {
    std::string line(static_cast<std::size_t>(row * 7 % 21), static_cast<char>('a' + row % 26));
    // This row's 40 bytes make it the only line of that length, which is what the check of
    // longest() at the end relies on.
    if (row == 613)
      // The longest, with bytes above 0x7F; 0x8A ("\u0160") differs from a line feed in its
      // high bit alone.
      line = std::string(20, '\xE4') + std::string(20, '\x8A');
    text += line + '\n';
    expected.push_back(line);
  }
  // The last line ends without a line feed, so the text has 1001 lines and the end of the text
  // must close the last one.
  text += "Ende ohne Zeilenumbruch";
  expected.emplace_back("Ende ohne Zeilenumbruch");
  const fw::TextLines<char> lines(text);
  ASSERT_EQ(lines.size(), expected.size());
  std::size_t start = 0;
  // start is counted along here independently of the class: each line adds its length and one for
  // its line feed. The inner loop runs up to and including the line feed's offset; for the last
  // line that is the offset just past the text.
  for (std::size_t row = 0; row < expected.size(); ++row) {
    ASSERT_EQ(lines[row], expected[row]) << "row " << row;
    ASSERT_EQ(lines.start(row), start) << "row " << row;
    // Every character of the line and its line feed lead back to it.
    for (std::size_t offset = start; offset <= start + expected[row].size(); ++offset)
      ASSERT_EQ(lines.rowAt(offset), row) << "offset " << offset;
    start += expected[row].size() + 1;
  }
  // An offset beyond the end belongs to the last line and is not an error.
  EXPECT_EQ(lines.rowAt(text.size() + 5), expected.size() - 1);
  EXPECT_EQ(lines.longest(), 613u);
}

// Bytes from 0x80 to 0x9F are where Windows-1252 differs from Latin-1: 0x80 is the euro sign
// U+20AC, 0x84 and 0x93 are quotes. 0x81 has no character there and maps to U+0081, so that it can
// be turned back.
TEST(Ansi, Windows1252BothWays) {
  const std::string ansi = "M\xF6glich \x80 \x84x\x93 \xDF \x81";
  const std::u16string text = u"M\u00F6glich \u20AC \u201Ex\u201C \u00DF \u0081";
  EXPECT_TRUE(fw::AnsiToUtf16(ansi) == text);
  EXPECT_EQ(fw::Utf16ToAnsi(text), ansi);
}

TEST(Ansi, EveryByteRoundTrips) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte)
    all += static_cast<char>(byte);
  // Succeeds only if no two bytes share a character and nothing stops at the NUL, which comes
  // first in the string.
  EXPECT_EQ(fw::Utf16ToAnsi(fw::AnsiToUtf16(all)), all);
}

// 20 units make two groups of eight and a rest of four, so the special character visits each place
// in both groups and in the rest.
TEST(Ansi, AnyPlaceInALongText) {
  // Long texts are converted eight units at a time; a special character may stand anywhere.
  for (std::size_t at = 0; at < 20; ++at) {
    std::u16string text(20, u'7');
    text[at] = u'\u20AC';
    std::string expected(20, '7');
    expected[at] = '\x80';
    EXPECT_EQ(fw::Utf16ToAnsi(text), expected) << "euro sign at " << at;
    // The pair takes two units in place of one, so the text grows to 21 units while the result
    // keeps 20 bytes. With at = 7 the pair lies across the border between the first two groups.
    text.replace(at, 1, u"\U0001F42D");
    EXPECT_EQ(fw::Utf16ToAnsi(text), std::string(at, '7') + '?' + std::string(19 - at, '7'))
        << "surrogate pair at " << at;
  }
}

TEST(Ansi, UnmappableCharacterKeepsItsPlace) {
  // An arrow, a character beyond the first plane and a lone surrogate: one '?' each.
  EXPECT_EQ(fw::Utf16ToAnsi(u"1,\u2192,2"), "1,?,2");
  EXPECT_EQ(fw::Utf16ToAnsi(u"1\U0001F42D2"), "1?2");
  EXPECT_EQ(fw::Utf16ToAnsi(std::u16string(u"3") + char16_t(0xD800) + u"4"), "3?4");
}

TEST(Ansi, ForeignCharactersAreKeptBesideTheirBytes) {
  // The index is the byte's, so a pair of surrogates counts once.
  std::vector<fw::ForeignCharacter> foreign;
  const std::u16string typed = std::u16string(u"\U0001F42D,\u2192?") + char16_t(0xDC00) + u"\u00E4";
  EXPECT_EQ(fw::Utf16ToAnsi(typed, &foreign), "?,???\xE4");
  // The five characters after the mouse give bytes 1 to 5. The real question mark at index 3 is
  // missing from the list, which is how it is told apart from the three '?' that stand in for
  // something else.
  const std::vector<fw::ForeignCharacter> expected = {{0, 0x1F42D}, {2, 0x2192}, {4, 0xDC00}};
  EXPECT_EQ(foreign, expected);
  // Back to UTF-16 as typed, the real question mark included.
  EXPECT_EQ(fw::AnsiToUtf16("?,???\xE4", foreign), typed);
  // A text all in Windows-1252 has none, however long.
  foreign.clear();
  // The euro sign needs a conversion and the question mark looks like a replacement, yet both
  // exist in Windows-1252, so neither may be recorded.
  fw::Utf16ToAnsi(std::u16string(100, u'7') + u"\u20AC?", &foreign);
  EXPECT_TRUE(foreign.empty());
}

struct TypedRow {
  const char* name;
  std::u16string typed;
  // Counts bytes of the converted text, not UTF-16 units: in "afterTwoMice" index 1 is the second
  // mouse, although that starts at unit 2.
  std::size_t index;    // of the refused character, as the engine counts
  std::u16string named; // how the message names it
};
void PrintTo(const TypedRow& row, std::ostream* out) {
  *out << row.name;
}

class TypedCharacter : public testing::TestWithParam<TypedRow> {};

// The field's text as the framework reads it, and a refusal whose name of the character at
// index, "„?“" or "„ä“" for the byte there, is replaced by what the user typed.
TEST_P(TypedCharacter, NamedAsTheUserSeesIt) {
  const TypedRow& row = GetParam();
  std::vector<fw::ForeignCharacter> foreign;
  std::string ansi = fw::Utf16ToAnsi(row.typed, &foreign);
  // The string takes the list of foreign characters along with the bytes. foreign is given up
  // here, but ansi is still needed for the message below.
  const CString typed(ansi, std::move(foreign));
  // "Zeichen " is 8 bytes long, and the quote, the byte and the closing quote are 3; these are the
  // offset and length passed on below.
  const std::string message = "Zeichen \x84" + std::string(1, ansi[row.index]) + "\x93 an Stelle";
  const CString shown = fw::NamingTypedCharacter(message, 8, 3, typed, row.index);
  // The result has to carry its own foreign characters, because its bytes alone would still show
  // '?' for the mouse.
  EXPECT_EQ(fw::AnsiToUtf16(shown.str(), shown.Foreign()), u"Zeichen " + row.named + u" an Stelle");
}

// A character that can be seen is put between quotes, one that cannot is described in parentheses
// with its code point. U+0085 counts as foreign because byte 0x85 is the ellipsis in Windows-1252.
// In "questionMarkBeforeForeign" the only foreign character has index 1, so the one at index 0
// keeps the name it had.
INSTANTIATE_TEST_SUITE_P(
    Framework, TypedCharacter,
    testing::Values(
        TypedRow{"mouse", u"1,\U0001F42D,2", 2, u"\u201E\U0001F42D\u201C"},
        TypedRow{"afterTwoMice", u"\U0001F42D\U0001F42D", 1, u"\u201E\U0001F42D\u201C"},
        TypedRow{"arabicLetter", u"1,\u0628,2", 2, u"\u201E\u0628\u201C"},
        TypedRow{"arabicIndicDigit", u"\u0663,1,2", 0, u"\u201E\u0663\u201C"},
        TypedRow{"fullWidthDigit", u"1,\uFF12,3", 2, u"\u201E\uFF12\u201C"},
        TypedRow{"minusSign", u"1,\u22122", 2, u"\u201E\u2212\u201C"},
        TypedRow{"thinSpace", u"1,\u2009,2", 2, u"(Leerzeichen U+2009)"},
        TypedRow{"ideographicSpace", u"1\u3000", 1, u"(Leerzeichen U+3000)"},
        TypedRow{"zeroWidthSpace", u"1,2\u200B,3", 3, u"(unsichtbares Zeichen U+200B)"},
        TypedRow{"wordJoiner", u"1\u2060", 1, u"(unsichtbares Zeichen U+2060)"},
        TypedRow{"byteOrderMark", u"\uFEFF1", 0, u"(Bytereihenfolge-Marke U+FEFF)"},
        TypedRow{"combiningAcute", u"1,2\u0301,3", 3, u"(kombinierendes Zeichen U+0301)"},
        TypedRow{"variationSelector", u"1\uFE0F", 1, u"(kombinierendes Zeichen U+FE0F)"},
        TypedRow{"nextLineControl", u"1\u0085", 1, u"(Steuerzeichen U+0085)"},
        TypedRow{"rightToLeftMark", u"1\u200F,2", 1, u"(Schreibrichtungszeichen U+200F)"},
        TypedRow{"isolateOverride",
                 u"\u2067"
                 u"1",
                 0, u"(Schreibrichtungszeichen U+2067)"},
        TypedRow{"lineSeparator", u"1\u2028", 1, u"(Zeilenumbruch U+2028)"},
        TypedRow{"privateUse", u"1\uE000", 1, u"(Zeichen U+E000)"},
        TypedRow{"loneSurrogate", std::u16string(u"1") + char16_t(0xD83D), 1, u"(Zeichen U+D83D)"},
        TypedRow{"tagBeyondFirstPlane", u"1\U000E0041", 1, u"(unsichtbares Zeichen U+E0041)"},
        // The engine's own names stay for what Windows-1252 holds.
        TypedRow{"realQuestionMark", u"1,?,2", 2, u"\u201E?\u201C"},
        TypedRow{"umlaut", u"1,\u00E4", 2, u"\u201E\u00E4\u201C"},
        TypedRow{"questionMarkBeforeForeign", u"?\u2192", 0, u"\u201E?\u201C"}),
    testing::PrintToStringParamName());

// The exclamation icon is added only when neither buttons nor an icon were asked for. That must be
// decided before the buttons are dropped: otherwise OK/Cancel would turn into a plain OK first and
// then get the icon too.
TEST(MessageBox, EffectiveType) {
  constexpr UINT kOkCancel = 0x0001;
  constexpr UINT kYesNo = 0x0004;
  const struct {
    const char* name;
    UINT asked;
    UINT shown;
  } rows[] = {
      {"plain OK gets the exclamation", MB_OK, MB_ICONEXCLAMATION},
      {"an icon asked for stays", MB_OK | MB_ICONASTERISK, MB_ICONASTERISK},
      {"modality stays", MB_ICONHAND | MB_SYSTEMMODAL, MB_ICONHAND | MB_SYSTEMMODAL},
      {"other buttons become OK without an icon", kOkCancel, MB_OK},
      {"other buttons become OK, the icon stays", kYesNo | MB_ICONQUESTION, MB_ICONQUESTION},
  };
  for (const auto& row : rows)
    EXPECT_EQ(fw::EffectiveMessageBoxType(row.asked), row.shown) << row.name;
}

// The icon is one field of several bits, to be compared as a whole after the others are masked
// out. In the Win32 values the exclamation, 0x30, contains the bits of both the hand, 0x10, and
// the question mark, 0x20, so testing single bits would pick the wrong icon.
TEST(MessageBox, IconBitsChooseTheIcon) {
  using fw::BoxIcon;
  const struct {
    UINT type;
    BoxIcon icon;
  } rows[] = {{MB_OK, BoxIcon::None},
              {MB_ICONHAND, BoxIcon::Error},
              {MB_ICONQUESTION, BoxIcon::Question},
              {MB_ICONEXCLAMATION | MB_SYSTEMMODAL, BoxIcon::Warning},
              {MB_ICONASTERISK, BoxIcon::Information}};
  for (const auto& row : rows)
    EXPECT_EQ(fw::BoxIconOf(row.type), row.icon) << "type " << row.type;
}

// Two classes with maps of their own: the derived map is searched first, then the base's.
class Base : public CCmdTarget {
public:
  // The handlers of both classes write here, so the list shows which ones ran and in what order.
  std::vector<std::string> calls;
  virtual void OnShared() { calls.push_back("Base::OnShared"); }
  void OnBaseOnly() { calls.push_back("Base::OnBaseOnly"); }
  DECLARE_MESSAGE_MAP()
};
// The second argument names the class whose map is searched when this one has no entry for the
// command.
BEGIN_MESSAGE_MAP(Base, CCmdTarget)
ON_COMMAND(10, &Base::OnShared)
ON_COMMAND(11, &Base::OnBaseOnly)
END_MESSAGE_MAP()

class Derived : public Base {
public:
  void OnShared() override { calls.push_back("Derived::OnShared"); }
  void OnOwn() { calls.push_back("Derived::OnOwn"); }
  void OnOverride() { calls.push_back("Derived::OnOverride"); }
  DECLARE_MESSAGE_MAP()
};
// Command 11 is listed here as well as in the base, with a different handler; 10 is left to the
// base's map.
BEGIN_MESSAGE_MAP(Derived, Base)
ON_COMMAND(12, &Derived::OnOwn)
ON_COMMAND(11, &Derived::OnOverride)
END_MESSAGE_MAP()

TEST(MessageMap, RoutesThroughTheChain) {
  Derived target;
  EXPECT_TRUE(target.OnCmdMsg(12));
  EXPECT_TRUE(target.OnCmdMsg(11));
  // Only the base's map has 10, with a pointer to Base::OnShared. The function is virtual, so
  // calling it through the pointer on a Derived object runs Derived::OnShared.
  EXPECT_TRUE(target.OnCmdMsg(10));
  // No map in the chain lists 13, so the result is false and nothing is added to calls.
  EXPECT_FALSE(target.OnCmdMsg(13));
  const std::vector<std::string> expected{"Derived::OnOwn", "Derived::OnOverride",
                                          "Derived::OnShared"};
  // Comparing the whole list also proves that each command ran a single handler: had 11 gone on to
  // the base after the derived map, "Base::OnBaseOnly" would be in it.
  EXPECT_EQ(target.calls, expected);
}

} // namespace
