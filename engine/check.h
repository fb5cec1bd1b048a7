// The engine's checks of its own rules: on in the test builds (TALLY_CHECKS), gone in the others.
#pragma once

#ifndef TALLY_CHECKS
#define TALLY_CHECKS 0
#endif

#if TALLY_CHECKS
#include <cstdio>
#include <cstdlib>
#endif

namespace tally::detail {

inline constexpr bool kChecks = TALLY_CHECKS != 0;

#if TALLY_CHECKS
// A broken rule is a fault of the engine, never of the user's text: stop loudly where it shows.
[[noreturn]] inline void CheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: internal check failed: %s\n", file, line, what);
  std::abort();
}
#endif

} // namespace tally::detail

#if TALLY_CHECKS
#define TALLY_CHECK(condition)                                                                     \
  ((condition) ? static_cast<void>(0)                                                              \
               : ::tally::detail::CheckFailed(#condition, __FILE__, __LINE__))
#define TALLY_UNREACHABLE(why) ::tally::detail::CheckFailed(why, __FILE__, __LINE__)
#else
// Not evaluated, but still compiled, so that a check cannot rot unseen.
#define TALLY_CHECK(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#define TALLY_UNREACHABLE(why) static_cast<void>(0)
#endif
