// Message boxes: caption, icon and owner are decided here, the drawing by the back end.
#include "afxmsgbox.h"

#include "cdialog.h"
#include "cwinapp.h"
#include "platform.h"

namespace fw {

UINT EffectiveMessageBoxType(UINT type) {
  constexpr UINT kButtons = 0x000F;
  // Tested before the button bits are stripped, so only a request for plain OK gains the icon:
  // MB_OK becomes MB_ICONEXCLAMATION, while MB_YESNO without an icon ends as 0 and stays without
  // one.
  if ((type & kButtons) == MB_OK && (type & MB_ICONMASK) == 0)
    type |= MB_ICONEXCLAMATION;
  // Every box of the framework has OK alone, whichever buttons were asked for.
  return type & ~kButtons;
}

BoxIcon BoxIconOf(UINT type) {
  switch (type & MB_ICONMASK) {
  case 0:
    return BoxIcon::None;
  case MB_ICONHAND:
    return BoxIcon::Error;
  case MB_ICONQUESTION:
    return BoxIcon::Question;
  case MB_ICONASTERISK:
    return BoxIcon::Information;
  // MB_ICONEXCLAMATION lands here, and so does any icon value without a case above.
  default:
    return BoxIcon::Warning;
  }
}

namespace {

WindowPeer*& OpenBox() {
  static WindowPeer* box = nullptr;
  return box;
}

} // namespace

// The outer box is saved before the body replaces it, so nested scopes form a stack and must end
// in reverse order.
BoxOwnerScope::BoxOwnerScope(WindowPeer& box) : m_previous(OpenBox()) {
  OpenBox() = &box;
}

BoxOwnerScope::~BoxOwnerScope() {
  OpenBox() = m_previous;
}

WindowPeer* BoxOwner() {
  if (WindowPeer* box = OpenBox())
    return box;
  CDialog* dialog = CDialog::GetActiveDialog();
  return dialog ? PeerOf(*dialog) : nullptr;
}

bool FitsPlainBox(std::size_t lineCount, int lineHeight, int roomHeight) {
  // The checks come first because they keep the division from a zero divisor. It rounds down: a
  // room of 100 with lines of 30 holds 3 lines, and a fourth does not fit.
  return roomHeight > 0 && lineHeight > 0 &&
         lineCount <= static_cast<std::size_t>(roomHeight / lineHeight);
}

} // namespace fw

namespace {

int ShowBox(std::string_view text, std::span<const fw::ForeignCharacter> foreign, UINT nType) {
  const CWinApp* app = AfxGetApp();
  const std::string_view caption = app && app->m_pszAppName ? app->m_pszAppName : "";
  fw::platform::ShowMessageBox(fw::BoxOwner(), text, foreign, caption,
                               fw::EffectiveMessageBoxType(nType));
  return IDOK;
}

} // namespace

int AfxMessageBox(std::string_view text, UINT nType, UINT /*nIDHelp*/) {
  return ShowBox(text, {}, nType);
}

int AfxMessageBox(const CString& text, UINT nType, UINT /*nIDHelp*/) {
  return ShowBox(text.str(), text.Foreign(), nType);
}
