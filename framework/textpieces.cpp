// A piece is looked for only inside the line that holds its offset, and in a long line inside
// the block that does, so the answer costs the same at the start of a text of millions of
// characters as at its end, and the pieces cut the text the same way whichever offset a
// question starts from.
#include "textpieces.h"

#include <algorithm>

namespace fw {

namespace {

std::size_t g_charactersRead = 0;

// Where block k of line starts: near k * kPieceBlock characters into the line at a character
// boundary, no further back than a quarter block, so that blocks never overlap.
std::size_t BlockStart(const PieceSource& source, TextSpan line, std::size_t k) {
  if (k == 0)
    return line.start;
  if (k > (line.end - line.start) / kPieceBlock)
    return line.end;
  const std::size_t grid = line.start + k * kPieceBlock;
  constexpr std::size_t kReach = kPieceBlock / 4;
  return std::clamp(source.characterStartNear(grid, kReach), grid - kReach + 1, grid);
}

// The stretch in which the piece that holds offset (below the size) is looked for: its line,
// or in a long line the block that holds it.
TextSpan StretchAt(const PieceSource& source, std::size_t offset) {
  const TextSpan line = source.lineAt(offset);
  std::size_t k = (offset - line.start) / kPieceBlock;
  std::size_t next = BlockStart(source, line, k + 1);
  if (offset >= next)
    next = BlockStart(source, line, ++k + 1);
  return {BlockStart(source, line, k), next};
}

// The piece of unit that holds offset, which lies below the size.
TextSpan PieceHolding(const PieceSource& source, std::size_t offset, TextUnit unit) {
  const TextSpan stretch = StretchAt(source, offset);
  if (unit == TextUnit::Line || unit == TextUnit::Paragraph || unit == TextUnit::Whole)
    return stretch;
  TextSpan piece = stretch;
  for (const std::size_t boundary : source.boundaries(stretch, unit)) {
    if (boundary <= offset && boundary > piece.start)
      piece.start = boundary;
    if (boundary > offset && boundary < piece.end)
      piece.end = boundary;
  }
  return piece;
}

// The offset a screen reader gave, as a position of the text; none outside it.
std::optional<std::size_t> Position(const PieceSource& source, long long offset) {
  const std::size_t size = source.size();
  if (offset == -1)
    return size;
  if (offset < 0 || static_cast<unsigned long long>(offset) > size)
    return std::nullopt;
  return static_cast<std::size_t>(offset);
}

} // namespace

std::size_t AccessibleCharactersRead() noexcept {
  return g_charactersRead;
}

void CountAccessibleCharacters(std::size_t count) noexcept {
  g_charactersRead += count;
}

std::optional<TextSpan> PieceAt(const PieceSource& source, long long offset, TextUnit unit) {
  const auto at = Position(source, offset);
  if (!at)
    return std::nullopt;
  if (*at == source.size())
    return TextSpan{*at, *at};
  return PieceHolding(source, *at, unit);
}

std::optional<TextSpan> PieceBefore(const PieceSource& source, long long offset, TextUnit unit) {
  const auto at = Position(source, offset);
  if (!at)
    return std::nullopt;
  const std::size_t start = *at < source.size() ? PieceHolding(source, *at, unit).start : *at;
  if (start == 0)
    return TextSpan{0, 0};
  return PieceHolding(source, start - 1, unit);
}

std::optional<TextSpan> PieceAfter(const PieceSource& source, long long offset, TextUnit unit) {
  const auto at = Position(source, offset);
  if (!at)
    return std::nullopt;
  const std::size_t size = source.size();
  if (*at == size)
    return TextSpan{size, size};
  const std::size_t end = PieceHolding(source, *at, unit).end;
  if (end >= size)
    return TextSpan{size, size};
  return PieceHolding(source, end, unit);
}

} // namespace fw
