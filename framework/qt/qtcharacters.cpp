// The edit model's questions about characters, answered by Qt's Unicode data.
#include "../characters.h"

#include <QChar>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <array>

namespace fw::platform {

void MarkCharacterStarts(std::u16string_view stretch, bool* starts) {
  const auto size = static_cast<qsizetype>(stretch.size());
  for (qsizetype i = 0; i <= size; ++i)
    starts[i] = false;
  starts[0] = true;
  starts[size] = true;
  if (size == 0)
    return;
  // The finder's attributes on the stack for a stretch the model asks about, so that a step
  // needs no memory of the heap.
  std::array<unsigned char, kCharacterStretch + 2> buffer;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, QStringView(stretch.data(), size),
                             buffer.data(), static_cast<qsizetype>(buffer.size()));
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at <= size; at = finder.toNextBoundary())
    starts[at] = true;
}

bool IsBlank(char32_t code) {
  return QChar::isSpace(code);
}

StrongDirection StrongDirectionOf(char32_t code) {
  switch (QChar::direction(code)) {
  case QChar::DirL:
    return StrongDirection::LeftToRight;
  case QChar::DirR:
  case QChar::DirAL:
    return StrongDirection::RightToLeft;
  default:
    return StrongDirection::None;
  }
}

} // namespace fw::platform
