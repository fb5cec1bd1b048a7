// Tests of the Velmora dialog and program on the Windows back end, under Wine.
#include "allocationhooks.h"
#include "ctallyapp.h"
#include "ctallydlg.h"
#include "fakehelpengine.h"
#include "helpengine.h"
#include "ordertext.h"
#include "platform.h"
#include "tally.h"
#include "win32/win32api.h"
#include "win32/win32dialogtemplate.h"
#include "win32driver.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <winver.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::wstring kReport231 = L"Maus 1 gewann 0mal.\nMaus 2 gewann 2mal.\nMaus 3 gewann 1mal.\n";

std::string ExecutableStem() {
  const std::u16string path = fw::platform::ExecutablePath();
  std::string narrow = fw::platform::NativePath(path);
  return narrow.substr(0, narrow.rfind('.'));
}

TEST(Win32Dialog, StartsCentredFixedAndFocused) {
  CTallyDlg dialog;
  RunDialog(dialog, [](const Script& script) {
    HWND window = script.dialog();
    EXPECT_EQ(TextOf(window), L"Velmora");
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    RECT area{}, frame{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(window, &frame);
    EXPECT_LE(std::abs((frame.left + frame.right) - (area.left + area.right)), 2);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (area.top + area.bottom)), 2);

    GUITHREADINFO info{};
    WaitFor([&] {
      info = GuiThreadInfo(GetWindowThreadProcessId(window, nullptr));
      return info.hwndFocus == script.field() ? info.hwndFocus : HWND{};
    });
    EXPECT_EQ(info.hwndFocus, script.field());
    EXPECT_EQ(TextOf(script.field()), L"");
    EXPECT_EQ(TextOf(script.button()), L"&Statistik");
    EXPECT_TRUE(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
  });
}

// The rightmost column of a width × height picture that paint draws into, in which a pixel
// differs from the top left one (the background); -1 for none.
int RightmostInk(int width, int height, const std::function<void(HDC)>& paint) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(dc, picture);
  paint(dc);
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  int rightmost = -1;
  for (int y = 0; y < height; ++y)
    for (int x = rightmost + 1; x < width; ++x)
      if (pixels[y * width + x] != pixels[0])
        rightmost = x;
  SelectObject(dc, old);
  DeleteObject(picture);
  DeleteDC(dc);
  return rightmost;
}

