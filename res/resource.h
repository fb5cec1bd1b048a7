// The program's resource identifiers.
#pragma once

#include "fwtypes.h"

inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDD_TALLY_DIALOG = 102;
inline constexpr int IDC_ORDER = 1001;
