// The Windows back end's side of the framework: paths, icons, boxes, help and dialogs.
#include "../platform.h"

#include "../ansi.h"
#include "../helpengine.h"
#include "win32dialogwindow.h"
#include "win32scrollbox.h"

#include <commctrl.h>
#include <objbase.h>

#include <memory>
#include <utility>

namespace fw::platform {

namespace {

// The window system is there for every process; the session only asks for the common controls
// that the manifest names, so that the standard controls draw in the system's visual style.
class Win32Session : public Session {
public:
  Win32Session() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // Screen readers reach the framework's own controls through COM objects, which need the
    // window thread's apartment.
    m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
  ~Win32Session() override {
    if (m_com)
      CoUninitialize();
  }

private:
  bool m_com = false;
};

// The system's help engine, asked for a context in the help file.
class WinHelpEngine : public HelpEngine {
public:
  // The system's engine tells the user itself about a file it cannot find.
  HelpOutcome ShowContext(const std::string& helpFile, DWORD context) override {
    return ::WinHelpA(GetActiveWindow(), helpFile.c_str(), HELP_CONTEXT, context) != FALSE
               ? HelpOutcome::Shown
               : HelpOutcome::CannotStart;
  }
};

HWND WindowOf(WindowPeer* peer) {
  if (auto* dialog = dynamic_cast<Win32DialogWindow*>(peer))
    return dialog->window();
  if (auto* box = dynamic_cast<Win32BoxWindow*>(peer))
    return box->window();
  return nullptr;
}

} // namespace

std::unique_ptr<Session> StartWindowSystem(int& /*argc*/, char** /*argv*/) {
  return std::make_unique<Win32Session>();
}

int RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

std::u16string ExecutablePath() {
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                                            static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string NativePath(std::u16string_view path) {
  // The system's ANSI functions, WinHelpA among them, take paths in the ANSI code page.
  const auto* wide = reinterpret_cast<const wchar_t*>(path.data());
  const int size = static_cast<int>(path.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, size, nullptr, 0, nullptr, nullptr);
  std::string native(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, size, native.data(), bytes, nullptr, nullptr);
  return native;
}

std::u16string PathFromNative(std::string_view path) {
  const int size = static_cast<int>(path.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), size, reinterpret_cast<wchar_t*>(wide.data()), units);
  return wide;
}

std::unique_ptr<DialogPeer> CreateDialogPeer(DialogHost& host, const DialogTemplate& dialogTemplate,
                                             DialogPeer* owner) {
  return std::make_unique<Win32DialogWindow>(host, dialogTemplate, WindowOf(owner));
}

void ShowMessageBox(WindowPeer* owner, std::string_view text,
                    std::span<const ForeignCharacter> foreign, std::string_view caption,
                    UINT type) {
  const std::u16string wideCaption = AnsiToUtf16(caption);
  // The lines are found once: their number decides on the box, and the scrolling box shows them
  // from text as it is, each made UTF-16 as it is drawn.
  TextLines<char> lines(text);
  if (!FitsMessageBox(lines.size())) {
    ShowScrollingBox(WindowOf(owner), BoxLines(std::move(lines), foreign), wideCaption, type);
    return;
  }
  const std::u16string wideText = AnsiToUtf16(text, foreign);
  MessageBoxW(WindowOf(owner), reinterpret_cast<const wchar_t*>(wideText.c_str()),
              reinterpret_cast<const wchar_t*>(wideCaption.c_str()), type);
}

HICON LoadIcon(UINT id, const char* /*fileName*/) {
  // The icon file is built into the executable as resource id.
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                       GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                       LR_DEFAULTCOLOR));
}

HelpEngine& DefaultHelpEngine() {
  static WinHelpEngine engine;
  return engine;
}

} // namespace fw::platform
