// CDialog: a modal dialog built from a template, with data exchange and command routing.
#pragma once

#include "cdataexchange.h"
#include "cwnd.h"

#include <memory>
#include <string>
#include <string_view>

namespace fw {
class DialogPeer;
} // namespace fw

class CDialog : public CWnd {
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

  // Control text, Windows-1252.
  std::string GetDlgItemText(int nID) const;
  void SetDlgItemText(int nID, std::string_view text);

  // Runs a command from a control, a key or the close box: the dialog's own message map
  // first, then the application's. Nothing that it throws reaches the caller.
  void ExecuteCommand(UINT nID);

  // Called by the window system once the controls exist; true if the focus should go to the
  // first tab stop.
  bool HandleInitDialog();

  UINT GetHelpId() const { return m_nIDHelp; }
  fw::DialogPeer* GetPeer() const { return m_peer.get(); }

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
  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;
  std::unique_ptr<fw::DialogPeer> m_peer;
};

namespace fw {

// The command that F1 gives in a dialog: the help command with Shift, Ctrl and Alt released,
// none (0) with any of them down. A back end swallows F1 either way.
UINT CommandOfF1(bool shift, bool control, bool alt);

} // namespace fw
