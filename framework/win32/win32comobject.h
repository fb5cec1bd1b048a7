// Win32ComObject: the interface lookup and reference count that the back end's COM objects share;
// Win32AccessibleObject: what its objects for screen readers share on top of that.
#pragma once

#include "win32api.h"

#include <oleacc.h>
#include <unknwn.h>

namespace fw {

// COM interfaces have no virtual destructor: an object ends itself in Release, through this
// class's own virtual destructor, never through a pointer to its interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Interface is the one interface that the object implements; Bases are the interfaces it
// derives from below IUnknown (IDispatch for IAccessible), which QueryInterface gives too. The
// object starts with one reference, its maker's, and deletes itself when the last one goes.
template <typename Interface, typename... Bases>
class Win32ComObject : public Interface {
public:
  Win32ComObject(const Win32ComObject&) = delete;
  Win32ComObject& operator=(const Win32ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object)
      return E_POINTER;
    if (IsEqualIID(id, __uuidof(IUnknown)) || (IsEqualIID(id, __uuidof(Bases)) || ...) ||
        IsEqualIID(id, __uuidof(Interface))) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Clients such as oleacc may call from threads other than the window's, so the count changes
  // atomically.
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
      delete this;
    return static_cast<ULONG>(left);
  }

protected:
  Win32ComObject() = default;
  virtual ~Win32ComObject() = default;

private:
  LONG m_references = 1;
};

