// DLGTEMPLATEEX layout: header, menu, class, caption, font, then DWORD-aligned items, each with
// class atom, text and no creation data. All strings are UTF-16, so Windows-1252 is converted.
#include "win32dialogtemplate.h"

#include "../ansi.h"

#include <utility>

namespace fw {

namespace {

// The predefined window classes of dialog controls, by atom.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;

class TemplateWriter {
public:
  void Word(WORD value) { m_words.push_back(value); }
  void DoubleWord(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Short(int value) { Word(static_cast<WORD>(static_cast<short>(value))); }
  void Text(const char* ansi) {
    for (const char16_t unit : AnsiToUtf16(ansi ? ansi : ""))
      Word(static_cast<WORD>(unit));
    Word(0);
  }
  void AlignToDoubleWord() {
    if (m_words.size() % 2)
      Word(0);
  }
  std::vector<WORD> Take() { return std::move(m_words); }

private:
  std::vector<WORD> m_words;
};

} // namespace

// The framework's style bits and the window styles they stand for.
constexpr std::pair<std::uint32_t, DWORD> kDialogStyles[] = {{kPopup, WS_POPUP},
                                                             {kVisible, WS_VISIBLE},
                                                             {kCaption, WS_CAPTION},
                                                             {kSysMenu, WS_SYSMENU},
                                                             {kModalFrame, DS_MODALFRAME},
                                                             {kSetFont, DS_SETFONT},
                                                             {kMinimizeBox, WS_MINIMIZEBOX},
                                                             {kMaximizeBox, WS_MAXIMIZEBOX},
                                                             {kThickFrame, WS_THICKFRAME}};
constexpr std::pair<std::uint32_t, DWORD> kControlStyles[] = {{kChild, WS_CHILD},
                                                              {kVisible, WS_VISIBLE},
                                                              {kBorder, WS_BORDER},
                                                              {kTabStop, WS_TABSTOP},
                                                              {kGroup, WS_GROUP}};

template <std::size_t N>
DWORD MapStyles(std::uint32_t style, const std::pair<std::uint32_t, DWORD> (&table)[N]) {
  DWORD result = 0;
  for (const auto& [bit, windowStyle] : table)
    if (style & bit)
      result |= windowStyle;
  return result;
}

DWORD Win32DialogStyle(std::uint32_t style) {
  return MapStyles(style, kDialogStyles);
}

DWORD Win32ControlStyle(ControlKind kind, std::uint32_t style) {
  DWORD result = MapStyles(style, kControlStyles);
  switch (kind) {
  case ControlKind::Edit:
    result |= ES_LEFT | ((style & kAutoHScroll) ? ES_AUTOHSCROLL : 0);
    break;
  case ControlKind::PushButton:
    result |= (style & kDefPushButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    break;
  case ControlKind::Static:
    result |= SS_LEFT;
    break;
  }
  return result;
}

std::vector<WORD> BuildWin32Template(const DialogTemplate& dialogTemplate) {
  TemplateWriter out;
  out.Word(1);      // version of the extended template
  out.Word(0xFFFF); // its signature
  out.DoubleWord(0);
  out.DoubleWord((dialogTemplate.exStyle & kAppWindow) ? WS_EX_APPWINDOW : 0);
  out.DoubleWord(Win32DialogStyle(dialogTemplate.style));
  out.Word(static_cast<WORD>(dialogTemplate.items.size()));
  out.Short(dialogTemplate.rect.x);
  out.Short(dialogTemplate.rect.y);
  out.Short(dialogTemplate.rect.width);
  out.Short(dialogTemplate.rect.height);
  out.Word(0); // no menu
  out.Word(0); // the dialog class
  out.Text(dialogTemplate.caption);
  if (dialogTemplate.style & kSetFont) {
    out.Word(static_cast<WORD>(dialogTemplate.fontPointSize));
    out.Word(FW_NORMAL);
    out.Word(MAKEWORD(FALSE, DEFAULT_CHARSET));
    out.Text(dialogTemplate.fontFace);
  }
  for (const DialogItem& item : dialogTemplate.items) {
    out.AlignToDoubleWord();
    out.DoubleWord(0);
    out.DoubleWord(0);
    out.DoubleWord(Win32ControlStyle(item.kind, item.style));
    out.Short(item.rect.x);
    out.Short(item.rect.y);
    out.Short(item.rect.width);
    out.Short(item.rect.height);
    out.DoubleWord(static_cast<DWORD>(item.id));
    out.Word(0xFFFF);
    out.Word(item.kind == ControlKind::Edit         ? kEditAtom
             : item.kind == ControlKind::PushButton ? kButtonAtom
                                                    : kStaticAtom);
    out.Text(item.text);
    out.Word(0); // no creation data
  }
  return out.Take();
}

} // namespace fw
