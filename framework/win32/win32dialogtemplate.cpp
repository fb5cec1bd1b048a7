// DLGTEMPLATEEX layout: header, menu, class, caption, font, then DWORD-aligned items, each with
// class atom, text and no creation data. All strings are UTF-16, so Windows-1252 is converted.
#include "win32dialogtemplate.h"

#include "../ansi.h"
#include "win32lineedit.h"

#include <utility>
#include <vector>

namespace fw {

// Lays a dialog out as one run of 16-bit words, appended in the order in which the system reads
// them and never patched later. BuildWin32Template translates the style bits, converts the strings
// and drives the writer: the constructor puts down the header, each Item call adds one control,
// and Take moves the words out, so it comes last. As the header already holds the item count,
// exactly that many Item calls must follow.
Win32TemplateWriter::Win32TemplateWriter(DWORD style, DWORD exStyle, int itemCount, int x, int y,
                                         int width, int height, std::u16string_view caption,
                                         std::u16string_view fontFace, int fontPointSize) {
  Word(1);      // version of the extended template
  Word(0xFFFF); // its signature
  DoubleWord(0);
  // The extended layout has the extended style before the style, the reverse of the plain
  // DLGTEMPLATE.
  DoubleWord(exStyle);
  DoubleWord(style);
  Word(static_cast<WORD>(itemCount));
  Short(x);
  Short(y);
  Short(width);
  Short(height);
  Word(0); // no menu
  Word(0); // the dialog class
  Text(caption);
  // The system looks for the font fields only when DS_SETFONT is set; written without it, they
  // would be read as the start of the first item.
  if (style & DS_SETFONT) {
    Word(static_cast<WORD>(fontPointSize));
    Word(FW_NORMAL);
    // Two byte fields share this word: italic in the low byte, character set in the high one.
    Word(MAKEWORD(FALSE, DEFAULT_CHARSET));
    Text(fontFace);
  }
}

void Win32TemplateWriter::Item(DWORD style, int x, int y, int width, int height, int id, WORD atom,
                               std::u16string_view text) {
  ItemHeader(style, x, y, width, height, id);
  // 0xFFFF says that a class atom follows instead of a class name.
  Word(0xFFFF);
  Word(atom);
  Text(text);
  Word(0); // no creation data
}

void Win32TemplateWriter::Item(DWORD style, int x, int y, int width, int height, int id,
                               std::u16string_view className, std::u16string_view text) {
  ItemHeader(style, x, y, width, height, id);
  Text(className);
  Text(text);
  Word(0); // no creation data
}

void Win32TemplateWriter::ItemHeader(DWORD style, int x, int y, int width, int height, int id) {
  // An odd count of words ends halfway through a DWORD. A header without font takes 16 words with
  // an empty caption and needs no padding; with the caption "A" it takes 17, and one zero word
  // brings it to 18.
  if (m_words.size() % 2)
    Word(0); // items are DWORD aligned
  // Help identifier and extended style, both unused.
  DoubleWord(0);
  DoubleWord(0);
  DoubleWord(style);
  Short(x);
  Short(y);
  Short(width);
  Short(height);
  DoubleWord(static_cast<DWORD>(id));
}

// Low word first, as a little-endian DWORD lies in memory: 0x00010002 becomes 0x0002, 0x0001.
void Win32TemplateWriter::DoubleWord(DWORD value) {
  Word(LOWORD(value));
  Word(HIWORD(value));
}

void Win32TemplateWriter::Text(std::u16string_view text) {
  for (const char16_t unit : text)
    Word(static_cast<WORD>(unit));
  // The zero ends the string for the reader, so an empty text is this word alone.
  Word(0);
}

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
// Separate from the dialog table because WS_GROUP and WS_TABSTOP have the same values as
// WS_MINIMIZEBOX and WS_MAXIMIZEBOX; only the kind of window tells them apart.
constexpr std::pair<std::uint32_t, DWORD> kControlStyles[] = {{kChild, WS_CHILD},
                                                              {kVisible, WS_VISIBLE},
                                                              {kBorder, WS_BORDER},
                                                              {kTabStop, WS_TABSTOP},
                                                              {kGroup, WS_GROUP}};

// Bits without an entry in the table are dropped.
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

// Adds to the shared styles those that depend on the kind, whose bits mean different things to
// different window classes.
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
  const DialogTemplate& t = dialogTemplate;
  Win32TemplateWriter out(Win32DialogStyle(t.style), (t.exStyle & kAppWindow) ? WS_EX_APPWINDOW : 0,
                          static_cast<int>(t.items.size()), t.rect.x, t.rect.y, t.rect.width,
                          t.rect.height, AnsiToUtf16(t.caption ? t.caption : ""),
                          AnsiToUtf16(t.fontFace ? t.fontFace : ""), t.fontPointSize);
  // The order of the items is also the order in which the Tab key visits the controls.
  for (const DialogItem& item : t.items) {
    const DWORD style = Win32ControlStyle(item.kind, item.style);
    const std::u16string text = AnsiToUtf16(item.text ? item.text : "");
    // Edit controls are the framework's own field, which stays quick with huge texts where the
    // system's lays out the whole line again on every change.
    if (item.kind == ControlKind::Edit)
      out.Item(style, item.rect.x, item.rect.y, item.rect.width, item.rect.height, item.id,
               std::u16string_view(reinterpret_cast<const char16_t*>(kLineEditClass)), text);
    else
      out.Item(style, item.rect.x, item.rect.y, item.rect.width, item.rect.height, item.id,
               item.kind == ControlKind::PushButton ? kButtonAtom : kStaticAtom, text);
  }
  return out.Take();
}

} // namespace fw
