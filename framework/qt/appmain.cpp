// The program's entry point belongs to the framework, which then runs the application object.
#include "../cwinapp.h"

int main(int argc, char** argv) {
  return AfxWinMain(argc, argv);
}
