// AfxMessageBox: a message box captioned with the application name, over the active dialog.
#pragma once

#include "cstring.h"
#include "fwtypes.h"

#include <cstddef>
#include <string>
#include <string_view>

// Shows text (Windows-1252) in a box with an OK button and returns IDOK once it is closed; a box
// without an icon gets the exclamation icon. Nothing is allocated for the text, so that the box
// for memory running out can show.
int AfxMessageBox(std::string_view text, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same for a text that holds characters Windows-1252 lacks, such as one the user typed.
int AfxMessageBox(const CString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
// Plain Windows-1252 text, which is neither of the two above by itself.
inline int AfxMessageBox(const char* text, UINT nType = MB_OK, UINT nIDHelp = 0) {
  return AfxMessageBox(std::string_view(text ? text : ""), nType, nIDHelp);
}
inline int AfxMessageBox(const std::string& text, UINT nType = MB_OK, UINT nIDHelp = 0) {
  return AfxMessageBox(std::string_view(text), nType, nIDHelp);
}

namespace fw {

class WindowPeer;

// While one lives, box is where the framework's boxes open: a box shown from a handler of a box
// that stays up (the long report's box, whose copy ran out of memory) belongs to that box, not to
// the dialog under it. It disables that box while it is up, and closing it gives the keys back to
// the box, with the dialog still under the box's modality. Back ends make one around the modal
// loop of such a box.
class BoxOwnerScope {
public:
  explicit BoxOwnerScope(WindowPeer& box);
  ~BoxOwnerScope();
  BoxOwnerScope(const BoxOwnerScope&) = delete;
  BoxOwnerScope& operator=(const BoxOwnerScope&) = delete;

private:
  WindowPeer* m_previous;
};

// The window that a box opens over now: the innermost box that is up, else the active dialog;
// nullptr for none.
WindowPeer* BoxOwner();

// The type a box is shown with once the framework's defaults are applied: OK alone, and the
// exclamation icon for a plain OK box that asks for none.
UINT EffectiveMessageBoxType(UINT type);

// The icons a box can show; each back end draws them with its system's own pictures.
enum class BoxIcon { None, Error, Question, Information, Warning };

// The icon that the icon bits of a box type ask for.
BoxIcon BoxIconOf(UINT type);

// Whether a text of lineCount lines, each lineHeight pixels tall, fits a plain box that has
// roomHeight pixels for it; a taller text goes into the scrolling box.
bool FitsPlainBox(std::size_t lineCount, int lineHeight, int roomHeight);

} // namespace fw
