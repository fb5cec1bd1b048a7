// What the user is told about an exception that a handler did not catch.
#include "exceptions.h"

#include "afxmsgbox.h"
#include "texts.h"

#include <memory>
#include <new>
#include <string>

namespace fw {

namespace {

// Never written to, so that it costs address space alone (the C library maps a block this large
// on its own and gives it back to the system when freed) and no memory in use.
std::unique_ptr<char[]>& Reserve() {
  static std::unique_ptr<char[]> reserve;
  return reserve;
}

} // namespace

void TakeMemoryReserve() noexcept {
  if (!Reserve())
    Reserve().reset(new (std::nothrow) char[kMemoryReserveBytes]);
}

bool HoldsMemoryReserve() noexcept {
  return Reserve() != nullptr;
}

void ReportOutOfMemory(UINT type) noexcept {
  Reserve().reset();
  try {
    AfxMessageBox(kOutOfMemoryText, type);
  } catch (...) {
    // Even the report failed; there is nothing left to tell the user with.
  }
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
