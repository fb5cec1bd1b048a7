// An owner-drawn list box without data of its own: it asks for each visible line when it
// paints, so a report of a million lines opens at once.
#include "win32scrollbox.h"

#include "../afxmsgbox.h"
#include "../dialogtemplate.h"
#include "../exceptions.h"
#include "../textlines.h"
#include "win32dialogtemplate.h"
#include "win32linesaccessible.h"
#include "win32modal.h"
#include "win32placement.h"

#include <objbase.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace fw {

namespace {

constexpr int kListId = 100;
constexpr int kIconId = 101;

// Everything below is in pixels at the system's DPI, the unit that the work area, the message
// font and the window frames all come in, so that the choice of box and the scrolling box's
// height follow from the same numbers at any DPI.

// The font that message boxes draw their text in; the scrolling box's list draws in it too.
HFONT CreateMessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

// The height of a line of the message font.
int MessageLineHeight() {
  HFONT font = CreateMessageFont();
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW text{};
  GetTextMetricsW(dc, &text);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  if (font)
    DeleteObject(font);
  return text.tmHeight > 0 ? static_cast<int>(text.tmHeight) : 1;
}

// The scrolling box's rows: a line with a pixel of room above and below.
int RowHeight() {
  return MessageLineHeight() + 2;
}

int WorkAreaHeight() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return static_cast<int>(area.bottom - area.top);
}

// What the frame of a box adds to the height of its inside: caption and borders.
int FrameHeight() {
  RECT frame{0, 0, 100, 100};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE,
                     WS_EX_DLGMODALFRAME);
  return static_cast<int>(frame.bottom - frame.top) - 100;
}

// What a plain box adds to its lines of text: the frame, the room above and below the text
// and the row of its button, which the system lays out in lines of the message font.
int PlainBoxChrome() {
  return FrameHeight() + 5 * MessageLineHeight();
}

struct ScrollBox {
  BoxLines lines;
  UINT type;
  std::u16string caption;
  HFONT font = nullptr;
  bool ended = false;

  // Puts the whole text on the clipboard with CRLF line ends, as the clipboard's text expects,
  // written straight into the clipboard's block. The block is made before the clipboard is
  // opened, so that running out of memory leaves the clipboard as it was and closed for every
  // program; the failure is thrown for the caller to tell.
  void CopyAll(HWND window) const {
    const std::size_t units = lines.CrlfSize();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(char16_t));
    auto* out = memory ? static_cast<char16_t*>(GlobalLock(memory)) : nullptr;
    if (!out) {
      if (memory)
        GlobalFree(memory);
      throw std::bad_alloc();
    }
    lines.WriteCrlf(out);
    out[units] = u'\0';
    GlobalUnlock(memory);
    if (!OpenClipboard(window)) {
      GlobalFree(memory);
      return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, memory))
      GlobalFree(memory);
    CloseClipboard();
  }
};

// The system's picture for a box's icon.
LPCWSTR SystemIconOf(BoxIcon icon) {
  switch (icon) {
  case BoxIcon::Error:
    return IDI_HAND;
  case BoxIcon::Question:
    return IDI_QUESTION;
  case BoxIcon::Information:
    return IDI_ASTERISK;
  case BoxIcon::None:
  case BoxIcon::Warning:
    break;
  }
  return IDI_EXCLAMATION;
}

INT_PTR CALLBACK BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG)
    SetWindowLongPtrW(window, DWLP_USER, lParam);
  // The list asks for its rows' height as it is made, before WM_INITDIALOG.
  if (message == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(RowHeight());
    return TRUE;
  }
  auto* box = reinterpret_cast<ScrollBox*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!box)
    return FALSE;
  switch (message) {
  case WM_INITDIALOG: {
    HWND list = GetDlgItem(window, kListId);
    // The rows were measured for the message font as the list was made.
    if (box->font)
      SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(box->font), FALSE);
    SendMessageW(list, LB_SETCOUNT, box->lines.size(), 0);
    ExposeLines(list, box->lines, box->caption);
    SendDlgItemMessageW(
        window, kIconId, STM_SETICON,
        reinterpret_cast<WPARAM>(::LoadIconW(nullptr, SystemIconOf(BoxIconOf(box->type)))), 0);
    SetWindowTextW(list, L"");
    return TRUE;
  }
  case WM_DRAWITEM: {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item->itemID == static_cast<UINT>(-1))
      return TRUE;
    const bool selected = item->itemState & ODS_SELECTED;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT area = item->rcItem;
    area.left += 2;
    try {
      const std::u16string line = box->lines[item->itemID];
      DrawTextW(item->hDC, reinterpret_cast<const wchar_t*>(line.data()),
                static_cast<int>(line.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    } catch (const std::bad_alloc&) {
      // Without memory for a line's characters the row stays blank until it is drawn again.
    }
    return TRUE;
  }
  case WM_COMMAND:
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
      box->ended = true;
    return TRUE;
  case WM_CLOSE:
    box->ended = true;
    return TRUE;
  default:
    return FALSE;
  }
}

