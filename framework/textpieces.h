// TextPieces: the character, word, sentence or line around an offset of a text, as screen
// readers ask for them, found in a stretch of bounded length however long the text is.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace fw {

// What a screen reader asks for. Paragraph and Whole are read as lines: a piece never reaches
// past the stretch around the offset.
enum class TextUnit { Character, Word, Sentence, Line, Paragraph, Whole };

// A piece of the text: [start, end).
struct TextSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const TextSpan&) const = default;
};

// What a text gives the pieces; a back end answers with its system's Unicode rules. Every
// call looks at a stretch of at most a few thousand characters.
class PieceSource {
public:
  virtual ~PieceSource() = default;
  virtual std::size_t size() const = 0;
  // The line that holds offset (below size()), its line break included.
  virtual TextSpan lineAt(std::size_t offset) const = 0;
  // A character boundary at or before position and after position - reach; position itself
  // when the stretch has none (a run of marks longer than reach is cut there).
  virtual std::size_t characterStartNear(std::size_t position, std::size_t reach) const = 0;
  // The places inside the stretch, read as a text of its own, where a piece of unit starts or
  // ends (for words: where a word starts or ends), in ascending order; the stretch's ends may
  // be left out. unit is Character, Word or Sentence.
  virtual std::vector<std::size_t> boundaries(TextSpan stretch, TextUnit unit) const = 0;
};

// The pieces are found inside a line, and a line longer than kPieceBlock is cut into blocks
// near every kPieceBlock-th character at a character boundary, the same wherever the question
// comes from; a piece ends at a block's end. In a line up to kPieceBlock characters long the
// pieces are the system's own.
inline constexpr std::size_t kPieceBlock = 4096;

// The answers, with an offset as screen readers give it: -1 is the end of the text. An offset
// outside the text has no answer. At the end of the text the piece is empty; before it, the
// last piece; after a piece that ends the text, an empty one at the end.
std::optional<TextSpan> PieceAt(const PieceSource& source, long long offset, TextUnit unit);
std::optional<TextSpan> PieceBefore(const PieceSource& source, long long offset, TextUnit unit);
std::optional<TextSpan> PieceAfter(const PieceSource& source, long long offset, TextUnit unit);

// How many characters the back ends have read or converted to answer screen readers: each
// stretch a source looks at and each text handed out counts. The tests hold every answer to a
// bounded number with it.
std::size_t AccessibleCharactersRead() noexcept;
void CountAccessibleCharacters(std::size_t count) noexcept;

} // namespace fw
