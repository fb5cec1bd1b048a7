// Tests for the long message's lines, each made UTF-16 from the Windows-1252 text and the
// characters it lacks, and the whole text with CR LF line ends as it is copied.
#include "ansi.h"
#include "boxlines.h"
#include "textlines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct BoxLinesRow {
  const char* name;
  std::u16string typed; // the text as the user would see it, with line feeds
};
void PrintTo(const BoxLinesRow& row, std::ostream* out) {
  *out << row.name;
}

// The lines of text as the box shows them: a line feed ends a line, a final one opens none.
std::vector<std::u16string> LinesOf(const std::u16string& text) {
  std::vector<std::u16string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t feed = text.find(u'\n', from);
    const std::size_t end = feed == std::u16string::npos ? text.size() : feed;
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

std::u16string WithCrlf(const std::u16string& text) {
  std::u16string crlf;
  for (const char16_t unit : text) {
    if (unit == u'\n')
      crlf += u'\r';
    crlf += unit;
  }
  return crlf;
}

// Many lines, so that lines are found from their marks and foreign characters lie on both sides
// of each line.
std::u16string ManyLines() {
  std::u16string text;
  for (int i = 0; i < 200; ++i)
    text += (i % 3 == 0 ? u"\U0001F42D?" : u"\u2192x") +
            std::u16string(static_cast<std::size_t>(i % 7), u'a') + u'\n';
  return text;
}

class BoxLinesTest : public testing::TestWithParam<BoxLinesRow> {};

// Each line, and the whole text with CR LF, as the user typed it; the copy fills exactly the
// units its size names.
TEST_P(BoxLinesTest, LinesAndCopyAsTyped) {
  const BoxLinesRow& row = GetParam();
  std::vector<fw::ForeignCharacter> foreign;
  const std::string ansi = fw::Utf16ToAnsi(row.typed, &foreign);
  const fw::BoxLines lines(fw::TextLines<char>(ansi), foreign);

  const std::vector<std::u16string> expected = LinesOf(row.typed);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(lines[i] == expected[i]) << "line " << i;

  const std::u16string crlf = WithCrlf(row.typed);
  ASSERT_EQ(lines.CrlfSize(), crlf.size());
  std::u16string copied(crlf.size() + 1, u'#');
  lines.WriteCrlf(copied.data());
  EXPECT_EQ(copied.back(), u'#') << "wrote past its size";
  copied.pop_back();
  EXPECT_TRUE(copied == crlf);
}

INSTANTIATE_TEST_SUITE_P(
    Framework, BoxLinesTest,
    testing::Values(BoxLinesRow{"pairAtLineStartAndEnd",
                                u"\U0001F42Dab\U0001F42D\n\U0001F42Dc\U0001F42D"},
                    BoxLinesRow{"realQuestionMark", u"a?b\n?\u2192?\n??"},
                    BoxLinesRow{"foreignAtTheVeryEnd", u"x\ny\u2192"},
                    BoxLinesRow{"pairAtTheVeryEnd", u"x\n\U0001F42D"},
                    BoxLinesRow{"loneSurrogate", std::u16string(u"a") + char16_t(0xDC00) + u"\nb"},
                    BoxLinesRow{"crlfCount", u"\n\n\u20AC\xE4\n\n"},
                    BoxLinesRow{"plainText", u"Summe: 7\nMittel: 3,5\n"},
                    BoxLinesRow{"manyLines", ManyLines()}),
    testing::PrintToStringParamName());

// A stretch from the middle of a text takes only the foreign characters that fall in it.
TEST(Ansi, StretchOfATextWithItsForeignCharacters) {
  const std::u16string typed = u"\U0001F42D?\n\u2192x\U0001F42D\n\u2192";
  std::vector<fw::ForeignCharacter> foreign;
  const std::string ansi = fw::Utf16ToAnsi(typed, &foreign);
  ASSERT_EQ(ansi, "??\n?x?\n?");
  // From the real question mark to the last line feed: the mouse before it and the arrow after
  // it stay out.
  const std::string_view stretch = std::string_view(ansi).substr(1, 6);
  const std::u16string expected = u"?\r\n\u2192x\U0001F42D\r\n";
  ASSERT_EQ(fw::Utf16Size(stretch, 1, foreign, true), expected.size());
  std::u16string written(expected.size(), u'#');
  EXPECT_EQ(fw::WriteUtf16(stretch, 1, foreign, true, written.data()),
            written.data() + written.size());
  EXPECT_TRUE(written == expected);
  EXPECT_EQ(fw::Utf16Size(stretch, 1, foreign), expected.size() - 2);
}

} // namespace
