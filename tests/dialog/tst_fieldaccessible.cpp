// What screen readers are told of the order field's and the long report's text around an
// offset: every boundary at every offset answers, and from a bounded piece of the text.
#include "qt/lineeditor.h"
#include "qt/lineeditoraccessible.h"
#include "qt/lineview.h"
#include "qt/lineviewaccessible.h"
#include "textpieces.h"

#include "ordertext.h"

#include <QTest>
#include <QTextBoundaryFinder>

#include <memory>
#include <string>
#include <vector>

namespace {

// Characters, words and sentences have boundaries inside a short text; paragraph, line and
// no-boundary queries share one expectation in Expected, the whole text.
constexpr QAccessible::TextBoundaryType kKinds[] = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};

// The data table of chosenAnswers carries these values as plain ints and the test casts them back,
// so both sides have to use this enum rather than literal numbers.
enum class Question { At, Before, After };
constexpr Question kQuestions[] = {Question::At, Question::Before, Question::After};

const char* Name(Question question) {
  return question == Question::At ? "at" : question == Question::Before ? "before" : "after";
}

// The default value, no text and -1..-1, is the answer for an offset outside the text. Offsets
// count UTF-16 code units and end is exclusive, so an empty piece inside the valid range has start
// equal to end instead of -1.
struct Answer {
  QString text;
  int start = -1;
  int end = -1;
  bool operator==(const Answer&) const = default;
};

// Turns the three separate query methods into one call, so that the tests can loop over the
// questions. The offsets go in as -1, so a query that leaves them unset shows up as -1 in the
// comparison.
Answer Ask(const QAccessibleTextInterface& text, Question question, int offset,
           QAccessible::TextBoundaryType kind) {
  Answer answer;
  answer.text = question == Question::At
                    ? text.textAtOffset(offset, kind, &answer.start, &answer.end)
                : question == Question::Before
                    ? text.textBeforeOffset(offset, kind, &answer.start, &answer.end)
                    : text.textAfterOffset(offset, kind, &answer.start, &answer.end);
  return answer;
}

