// Tests of the edit model alone, without a window: whole-character steps, word moves, deletes,
// undo, the edit menu's and the clipboard's rules and what each operation reports. They run in
// both builds, each with its window system's answers to the model's questions about characters.
#include "allocationhooks.h"
#include "lineeditmodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>
#endif

using fw::LineEditModel;
using fw::TextIndex;
using fw::Utf16Text;

namespace {

using Operations = std::vector<std::u16string>;

// Plays one operation named as in the tables: "left", "shift+right", "type:x" (typed),
// "insert:x" (pasted), "backspace", "delete", "wordBack", "wordForward", "undo", "redo" and
// the word moves "wordLeft", "wordRight" with "shift+" too.
void Play(LineEditModel& model, const std::u16string& operation) {
  const bool shift = operation.starts_with(u"shift+");
  const std::u16string name = shift ? operation.substr(6) : operation;
  if (name == u"left")
    model.moveLeft(shift);
  else if (name == u"right")
    model.moveRight(shift);
  else if (name == u"wordLeft")
    model.moveWordLeft(shift);
  else if (name == u"wordRight")
    model.moveWordRight(shift);
  else if (name == u"home")
    model.home(shift);
  else if (name == u"end")
    model.end(shift);
  else if (name.starts_with(u"type:"))
    model.insert(Utf16Text(name.substr(5)), true);
  else if (name.starts_with(u"insert:"))
    model.insert(Utf16Text(name.substr(7)));
  else if (name == u"backspace")
    model.backspace();
  else if (name == u"delete")
    model.deleteForward();
  else if (name == u"wordBack")
    model.deleteWordBack();
  else if (name == u"wordForward")
    model.deleteWordForward();
  else if (name == u"undo")
    model.undo();
  else if (name == u"redo")
    model.redo();
  else
    ADD_FAILURE() << "no such operation";
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c < 0xDC00;
}

// Types text one character (code point) at a time, as keys send it.
Operations Typed(const std::u16string& text) {
  Operations operations;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t length = IsHighSurrogate(text[i]) ? 2 : 1;
    operations.push_back(u"type:" + text.substr(i, length));
    i += length - 1;
  }
  return operations;
}

