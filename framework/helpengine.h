// HelpEngine: the replaceable part of the framework that shows a help file at a context.
#pragma once

#include "fwtypes.h"

#include <string>

namespace fw {

class HelpEngine {
public:
  virtual ~HelpEngine() = default;

  // Asks for help at context in helpFile (a native path); false when the engine cannot start.
  virtual bool ShowContext(const std::string& helpFile, DWORD context) = 0;
};

// Installs the engine that help requests go to; nullptr restores the window system's own.
void SetHelpEngine(HelpEngine* engine);
HelpEngine& CurrentHelpEngine();

// Shown when no help engine can be started, Windows-1252.
inline constexpr const char* kHelpFailedText = "Die Hilfe konnte nicht aufgerufen werden.";

} // namespace fw
