// Win32ComObject: the interface lookup and reference count that the back end's COM objects share.
#pragma once

#include "win32api.h"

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

#pragma GCC diagnostic pop

} // namespace fw
