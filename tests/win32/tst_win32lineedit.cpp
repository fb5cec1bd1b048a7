// Tests of the order field on the Windows back end under Wine: keys, mouse, clipboard, undo,
// the context menu, input methods, what screen readers read, and huge texts.
#include "allocationhooks.h"
#include "ctallyapp.h"
#include "ctallydlg.h"
#include "ordertext.h"
#include "platform.h"
#include "win32/win32api.h"
#include "win32driver.h"
#include "win32shots.h"

#include <gtest/gtest.h>
#include <imm.h>
#include <oleacc.h>
#include <uxtheme.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// A key with the modifiers held down while the field handles it; a character key types.
struct Key {
  UINT key;
  bool shift = false;
  bool control = false;
  bool character = false;
};
Key Down(UINT key, bool shift = false, bool control = false) {
  return {key, shift, control, false};
}
Key Char(wchar_t c) {
  return {static_cast<UINT>(c), false, false, true};
}

Key CtrlChar(wchar_t c) {
  return {static_cast<UINT>(c), false, true, true};
}

// Hands the keys to target (by default the field) one after another, as the dialog's loop
// would, with the modifiers in the shared keyboard state.
void Press(const Script& script, const std::vector<Key>& keys, HWND target = nullptr) {
  const DWORD ui = GetWindowThreadProcessId(script.dialog(), nullptr);
  AttachThreadInput(GetCurrentThreadId(), ui, TRUE);
  for (const Key& key : keys) {
    BYTE state[256] = {};
    state[VK_SHIFT] = key.shift ? 0x80 : 0;
    state[VK_CONTROL] = key.control ? 0x80 : 0;
    SetKeyboardState(state);
    SendMessageW(target ? target : script.field(), key.character ? WM_CHAR : WM_KEYDOWN, key.key,
                 1);
  }
  BYTE none[256] = {};
  SetKeyboardState(none);
  AttachThreadInput(GetCurrentThreadId(), ui, FALSE);
}

struct Selection {
  DWORD start = 0;
  DWORD end = 0;
};
Selection SelectionOf(HWND field) {
  Selection selection;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&selection.start),
               reinterpret_cast<LPARAM>(&selection.end));
  return selection;
}

void Select(HWND field, DWORD start, DWORD end) {
  SendMessageW(field, EM_SETSEL, start, static_cast<LPARAM>(end));
}

std::wstring Clipboard() {
  std::wstring text;
  if (OpenClipboard(nullptr)) {
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      text = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
  }
  return text;
}

struct KeyRow {
  const char* name;
  std::wstring text;
  DWORD start, end;
  std::vector<Key> keys;
  std::wstring after;
  DWORD afterStart, afterEnd;
};
void PrintTo(const KeyRow& row, std::ostream* out) {
  *out << row.name;
}

class FieldKeys : public testing::TestWithParam<KeyRow> {};