// An object for screen readers (MSAA's IAccessible) that answers for one window, and the one
// policy that every such object of the back end follows:
//
// - Results first: every result that a call hands back is cleared before anything else, so a
//   client never reads what was in its variable before, whatever the call answers.
// - Gone is gone: once the window has ended (Disconnect), every call answers
//   RPC_E_DISCONNECTED and touches nothing of what the window showed. Clients in other
//   apartments or processes are cut off at that moment, and their proxies answer for the
//   object (RPC_E_DISCONNECTED or CO_E_OBJNOTCONNECTED; Wine 8 says that no stub serves the
//   interface, RPC_S_UNKNOWN_IF).
// - A missing result pointer answers E_POINTER while the window is there.
// - What the object does not answer itself, the system's standard object for the window
//   (CreateStdAccessibleObject, OBJID_CLIENT) answers: its place, its parent and the like. Were
//   that object not there (no memory for it), such a question answers E_FAIL.
// - IDispatch names no members: the standard object's type information describes the standard
//   object, whose name, value and setters are not this object's, so clients call the methods.
//
// A derived object answers a question by overriding the hook named after it (AccName for
// get_accName, Location for accLocation, …); the hooks run only while the window is there and
// with every result pointer given and cleared. The window holds the first reference; when it
// ends it calls Disconnect and then Release.
class Win32AccessibleObject : public Win32ComObject<IAccessible, IDispatch> {
public:
  void Disconnect() {
    if (!m_connected)
      return;
    m_connected = false;
    WindowGone();
    // Drops the references that proxies elsewhere hold through the stub; this object lives
    // on only as long as clients in this apartment and the window's own reference keep it.
    CoDisconnectObject(static_cast<IAccessible*>(this), 0);
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) final {
    const HRESULT entered = Enter(count);
    return FAILED(entered) ? entered : S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) final {
    const HRESULT entered = Enter(info);
    return FAILED(entered) ? entered : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) final {
    return m_connected ? E_NOTIMPL : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) final {
    if (result)
      VariantInit(result);
    return m_connected ? E_NOTIMPL : RPC_E_DISCONNECTED;
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) final {
    const HRESULT entered = Enter(parent);
    return FAILED(entered) ? entered : AccParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) final {
    const HRESULT entered = Enter(count);
    return FAILED(entered) ? entered : AccChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) final {
    const HRESULT entered = Enter(object);
    return FAILED(entered) ? entered : AccChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) final {
    const HRESULT entered = Enter(name);
    return FAILED(entered) ? entered : AccName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) final {
    const HRESULT entered = Enter(value);
    return FAILED(entered) ? entered : AccValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) final {
    const HRESULT entered = Enter(description);
    return FAILED(entered) ? entered : AccDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) final {
    const HRESULT entered = Enter(role);
    return FAILED(entered) ? entered : AccRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) final {
    const HRESULT entered = Enter(state);
    return FAILED(entered) ? entered : AccState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) final {
    const HRESULT entered = Enter(help);
    return FAILED(entered) ? entered : AccHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) final {
    const HRESULT entered = Enter(file, topic);
    return FAILED(entered) ? entered : AccHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) final {
    const HRESULT entered = Enter(shortcut);
    return FAILED(entered) ? entered : AccKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) final {
    const HRESULT entered = Enter(focus);
    return FAILED(entered) ? entered : AccFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) final {
    const HRESULT entered = Enter(selection);
    return FAILED(entered) ? entered : AccSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) final {
    const HRESULT entered = Enter(action);
    return FAILED(entered) ? entered : AccDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long how, VARIANT child) final {
    return m_connected ? Select(how, child) : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) final {
    const HRESULT entered = Enter(left, top, width, height);
    return FAILED(entered) ? entered : Location(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) final {
    const HRESULT entered = Enter(end);
    return FAILED(entered) ? entered : Navigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) final {
    const HRESULT entered = Enter(child);
    return FAILED(entered) ? entered : HitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) final {
    return m_connected ? DoDefaultAction(child) : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) final {
    return m_connected ? PutName(child, name) : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) final {
    return m_connected ? PutValue(child, value) : RPC_E_DISCONNECTED;
  }

protected:
  explicit Win32AccessibleObject(HWND window) {
    void* standard = nullptr;
    if (SUCCEEDED(
            CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), &standard)))
      m_standard = static_cast<IAccessible*>(standard);
  }
  // The standard object goes with this one, not with the window: it holds nothing but the
  // window's handle, and no call reaches it once the window is gone.
  ~Win32AccessibleObject() override {
    if (m_standard)
      m_standard->Release();
  }

  // The window is ending: whatever the object keeps of it is to be forgotten.
  virtual void WindowGone() {}

  // The hooks, by default the standard object's answers.
  virtual HRESULT AccParent(IDispatch** parent) {
    return m_standard ? m_standard->get_accParent(parent) : E_FAIL;
  }
  virtual HRESULT AccChildCount(long* count) {
    return m_standard ? m_standard->get_accChildCount(count) : E_FAIL;
  }
  virtual HRESULT AccChild(VARIANT child, IDispatch** object) {
    return m_standard ? m_standard->get_accChild(child, object) : E_FAIL;
  }
  virtual HRESULT AccName(VARIANT child, BSTR* name) {
    return m_standard ? m_standard->get_accName(child, name) : E_FAIL;
  }
  virtual HRESULT AccValue(VARIANT child, BSTR* value) {
    return m_standard ? m_standard->get_accValue(child, value) : E_FAIL;
  }
  virtual HRESULT AccDescription(VARIANT child, BSTR* description) {
    return m_standard ? m_standard->get_accDescription(child, description) : E_FAIL;
  }
  virtual HRESULT AccRole(VARIANT child, VARIANT* role) {
    return m_standard ? m_standard->get_accRole(child, role) : E_FAIL;
  }
  virtual HRESULT AccState(VARIANT child, VARIANT* state) {
    return m_standard ? m_standard->get_accState(child, state) : E_FAIL;
  }
  virtual HRESULT AccHelp(VARIANT child, BSTR* help) {
    return m_standard ? m_standard->get_accHelp(child, help) : E_FAIL;
  }
  virtual HRESULT AccHelpTopic(BSTR* file, VARIANT child, long* topic) {
    return m_standard ? m_standard->get_accHelpTopic(file, child, topic) : E_FAIL;
  }
  virtual HRESULT AccKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    return m_standard ? m_standard->get_accKeyboardShortcut(child, shortcut) : E_FAIL;
  }
  virtual HRESULT AccFocus(VARIANT* focus) {
    return m_standard ? m_standard->get_accFocus(focus) : E_FAIL;
  }
  virtual HRESULT AccSelection(VARIANT* selection) {
    return m_standard ? m_standard->get_accSelection(selection) : E_FAIL;
  }
  virtual HRESULT AccDefaultAction(VARIANT child, BSTR* action) {
    return m_standard ? m_standard->get_accDefaultAction(child, action) : E_FAIL;
  }
  virtual HRESULT Select(long how, VARIANT child) {
    return m_standard ? m_standard->accSelect(how, child) : E_FAIL;
  }
  virtual HRESULT Location(long* left, long* top, long* width, long* height, VARIANT child) {
    return m_standard ? m_standard->accLocation(left, top, width, height, child) : E_FAIL;
  }
  virtual HRESULT Navigate(long direction, VARIANT start, VARIANT* end) {
    return m_standard ? m_standard->accNavigate(direction, start, end) : E_FAIL;
  }
  virtual HRESULT HitTest(long x, long y, VARIANT* child) {
    return m_standard ? m_standard->accHitTest(x, y, child) : E_FAIL;
  }
  virtual HRESULT DoDefaultAction(VARIANT child) {
    return m_standard ? m_standard->accDoDefaultAction(child) : E_FAIL;
  }
  virtual HRESULT PutName(VARIANT child, BSTR name) {
    return m_standard ? m_standard->put_accName(child, name) : E_FAIL;
  }
  virtual HRESULT PutValue(VARIANT child, BSTR value) {
    return m_standard ? m_standard->put_accValue(child, value) : E_FAIL;
  }

private:
  static void Clear(BSTR* text) { *text = nullptr; }
  static void Clear(IDispatch** object) { *object = nullptr; }
  static void Clear(ITypeInfo** info) { *info = nullptr; }
  static void Clear(VARIANT* variant) { VariantInit(variant); }
  static void Clear(long* number) { *number = 0; }
  static void Clear(UINT* number) { *number = 0; }

  // Clears the results that were given, then answers whether the call may go on: S_OK, or
  // RPC_E_DISCONNECTED once the window is gone, or E_POINTER for a missing result.
  template <typename... Results>
  HRESULT Enter(Results*... results) const {
    ((results ? Clear(results) : void()), ...);
    if (!m_connected)
      return RPC_E_DISCONNECTED;
    return ((results != nullptr) && ...) ? S_OK : E_POINTER;
  }

  bool m_connected = true;
  IAccessible* m_standard = nullptr;
};

#pragma GCC diagnostic pop

} // namespace fw
