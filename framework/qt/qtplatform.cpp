// The Qt back end's side of the framework: start-up, paths, icons, boxes and dialogs.
#include "../afxmsgbox.h"
#include "../cwinapp.h"
#include "../exceptions.h"
#include "../platform.h"
#include "../resources.h"
#include "../texts.h"

#include "application.h"
#include "desktophelpengine.h"
#include "dialogwindow.h"
#include "lineeditoraccessible.h"
#include "messageboxwindow.h"
#include "qtext.h"
#include "qticon.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QOpenGLContext>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <malloc.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <map>
#include <memory>
#include <new>

namespace fw::platform {

namespace {

// A box while it is up, for the boxes that open over it.
class BoxWindow : public WindowPeer {
public:
  explicit BoxWindow(QWidget* box) : m_box(box) {}
  QWidget* widget() const { return m_box; }

private:
  QWidget* m_box;
};

QWidget* WidgetOf(WindowPeer* peer) {
  if (auto* dialog = dynamic_cast<DialogWindow*>(peer))
    return dialog;
  if (auto* box = dynamic_cast<BoxWindow*>(peer))
    return box->widget();
  return nullptr;
}

// Window icons are 32 pixels square; the small image of an icon file is for lists and menus.
constexpr int kLargeIconSize = 32;

// Lets every thread allocate from the one heap, before Qt starts its threads: a heap of its
// own would reserve 64 MB of address space for each of them, which under a limit on address
// space is memory the program's own work cannot have. Returns argc.
//
// Blocks above 128 KiB are mapped for themselves and given back to the system when freed. The C
// library would otherwise raise that bound each time such a block is freed, and later large
// blocks would come from the heap and stay with the program when freed: the out-of-memory
// box's reserve among them, which must go back to the system for the box's window buffer.
int OneHeap(int argc) {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  return argc;
}

// Qt fills large areas in the threads of its global pool and waits for them. A thread that
// cannot be created when memory runs short would leave that wait hanging for good, so all of
// them are started now, with small stacks, and kept for the life of the program.
void StartDrawingThreads() {
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setStackSize(512 * 1024);
  pool->setExpiryTimeout(-1);
  const int threads = pool->maxThreadCount();
  // Each task holds its thread until all have one, so that none is handed a second. A thread
  // that cannot be made at all must not leave the start-up waiting in its turn: the wait is
  // bounded, and the semaphores are shared with the tasks, so that one that runs late finds them.
  struct Gates {
    QSemaphore started;
    QSemaphore release;
  };
  const auto gates = std::make_shared<Gates>();
  for (int i = 0; i < threads; ++i)
    pool->start([gates] {
      gates->started.release();
      gates->release.acquire();
    });
  gates->started.tryAcquire(threads, 5000);
  gates->release.release(threads);
  // Not waitForDone: besides waiting, it ends every thread of the pool.
}

// The application as screen readers name it when the user switches to it: by the program's
// name, the one its boxes carry as their caption. Qt would name it by the application name,
// which is the desktop entry's id here, for the window class.
class ApplicationAccessible : public QAccessibleApplication {
public:
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const CWinApp* app = AfxGetApp();
      if (app && app->m_pszAppName)
        return FromAnsi(app->m_pszAppName);
    }
    return QAccessibleApplication::text(t);
  }
};

QAccessibleInterface* ApplicationFactory(const QString& /*className*/, QObject* object) {
  if (object && object == QCoreApplication::instance())
    return new ApplicationAccessible;
  return nullptr;
}

// While the application is made: Qt ends the program with an abort when none of its window
// system plugins starts (no compositor, no X server, or no plugin for the one there is), after
// telling why in English. The user is then told in German, and the program ends with an error
// status instead.
class StartupWatch {
public:
  StartupWatch() { s_previous = qInstallMessageHandler(Handle); }
  ~StartupWatch() { Done(); }
  void Done() {
    if (m_watching)
      qInstallMessageHandler(s_previous);
    m_watching = false;
  }

private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (s_previous)
      s_previous(type, context, message);
    else
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (type == QtFatalMsg) {
      std::fprintf(stderr, "%s\n", FromAnsi(kNoWindowSystemText).toLocal8Bit().constData());
      std::fflush(stderr);
      std::_Exit(EXIT_FAILURE);
    }
  }

  static inline QtMessageHandler s_previous = nullptr;
  bool m_watching = true;
};

