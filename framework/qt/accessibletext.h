// What the field's and the long report's objects for screen readers share: Qt's boundaries
// for the common part's pieces, and the answers to "text at, before and after an offset".
#pragma once

#include "../textpieces.h"

#include <QAccessible>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <vector>

namespace fw {

// Where pieces of unit start or end in stretch, a text of its own that begins at base of the
// whole text, as Qt's boundary finder has them.
std::vector<std::size_t> QtBoundaries(QStringView stretch, std::size_t base, TextUnit unit);

enum class PieceQuestion { At, Before, After };

// Answers a screen reader's question about the piece of the given boundary type around
// offset: its ends go to startOffset and endOffset (both -1 when the offset lies outside the
// text), and its text is read by read, with the ends as ints.
QString AnswerPiece(const PieceSource& source, PieceQuestion question, int offset,
                    QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset,
                    const std::function<QString(int, int)>& read);

} // namespace fw