TEST(Win32Dialog, LabelShownWhole) {
  // What the label draws of its text in the template's font at the template's width ends where
  // the whole text, drawn without a limit, ends.
  CTallyDlg dialog;
  RunDialog(dialog, [](const Script& script) {
    HWND label = nullptr;
    for (HWND child = GetWindow(script.dialog(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT))
      if (ClassOf(child) == L"Static")
        label = child;
    ASSERT_TRUE(label);
    const std::wstring text = TextOf(label);
    EXPECT_EQ(text, L"Ankunftsreihenfolge:");
    RECT shown{};
    GetClientRect(label, &shown);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    const int drawn = RightmostInk(shown.right, shown.bottom, [&](HDC dc) {
      SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
    const int whole = RightmostInk(4 * shown.right, shown.bottom, [&](HDC dc) {
      RECT all{0, 0, 4 * shown.right, shown.bottom};
      FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
      SelectObject(dc, font);
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &all,
                DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    });
    wchar_t face[LF_FACESIZE] = {};
    LOGFONTW logical{};
    GetObjectW(font, sizeof(logical), &logical);
    std::wcsncpy(face, logical.lfFaceName, LF_FACESIZE - 1);
    EXPECT_GT(whole, 0);
    EXPECT_EQ(drawn, whole) << "font " << std::string(face, face + std::wcslen(face)) << ", label "
                            << shown.right << " pixels wide";
  });
}

struct Trigger {
  const char* name;
  std::function<void(const Script&)> run;
};
void PrintTo(const Trigger& row, std::ostream* out) {
  *out << row.name;
}

class Statistics : public testing::TestWithParam<Trigger> {};

TEST_P(Statistics, ShowsTheReportAndStaysOpen) {
  CTallyDlg dialog;
  SeenBox box;
  std::wstring fieldAfter;
  bool openAfter = false;
  const INT_PTR result = RunDialog(dialog, [&](const Script& script) {
    script.Type(L"2,3,1");
    box = script.CloseNextBox([&] { GetParam().run(script); });
    openAfter = IsWindowVisible(script.dialog());
    fieldAfter = TextOf(script.field());
  });
  EXPECT_TRUE(box.seen);
  EXPECT_EQ(box.text, kReport231);
  EXPECT_EQ(box.caption, std::wstring(theApp.m_pszAppName,
                                      theApp.m_pszAppName + std::strlen(theApp.m_pszAppName)));
  EXPECT_TRUE(box.exclamation);
  EXPECT_FALSE(box.onTop);
  EXPECT_TRUE(openAfter);
  EXPECT_EQ(fieldAfter, L"2,3,1");
  EXPECT_EQ(dialog.m_strOrder.str(), "2,3,1");
  EXPECT_EQ(result, IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(
    Win32Dialog, Statistics,
    testing::Values(
        Trigger{"enter", [](const Script& s) { s.PostKey(VK_RETURN); }},
        Trigger{"altS", [](const Script& s) { PostMessageW(s.field(), WM_SYSCHAR, 's', 1 << 29); }},
        Trigger{"click", [](const Script& s) { PostMessageW(s.button(), BM_CLICK, 0, 0); }}),
    testing::PrintToStringParamName());

TEST(Win32Dialog, RefusedTextAndUmlauts) {
  CTallyDlg dialog;
  SeenBox box;
  RunDialog(dialog, [&](const Script& script) {
    script.Type(L"1,\u00E4");
    box = script.CloseNextBox([&] { script.PostKey(VK_RETURN); });
  });
  EXPECT_EQ(box.text, L"Ung\u00FCltiges Zeichen \u201E\u00E4\u201C an Stelle 3. Erlaubt sind nur "
                      L"Ziffern und Kommas.");
}

struct Pasted {
  const char* name;
  std::wstring pasted;
  std::wstring shown;
};
void PrintTo(const Pasted& row, std::ostream* out) {
  *out << row.name;
}

class PastedBlanks : public testing::TestWithParam<Pasted> {};

TEST_P(PastedBlanks, ReachTheEngineWhole) {
  // Ctrl+V in the field, with what copying a line from a terminal, an editor or a web page
  // puts on the clipboard; the answer is the one the Linux program gives.
  CTallyDlg dialog;
  SeenBox box;
  std::wstring field;
  RunDialog(dialog, [&](const Script& script) {
    PutOnClipboard(GetParam().pasted);
    PostMessageW(script.field(), WM_CHAR, 0x16, 1);
    WaitFor([&] { return TextOf(script.field()).empty() ? HWND{} : script.field(); });
    field = TextOf(script.field());
    box = script.CloseNextBox([&] { script.PostKey(VK_RETURN); });
  });
  EXPECT_EQ(field, GetParam().pasted);
  EXPECT_EQ(box.text, GetParam().shown);
}

const std::wstring kReport321 = L"Maus 1 gewann 0mal.\nMaus 2 gewann 1mal.\nMaus 3 gewann 1mal.\n";

INSTANTIATE_TEST_SUITE_P(
    Win32Dialog, PastedBlanks,
    testing::Values(Pasted{"lineFromTerminal", L"3,2,1\n", kReport321},
                    Pasted{"windowsLineBreaks", L"\r\n3,2,1\r\n", kReport321},
                    Pasted{"noBreakSpaces", L"3,\u00A02,\u00A01", kReport321},
                    Pasted{"lineBreakBetweenDigits", L"3,2\r\n1",
                           L"Ung\u00FCltiges Zeichen (Zeilenumbruch) an Stelle 4. Erlaubt sind "
                           L"nur Ziffern und Kommas."}),
    testing::PrintToStringParamName());

class PastedCharacters : public testing::TestWithParam<Pasted> {};

TEST_P(PastedCharacters, RefusalNamesWhatWasTyped) {
  // Characters Windows-1252 lacks reach the engine as one byte each; the refusal names them as
  // the user sees them, in quotes or in words, and counts them as the Linux program does.
  CTallyDlg dialog;
  SeenBox box;
  RunDialog(dialog, [&](const Script& script) {
    PutOnClipboard(GetParam().pasted);
    PostMessageW(script.field(), WM_CHAR, 0x16, 1);
    WaitFor([&] { return TextOf(script.field()).empty() ? HWND{} : script.field(); });
    box = script.CloseNextBox([&] { script.PostKey(VK_RETURN); });
  });
  EXPECT_EQ(box.text, L"Ung\u00FCltiges Zeichen " + GetParam().shown +
                          L". Erlaubt sind nur Ziffern und Kommas.");
}

INSTANTIATE_TEST_SUITE_P(
    Win32Dialog, PastedCharacters,
    testing::Values(
        Pasted{"mouse", L"1,\U0001F42D,2", L"\u201E\U0001F42D\u201C an Stelle 3"},
        Pasted{"afterAMouse", L"\U0001F42D1,\U0001F42D", L"\u201E\U0001F42D\u201C an Stelle 1"},
        Pasted{"arabicLetter", L"1,\u0628,2", L"\u201E\u0628\u201C an Stelle 3"},
        Pasted{"arabicIndicDigit", L"\u0663,1,2", L"\u201E\u0663\u201C an Stelle 1"},
        Pasted{"fullWidthDigit", L"1,\uFF12,3", L"\u201E\uFF12\u201C an Stelle 3"},
        Pasted{"thinSpace", L"1,\u2009,2", L"(Leerzeichen U+2009) an Stelle 3"},
        Pasted{"zeroWidthSpace", L"1,2\u200B,3", L"(unsichtbares Zeichen U+200B) an Stelle 4"},
        Pasted{"combiningAcute", L"1,2\u0301,3", L"(kombinierendes Zeichen U+0301) an Stelle 4"},
        Pasted{"minusSign", L"1,\u22122", L"\u201E\u2212\u201C an Stelle 3"},
        Pasted{"byteOrderMark", L"\uFEFF1,2", L"(Bytereihenfolge-Marke U+FEFF) an Stelle 1"},
        Pasted{"rightToLeftMark", L"1\u200F,2", L"(Schreibrichtungszeichen U+200F) an Stelle 2"},
        Pasted{"c1Control", L"1,2\u0085", L"(Steuerzeichen U+0085) an Stelle 4"},
        Pasted{"softHyphen", L"12\u00AD,3", L"(bedingter Trennstrich) an Stelle 3"},
        Pasted{"realQuestionMark", L"1,?,2", L"\u201E?\u201C an Stelle 3"}),
    testing::PrintToStringParamName());

class Closing : public testing::TestWithParam<Trigger> {};

TEST_P(Closing, EndsWithCancel) {
  CTallyDlg dialog;
  const INT_PTR result = RunDialog(dialog, [&](const Script& script) {
    GetParam().run(script);
    EXPECT_TRUE(WaitFor([&] {
      return IsWindowVisible(script.dialog()) ? HWND{} : script.dialog();
    })) << "the dialog stayed open";
  });
  EXPECT_EQ(result, IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(Win32Dialog, Closing,
                         testing::Values(Trigger{"escape",
                                                 [](const Script& s) { s.PostKey(VK_ESCAPE); }},
                                         Trigger{"closeBox",
                                                 [](const Script& s) {
                                                   PostMessageW(s.dialog(), WM_SYSCOMMAND, SC_CLOSE,
                                                                0);
                                                 }}),
                         testing::PrintToStringParamName());

struct HelpKeyRow {
  const char* name;
  int modifier;
  bool asksForHelp;
};
void PrintTo(const HelpKeyRow& row, std::ostream* out) {
  *out << row.name;
}

class HelpKey : public testing::TestWithParam<HelpKeyRow> {};

TEST_P(HelpKey, AsksForTheDialogsContextAlone) {
  FakeHelpEngine engine;
  fw::SetHelpEngine(&engine);
  CTallyDlg dialog;
  RunDialog(dialog, [&](const Script& script) {
    // Sharing the dialog thread's input state lets this thread hold a modifier down for it.
    const DWORD ui = GetWindowThreadProcessId(script.dialog(), nullptr);
    AttachThreadInput(GetCurrentThreadId(), ui, TRUE);
    BYTE keys[256] = {};
    if (GetParam().modifier)
      keys[GetParam().modifier] = 0x80;
    SetKeyboardState(keys);
    script.PostKey(VK_F1);
    // A character posted behind F1 shows in the field once the dialog has handled both.
    PostMessageW(script.field(), WM_CHAR, 'x', 1);
    EXPECT_TRUE(WaitFor([&] { return TextOf(script.field()) == L"x" ? script.field() : HWND{}; }))
        << "the dialog did not handle the keys";
    BYTE none[256] = {};
    SetKeyboardState(none);
    AttachThreadInput(GetCurrentThreadId(), ui, FALSE);
  });
  fw::SetHelpEngine(nullptr);
  if (!GetParam().asksForHelp) {
    EXPECT_TRUE(engine.contexts.empty());
    return;
  }
  ASSERT_EQ(engine.contexts.size(), 1u);
  EXPECT_EQ(engine.contexts[0], 0x20066u);
  EXPECT_EQ(engine.files[0], ExecutableStem() + ".HLP");
}

INSTANTIATE_TEST_SUITE_P(Win32Dialog, HelpKey,
                         testing::Values(HelpKeyRow{"alone", 0, true},
                                         HelpKeyRow{"shift", VK_SHIFT, false},
                                         HelpKeyRow{"ctrl", VK_CONTROL, false},
                                         HelpKeyRow{"alt", VK_MENU, false}),
                         testing::PrintToStringParamName());

// The help file's name as the box shows it: the test program's path with ".HLP".
std::wstring MissingHelpFileText() {
  const std::u16string self = fw::platform::ExecutablePath();
  const std::u16string stem = self.substr(0, self.rfind(u'.'));
  return L"Die Hilfedatei \u201E" + std::wstring(stem.begin(), stem.end()) +
         L".HLP\u201C wurde nicht gefunden.";
}

struct HelpFailureRow {
  const char* name;
  fw::HelpOutcome outcome;
  std::function<std::wstring()> text;
};
void PrintTo(const HelpFailureRow& row, std::ostream* out) {
  *out << row.name;
}

class HelpFailure : public testing::TestWithParam<HelpFailureRow> {};

TEST_P(HelpFailure, IsExplained) {
  FakeHelpEngine engine;
  engine.outcome = GetParam().outcome;
  fw::SetHelpEngine(&engine);
  CTallyDlg dialog;
  SeenBox box;
  RunDialog(dialog, [&](const Script& script) {
    box = script.CloseNextBox([&] { script.PostKey(VK_F1); });
  });
  fw::SetHelpEngine(nullptr);
  EXPECT_EQ(box.text, GetParam().text());
  EXPECT_TRUE(box.exclamation);
}

INSTANTIATE_TEST_SUITE_P(Win32Dialog, HelpFailure,
                         testing::Values(HelpFailureRow{"cannotStart", fw::HelpOutcome::CannotStart,
                                                        [] {
                                                          return std::wstring(
                                                              L"Die Hilfe konnte nicht aufgerufen "
                                                              L"werden.");
                                                        }},
                                         HelpFailureRow{"fileMissing", fw::HelpOutcome::FileMissing,
                                                        MissingHelpFileText}),
                         testing::PrintToStringParamName());

TEST(Win32Dialog, OutOfMemoryInTheCommand) {
  const std::string ascending = OrderText(OrderShape::Ascending, 3000);
  const std::wstring order(ascending.begin(), ascending.end());
  CTallyDlg dialog;
  SeenBox failed, next;
  bool openAfter = false;
  RunDialog(dialog, [&](const Script& script) {
    script.Type(order);
    failed = script.CloseNextBox([&] {
      // The passage table: a four-byte slot for each mouse and one below the first, with four
      // spare slots below and eight beyond.
      FailNextAllocationOfSize((4 + 3000 + 1 + 8) * sizeof(std::int32_t));
      script.PostKey(VK_RETURN);
    });
    openAfter = IsWindowVisible(script.dialog());
    next = script.CloseNextBox([&] { script.PostKey(VK_RETURN); });
  });
  EXPECT_FALSE(AllocationFailurePending());
  EXPECT_EQ(failed.text, L"Nicht gen\u00FCgend Speicher.");
  EXPECT_TRUE(failed.exclamation);
  EXPECT_TRUE(failed.onTop);
  EXPECT_TRUE(openAfter);
  // 3000 lines are too many for a plain box.
  EXPECT_EQ(next.rows, 3000);
}

TEST(Win32MessageBox, MillionLinesScrollInABoxThatFits) {
  const std::string order = OrderText(OrderShape::Ascending, 1000000);
  const std::string report = tally::RunStatistics(order);
  const DWORD uiThread = GetCurrentThreadId();
  LRESULT rows = 0;
  bool fits = false;
  std::wstring copied;
  std::wstring okText;
  LRESULT cutLine = -1;
  std::thread driver([&] {
    HWND box = WaitForBox(uiThread);
    if (!box)
      return;
    rows = SendDlgItemMessageW(box, 100, LB_GETCOUNT, 0, 0);
    okText = TextOf(GetDlgItem(box, IDOK));
    // The list shows whole lines: nothing is left over below the last in sight.
    RECT lines{};
    GetClientRect(GetDlgItem(box, 100), &lines);
    const LRESULT lineHeight = SendDlgItemMessageW(box, 100, LB_GETITEMHEIGHT, 0, 0);
    cutLine = lineHeight > 0 ? (lines.bottom - lines.top) % lineHeight : -1;
    RECT area{}, frame{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(box, &frame);
    fits = frame.top >= area.top && frame.bottom <= area.bottom && frame.left >= area.left &&
           frame.right <= area.right && IsWindowVisible(GetDlgItem(box, IDOK));

    // Ctrl+C in the list copies the whole text, with the clipboard's CRLF line ends.
    EmptyTheClipboard();
    PressCtrlC(GetDlgItem(box, 100),
               [&] { return IsClipboardFormatAvailable(CF_UNICODETEXT) ? box : HWND{}; });
    copied = ClipboardText();
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  AfxMessageBox(report);
  driver.join();
  EXPECT_EQ(rows, 1000000);
  EXPECT_EQ(okText, L"OK");
  EXPECT_EQ(cutLine, 0);
  EXPECT_TRUE(fits);
  EXPECT_EQ(copied.size(), report.size() + 1000000);
  EXPECT_TRUE(copied.ends_with(L"Maus 1000000 gewann 0mal.\r\n"));
}

// The DPI that the Wine prefix was made with, when the test runs in one made for it.
void ExpectDpi() {
  char wanted[16] = {};
  if (!GetEnvironmentVariableA("VELMORA_EXPECT_DPI", wanted, sizeof(wanted)))
    return;
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), std::atoi(wanted));
  ReleaseDC(nullptr, screen);
}

int WorkAreaHeight() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area.bottom - area.top;
}

// The height of a line of the font that message boxes draw their text in.
int MessageLineHeight() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW text{};
  GetTextMetricsW(dc, &text);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return text.tmHeight;
}

// A report of lines lines, as the program writes one.
std::string ReportOf(int lines) {
  std::string report;
  for (int mouse = 1; mouse <= lines; ++mouse)
    report += "Maus " + std::to_string(mouse) + " gewann 0mal.\n";
  return report;
}

// What the first box that show opens on this thread looked like before the driver closed it.
struct BoxSeenHere {
  bool seen = false;
  bool scrolling = false;
  RECT frame{};
  LRESULT rowHeight = 0;
  // The height of a line in the font that the scrolling box's list draws with.
  LONG textHeight = 0;
  int height() const { return frame.bottom - frame.top; }
};

BoxSeenHere LookAtBox(const std::function<void()>& show) {
  const DWORD uiThread = GetCurrentThreadId();
  BoxSeenHere seen;
  std::thread driver([&] {
    HWND box = WaitForBox(uiThread);
    if (!box)
      return;
    seen.seen = true;
    GetWindowRect(box, &seen.frame);
    HWND list = GetDlgItem(box, 100);
    seen.scrolling = list && ClassOf(list) == L"ListBox";
    if (seen.scrolling) {
      seen.rowHeight = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
      HDC dc = GetDC(list);
      const HGDIOBJ old =
          SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
      TEXTMETRICW text{};
      GetTextMetricsW(dc, &text);
      SelectObject(dc, old);
      ReleaseDC(list, dc);
      seen.textHeight = text.tmHeight;
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  show();
  driver.join();
  return seen;
}

TEST(Win32MessageBox, LongReportTakesTheWorkAreasHeight) {
  // At any DPI the scrolling box is as tall as the work area, less what is not a whole row.
  ExpectDpi();
  const std::string report = ReportOf(10000);
  const BoxSeenHere box = LookAtBox([&] { AfxMessageBox(report); });
  ASSERT_TRUE(box.seen);
  ASSERT_TRUE(box.scrolling);
  const int area = WorkAreaHeight();
  // Each row holds a whole line of the list's font.
  EXPECT_GE(box.rowHeight, box.textHeight);
  EXPECT_LE(box.height(), area);
  EXPECT_GT(box.height(), area - box.rowHeight)
      << "the box takes " << 100.0 * box.height() / area << " % of the work area";
}

struct ChoiceRow {
  const char* name;
  // The report's lines, in percent of the lines that the work area's height could hold.
  int percentOfArea;
};
void PrintTo(const ChoiceRow& row, std::ostream* out) {
  *out << row.name;
}

class BoxChoice : public testing::TestWithParam<ChoiceRow> {};

TEST_P(BoxChoice, PlainOnlyWhenItFits) {
  // The plain box is taken when it fits the work area, and the scrolling box only when a plain
  // one would not have fitted with room for more than a few lines.
  ExpectDpi();
  const int area = WorkAreaHeight();
  const int line = MessageLineHeight();
  const std::string report = ReportOf(area / line * GetParam().percentOfArea / 100);
  const BoxSeenHere chosen = LookAtBox([&] { AfxMessageBox(report); });
  ASSERT_TRUE(chosen.seen);
  if (GetParam().percentOfArea <= 50) {
    EXPECT_FALSE(chosen.scrolling);
  }
  if (GetParam().percentOfArea >= 100) {
    EXPECT_TRUE(chosen.scrolling);
  }
  if (!chosen.scrolling) {
    EXPECT_LE(chosen.height(), area);
    return;
  }
  const std::wstring text(report.begin(), report.end());
  const BoxSeenHere plain =
      LookAtBox([&] { MessageBoxW(nullptr, text.c_str(), L"Velmora", MB_OK | MB_ICONWARNING); });
  ASSERT_TRUE(plain.seen);
  EXPECT_GT(plain.height(), area - 3 * line)
      << "a plain box of " << plain.height() << " pixels would have fitted " << area;
}

INSTANTIATE_TEST_SUITE_P(Win32MessageBox, BoxChoice,
                         testing::Values(ChoiceRow{"half", 50}, ChoiceRow{"threeQuarters", 75},
                                         ChoiceRow{"fourFifths", 80}, ChoiceRow{"mostOfIt", 85},
                                         ChoiceRow{"nine", 90}, ChoiceRow{"full", 100},
                                         ChoiceRow{"tooTall", 120}, ChoiceRow{"twice", 200}),
                         testing::PrintToStringParamName());

VARIANT Child(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// The name a client reads for a child of object, or what went wrong.
std::wstring NameOf(IAccessible* object, LONG child) {
  BSTR name = nullptr;
  const HRESULT result = object->get_accName(Child(child), &name);
  if (FAILED(result) || !name)
    return L"(no name, " + std::to_wstring(result) + L")";
  std::wstring text(name, SysStringLen(name));
  SysFreeString(name);
  return text;
}

LONG RoleOf(IAccessible* object, LONG child) {
  VARIANT role;
  VariantInit(&role);
  if (FAILED(object->get_accRole(Child(child), &role)) || role.vt != VT_I4)
    return -1;
  return role.lVal;
}

std::wstring LineOf(int mouse) {
  return L"Maus " + std::to_wstring(mouse) + L" gewann 0mal.";
}

// Posts Tab to OK and waits until the keyboard is in the box's lines.
bool TabIntoTheLines(DWORD uiThread, HWND box, HWND list) {
  PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_TAB, 1);
  return WaitFor([&] { return GuiThreadInfo(uiThread).hwndFocus == list ? list : HWND{}; }) !=
         nullptr;
}

TEST(Win32Accessibility, ScreenReadersReadTheLongReportsLines) {
  // A client of the system's accessibility layer, as a screen reader is, asks the scrolling
  // box's list for its lines: their number, their names, and the line that has the focus after
  // Tab into the list and Page Down.
  constexpr int kLines = 10000;
  const std::string report = ReportOf(kLines);
  const DWORD uiThread = GetCurrentThreadId();
  HRESULT found = E_FAIL;
  long count = 0;
  LONG listRole = -1, lineRole = -1;
  std::wstring listName, first, middle, last, focusName, selectedName;
  VARIANT focus, selection;
  VariantInit(&focus);
  VariantInit(&selection);
  LRESULT caret = -1;
  HRESULT afterClosing = S_OK;
  const auto client = [&] {
    HWND box = WaitForBox(uiThread);
    if (!box)
      return;
    HWND list = GetDlgItem(box, 100);
    IAccessible* object = nullptr;
    found = AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IAccessible), reinterpret_cast<void**>(&object));
    if (SUCCEEDED(found) && object) {
      object->get_accChildCount(&count);
      listRole = RoleOf(object, CHILDID_SELF);
      lineRole = RoleOf(object, kLines / 2);
      listName = NameOf(object, CHILDID_SELF);
      first = NameOf(object, 1);
      middle = NameOf(object, kLines / 2);
      last = NameOf(object, kLines);
      // Tab from OK into the list, then a page down there.
      TabIntoTheLines(uiThread, box, list);
      PostMessageW(list, WM_KEYDOWN, VK_NEXT, 1);
      WaitFor([&] { return SendMessageW(list, LB_GETCARETINDEX, 0, 0) > 0 ? list : HWND{}; });
      caret = SendMessageW(list, LB_GETCARETINDEX, 0, 0);
      object->get_accFocus(&focus);
      if (focus.vt == VT_I4)
        focusName = NameOf(object, focus.lVal);
      object->get_accSelection(&selection);
      if (selection.vt == VT_I4)
        selectedName = NameOf(object, selection.lVal);
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitFor([&] { return IsWindow(box) ? HWND{} : list; });
    if (object) {
      // The box is gone; the object says so instead of reading freed lines.
      long after = 0;
      afterClosing = object->get_accChildCount(&after);
      object->Release();
    }
  };
  // The client's last calls, after the box closed, are answered here too.
  RunWithClient([&] { AfxMessageBox(report); }, client);
  ASSERT_TRUE(SUCCEEDED(found)) << "AccessibleObjectFromWindow: " << found;
  EXPECT_EQ(count, kLines);
  EXPECT_EQ(listRole, ROLE_SYSTEM_LIST);
  EXPECT_EQ(lineRole, ROLE_SYSTEM_LISTITEM);
  EXPECT_EQ(listName, std::wstring(theApp.m_pszAppName,
                                   theApp.m_pszAppName + std::strlen(theApp.m_pszAppName)));
  EXPECT_EQ(first, LineOf(1));
  EXPECT_EQ(middle, LineOf(kLines / 2));
  EXPECT_EQ(last, LineOf(kLines));
  ASSERT_GT(caret, 0) << "Page Down did not move in the list";
  ASSERT_EQ(focus.vt, VT_I4);
  EXPECT_EQ(focus.lVal, caret + 1);
  EXPECT_EQ(focusName, LineOf(static_cast<int>(caret) + 1));
  ASSERT_EQ(selection.vt, VT_I4);
  EXPECT_EQ(selectedName, focusName);
  EXPECT_TRUE(FAILED(afterClosing));
}

// ---- The scrolling box, its accessible lines and the template writer ----

// How a user closes the long report's box; each must end the box alone and give the dialog
// back its keyboard and mouse.
struct BoxClosing {
  const char* name;
  // Given the box and its list; the focus is on OK as the box opens.
  std::function<void(HWND box, HWND list)> close;
};
void PrintTo(const BoxClosing& row, std::ostream* out) {
  *out << row.name;
}

class ScrollBoxClosing : public testing::TestWithParam<BoxClosing> {};

TEST_P(ScrollBoxClosing, EndsTheBoxAndEnablesTheDialog) {
  CTallyDlg dialog;
  bool opened = false, scrolling = false, ownedByDialog = false, dialogDisabled = false;
  bool closed = false, dialogEnabled = false, dialogOpen = false, dialogActive = false;
  std::wstring fieldAfter;
  const std::wstring order = [] {
    const std::string text = OrderText(OrderShape::Ascending, 3000);
    return std::wstring(text.begin(), text.end());
  }();
  const INT_PTR result = RunDialog(dialog, [&](const Script& script) {
    script.Type(order);
    script.PostKey(VK_RETURN);
    const DWORD uiThread = GetWindowThreadProcessId(script.dialog(), nullptr);
    HWND box = script.OpenBox();
    if (!box)
      return;
    opened = true;
    HWND list = GetDlgItem(box, 100);
    scrolling = list && ClassOf(list) == L"ListBox";
    ownedByDialog = GetWindow(box, GW_OWNER) == script.dialog();
    // The box shows itself a moment before its run takes the dialog's input away.
    dialogDisabled = WaitFor([&] {
                       return IsWindowEnabled(script.dialog()) ? HWND{} : script.dialog();
                     }) != nullptr;
    GetParam().close(box, list);
    closed = WaitFor([&] { return IsWindow(box) ? HWND{} : script.dialog(); }) != nullptr;
    if (!closed) {
      // Left open, it would hold the dialog's run for ever.
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      WaitFor([&] { return IsWindow(box) ? HWND{} : script.dialog(); });
    }
    dialogEnabled = IsWindowEnabled(script.dialog());
    dialogOpen = IsWindowVisible(script.dialog());
    dialogActive =
        WaitFor([&] {
          return GuiThreadInfo(uiThread).hwndActive == script.dialog() ? script.dialog() : HWND{};
        }) != nullptr;
    fieldAfter = TextOf(script.field());
  });
  ASSERT_TRUE(opened) << "no box appeared";
  EXPECT_TRUE(scrolling);
  EXPECT_TRUE(ownedByDialog);
  EXPECT_TRUE(dialogDisabled) << "the dialog took input while its box was open";
  EXPECT_TRUE(closed) << "the box stayed open";
  EXPECT_TRUE(dialogEnabled) << "the dialog stayed disabled after its box closed";
  EXPECT_TRUE(dialogOpen) << "closing the box closed the dialog";
  EXPECT_TRUE(dialogActive);
  EXPECT_EQ(fieldAfter, order);
  EXPECT_EQ(result, IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(
    Win32ScrollBox, ScrollBoxClosing,
    testing::Values(
        BoxClosing{"okClicked",
                   [](HWND box, HWND) { PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }},
        BoxClosing{
            "enterOnOk",
            [](HWND box, HWND) { PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_RETURN, 1); }},
        BoxClosing{"enterInTheLines",
                   [](HWND box, HWND list) {
                     if (TabIntoTheLines(GetWindowThreadProcessId(box, nullptr), box, list))
                       PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
                   }},
        BoxClosing{
            "escapeOnOk",
            [](HWND box, HWND) { PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_ESCAPE, 1); }},
        BoxClosing{"escapeInTheLines",
                   [](HWND box, HWND list) {
                     if (TabIntoTheLines(GetWindowThreadProcessId(box, nullptr), box, list))
                       PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 1);
                   }},
        BoxClosing{"closeBox",
                   [](HWND box, HWND) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        // Alt+F4 as the keyboard sends it: a system key with the Alt bit (29) set.
        BoxClosing{"altF4",
                   [](HWND box, HWND) {
                     PostMessageW(GetDlgItem(box, IDOK), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
                   }}),
    testing::PrintToStringParamName());

TEST(Win32ScrollBox, CopyLeavesTheBoxOpen) {
  // Ctrl+C, with the keyboard on OK as the box opens, copies the report and is no way of
  // closing the box.
  const std::string report = ReportOf(3000);
  const DWORD uiThread = GetCurrentThreadId();
  bool copiedInTime = false;
  bool openAfterCopy = false;
  std::wstring copied;
  std::thread driver([&] {
    HWND box = WaitForBox(uiThread);
    if (!box)
      return;
    EmptyTheClipboard();
    copiedInTime = PressCtrlC(GetDlgItem(box, IDOK), [&] {
      return IsClipboardFormatAvailable(CF_UNICODETEXT) ? box : HWND{};
    });
    // Whatever the key did has been done once the box answers a message sent after it.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    openAfterCopy = IsWindow(box) && IsWindowVisible(box);
    copied = ClipboardText();
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  AfxMessageBox(report);
  driver.join();
  EXPECT_TRUE(copiedInTime);
  EXPECT_TRUE(openAfterCopy) << "Ctrl+C closed the box";
  EXPECT_TRUE(copied.starts_with(L"Maus 1 gewann 0mal.\r\nMaus 2 gewann 0mal.\r\n"));
  EXPECT_TRUE(copied.ends_with(L"Maus 3000 gewann 0mal.\r\n"));
}

// Opens a scrolling box of a report of lines lines on this thread and calls body on another,
// in a COM apartment of its own as a screen reader's process would be, with the list's
// accessible object; the box is closed after it.
void WithBoxObject(const CString& text,
                   const std::function<void(HWND box, HWND list, IAccessible*)>& body) {
  const DWORD uiThread = GetCurrentThreadId();
  const auto client = [&] {
    if (HWND box = WaitForBox(uiThread)) {
      HWND list = GetDlgItem(box, 100);
      IAccessible* object = nullptr;
      const HRESULT found =
          AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                     reinterpret_cast<void**>(&object));
      if (SUCCEEDED(found) && object) {
        body(box, list, object);
        object->Release();
      } else {
        ADD_FAILURE() << "AccessibleObjectFromWindow: " << found;
      }
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  };
  RunWithClient([&] { AfxMessageBox(text); }, client);
}

// The same for a report of lines lines.
void WithReportObject(int lines,
                      const std::function<void(HWND box, HWND list, IAccessible*)>& body) {
  WithBoxObject(CString(ReportOf(lines)), body);
}

TEST(Win32ScrollBox, ForeignCharactersAreNamedAndCopiedInTheirPlaces) {
  // A tall text that holds characters Windows-1252 lacks, as a text read from a field does:
  // screen readers hear each line, and the copy takes the text, with them where they stand, a
  // surrogate pair whole and a real question mark left as it is.
  constexpr int kLines = 3000;
  std::string ansi;
  std::vector<fw::ForeignCharacter> foreign;
  for (int line = 1; line <= kLines; ++line) {
    if (line == 1) {
      foreign.push_back({ansi.size(), U'\u2713'});
      ansi += '?';
    }
    ansi += "Zeile " + std::to_string(line);
    if (line == 1500) {
      ansi += ' ';
      foreign.push_back({ansi.size(), U'\U0001F42D'});
      ansi += '?';
    }
    if (line == 1501)
      ansi += " ?";
    if (line == kLines) {
      foreign.push_back({ansi.size(), U'\u0394'});
      ansi += '?';
    } else {
      ansi += '\n';
    }
  }
  struct Named {
    LONG child;
    std::wstring name;
  };
  const Named expected[] = {{1, L"\u2713Zeile 1"},
                            {2, L"Zeile 2"},
                            {1500, L"Zeile 1500 \xD83D\xDC2D"},
                            {1501, L"Zeile 1501 ?"},
                            {kLines, L"Zeile 3000\u0394"}};
  std::vector<std::wstring> names;
  std::wstring copied;
  WithBoxObject(CString(ansi, foreign), [&](HWND box, HWND list, IAccessible* object) {
    for (const Named& line : expected) {
      VARIANT child;
      VariantInit(&child);
      child.vt = VT_I4;
      child.lVal = line.child;
      BSTR name = nullptr;
      object->get_accName(child, &name);
      names.emplace_back(name ? name : L"(none)");
      SysFreeString(name);
    }
    EmptyTheClipboard();
    PressCtrlC(list, [&] { return IsClipboardFormatAvailable(CF_UNICODETEXT) ? box : HWND{}; });
    copied = ClipboardText();
  });
  ASSERT_EQ(names.size(), std::size(expected));
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(names[i], expected[i].name) << "line " << expected[i].child;
  std::wstring whole;
  for (int line = 1; line <= kLines; ++line) {
    if (line == 1)
      whole += L"\u2713";
    whole += L"Zeile " + std::to_wstring(line);
    if (line == 1500)
      whole += L" \xD83D\xDC2D";
    if (line == 1501)
      whole += L" ?";
    whole += line == kLines ? L"\u0394" : L"\r\n";
  }
  EXPECT_EQ(copied.size(), whole.size());
  EXPECT_TRUE(copied == whole) << "the copy differs from the text";
}

TEST(Win32LinesAccessible, NavigationStopsAtTheFirstAndLastLine) {
  constexpr LONG kLines = 3000;
  struct Step {
    const char* name;
    LONG from; // CHILDID_SELF for the list
    long direction;
    HRESULT result;
    LONG to; // the child reached, when result is S_OK
  };
  const Step steps[] = {
      {"firstChild", CHILDID_SELF, NAVDIR_FIRSTCHILD, S_OK, 1},
      {"lastChild", CHILDID_SELF, NAVDIR_LASTCHILD, S_OK, kLines},
      {"nextOfTheFirst", 1, NAVDIR_NEXT, S_OK, 2},
      {"downInTheMiddle", 1500, NAVDIR_DOWN, S_OK, 1501},
      {"upInTheMiddle", 1500, NAVDIR_UP, S_OK, 1499},
      {"nextOfTheLastButOne", kLines - 1, NAVDIR_NEXT, S_OK, kLines},
      {"previousOfTheLast", kLines, NAVDIR_PREVIOUS, S_OK, kLines - 1},
      {"previousOfTheSecond", 2, NAVDIR_PREVIOUS, S_OK, 1},
      {"nothingBeforeTheFirst", 1, NAVDIR_PREVIOUS, S_FALSE, 0},
      {"nothingAboveTheFirst", 1, NAVDIR_UP, S_FALSE, 0},
      {"nothingAfterTheLast", kLines, NAVDIR_NEXT, S_FALSE, 0},
      {"nothingBelowTheLast", kLines, NAVDIR_DOWN, S_FALSE, 0},
      {"lineHasNoChildren", 5, NAVDIR_FIRSTCHILD, E_INVALIDARG, 0},
      {"noLinePastTheLast", kLines + 1, NAVDIR_PREVIOUS, E_INVALIDARG, 0},
      {"noLineZeroBelowSelf", -1, NAVDIR_NEXT, E_INVALIDARG, 0},
  };
  WithReportObject(kLines, [&](HWND, HWND, IAccessible* object) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      VARIANT end;
      VariantInit(&end);
      const HRESULT result = object->accNavigate(step.direction, Child(step.from), &end);
      EXPECT_EQ(result, step.result);
      if (step.result == S_OK) {
        ASSERT_EQ(end.vt, VT_I4);
        EXPECT_EQ(end.lVal, step.to);
        EXPECT_EQ(NameOf(object, end.lVal), LineOf(static_cast<int>(step.to)));
      } else {
        EXPECT_EQ(end.vt, VT_EMPTY);
      }
    }
    // Beyond the ends there are no names either.
    EXPECT_EQ(NameOf(object, 1), LineOf(1));
    EXPECT_EQ(NameOf(object, kLines), LineOf(kLines));
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(Child(kLines + 1), &name), E_INVALIDARG);
    EXPECT_EQ(object->get_accName(Child(-1), &name), E_INVALIDARG);
    EXPECT_EQ(RoleOf(object, kLines + 1), -1);
  });
}

// A line's place on the screen, from the list's accessible object.
RECT LocationOf(IAccessible* object, LONG child) {
  long left = 0, top = 0, width = 0, height = 0;
  if (FAILED(object->accLocation(&left, &top, &width, &height, Child(child))))
    return {};
  return {left, top, left + width, top + height};
}

// The child at a point of the screen: a line's id, 0 for the list itself, -1 for anything else.
LONG ChildAt(IAccessible* object, LONG x, LONG y) {
  VARIANT child;
  VariantInit(&child);
  if (object->accHitTest(x, y, &child) != S_OK || child.vt != VT_I4)
    return -1;
  return child.lVal;
}

bool Offscreen(IAccessible* object, LONG child) {
  VARIANT state;
  VariantInit(&state);
  if (FAILED(object->get_accState(Child(child), &state)) || state.vt != VT_I4)
    return false;
  return state.lVal & STATE_SYSTEM_OFFSCREEN;
}

TEST(Win32LinesAccessible, HitTestAndPlaceOfTheLinesInSight) {
  // The first and last whole line in sight, the lines just outside the view, and the text's
  // first and last line: where a screen reader finds each, which line a point of it is, and
  // which are in sight.
  constexpr LONG kLines = 3000;
  WithReportObject(kLines, [&](HWND, HWND list, IAccessible* object) {
    RECT inside{};
    GetClientRect(list, &inside);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    const auto row = static_cast<LONG>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(row, 1);
    const LONG sight = inside.bottom / row;
    ASSERT_GT(sight, 2);
    ASSERT_EQ(inside.bottom % row, 0) << "the list shows only whole lines";
    const LONG x = origin.x + inside.right / 2;

    struct View {
      const char* name;
      LONG top; // the line (from 0) asked to be the first in sight; kLines for the end
    };
    for (const View view :
         {View{"atTheTop", 0}, View{"inTheMiddle", 1234}, View{"atTheEnd", kLines}}) {
      SCOPED_TRACE(view.name);
      SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(std::min(view.top, kLines - 1)), 0);
      const auto top = static_cast<LONG>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
      if (view.top == kLines)
        ASSERT_EQ(top, kLines - sight) << "the end shows the last line at the bottom";
      else
        ASSERT_EQ(top, view.top);
      const LONG first = top + 1;    // child ids count from 1
      const LONG last = top + sight; // the last whole line in sight
      const RECT firstPlace = LocationOf(object, first);
      EXPECT_EQ(firstPlace.top, origin.y);
      EXPECT_EQ(firstPlace.bottom - firstPlace.top, row);
      const RECT lastPlace = LocationOf(object, last);
      EXPECT_EQ(lastPlace.bottom, origin.y + inside.bottom);
      // Every pixel row of a line is that line, the top one and the bottom one included.
      EXPECT_EQ(ChildAt(object, x, origin.y), first);
      EXPECT_EQ(ChildAt(object, x, origin.y + row - 1), first);
      EXPECT_EQ(ChildAt(object, x, origin.y + row), first + 1);
      EXPECT_EQ(ChildAt(object, x, origin.y + row / 2), first);
      EXPECT_EQ(ChildAt(object, x, lastPlace.top), last);
      EXPECT_EQ(ChildAt(object, x, lastPlace.bottom - 1), last);
      EXPECT_EQ(ChildAt(object, origin.x, lastPlace.bottom - 1), last);
      // Just below the list, no line of it.
      const LONG below = ChildAt(object, x, lastPlace.bottom);
      EXPECT_TRUE(below < 1 || below > kLines) << "line " << below << " below the list";
      // The lines in sight are on the screen; the ones just outside are not.
      EXPECT_FALSE(Offscreen(object, first));
      EXPECT_FALSE(Offscreen(object, last));
      if (last < kLines) {
        EXPECT_TRUE(Offscreen(object, last + 1));
        EXPECT_EQ(LocationOf(object, last + 1).top, origin.y + inside.bottom);
        EXPECT_EQ(NameOf(object, last + 1), LineOf(static_cast<int>(last + 1)));
      }
      if (first > 1) {
        EXPECT_TRUE(Offscreen(object, first - 1));
        EXPECT_EQ(LocationOf(object, first - 1).bottom, origin.y);
      }
      EXPECT_EQ(NameOf(object, first), LineOf(static_cast<int>(first)));
      EXPECT_EQ(NameOf(object, last), LineOf(static_cast<int>(last)));
    }
  });
}

// The words of an in-memory template, written down by hand from the layout of DLGTEMPLATEEX
// and DLGITEMTEMPLATEEX: a header, then items on DWORD boundaries.
struct TemplateRow {
  const char* name;
  std::function<std::vector<WORD>()> write;
  std::vector<WORD> words;
};
void PrintTo(const TemplateRow& row, std::ostream* out) {
  *out << row.name;
}

class TemplateWords : public testing::TestWithParam<TemplateRow> {};

TEST_P(TemplateWords, AreTheHandCheckedOnes) {
  const std::vector<WORD> words = GetParam().write();
  ASSERT_EQ(words.size(), GetParam().words.size());
  for (std::size_t i = 0; i < words.size(); ++i)
    EXPECT_EQ(words[i], GetParam().words[i]) << "word " << i;
}

constexpr DWORD kPopupCaptionFont = WS_POPUP | WS_CAPTION | DS_SETFONT; // 0x80C00040

INSTANTIATE_TEST_SUITE_P(
    Win32Template, TemplateWords,
    testing::Values(
        // Caption and font face of two characters: the header ends on a DWORD boundary.
        TemplateRow{"evenHeader",
                    [] {
                      fw::Win32TemplateWriter out(kPopupCaptionFont, WS_EX_TOPMOST, 1, 1, 2, 180,
                                                  100, u"Ab", u"MS", 8);
                      out.Item(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 7, 8, 50, 14, IDOK,
                               fw::kButtonAtom, u"OK");
                      return out.Take();
                    },
                    {// version, signature, help id, extended style, style, items
                     0x0001, 0xFFFF, 0, 0, 0x0008, 0, 0x0040, 0x80C0, 1,
                     // x, y, width, height, no menu, the dialog class
                     1, 2, 180, 100, 0, 0,
                     // caption
                     'A', 'b', 0,
                     // point size, weight, italic and character set, face
                     8, 400, 0x0100, 'M', 'S', 0,
                     // the item at word 24: help id, extended style, style
                     0, 0, 0, 0, 0x0001, 0x5000,
                     // x, y, width, height, id
                     7, 8, 50, 14, 1, 0,
                     // class by atom, text, no creation data
                     0xFFFF, 0x0080, 'O', 'K', 0, 0}},
        // A caption of three characters leaves the header one word short of a DWORD: a word
        // of padding before the item.
        TemplateRow{"oddHeaderIsPadded",
                    [] {
                      fw::Win32TemplateWriter out(kPopupCaptionFont, 0, 1, 0, 0, 10, 20, u"Abc",
                                                  u"MS", 9);
                      out.Item(WS_CHILD, -3, 4, 5, 6, 0x12345, u"Cls", u"");
                      return out.Take();
                    },
                    {0x0001, 0xFFFF, 0, 0, 0, 0, 0x0040, 0x80C0, 1, 0, 0, 10, 20, 0, 0, 'A', 'b',
                     'c', 0, 9, 400, 0x0100, 'M', 'S', 0,
                     // padding, then the item at word 26
                     0, 0, 0, 0, 0, 0, 0x4000,
                     // a negative x, and an id above 16 bits
                     0xFFFD, 4, 5, 6, 0x2345, 0x0001,
                     // class by name, an empty text, no creation data
                     'C', 'l', 's', 0, 0, 0}},
        // No font and an empty caption: the header is 16 words; an item named by class whose
        // words are odd in number makes the next one padded, an even one does not.
        TemplateRow{"emptyCaptionNoFont",
                    [] {
                      fw::Win32TemplateWriter out(WS_POPUP, 0, 3, 0, 0, 1, 1, u"", u"ignored", 8);
                      out.Item(WS_CHILD, 0, 0, 1, 1, 1, u"Ab", u"");
                      out.Item(WS_CHILD, 0, 0, 1, 1, 2, fw::kStaticAtom, u"");
                      out.Item(WS_CHILD, 0, 0, 1, 1, 3, fw::kEditAtom, u"x");
                      return out.Take();
                    },
                    {0x0001, 0xFFFF, 0, 0, 0, 0, 0, 0x8000, 3, 0, 0, 1, 1, 0, 0,
                     // the empty caption
                     0,
                     // the first item at word 16, 17 words long
                     0, 0, 0, 0, 0, 0x4000, 0, 0, 1, 1, 1, 0, 'A', 'b', 0, 0, 0,
                     // padding, the second item at word 34, 16 words long
                     0, 0, 0, 0, 0, 0, 0x4000, 0, 0, 1, 1, 2, 0, 0xFFFF, 0x0082, 0, 0,
                     // the third at word 50 without padding
                     0, 0, 0, 0, 0, 0x4000, 0, 0, 1, 1, 3, 0, 0xFFFF, 0x0081, 'x', 0, 0}}),
    testing::PrintToStringParamName());

TEST(Win32Template, FrameworkStylesAreTheWindowStyles) {
  // Every style bit of the framework's templates, one at a time, as the window styles it
  // stands for.
  struct Bit {
    std::uint32_t bit;
    DWORD dialog; // 0 where the bit means nothing for a dialog
    DWORD control;
  };
  const Bit bits[] = {
      {fw::kChild, 0, WS_CHILD},
      {fw::kPopup, WS_POPUP, 0},
      {fw::kVisible, WS_VISIBLE, WS_VISIBLE},
      {fw::kCaption, WS_CAPTION, 0},
      {fw::kSysMenu, WS_SYSMENU, 0},
      {fw::kModalFrame, DS_MODALFRAME, 0},
      {fw::kSetFont, DS_SETFONT, 0},
      {fw::kBorder, 0, WS_BORDER},
      {fw::kTabStop, 0, WS_TABSTOP},
      {fw::kGroup, 0, WS_GROUP},
      {fw::kMinimizeBox, WS_MINIMIZEBOX, 0},
      {fw::kMaximizeBox, WS_MAXIMIZEBOX, 0},
      {fw::kThickFrame, WS_THICKFRAME, 0},
  };
  for (const Bit& bit : bits) {
    SCOPED_TRACE(bit.bit);
    EXPECT_EQ(fw::Win32DialogStyle(bit.bit), bit.dialog);
    EXPECT_EQ(fw::Win32ControlStyle(fw::ControlKind::Static, bit.bit), bit.control | SS_LEFT);
  }
  EXPECT_EQ(fw::Win32ControlStyle(fw::ControlKind::PushButton, fw::kDefPushButton),
            DWORD{BS_DEFPUSHBUTTON});
  EXPECT_EQ(fw::Win32ControlStyle(fw::ControlKind::PushButton, 0), DWORD{BS_PUSHBUTTON});
  EXPECT_EQ(fw::Win32ControlStyle(fw::ControlKind::Edit, fw::kAutoHScroll),
            DWORD{ES_LEFT | ES_AUTOHSCROLL});
  EXPECT_EQ(fw::Win32ControlStyle(fw::ControlKind::Edit, 0), DWORD{ES_LEFT});
}

TEST(Win32Template, SystemMakesTheDialogThatIsWritten) {
  // A template with umlauts, an empty text, an odd-length caption and items of each kind, made
  // into a dialog by the system: it finds every item at its place, with its class and text.
  static const fw::DialogItem items[] = {
      {11, fw::ControlKind::Static, "L\xE4nge:", {7, 9, 40, 8}, fw::kChild | fw::kVisible},
      {12, fw::ControlKind::Static, "", {50, 9, 3, 8}, fw::kChild | fw::kVisible},
      {13,
       fw::ControlKind::PushButton,
       "Gr\xF6\xDF"
       "e",
       {7, 30, 50, 14},
       fw::kChild | fw::kVisible | fw::kTabStop | fw::kDefPushButton},
      {14,
       fw::ControlKind::PushButton,
       "X",
       {60, 30, 51, 15},
       fw::kChild | fw::kVisible | fw::kTabStop},
  };
  const fw::DialogTemplate dialogTemplate{4712,
                                          "\xC4rger",
                                          "MS Shell Dlg",
                                          8,
                                          {0, 0, 120, 50},
                                          fw::kPopup | fw::kCaption | fw::kSysMenu |
                                              fw::kModalFrame | fw::kSetFont,
                                          fw::kAppWindow,
                                          items};
  const std::vector<WORD> words = fw::BuildWin32Template(dialogTemplate);
  HWND dialog = CreateDialogIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), nullptr,
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(TextOf(dialog), L"\u00C4rger");
  EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  const auto style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_POPUP), WS_CAPTION | WS_SYSMENU | WS_POPUP);
  EXPECT_FALSE(style & WS_THICKFRAME);
  const wchar_t* texts[] = {L"L\u00E4nge:", L"", L"Gr\u00F6\u00DFe", L"X"};
  const wchar_t* classes[] = {L"Static", L"Static", L"Button", L"Button"};
  for (std::size_t i = 0; i < std::size(items); ++i) {
    SCOPED_TRACE(items[i].id);
    HWND control = GetDlgItem(dialog, items[i].id);
    ASSERT_TRUE(control);
    EXPECT_EQ(TextOf(control), texts[i]);
    EXPECT_EQ(ClassOf(control), classes[i]);
    RECT wanted{items[i].rect.x, items[i].rect.y, items[i].rect.x + items[i].rect.width,
                items[i].rect.y + items[i].rect.height};
    MapDialogRect(dialog, &wanted);
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, wanted.left);
    EXPECT_EQ(place.top, wanted.top);
    EXPECT_EQ(place.right, wanted.right);
    EXPECT_EQ(place.bottom, wanted.bottom);
  }
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, 13), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, 14), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  DestroyWindow(dialog);
}

// The built Velmora.exe, which the build keeps beside the tests' own folder.
std::wstring ProgramPath() {
  const std::u16string self = fw::platform::ExecutablePath();
  std::wstring path(self.begin(), self.end());
  path.resize(path.rfind(L'\\'));
  return path + L"\\..\\..\\app\\Velmora.exe";
}

// An image of the program's icon directory (resource 128): its size and bits per pixel.
struct IconEntry {
  int size;
  int bits;
  WORD id;
};

// The icon directory of module, and its entries.
std::vector<IconEntry> IconDirectory(HMODULE module, const BYTE** directory) {
  std::vector<IconEntry> entries;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14));
  if (!found)
    return entries;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  *directory = bytes;
  WORD count = 0;
  std::memcpy(&count, bytes + 4, sizeof(count));
  for (WORD i = 0; i < count; ++i) {
    // GRPICONDIRENTRY: width, height, colours, reserved, planes, bit count, bytes, id.
    const BYTE* entry = bytes + 6 + 14 * i;
    IconEntry seen{entry[0] ? entry[0] : 256, 0, 0};
    WORD bits = 0;
    std::memcpy(&bits, entry + 6, sizeof(bits));
    std::memcpy(&seen.id, entry + 12, sizeof(seen.id));
    seen.bits = bits;
    entries.push_back(seen);
  }
  return entries;
}

