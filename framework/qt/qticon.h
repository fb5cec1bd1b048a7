// Icons of the Qt back end: an HICON points at one of these.
#pragma once

#include "../fwtypes.h"

#include <QIcon>

namespace fw {

struct Icon {
  QIcon icon;
};

namespace platform {

inline QIcon IconOf(HICON handle) {
  return handle ? handle->icon : QIcon();
}

} // namespace platform
} // namespace fw
