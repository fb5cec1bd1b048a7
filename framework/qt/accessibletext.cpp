// Qt's answers to the few Unicode questions the pieces ask, and the answers in Qt's terms.
#include "accessibletext.h"

#include <QTextBoundaryFinder>

#include <new>

namespace fw {

std::vector<std::size_t> QtBoundaries(QStringView stretch, std::size_t base, TextUnit unit) {
  CountAccessibleCharacters(static_cast<std::size_t>(stretch.size()));
  const QTextBoundaryFinder::BoundaryType type =
      unit == TextUnit::Character ? QTextBoundaryFinder::Grapheme
      : unit == TextUnit::Word    ? QTextBoundaryFinder::Word
                                  : QTextBoundaryFinder::Sentence;
  std::vector<std::size_t> found;
  QTextBoundaryFinder finder(type, stretch);
  // As Qt's own answers have them: a boundary that neither starts nor ends an item, such as
  // one inside a run of blanks and punctuation between words, does not cut it.
  constexpr auto kCuts = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < stretch.size();
       at = finder.toNextBoundary()) {
    if (finder.boundaryReasons() & kCuts)
      found.push_back(base + static_cast<std::size_t>(at));
  }
  return found;
}

QString AnswerPiece(const PieceSource& source, PieceQuestion question, int offset,
                    QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset,
                    const std::function<QString(int, int)>& read) {
  TextUnit unit = TextUnit::Line;
  switch (boundaryType) {
  case QAccessible::CharBoundary:
    unit = TextUnit::Character;
    break;
  case QAccessible::WordBoundary:
    unit = TextUnit::Word;
    break;
  case QAccessible::SentenceBoundary:
    unit = TextUnit::Sentence;
    break;
  case QAccessible::ParagraphBoundary:
    unit = TextUnit::Paragraph;
    break;
  case QAccessible::LineBoundary:
    unit = TextUnit::Line;
    break;
  case QAccessible::NoBoundary:
    unit = TextUnit::Whole;
    break;
  }
  // A lack of memory on the way is an answer without a piece: the answer goes back through
  // Qt, which could not take an exception.
  try {
    const std::optional<TextSpan> piece =
        question == PieceQuestion::At       ? PieceAt(source, offset, unit)
        : question == PieceQuestion::Before ? PieceBefore(source, offset, unit)
                                            : PieceAfter(source, offset, unit);
    if (piece) {
      *startOffset = static_cast<int>(piece->start);
      *endOffset = static_cast<int>(piece->end);
      return read(*startOffset, *endOffset);
    }
  } catch (const std::bad_alloc&) {
  }
  *startOffset = *endOffset = -1;
  return {};
}

} // namespace fw
