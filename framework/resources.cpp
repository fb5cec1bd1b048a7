// The program's resource tables, filled during static initialisation.
#include "resources.h"

#include <map>

namespace fw {

namespace {

// Only the pointers are kept, so whatever is registered must outlive every lookup.
struct Resources {
  std::map<UINT, const DialogTemplate*> dialogs;
  std::map<UINT, const char*> icons;
  std::map<UINT, const char*> strings;
  const char* desktopEntryId = nullptr;
};

// Built on the first call, so registering objects in other source files can fill it whatever order
// static initialisation takes.
Resources& TheResources() {
  static Resources resources;
  return resources;
}

template <typename Value>
Value Find(const std::map<UINT, Value>& table, UINT id) {
  // Unlike operator[], find adds no entry for an unknown id; the caller gets nullptr.
  const auto found = table.find(id);
  return found == table.end() ? nullptr : found->second;
}

} // namespace

void RegisterDialogTemplate(const DialogTemplate& dialog) {
  // A second template with the same id replaces the first.
  TheResources().dialogs[dialog.id] = &dialog;
}
const DialogTemplate* FindDialogTemplate(UINT id) {
  return Find(TheResources().dialogs, id);
}

void RegisterIconResource(UINT id, const char* fileName) {
  TheResources().icons[id] = fileName;
}
const char* FindIconResource(UINT id) {
  return Find(TheResources().icons, id);
}

void RegisterStringResource(UINT id, const char* text) {
  TheResources().strings[id] = text;
}
const char* FindStringResource(UINT id) {
  return Find(TheResources().strings, id);
}

// There is one slot, not a table: the last registration wins.
void RegisterDesktopEntryId(const char* id) {
  TheResources().desktopEntryId = id;
}
const char* FindDesktopEntryId() {
  return TheResources().desktopEntryId;
}

} // namespace fw
