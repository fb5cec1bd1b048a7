// CDataExchange and DDX_Text: moving text between a dialog's controls and its members.
#pragma once

#include "cstring.h"
#include "fwtypes.h"

class CDialog;

class CDataExchange {
public:
  CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
      : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  // TRUE: from the controls into the members; FALSE: the other way.
  BOOL m_bSaveAndValidate;
  CDialog* m_pDlgWnd;
};

// Exchanges the whole text of control nIDC with value; there is no limit on its length.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
