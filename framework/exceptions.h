// Runs handlers so that no exception unwinds into the window system, and reports what escapes.
#pragma once

#include "fwtypes.h"

#include <cstddef>
#include <exception>

namespace fw {

// Memory kept back from the start for telling the user that memory ran out: the box that says
// so needs some itself (its window, and on Wayland a buffer that the window system maps for
// it), and the failure that it reports has left none. The reserve is given back while the box
// is up and taken again when it closes.
inline constexpr std::size_t kMemoryReserveBytes = std::size_t{8} << 20;

// Takes the reserve unless it is held; does nothing when that fails.
void TakeMemoryReserve() noexcept;

// Whether the reserve is held now.
bool HoldsMemoryReserve() noexcept;

// Gives the reserve back, for the window system to draw a new window with; returns whether it
// was held, and so is to be taken again once the window is drawn.
bool LendMemoryReserve() noexcept;

// Takes the reserve again after a loan, unless a box that says memory ran out is up: that box
// has it given back for its whole life and takes it again as it closes.
void ReturnLentMemoryReserve() noexcept;

// Shows the framework's out-of-memory text in a box of type, with the reserve given back.
void ReportOutOfMemory(UINT type) noexcept;

// Reports an exception that escaped a handler in a box kept above all windows.
void ReportHandlerException(std::exception_ptr error) noexcept;

// Calls handler; an exception that leaves it is reported and the call counts as handled.
template <typename Handler>
void CallHandler(Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    ReportHandlerException(std::current_exception());
  }
}

} // namespace fw
