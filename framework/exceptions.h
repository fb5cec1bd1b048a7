// Runs handlers so that no exception unwinds into the window system, and reports what escapes.
#pragma once

#include <exception>

namespace fw {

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