// The answer for a short text worked out from Qt's boundaries over the whole text: a piece
// runs from a boundary that starts or ends an item to the next; a line is the whole text.
Answer Expected(const QString& text, Question question, int offset,
                QAccessible::TextBoundaryType kind) {
  const int size = static_cast<int>(text.size());
  // -1 stands for the end of the text and is valid; -2 and size + 1 are the nearest offsets that
  // are not.
  if (offset < -1 || offset > size)
    return {};
  const int at = offset == -1 ? size : offset;
  // The cuts stay in ascending order, with 0 first and size last; the lookup below relies on that.
  // Paragraph, line and no-boundary queries add nothing between them, which makes the whole text
  // one piece.
  std::vector<int> cuts{0};
  if (kind == QAccessible::CharBoundary || kind == QAccessible::WordBoundary ||
      kind == QAccessible::SentenceBoundary) {
    QTextBoundaryFinder finder(kind == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                               : kind == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                   : QTextBoundaryFinder::Sentence,
                               text);
    // The finder returns -1 when it has no further boundary, which ends the loop; the boundary at
    // size is left out here because it is added afterwards. Boundaries that neither start nor end
    // an item are skipped: in the flagInWord text the first word piece therefore runs 0..5, over
    // flag and comma together, and is not cut at 4.
    for (qsizetype b = finder.toNextBoundary(); b > 0 && b < size; b = finder.toNextBoundary())
      if (finder.boundaryReasons() &
          (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
        cuts.push_back(static_cast<int>(b));
  }
  cuts.push_back(size);
  // Finds the piece around a position: the last cut at or before it and the first cut after it.
  // For words in "12 34" the cuts are 0, 2, 3, 5, so position 2 gives the blank, 2..3. The
  // position must lie in 0..size-1, or no cut follows it and end stays -1; the cases below keep to
  // that.
  auto holding = [&](int position) {
    Answer piece;
    for (const int cut : cuts) {
      if (cut <= position)
        piece.start = cut;
      if (cut > position && piece.end < 0)
        piece.end = cut;
    }
    piece.text = text.mid(piece.start, piece.end - piece.start);
    return piece;
  };
  const Answer empty{{}, at, at};
  switch (question) {
  case Question::At:
    return at == size ? empty : holding(at);
  case Question::Before: {
    // At the end of the text no piece holds the offset, so size itself serves as the start and the
    // piece before it is the last one: in "2,3,1" a character query before 5 looks up position 4
    // and gives "1", 4..5. In the first piece nothing precedes, and the answer is empty at 0.
    const int start = at == size ? size : holding(at).start;
    return start == 0 ? Answer{{}, 0, 0} : holding(start - 1);
  }
  case Question::After: {
    if (at == size)
      return empty;
    // The next piece is the one holding this piece's end, since end is exclusive. For words in "12
    // 34" at offset 0, end is 2 and the answer is 2..3. After the last piece the answer is empty
    // at size.
    const int end = holding(at).end;
    return end == size ? Answer{{}, size, size} : holding(end);
  }
  }
  return {};
}

QString Describe(const Answer& answer) {
  return QStringLiteral("\"%1\" %2..%3").arg(answer.text).arg(answer.start).arg(answer.end);
}

// Most of what one answer may read: a few stretches of a block and a quarter each.
constexpr std::size_t kMostRead = 6 * fw::kPieceBlock;

// Repeats 0 to 9, so Digits(12) is "012345678901". Word rules do not break between digits, which
// makes the result a single word of whatever length is wanted, and the changing digits reveal a
// piece taken from a slightly wrong place.
QString Digits(qsizetype size) {
  QString digits;
  for (qsizetype i = 0; i < size; ++i)
    digits += QLatin1Char(static_cast<char>('0' + i % 10));
  return digits;
}

} // namespace

// The data-driven tests compare short texts with Expected or with written-out answers; the
// long-text tests instead check limits on what is read and how pieces join, as the cuts in a long
// text depend on the block size.
class TestFieldAccessible : public QObject {
  Q_OBJECT

private slots:
  void init();
  void everyOffsetAnswers_data();
  void everyOffsetAnswers();
  void chosenAnswers_data();
  void chosenAnswers();
  void longTextReadInPieces();
  void piecesTileALongLine_data();
  void piecesTileALongLine();
  void reportLineBounded();

private:
  std::unique_ptr<fw::LineEditor> m_editor;
  std::unique_ptr<fw::LineEditorAccessible> m_access;
};

// Qt Test calls this before each data row, so no text is carried from one row to the next. The
// editor has to exist first, as the interface is built on its pointer.
void TestFieldAccessible::init() {
  m_editor = std::make_unique<fw::LineEditor>();
  m_access = std::make_unique<fw::LineEditorAccessible>(m_editor.get());
}

// Several rows hold characters of more than one code unit, so that the offsets tried also fall
// inside them: the flag takes four units, the emoji two, and the accented e three. The direction
// marks and the empty text test the edges where an item may start late or not at all.
void TestFieldAccessible::everyOffsetAnswers_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("order") << QStringLiteral("2,3,1");
  QTest::newRow("blanks") << QStringLiteral(" 2 , 3. 1  ");
  QTest::newRow("flagFirst") << QStringLiteral("\U0001F1E9\U0001F1EA,2");
  QTest::newRow("rlmFirst") << QStringLiteral("\u200F2,3");
  QTest::newRow("rleFirst") << QStringLiteral("\u202B2,3\u202C");
  QTest::newRow("emoji") << QStringLiteral("1,\U0001F600,2");
  QTest::newRow("accents") << QStringLiteral("e\u0301\u0302,1 a\u0308");
  QTest::newRow("hebrew") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD 12,3");
  QTest::newRow("lineBreak") << QStringLiteral("1,2\n3. 4");
  QTest::newRow("empty") << QString();
}

