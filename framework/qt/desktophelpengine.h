// DesktopHelpEngine: opens the help file with the desktop's viewer for it.
#pragma once

#include "../helpengine.h"

namespace fw {

class DesktopHelpEngine : public HelpEngine {
public:
  HelpOutcome ShowContext(const std::string& helpFile, DWORD context) override;
};

} // namespace fw