TEST_P(FieldKeys, EditAndMove) {
  const KeyRow& row = GetParam();
  CTallyDlg dialog;
  std::wstring text;
  Selection selection;
  RunDialog(dialog, [&](const Script& script) {
    script.Type(row.text);
    Select(script.field(), row.start, row.end);
    Press(script, row.keys);
    text = TextOf(script.field());
    selection = SelectionOf(script.field());
  });
  EXPECT_EQ(text, row.after);
  EXPECT_EQ(selection.start, row.afterStart);
  EXPECT_EQ(selection.end, row.afterEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Win32LineEdit, FieldKeys,
    testing::Values(
        KeyRow{"typeAtCursor", L"1,3", 2, 2, {Char('2'), Char(',')}, L"1,2,3", 4, 4},
        KeyRow{"typeReplacesSelection", L"1,2,3", 2, 3, {Char('9')}, L"1,9,3", 3, 3},
        KeyRow{"backspace", L"12,3", 2, 2, {Char('\b')}, L"1,3", 1, 1},
        KeyRow{"deleteForward", L"12,3", 0, 0, {Down(VK_DELETE)}, L"2,3", 0, 0},
        KeyRow{"leftAndRight",
               L"1,2",
               3,
               3,
               {Down(VK_LEFT), Down(VK_LEFT), Down(VK_RIGHT)},
               L"1,2",
               2,
               2},
        // From a selection Left steps on from the cursor, as in the system's field.
        KeyRow{"leftFromSelectionStepsFromCursor", L"1,2,3", 1, 4, {Down(VK_LEFT)}, L"1,2,3", 3, 3},
        KeyRow{"homeAndEnd",
               L"1,2",
               1,
               1,
               {Down(VK_HOME), Char('0'), Down(VK_END), Char('4')},
               L"01,24",
               5,
               5},
        KeyRow{"shiftLeftSelects",
               L"1,23",
               4,
               4,
               {Down(VK_LEFT, true), Down(VK_LEFT, true)},
               L"1,23",
               2,
               4},
        KeyRow{"shiftHomeSelectsToStart", L"1,23", 2, 2, {Down(VK_HOME, true)}, L"1,23", 0, 2},
        KeyRow{"ctrlLeftByNumbers",
               L"12,345",
               6,
               6,
               {Down(VK_LEFT, false, true), Down(VK_LEFT, false, true)},
               L"12,345",
               2,
               2},
        KeyRow{
            "ctrlRightByNumbers", L"12,345", 0, 0, {Down(VK_RIGHT, false, true)}, L"12,345", 2, 2},
        KeyRow{"ctrlBackspaceTakesANumber", L"12,345", 6, 6, {Char(0x7F)}, L"12,", 3, 3},
        // As Wine sends Ctrl+Backspace, with SendInput and real keys alike.
        KeyRow{"ctrlBackspaceAsBackspaceWithCtrl", L"12,345", 6, 6, {CtrlChar('\b')}, L"12,", 3, 3},
        KeyRow{
            "ctrlBackspaceTwice", L"12,345", 6, 6, {CtrlChar('\b'), CtrlChar('\b')}, L"12", 2, 2},
        // Whole characters: the accent goes with its letter, the flag is one.
        KeyRow{"rightOverAccentedLetter", L"e\u0301,1", 0, 0, {Down(VK_RIGHT)}, L"e\u0301,1", 2, 2},
        KeyRow{"deleteTakesAWholeFlag",
               L"\U0001F1E9\U0001F1EA,1",
               0,
               0,
               {Down(VK_DELETE)},
               L",1",
               0,
               0},
        KeyRow{"ctrlRightOverEmojiStopsAtTheComma",
               L"\U0001F600,1",
               0,
               0,
               {Down(VK_RIGHT, false, true)},
               L"\U0001F600,1",
               2,
               2},
        KeyRow{"typedPairGoesInWhole",
               L"1,",
               2,
               2,
               {Char(0xD83D), Char(0xDE00)},
               L"1,\U0001F600",
               4,
               4},
        KeyRow{"ctrlDeleteTakesANumber",
               L"12,345",
               3,
               3,
               {Down(VK_DELETE, false, true)},
               L"12,",
               3,
               3},
        KeyRow{"ctrlASelectsAll", L"1,2,3", 2, 2, {Char(0x01)}, L"1,2,3", 0, 5},
        KeyRow{
            "surrogatePairIsOneStep", L"1\U0001F42D", 3, 3, {Down(VK_LEFT)}, L"1\U0001F42D", 1, 1},
        KeyRow{"backspaceTakesAWholePair", L"1\U0001F42D", 3, 3, {Char('\b')}, L"1", 1, 1},
        KeyRow{"controlCharactersDoNotType",
               L"1",
               1,
               1,
               {Char('\t'), Char(0x1B), Char('\r')},
               L"1",
               1,
               1}),
    testing::PrintToStringParamName());

// The same keys to the field and to the system's own edit control beside it: where the two
// must agree, the text and the selection after them.
struct BesideRow {
  const char* name;
  std::wstring text;
  DWORD anchor, cursor;
  std::vector<Key> keys;
};
void PrintTo(const BesideRow& row, std::ostream* out) {
  *out << row.name;
}

class BesideTheStockField : public testing::TestWithParam<BesideRow> {};

TEST_P(BesideTheStockField, KeysGiveTheSame) {
  const BesideRow& row = GetParam();
  CTallyDlg dialog;
  std::wstring ours, stock;
  Selection ourSelection, stockSelection;
  RunDialog(dialog, [&](const Script& script) {
    // The stock field belongs to the dialog's thread, as the field does.
    HWND edit = nullptr;
    OnWindowThread(script.dialog(), [&] {
      edit = CreateWindowExW(0, L"EDIT", nullptr, WS_POPUP | ES_AUTOHSCROLL, 0, 0, 200, 24, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    });
    ASSERT_TRUE(edit);
    for (HWND field : {script.field(), edit}) {
      SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(row.text.c_str()));
      Select(field, row.anchor, row.cursor);
      Press(script, row.keys, field);
    }
    ours = TextOf(script.field());
    ourSelection = SelectionOf(script.field());
    stock = TextOf(edit);
    stockSelection = SelectionOf(edit);
    DestroyStockField(edit);
  });
  EXPECT_EQ(ours, stock);
  EXPECT_EQ(ourSelection.start, stockSelection.start);
  EXPECT_EQ(ourSelection.end, stockSelection.end);
}

INSTANTIATE_TEST_SUITE_P(
    Win32LineEdit, BesideTheStockField,
    testing::Values(BesideRow{"leftFromSelection", L"1,2,3", 1, 4, {Down(VK_LEFT)}},
                    BesideRow{"rightFromSelection", L"1,2,3", 1, 4, {Down(VK_RIGHT)}},
                    BesideRow{"leftFromBackwardSelection", L"1,2,3", 4, 1, {Down(VK_LEFT)}},
                    BesideRow{"rightFromBackwardSelection", L"1,2,3", 4, 1, {Down(VK_RIGHT)}},
                    BesideRow{"upMovesLeft", L"1,2,3", 3, 3, {Down(VK_UP), Down(VK_UP)}},
                    BesideRow{"downMovesRight", L"1,2,3", 1, 1, {Down(VK_DOWN)}},
                    BesideRow{"shiftUpSelects", L"1,2,3", 3, 3, {Down(VK_UP, true)}},
                    BesideRow{"shiftDownSelects", L"1,2,3", 3, 3, {Down(VK_DOWN, true)}},
                    BesideRow{
                        "shiftDeleteWithoutSelection", L"1,2,3", 3, 3, {Down(VK_DELETE, true)}},
                    BesideRow{"shiftDeleteCutsSelection", L"1,2,3", 1, 3, {Down(VK_DELETE, true)}},
                    BesideRow{"shiftHomeFromSelection", L"1,2,3", 1, 4, {Down(VK_HOME, true)}},
                    BesideRow{"typeOverSelection", L"1,2,3", 4, 1, {Char('9')}}),
    testing::PrintToStringParamName());

struct ClipboardRow {
  const char* name;
  std::wstring text;
  DWORD start, end;
  std::wstring clipboardBefore;
  std::vector<Key> keys;
  std::wstring after;
  std::wstring clipboardAfter;
};
void PrintTo(const ClipboardRow& row, std::ostream* out) {
  *out << row.name;
}

class FieldClipboardAndUndo : public testing::TestWithParam<ClipboardRow> {};

TEST_P(FieldClipboardAndUndo, Edit) {
  const ClipboardRow& row = GetParam();
  CTallyDlg dialog;
  std::wstring text;
  std::wstring clipboard;
  RunDialog(dialog, [&](const Script& script) {
    PutOnClipboard(row.clipboardBefore);
    script.Type(row.text);
    Select(script.field(), row.start, row.end);
    Press(script, row.keys);
    text = TextOf(script.field());
    clipboard = Clipboard();
  });
  EXPECT_EQ(text, row.after);
  EXPECT_EQ(clipboard, row.clipboardAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Win32LineEdit, FieldClipboardAndUndo,
    testing::Values(
        ClipboardRow{"ctrlCCopiesSelection", L"1,2,3", 2, 5, L"x", {Char(0x03)}, L"1,2,3", L"2,3"},
        ClipboardRow{"ctrlInsertCopies",
                     L"1,2,3",
                     0,
                     1,
                     L"x",
                     {Down(VK_INSERT, false, true)},
                     L"1,2,3",
                     L"1"},
        ClipboardRow{
            "copyWithoutSelectionKeepsClipboard", L"1,2", 1, 1, L"x", {Char(0x03)}, L"1,2", L"x"},
        ClipboardRow{"ctrlXCuts", L"1,2,3", 1, 3, L"x", {Char(0x18)}, L"1,3", L",2"},
        ClipboardRow{
            "shiftDeleteCuts", L"1,2,3", 0, 2, L"x", {Down(VK_DELETE, true)}, L"2,3", L"1,"},
        ClipboardRow{"ctrlVPastesAtCursor", L"1,3", 2, 2, L"2,", {Char(0x16)}, L"1,2,3", L"2,"},
        ClipboardRow{"pasteReplacesSelection", L"1,9,3", 2, 3, L"2", {Char(0x16)}, L"1,2,3", L"2"},
        ClipboardRow{
            "shiftInsertPastes", L"", 0, 0, L"4,5", {Down(VK_INSERT, true)}, L"4,5", L"4,5"},
        ClipboardRow{
            "pasteKeepsLineBreaks", L"", 0, 0, L"3,2\r\n1", {Char(0x16)}, L"3,2\r\n1", L"3,2\r\n1"},
        ClipboardRow{
            "undoTakesBackPaste", L"1,2", 3, 3, L",3", {Char(0x16), Char(0x1A)}, L"1,2", L",3"},
        ClipboardRow{"digitTypedAfterPasteIsItsOwnStep",
                     L"",
                     0,
                     0,
                     L"1,2",
                     {Char(0x16), Char('3'), Char(0x1A)},
                     L"1,2",
                     L"1,2"},
        ClipboardRow{
            "undoRestoresCutText", L"1,2,3", 1, 3, L"x", {Char(0x18), Char(0x1A)}, L"1,2,3", L",2"},
        ClipboardRow{"undoTakesBackATypedNumber",
                     L"1,",
                     2,
                     2,
                     L"x",
                     {Char('2'), Char('3'), Char(','), Char('4'), Char('5'), Char(0x1A)},
                     L"1,23",
                     L"x"},
        ClipboardRow{"undoTwiceGoesFurther",
                     L"1,",
                     2,
                     2,
                     L"x",
                     {Char('2'), Char(','), Char(0x1A), Char(0x1A)},
                     L"1,",
                     L"x"},
        ClipboardRow{
            "redoAfterUndo", L"1,", 2, 2, L"x", {Char('2'), Char(0x1A), Char(0x19)}, L"1,2", L"x"},
        ClipboardRow{"typingAfterUndoDropsRedo",
                     L"1,",
                     2,
                     2,
                     L"x",
                     {Char('2'), Char(0x1A), Char('3'), Char(0x19)},
                     L"1,3",
                     L"x"},
        ClipboardRow{
            "undoAfterBackspace", L"1,2", 3, 3, L"x", {Char('\b'), Char(0x1A)}, L"1,2", L"x"},
        // Undo steps as in the Linux field.
        ClipboardRow{"undoTakesBackARunOfBackspaces",
                     L"12345",
                     5,
                     5,
                     L"x",
                     {Char('\b'), Char('\b'), Char('\b'), Char(0x1A)},
                     L"12345",
                     L"x"},
        ClipboardRow{"typedSemicolonStartsAStep",
                     L"",
                     0,
                     0,
                     L"x",
                     {Char('1'), Char(';'), Char('2'), Char(0x1A)},
                     L"1",
                     L"x"},
        ClipboardRow{"typingOverSelectionIsOneStep",
                     L"12345",
                     3,
                     5,
                     L"x",
                     {Char('7'), Char('8'), Char(0x1A)},
                     L"12345",
                     L"x"},
        // An empty text on the clipboard is pasted: it takes the selection out.
        ClipboardRow{
            "pasteOfEmptyTextTakesSelection", L"1,2,3", 1, 3, L"", {Char(0x16)}, L"1,3", L""}),
    testing::PrintToStringParamName());

TEST(Win32LineEdit, AltBackspaceAndUndoMessageTakeBack) {
  CTallyDlg dialog;
  std::wstring afterAlt, afterMessage;
  LRESULT couldUndo = 0;
  RunDialog(dialog, [&](const Script& script) {
    script.Type(L"1,2");
    Select(script.field(), 3, 3);
    Press(script, {Char(','), Char('3')});
    SendMessageW(script.field(), WM_SYSKEYDOWN, VK_BACK, 1 << 29);
    afterAlt = TextOf(script.field());
    Press(script, {Char('4')});
    couldUndo = SendMessageW(script.field(), EM_CANUNDO, 0, 0);
    SendMessageW(script.field(), EM_UNDO, 0, 0);
    afterMessage = TextOf(script.field());
  });
  // The comma and the digit typed after it are one step.
  EXPECT_EQ(afterAlt, L"1,2");
  EXPECT_TRUE(couldUndo);
  EXPECT_EQ(afterMessage, L"1,2");
}

// The menu window that a context menu opens on the thread, once shown.
HWND OpenMenu(DWORD thread) {
  return WaitFor([&] {
    HWND found = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM out) -> BOOL {
          if (IsWindowVisible(window) && ClassOf(window) == L"#32768") {
            *reinterpret_cast<HWND*>(out) = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  });
}

TEST(Win32LineEdit, ContextMenuOffersWhatCanBeDone) {
  CTallyDlg dialog;
  std::vector<std::pair<std::wstring, bool>> items;
  std::wstring afterChoice;
  Selection selected;
  RunDialog(dialog, [&](const Script& script) {
    PutOnClipboard(L"7");
    script.Type(L"1,2");
    Select(script.field(), 0, 1);
    const DWORD ui = GetWindowThreadProcessId(script.dialog(), nullptr);
    PostMessageW(script.field(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(script.field()), -1);
    HWND menuWindow = OpenMenu(ui);
    ASSERT_TRUE(menuWindow) << "no context menu appeared";
    auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[64] = {};
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
      info.dwTypeData = text;
      info.cch = 64;
      GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
      if (!(info.fType & MFT_SEPARATOR))
        items.emplace_back(text, !(info.fState & MFS_DISABLED));
    }
    // "Alles markieren" by its mnemonic.
    PostMessageW(menuWindow, WM_CHAR, 'm', 1);
    WaitFor([&] { return IsWindowVisible(menuWindow) ? HWND{} : script.field(); });
    WaitFor([&] { return SelectionOf(script.field()).end == 3 ? script.field() : HWND{}; });
    selected = SelectionOf(script.field());
    afterChoice = TextOf(script.field());
  });
  const std::vector<std::pair<std::wstring, bool>> expected = {
      {L"&R\u00FCckg\u00E4ngig", false}, {L"&Wiederholen", false},
      {L"&Ausschneiden", true},          {L"&Kopieren", true},
      {L"&Einf\u00FCgen", true},         {L"&L\u00F6schen", true},
      {L"Alles &markieren", true}};
  EXPECT_EQ(items, expected);
  EXPECT_EQ(afterChoice, L"1,2");
  EXPECT_EQ(selected.start, 0u);
  EXPECT_EQ(selected.end, 3u);
}

// The items of an open context menu, with whether each is enabled; closes the menu.
std::vector<std::pair<std::wstring, bool>> ReadAndCloseMenu(HWND menuWindow) {
  std::vector<std::pair<std::wstring, bool>> items;
  auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
    info.dwTypeData = text;
    info.cch = 64;
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    if (!(info.fType & MFT_SEPARATOR))
      items.emplace_back(text, !(info.fState & MFS_DISABLED));
  }
  PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
  WaitFor([&] { return IsWindowVisible(menuWindow) ? HWND{} : menuWindow; });
  return items;
}

TEST(Win32LineEdit, ContextMenuWithAllSelectedHasNothingMoreToSelect) {
  CTallyDlg dialog;
  std::vector<std::pair<std::wstring, bool>> items;
  RunDialog(dialog, [&](const Script& script) {
    PutOnClipboard(L"7");
    script.Type(L"1,2");
    Select(script.field(), 3, 0);
    const DWORD ui = GetWindowThreadProcessId(script.dialog(), nullptr);
    PostMessageW(script.field(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(script.field()), -1);
    HWND menuWindow = OpenMenu(ui);
    ASSERT_TRUE(menuWindow) << "no context menu appeared";
    items = ReadAndCloseMenu(menuWindow);
  });
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items.back(), (std::pair<std::wstring, bool>{L"Alles &markieren", false}));
  EXPECT_TRUE(items[2].second) << "cut";
}

// A clipboard that holds no text: nothing, or only a picture.
void PutNoTextOnClipboard(bool picture) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  if (picture)
    SetClipboardData(CF_BITMAP, CreateBitmap(1, 1, 1, 32, nullptr));
  CloseClipboard();
}

class PasteWithoutText : public testing::TestWithParam<bool> {};

TEST_P(PasteWithoutText, ChangesNothing) {
  CTallyDlg dialog;
  std::wstring afterKey, afterMenuMessage;
  Selection selection;
  RunDialog(dialog, [&](const Script& script) {
    script.Type(L"1,2,3");
    Select(script.field(), 0, 5);
    PutNoTextOnClipboard(GetParam());
    Press(script, {Char(0x16), Down(VK_INSERT, true)});
    afterKey = TextOf(script.field());
    SendMessageW(script.field(), WM_PASTE, 0, 0);
    afterMenuMessage = TextOf(script.field());
    selection = SelectionOf(script.field());
  });
  EXPECT_EQ(afterKey, L"1,2,3");
  EXPECT_EQ(afterMenuMessage, L"1,2,3");
  EXPECT_EQ(selection.start, 0u);
  EXPECT_EQ(selection.end, 5u);
}

std::string ClipboardName(const testing::TestParamInfo<bool>& row) {
  return row.param ? "picture" : "empty";
}

INSTANTIATE_TEST_SUITE_P(Win32LineEdit, PasteWithoutText, testing::Values(false, true),
                         ClipboardName);

TEST(Win32LineEdit, MouseHeldPastTheEdgeScrollsOn) {
  // A long order, pressed near the left and held right of the field: the selection goes on
  // while the button is down, and stops once it is up.
  std::wstring order;
  for (int i = 1; i <= 100; ++i)
    order += std::to_wstring(i) + L",";
  CTallyDlg dialog;
  DWORD afterMove = 0, whileHeld = 0, afterRelease = 0, later = 0;
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    script.Type(order);
    Select(field, 0, 0);
    RECT client{};
    GetClientRect(field, &client);
    SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 5));
    SendMessageW(field, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.right + 10, 5));
    afterMove = SelectionOf(field).end;
    WaitFor([&] { return SelectionOf(field).end >= afterMove + 3 ? field : HWND{}; });
    whileHeld = SelectionOf(field).end;
    SendMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(client.right + 10, 5));
    afterRelease = SelectionOf(field).end;
    Sleep(400);
    later = SelectionOf(field).end;
  });
  EXPECT_GE(whileHeld, afterMove + 3);
  EXPECT_EQ(later, afterRelease);
  EXPECT_LT(afterMove, order.size());
}