void TestFieldAccessible::everyOffsetAnswers() {
  // Each boundary kind at every offset, the end and -1 included, with each question: the
  // answer comes (a query that looped would stop the test at its time limit) and is the piece
  // Qt's boundaries give; an offset outside the text has none.
  QFETCH(QString, text);
  m_editor->setText(text);
  const int size = static_cast<int>(text.size());
  QCOMPARE(m_access->characterCount(), size);
  for (const auto kind : kKinds) {
    for (const Question question : kQuestions) {
      // Runs from one invalid offset below to one above, size + 4 offsets in all: for "2,3,1" that
      // is -2 to 6, nine offsets, or 162 queries over the six kinds and three questions.
      for (int offset = -2; offset <= size + 1; ++offset) {
        const Answer answer = Ask(*m_access, question, offset, kind);
        const Answer expected = Expected(text, question, offset, kind);
        // Compared by hand instead of with QCOMPARE, so that the failure names the kind, question
        // and offset. QFAIL leaves the function, so only the first mismatch of a row is reported.
        if (answer != expected)
          QFAIL(qPrintable(QStringLiteral("kind %1, %2 %3: %4, not %5")
                               .arg(kind)
                               .arg(QLatin1String(Name(question)))
                               .arg(offset)
                               .arg(Describe(answer), Describe(expected))));
      }
    }
  }
}

void TestFieldAccessible::chosenAnswers_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("question");
  QTest::addColumn<int>("offset");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("piece");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("end");
  const QString order = QStringLiteral("2,3,1");
  const auto at = static_cast<int>(Question::At);
  const auto before = static_cast<int>(Question::Before);
  const auto after = static_cast<int>(Question::After);
  QTest::newRow("wordAtEnd") << order << at << 5 << int(QAccessible::WordBoundary) << QString() << 5
                             << 5;
  QTest::newRow("sentenceAtEnd") << order << at << -1 << int(QAccessible::SentenceBoundary)
                                 << QString() << 5 << 5;
  QTest::newRow("characterBeforeEnd")
      << order << before << -1 << int(QAccessible::CharBoundary) << QStringLiteral("1") << 4 << 5;
  // Commas between digits do not end a word, so the whole order is one word.
  QTest::newRow("numbersOneWord") << order << at << 2 << int(QAccessible::WordBoundary) << order
                                  << 0 << 5;
  QTest::newRow("lineIsText") << order << at << 3 << int(QAccessible::LineBoundary) << order << 0
                              << 5;
  // Blanks between words are pieces too: the piece after "12" is the blank, not "34".
  QTest::newRow("wordAfterBlank") << QStringLiteral("12 34") << after << 0
                                  << int(QAccessible::WordBoundary) << QStringLiteral(" ") << 2
                                  << 3;
  QTest::newRow("flagWhole") << QStringLiteral("\U0001F1E9\U0001F1EA,2") << at << 0
                             << int(QAccessible::CharBoundary)
                             << QStringLiteral("\U0001F1E9\U0001F1EA") << 0 << 4;
  QTest::newRow("flagInWord") << QStringLiteral("\U0001F1E9\U0001F1EA,2") << at << 0
                              << int(QAccessible::WordBoundary)
                              << QStringLiteral("\U0001F1E9\U0001F1EA,") << 0 << 5;
  QTest::newRow("rlmWord") << QStringLiteral("\u200F2,3") << at << 0
                           << int(QAccessible::WordBoundary) << QStringLiteral("\u200F") << 0 << 1;
  // Offset 1 is inside the character, on its first accent, and the answer still starts at the
  // letter, at 0.
  QTest::newRow("accentWithLetter")
      << QStringLiteral("e\u0301\u0302,1") << at << 1 << int(QAccessible::CharBoundary)
      << QStringLiteral("e\u0301\u0302") << 0 << 3;
  QTest::newRow("emojiWhole") << QStringLiteral("1,\U0001F600") << before << 4
                              << int(QAccessible::CharBoundary) << QStringLiteral("\U0001F600") << 2
                              << 4;
  // The text has five units, so 6 is outside and gives -1..-1, while 5 is the end and gives 5..5.
  QTest::newRow("pastEnd") << order << at << 6 << int(QAccessible::CharBoundary) << QString() << -1
                           << -1;
  QTest::newRow("emptyText") << QString() << at << 0 << int(QAccessible::WordBoundary) << QString()
                             << 0 << 0;
}

void TestFieldAccessible::chosenAnswers() {
  // The answers that Qt's own default got wrong or never gave, written out.
  QFETCH(QString, text);
  QFETCH(int, question);
  QFETCH(int, offset);
  QFETCH(int, kind);
  QFETCH(QString, piece);
  QFETCH(int, start);
  QFETCH(int, end);
  m_editor->setText(text);
  const Answer answer = Ask(*m_access, static_cast<Question>(question), offset,
                            static_cast<QAccessible::TextBoundaryType>(kind));
  QCOMPARE(answer.text, piece);
  QCOMPARE(answer.start, start);
  QCOMPARE(answer.end, end);
}

