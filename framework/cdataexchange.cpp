// Data exchange for text controls.
#include "cdataexchange.h"

#include "cdialog.h"

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  if (pDX->m_bSaveAndValidate) {
    // Built in full before it replaces value, so a failure leaves the old text in place.
    CString text(pDX->m_pDlgWnd->GetDlgItemText(nIDC));
    value = std::move(text);
  } else {
    pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
  }
}
