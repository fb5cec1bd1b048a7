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