void TestFieldAccessible::longTextReadInPieces() {
  // 10^6 mice, 6.9 million characters: no answer reads or converts more than a few blocks of
  // the text, which a read of the whole text would (counted, not timed).
  const QString order = QString::fromStdString(OrderText(OrderShape::Ascending, 1000000));
  m_editor->setText(order);
  const int size = static_cast<int>(order.size());
  QCOMPARE(m_access->characterCount(), size);
  const int block = static_cast<int>(fw::kPieceBlock);
  // The offsets lie at both ends of the text, on either side of the first block edge, a little
  // past a later edge and in the middle, where a piece has to be cut out of surrounding text.
  for (const int offset : {0, 1, block - 1, block, 3 * block + 7, size / 2, size - 1, size, -1}) {
    for (const auto kind : kKinds) {
      for (const Question question : kQuestions) {
        // The counter is a running total, so each query is measured by the difference around it;
        // nothing else may query the interface between the two readings.
        const std::size_t before = fw::AccessibleCharactersRead();
        const Answer answer = Ask(*m_access, question, offset, kind);
        const std::size_t read = fw::AccessibleCharactersRead() - before;
        // Three conditions for each answer: the text read stays under the limit, the piece is at
        // most a block and a quarter long, and its text matches its own offsets. The last also
        // holds for empty answers, where start equals end.
        if (read > kMostRead || answer.text.size() > block + block / 4 ||
            answer.text != order.mid(answer.start, answer.end - answer.start))
          QFAIL(qPrintable(QStringLiteral("kind %1, %2 %3: read %4 for %5..%6")
                               .arg(kind)
                               .arg(QLatin1String(Name(question)))
                               .arg(offset)
                               .arg(read)
                               .arg(answer.start)
                               .arg(answer.end)));
      }
    }
  }
  // A line in the middle is the block around the offset.
  const Answer line = Ask(*m_access, Question::At, size / 2, QAccessible::LineBoundary);
  QVERIFY(line.start <= size / 2 && size / 2 < line.end);
  // The lower limit catches an interface that meets the reading limit merely by returning tiny
  // pieces.
  QVERIFY(line.end - line.start >= block * 3 / 4);
  // The text around the caret is what is asked for, and no more.
  const std::size_t before = fw::AccessibleCharactersRead();
  QCOMPARE(m_access->text(size / 2 - 10, size / 2 + 10), order.mid(size / 2 - 10, 20));
  QCOMPARE(fw::AccessibleCharactersRead() - before, std::size_t{20});
}

void TestFieldAccessible::piecesTileALongLine_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("kind");
  const int block = static_cast<int>(fw::kPieceBlock);
  const QString order = QString::fromStdString(OrderText(OrderShape::Ascending, 3000));
  QTest::newRow("orderWords") << order << int(QAccessible::WordBoundary);
  QTest::newRow("orderLines") << order << int(QAccessible::LineBoundary);
  // Characters of several code units where a block would end.
  QString accents = Digits(block - 2);
  // The first accented e takes the units block - 2 to block, so a cut at exactly block would part
  // its last accent from it.
  for (int i = 0; i < 6; ++i)
    accents += QStringLiteral("e\u0301\u0308");
  accents += Digits(100);
  QTest::newRow("accentsAtEdge") << accents << int(QAccessible::CharBoundary);
  QString flags = Digits(block - 3);
  // The first flag takes the units block - 3 to block, so a cut at block would split a surrogate
  // pair. Flags standing side by side are also paired from the start of their run, so reading from
  // the middle of the run could pair the wrong halves.
  for (int i = 0; i < 5; ++i)
    flags += QStringLiteral("\U0001F1E9\U0001F1EA");
  flags += Digits(10);
  QTest::newRow("flagsAtEdge") << flags << int(QAccessible::CharBoundary);
  QTest::newRow("digitsWord") << Digits(3 * block + 5) << int(QAccessible::WordBoundary);
}

