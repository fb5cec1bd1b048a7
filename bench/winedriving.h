// What the Wine benchmarks' drivers do as a user and ask as any program may: keys through the
// system's input queue, the order field's length, the box the dialog owns.
#pragma once

#include <windows.h>

#include <initializer_list>

// Presses the keys in order and lets them go in the opposite order, as one chord.
inline void Keys(std::initializer_list<WORD> down) {
  INPUT inputs[8] = {};
  UINT count = 0;
  for (WORD key : down) {
    inputs[count].type = INPUT_KEYBOARD;
    inputs[count++].ki.wVk = key;
  }
  for (auto key = down.end(); key != down.begin();) {
    inputs[count].type = INPUT_KEYBOARD;
    inputs[count].ki.wVk = *--key;
    inputs[count++].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(count, inputs, sizeof(INPUT));
}

// The field's length, asked as any program may ask; -1 while the program does not answer.
inline LRESULT LengthOf(HWND field) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(field, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 100, &length))
    return -1;
  return static_cast<LRESULT>(length);
}

// The length of the ascending order of mice, "1,2,...,mice", in characters.
inline long long OrderLength(long long mice) {
  long long length = 0;
  for (long long i = 1, digits = 1, next = 10; i <= mice; ++i) {
    if (i == next) {
      ++digits;
      next *= 10;
    }
    length += digits + (i > 1);
  }
  return length;
}

// The program's dialog once it shows with its order field, and that field; nullptr for both
// until then. A dialog of a program run before may still be there, hidden, while it ends.
inline HWND ShownDialog(HWND* field) {
  for (HWND dialog = FindWindowExW(nullptr, nullptr, L"#32770", L"Velmora"); dialog;
       dialog = FindWindowExW(nullptr, dialog, L"#32770", L"Velmora")) {
    *field = IsWindowVisible(dialog) ? GetDlgItem(dialog, 1001) : nullptr;
    if (*field)
      return dialog;
  }
  *field = nullptr;
  return nullptr;
}

// A box the dialog owns, once it is shown.
inline HWND BoxOf(HWND dialog) {
  HWND found = nullptr;
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
    if (GetWindow(window, GW_OWNER) == dialog && IsWindowVisible(window))
      found = window;
  return found;
}
