// Tests of the whole program in a child process: the framework's start-up, InitInstance, the
// dialog and the end, with nothing written to disk.
#include "ctallyapp.h"
#include "dialogdriver.h"
#include "platform.h"
#include "qt/dialogwindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

class TestProgram : public QObject {
  Q_OBJECT

private slots:
  void endsWithoutWritingFiles_data();
  void endsWithoutWritingFiles();
};

void TestProgram::endsWithoutWritingFiles_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("escape") << "escape";
  QTest::newRow("closeBox") << "closeBox";
}

void TestProgram::endsWithoutWritingFiles() {
  // The whole program in a child process: the framework's start-up, InitInstance, the dialog.
  QFETCH(QString, how);
  QTemporaryDir home;
  QVERIFY(home.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home.path());
  // A Wayland compositor's socket lives in the runtime directory, which the program must not
  // have: it is named by its full path instead.
  const QString wayland = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
  if (!wayland.isEmpty() && !wayland.startsWith(QLatin1Char('/')))
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"),
                       environment.value(QStringLiteral("XDG_RUNTIME_DIR")) + QLatin1Char('/') +
                           wayland);
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
    environment.remove(QString::fromLatin1(name));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(home.path());
  program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run-program"), how});
  QVERIFY2(program.waitForFinished(3 * kWaitMilliseconds),
           "the program did not end after its dialog was closed");
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).trimmed(),
           QStringLiteral("closed Velmora"));

  // Nothing written but what the system's font library caches for itself.
  QStringList written;
  QDirIterator files(home.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = QDir(home.path()).relativeFilePath(files.next());
    if (!file.startsWith(QLatin1String(".cache/fontconfig/")))
      written << file;
  }
  QCOMPARE(written, QStringList());
}

// Runs the real program in this process and closes its dialog the way the test asked.
int RunProgram(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  const bool escape = argc > 2 && std::strcmp(argv[2], "escape") == 0;
  const QDeadlineTimer deadline(kWaitMilliseconds);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* window = qobject_cast<fw::DialogWindow*>(QApplication::activeModalWidget());
    // Closed as a user would, once it is up and has the keyboard, which a compositor hands
    // over a little after showing it.
    if (!window || !window->isVisible() || QApplication::activeWindow() != window) {
      if (deadline.hasExpired()) {
        std::printf("no dialog appeared within %d ms\n", kWaitMilliseconds);
        std::fflush(stdout);
        std::_Exit(3);
      }
      return;
    }
    poll.stop();
    std::printf("closed %s\n", qPrintable(window->windowTitle()));
    std::fflush(stdout);
    if (escape)
      QTest::keyClick(window, Qt::Key_Escape);
    else
      window->close();
  });
  poll.start(10);
  return AfxWinMain(argc, argv);
}

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--run-program") == 0)
    return RunProgram(argc, argv);
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  TestProgram test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_program.moc"