// The colour of the icon drawn at (x, y) of a size × size white square.
COLORREF IconPixel(HICON icon, int size, int x, int y) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(dc, picture);
  RECT all{0, 0, size, size};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  GdiFlush();
  const std::uint32_t pixel = static_cast<const std::uint32_t*>(bits)[y * size + x];
  SelectObject(dc, old);
  DeleteObject(picture);
  DeleteDC(dc);
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

TEST(Win32Program, IconHoldsEverySize) {
  // The 16-colour images of 32 and 16 pixels that the window has always had, and true-colour
  // ones of 48, 64 and 256 pixels, each read back as the mouse on a clear ground.
  HMODULE program = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_TRUE(program) << "Velmora.exe could not be opened";
  const BYTE* directory = nullptr;
  const std::vector<IconEntry> entries = IconDirectory(program, &directory);
  std::set<std::pair<int, int>> sizes;
  for (const IconEntry& entry : entries) {
    sizes.insert({entry.size, entry.bits});
    HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));
    ASSERT_TRUE(found) << entry.size;
    auto* image = static_cast<BYTE*>(LockResource(LoadResource(program, found)));
    HICON icon = CreateIconFromResourceEx(image, SizeofResource(program, found), TRUE, 0x00030000,
                                          entry.size, entry.size, LR_DEFAULTCOLOR);
    ASSERT_TRUE(icon) << entry.size << " pixels could not be read";
    ICONINFO info{};
    GetIconInfo(icon, &info);
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, entry.size);
    EXPECT_EQ(colour.bmHeight, entry.size);
    // The top left corner is clear, the middle of the body light grey.
    EXPECT_EQ(IconPixel(icon, entry.size, 0, 0), RGB(255, 255, 255)) << entry.size;
    EXPECT_EQ(IconPixel(icon, entry.size, entry.size * 45 / 100, entry.size * 57 / 100),
              RGB(192, 192, 192))
        << entry.size;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  FreeLibrary(program);
  EXPECT_EQ(sizes,
            (std::set<std::pair<int, int>>{{16, 4}, {32, 4}, {48, 32}, {64, 32}, {256, 32}}));
}

