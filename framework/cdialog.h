// CDialog: a modal dialog built from a template, with data exchange and command routing.
#pragma once

#include "cdataexchange.h"
#include "cwnd.h"
#include "dialoghost.h"

#include <memory>
#include <string>
#include <string_view>

class CDialog;

namespace fw {
class DialogPeer;
DialogPeer* PeerOf(const CDialog& dialog);
} // namespace fw

// A back end reports to the dialog through fw::DialogHost, which is no part of the dialog's API.
class CDialog : public CWnd, private fw::DialogHost {
public:
  // The template id is also the dialog's help id.
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Runs the dialog until EndDialog and returns its result; -1 if it cannot be created.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  // TRUE: controls to members; FALSE: members to controls. FALSE if memory ran out.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  void SetIcon(HICON hIcon, BOOL bBigIcon) override;

  // Control text, Windows-1252, with what the user typed that Windows-1252 lacks.
  CString GetDlgItemText(int nID) const;
  void SetDlgItemText(int nID, std::string_view text);

  UINT GetHelpId() const { return m_nIDHelp; }

  // The innermost dialog that is running modally, or nullptr.
  static CDialog* GetActiveDialog();

  // Called once the controls exist: moves the members into them. TRUE puts the focus on the
  // first tab stop.
  virtual BOOL OnInitDialog();

protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  // Exchanges the data and ends the dialog with IDOK.
  virtual void OnOK();
  // Ends the dialog with IDCANCEL.
  virtual void OnCancel();

  UINT m_nIDHelp;

  DECLARE_MESSAGE_MAP()

private:
  friend fw::DialogPeer* fw::PeerOf(const CDialog& dialog);

  // Calls OnInitDialog.
  bool ControlsCreated() override;
  // The dialog's own message map first, then the application's.
  void Command(UINT nID) override;

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;
  std::unique_ptr<fw::DialogPeer> m_peer;
};
