// CWnd: a window that receives commands; the framework's dialogs derive from it.
#pragma once

#include "ccmdtarget.h"

class CWnd : public CCmdTarget {
public:
  // Sets the window's large (bBigIcon) or small icon.
  virtual void SetIcon(HICON hIcon, BOOL bBigIcon) = 0;
};