TEST(Win32LineEdit, TextSitsWhereTheStockFieldPutsIt) {
  // A system edit control in the field's place, with its font, its size and its frame: the
  // characters start where the system's start.
  CTallyDlg dialog;
  LRESULT ours[3] = {}, stock[3] = {};
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    RECT frame{};
    GetWindowRect(field, &frame);
    MapWindowPoints(nullptr, script.dialog(), reinterpret_cast<POINT*>(&frame), 2);
    // It belongs to the dialog's thread, as the field does.
    HWND edit = nullptr;
    OnWindowThread(script.dialog(), [&] {
      edit =
          CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr, WS_CHILD | ES_AUTOHSCROLL, frame.left,
                          frame.top, frame.right - frame.left, frame.bottom - frame.top,
                          script.dialog(), nullptr, GetModuleHandleW(nullptr), nullptr);
    });
    ASSERT_TRUE(edit);
    SendMessageW(edit, WM_SETFONT, static_cast<WPARAM>(SendMessageW(field, WM_GETFONT, 0, 0)),
                 TRUE);
    for (HWND one : {field, edit})
      SendMessageW(one, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"12,3"));
    for (int i = 0; i < 3; ++i) {
      ours[i] = SendMessageW(field, EM_POSFROMCHAR, static_cast<WPARAM>(i), 0);
      stock[i] = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(i), 0);
    }
    DestroyStockField(edit);
  });
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(static_cast<short>(LOWORD(ours[i])), static_cast<short>(LOWORD(stock[i])))
        << "x before " << i;
    EXPECT_EQ(static_cast<short>(HIWORD(ours[i])), static_cast<short>(HIWORD(stock[i])))
        << "y before " << i;
  }
}

