// A help engine for tests: records every request instead of starting a viewer.
#pragma once

#include "helpengine.h"

#include <string>
#include <vector>

class FakeHelpEngine : public fw::HelpEngine {
public:
  fw::HelpOutcome ShowContext(const std::string& helpFile, DWORD context) override {
    files.push_back(helpFile);
    contexts.push_back(context);
    return outcome;
  }

  // What the engine pretends became of each request.
  fw::HelpOutcome outcome = fw::HelpOutcome::Shown;
  std::vector<std::string> files;
  std::vector<DWORD> contexts;
};
