// The order field beside Qt's stock line edit, at the sizes of long orders: a keystroke at the
// start, middle and end, a paste over the whole text, select all and delete, and a word move,
// each until the field is painted; a keystroke with what an input method then asks, and a
// screen reader's usual questions of the field.
#include "ordertext.h"
#include "qt/lineeditor.h"
#include "qt/lineeditoraccessible.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <climits>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

const QString& Order(int mice) {
  static std::map<int, QString> orders;
  QString& order = orders[mice];
  if (order.isEmpty())
    order = QString::fromStdString(OrderText(OrderShape::Ascending, mice));
  return order;
}

// A field of the kind, shown as in the dialog, holding the order of mice.
template <typename Field>
std::unique_ptr<Field> MakeField(int mice) {
  auto field = std::make_unique<Field>();
  if constexpr (std::is_same_v<Field, QLineEdit>)
    field->setMaxLength(INT_MAX);
  field->resize(200, 24);
  field->show();
  field->setFocus();
  field->setText(Order(mice));
  return field;
}

template <typename Field>
void SetCursor(Field* field, int position) {
  if constexpr (std::is_same_v<Field, QLineEdit>)
    field->setCursorPosition(position);
  else
    field->setSelection(position, position);
}

// Painted into an image of its own, which the offscreen platform cannot skip.
template <typename Field>
void Paint(Field* field) {
  field->grab();
}

// where: 0 the start, 1 the middle, 2 the end. The keystrokes type a digit and take it out
// again in turn, so the text keeps its length.
template <typename Field>
void BM_Keystroke(benchmark::State& state) {
  const auto mice = static_cast<int>(state.range(0));
  const auto field = MakeField<Field>(mice);
  const int size = static_cast<int>(field->text().size());
  const int at = state.range(1) == 0 ? 0 : state.range(1) == 1 ? size / 2 : size;
  SetCursor(field.get(), at);
  // The field's text is shared with the order until the first edit, which copies it once;
  // the keystrokes timed are those after it.
  QTest::keyClick(field.get(), Qt::Key_7);
  QTest::keyClick(field.get(), Qt::Key_Backspace);
  Paint(field.get());
  bool typed = false;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    QTest::keyClick(field.get(), typed ? Qt::Key_Backspace : Qt::Key_7);
    Paint(field.get());
    state.SetIterationTime(Seconds(start, Clock::now()));
    typed = !typed;
  }
  if (field->text().size() != size && field->text().size() != size + 1)
    state.SkipWithError("the keystrokes did not edit the text");
}

template <typename Field>
void BM_PasteOverAll(benchmark::State& state) {
  const auto mice = static_cast<int>(state.range(0));
  const auto field = MakeField<Field>(mice);
  QGuiApplication::clipboard()->setText(Order(mice));
  for (auto _ : state) {
    field->selectAll();
    const Clock::time_point start = Clock::now();
    QTest::keyClick(field.get(), Qt::Key_V, Qt::ControlModifier);
    Paint(field.get());
    state.SetIterationTime(Seconds(start, Clock::now()));
  }
  if (field->text() != Order(mice))
    state.SkipWithError("the paste did not give the order");
}

template <typename Field>
void BM_SelectAllAndDelete(benchmark::State& state) {
  const auto mice = static_cast<int>(state.range(0));
  const auto field = MakeField<Field>(mice);
  for (auto _ : state) {
    state.PauseTiming();
    field->setText(Order(mice));
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    QTest::keyClick(field.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field.get(), Qt::Key_Delete);
    Paint(field.get());
    state.SetIterationTime(Seconds(start, Clock::now()));
    if (!field->text().isEmpty()) {
      state.SkipWithError("the text was not deleted");
      break;
    }
  }
}

// Ctrl+Left and Ctrl+Right in turn in the middle of the text.
template <typename Field>
void BM_WordMove(benchmark::State& state) {
  const auto mice = static_cast<int>(state.range(0));
  const auto field = MakeField<Field>(mice);
  SetCursor(field.get(), static_cast<int>(field->text().size() / 2));
  Paint(field.get());
  bool left = true;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    QTest::keyClick(field.get(), left ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
    Paint(field.get());
    state.SetIterationTime(Seconds(start, Clock::now()));
    left = !left;
  }
}