// The position of the edge before character index in the field, as EM_POSFROMCHAR gives it.
LPARAM PointBefore(HWND field, std::size_t index) {
  const LRESULT at = SendMessageW(field, EM_POSFROMCHAR, index, 0);
  return MAKELPARAM(LOWORD(at), HIWORD(at) + 2);
}

TEST(Win32LineEdit, MouseClicksDragsAndDoubleClicks) {
  CTallyDlg dialog;
  Selection clicked, dragged, shiftClicked, doubleClicked;
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    script.Type(L"12,345,6");
    SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, PointBefore(field, 4));
    SendMessageW(field, WM_LBUTTONUP, 0, PointBefore(field, 4));
    clicked = SelectionOf(field);
    SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, PointBefore(field, 1));
    SendMessageW(field, WM_MOUSEMOVE, MK_LBUTTON, PointBefore(field, 5));
    SendMessageW(field, WM_LBUTTONUP, 0, PointBefore(field, 5));
    dragged = SelectionOf(field);
    SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, PointBefore(field, 7));
    SendMessageW(field, WM_LBUTTONUP, 0, PointBefore(field, 7));
    shiftClicked = SelectionOf(field);
    SendMessageW(field, WM_LBUTTONDBLCLK, MK_LBUTTON, PointBefore(field, 4));
    SendMessageW(field, WM_LBUTTONUP, 0, PointBefore(field, 4));
    doubleClicked = SelectionOf(field);
  });
  EXPECT_EQ(clicked.start, 4u);
  EXPECT_EQ(clicked.end, 4u);
  EXPECT_EQ(dragged.start, 1u);
  EXPECT_EQ(dragged.end, 5u);
  EXPECT_EQ(shiftClicked.start, 1u);
  EXPECT_EQ(shiftClicked.end, 7u);
  // The number around the click, without the comma after it.
  EXPECT_EQ(doubleClicked.start, 3u);
  EXPECT_EQ(doubleClicked.end, 6u);
}