TEST(Win32Icon, WindowGetsAnImageOfItsOwnSize) {
  // The large icon, set for both, is drawn from an image of the size the window system asks for
  // at this DPI, not from a smaller one blown up.
  ExpectDpi();
  const int size = GetSystemMetrics(SM_CXICON);
  const BYTE* directory = nullptr;
  const std::vector<IconEntry> entries = IconDirectory(GetModuleHandleW(nullptr), &directory);
  ASSERT_TRUE(directory);
  const int chosen =
      LookupIconIdFromDirectoryEx(const_cast<BYTE*>(directory), TRUE, size, size, LR_DEFAULTCOLOR);
  int chosenSize = 0;
  for (const IconEntry& entry : entries)
    if (entry.id == chosen)
      chosenSize = entry.size;
  EXPECT_EQ(chosenSize, size);
  CTallyDlg dialog;
  RunDialog(dialog, [&](const Script& script) {
    const auto big =
        reinterpret_cast<HICON>(SendMessageW(script.dialog(), WM_GETICON, ICON_BIG, 0));
    const auto small =
        reinterpret_cast<HICON>(SendMessageW(script.dialog(), WM_GETICON, ICON_SMALL, 0));
    ASSERT_TRUE(big);
    EXPECT_EQ(small, big);
    ICONINFO info{};
    GetIconInfo(big, &info);
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  });
}