// A small in-memory template: icon, list and OK, laid out in dialog units. The list keeps to
// whole lines, so that the last one in sight is never cut.
std::vector<WORD> BoxTemplate(const std::u16string& caption, int width, int height, bool onTop) {
  Win32TemplateWriter out(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                          onTop ? WS_EX_TOPMOST : 0, 3, 0, 0, width, height, caption,
                          u"MS Shell Dlg", 8);
  out.Item(WS_CHILD | WS_VISIBLE | SS_ICON, 7, 7, 21, 20, kIconId, kStaticAtom, u"");
  out.Item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NODATA |
               LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL,
           35, 7, width - 42, height - 34, kListId, kListBoxAtom, u"");
  out.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, (width - 50) / 2, height - 21, 50,
           14, IDOK, kButtonAtom, u"OK");
  return out.Take();
}

// Gives the box the height of the work area, less what does not make a whole row of the list:
// the margins and the button keep their size in dialog units, the list gets the rest.
void FitToWorkArea(HWND window) {
  HWND list = GetDlgItem(window, kListId);
  HWND ok = GetDlgItem(window, IDOK);
  RECT units{7, 14, 0, 0};
  MapDialogRect(window, &units);
  const int margin = static_cast<int>(units.left);
  const int buttonHeight = static_cast<int>(units.top);
  RECT frame{}, inside{}, listFrame{}, listInside{}, button{};
  GetWindowRect(window, &frame);
  GetClientRect(window, &inside);
  GetWindowRect(list, &listFrame);
  GetClientRect(list, &listInside);
  GetWindowRect(ok, &button);
  const int frameHeight = static_cast<int>((frame.bottom - frame.top) - inside.bottom);
  const int listBorder = static_cast<int>((listFrame.bottom - listFrame.top) - listInside.bottom);
  const int row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  const int room = WorkAreaHeight() - frameHeight - 3 * margin - buttonHeight - listBorder;
  const int rows = row > 0 && room / row > 0 ? room / row : 1;
  const int listHeight = rows * (row > 0 ? row : 1) + listBorder;
  POINT listAt{listFrame.left, listFrame.top};
  ScreenToClient(window, &listAt);
  SetWindowPos(list, nullptr, listAt.x, margin, listFrame.right - listFrame.left, listHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  POINT buttonAt{button.left, button.top};
  ScreenToClient(window, &buttonAt);
  SetWindowPos(ok, nullptr, buttonAt.x, 2 * margin + listHeight, button.right - button.left,
               buttonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left,
               frameHeight + 3 * margin + listHeight + buttonHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

bool FitsMessageBox(std::size_t lineCount) {
  // A plain box may be as tall as the work area, as the scrolling box is.
  return FitsPlainBox(lineCount, MessageLineHeight(), WorkAreaHeight() - PlainBoxChrome());
}

void ShowScrollingBox(HWND owner, BoxLines lines, const std::u16string& caption, UINT type) {
  ScrollBox box{std::move(lines), type, caption, CreateMessageFont()};
  // Screen readers get the list's accessible object through COM, in this thread's apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Made with any height and then given that of the work area in pixels.
  const std::vector<WORD> memory = BoxTemplate(caption, 180, 100, type & MB_SYSTEMMODAL);
  HWND window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                           reinterpret_cast<LPCDLGTEMPLATEW>(memory.data()), owner,
                                           BoxProc, reinterpret_cast<LPARAM>(&box));
  if (!window) {
    if (box.font)
      DeleteObject(box.font);
    if (SUCCEEDED(com))
      CoUninitialize();
    return;
  }
  FitToWorkArea(window);
  PlaceCentred(window, owner);
  ShowWindow(window, SW_SHOW);
  SetFocus(GetDlgItem(window, IDOK));
  // Whatever leaves the loop, the owner is usable again and the box is gone.
  struct Ending {
    HWND window, owner;
    bool ownerWasEnabled;
    HFONT font;
    HRESULT com;
    ~Ending() {
      if (ownerWasEnabled && !IsWindowEnabled(owner))
        EnableWindow(owner, TRUE);
      DestroyWindow(window);
      if (font)
        DeleteObject(font);
      if (SUCCEEDED(com))
        CoUninitialize();
    }
  } ending{window, owner, owner && IsWindowEnabled(owner), box.font, com};
  // A box that tells of a failure here opens over this one.
  Win32BoxWindow peer(window);
  const BoxOwnerScope boxes(peer);
  RunModalLoop(window, owner, box.ended, [&](const MSG& message) {
    // Ctrl+C copies the whole text, wherever the focus is in the box.
    if (message.message == WM_KEYDOWN && message.wParam == 'C' && GetKeyState(VK_CONTROL) < 0 &&
        (message.hwnd == window || IsChild(window, message.hwnd))) {
      // Told here like any failure of a command, in a box above this one.
      CallHandler([&] { box.CopyAll(window); });
      return true;
    }
    return false;
  });
}

} // namespace fw
