// What the user is told about an exception that a handler did not catch.
#include "exceptions.h"

#include "afxmsgbox.h"
#include "texts.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace fw {

namespace {

// Never written to, so that it costs address space alone (the C library maps a block this large
// on its own and gives it back to the system when freed) and no memory in use. It is taken from
// the C library directly: it is no object of the program's, and replacements of operator new
// (the tests' allocation counters) must not see it come or go.
struct FreeBlock {
  void operator()(void* block) const noexcept { std::free(block); }
};

std::unique_ptr<void, FreeBlock>& Reserve() {
  static std::unique_ptr<void, FreeBlock> reserve;
  return reserve;
}

// How many boxes that say memory ran out are up now.
int& ReportsUp() {
  static int up = 0;
  return up;
}

} // namespace

void TakeMemoryReserve() noexcept {
  if (!Reserve())
    Reserve().reset(std::malloc(kMemoryReserveBytes));
}

bool HoldsMemoryReserve() noexcept {
  return Reserve() != nullptr;
}

bool LendMemoryReserve() noexcept {
  const bool held = HoldsMemoryReserve();
  Reserve().reset();
  return held;
}

void ReturnLentMemoryReserve() noexcept {
  if (ReportsUp() == 0)
    TakeMemoryReserve();
}

void ReportOutOfMemory(UINT type) noexcept {
  ++ReportsUp();
  Reserve().reset();
  try {
    AfxMessageBox(kOutOfMemoryText, type);
  } catch (...) {
    // Even the report failed; there is nothing left to tell the user with.
  }
  // A box shown over another such box leaves the reserve given back for the one still up.
  if (--ReportsUp() == 0)
    TakeMemoryReserve();
}

void ReportHandlerException(std::exception_ptr error) noexcept {
  constexpr UINT kType = MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL;
  try {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      ReportOutOfMemory(kType);
    } catch (const std::exception& other) {
      AfxMessageBox(other.what(), kType);
    } catch (...) {
      AfxMessageBox(kUnknownErrorText, kType);
    }
  } catch (...) {
    // Even the report failed; there is nothing left to tell the user with.
  }
}

} // namespace fw