TEST(Win32Program, VersionInformationForExplorer) {
  const std::wstring path = ProgramPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version information in Velmora.exe";
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(VELMORA_VERSION_MINOR, VELMORA_VERSION_MAJOR));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, VELMORA_VERSION_PATCH));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  auto value = [&](const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT chars = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
    if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &chars))
      return std::wstring(L"(missing)");
    return std::wstring(text);
  };
  EXPECT_EQ(value(L"ProductName"), L"Velmora");
  EXPECT_EQ(value(L"FileVersion"), L"" VELMORA_VERSION);
  EXPECT_EQ(value(L"ProductVersion"), L"" VELMORA_VERSION);
  EXPECT_EQ(value(L"FileDescription"), L"Statistik der Begegnungen in einem Mausgang");
  EXPECT_EQ(value(L"LegalCopyright"), L"Copyright (C) The Velmora developers, MIT licence");
  EXPECT_EQ(value(L"OriginalFilename"), L"Velmora.exe");
}

TEST(Win32Program, ManifestAsksForVisualStylesAndPerMonitorDpi) {
  HMODULE program = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_TRUE(program) << "Velmora.exe could not be opened";
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_TRUE(found) << "no application manifest in Velmora.exe";
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(program, found)));
  const std::string manifest(bytes, SizeofResource(program, found));
  FreeLibrary(program);
  for (const char* wanted :
       {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", ">true/pm</dpiAware>",
        ">PerMonitorV2, PerMonitor</dpiAwareness>", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "version=\"" VELMORA_VERSION ".0\""})
    EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
}

} // namespace

