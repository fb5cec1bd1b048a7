// The modal run of a dialog and the framework's default dialog commands.
#include "cdialog.h"

#include "afxmsgbox.h"
#include "cwinapp.h"
#include "exceptions.h"
#include "platform.h"
#include "resources.h"
#include "texts.h"

#include <new>
#include <vector>

namespace {

// The dialogs running modally, innermost last.
std::vector<CDialog*>& ModalDialogs() {
  static std::vector<CDialog*> dialogs;
  return dialogs;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
  const fw::DialogTemplate* dialogTemplate = fw::FindDialogTemplate(m_nIDTemplate);
  if (!dialogTemplate) {
    AfxMessageBox(fw::kCannotCreateDialogText, MB_OK | MB_ICONHAND);
    return -1;
  }
  // A null parent, or one that is no dialog, casts to nullptr; the dialog then opens over the
  // innermost running one, if there is one.
  auto* parent = dynamic_cast<CDialog*>(m_pParentWnd);
  CDialog* owner = parent ? parent : GetActiveDialog();
  m_peer =
      fw::platform::CreateDialogPeer(*this, *dialogTemplate, owner ? owner->m_peer.get() : nullptr);

  // The dialog is the active one, for message boxes and help, until its run ends.
  struct ActiveScope {
    // Registered only once the peer exists, so while the peer is being made GetActiveDialog still
    // gives the outer dialog. The destructor removes the entry even when RunModal throws.
    explicit ActiveScope(CDialog* dialog) { ModalDialogs().push_back(dialog); }
    ~ActiveScope() { ModalDialogs().pop_back(); }
  } active(this);

  const int result = m_peer->RunModal();
  // From here GetDlgItemText gives an empty text and the setters do nothing, so control texts must
  // reach the members through UpdateData before the run ends.
  m_peer.reset();
  return result;
}

void CDialog::EndDialog(int nResult) {
  if (m_peer)
    m_peer->End(nResult);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange exchange(this, bSaveAndValidate);
  // Only std::bad_alloc turns into FALSE; any other exception passes on to the caller.
  try {
    DoDataExchange(&exchange);
  } catch (const std::bad_alloc&) {
    // The exchange tells the user itself; the members keep what they held.
    fw::ReportOutOfMemory(MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

void CDialog::SetIcon(HICON hIcon, BOOL bBigIcon) {
  if (m_peer)
    m_peer->SetIcon(hIcon, bBigIcon != FALSE);
}

CString CDialog::GetDlgItemText(int nID) const {
  return m_peer ? m_peer->GetItemText(nID) : CString();
}

void CDialog::SetDlgItemText(int nID, std::string_view text) {
  if (m_peer)
    m_peer->SetItemText(nID, text);
}

bool CDialog::ControlsCreated() {
  // Stays false unless OnInitDialog returns normally with a nonzero value.
  bool focusFirst = false;
  fw::CallHandler([this, &focusFirst] { focusFirst = OnInitDialog() != FALSE; });
  return focusFirst;
}

void CDialog::Command(UINT nID) {
  fw::CallHandler([this, nID] {
    // The dialog's own maps, bases included, come first; the application is asked only when none
    // of them has the id, and an id unknown to both is dropped.
    if (OnCmdMsg(nID))
      return;
    if (CWinApp* app = AfxGetApp())
      app->OnCmdMsg(nID);
  });
}

CDialog* CDialog::GetActiveDialog() {
  const auto& dialogs = ModalDialogs();
  return dialogs.empty() ? nullptr : dialogs.back();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

// When the exchange runs out of memory the dialog stays open, so the typed text is not lost.
void CDialog::OnOK() {
  if (UpdateData(TRUE))
    EndDialog(IDOK);
}

// Ends the run without UpdateData, so edits not yet exchanged do not reach the members.
void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

namespace fw {

DialogPeer* PeerOf(const CDialog& dialog) {
  return dialog.m_peer.get();
}

UINT CommandOfF1(bool shift, bool control, bool alt) {
  return shift || control || alt ? 0 : ID_HELP;
}

} // namespace fw