TEST(Win32LineEdit, TabSelectsAllAndCaretFollowsTheCursor) {
  CTallyDlg dialog;
  Selection afterTab;
  POINT caretAtEnd{}, caretAtStart{}, composition{};
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    script.Type(L"1,2,3");
    // Away to the button and back by keyboard.
    PostMessageW(field, WM_KEYDOWN, VK_TAB, 1);
    WaitFor([&] { return GetFocus() == field ? HWND{} : field; });
    const DWORD ui = GetWindowThreadProcessId(script.dialog(), nullptr);
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    WaitFor([&] {
      GetGUIThreadInfo(ui, &info);
      return info.hwndFocus == script.button() ? field : HWND{};
    });
    PostMessageW(script.button(), WM_KEYDOWN, VK_TAB, 1);
    WaitFor([&] {
      GetGUIThreadInfo(ui, &info);
      return info.hwndFocus == field ? field : HWND{};
    });
    afterTab = SelectionOf(field);
    Select(field, 5, 5);
    GetGUIThreadInfo(ui, &info);
    caretAtEnd = {info.rcCaret.left, info.rcCaret.top};
    Press(script, {Down(VK_HOME)});
    GetGUIThreadInfo(ui, &info);
    caretAtStart = {info.rcCaret.left, info.rcCaret.top};
    // Input methods compose at the cursor.
    AttachThreadInput(GetCurrentThreadId(), ui, TRUE);
    if (HIMC context = ImmGetContext(field)) {
      COMPOSITIONFORM form{};
      ImmGetCompositionWindow(context, &form);
      composition = form.ptCurrentPos;
      ImmReleaseContext(field, context);
    }
    AttachThreadInput(GetCurrentThreadId(), ui, FALSE);
  });
  EXPECT_EQ(afterTab.start, 0u);
  EXPECT_EQ(afterTab.end, 5u);
  EXPECT_GT(caretAtEnd.x, caretAtStart.x);
  EXPECT_EQ(composition.x, caretAtStart.x);
  EXPECT_EQ(composition.y, caretAtStart.y);
}

TEST(Win32LineEdit, InputMethodCharactersType) {
  CTallyDlg dialog;
  std::wstring text;
  RunDialog(dialog, [&](const Script& script) {
    script.Type(L"1,");
    // What an input method hands over character by character once composed.
    PostMessageW(script.field(), WM_IME_CHAR, L'2', 1);
    WaitFor([&] { return TextOf(script.field()) == L"1,2" ? script.field() : HWND{}; });
    text = TextOf(script.field());
  });
  EXPECT_EQ(text, L"1,2");
}

TEST(Win32LineEdit, ScreenReadersReadAndEditIt) {
  CTallyDlg dialog;
  HRESULT found = E_FAIL;
  std::wstring name, value, afterPut, afterUndo;
  LONG role = 0, state = 0;
  HWND backToWindow = nullptr;
  RunDialog(dialog, [&](const Script& script) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    script.Type(L"2,3,1");
    IAccessible* accessible = nullptr;
    found =
        AccessibleObjectFromWindow(script.field(), static_cast<DWORD>(OBJID_CLIENT),
                                   __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
    if (SUCCEEDED(found) && accessible) {
      VARIANT self{};
      self.vt = VT_I4;
      self.lVal = CHILDID_SELF;
      BSTR text = nullptr;
      if (SUCCEEDED(accessible->get_accName(self, &text)) && text)
        name.assign(text, SysStringLen(text));
      SysFreeString(text);
      text = nullptr;
      if (SUCCEEDED(accessible->get_accValue(self, &text)) && text)
        value.assign(text, SysStringLen(text));
      SysFreeString(text);
      VARIANT answer{};
      if (SUCCEEDED(accessible->get_accRole(self, &answer)) && answer.vt == VT_I4)
        role = answer.lVal;
      if (SUCCEEDED(accessible->get_accState(self, &answer)) && answer.vt == VT_I4)
        state = answer.lVal;
      WindowFromAccessibleObject(accessible, &backToWindow);
      BSTR order = SysAllocString(L"3,1,2");
      accessible->put_accValue(self, order);
      SysFreeString(order);
      afterPut = TextOf(script.field());
      Press(script, {Char(0x1A)});
      afterUndo = TextOf(script.field());
      accessible->Release();
    }
    CoUninitialize();
  });
  ASSERT_TRUE(SUCCEEDED(found)) << std::hex << found;
  EXPECT_EQ(name, L"Ankunftsreihenfolge:");
  EXPECT_EQ(value, L"2,3,1");
  EXPECT_EQ(role, ROLE_SYSTEM_TEXT);
  EXPECT_TRUE(state & STATE_SYSTEM_FOCUSABLE);
  EXPECT_TRUE(state & STATE_SYSTEM_FOCUSED);
  EXPECT_FALSE(state & STATE_SYSTEM_READONLY);
  EXPECT_NE(backToWindow, nullptr);
  EXPECT_EQ(afterPut, L"3,1,2");
  EXPECT_EQ(afterUndo, L"2,3,1");
}

TEST(Win32LineEdit, MillionMicePasteWholeAndStayInSight) {
  const std::string ascending = OrderText(OrderShape::Ascending, 1000000);
  const std::wstring order(ascending.begin(), ascending.end());
  CTallyDlg dialog;
  std::size_t length = 0;
  LRESULT endInSight = -1, startAtEnd = 0, startAfterHome = -1;
  RECT client{};
  SeenBox box;
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    PutOnClipboard(order);
    PostMessageW(field, WM_CHAR, 0x16, 1);
    WaitFor([&] {
      return static_cast<std::size_t>(GetWindowTextLengthW(field)) == order.size() ? field : HWND{};
    });
    length = static_cast<std::size_t>(GetWindowTextLengthW(field));
    GetClientRect(field, &client);
    endInSight = SendMessageW(field, EM_POSFROMCHAR, order.size(), 0);
    startAtEnd = SendMessageW(field, EM_POSFROMCHAR, 0, 0);
    Press(script, {Down(VK_HOME)});
    startAfterHome = SendMessageW(field, EM_POSFROMCHAR, 0, 0);
    box = script.CloseNextBox([&] { script.PostKey(VK_RETURN); });
  });
  EXPECT_EQ(length, order.size());
  // The cursor at the end is in sight after the paste, the start is not until Home.
  ASSERT_NE(endInSight, -1);
  EXPECT_LE(static_cast<short>(LOWORD(endInSight)), client.right);
  EXPECT_EQ(startAtEnd, -1);
  ASSERT_NE(startAfterHome, -1);
  EXPECT_LT(static_cast<short>(LOWORD(startAfterHome)), 8);
  EXPECT_EQ(box.rows, 1000000);
}