// Runs the real program in this process and closes its dialog by Esc or by the close box.
int RunProgram(int argc, char** argv) {
  const bool escape = argc > 2 && std::strcmp(argv[2], "escape") == 0;
  const DWORD uiThread = GetCurrentThreadId();
  std::thread closer([&] {
    HWND window = WaitFor([&] {
      for (HWND found : DialogWindows(uiThread))
        if (TextOf(found) == L"Velmora")
          return found;
      return HWND{};
    });
    if (!window) {
      std::printf("no dialog appeared within %d s\n", static_cast<int>(kWait.count()));
      std::fflush(stdout);
      ExitProcess(3);
    }
    if (escape)
      PostMessageW(GetDlgItem(window, IDC_ORDER), WM_KEYDOWN, VK_ESCAPE, 1);
    else
      PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  const int code = AfxWinMain(argc, argv);
  closer.join();
  return code;
}

TEST(Win32Program, EndsWithoutWritingFilesOrRegistry) {
  // Where a program keeps what it writes: its folder, the Windows folder (old-style INI
  // files), the user's application data, and the user's registry software keys.
  auto snapshot = [] {
    std::set<std::wstring> seen;
    std::function<void(const std::wstring&, int)> walk = [&](const std::wstring& folder,
                                                             int depth) {
      WIN32_FIND_DATAW found;
      HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
      if (search == INVALID_HANDLE_VALUE)
        return;
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
          continue;
        seen.insert(folder + L"\\" + name);
        if (depth > 0 && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
          walk(folder + L"\\" + name, depth - 1);
      } while (FindNextFileW(search, &found));
      FindClose(search);
    };
    auto folder = [](const wchar_t* variable) {
      wchar_t value[MAX_PATH] = {};
      GetEnvironmentVariableW(variable, value, MAX_PATH);
      return std::wstring(value);
    };
    walk(folder(L"WINDIR"), 0);
    walk(folder(L"APPDATA"), 2);
    walk(folder(L"LOCALAPPDATA"), 2);
    const std::u16string self = fw::platform::ExecutablePath();
    const std::wstring exe(self.begin(), self.end());
    walk(exe.substr(0, exe.rfind(L'\\')), 0);
    HKEY software;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &software) == ERROR_SUCCESS) {
      wchar_t name[256];
      for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(software, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
          break;
        seen.insert(std::wstring(L"HKCU\\Software\\") + name);
      }
      RegCloseKey(software);
    }
    return seen;
  };

  for (const char* how : {"escape", "close"}) {
    const std::set<std::wstring> before = snapshot();
    const std::u16string self = fw::platform::ExecutablePath();
    std::wstring command = L"\"" + std::wstring(self.begin(), self.end()) + L"\" --run-program " +
                           std::wstring(how, how + std::strlen(how));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    const DWORD ended = WaitForSingleObject(
        process.hProcess, static_cast<DWORD>(std::chrono::milliseconds(2 * kWait).count()));
    EXPECT_EQ(ended, WAIT_OBJECT_0) << how << ": the program did not end";
    if (ended != WAIT_OBJECT_0)
      TerminateProcess(process.hProcess, 4);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u) << how;
    const std::set<std::wstring> after = snapshot();
    std::vector<std::wstring> added;
    for (const std::wstring& entry : after)
      if (!before.count(entry))
        added.push_back(entry);
    EXPECT_TRUE(added.empty()) << how << ": " << added.size() << " new entries";
  }
}