Operations operator+(Operations a, const Operations& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::u16string kEmoji = u"\U0001F600";                                  // 😀
const std::u16string kThumbToned = u"\U0001F44D\U0001F3FD";                   // 👍🏽
const std::u16string kFamily = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"; // 👨‍👩‍👧
const std::u16string kFlags = u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7";    // 🇩🇪🇫🇷
const std::u16string kAccented = u"e\u0301";                                  // é, decomposed
const std::u16string kShalom = u"\u05E9\u05DC\u05D5\u05DD";                   // שלום
const std::u16string kSalam = u"\u0633\u0644\u0627\u0645";                    // سلام

std::string Printable(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "\\u%04X", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

// Rows are named by their name.
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

struct OperationRow {
  const char* name;
  std::u16string start;
  // Where the cursor starts; the anchor starts there too.
  TextIndex at;
  Operations operations;
  std::u16string text;
  TextIndex cursor;
  TextIndex anchor;
};
void PrintTo(const OperationRow& row, std::ostream* out) {
  *out << row.name;
}

class Operation : public testing::TestWithParam<OperationRow> {};

TEST_P(Operation, GivesTextCursorAndAnchor) {
  const OperationRow& row = GetParam();
  LineEditModel model;
  model.setText(Utf16Text(row.start));
  model.setSelection(row.at, row.at);
  for (const std::u16string& operation : row.operations)
    Play(model, operation);
  EXPECT_EQ(Printable(model.text()), Printable(row.text));
  EXPECT_EQ(model.cursor(), row.cursor);
  EXPECT_EQ(model.anchor(), row.anchor);
}

const std::u16string e3 = u"3," + kEmoji;

std::u16string Repeated(std::u16string_view part, std::size_t times) {
  std::u16string out;
  for (std::size_t i = 0; i < times; ++i)
    out += part;
  return out;
}

// Far from any place where a character certainly starts: flags pair from the start of their
// run, and a letter with more accents than a short look back reaches is one character.
const std::u16string kFlagRun = Repeated(kFlags.substr(0, 4), 1100);
const std::u16string kAccentRun = u"e" + std::u16string(1100, u'\u0301') + u",";

INSTANTIATE_TEST_SUITE_P(
    LineEditModel, Operation,
    testing::Values(
        // Moving over one whole character.
        OperationRow{"leftOverEmoji", e3, 4, {u"left"}, e3, 2, 2},
        OperationRow{"rightOverEmoji", e3, 2, {u"right"}, e3, 4, 4},
        OperationRow{"leftOverToned", kThumbToned, 4, {u"left"}, kThumbToned, 0, 0},
        OperationRow{"leftOverFamily", kFamily, 8, {u"left"}, kFamily, 0, 0},
        OperationRow{"leftOverOneFlag", kFlags, 8, {u"left"}, kFlags, 4, 4},
        OperationRow{"leftInLongFlagRun", kFlagRun, 4400, {u"left"}, kFlagRun, 4396, 4396},
        OperationRow{"leftOverLongAccentRun", kAccentRun, 1101, {u"left"}, kAccentRun, 0, 0},
        OperationRow{"rightOverAccent", kAccented, 0, {u"right"}, kAccented, 2, 2},
        OperationRow{"selectEmoji", e3, 4, {u"shift+left"}, e3, 2, 4},
        OperationRow{"leftCollapsesToStart", u"1,2,3", 5, {u"shift+home", u"left"}, u"1,2,3", 0, 0},
        OperationRow{"rightCollapsesToEnd",
                     u"1,2,3",
                     1,
                     {u"shift+end", u"shift+left", u"right"},
                     u"1,2,3",
                     4,
                     4},
        // In a right-to-left line, right goes back in the text and left forward.
        OperationRow{"rightInHebrewGoesBack", kShalom, 4, {u"right"}, kShalom, 3, 3},
        OperationRow{"leftInHebrewGoesOn", kShalom, 1, {u"left"}, kShalom, 2, 2},
        OperationRow{
            "wordRightInArabicGoesBack", u"1," + kSalam, 6, {u"wordRight"}, u"1," + kSalam, 2, 2},
        // Word moves: separators are a word of their own, blanks are stepped over.
        OperationRow{"wordRight",
                     u"12,345 6",
                     0,
                     {u"wordRight", u"wordRight", u"wordRight"},
                     u"12,345 6",
                     7,
                     7},
        OperationRow{"wordLeft", u"12, 345", 7, {u"wordLeft", u"wordLeft"}, u"12, 345", 2, 2},
        OperationRow{"wordOverEmoji", kEmoji + u",1", 0, {u"wordRight"}, kEmoji + u",1", 2, 2},
        // Deleting: Backspace takes one code point, as the stock field does; Delete a whole
        // character.
        OperationRow{"backspaceEmoji", e3, 4, {u"backspace"}, u"3,", 2, 2},
        OperationRow{"backspaceAccentAlone", kAccented, 2, {u"backspace"}, u"e", 1, 1},
        OperationRow{"backspaceTone", kThumbToned, 4, {u"backspace"}, u"\U0001F44D", 2, 2},
        OperationRow{"deleteAccented", kAccented + u"x", 0, {u"delete"}, u"x", 0, 0},
        OperationRow{"deleteFamily", kFamily + u",", 0, {u"delete"}, u",", 0, 0},
        OperationRow{"deleteWordBack", u"12,345", 6, {u"wordBack"}, u"12,", 3, 3},
        OperationRow{"deleteWordForward", u"12,345", 0, {u"wordForward"}, u",345", 0, 0},
        OperationRow{
            "backspaceSelection", u"12,345", 6, {u"shift+wordLeft", u"backspace"}, u"12,", 3, 3},
        // A word delete with a selection extends it from the anchor, as the stock field does.
        OperationRow{"wordBackExtendsSelection",
                     u"12,345",
                     4,
                     {u"shift+right", u"wordBack"},
                     u"12,45",
                     3,
                     3},
        // Typing, and undo a word at a time.
        OperationRow{"typeEmoji", u"1,", 2, {u"type:" + kEmoji}, u"1," + kEmoji, 4, 4},
        OperationRow{"undoTakesBackANumber", u"", 0, Typed(u"2,33") + Operations{u"undo"}, u"2", 1,
                     1},
        OperationRow{"undoTwice", u"", 0, Typed(u"2,33") + Operations{u"undo", u"undo"}, u"", 0, 0},
        OperationRow{"undoAfterBlank", u"", 0, Typed(u"ab cd") + Operations{u"undo"}, u"ab", 2, 2},
        OperationRow{"undoAfterSemicolon", u"", 0, Typed(u"1;2") + Operations{u"undo"}, u"1", 1, 1},
        OperationRow{"undoTypedEmojis", u"1,", 2, Typed(kEmoji + kEmoji) + Operations{u"undo"},
                     u"1,", 2, 2},
        OperationRow{"moveEndsTypingStep", u"", 0,
                     Typed(u"12") + Operations{u"left", u"right"} + Typed(u"3") +
                         Operations{u"undo"},
                     u"12", 2, 2},
        OperationRow{"pasteIsAStepOfItsOwn", u"", 0,
                     Typed(u"12") + Operations{u"insert:34", u"undo"}, u"12", 2, 2},
        OperationRow{
            "undoDeleteSelectsAgain", u"1,2", 3, {u"shift+home", u"delete", u"undo"}, u"1,2", 0, 3},
        OperationRow{"undoBackspacesTogether",
                     u"12345",
                     5,
                     {u"backspace", u"backspace", u"undo"},
                     u"12345",
                     5,
                     5},
        OperationRow{
            "undoDeletesTogether", u"12345", 0, {u"delete", u"delete", u"undo"}, u"12345", 0, 0},
        OperationRow{"moveSeparatesBackspaces",
                     u"12345",
                     5,
                     {u"backspace", u"left", u"backspace", u"undo"},
                     u"1234",
                     3,
                     3},
        OperationRow{"typingOverSelectionGoesOn",
                     u"12345",
                     5,
                     {u"shift+left", u"type:a", u"type:b", u"undo"},
                     u"12345",
                     4,
                     5},
        OperationRow{"undoBackwardSelectionKeepsDirection",
                     u"12345",
                     5,
                     {u"shift+left", u"shift+left", u"delete", u"undo"},
                     u"12345",
                     3,
                     5},
        OperationRow{
            "undoBackspaceDoesNotSelect", u"1,2", 3, {u"backspace", u"undo"}, u"1,2", 3, 3},
        OperationRow{"redo", u"1", 1, Typed(u"5") + Operations{u"undo", u"redo"}, u"15", 2, 2},
        OperationRow{"editForgetsRedo", u"1", 1,
                     Typed(u"5") + Operations{u"undo", u"insert:7", u"redo"}, u"17", 2, 2},
        OperationRow{"nothingToUndo", u"5", 1, {u"undo"}, u"5", 1, 1}),
    RowName<OperationRow>);

struct StepsRow {
  const char* name;
  std::u16string text;
  // Every position where a character starts, the text's end included.
  std::vector<TextIndex> boundaries;
};
void PrintTo(const StepsRow& row, std::ostream* out) {
  *out << row.name;
}

class CharacterSteps : public testing::TestWithParam<StepsRow> {};

TEST_P(CharacterSteps, GoOverWholeCharacters) {
  const StepsRow& row = GetParam();
  LineEditModel model;
  model.setText(Utf16Text(row.text));
  const std::vector<TextIndex>& boundaries = row.boundaries;
  for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
    EXPECT_EQ(model.nextCharacter(boundaries[i]), boundaries[i + 1]) << "from " << boundaries[i];
    EXPECT_EQ(model.previousCharacter(boundaries[i + 1]), boundaries[i])
        << "from " << boundaries[i + 1];
  }
  // From inside a character, the steps go to its edges.
  for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
    for (TextIndex inside = boundaries[i] + 1; inside < boundaries[i + 1]; ++inside) {
      EXPECT_EQ(model.nextCharacter(inside), boundaries[i + 1]) << "from " << inside;
      EXPECT_EQ(model.previousCharacter(inside), boundaries[i]) << "from " << inside;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    LineEditModel, CharacterSteps,
    testing::Values(StepsRow{"digits", u"1,23", {0, 1, 2, 3, 4}},
                    StepsRow{"emojis", kEmoji + u"," + kEmoji, {0, 2, 3, 5}},
                    StepsRow{"toned", kThumbToned + kThumbToned, {0, 4, 8}},
                    StepsRow{"family", u"1" + kFamily + u"2", {0, 1, 9, 10}},
                    StepsRow{"flags", kFlags, {0, 4, 8}},
                    StepsRow{"accents", u"e\u0301\u0323,a\u0308", {0, 3, 4, 6}},
                    StepsRow{"hebrewWithPoints", u"\u05E9\u05C1\u05B8\u05DC", {0, 3, 4}},
                    StepsRow{"crlf", u"1\r\n2", {0, 1, 3, 4}},
                    StepsRow{"hangulJamo", u"\u1100\u1161\u11A8,", {0, 3, 4}}),
    RowName<StepsRow>);

struct ReportRow {
  const char* name;
  std::u16string operation;
  bool text;
  TextIndex position;
  std::u16string removed;
  std::u16string inserted;
  bool cursorMoved;
  bool selectionChanged;
  bool bySelecting;
};
void PrintTo(const ReportRow& row, std::ostream* out) {
  *out << row.name;
}

class Reports : public testing::TestWithParam<ReportRow> {};

TEST_P(Reports, EachOperationOnce) {
  const ReportRow& row = GetParam();
  LineEditModel model;
  model.setText(Utf16Text(u"12,34"));
  model.setSelection(3, 5);
  std::vector<LineEditModel::Change> heard;
  model.setListener([&](const LineEditModel::Change& change) { heard.push_back(change); });
  Play(model, row.operation);
  if (row.position < 0) {
    EXPECT_TRUE(heard.empty());
    return;
  }
  ASSERT_EQ(heard.size(), 1u);
  const LineEditModel::Change& change = heard.front();
  EXPECT_EQ(change.text, row.text);
  if (change.text) {
    EXPECT_EQ(change.position, row.position);
    EXPECT_EQ(Printable(change.removed), Printable(row.removed));
    EXPECT_EQ(Printable(change.inserted), Printable(row.inserted));
  }
  EXPECT_EQ(change.cursorMoved, row.cursorMoved);
  EXPECT_EQ(change.selectionChanged, row.selectionChanged);
  EXPECT_EQ(change.bySelecting, row.bySelecting);
}

// The field is "12,34" with "34" selected, cursor at the end.
INSTANTIATE_TEST_SUITE_P(
    LineEditModel, Reports,
    testing::Values(
        ReportRow{"typeOverSelection", u"type:5", true, 3, u"34", u"5", true, true, false},
        ReportRow{"backspaceSelection", u"backspace", true, 3, u"34", u"", true, true, false},
        ReportRow{"selectMore", u"shift+wordLeft", false, 0, u"", u"", true, true, true},
        ReportRow{"collapse", u"right", false, 0, u"", u"", false, true, true},
        ReportRow{"moveAndCollapse", u"home", false, 0, u"", u"", true, true, true},
        ReportRow{"undoNothing", u"undo", false, -1, u"", u"", false, false, false}),
    RowName<ReportRow>);

const std::u16string kIsolatedShalom = u"\u2067" + kShalom + u"\u2069 2";
const std::u16string kIsolatedOrder = u"\u20672,3\u2069,1";

struct DirectionRow {
  const char* name;
  std::u16string start;
  Operations operations;
  bool rightToLeft;
};
void PrintTo(const DirectionRow& row, std::ostream* out) {
  *out << row.name;
}

class Direction : public testing::TestWithParam<DirectionRow> {};

TEST_P(Direction, FollowsTheFirstStrongLetter) {
  const DirectionRow& row = GetParam();
  LineEditModel model;
  model.setText(Utf16Text(row.start));
  for (const std::u16string& operation : row.operations)
    Play(model, operation);
  EXPECT_EQ(model.isRightToLeft(), row.rightToLeft);
}

INSTANTIATE_TEST_SUITE_P(
    LineEditModel, Direction,
    testing::Values(
        DirectionRow{"digitsOnly", u"1,2", {}, false},
        DirectionRow{"hebrewAfterDigits", u"1," + kShalom + u",2", {}, true},
        DirectionRow{"latinFirst", u"a" + kShalom, {}, false},
        DirectionRow{"arabicFirst", kSalam + u"a", {}, true},
        // Digits and commas are passed over eight at a time: a letter in or right after such a
        // block is still found.
        DirectionRow{"latinWordInABlock", u"abcdefgh12345678" + kShalom, {}, false},
        DirectionRow{"latinRightAfterABlock", u"1,2,3,4,a" + kShalom, {}, false},
        DirectionRow{"hebrewAfterLongOrder", u"1,2,3,4,5,6,7,8,9,10,11,12," + kShalom, {}, true},
        DirectionRow{"isolatedHebrewIsSkipped", u"\u2067" + kShalom + u"\u2069a", {}, false},
        DirectionRow{"typedInFront", u"1,2", {u"home", u"type:\u05E9"}, true},
        DirectionRow{
            "strongLetterTakenOut",
            kSalam + u"a",
            {u"home", u"shift+left", u"shift+left", u"shift+left", u"shift+left", u"delete"},
            false},
        DirectionRow{"latinTypedBehind", kSalam, {u"type:a"}, true},
        DirectionRow{"undoneBack", u"1", {u"home", u"type:\u05E9", u"undo"}, false},
        // Isolate marks that come or go take the letters after them into an isolate or out.
        DirectionRow{"isolateInitiatorDeleted", kIsolatedShalom, {u"home", u"delete"}, true},
        DirectionRow{
            "isolateDeletionUndone", kIsolatedShalom, {u"home", u"delete", u"undo"}, false},
        DirectionRow{"isolateInitiatorTyped", kShalom + u" 2", {u"home", u"type:\u2067"}, false},
        DirectionRow{"isolateClosedEarly",
                     u"\u2067" + kShalom + u" 2",
                     {u"home", u"right", u"type:\u2069"},
                     true},
        DirectionRow{
            "letterTypedInIsolate", kIsolatedOrder, {u"home", u"right", u"type:\u05D0"}, false},
        DirectionRow{"letterTypedAfterIsolate", kIsolatedOrder, {u"type:\u05D0"}, true}),
    RowName<DirectionRow>);

// The edit menu and the clipboard: what can run, and what a paste does with what is offered.
struct MenuRow {
  const char* name;
  std::u16string text;
  TextIndex anchor;
  TextIndex cursor;
  bool clipboardHasText;
  // Undo, redo, cut, copy, paste, delete and select all, in the menu's order.
  std::vector<bool> enabled;
};
void PrintTo(const MenuRow& row, std::ostream* out) {
  *out << row.name;
}

class EditMenu : public testing::TestWithParam<MenuRow> {};

TEST_P(EditMenu, EnablesWhatCanRun) {
  const MenuRow& row = GetParam();
  LineEditModel model;
  model.setText(Utf16Text(row.text));
  model.setSelection(row.anchor, row.cursor);
  const LineEditModel::EditMenu menu = model.editMenu(row.clipboardHasText);
  EXPECT_EQ((std::vector<bool>{menu.undo, menu.redo, menu.cut, menu.copy, menu.paste, menu.erase,
                               menu.selectAll}),
            row.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    LineEditModel, EditMenu,
    testing::Values(
        MenuRow{"empty", u"", 0, 0, false, {false, false, false, false, false, false, false}},
        MenuRow{"cursorOnly", u"1,2", 1, 1, true, {false, false, false, false, true, false, true}},
        MenuRow{"partSelected", u"1,2", 0, 2, false, {false, false, true, true, false, true, true}},
        // Everything selected already: select all has nothing left to do.
        MenuRow{"allSelected", u"1,2", 0, 3, false, {false, false, true, true, false, true, false}},
        MenuRow{"allSelectedBackwards",
                u"1,2",
                3,
                0,
                false,
                {false, false, true, true, false, true, false}}),
    RowName<MenuRow>);

TEST(LineEditModelMenu, UndoAndRedoAsTheModelCan) {
  LineEditModel model;
  model.insert(Utf16Text(u"1"), true);
  EXPECT_TRUE(model.editMenu(false).undo);
  EXPECT_FALSE(model.editMenu(false).redo);
  model.undo();
  EXPECT_FALSE(model.editMenu(false).undo);
  EXPECT_TRUE(model.editMenu(false).redo);
}

struct PasteRow {
  const char* name;
  std::optional<std::u16string> offered;
  std::u16string text;
  TextIndex cursor;
  TextIndex anchor;
};
void PrintTo(const PasteRow& row, std::ostream* out) {
  *out << row.name;
}

class Paste : public testing::TestWithParam<PasteRow> {};

// "1,2,3" with ",2" selected.
TEST_P(Paste, ReplacesTheSelectionWithWhatIsOffered) {
  const PasteRow& row = GetParam();
  LineEditModel model;
  model.setText(Utf16Text(u"1,2,3"));
  model.setSelection(1, 3);
  std::optional<Utf16Text> offered;
  if (row.offered)
    offered = Utf16Text(*row.offered);
  model.paste(offered);
  EXPECT_EQ(Printable(model.text()), Printable(row.text));
  EXPECT_EQ(model.cursor(), row.cursor);
  EXPECT_EQ(model.anchor(), row.anchor);
}

INSTANTIATE_TEST_SUITE_P(
    LineEditModel, Paste,
    testing::Values(PasteRow{"text", u"7,8", u"17,8,3", 4, 4},
                    // A clipboard without text (empty, or holding a picture) changes nothing.
                    PasteRow{"noText", std::nullopt, u"1,2,3", 3, 1},
                    // An empty text takes the selection out, as typing nothing over it would.
                    PasteRow{"emptyText", u"", u"1,3", 1, 1}),
    RowName<PasteRow>);

TEST(LineEditModelCut, TakesOutOnlyWhatWasCopied) {
  LineEditModel model;
  model.setText(Utf16Text(u"1,2,3"));
  model.setSelection(1, 3);
  std::u16string copied;
  model.cut([&](const Utf16Text& selected) {
    copied = selected.toU16String();
    return false;
  });
  EXPECT_EQ(Printable(copied), ",2");
  EXPECT_EQ(Printable(model.text()), "1,2,3");
  model.cut([](const Utf16Text&) { return true; });
  EXPECT_EQ(Printable(model.text()), "1,3");
}

TEST(LineEditModelText, PastedTextIsHeldOnceByTheFieldAndItsUndo) {
  // The whole text pasted over all is the one the field and its undo and redo hold.
  LineEditModel model;
  model.setText(Utf16Text(u"1,2"));
  model.selectAll();
  const Utf16Text pasted(std::u16string(100000, u'7'));
  model.paste(pasted);
  EXPECT_EQ(model.text().data(), pasted.data());
  model.undo();
  model.redo();
  EXPECT_EQ(model.text().data(), pasted.data());
  // Typing on copies it, and the pasted text stays as it was.
  model.insert(Utf16Text(u","), true);
  EXPECT_NE(model.text().data(), pasted.data());
  EXPECT_EQ(pasted.size(), 100000);
  EXPECT_EQ(pasted[pasted.size() - 1], u'7');
}

// The first edits after a huge text is pasted over all, with nobody else holding it: each step,
// and undoing and redoing them, asks the heap for far less than the text, so none copies it.
struct EditAfterPasteRow {
  const char* name;
  Operations operations;
  // The text after them: the pasted text without dropFront and dropBack units at its ends,
  // between front and back.
  std::u16string front;
  std::size_t dropFront;
  std::size_t dropBack;
  std::u16string back;
};

void PrintTo(const EditAfterPasteRow& row, std::ostream* out) {
  *out << row.name;
}

class EditsAfterAHugePaste : public testing::TestWithParam<EditAfterPasteRow> {};

TEST_P(EditsAfterAHugePaste, EditTheTextInPlace) {
  const EditAfterPasteRow& row = GetParam();
  std::u16string huge(1000002, u'7');
  huge[0] = u'1';
  huge[1] = u',';
  LineEditModel model;
  model.setText(Utf16Text(u"3,2,1"));
  model.selectAll();
  {
    // Pasted as the fields take the clipboard's text: a copy with room at either end.
    Utf16Text pasted;
    pasted.insert(0, huge);
    model.paste(pasted);
  }
  std::size_t most = 0;
  const auto watched = [&](const std::function<void()>& step) {
    ResetHeapPeak();
    const std::size_t before = HeapInUse();
    step();
    most = std::max(most, HeapPeak() - before);
  };
  for (const std::u16string& operation : row.operations)
    watched([&] { Play(model, operation); });
  std::u16string expected = row.front;
  expected.append(huge, row.dropFront, huge.size() - row.dropFront - row.dropBack);
  expected.append(row.back);
  EXPECT_TRUE(model.text() == expected);
  // Undo goes back to the pasted text and then to the text before it; redo brings both back.
  int undone = 0;
  while (!(model.text() == huge) && model.canUndo() && undone < 10) {
    watched([&] { model.undo(); });
    ++undone;
  }
  EXPECT_TRUE(model.text() == huge);
  watched([&] { model.undo(); });
  EXPECT_EQ(Printable(model.text()), "3,2,1");
  watched([&] { model.redo(); });
  EXPECT_TRUE(model.text() == huge);
  for (int i = 0; i < undone; ++i)
    watched([&] { model.redo(); });
  EXPECT_TRUE(model.text() == expected);
  EXPECT_LT(most, huge.size() / 4);
}

INSTANTIATE_TEST_SUITE_P(
    LineEditModelText, EditsAfterAHugePaste,
    testing::Values(
        EditAfterPasteRow{"typeAtEnd", {u"end", u"type:,", u"type:5"}, u"", 0, 0, u",5"},
        EditAfterPasteRow{"typeAtStart", {u"home", u"type:5", u"type:,"}, u"5,", 0, 0, u""},
        EditAfterPasteRow{"backspaceAtEnd", {u"end", u"backspace", u"backspace"}, u"", 0, 2, u""},
        EditAfterPasteRow{"deleteAtStart", {u"home", u"delete"}, u"", 1, 0, u""},
        // Undone and redone first, the paste is still the field's alone.
        EditAfterPasteRow{"afterUndoAndRedo", {u"undo", u"redo", u"type:5"}, u"", 0, 0, u"5"}),
    RowName<EditAfterPasteRow>);

// A text in pages of its own, of which only the stretches near given places can be read: a
// step that reads further, as one that scans the whole text does, stops the test there, however
// quick it is and whichever way it reads (the model's own loops or the system's).
class GuardedText {
public:
  explicit GuardedText(const std::u16string& text)
      : m_bytes((text.size() * sizeof(char16_t) + kPage - 1) / kPage * kPage),
        m_units(static_cast<char16_t*>(Map(m_bytes))) {
    if (!m_units) {
      std::fputs("no memory for the guarded text\n", stderr);
      std::abort();
    }
    std::copy(text.begin(), text.end(), m_units);
    m_text = Utf16Text::Lend(m_units, static_cast<TextIndex>(text.size()), nullptr);
  }
  ~GuardedText() { Unmap(m_units, m_bytes); }
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;

  // The text, which lends these pages to every copy that is not changed.
  const Utf16Text& text() const { return m_text; }
  // From now on only the characters within reach of one of the places can be read.
  void readableNear(std::initializer_list<TextIndex> places, TextIndex reach) {
    Protect(m_units, m_bytes, false);
    for (const TextIndex place : places) {
      const std::size_t from = static_cast<std::size_t>(std::max<TextIndex>(0, place - reach)) *
                               sizeof(char16_t) / kPage * kPage;
      const std::size_t to = std::min(
          m_bytes,
          static_cast<std::size_t>(place + reach) * sizeof(char16_t) / kPage * kPage + kPage);
      Protect(reinterpret_cast<char*>(m_units) + from, to - from, true);
    }
  }
  void allReadable() { Protect(m_units, m_bytes, true); }

private:
  // Both systems protect memory in pages of 4 KiB.
  static constexpr std::size_t kPage = 4096;
#ifdef _WIN32
  static void* Map(std::size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  static void Unmap(void* at, std::size_t /*bytes*/) {
    VirtualFree(at, 0, MEM_RELEASE);
  }
  static void Protect(void* at, std::size_t bytes, bool readable) {
    DWORD old = 0;
    VirtualProtect(at, bytes, readable ? PAGE_READWRITE : PAGE_NOACCESS, &old);
  }
#else
  static void* Map(std::size_t bytes) {
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return at == MAP_FAILED ? nullptr : at;
  }
  static void Unmap(void* at, std::size_t bytes) {
    munmap(at, bytes);
  }
  static void Protect(void* at, std::size_t bytes, bool readable) {
    mprotect(at, bytes, readable ? PROT_READ | PROT_WRITE : PROT_NONE);
  }
#endif

  std::size_t m_bytes;
  char16_t* m_units;
  Utf16Text m_text;
};

// A read outside the readable stretches says so and ends the test there.
#ifdef _WIN32
LONG WINAPI ReadTooFar(EXCEPTION_POINTERS* exception) {
  if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION)
    return EXCEPTION_CONTINUE_SEARCH;
  static const char message[] = "FAIL: a step read the text far from where it was taken\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1, &written, nullptr);
  ExitProcess(1);
}
#else
void ReadTooFar(int) {
  static const char message[] = "FAIL: a step read the text far from where it was taken\n";
  (void)!write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}
#endif

TEST(LineEditModelSteps, StayNearTheCursorInAHugeText) {
  // Ten million characters of digits and commas, with an emoji in the middle: the steps find
  // it whole, and at the end of the text, reading only a few thousand characters around where
  // they are taken.
  std::u16string huge(5000000, u'7');
  huge += kThumbToned + std::u16string(5000000, u',');
  GuardedText guarded(huge);
  const Utf16Text& text = guarded.text();
  const TextIndex size = text.size();
  huge = std::u16string();
  LineEditModel model;
  model.setText(text);
  ASSERT_EQ(model.text().data(), text.data());
  // A character is looked for within a stretch of about a thousand characters behind and a
  // few thousand ahead.
  const TextIndex reach = 8192;
  guarded.readableNear({5000000, size}, reach);
#ifdef _WIN32
  void* const tooFar = AddVectoredExceptionHandler(1, ReadTooFar);
#else
  struct sigaction tooFar = {};
  tooFar.sa_handler = ReadTooFar;
  struct sigaction before = {};
  sigaction(SIGSEGV, &tooFar, &before);
#endif
  model.setSelection(5000004, 5000004);
  model.moveLeft(false);
  const TextIndex left = model.cursor();
  model.moveRight(true);
  const TextIndex right = model.cursor();
  const TextIndex beforeEnd = model.previousCharacter(size);
  const TextIndex atEnd = model.nextCharacter(size - 1);
  model.setSelection(size - 1, size - 1);
  model.moveRight(false);
  const TextIndex end = model.cursor();
#ifdef _WIN32
  RemoveVectoredExceptionHandler(tooFar);
#else
  sigaction(SIGSEGV, &before, nullptr);
#endif
  guarded.allReadable();
  EXPECT_EQ(left, 5000000);
  EXPECT_EQ(right, 5000004);
  EXPECT_EQ(Printable(model.text().mid(left, right - left)), Printable(kThumbToned));
  EXPECT_EQ(beforeEnd, size - 1);
  EXPECT_EQ(atEnd, size);
  EXPECT_EQ(end, size);
}

// Edits of a shared text and of one with room on either side, beside the same edits of a
// standard string.
struct TextEditRow {
  const char* name;
  TextIndex position;
  TextIndex count;
  std::u16string inserted;
};
void PrintTo(const TextEditRow& row, std::ostream* out) {
  *out << row.name;
}

class TextEdits : public testing::TestWithParam<TextEditRow> {};

TEST_P(TextEdits, GiveWhatAStandardStringGives) {
  const TextEditRow& row = GetParam();
  std::u16string expected = u"0123456789";
  Utf16Text text(expected);
  const Utf16Text shared = text;
  // Three times: the first edit copies the shared text, the others work in its room.
  for (int round = 0; round < 3; ++round) {
    const auto position = static_cast<std::size_t>(std::min<TextIndex>(
        row.position < 0 ? static_cast<TextIndex>(expected.size()) : row.position,
        static_cast<TextIndex>(expected.size())));
    const auto count = std::min(static_cast<std::size_t>(row.count), expected.size() - position);
    expected.replace(position, count, row.inserted);
    text.replace(static_cast<TextIndex>(position), static_cast<TextIndex>(count), row.inserted);
    EXPECT_EQ(Printable(text), Printable(expected)) << "round " << round;
  }
  EXPECT_EQ(Printable(shared), "0123456789");
}

INSTANTIATE_TEST_SUITE_P(Utf16Text, TextEdits,
                         testing::Values(TextEditRow{"insertAtStart", 0, 0, u"ab"},
                                         TextEditRow{"insertAtEnd", -1, 0, u"ab"},
                                         TextEditRow{"insertNearStart", 2, 0, u"ab"},
                                         TextEditRow{"insertNearEnd", 8, 0, u"ab"},
                                         TextEditRow{"removeAtStart", 0, 2, u""},
                                         TextEditRow{"removeNearEnd", 6, 2, u""},
                                         TextEditRow{"growInMiddle", 4, 1, u"abc"},
                                         TextEditRow{"shrinkInMiddle", 3, 3, u"x"},
                                         TextEditRow{"replaceAll", 0, 100, u"xyz"}),
                         RowName<TextEditRow>);

TEST(Utf16TextSharing, CopiesShareUntilOneChanges) {
  const Utf16Text text(u"1,2,3");
  Utf16Text copy = text;
  EXPECT_EQ(copy.data(), text.data());
  EXPECT_EQ(text.mid(0, 5).data(), text.data());
  copy.insert(5, u",4");
  EXPECT_EQ(Printable(copy), "1,2,3,4");
  EXPECT_EQ(Printable(text), "1,2,3");
}

TEST(Utf16TextSharing, LentMemoryIsReadUntilAChange) {
  auto owner = std::make_shared<const std::u16string>(u"5,6");
  Utf16Text text = Utf16Text::Lend(owner->data(), 3, owner);
  EXPECT_EQ(text.data(), owner->data());
  EXPECT_EQ(text.lender(), owner);
  text.remove(0, 2);
  EXPECT_EQ(Printable(text), "6");
  EXPECT_EQ(Printable(*owner), "5,6");
  EXPECT_EQ(text.lender(), nullptr);
}

} // namespace
