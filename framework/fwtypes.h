// The basic types, identifiers and flags that programs written against the framework use.
#pragma once

#include <cstdint>

// The types and values are the Windows API's own, declared here without any system header so
// that no system macro reaches the framework's names or the program's; the Windows back end
// checks that they agree (win32/win32api.h).
using BOOL = int;
using UINT = unsigned int;
#ifdef _WIN32
using DWORD = unsigned long;
#else
using DWORD = std::uint32_t;
#endif
using INT_PTR = std::intptr_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// A loaded icon; icons live as long as the program. On Windows it is the system's handle.
#ifdef _WIN32
struct HICON__;
using HICON = HICON__*;
#else
namespace fw {
struct Icon;
} // namespace fw
using HICON = fw::Icon*;
#endif

// Commands that the window system itself defines.
inline constexpr UINT IDOK = 1;
inline constexpr UINT IDCANCEL = 2;

// Message box types: the buttons in the low bits (a box has OK alone), then the icon, then the
// modality.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;

// Help commands.
inline constexpr UINT HELP_CONTEXT = 0x0001;

// Framework commands and resources.
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
inline constexpr DWORD HID_BASE_RESOURCE = 0x20000;
