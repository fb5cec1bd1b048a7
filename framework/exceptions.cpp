// What the user is told about an exception that a handler did not catch.
#include "exceptions.h"

#include "afxmsgbox.h"
#include "texts.h"

#include <new>
#include <string>

namespace fw {

void ReportHandlerException(std::exception_ptr error) noexcept {
  constexpr UINT kType = MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL;
  try {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      AfxMessageBox(kOutOfMemoryText, kType);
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