struct PasteFailure {
  const char* name;
  // Which copy of the clipboard's text finds no memory: the system's in this process, or the
  // field's own.
  bool systems;
};

void PrintTo(const PasteFailure& row, std::ostream* out) {
  *out << row.name;
}

class PasteThatRunsOutOfMemory : public testing::TestWithParam<PasteFailure> {};

TEST_P(PasteThatRunsOutOfMemory, IsToldAndLeavesTheField) {
  // Longer than the first block the system tries the clipboard's text in.
  std::wstring pasted = L"4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
  while (pasted.size() < 2000)
    pasted += L",21";
  const SIZE_T bytes = (pasted.size() + 1) * sizeof(wchar_t);
  CTallyDlg dialog;
  SeenBox failed;
  std::wstring after;
  RunDialog(dialog, [&](const Script& script) {
    script.Type(L"1,2,3");
    PutOnClipboard(pasted);
    failed = script.CloseNextBox([&] {
      if (GetParam().systems)
        FailNextGlobalAllocOf(bytes, GetModuleHandleW(L"user32.dll"));
      else
        // The field's copy keeps room for half as much again as the text around it.
        FailNextAllocationOfSize((pasted.size() + pasted.size() / 2) * sizeof(wchar_t));
      PostMessageW(script.field(), WM_CHAR, 0x16, 1);
    });
    after = TextOf(script.field());
  });
  EXPECT_FALSE(AllocationFailurePending());
  EXPECT_FALSE(GlobalAllocFailurePending());
  EXPECT_EQ(failed.text, L"Nicht gen\u00FCgend Speicher.");
  EXPECT_EQ(after, L"1,2,3");
}

INSTANTIATE_TEST_SUITE_P(Win32LineEdit, PasteThatRunsOutOfMemory,
                         testing::Values(PasteFailure{"theFieldsCopy", false},
                                         PasteFailure{"theSystemsCopy", true}),
                         [](const testing::TestParamInfo<PasteFailure>& row) {
                           return std::string(row.param.name);
                         });

// Gives the field and the stock field text, the field first.
void SetTexts(HWND field, HWND stock, const std::wstring& text) {
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  SendMessageW(stock, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

struct LookRow {
  const char* name;
  std::wstring text;
  bool enabled;
};
void PrintTo(const LookRow& row, std::ostream* out) {
  *out << row.name;
}

class BesideTheStockLook : public testing::TestWithParam<LookRow> {};

// The frame and the text agree pixel by pixel with the system's field in the visual style
// (Wine's "Light" theme is active in a new prefix).
TEST_P(BesideTheStockLook, FrameAndTextAgree) {
  const LookRow& row = GetParam();
  CTallyDlg dialog;
  bool themeActive = false;
  LookDifferences differences;
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    HWND stock = StockFieldBelow(script);
    themeActive = IsThemeActive() != FALSE;
    SetTexts(field, stock, row.text);
    EnableWindow(field, row.enabled);
    EnableWindow(stock, row.enabled);
    // With the focus the frame may take the style's focused colour.
    differences = LookBesideTheStockField(script, stock, row.enabled);
    DestroyStockField(stock);
  });
  EXPECT_TRUE(themeActive) << "the test prefix has no visual style";
  EXPECT_EQ(differences.frame, "");
  EXPECT_EQ(differences.focusedFrame, "");
  EXPECT_EQ(differences.whole, "");
}

INSTANTIATE_TEST_SUITE_P(
    Win32LineEdit, BesideTheStockLook,
    testing::Values(LookRow{"themedDigits", L"12,345,6", true}, LookRow{"themedEmpty", L"", true},
                    LookRow{"emoji", L"1,\U0001F600,2", true},
                    LookRow{"arabic", L"\u0633\u0644\u0627\u0645 \u0661\u0662,3", true},
                    LookRow{"themedDisabled", L"1,2,3", false},
                    LookRow{"accent", L"1,e\u0301,2", true}),
    [](const testing::TestParamInfo<LookRow>& look) { return std::string(look.param.name); });

struct SelectionRow {
  const char* name;
  std::wstring text;
  DWORD anchor;
  DWORD cursor;
};
void PrintTo(const SelectionRow& row, std::ostream* out) {
  *out << row.name;
}

class BesideTheStockSelection : public testing::TestWithParam<SelectionRow> {};

// With the focus and a selection, the highlighted runs and the text agree pixel by pixel with
// the system's field, and the caret stands where the system's does. The caret blinks, so its
// columns are left out of the pixels and compared by place.
TEST_P(BesideTheStockSelection, HighlightAndCaretAgree) {
  const SelectionRow& row = GetParam();
  CTallyDlg dialog;
  std::string pixels;
  LONG caretOurs = -1, caretStock = -2;
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    HWND stock = StockFieldBelow(script);
    const DWORD ui = GetWindowThreadProcessId(script.dialog(), nullptr);
    AttachThreadInput(GetCurrentThreadId(), ui, TRUE);
    Shot shots[2];
    LONG carets[2] = {};
    LONG clientLeft = 0;
    HWND fields[2] = {field, stock};
    for (int k = 0; k < 2; ++k) {
      SendMessageW(fields[k], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(row.text.c_str()));
      SetFocus(fields[k]);
      Select(fields[k], row.anchor, row.cursor);
      // When its selection changes, Wine's edit control repaints only the stretch between the
      // places of the old and the new ends, which in a line with right-to-left runs is not where
      // the characters that changed are drawn. The stock field is drawn whole, as on its first
      // paint or when it is uncovered; ours is shot as its own repaints left it.
      if (fields[k] == stock)
        RedrawWindow(stock, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      shots[k] = ShotOf(fields[k]);
      GUITHREADINFO info{};
      info.cbSize = sizeof(info);
      GetGUIThreadInfo(ui, &info);
      carets[k] = info.hwndCaret == fields[k] ? info.rcCaret.left : -1;
      RECT window{};
      GetWindowRect(fields[k], &window);
      POINT origin{0, 0};
      ClientToScreen(fields[k], &origin);
      clientLeft = origin.x - window.left;
    }
    SetFocus(script.button());
    AttachThreadInput(GetCurrentThreadId(), ui, FALSE);
    caretOurs = carets[0];
    caretStock = carets[1];
    // The caret's columns, in either field, show the background in both.
    for (Shot& shot : shots) {
      for (LONG caret : carets) {
        for (LONG x = clientLeft + caret - 1; x <= clientLeft + caret + 1; ++x) {
          if (caret < 0 || x < 0 || x >= shot.width)
            continue;
          for (int y = 0; y < shot.height; ++y)
            shot.pixels[static_cast<std::size_t>(y * shot.width + x)] = 0;
        }
      }
    }
    pixels = Differences(shots[0], shots[1]);
    DestroyStockField(stock);
  });
  EXPECT_EQ(caretOurs, caretStock);
  EXPECT_EQ(pixels, "");
}

