// The statistics command: field text in, engine answer out, dialog stays open.
#include "ctallydlg.h"

#include "tally.h"

#include <optional>
#include <string>
#include <utility>

BEGIN_MESSAGE_MAP(CTallyDlg, CDialog)
END_MESSAGE_MAP()

CTallyDlg::CTallyDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_hIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr) {
}

void CTallyDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ORDER, m_strOrder);
}

BOOL CTallyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  return TRUE;
}

void CTallyDlg::OnOK() {
  // Unlike the default OK command this never ends the dialog. When the field's text could not
  // be taken (the exchange has said so), m_strOrder still holds an earlier order, whose answer
  // would look like the answer to what the field shows: the command stops there.
  if (!UpdateData(TRUE))
    return;
  std::optional<tally::NamedCharacter> named;
  std::string answer = tally::RunStatistics(m_strOrder.str(), &named);
  if (!named) {
    AfxMessageBox(answer, MB_OK, 0);
    return;
  }
  // The engine reads Windows-1252 and names the byte it refused; where the user typed a
  // character that Windows-1252 lacks, the refusal names that character instead.
  AfxMessageBox(fw::NamingTypedCharacter(std::move(answer), named->offset, named->length,
                                         m_strOrder, named->index),
                MB_OK, 0);
}
