// Measures the dialog as a user meets it: start to dialog shown, Enter to result box shown, and
// one scroll step in a long result box until it is painted.
#include "afxmsgbox.h"
#include "ctallyapp.h"
#include "ctallydlg.h"
#include "dialogdriver.h"
#include "ordertext.h"
#include "platform.h"
#include "qt/dialogwindow.h"
#include "qt/lineeditor.h"
#include "qt/lineview.h"
#include "qt/messageboxwindow.h"
#include "tally.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void BM_StartToDialogShown(benchmark::State& state) {
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Clock::time_point shown;
    CTallyDlg dialog;
    RunDialog(dialog, [&](fw::DialogWindow* window) {
      window->repaint();
      shown = Clock::now();
    });
    state.SetIterationTime(Seconds(start, shown));
  }
}

void BM_EnterToResultBox(benchmark::State& state) {
  const auto mice = static_cast<int>(state.range(0));
  const QString order = QString::fromStdString(OrderText(OrderShape::Ascending, mice));

  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    auto* field = qobject_cast<fw::LineEditor*>(window->Control(IDC_ORDER));
    field->setText(order);
    for (auto _ : state) {
      Clock::time_point shown;
      const Clock::time_point start = Clock::now();
      const SeenBox box = CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); },
                                       [&](fw::MessageBoxWindow* shownBox) {
                                         shownBox->repaint();
                                         shown = Clock::now();
                                       });
      if (!box.seen) {
        state.SkipWithError("no result box");
        break;
      }
      state.SetIterationTime(Seconds(start, shown));
    }
  });
}

// A page down in the box's lines, anywhere in the report, until the lines in sight are painted;
// a step well within a frame (16 ms) scrolls smoothly.
void BM_ScrollStepInResultBox(benchmark::State& state) {
  const auto mice = static_cast<int>(state.range(0));
  const std::string order = OrderText(OrderShape::Ascending, mice);
  bool listed = false;
  CloseNextBox([&] { AfxMessageBox(tally::RunStatistics(order)); },
               [&](fw::MessageBoxWindow* box) {
                 fw::LineView* view = box->lineView();
                 if (!view)
                   return;
                 listed = true;
                 view->setFocus();
                 const std::size_t rows = view->lines().size();
                 int step = 0;
                 for (auto _ : state) {
                   // Now and then a jump elsewhere, so that the steps are not all near the top.
                   if (step++ % 64 == 0)
                     view->scrollToLine(rows / 8 * static_cast<std::size_t>(step / 64 % 8) +
                                        rows / 16);
                   const std::size_t before = view->topLine();
                   const Clock::time_point start = Clock::now();
                   QTest::keyClick(view, Qt::Key_PageDown);
                   // Painted into an image of its own, which the offscreen platform cannot skip.
                   view->viewport()->grab();
                   state.SetIterationTime(Seconds(start, Clock::now()));
                   if (view->topLine() == before) {
                     state.SkipWithError("the page down did not scroll");
                     break;
                   }
                 }
               });
  if (!listed)
    state.SkipWithError("the report did not go into a line view");
}

BENCHMARK(BM_StartToDialogShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EnterToResultBox)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_ScrollStepInResultBox)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