TEST(Win32Dialog, OutOfMemoryInTheExchangeStopsTheCommand) {
  // The field's text, converted for the engine, is the allocation that fails. The exchange says
  // so and the command stops: no answer to the order before comes as if it were this one's.
  const std::string ascending = OrderText(OrderShape::Ascending, 400);
  const std::wstring order(ascending.begin(), ascending.end());
  CTallyDlg dialog;
  SeenBox first, failed, next;
  std::wstring kept;
  RunDialog(dialog, [&](const Script& script) {
    script.Type(L"3,2,1");
    first = script.CloseNextBox([&] { script.PostKey(VK_RETURN); });
    script.Type(order);
    failed = script.CloseNextBox([&] {
      FailNextAllocationOfSize(ascending.size() + 1);
      script.PostKey(VK_RETURN);
    });
    kept = TextOf(script.field());
    // A second box after the first, had the command gone on, would be the one seen here.
    next = script.CloseNextBox([&] {
      script.Type(L"2,3,1");
      script.PostKey(VK_RETURN);
    });
  });
  EXPECT_EQ(first.text, L"Maus 1 gewann 0mal.\nMaus 2 gewann 1mal.\nMaus 3 gewann 1mal.\n");
  EXPECT_FALSE(AllocationFailurePending());
  EXPECT_EQ(failed.text, L"Nicht gen\u00FCgend Speicher.");
  EXPECT_TRUE(failed.exclamation);
  EXPECT_FALSE(failed.onTop);
  EXPECT_EQ(kept, order);
  EXPECT_EQ(next.text, kReport231);
}

