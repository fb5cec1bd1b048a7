// HelpEngine: the replaceable part of the framework that shows a help file at a context.
#pragma once

#include "fwtypes.h"

#include <string>

namespace fw {

// What became of a request for help; the framework tells the user when it failed.
enum class HelpOutcome { Shown, CannotStart, FileMissing };

class HelpEngine {
public:
  virtual ~HelpEngine() = default;

  // Asks for help at context in helpFile (a native path).
  virtual HelpOutcome ShowContext(const std::string& helpFile, DWORD context) = 0;
};

// Installs the engine that help requests go to; nullptr restores the window system's own.
void SetHelpEngine(HelpEngine* engine);
HelpEngine& CurrentHelpEngine();

} // namespace fw
