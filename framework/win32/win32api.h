// The Windows API for the Windows back end, without the macros that would rename the
// framework's own functions.
#pragma once

// The framework's types and constants come first: <windows.h> then declares the same types
// again and defines the same constants as macros, which is allowed and changes nothing.
#include "../fwtypes.h"

#include <type_traits>

namespace fw::win32 {
// The framework's values, kept before the system's macros hide their names.
inline constexpr BOOL kFrameworkTrue = TRUE;
inline constexpr BOOL kFrameworkFalse = FALSE;
inline constexpr UINT kFrameworkIdOk = IDOK;
inline constexpr UINT kFrameworkIdCancel = IDCANCEL;
inline constexpr UINT kFrameworkMbOk = MB_OK;
inline constexpr UINT kFrameworkMbIconHand = MB_ICONHAND;
inline constexpr UINT kFrameworkMbIconQuestion = MB_ICONQUESTION;
inline constexpr UINT kFrameworkMbIconExclamation = MB_ICONEXCLAMATION;
inline constexpr UINT kFrameworkMbIconAsterisk = MB_ICONASTERISK;
inline constexpr UINT kFrameworkMbIconMask = MB_ICONMASK;
inline constexpr UINT kFrameworkMbSystemModal = MB_SYSTEMMODAL;
inline constexpr UINT kFrameworkHelpContext = HELP_CONTEXT;
} // namespace fw::win32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// These name functions of the framework too (CWinApp::LoadIcon, CWinApp::WinHelp,
// CDialog::GetDlgItemText, ...); the back end calls the system's by their wide or ANSI names.
#undef GetDlgItemText
#undef LoadIcon
#undef MessageBox
#undef SetDlgItemText
#undef WinHelp

namespace fw::win32 {

// The framework's constants are the system's own, so that they go to the system unchanged, and
// its types are the same types.
static_assert(kFrameworkTrue == TRUE && kFrameworkFalse == FALSE);
static_assert(kFrameworkIdOk == IDOK && kFrameworkIdCancel == IDCANCEL);
static_assert(kFrameworkMbOk == MB_OK && kFrameworkMbIconHand == MB_ICONHAND &&
              kFrameworkMbIconQuestion == MB_ICONQUESTION &&
              kFrameworkMbIconExclamation == MB_ICONEXCLAMATION &&
              kFrameworkMbIconAsterisk == MB_ICONASTERISK && kFrameworkMbIconMask == MB_ICONMASK &&
              kFrameworkMbSystemModal == MB_SYSTEMMODAL);
static_assert(kFrameworkHelpContext == HELP_CONTEXT);
static_assert(std::is_same_v<::BOOL, BOOL> && std::is_same_v<::DWORD, DWORD>);

} // namespace fw::win32
