// Turns the framework's dialog templates into the window system's in-memory templates.
#pragma once

#include "../dialogtemplate.h"

#include <windows.h>

#include <vector>

namespace fw {

// An extended dialog template (DLGTEMPLATEEX with its items), DWORD aligned.
std::vector<WORD> BuildWin32Template(const DialogTemplate& dialogTemplate);

// The window styles that a template's style bits stand for.
DWORD Win32DialogStyle(std::uint32_t style);
DWORD Win32ControlStyle(ControlKind kind, std::uint32_t style);

} // namespace fw
