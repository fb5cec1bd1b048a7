// CCmdTarget: objects that receive commands through a message map of their class and its bases.
#pragma once

#include "fwtypes.h"

class CCmdTarget;

namespace fw {

using CommandHandler = void (CCmdTarget::*)();

struct MessageMapEntry {
  UINT id;
  CommandHandler handler;
};

// One class's entries, ending in an entry with no handler, and the map of its base class.
struct MessageMap {
  const MessageMap* base;
  const MessageMapEntry* entries;
};

} // namespace fw

class CCmdTarget {
public:
  virtual ~CCmdTarget() = default;

  // Runs the handler that the most derived map gives for id; false when no map has one.
  virtual bool OnCmdMsg(UINT id);

protected:
  static const fw::MessageMap* GetThisMessageMap();
  virtual const fw::MessageMap* GetMessageMap() const;
};

// Declares a class's message map inside its definition.
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
  static const ::fw::MessageMap* GetThisMessageMap();                                              \
  const ::fw::MessageMap* GetMessageMap() const override;

// Defines a class's message map: BEGIN_MESSAGE_MAP, any ON_COMMAND entries, END_MESSAGE_MAP.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
  const ::fw::MessageMap* theClass::GetMessageMap() const {                                        \
    return GetThisMessageMap();                                                                    \
  }                                                                                                \
  const ::fw::MessageMap* theClass::GetThisMessageMap() {                                          \
    using ThisBase = baseClass;                                                                    \
    static const ::fw::MessageMapEntry entries[] = {

#define ON_COMMAND(id, memberFunction) {(id), static_cast<::fw::CommandHandler>(memberFunction)},

#define END_MESSAGE_MAP()                                                                          \
  { 0, nullptr }                                                                                   \
  }                                                                                                \
  ;                                                                                                \
  static const ::fw::MessageMap map{ThisBase::GetThisMessageMap(), entries};                       \
  return &map;                                                                                     \
  }