void TestFieldAccessible::piecesTileALongLine() {
  // Walked piece after piece, a line longer than a block is cut into pieces that follow each
  // other without gap or overlap, are the the same asked at their last offset, never
  // split a character, and step back the same way.
  QFETCH(QString, text);
  QFETCH(int, kind);
  const auto boundary = static_cast<QAccessible::TextBoundaryType>(kind);
  m_editor->setText(text);
  const int size = static_cast<int>(text.size());
  // This finder runs over the whole text and so judges the cuts independently of the pieces the
  // interface works from.
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  std::vector<Answer> pieces{Ask(*m_access, Question::At, 0, boundary)};
  while (pieces.back().end < size) {
    // A reference into the vector, which push_back may invalidate; the push therefore has to
    // remain the last statement of the loop.
    const Answer& last = pieces.back();
    QCOMPARE(last.text, text.mid(last.start, last.end - last.start));
    // An empty piece would never bring the walk closer to size, so this check also keeps the loop
    // finite.
    QVERIFY2(last.end > last.start, qPrintable(Describe(last)));
    characters.setPosition(last.end);
    QVERIFY2(characters.isAtBoundary(), qPrintable(Describe(last)));
    QCOMPARE(Ask(*m_access, Question::At, last.end - 1, boundary), last);
    const Answer next = Ask(*m_access, Question::After, last.start, boundary);
    QCOMPARE(next.start, last.end);
    // Stepping back is checked for a sample only: whenever the number of pieces so far is a
    // multiple of 16, and for each piece starting within the first eight units of a block, where a
    // cut is likeliest to differ by direction.
    if (pieces.size() % 16 == 0 || next.start % static_cast<int>(fw::kPieceBlock) < 8)
      QCOMPARE(Ask(*m_access, Question::Before, next.start, boundary), last);
    pieces.push_back(next);
  }
  QCOMPARE(pieces.back().end, size);
  QCOMPARE(Ask(*m_access, Question::Before, -1, boundary), pieces.back());
}

void TestFieldAccessible::reportLineBounded() {
  // The long report's box answers from the same pieces: its lines whole, and a line of a
  // million characters in blocks.
  std::string report = "Maus 1 gewann 0mal.\n";
  report += std::string(1000000, 'x') + "\nEnde\n";
  fw::LineView view{fw::TextLines<char>(report)};
  fw::LineViewAccessible access(&view);
  Answer first = Ask(access, Question::At, 3, QAccessible::LineBoundary);
  // The line break belongs to its line: 19 characters and the break make 0..20, and the next line
  // starts at 20.
  QCOMPARE(first, (Answer{QStringLiteral("Maus 1 gewann 0mal.\n"), 0, 20}));
  QCOMPARE(Ask(access, Question::At, 5, QAccessible::WordBoundary),
           (Answer{QStringLiteral("1"), 5, 6}));
  QCOMPARE(Ask(access, Question::At, 1, QAccessible::WordBoundary),
           (Answer{QStringLiteral("Maus"), 0, 4}));
  // The run of x offers no boundary to cut at, so the piece is exactly one block, starting where
  // the first line ends.
  QCOMPARE(Ask(access, Question::After, 1, QAccessible::SentenceBoundary),
           (Answer{QString(static_cast<qsizetype>(fw::kPieceBlock), QLatin1Char('x')), 20,
                   20 + static_cast<int>(fw::kPieceBlock)}));
  const std::size_t before = fw::AccessibleCharactersRead();
  const Answer inside = Ask(access, Question::At, 500000, QAccessible::LineBoundary);
  QVERIFY(fw::AccessibleCharactersRead() - before <= kMostRead);
  QVERIFY(inside.start <= 500000 && 500000 < inside.end);
  QVERIFY(inside.end - inside.start <= static_cast<int>(fw::kPieceBlock * 5 / 4));
  // Before the end stands the last line with its break, five characters. The report is plain
  // ASCII, so its byte count is also its count of code units.
  QCOMPARE(Ask(access, Question::Before, -1, QAccessible::LineBoundary),
           (Answer{QStringLiteral("Ende\n"), static_cast<int>(report.size()) - 5,
                   static_cast<int>(report.size())}));
}

QTEST_MAIN(TestFieldAccessible)
#include "tst_fieldaccessible.moc"
