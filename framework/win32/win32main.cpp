// The entry point of a Windows program belongs to the framework, which then runs the
// application object.
#include "../cwinapp.h"
#include "win32api.h"

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return AfxWinMain(__argc, __argv);
}