INSTANTIATE_TEST_SUITE_P(
    Win32LineEdit, BesideTheStockSelection,
    testing::Values(SelectionRow{"digits", L"12,345,6", 1, 5},
                    SelectionRow{"intoHebrew", L"1,2 \u05E9\u05DC\u05D5\u05DD 3", 2, 6},
                    SelectionRow{"insideHebrew", L"1,2 \u05E9\u05DC\u05D5\u05DD 3", 7, 5},
                    SelectionRow{"outOfHebrew", L"1,2 \u05E9\u05DC\u05D5\u05DD 3", 6, 10},
                    SelectionRow{"arabicDigits", L"\u0633\u0644\u0627\u0645 \u0661\u0662,3", 3, 8},
                    SelectionRow{"emoji", L"1,\U0001F600,2", 1, 4},
                    SelectionRow{"toHebrewStart", L"\u05E9\u05DC\u05D5\u05DD 12", 2, 0},
                    SelectionRow{"toEndAfterDigits", L"\u05E9\u05DC\u05D5\u05DD 12", 1, 7}),
    [](const testing::TestParamInfo<SelectionRow>& selection) {
      return std::string(selection.param.name);
    });

struct ShapeRow {
  const char* name;
  std::wstring text;
};
void PrintTo(const ShapeRow& row, std::ostream* out) {
  *out << row.name;
}

class BesideTheStockCaret : public testing::TestWithParam<ShapeRow> {};

// Whether the position at is inside a character: between the halves of a surrogate pair or
// before a combining accent.
bool Inside(const std::wstring& text, std::size_t at) {
  if (at == 0 || at >= text.size())
    return false;
  return (text[at] >= 0xDC00 && text[at] < 0xE000) || (text[at] >= 0x0300 && text[at] < 0x0370);
}

// The cursor stands where the system's field puts it before each character (the start of the
// text at the line's left end whatever the direction, as there), and a click on the line puts
// it where a click there puts the system's field's. One thing of Wine's field is left out: it
// stops inside a character of several units (between the halves of a character outside the
// Basic Multilingual Plane, or between a letter and its accent), where this field keeps whole
// characters and goes to the end of the character nearer the click.
TEST_P(BesideTheStockCaret, PositionsAndClicksAgree) {
  const ShapeRow& row = GetParam();
  CTallyDlg dialog;
  std::vector<std::string> differences;
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    HWND stock = StockFieldBelow(script);
    SetTexts(field, stock, row.text);
    int left = 0x7FFF;
    int right = 0;
    for (std::size_t i = 0; i <= row.text.size(); ++i) {
      const LRESULT theirs = SendMessageW(stock, EM_POSFROMCHAR, i, 0);
      const LRESULT ours = SendMessageW(field, EM_POSFROMCHAR, i, 0);
      if (theirs == -1)
        continue;
      left = std::min<int>(left, LOWORD(theirs));
      right = std::max<int>(right, LOWORD(theirs));
      if (LOWORD(ours) != LOWORD(theirs))
        differences.push_back("before " + std::to_string(i) + ": x " +
                              std::to_string(LOWORD(ours)) + "/" + std::to_string(LOWORD(theirs)));
    }
    RECT client{};
    GetClientRect(stock, &client);
    const int y = static_cast<int>(client.bottom / 2);
    for (int x = left + 1; x < right; ++x) {
      DWORD cursors[2] = {};
      HWND fields[2] = {field, stock};
      for (int k = 0; k < 2; ++k) {
        SendMessageW(fields[k], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(fields[k], WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        cursors[k] = SelectionOf(fields[k]).end;
      }
      const DWORD stockAt = cursors[1];
      // Inside a character of several units the click belongs to its nearer end; either end
      // where the two are as near within a pixel.
      DWORD before = stockAt;
      DWORD after = stockAt;
      while (before > 0 && Inside(row.text, before))
        --before;
      while (after < row.text.size() && Inside(row.text, after))
        ++after;
      bool agrees = cursors[0] == stockAt;
      if (before != stockAt) {
        const int toBefore = std::abs(x - LOWORD(SendMessageW(stock, EM_POSFROMCHAR, before, 0)));
        const int toAfter = std::abs(x - LOWORD(SendMessageW(stock, EM_POSFROMCHAR, after, 0)));
        agrees = std::abs(toBefore - toAfter) <= 1
                     ? cursors[0] == before || cursors[0] == after
                     : cursors[0] == (toBefore < toAfter ? before : after);
      }
      if (!agrees)
        differences.push_back("click at " + std::to_string(x) + ": " + std::to_string(cursors[0]) +
                              "/" + std::to_string(stockAt));
    }
    DestroyStockField(stock);
  });
  std::string all;
  for (std::size_t i = 0; i < differences.size() && i < 8; ++i)
    all += differences[i] + "; ";
  EXPECT_EQ(all, "");
}

INSTANTIATE_TEST_SUITE_P(
    Win32LineEdit, BesideTheStockCaret,
    testing::Values(ShapeRow{"digits", L"12,345,6"}, ShapeRow{"emoji", L"1,\U0001F600,2"},
                    ShapeRow{"arabic", L"\u0633\u0644\u0627\u0645 \u0661\u0662,3"},
                    ShapeRow{"hebrew", L"\u05E9\u05DC\u05D5\u05DD"},
                    ShapeRow{"mixed", L"1,2 \u05E9\u05DC\u05D5\u05DD 3"},
                    ShapeRow{"hebrewDigits", L"\u05E9\u05DC\u05D5\u05DD 12,345"},
                    ShapeRow{"accent", L"1,e\u0301,2"}),
    [](const testing::TestParamInfo<ShapeRow>& shape) { return std::string(shape.param.name); });

