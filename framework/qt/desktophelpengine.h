// DesktopHelpEngine: opens the help file with the desktop's viewer for it.
#pragma once

#include "../helpengine.h"

namespace fw {

class DesktopHelpEngine : public HelpEngine {
public:
  // A missing file is reported in a box of the engine's own; false when no viewer starts.
  bool ShowContext(const std::string& helpFile, DWORD context) override;
};

} // namespace fw
