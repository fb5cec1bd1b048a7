// Win32LineEditAccessible: the order field as screen readers see it through the system's
// accessibility interface: an editable text named by its label, with the whole text as value.
#pragma once

#include "win32api.h"
#include "win32comobject.h"

namespace fw {

class Win32LineEdit;

// Name, role, state and value are the field's own, and setting the value edits it; where it
// is, its parent and the rest come from the system's standard object of the window.
class Win32LineEditAccessible final : public Win32AccessibleObject {
public:
  explicit Win32LineEditAccessible(Win32LineEdit* field);

private:
  ~Win32LineEditAccessible() override = default;

  void WindowGone() override { m_field = nullptr; }

  HRESULT AccChildCount(long* count) override;
  HRESULT AccChild(VARIANT child, IDispatch** object) override;
  HRESULT AccName(VARIANT child, BSTR* name) override;
  HRESULT AccValue(VARIANT child, BSTR* value) override;
  HRESULT AccRole(VARIANT child, VARIANT* role) override;
  HRESULT AccState(VARIANT child, VARIANT* state) override;
  HRESULT PutName(VARIANT child, BSTR name) override;
  HRESULT PutValue(VARIANT child, BSTR value) override;

  Win32LineEdit* m_field;
};

} // namespace fw
