// An EGL library without OpenGL, loaded by the system's EGL dispatcher (libglvnd) in place of
// the graphics drivers while the program starts on Wayland (see qtplatform.cpp).
//
// The program draws every window with the processor into shared memory. Qt's Wayland plugin
// nevertheless draws the windows' own title bars only when EGL answers for the display, and
// the system's EGL answers by loading a whole graphics driver with its shader compiler: about
// 170 MB of address space that a program under a memory limit would rather keep for its work.
// This library answers for Wayland displays, offers no configuration, and so makes no surface
// and no context: any attempt at OpenGL fails as it would without a driver.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <glvnd/libeglabi.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// One display for each Wayland connection, kept for the life of the process as EGL keeps its
// displays. The handle is the address of the entry.
struct Display {
  void* native;
  bool initialized;
};

std::mutex& DisplaysLock() {
  static std::mutex lock;
  return lock;
}

std::vector<Display*>& Displays() {
  static std::vector<Display*> displays;
  return displays;
}

thread_local EGLint t_error = EGL_SUCCESS;

EGLBoolean Fail(EGLint error) {
  t_error = error;
  return EGL_FALSE;
}

EGLBoolean Succeed() {
  t_error = EGL_SUCCESS;
  return EGL_TRUE;
}

Display* Find(EGLDisplay handle) {
  const std::lock_guard<std::mutex> hold(DisplaysLock());
  for (Display* display : Displays())
    if (display == handle)
      return display;
  return nullptr;
}

// EGL_NOT_INITIALIZED for a display that is not initialized, EGL_BAD_DISPLAY for one not ours.
EGLint DisplayError(EGLDisplay handle) {
  const Display* display = Find(handle);
  if (!display)
    return EGL_BAD_DISPLAY;
  return display->initialized ? EGL_SUCCESS : EGL_NOT_INITIALIZED;
}

constexpr const char kPlatformExtensions[] = "EGL_KHR_platform_wayland EGL_EXT_platform_wayland";

EGLDisplay GetPlatformDisplay(EGLenum platform, void* native, const EGLAttrib* /*attributes*/) {
  if (platform != EGL_PLATFORM_WAYLAND_KHR || !native) {
    t_error = EGL_BAD_PARAMETER;
    return EGL_NO_DISPLAY;
  }
  const std::lock_guard<std::mutex> hold(DisplaysLock());
  for (Display* display : Displays())
    if (display->native == native) {
      t_error = EGL_SUCCESS;
      return display;
    }
  try {
    auto* display = new Display{native, false};
    Displays().push_back(display);
    t_error = EGL_SUCCESS;
    return display;
  } catch (...) {
    t_error = EGL_BAD_ALLOC;
    return EGL_NO_DISPLAY;
  }
}

// The dispatcher takes only a library that offers some API; OpenGL ES is offered, and any
// context of it fails for want of a configuration.
EGLBoolean GetSupportsApi(EGLenum api) {
  return api == EGL_OPENGL_ES_API ? EGL_TRUE : EGL_FALSE;
}

const char* GetVendorString(int name) {
  return name == __EGL_VENDOR_STRING_PLATFORM_EXTENSIONS ? kPlatformExtensions : nullptr;
}

EGLBoolean EGLAPIENTRY Initialize(EGLDisplay handle, EGLint* major, EGLint* minor) {
  Display* display = Find(handle);
  if (!display)
    return Fail(EGL_BAD_DISPLAY);
  display->initialized = true;
  if (major)
    *major = 1;
  if (minor)
    *minor = 5;
  return Succeed();
}

EGLBoolean EGLAPIENTRY Terminate(EGLDisplay handle) {
  Display* display = Find(handle);
  if (!display)
    return Fail(EGL_BAD_DISPLAY);
  display->initialized = false;
  return Succeed();
}

const char* EGLAPIENTRY QueryString(EGLDisplay handle, EGLint name) {
  if (handle == EGL_NO_DISPLAY) {
    t_error = EGL_SUCCESS;
    return name == EGL_EXTENSIONS ? kPlatformExtensions : nullptr;
  }
  if (const EGLint error = DisplayError(handle); error != EGL_SUCCESS) {
    t_error = error;
    return nullptr;
  }
  t_error = EGL_SUCCESS;
  switch (name) {
  case EGL_VENDOR:
    return "Velmora (no OpenGL)";
  case EGL_VERSION:
    return "1.5";
  case EGL_EXTENSIONS:
  case EGL_CLIENT_APIS:
    return "";
  default:
    t_error = EGL_BAD_PARAMETER;
    return nullptr;
  }
}

