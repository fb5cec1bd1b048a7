// Command routing through the chain of message maps.
#include "ccmdtarget.h"

bool CCmdTarget::OnCmdMsg(UINT id) {
  for (const fw::MessageMap* map = GetMessageMap(); map; map = map->base) {
    // A class's own entries are searched before its base's and the first match ends the search, so
    // a derived handler replaces the base's for the same id.
    for (const fw::MessageMapEntry* entry = map->entries; entry && entry->handler; ++entry) {
      if (entry->id == id) {
        (this->*entry->handler)();
        return true;
      }
    }
  }
  return false;
}

const fw::MessageMap* CCmdTarget::GetThisMessageMap() {
  // The null base ends OnCmdMsg's walk.
  static const fw::MessageMap map{nullptr, nullptr};
  return &map;
}

const fw::MessageMap* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}
