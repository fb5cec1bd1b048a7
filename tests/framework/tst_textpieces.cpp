// The pieces screen readers ask for, over a text whose boundaries a small stand-in for a back
// end gives: words are runs of letters and digits, a line ends after a line feed, and a
// character with a '+' after it is one with its marks.
#include "textpieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks PieceAt, PieceBefore and PieceAfter against a plain string whose boundaries can be worked
// out by hand. A table of short texts pins the answers at the edges, such as offset -1, offsets
// out of range and an empty text. A second test walks one long line, each piece's end giving the
// next offset to ask about. The source tallies the characters that boundaries is asked to look
// through, so the walk can also bound the cost of a question.
class StandIn : public fw::PieceSource {
public:
  explicit StandIn(std::string text) : m_text(std::move(text)) {}

  std::size_t size() const override { return m_text.size(); }
  fw::TextSpan lineAt(std::size_t offset) const override {
    // Offset 0 is handled apart because offset - 1 would wrap round and rfind would search the
    // whole text. Searching from offset - 1 keeps a feed at offset itself in the line it ends: in
    // "1,2\n3", offset 3 gives {0, 4} and offset 4 gives {4, 5}.
    const std::size_t feed = offset == 0 ? std::string::npos : m_text.rfind('\n', offset - 1);
    const std::size_t end = m_text.find('\n', offset);
    return {feed == std::string::npos ? 0 : feed + 1,
            end == std::string::npos ? m_text.size() : end + 1};
  }
  std::size_t characterStartNear(std::size_t position, std::size_t reach) const override {
    std::size_t at = position;
    while (at > 0 && at < m_text.size() && m_text[at] == '+' && position - at < reach)
      --at;
    // If reach runs out while still on a mark, position comes back unchanged. In "a++b" from
    // position 2, a reach of 2 gets to 0, but a reach of 1 stops on a mark and returns 2.
    return at < m_text.size() && m_text[at] == '+' ? position : at;
  }
  std::vector<std::size_t> boundaries(fw::TextSpan stretch, fw::TextUnit unit) const override {
    m_read += stretch.end - stretch.start;
    std::vector<std::size_t> found;
    // Starting one past the stretch's start leaves its two ends out of the result and keeps
    // m_text[i - 1] inside it. For words, "12 345" gives 2 and 3.
    for (std::size_t i = stretch.start + 1; i < stretch.end; ++i) {
      if (unit == fw::TextUnit::Character) {
        if (m_text[i] != '+')
          found.push_back(i);
      } else if (Wordy(m_text[i]) != Wordy(m_text[i - 1])) {
        found.push_back(i);
      }
    }
    return found;
  }
  std::size_t read() const { return m_read; }

private:
  static bool Wordy(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

  std::string m_text;
  // Mutable because boundaries is const; the searches in lineAt and characterStartNear are not
  // counted.
  mutable std::size_t m_read = 0;
};

using Answer = std::optional<fw::TextSpan>;

struct EdgeRow {
  const char* name;
  std::string text;
  long long offset;
  fw::TextUnit unit;
  Answer at;
  Answer before;
  Answer after;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in EdgeRow's namespace.
void PrintTo(const EdgeRow& row, std::ostream* out) {
  *out << row.name;
}

class Edges : public testing::TestWithParam<EdgeRow> {};

TEST_P(Edges, Answer) {
  const EdgeRow& row = GetParam();
  const StandIn source(row.text);
  EXPECT_EQ(fw::PieceAt(source, row.offset, row.unit), row.at);
  EXPECT_EQ(fw::PieceBefore(source, row.offset, row.unit), row.before);
  EXPECT_EQ(fw::PieceAfter(source, row.offset, row.unit), row.after);
}

using fw::TextSpan;
using fw::TextUnit;
// For wordInside, offset 4 lies in "345", so the space {2, 3} is the piece before and the empty
// {6, 6} at the text's end the one after.
INSTANTIATE_TEST_SUITE_P(Pieces, Edges,
                         testing::Values(EdgeRow{"wordInside", "12 345", 4, TextUnit::Word,
                                                 TextSpan{3, 6}, TextSpan{2, 3}, TextSpan{6, 6}},
                                         EdgeRow{"wordAtEnd", "12 345", 6, TextUnit::Word,
                                                 TextSpan{6, 6}, TextSpan{3, 6}, TextSpan{6, 6}},
                                         EdgeRow{"minusOneIsEnd", "12 345", -1, TextUnit::Word,
                                                 TextSpan{6, 6}, TextSpan{3, 6}, TextSpan{6, 6}},
                                         EdgeRow{"start", "12 345", 0, TextUnit::Word,
                                                 TextSpan{0, 2}, TextSpan{0, 0}, TextSpan{2, 3}},
                                         EdgeRow{"pastEnd", "12 345", 7, TextUnit::Word,
                                                 std::nullopt, std::nullopt, std::nullopt},
                                         EdgeRow{"belowMinusOne", "12 345", -2, TextUnit::Line,
                                                 std::nullopt, std::nullopt, std::nullopt},
                                         EdgeRow{"empty", "", 0, TextUnit::Character,
                                                 TextSpan{0, 0}, TextSpan{0, 0}, TextSpan{0, 0}},
                                         EdgeRow{"marksWithLetter", "a++b", 2, TextUnit::Character,
                                                 TextSpan{0, 3}, TextSpan{0, 0}, TextSpan{3, 4}},
                                         EdgeRow{"lineWithFeed", "1,2\n3", 1, TextUnit::Line,
                                                 TextSpan{0, 4}, TextSpan{0, 0}, TextSpan{4, 5}},
                                         EdgeRow{"lastLine", "1,2\n3", -1, TextUnit::Paragraph,
                                                 TextSpan{5, 5}, TextSpan{4, 5}, TextSpan{5, 5}},
                                         EdgeRow{"wordNotPastLine", "12\n34", 1, TextUnit::Word,
                                                 TextSpan{0, 2}, TextSpan{0, 0}, TextSpan{2, 3}}));

TEST(TextPieces, LongLineInBlocksThatTile) {
  // A line of many blocks: the pieces follow each other without gap or overlap, no piece is
  // longer than a block and a quarter, no question reads more than a few blocks, and a block
  // never ends between a letter and its marks.
  std::string text;
  for (std::size_t block = 1; block <= 3; ++block) {
    // Digits, a letter with marks now and then, and one with marks across the block's end.
    for (int i = 0; text.size() < block * fw::kPieceBlock - 2; ++i)
      text += i % 97 == 0 ? std::string("e++") : std::to_string(i % 10);
    // An "e++" added last may overshoot, so the text is cut to exactly two short of the block's
    // end. The letter added next sits there and its five marks run across the multiple of
    // kPieceBlock, where a plain cut would split them.
    text.resize(block * fw::kPieceBlock - 2);
    text += "e+++++";
  }
  text += "12";
  const StandIn source(text);
  for (const TextUnit unit : {TextUnit::Character, TextUnit::Word, TextUnit::Line}) {
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t before = source.read();
      const auto piece = fw::PieceAt(source, static_cast<long long>(at), unit);
      ASSERT_TRUE(piece);
      EXPECT_LE(source.read() - before, 2 * fw::kPieceBlock);
      ASSERT_EQ(piece->start, at);
      // A piece without length would leave at where it is, and the loop would never end.
      ASSERT_GT(piece->end, piece->start);
      EXPECT_LE(piece->end - piece->start, fw::kPieceBlock + fw::kPieceBlock / 4);
      // Words are left out because '+' is not a letter or digit, so a word piece may end between a
      // letter and its first mark.
      if (unit != TextUnit::Word) {
        EXPECT_TRUE(piece->end == text.size() || text[piece->end] != '+') << piece->end;
      }
      // The neighbours agree, checked near the blocks' ends and now and then elsewhere.
      if (unit != TextUnit::Character || piece->end % fw::kPieceBlock < 8 ||
          piece->end % fw::kPieceBlock > fw::kPieceBlock - 8 || piece->end % 61 == 0) {
        const auto next = fw::PieceAfter(source, static_cast<long long>(at), unit);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->start, piece->end);
        EXPECT_EQ(fw::PieceAt(source, static_cast<long long>(piece->end - 1), unit), piece);
        if (piece->end < text.size()) {
          EXPECT_EQ(fw::PieceBefore(source, static_cast<long long>(piece->end), unit), piece);
        }
      }
      at = piece->end;
    }
  }
}

} // namespace
