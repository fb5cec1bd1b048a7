// What each window-system back end provides to the common part of the framework.
#pragma once

#include "ansi.h"
#include "cstring.h"
#include "dialoghost.h"
#include "dialogtemplate.h"
#include "fwtypes.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

class CDialog;

namespace fw {

class HelpEngine;

// A window of the window system that boxes open over: a dialog, or a box that stays up while
// its own keys run commands.
class WindowPeer {
public:
  virtual ~WindowPeer() = default;
};

// The window-system side of one open dialog.
class DialogPeer : public WindowPeer {
public:
  // The text of a control, Windows-1252 with the characters it lacks beside it, and setting it.
  virtual CString GetItemText(int id) const = 0;
  virtual void SetItemText(int id, std::string_view text) = 0;

  virtual void SetIcon(HICON icon, bool big) = 0;

  // Creates the window, reports ControlsCreated to its host once the controls exist, shows it
  // where it belongs and runs it until End is called; returns End's result.
  virtual int RunModal() = 0;
  virtual void End(int result) = 0;
};

namespace platform {

// The window system's life in this process: it ends when the session is destroyed.
class Session {
public:
  virtual ~Session() = default;
};

// Starts the window system for this process; nullptr if it already runs.
std::unique_ptr<Session> StartWindowSystem(int& argc, char** argv);

// Runs the message loop until the program quits and returns its exit code.
int RunMessageLoop();

// The full path of the running executable.
std::u16string ExecutablePath();

// A path in the encoding that the system's file functions take, and back.
std::string NativePath(std::u16string_view path);
std::u16string PathFromNative(std::string_view path);

// Builds the window of a dialog from its template; owner is the dialog it opens over, if any.
std::unique_ptr<DialogPeer> CreateDialogPeer(DialogHost& host, const DialogTemplate& dialogTemplate,
                                             DialogPeer* owner);

// Shows a message box with an OK button alone over owner (or over nothing) until it is closed;
// the icon and modality bits of type count, its button bits do not. text is Windows-1252 with
// the foreign characters that stand in it.
void ShowMessageBox(WindowPeer* owner, std::string_view text,
                    std::span<const ForeignCharacter> foreign, std::string_view caption, UINT type);

// Loads the large image of icon resource id, built from fileName; nullptr if missing.
HICON LoadIcon(UINT id, const char* fileName);

// The help engine used when the program installs none.
HelpEngine& DefaultHelpEngine();

} // namespace platform

// The window-system side of a dialog while it runs modally; nullptr otherwise.
DialogPeer* PeerOf(const CDialog& dialog);

} // namespace fw
