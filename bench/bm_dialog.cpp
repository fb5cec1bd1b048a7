// Measures the dialog as a user meets it: start to dialog shown, and Enter to result box shown.
#include "ctallyapp.h"
#include "ctallydlg.h"
#include "dialogdriver.h"
#include "ordertext.h"
#include "platform.h"
#include "qt/dialogwindow.h"
#include "qt/lineeditor.h"
#include "qt/messageboxwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <chrono>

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

BENCHMARK(BM_StartToDialogShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EnterToResultBox)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
