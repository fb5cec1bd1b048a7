// The basic types, identifiers and flags that programs written against the framework use.
#pragma once

#include <cstdint>

#ifdef _WIN32
// On Windows the system's own types, identifiers and flags are the ones programs use.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using INT_PTR = std::intptr_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

namespace fw {
struct Icon;
} // namespace fw

// A loaded icon; icons live as long as the program.
using HICON = fw::Icon*;

// Commands that the window system itself defines.
inline constexpr UINT IDOK = 1;
inline constexpr UINT IDCANCEL = 2;

// Message box types: the buttons in the low bits, then the icon, then the modality.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;

// Help commands.
inline constexpr UINT HELP_CONTEXT = 0x0001;
#endif

// Framework commands and resources.
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
inline constexpr DWORD HID_BASE_RESOURCE = 0x20000;
