// The field answers for itself only; it has no children, and every question about a child is
// refused as the standard objects refuse it.
#include "win32lineeditaccessible.h"

#include "win32lineedit.h"

#include <string>
#include <string_view>

namespace fw {

namespace {

bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

HRESULT Text(std::wstring_view text, BSTR* out) {
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

Win32LineEditAccessible::Win32LineEditAccessible(Win32LineEdit* field)
    : Win32AccessibleObject(field->window()), m_field(field) {}

HRESULT Win32LineEditAccessible::AccChildCount(long* count) {
  *count = 0;
  return S_OK;
}

HRESULT Win32LineEditAccessible::AccChild(VARIANT /*child*/, IDispatch** /*object*/) {
  return E_INVALIDARG;
}

HRESULT Win32LineEditAccessible::AccName(VARIANT child, BSTR* name) {
  if (!IsSelf(child))
    return E_INVALIDARG;
  return Text(m_field->LabelText(), name);
}

HRESULT Win32LineEditAccessible::AccValue(VARIANT child, BSTR* value) {
  if (!IsSelf(child))
    return E_INVALIDARG;
  return Text(m_field->text(), value);
}

HRESULT Win32LineEditAccessible::AccRole(VARIANT child, VARIANT* role) {
  if (!IsSelf(child))
    return E_INVALIDARG;
  role->vt = VT_I4;
  role->lVal = ROLE_SYSTEM_TEXT;
  return S_OK;
}

HRESULT Win32LineEditAccessible::AccState(VARIANT child, VARIANT* state) {
  if (!IsSelf(child))
    return E_INVALIDARG;
  HWND window = m_field->window();
  LONG bits = 0;
  if (!IsWindowVisible(window))
    bits |= STATE_SYSTEM_INVISIBLE;
  if (!IsWindowEnabled(window))
    bits |= STATE_SYSTEM_UNAVAILABLE;
  else
    bits |= STATE_SYSTEM_FOCUSABLE;
  if (GetFocus() == window)
    bits |= STATE_SYSTEM_FOCUSED;
  state->vt = VT_I4;
  state->lVal = bits;
  return S_OK;
}

HRESULT Win32LineEditAccessible::PutName(VARIANT /*child*/, BSTR /*name*/) {
  return E_NOTIMPL;
}

HRESULT Win32LineEditAccessible::PutValue(VARIANT child, BSTR value) {
  if (!IsSelf(child))
    return E_INVALIDARG;
  // As if the user had selected everything and typed the new text: undo takes it back.
  m_field->ReplaceAll(value ? std::wstring_view(value, SysStringLen(value)) : std::wstring_view());
  return S_OK;
}

} // namespace fw