// While Qt's Wayland plugin starts: the program draws with the processor alone, yet the plugin
// draws the windows' title bars only when EGL answers for the display, and the system's EGL
// answers by loading a whole graphics driver with its shader compiler, about 170 MB of address
// space that the program's own work would then lack under a memory limit. The EGL library
// without OpenGL installed with the program (eglvendor.cpp, in libexec/velmora beside the
// program's folder) answers instead: the system's dispatcher is told to load it alone while
// the plugin asks. The user's own choice of EGL libraries, or of Qt's buffers on Wayland,
// stands; so does a program installed without the library. Nothing else in the process and no
// program it starts sees the variable.
class EglWithoutOpenGL {
public:
  static constexpr const char* kVendorFiles = "__EGL_VENDOR_LIBRARY_FILENAMES";

  EglWithoutOpenGL() {
    for (const char* chosen :
         {kVendorFiles, "__EGL_VENDOR_LIBRARY_DIRS", "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"})
      if (std::getenv(chosen))
        return;
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
      return;
    std::string folder(program, static_cast<std::size_t>(length));
    folder.replace(folder.rfind('/') + 1, std::string::npos, "../libexec/velmora/");
    const std::string description = folder + "velmora-egl.json";
    if (access(description.c_str(), R_OK) != 0 ||
        access((folder + "velmora-egl.so").c_str(), R_OK) != 0)
      return;
    m_named = setenv(kVendorFiles, description.c_str(), 0) == 0;
  }
  ~EglWithoutOpenGL() { Done(); }

  // Once the application is made: on Wayland, the plugin's EGL is started now, while the
  // dispatcher is to load the library without OpenGL; the dispatcher reads the variable once.
  void Done() {
    if (!m_named)
      return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
      QOpenGLContext::supportsThreadedOpenGL();
    // Qt's own threads are running by now, and glibc does not guard the environment against a
    // getenv on another thread; so the variable goes at once, before the program's work begins.
    unsetenv(kVendorFiles);
    m_named = false;
  }

private:
  bool m_named = false;
};

// The out-of-memory reserve lent to each window for a paint, and taken again right after it.
// On Wayland a paint may map a new buffer for the window (a first paint always does, and a
// repaint does while the compositor still holds the buffers there are), and Qt's Wayland plugin
// goes on without painting and without taking the keyboard back when that buffer cannot be
// mapped; when memory has run short, the reserve makes sure that it can be. The box that says
// memory ran out is drawn with the reserve given back already, and nothing is lent then.
class PaintBufferLoan : public QObject {
public:
  PaintBufferLoan() {
    // Only Qt's Wayland plugin needs it; under X a paint has no such buffer to map.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
      QCoreApplication::instance()->installEventFilter(this);
  }
  ~PaintBufferLoan() override {
    if (QCoreApplication* application = QCoreApplication::instance())
      application->removeEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (m_lent || (type != QEvent::Expose && type != QEvent::UpdateRequest))
      return false;
    // An exposure paints only a window that is in sight (hiding one is told by an exposure
    // too); an update request is sent to the window or, for widgets, to the top-level widget.
    const bool paints =
        type == QEvent::Expose
            ? watched->isWindowType() && static_cast<QWindow*>(watched)->isExposed()
            : watched->isWindowType() ||
                  (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow());
    if (!paints)
      return false;
    // The window is painted while Qt handles this event, and the reserve is taken again as soon
    // as it has, unless a failure's box has come up meanwhile. Where an earlier paint kept part
    // of it, it is tried again after this one.
    LendMemoryReserve();
    try {
      QTimer::singleShot(0, this, [this] {
        ReturnLentMemoryReserve();
        m_lent = false;
      });
      m_lent = true;
    } catch (const std::bad_alloc&) {
      // The loan stays open: the next paint, or the next failure's box as it closes, takes the
      // reserve again.
    }
    return false;
  }

private:
  bool m_lent = false;
};

