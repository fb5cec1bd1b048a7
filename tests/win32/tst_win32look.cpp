// The order field's look beside a stock edit control under Wine, in the session the test is
// registered for: with or without a visual style, at the screen's DPI. The frame, the text and
// the line's place must be the system field's wherever the two are drawn alike.
#include "ctallyapp.h"
#include "ctallydlg.h"
#include "platform.h"
#include "win32/win32api.h"
#include "win32driver.h"
#include "win32shots.h"

#include <gtest/gtest.h>
#include <uxtheme.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An 8-point font of face at the screen's DPI, or nullptr for no face.
HFONT FontOf(const wchar_t* face) {
  if (!face)
    return nullptr;
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face);
}

// The session that the registration asks for: VELMORA_EXPECT_THEME is "classic" (no visual
// style) or "light" (Wine's Light theme), VELMORA_EXPECT_DPI the screen's dots per inch. A test
// that ran in another session would compare something else, so it fails instead.
void ExpectSession() {
  char theme[16] = {};
  char dpi[16] = {};
  ASSERT_TRUE(GetEnvironmentVariableA("VELMORA_EXPECT_THEME", theme, sizeof(theme)))
      << "VELMORA_EXPECT_THEME names the session's look (classic or light)";
  ASSERT_TRUE(GetEnvironmentVariableA("VELMORA_EXPECT_DPI", dpi, sizeof(dpi)))
      << "VELMORA_EXPECT_DPI names the session's dots per inch";
  EXPECT_EQ(IsThemeActive() != FALSE, std::string(theme) == "light") << "theme " << theme;
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), std::atoi(dpi));
  ReleaseDC(nullptr, screen);
}

struct LookRow {
  const char* name;
  std::wstring text;
  bool enabled;
  // Where the cursor is put in both fields; -1 for the end of the text.
  int cursor = 0;
  // A face that both fields get instead of the dialog's raster font, at 8 points.
  const wchar_t* face = nullptr;
};
void PrintTo(const LookRow& row, std::ostream* out) {
  *out << row.name;
}

class BesideTheStockLook : public testing::TestWithParam<LookRow> {
protected:
  void SetUp() override { ExpectSession(); }
};

// Without the focus the two fields agree pixel by pixel, frame and text; with it, the frame
// (the caret blinks inside). The frame's ring is as wide as the classic edge.
TEST_P(BesideTheStockLook, FrameAndTextAgree) {
  const LookRow& row = GetParam();
  CTallyDlg dialog;
  LookDifferences differences;
  RunDialog(dialog, [&](const Script& script) {
    HWND field = script.field();
    HWND stock = StockFieldBelow(script);
    HFONT font = FontOf(row.face);
    const auto dialogFont = static_cast<WPARAM>(SendMessageW(field, WM_GETFONT, 0, 0));
    for (HWND one : {field, stock}) {
      if (font)
        SendMessageW(one, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      SendMessageW(one, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(row.text.c_str()));
      const auto at = row.cursor < 0 ? static_cast<int>(row.text.size()) : row.cursor;
      SendMessageW(one, EM_SETSEL, static_cast<WPARAM>(at), at);
      EnableWindow(one, row.enabled);
    }
    differences = LookBesideTheStockField(script, stock, row.enabled);
    DestroyStockField(stock);
    // The field keeps no font that is deleted.
    SendMessageW(field, WM_SETFONT, dialogFont, FALSE);
    if (font)
      DeleteObject(font);
  });
  EXPECT_EQ(differences.frame, "");
  EXPECT_EQ(differences.focusedFrame, "");
  EXPECT_EQ(differences.whole, "");
}

INSTANTIATE_TEST_SUITE_P(
    Win32Look, BesideTheStockLook,
    testing::Values(
        LookRow{"digits", L"12,345,6", true}, LookRow{"empty", L"", true},
        LookRow{"disabled", L"1,2,3", false},
        LookRow{"pastTheEdge", L"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", true},
        LookRow{"scrolledToTheEnd", L"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", true,
                -1},
        LookRow{"outlineFont", L"12,345,6", true, 0, L"Tahoma"},
        LookRow{"outlineFontAtTheEnd", L"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", true,
                -1, L"Tahoma"}),
    [](const testing::TestParamInfo<LookRow>& look) { return std::string(look.param.name); });

// The caret's and each character's place, as input methods and magnifiers read them, are the
// system field's: the line starts where its line starts, at the top and at the left.
struct FontRow {
  const char* name;
  const wchar_t* face;
};
void PrintTo(const FontRow& row, std::ostream* out) {
  *out << row.name;
}

class BesideTheStockPlace : public testing::TestWithParam<FontRow> {
protected:
  void SetUp() override { ExpectSession(); }
};

TEST_P(BesideTheStockPlace, LineAndCaretStandWhereTheStockFieldsDo) {
  const std::wstring text = L"12,345,6";
  CTallyDlg dialog;
  std::vector<std::string> differences;
  RunDialog(dialog, [&](const Script& script) {
    HWND fields[2] = {script.field(), StockFieldBelow(script)};
    HFONT font = FontOf(GetParam().face);
    const auto dialogFont = static_cast<WPARAM>(SendMessageW(fields[0], WM_GETFONT, 0, 0));
    for (HWND one : fields) {
      if (font)
        SendMessageW(one, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      SendMessageW(one, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      const LRESULT ours = SendMessageW(fields[0], EM_POSFROMCHAR, i, 0);
      const LRESULT theirs = SendMessageW(fields[1], EM_POSFROMCHAR, i, 0);
      if (ours != theirs)
        differences.push_back("before " + std::to_string(i) + ": " +
                              std::to_string(static_cast<short>(LOWORD(ours))) + "," +
                              std::to_string(static_cast<short>(HIWORD(ours))) + "/" +
                              std::to_string(static_cast<short>(LOWORD(theirs))) + "," +
                              std::to_string(static_cast<short>(HIWORD(theirs))));
    }
    const DWORD ui = GetWindowThreadProcessId(script.dialog(), nullptr);
    AttachThreadInput(GetCurrentThreadId(), ui, TRUE);
    // The caret's left edge, top and bottom, in each field's client area.
    std::string carets[2];
    for (int k = 0; k < 2; ++k) {
      SetFocus(fields[k]);
      SendMessageW(fields[k], EM_SETSEL, 3, 3);
      GUITHREADINFO info{};
      info.cbSize = sizeof(info);
      GetGUIThreadInfo(ui, &info);
      carets[k] = std::to_string(info.rcCaret.left) + "," + std::to_string(info.rcCaret.top) + "-" +
                  std::to_string(info.rcCaret.bottom);
    }
    SetFocus(script.button());
    AttachThreadInput(GetCurrentThreadId(), ui, FALSE);
    if (carets[0] != carets[1])
      differences.push_back("caret " + carets[0] + "/" + carets[1]);
    DestroyStockField(fields[1]);
    SendMessageW(fields[0], WM_SETFONT, dialogFont, FALSE);
    if (font)
      DeleteObject(font);
  });
  std::string all;
  for (const std::string& one : differences)
    all += one + "; ";
  EXPECT_EQ(all, "");
}

INSTANTIATE_TEST_SUITE_P(Win32Look, BesideTheStockPlace,
                         testing::Values(FontRow{"dialogFont", nullptr},
                                         FontRow{"outlineFont", L"Tahoma"}),
                         [](const testing::TestParamInfo<FontRow>& font) {
                           return std::string(font.param.name);
                         });

} // namespace

int main(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
