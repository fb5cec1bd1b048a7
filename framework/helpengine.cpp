// Which help engine answers help requests.
#include "helpengine.h"

#include "platform.h"

namespace fw {

namespace {
HelpEngine* g_engine = nullptr;
} // namespace

void SetHelpEngine(HelpEngine* engine) {
  g_engine = engine;
}

HelpEngine& CurrentHelpEngine() {
  return g_engine ? *g_engine : platform::DefaultHelpEngine();
}

} // namespace fw
