// Dialog templates as data, in dialog units, and the geometry that turns them into windows.
#pragma once

#include "fwtypes.h"

#include <cstdint>
#include <span>

namespace fw {

// Window styles of a dialog and of its controls.
enum Style : std::uint32_t {
  kChild = 1u << 0,
  kPopup = 1u << 1,
  kVisible = 1u << 2,
  kCaption = 1u << 3,
  kSysMenu = 1u << 4,
  kModalFrame = 1u << 5,
  kSetFont = 1u << 6,
  kBorder = 1u << 7,
  kTabStop = 1u << 8,
  kGroup = 1u << 9,
  kAutoHScroll = 1u << 10,
  kDefPushButton = 1u << 11,
  kLeftAligned = 1u << 12,
  kMinimizeBox = 1u << 13,
  kMaximizeBox = 1u << 14,
  kThickFrame = 1u << 15,
};

// Extended window styles.
enum ExStyle : std::uint32_t {
  kAppWindow = 1u << 0,
};

enum class ControlKind { Edit, PushButton, Static };

// A rectangle, in dialog units or pixels as the context says.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct DialogItem {
  int id;
  ControlKind kind;
  const char* text; // Windows-1252
  Rect rect;
  std::uint32_t style;
};

struct DialogTemplate {
  UINT id;
  const char* caption; // Windows-1252
  const char* fontFace;
  int fontPointSize;
  Rect rect;
  std::uint32_t style;
  std::uint32_t exStyle;
  std::span<const DialogItem> items;
};

// Whether a dialog is centred, over its owner or the work area, rather than put where its
// template says: an owned dialog always is, and so is a template at 0, 0.
bool IsCentred(const DialogTemplate& dialogTemplate, bool owned);

// The pixels of one horizontal dialog unit times four and of one vertical unit times eight.
struct BaseUnits {
  int x = 0;
  int y = 0;
};

// Base units of a font: the average width of "A"-"Z" "a"-"z", rounded, and the font's height.
BaseUnits BaseUnitsOfFont(int widthOfAlphabet, int height);

// Converts dialog units to pixels: x * base.x / 4 and y * base.y / 8, rounded.
Rect DialogUnitsToPixels(const Rect& units, BaseUnits base);

// The base units, widened where needed so that a control of the size units has is at least
// width by height pixels: a font whose texts run wide for its average character still shows
// them whole, and the layout keeps its proportions.
BaseUnits WidenToFit(BaseUnits base, const Rect& units, int width, int height);

// Where a window of the given outer size goes when centred over the rectangle over (the work
// area itself, or the window it belongs to), moved so that it stays inside the work area as far
// as it fits there, its top-left corner first.
Rect CenterWindow(const Rect& over, const Rect& workArea, int width, int height);

// The control that a static text names: the nearest edit control to its right on the same
// line, as a label stands before its field; -1 if there is none.
int LabelledControl(std::span<const DialogItem> items, std::size_t label);

} // namespace fw
