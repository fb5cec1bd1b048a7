// CWinApp: the program's one application object, its names and its start-up.
#pragma once

#include "ccmdtarget.h"
#include "cwnd.h"

#include <string>
#include <string_view>

class CWinApp : public CCmdTarget {
public:
  // Registers this object as the program's application; with no name, the executable's is used.
  explicit CWinApp(const char* pszAppName = nullptr);
  ~CWinApp() override;

  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Returning FALSE ends the program without entering the message loop.
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop; returns the exit code.
  virtual int Run();

  // Loads an icon resource in the large icon size; nullptr if there is none.
  HICON LoadIcon(UINT nIDResource) const;

  // Asks the help engine for dwData in the help file; tells the user if it cannot start.
  virtual void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT);
  // Help for the active dialog, by its help id.
  void OnHelp();

  // Sets m_pszAppName and m_pszHelpFilePath from the executable's path.
  void SetNamesFromExecutable(std::u16string_view executablePath);

  // Windows-1252; captions every message box.
  const char* m_pszAppName = nullptr;
  // A native path: the executable's, with its extension replaced by ".HLP".
  const char* m_pszHelpFilePath = nullptr;
  CWnd* m_pMainWnd = nullptr;

protected:
  // Three-dimensional drawing of controls is what every supported system does anyway.
  BOOL Enable3dControlsStatic() { return TRUE; }

  DECLARE_MESSAGE_MAP()

private:
  std::string m_appName;
  std::string m_helpFilePath;
  bool m_nameGiven = false;
};

// The program's application object, or nullptr.
CWinApp* AfxGetApp();

// The framework's entry point: starts the window system and runs the application object.
int AfxWinMain(int argc, char** argv);

namespace fw {

struct AppNames {
  std::u16string appName;
  std::u16string helpFilePath;
};

// The base name without directory and extension (the whole name when it has none), and the
// path with its extension replaced by ".HLP" (or ".HLP" appended).
AppNames AppNamesFromExecutable(std::u16string_view path);

} // namespace fw
