// Start-up: the one application object and the modal run of the Velmora dialog.
#include "ctallyapp.h"

#include "ctallydlg.h"

BEGIN_MESSAGE_MAP(CTallyApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CTallyApp theApp;

BOOL CTallyApp::InitInstance() {
  Enable3dControlsStatic();

  CTallyDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;

  // The dialog was the whole program: end without entering a message loop.
  return FALSE;
}
