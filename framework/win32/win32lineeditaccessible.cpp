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
  if (!out)
    return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

Win32LineEditAccessible::Win32LineEditAccessible(Win32LineEdit* field) : m_field(field) {
  if (FAILED(CreateStdAccessibleObject(field->window(), OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&m_standard))))
    m_standard = nullptr;
}

Win32LineEditAccessible::~Win32LineEditAccessible() {
  if (m_standard)
    m_standard->Release();
}

void Win32LineEditAccessible::Disconnect() {
  m_field = nullptr;
}

#define FW_DELEGATE(call)                                                                          \
  do {                                                                                             \
    IAccessible* standard = Standard();                                                            \
    return standard ? standard->call : RPC_E_DISCONNECTED;                                         \
  } while (false)

HRESULT Win32LineEditAccessible::GetTypeInfoCount(UINT* count) {
  FW_DELEGATE(GetTypeInfoCount(count));
}
HRESULT Win32LineEditAccessible::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
  FW_DELEGATE(GetTypeInfo(index, locale, info));
}
HRESULT Win32LineEditAccessible::GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                               DISPID* ids) {
  FW_DELEGATE(GetIDsOfNames(id, names, count, locale, ids));
}
HRESULT Win32LineEditAccessible::Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                        DISPPARAMS* parameters, VARIANT* result,
                                        EXCEPINFO* exception, UINT* argumentError) {
  FW_DELEGATE(Invoke(member, id, locale, flags, parameters, result, exception, argumentError));
}
HRESULT Win32LineEditAccessible::get_accParent(IDispatch** parent) {
  FW_DELEGATE(get_accParent(parent));
}
HRESULT Win32LineEditAccessible::get_accChildCount(LONG* count) {
  if (!count)
    return E_POINTER;
  *count = 0;
  return m_field ? S_OK : RPC_E_DISCONNECTED;
}
HRESULT Win32LineEditAccessible::get_accChild(VARIANT /*child*/, IDispatch** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  return m_field ? E_INVALIDARG : RPC_E_DISCONNECTED;
}

HRESULT Win32LineEditAccessible::get_accName(VARIANT child, BSTR* name) {
  if (!m_field)
    return RPC_E_DISCONNECTED;
  if (!IsSelf(child))
    return E_INVALIDARG;
  return Text(m_field->LabelText(), name);
}

HRESULT Win32LineEditAccessible::get_accValue(VARIANT child, BSTR* value) {
  if (!m_field)
    return RPC_E_DISCONNECTED;
  if (!IsSelf(child))
    return E_INVALIDARG;
  return Text(m_field->text(), value);
}

HRESULT Win32LineEditAccessible::get_accDescription(VARIANT child, BSTR* description) {
  FW_DELEGATE(get_accDescription(child, description));
}

HRESULT Win32LineEditAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (!m_field)
    return RPC_E_DISCONNECTED;
  if (!role)
    return E_POINTER;
  if (!IsSelf(child))
    return E_INVALIDARG;
  role->vt = VT_I4;
  role->lVal = ROLE_SYSTEM_TEXT;
  return S_OK;
}

HRESULT Win32LineEditAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!m_field)
    return RPC_E_DISCONNECTED;
  if (!state)
    return E_POINTER;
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

HRESULT Win32LineEditAccessible::get_accHelp(VARIANT child, BSTR* help) {
  FW_DELEGATE(get_accHelp(child, help));
}
HRESULT Win32LineEditAccessible::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
  FW_DELEGATE(get_accHelpTopic(file, child, topic));
}
HRESULT Win32LineEditAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  FW_DELEGATE(get_accKeyboardShortcut(child, shortcut));
}
HRESULT Win32LineEditAccessible::get_accFocus(VARIANT* focus) {
  FW_DELEGATE(get_accFocus(focus));
}
HRESULT Win32LineEditAccessible::get_accSelection(VARIANT* selection) {
  FW_DELEGATE(get_accSelection(selection));
}
HRESULT Win32LineEditAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  FW_DELEGATE(get_accDefaultAction(child, action));
}
HRESULT Win32LineEditAccessible::accSelect(LONG flags, VARIANT child) {
  FW_DELEGATE(accSelect(flags, child));
}
HRESULT Win32LineEditAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                             VARIANT child) {
  FW_DELEGATE(accLocation(left, top, width, height, child));
}
HRESULT Win32LineEditAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  FW_DELEGATE(accNavigate(direction, start, end));
}
HRESULT Win32LineEditAccessible::accHitTest(LONG left, LONG top, VARIANT* child) {
  FW_DELEGATE(accHitTest(left, top, child));
}
HRESULT Win32LineEditAccessible::accDoDefaultAction(VARIANT child) {
  FW_DELEGATE(accDoDefaultAction(child));
}

#undef FW_DELEGATE

HRESULT Win32LineEditAccessible::put_accName(VARIANT /*child*/, BSTR /*name*/) {
  return m_field ? E_NOTIMPL : RPC_E_DISCONNECTED;
}

HRESULT Win32LineEditAccessible::put_accValue(VARIANT child, BSTR value) {
  if (!m_field)
    return RPC_E_DISCONNECTED;
  if (!IsSelf(child))
    return E_INVALIDARG;
  // As if the user had selected everything and typed the new text: undo takes it back.
  m_field->ReplaceAll(value ? std::wstring_view(value, SysStringLen(value)) : std::wstring_view());
  return S_OK;
}

} // namespace fw