// The text of a box's message, the first static control that is not its icon.
std::wstring MessageOf(HWND box) {
  std::wstring text;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM found) -> BOOL {
        auto* into = reinterpret_cast<std::wstring*>(found);
        if (ClassOf(child) == L"Static" &&
            (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON && into->empty())
          *into = TextOf(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

TEST(Win32MessageBox, CopyThatRunsOutOfMemoryIsToldAndLeavesAllUsable) {
  // 3000 lines take the scrolling box. The clipboard's block for its copy with CRLF line ends is
  // the allocation that fails: the user is told in a box over the scrolling box, the clipboard
  // keeps what it had and is closed for every program, the box and then the dialog go on. A
  // second failure is told in one box again, and a Ctrl+C while the failure's box is up runs
  // nothing: no box stacks on another.
  const std::string ascending = OrderText(OrderShape::Ascending, 3000);
  const std::wstring order(ascending.begin(), ascending.end());
  const std::string report = tally::RunStatistics(ascending);
  const std::size_t crlf = report.size() + 3000;
  const SIZE_T block = (crlf + 1) * sizeof(char16_t);
  CTallyDlg dialog;
  // What each of the two failures showed.
  struct Failure {
    std::wstring told;
    HWND owner = nullptr;
    bool boxEnabled = true, dialogEnabled = true;
    // The windows beside the dialog and the scrolling box while it is up.
    std::size_t boxesUp = 0;
    bool boxEnabledAfter = false, dialogEnabledAfter = true;
  };
  Failure failures[2];
  HWND box = nullptr;
  std::wstring during, afterStacking, copied, after;
  bool stackedCopyRan = false, enabledAfter = false, boxGone = false;
  SeenBox next;
  RunDialog(dialog, [&](const Script& script) {
    const DWORD uiThread = GetWindowThreadProcessId(script.dialog(), nullptr);
    const auto others = [&] {
      std::size_t count = 0;
      for (HWND window : DialogWindows(uiThread))
        count += window != script.dialog() && window != box;
      return count;
    };
    const auto newBox = [&] {
      for (HWND window : DialogWindows(uiThread))
        if (window != script.dialog() && window != box)
          return window;
      return HWND{};
    };
    script.Type(order);
    script.PostKey(VK_RETURN);
    box = script.OpenBox();
    ASSERT_TRUE(box);
    HWND list = GetDlgItem(box, 100);
    PutOnClipboard(L"vorher");
    for (Failure& failure : failures) {
      FailNextGlobalAllocOf(block);
      HWND failed = PressCtrlC(list, newBox);
      ASSERT_TRUE(failed) << "no box told of the failure";
      failure.told = MessageOf(failed);
      failure.owner = GetWindow(failed, GW_OWNER);
      failure.boxEnabled = IsWindowEnabled(box);
      failure.dialogEnabled = IsWindowEnabled(script.dialog());
      if (&failure == &failures[0]) {
        during = ClipboardText();
        // Ctrl+C once more with a failure ready, for a second: a copy that ran would stack a
        // second box on this one, or change the clipboard.
        FailNextGlobalAllocOf(block);
        const DWORD sequence = GetClipboardSequenceNumber();
        const ULONGLONG pressed = GetTickCount64();
        PressCtrlC(list, [&] {
          return others() > 1 || GetTickCount64() - pressed > 1000 ? failed : HWND{};
        });
        stackedCopyRan = !GlobalAllocFailurePending() || GetClipboardSequenceNumber() != sequence;
        FailNextGlobalAllocOf(0);
        afterStacking = ClipboardText();
      }
      failure.boxesUp = others();
      PostMessageW(failed, WM_COMMAND, IDOK, 0);
      WaitFor([&] { return IsWindow(failed) ? HWND{} : box; });
      // The long report's box is usable again and still modal: the dialog stays disabled.
      failure.boxEnabledAfter = IsWindowEnabled(box);
      failure.dialogEnabledAfter = IsWindowEnabled(script.dialog());
    }
    // The box goes on, and a copy with memory enough takes the whole text.
    const DWORD before = GetClipboardSequenceNumber();
    PressCtrlC(list, [&] { return GetClipboardSequenceNumber() != before ? box : HWND{}; });
    copied = ClipboardText();
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // Gone, not only hidden: a box still there would be taken for the next order's.
    WaitFor([&] {
      return !IsWindow(box) && IsWindowEnabled(script.dialog()) ? script.dialog() : HWND{};
    });
    enabledAfter = IsWindowEnabled(script.dialog());
    boxGone = !IsWindow(box);
    after = ClipboardText();
    next = script.CloseNextBox([&] {
      script.Type(L"2,3,1");
      script.PostKey(VK_RETURN);
    });
  });
  EXPECT_FALSE(GlobalAllocFailurePending());
  for (const Failure& failure : failures) {
    const int which = static_cast<int>(&failure - failures) + 1;
    EXPECT_EQ(failure.told, L"Nicht gen\u00FCgend Speicher.") << which;
    EXPECT_EQ(failure.owner, box) << which;
    EXPECT_FALSE(failure.boxEnabled) << which;
    EXPECT_FALSE(failure.dialogEnabled) << which;
    EXPECT_EQ(failure.boxesUp, 1u) << which;
    EXPECT_TRUE(failure.boxEnabledAfter) << which;
    EXPECT_FALSE(failure.dialogEnabledAfter) << which;
  }
  EXPECT_EQ(during, L"vorher");
  EXPECT_FALSE(stackedCopyRan);
  EXPECT_EQ(afterStacking, L"vorher");
  EXPECT_EQ(copied.size(), crlf);
  EXPECT_TRUE(copied.ends_with(L"Maus 3000 gewann 0mal.\r\n"));
  EXPECT_TRUE(enabledAfter);
  EXPECT_TRUE(boxGone);
  EXPECT_EQ(after, copied);
  EXPECT_EQ(next.text, kReport231);
}

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--run-program") == 0)
    return RunProgram(argc, argv);
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
