// The program's resources: dialog templates, icons and strings, found by their ids.
#pragma once

#include "dialogtemplate.h"
#include "fwtypes.h"

namespace fw {

// Makes a template findable by DoModal under its id; the program's resources call this.
void RegisterDialogTemplate(const DialogTemplate& dialog);
const DialogTemplate* FindDialogTemplate(UINT id);

// An icon resource: a file in the program's resources, by name.
void RegisterIconResource(UINT id, const char* fileName);
const char* FindIconResource(UINT id);

// A string resource, Windows-1252.
void RegisterStringResource(UINT id, const char* text);
const char* FindStringResource(UINT id);

// The name of the program's desktop entry without ".desktop" (a reverse domain name such as
// "org.example.Program"), by which desktops match its windows to its menu entry and icon;
// nullptr if the program registers none.
void RegisterDesktopEntryId(const char* id);
const char* FindDesktopEntryId();

// Registers resources during static initialisation: one object per resource.
struct DialogResource {
  explicit DialogResource(const DialogTemplate& dialog) { RegisterDialogTemplate(dialog); }
};
struct IconResource {
  IconResource(UINT id, const char* fileName) { RegisterIconResource(id, fileName); }
};
struct StringResource {
  StringResource(UINT id, const char* text) { RegisterStringResource(id, text); }
};
struct DesktopEntryResource {
  explicit DesktopEntryResource(const char* id) { RegisterDesktopEntryId(id); }
};

} // namespace fw
