// The application object: names, help, and the run from entry point to exit.
#include "cwinapp.h"

#include "afxmsgbox.h"
#include "ansi.h"
#include "cdialog.h"
#include "exceptions.h"
#include "helpengine.h"
#include "platform.h"
#include "resources.h"
#include "texts.h"

namespace {
// Carries the program from entry point to exit code through one application object, which
// registers itself in g_app as it is constructed. AfxWinMain looks it up there and returns -1 if
// none exists; otherwise it starts the window system, sets the names and takes the memory reserve,
// all before InitInstance. Help goes from the active dialog's help id through WinHelp to the
// current help engine, and a failed request ends in a message box.
CWinApp* g_app = nullptr;
} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* pszAppName) {
  g_app = this;
  if (pszAppName) {
    m_appName = pszAppName;
    m_nameGiven = true;
    // Points into m_appName's own buffer, so whatever changes that string must set this pointer
    // again, as SetNamesFromExecutable does.
    m_pszAppName = m_appName.c_str();
  }
}

CWinApp::~CWinApp() {
  // A CWinApp constructed later may have taken over g_app, and destroying this one must not
  // unregister it.
  if (g_app == this)
    g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
  return TRUE;
}

int CWinApp::ExitInstance() {
  return 0;
}

int CWinApp::Run() {
  fw::platform::RunMessageLoop();
  return ExitInstance();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  const char* fileName = fw::FindIconResource(nIDResource);
  return fileName ? fw::platform::LoadIcon(nIDResource, fileName) : nullptr;
}

void CWinApp::WinHelp(DWORD dwData, UINT /*nCmd*/) {
  const std::string helpFile = m_pszHelpFilePath ? m_pszHelpFilePath : "";
  switch (fw::CurrentHelpEngine().ShowContext(helpFile, dwData)) {
  case fw::HelpOutcome::Shown:
    break;
  case fw::HelpOutcome::CannotStart:
    AfxMessageBox(fw::kHelpCannotStartText, MB_OK | MB_ICONEXCLAMATION);
    break;
  case fw::HelpOutcome::FileMissing:
    AfxMessageBox(fw::MissingHelpFileText(fw::Utf16ToAnsi(fw::platform::PathFromNative(helpFile))),
                  MB_OK | MB_ICONEXCLAMATION);
    break;
  }
}

void CWinApp::OnHelp() {
  const CDialog* dialog = CDialog::GetActiveDialog();
  // A help id of 0 asks for nothing; an id of 100 asks for context 0x20000 + 100 = 0x20064.
  if (dialog && dialog->GetHelpId() != 0)
    WinHelp(HID_BASE_RESOURCE + dialog->GetHelpId(), HELP_CONTEXT);
}

void CWinApp::SetNamesFromExecutable(std::u16string_view executablePath) {
  const fw::AppNames names = fw::AppNamesFromExecutable(executablePath);
  if (!m_nameGiven) {
    const char* title = fw::FindStringResource(AFX_IDS_APP_TITLE);
    m_appName = title ? std::string(title) : fw::Utf16ToAnsi(names.appName);
    m_pszAppName = m_appName.c_str();
  }
  m_helpFilePath = fw::platform::NativePath(names.helpFilePath);
  m_pszHelpFilePath = m_helpFilePath.c_str();
}

CWinApp* AfxGetApp() {
  return g_app;
}

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app)
    return -1;
  // Held until the function returns, so the session outlasts InitInstance, Run and ExitInstance.
  const std::unique_ptr<fw::platform::Session> session =
      fw::platform::StartWindowSystem(argc, argv);
  app->SetNamesFromExecutable(fw::platform::ExecutablePath());
  fw::TakeMemoryReserve();

  // Stays -1 when an exception escapes the handler, since CallHandler reports it and returns
  // normally.
  int exitCode = -1;
  fw::CallHandler(
      [app, &exitCode] { exitCode = app->InitInstance() ? app->Run() : app->ExitInstance(); });
  return exitCode;
}

namespace fw {

AppNames AppNamesFromExecutable(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  const std::size_t nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
  const std::u16string_view fileName = path.substr(nameStart);
  // A dot that opens the name (a hidden file) does not start an extension.
  const std::size_t dot = fileName.find_last_of(u'.');
  const bool hasExtension = dot != std::u16string_view::npos && dot > 0;

  AppNames names;
  names.appName = std::u16string(hasExtension ? fileName.substr(0, dot) : fileName);
  // The dot's index counts from nameStart: in "/opt/app.v2/mice.exe" the cut is at 12 + 4 = 16,
  // which gives "/opt/app.v2/mice.HLP".
  names.helpFilePath =
      std::u16string(hasExtension ? path.substr(0, nameStart + dot) : path) + u".HLP";
  return names;
}

} // namespace fw
