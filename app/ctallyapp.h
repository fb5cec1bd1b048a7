// CTallyApp: Velmora's application object. The framework's entry point calls InitInstance,
// which runs the Velmora dialog (CTallyDlg) modally and ends the program when it closes.
#pragma once

#include "framework.h"

class CTallyApp : public CWinApp {
public:
  CTallyApp() = default;

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

extern CTallyApp theApp;