struct LongLineRow {
  const char* name;
  std::wstring piece;
};
void PrintTo(const LongLineRow& row, std::ostream* out) {
  *out << row.name;
}

class LongLine : public testing::TestWithParam<LongLineRow> {};

// A line many times the field's width, of right-to-left words, digits and commas: wherever the
// cursor goes, by the keys or placed, it is drawn inside the field, and the text in sight
// reaches the right edge while more of it follows.
TEST_P(LongLine, CursorStaysInSight) {
  const LongLineRow& row = GetParam();
  std::wstring order;
  while (order.size() < 300)
    order += row.piece;
  CTallyDlg dialog;
  std::vector<std::string> outside;
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(order.c_str()));
    RECT client{};
    GetClientRect(field, &client);
    const auto check = [&](const char* how) {
      const DWORD at = SelectionOf(field).end;
      const LRESULT place = SendMessageW(field, EM_POSFROMCHAR, at, 0);
      const int x = static_cast<short>(LOWORD(place));
      if ((place == -1 || x < 0 || x >= client.right) && outside.size() < 8)
        outside.push_back(std::string(how) + " " + std::to_string(at) + ": " +
                          (place == -1 ? std::string("none") : std::to_string(x)));
    };
    // Left and Right go the line's way, so that one of the walks goes through the text from
    // its start to its end and the other back.
    for (const UINT key : {UINT{VK_LEFT}, UINT{VK_RIGHT}}) {
      Select(field, 0, 0);
      for (std::size_t i = 0; i <= order.size(); ++i) {
        Press(script, {Down(key)});
        check(key == VK_LEFT ? "left to" : "right to");
      }
      Select(field, static_cast<DWORD>(order.size()), static_cast<DWORD>(order.size()));
      for (std::size_t i = 0; i <= order.size(); ++i) {
        Press(script, {Down(key)});
        check(key == VK_LEFT ? "left back to" : "right back to");
      }
    }
    for (std::size_t i = 0; i <= order.size(); i += 7) {
      Select(field, static_cast<DWORD>(i), static_cast<DWORD>(i));
      check("placed at");
    }
  });
  std::string all;
  for (const std::string& one : outside)
    all += one + "; ";
  EXPECT_EQ(all, "");
}

INSTANTIATE_TEST_SUITE_P(
    Win32LineEdit, LongLine,
    testing::Values(LongLineRow{"mixed", L"1,2 \u05E9\u05DC\u05D5\u05DD 3 "},
                    LongLineRow{"hebrewWords",
                                L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "},
                    LongLineRow{"arabicDigits", L"\u0633\u0644\u0627\u0645 \u0661\u0662,3,"}),
    [](const testing::TestParamInfo<LongLineRow>& line) { return std::string(line.param.name); });

// After a huge order is pasted, keys typed or taken back at either end of it, and undoing
// them, work in the field's own copy of it: no step asks the heap for memory of its size, as
// one that copied the text would.
TEST(Win32LineEdit, KeysAfterAHugePasteCopyNothingOfIt) {
  const std::string ascending = OrderText(OrderShape::Ascending, 100000);
  const std::wstring order(ascending.begin(), ascending.end());
  CTallyDlg dialog;
  std::size_t most = 0;
  std::wstring edited, undone;
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    PutOnClipboard(order);
    PostMessageW(field, WM_CHAR, 0x16, 1);
    WaitFor([&] {
      return static_cast<std::size_t>(GetWindowTextLengthW(field)) == order.size() ? field : HWND{};
    });
    const auto watched = [&](const std::function<void()>& step) {
      ResetHeapPeak();
      const std::size_t before = HeapInUse();
      step();
      most = std::max(most, HeapPeak() - before);
    };
    for (const Key& key :
         {Char(','), Char('5'), Down(VK_HOME), Char('9'), Down(VK_END), Char(L'\b')})
      watched([&] { Press(script, {key}); });
    edited = TextOf(field);
    for (int i = 0; i < 3; ++i)
      watched([&] { SendMessageW(field, EM_UNDO, 0, 0); });
    undone = TextOf(field);
  });
  EXPECT_TRUE(edited == L"9" + order + L",")
      << "the edited text has " << edited.size() << " characters";
  EXPECT_TRUE(undone == order) << "the text after undo has " << undone.size() << " characters";
  EXPECT_LT(most, order.size() / 2);
}

// The bytes of this process's committed private memory, region by region as the system maps
// them; the heap gives each block as large as a huge order's text a region of its own and
// releases it when the block is freed.
long long CommittedPrivateBytes() {
  long long total = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const BYTE* at = nullptr; VirtualQuery(at, &region, sizeof(region)) == sizeof(region);
       at = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize)
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
      total += static_cast<long long>(region.RegionSize);
  return total;
}

// A huge order pasted is held once, in the field: the copy of the clipboard's text that the
// system made in this process for the paste is let go when the paste is done, not kept until
// the clipboard is next opened. Memory is counted, not time: what the paste adds is the field's
// copy with its room, and opening the clipboard afterwards frees nothing of the text's size.
TEST(Win32LineEdit, AHugePasteLetsTheSystemsCopyOfTheTextGo) {
  const std::string ascending = OrderText(OrderShape::Ascending, 600000);
  const std::wstring order(ascending.begin(), ascending.end());
  const auto units = static_cast<long long>(order.size());
  CTallyDlg dialog;
  long long added = 0, freedByReopening = 0;
  int length = 0;
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    PutOnClipboard(order);
    // The system keeps the block that this process put on the clipboard until the clipboard is
    // next opened here; let go now, the paste reads the text from the system as it reads
    // another program's.
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
    // Painted once before counting, so that what the first paint allocates is not counted.
    RedrawWindow(script.dialog(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const long long before = CommittedPrivateBytes();
    // Ctrl+V, handled on the dialog's thread before SendMessageW returns.
    SendMessageW(field, WM_CHAR, 0x16, 1);
    RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const long long pasted = CommittedPrivateBytes();
    length = GetWindowTextLengthW(field);
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
    added = pasted - before;
    freedByReopening = pasted - CommittedPrivateBytes();
  });
  EXPECT_EQ(length, units);
  // The field's copy keeps room for half as much again as the text: 3 bytes a character. The
  // system's copy would add 2 more.
  EXPECT_LT(added, 4 * units) << "the paste added " << added << " bytes for " << units
                              << " characters";
  EXPECT_LT(freedByReopening, units)
      << "opening the clipboard after the paste freed " << freedByReopening << " bytes";
}

} // namespace

int main(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