// There is no configuration, so every question about one has an empty answer.
EGLBoolean EGLAPIENTRY GetConfigs(EGLDisplay handle, EGLConfig* /*configs*/, EGLint /*size*/,
                                  EGLint* count) {
  if (const EGLint error = DisplayError(handle); error != EGL_SUCCESS)
    return Fail(error);
  if (!count)
    return Fail(EGL_BAD_PARAMETER);
  *count = 0;
  return Succeed();
}

EGLBoolean EGLAPIENTRY ChooseConfig(EGLDisplay handle, const EGLint* /*attributes*/,
                                    EGLConfig* configs, EGLint size, EGLint* count) {
  return GetConfigs(handle, configs, size, count);
}

// What needs a configuration, a surface or a context finds none.
EGLint NoObjectError(EGLDisplay handle, EGLint error) {
  const EGLint displayError = DisplayError(handle);
  return displayError != EGL_SUCCESS ? displayError : error;
}

// No surface can be made, there being no config: the error that a call with a config says.
EGLSurface NoSurface(EGLDisplay handle) {
  t_error = NoObjectError(handle, EGL_BAD_CONFIG);
  return EGL_NO_SURFACE;
}

EGLBoolean EGLAPIENTRY GetConfigAttrib(EGLDisplay handle, EGLConfig, EGLint, EGLint*) {
  return Fail(NoObjectError(handle, EGL_BAD_CONFIG));
}

EGLSurface EGLAPIENTRY CreateWindowSurface(EGLDisplay handle, EGLConfig, EGLNativeWindowType,
                                           const EGLint*) {
  return NoSurface(handle);
}

EGLSurface EGLAPIENTRY CreatePlatformWindowSurface(EGLDisplay handle, EGLConfig, void*,
                                                   const EGLAttrib*) {
  return NoSurface(handle);
}

EGLSurface EGLAPIENTRY CreatePbufferSurface(EGLDisplay handle, EGLConfig, const EGLint*) {
  return NoSurface(handle);
}

EGLSurface EGLAPIENTRY CreatePixmapSurface(EGLDisplay handle, EGLConfig, EGLNativePixmapType,
                                           const EGLint*) {
  return NoSurface(handle);
}

EGLSurface EGLAPIENTRY CreatePlatformPixmapSurface(EGLDisplay handle, EGLConfig, void*,
                                                   const EGLAttrib*) {
  return NoSurface(handle);
}

EGLSurface EGLAPIENTRY CreatePbufferFromClientBuffer(EGLDisplay handle, EGLenum, EGLClientBuffer,
                                                     EGLConfig, const EGLint*) {
  return NoSurface(handle);
}

EGLContext EGLAPIENTRY CreateContext(EGLDisplay handle, EGLConfig, EGLContext, const EGLint*) {
  t_error = NoObjectError(handle, EGL_BAD_CONFIG);
  return EGL_NO_CONTEXT;
}

EGLBoolean EGLAPIENTRY DestroySurface(EGLDisplay handle, EGLSurface) {
  return Fail(NoObjectError(handle, EGL_BAD_SURFACE));
}

EGLBoolean EGLAPIENTRY DestroyContext(EGLDisplay handle, EGLContext) {
  return Fail(NoObjectError(handle, EGL_BAD_CONTEXT));
}

EGLBoolean EGLAPIENTRY QuerySurface(EGLDisplay handle, EGLSurface, EGLint, EGLint*) {
  return Fail(NoObjectError(handle, EGL_BAD_SURFACE));
}

EGLBoolean EGLAPIENTRY QueryContext(EGLDisplay handle, EGLContext, EGLint, EGLint*) {
  return Fail(NoObjectError(handle, EGL_BAD_CONTEXT));
}

EGLBoolean EGLAPIENTRY SurfaceAttrib(EGLDisplay handle, EGLSurface, EGLint, EGLint) {
  return Fail(NoObjectError(handle, EGL_BAD_SURFACE));
}

EGLBoolean EGLAPIENTRY SwapBuffers(EGLDisplay handle, EGLSurface) {
  return Fail(NoObjectError(handle, EGL_BAD_SURFACE));
}

EGLBoolean EGLAPIENTRY CopyBuffers(EGLDisplay handle, EGLSurface, EGLNativePixmapType) {
  return Fail(NoObjectError(handle, EGL_BAD_SURFACE));
}

EGLBoolean EGLAPIENTRY BindTexImage(EGLDisplay handle, EGLSurface, EGLint) {
  return Fail(NoObjectError(handle, EGL_BAD_SURFACE));
}