// The Qt application and what it keeps referring to, which must all end before main does.
class QtSession : public Session {
public:
  QtSession(int argc, char** argv) : m_argc(OneHeap(argc)), m_application(m_argc, argv) {
    m_startup.Done();
    m_egl.Done();
    // The program speaks German whatever the system's language, and so do Qt's own widgets.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QAccessible::installFactory(ApplicationFactory);
    QAccessible::installFactory(LineEditorAccessible::Factory);
    QAccessible::installFactory(MessageBoxWindow::AccessibleFactory);
    StartDrawingThreads();
    if (m_translator.load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(&m_translator);
  }

private:
  int m_argc;
  StartupWatch m_startup;
  EglWithoutOpenGL m_egl;
  Application m_application;
  QTranslator m_translator;
  PaintBufferLoan m_paintLoan;
};

} // namespace

std::unique_ptr<Session> StartWindowSystem(int& argc, char** argv) {
  if (QCoreApplication::instance())
    return nullptr;
  // Desktops match a window to the program's menu entry and icon by the entry's name: the app
  // id on Wayland, the class in WM_CLASS under X. Qt takes the class from the application name
  // as the application starts, so both are named before it. Screen readers hear the program's
  // own name all the same (ApplicationAccessible).
  if (const char* id = FindDesktopEntryId()) {
    QGuiApplication::setDesktopFileName(QString::fromLatin1(id));
    QCoreApplication::setApplicationName(QString::fromLatin1(id));
  }
  return std::make_unique<QtSession>(argc, argv);
}

int RunMessageLoop() {
  const int exitCode = QApplication::exec();
  Application::LetHeldKeysThrough();
  return exitCode;
}

std::u16string ExecutablePath() {
  const QString path = QCoreApplication::applicationFilePath();
  return {reinterpret_cast<const char16_t*>(path.utf16()), static_cast<std::size_t>(path.size())};
}

std::string NativePath(std::u16string_view path) {
  return QFile::encodeName(QString::fromUtf16(path.data(), static_cast<qsizetype>(path.size())))
      .toStdString();
}

std::u16string PathFromNative(std::string_view path) {
  const QString decoded =
      QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
  return {reinterpret_cast<const char16_t*>(decoded.utf16()),
          static_cast<std::size_t>(decoded.size())};
}

std::unique_ptr<DialogPeer> CreateDialogPeer(DialogHost& host, const DialogTemplate& dialogTemplate,
                                             DialogPeer* owner) {
  return std::make_unique<DialogWindow>(host, dialogTemplate, dynamic_cast<DialogWindow*>(owner));
}

void ShowMessageBox(WindowPeer* owner, std::string_view text,
                    std::span<const ForeignCharacter> foreign, std::string_view caption,
                    UINT type) {
  MessageBoxWindow box(WidgetOf(owner), text, FromAnsi(caption), type, foreign);
  // A box that tells of a failure of this one's copy opens over it.
  BoxWindow peer(&box);
  const BoxOwnerScope boxes(peer);
  box.exec();
  Application::LetHeldKeysThrough();
}

HICON LoadIcon(UINT /*id*/, const char* fileName) {
  // Loaded once per file and kept, as resource icons are.
  static std::map<std::string, std::unique_ptr<Icon>> icons;
  auto& icon = icons[fileName];
  if (!icon) {
    QImageReader reader(QStringLiteral(":/icons/") + QString::fromLatin1(fileName));
    QImage chosen;
    do {
      const QImage image = reader.read();
      if (image.isNull())
        break;
      if (chosen.isNull() || image.width() == kLargeIconSize)
        chosen = image;
    } while (chosen.width() != kLargeIconSize && reader.jumpToNextImage());
    if (chosen.isNull())
      return nullptr;
    icon = std::make_unique<Icon>(Icon{QIcon(QPixmap::fromImage(chosen))});
  }
  return icon.get();
}

HelpEngine& DefaultHelpEngine() {
  static DesktopHelpEngine engine;
  return engine;
}

} // namespace fw::platform
