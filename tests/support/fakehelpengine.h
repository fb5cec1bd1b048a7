// A help engine for tests: records every request instead of starting a viewer.
#pragma once

#include "helpengine.h"

#include <string>
#include <vector>

class FakeHelpEngine : public fw::HelpEngine {
public:
  bool ShowContext(const std::string& helpFile, DWORD context) override {
    files.push_back(helpFile);
    contexts.push_back(context);
    return starts;
  }

  // Whether the engine pretends to start.
  bool starts = true;
  std::vector<std::string> files;
  std::vector<DWORD> contexts;
};