EGLBoolean EGLAPIENTRY ReleaseTexImage(EGLDisplay handle, EGLSurface, EGLint) {
  return Fail(NoObjectError(handle, EGL_BAD_SURFACE));
}

EGLBoolean EGLAPIENTRY SwapInterval(EGLDisplay handle, EGLint) {
  return Fail(NoObjectError(handle, EGL_BAD_SURFACE));
}

// Nothing is ever current, so releasing is all there is to do.
EGLBoolean EGLAPIENTRY MakeCurrent(EGLDisplay handle, EGLSurface draw, EGLSurface read,
                                   EGLContext context) {
  if (const EGLint error = DisplayError(handle); error != EGL_SUCCESS)
    return Fail(error);
  if (draw != EGL_NO_SURFACE || read != EGL_NO_SURFACE)
    return Fail(EGL_BAD_SURFACE);
  if (context != EGL_NO_CONTEXT)
    return Fail(EGL_BAD_CONTEXT);
  return Succeed();
}

EGLBoolean EGLAPIENTRY Wait() {
  return Succeed();
}

EGLBoolean EGLAPIENTRY WaitNative(EGLint) {
  return Succeed();
}

EGLBoolean EGLAPIENTRY ReleaseThread() {
  return Succeed();
}

EGLint EGLAPIENTRY GetError() {
  const EGLint error = t_error;
  t_error = EGL_SUCCESS;
  return error;
}

struct Entry {
  const char* name;
  void* function;
};

template <typename F>
void* Address(F* function) {
  return reinterpret_cast<void*>(function);
}

const Entry kEntries[] = {
    {"eglInitialize", Address(Initialize)},
    {"eglTerminate", Address(Terminate)},
    {"eglQueryString", Address(QueryString)},
    {"eglGetConfigs", Address(GetConfigs)},
    {"eglChooseConfig", Address(ChooseConfig)},
    {"eglGetConfigAttrib", Address(GetConfigAttrib)},
    {"eglCreateWindowSurface", Address(CreateWindowSurface)},
    {"eglCreatePlatformWindowSurface", Address(CreatePlatformWindowSurface)},
    {"eglCreatePbufferSurface", Address(CreatePbufferSurface)},
    {"eglCreatePixmapSurface", Address(CreatePixmapSurface)},
    {"eglCreatePlatformPixmapSurface", Address(CreatePlatformPixmapSurface)},
    {"eglCreatePbufferFromClientBuffer", Address(CreatePbufferFromClientBuffer)},
    {"eglCreateContext", Address(CreateContext)},
    {"eglDestroySurface", Address(DestroySurface)},
    {"eglDestroyContext", Address(DestroyContext)},
    {"eglQuerySurface", Address(QuerySurface)},
    {"eglQueryContext", Address(QueryContext)},
    {"eglSurfaceAttrib", Address(SurfaceAttrib)},
    {"eglSwapBuffers", Address(SwapBuffers)},
    {"eglCopyBuffers", Address(CopyBuffers)},
    {"eglBindTexImage", Address(BindTexImage)},
    {"eglReleaseTexImage", Address(ReleaseTexImage)},
    {"eglSwapInterval", Address(SwapInterval)},
    {"eglMakeCurrent", Address(MakeCurrent)},
    {"eglWaitGL", Address(Wait)},
    {"eglWaitClient", Address(Wait)},
    {"eglWaitNative", Address(WaitNative)},
    {"eglReleaseThread", Address(ReleaseThread)},
    {"eglGetError", Address(GetError)},
};

void* GetProcAddress(const char* name) {
  for (const Entry& entry : kEntries)
    if (std::strcmp(entry.name, name) == 0)
      return entry.function;
  return nullptr;
}

void* GetDispatchAddress(const char* /*name*/) {
  return nullptr;
}

void SetDispatchIndex(const char* /*name*/, int /*index*/) {}

} // namespace

extern "C" __attribute__((visibility("default"))) EGLBoolean
__egl_Main(uint32_t version, const __EGLapiExports* /*exports*/, __EGLvendorInfo* /*vendor*/,
           __EGLapiImports* imports) {
  if (EGL_VENDOR_ABI_GET_MAJOR_VERSION(version) != EGL_VENDOR_ABI_MAJOR_VERSION)
    return EGL_FALSE;
  imports->getPlatformDisplay = GetPlatformDisplay;
  imports->getSupportsAPI = GetSupportsApi;
  imports->getVendorString = GetVendorString;
  imports->getProcAddress = GetProcAddress;
  imports->getDispatchAddress = GetDispatchAddress;
  imports->setDispatchIndex = SetDispatchIndex;
  return EGL_TRUE;
}
