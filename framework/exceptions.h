// Runs handlers so that no exception unwinds into the window system, and reports what escapes.
#pragma once

#include <exception>
#include <string_view>

namespace fw {

// The framework's words for exhausted memory, Windows-1252.
inline constexpr std::string_view kOutOfMemoryText = "Nicht gen\xFCgend Speicher.";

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
