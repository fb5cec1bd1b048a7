// Dialog-unit geometry: sizes, centring and which label names which field.
#include "dialogtemplate.h"

#include <algorithm>

namespace fw {

namespace {

// a * b / c, rounded to the nearest whole number, as window systems scale dialog units.
int MulDivRounded(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

BaseUnits WidenToFit(BaseUnits base, const Rect& units, int width, int height) {
  // The smallest whole base unit that DialogUnitsToPixels rounds up to the pixels asked for:
  // (units * base + 2) / 4 >= width, and (units * base + 4) / 8 >= height.
  const auto atLeast = [](int current, int extent, int pixels, int perUnit) {
    if (extent <= 0 || pixels <= 0)
      return current;
    const long long needed = static_cast<long long>(perUnit) * pixels - perUnit / 2;
    return std::max(current, static_cast<int>((needed + extent - 1) / extent));
  };
  return {atLeast(base.x, units.width, width, 4), atLeast(base.y, units.height, height, 8)};
}

bool IsCentred(const DialogTemplate& dialogTemplate, bool owned) {
  return owned || (dialogTemplate.rect.x == 0 && dialogTemplate.rect.y == 0);
}

BaseUnits BaseUnitsOfFont(int widthOfAlphabet, int height) {
  return {(widthOfAlphabet + 26) / 52, height};
}

Rect DialogUnitsToPixels(const Rect& units, BaseUnits base) {
  return {MulDivRounded(units.x, base.x, 4), MulDivRounded(units.y, base.y, 8),
          MulDivRounded(units.width, base.x, 4), MulDivRounded(units.height, base.y, 8)};
}

Rect CenterWindow(const Rect& over, const Rect& workArea, int width, int height) {
  auto place = [](int centred, int start, int room, int size) {
    return std::max(start, std::min(centred, start + room - size));
  };
  return {place(over.x + (over.width - width) / 2, workArea.x, workArea.width, width),
          place(over.y + (over.height - height) / 2, workArea.y, workArea.height, height), width,
          height};
}

int LabelledControl(std::span<const DialogItem> items, std::size_t label) {
  const Rect& text = items[label].rect;
  int found = -1;
  int nearest = 0;
  for (const DialogItem& item : items) {
    const Rect& field = item.rect;
    const bool sameLine = field.y < text.y + text.height && text.y < field.y + field.height;
    const int gap = field.x - (text.x + text.width);
    if (item.kind == ControlKind::Edit && sameLine && field.x >= text.x &&
        (found == -1 || gap < nearest)) {
      found = item.id;
      nearest = gap;
    }
  }
  return found;
}

} // namespace fw