// A keystroke in the middle, then everything an input method reads when it is told of it, as
// Qt's Wayland text input reads it, and the paint.
template <typename Field>
void BM_KeystrokeToldToInputMethod(benchmark::State& state) {
  const auto mice = static_cast<int>(state.range(0));
  const auto field = MakeField<Field>(mice);
  SetCursor(field.get(), static_cast<int>(field->text().size() / 2));
  QTest::keyClick(field.get(), Qt::Key_7);
  QTest::keyClick(field.get(), Qt::Key_Backspace);
  bool typed = false;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    QTest::keyClick(field.get(), typed ? Qt::Key_Backspace : Qt::Key_7);
    QInputMethodQueryEvent query(Qt::ImQueryAll);
    QCoreApplication::sendEvent(field.get(), &query);
    benchmark::DoNotOptimize(query.value(Qt::ImSurroundingText));
    Paint(field.get());
    state.SetIterationTime(Seconds(start, Clock::now()));
    typed = !typed;
  }
}

// One of a screen reader's usual questions of the field, with the cursor in the middle:
// 0 the count, 1 the caret, 2 the character, 3 the word and 4 the line at the caret, 5 the
// text around it, 6 the character's extents.
void BM_ScreenReaderCall(benchmark::State& state) {
  const auto mice = static_cast<int>(state.range(0));
  const auto field = MakeField<fw::LineEditor>(mice);
  const int caret = static_cast<int>(field->text().size() / 2);
  SetCursor(field.get(), caret);
  Paint(field.get());
  fw::LineEditorAccessible access(field.get());
  int start = 0;
  int end = 0;
  for (auto _ : state) {
    const Clock::time_point begin = Clock::now();
    switch (state.range(1)) {
    case 0:
      benchmark::DoNotOptimize(access.characterCount());
      break;
    case 1:
      benchmark::DoNotOptimize(access.cursorPosition());
      break;
    case 2:
      benchmark::DoNotOptimize(access.textAtOffset(caret, QAccessible::CharBoundary, &start, &end));
      break;
    case 3:
      benchmark::DoNotOptimize(access.textAtOffset(caret, QAccessible::WordBoundary, &start, &end));
      break;
    case 4:
      benchmark::DoNotOptimize(access.textAtOffset(caret, QAccessible::LineBoundary, &start, &end));
      break;
    case 5:
      benchmark::DoNotOptimize(access.text(caret - 40, caret + 40));
      break;
    default:
      benchmark::DoNotOptimize(access.characterRect(caret));
      break;
    }
    state.SetIterationTime(Seconds(begin, Clock::now()));
  }
}

using fw::LineEditor;

// The order field at 10^6 and 10^7 mice (6.9 and 78.9 million characters). The stock field
// takes over a second per keystroke at 10^6 mice already, so it runs at 10^5 and 10^6 with a
// few iterations, and not at 10^7, where one keystroke would take it a quarter of a minute.
void FieldSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Keystroke<LineEditor>)
    ->ArgsProduct({{1000000, 10000000}, {0, 1, 2}})
    ->Apply(FieldSizes)
    ->Iterations(40);
BENCHMARK(BM_Keystroke<QLineEdit>)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}})
    ->Apply(FieldSizes)
    ->Iterations(2);
BENCHMARK(BM_PasteOverAll<LineEditor>)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Apply(FieldSizes)
    ->Iterations(5);
BENCHMARK(BM_PasteOverAll<QLineEdit>)->Arg(100000)->Arg(1000000)->Apply(FieldSizes)->Iterations(2);
BENCHMARK(BM_SelectAllAndDelete<LineEditor>)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Apply(FieldSizes)
    ->Iterations(5);
BENCHMARK(BM_SelectAllAndDelete<QLineEdit>)
    ->Arg(100000)
    ->Arg(1000000)
    ->Apply(FieldSizes)
    ->Iterations(2);
BENCHMARK(BM_WordMove<LineEditor>)->Arg(1000000)->Arg(10000000)->Apply(FieldSizes)->Iterations(40);
BENCHMARK(BM_WordMove<QLineEdit>)->Arg(100000)->Arg(1000000)->Apply(FieldSizes)->Iterations(2);
BENCHMARK(BM_KeystrokeToldToInputMethod<LineEditor>)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Apply(FieldSizes)
    ->Iterations(40);
BENCHMARK(BM_KeystrokeToldToInputMethod<QLineEdit>)->Arg(100000)->Apply(FieldSizes)->Iterations(2);
BENCHMARK(BM_ScreenReaderCall)
    ->ArgsProduct({{1000000, 10000000}, {0, 1, 2, 3, 4, 5, 6}})
    ->Apply(FieldSizes)
    ->Iterations(40);

} // namespace
