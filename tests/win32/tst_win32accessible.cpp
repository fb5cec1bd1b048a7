// What a screen reader meets when it keeps the accessible object of a window past the window's
// end: the order field's and the long report's lines'. Every call answers that the object is
// gone, hands back nothing, and the object ends with the client's last reference.
#include "ctallyapp.h"
#include "ctallydlg.h"
#include "platform.h"
#include "win32/win32api.h"
#include "win32driver.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

VARIANT Child(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// Something that is not a cleared result, put into each result before a call.
constexpr long kUntouched = 0x5EED;
BSTR Untouched() {
  static wchar_t text[] = L"untouched";
  return text;
}
VARIANT UntouchedVariant() {
  return Child(kUntouched);
}

// One call of the object's interfaces; cleared tells whether it left no result behind.
struct Call {
  const char* name;
  std::function<HRESULT(IAccessible*, bool& cleared)> make;
};

template <typename Get>
Call TextCall(const char* name, Get get) {
  return {name, [get](IAccessible* object, bool& cleared) {
            BSTR text = Untouched();
            const HRESULT result = get(object, &text);
            cleared = text == nullptr;
            return result;
          }};
}
template <typename Get>
Call VariantCall(const char* name, Get get) {
  return {name, [get](IAccessible* object, bool& cleared) {
            VARIANT answer = UntouchedVariant();
            const HRESULT result = get(object, &answer);
            cleared = answer.vt == VT_EMPTY;
            return result;
          }};
}
Call PlainCall(const char* name, std::function<HRESULT(IAccessible*)> call) {
  return {name, [call](IAccessible* object, bool& cleared) {
            cleared = true;
            return call(object);
          }};
}

// Every method of IDispatch and IAccessible, with arguments that a connected object answers.
std::vector<Call> EveryCall() {
  const VARIANT self = Child(CHILDID_SELF);
  return {
      {"GetTypeInfoCount",
       [](IAccessible* object, bool& cleared) {
         UINT count = kUntouched;
         const HRESULT result = object->GetTypeInfoCount(&count);
         cleared = count == 0;
         return result;
       }},
      {"GetTypeInfo",
       [](IAccessible* object, bool& cleared) {
         ITypeInfo* info = reinterpret_cast<ITypeInfo*>(kUntouched);
         const HRESULT result = object->GetTypeInfo(0, 0, &info);
         cleared = info == nullptr;
         return result;
       }},
      PlainCall("GetIDsOfNames",
                [](IAccessible* object) {
                  wchar_t member[] = L"accName";
                  LPOLESTR names[] = {member};
                  DISPID id = 0;
                  return object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
                }),
      VariantCall("Invoke",
                  [](IAccessible* object, VARIANT* answer) {
                    DISPPARAMS none{};
                    return object->Invoke(DISPID_ACC_NAME, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                          answer, nullptr, nullptr);
                  }),
      {"get_accParent",
       [](IAccessible* object, bool& cleared) {
         IDispatch* parent = reinterpret_cast<IDispatch*>(kUntouched);
         const HRESULT result = object->get_accParent(&parent);
         cleared = parent == nullptr;
         return result;
       }},
      {"get_accChildCount",
       [](IAccessible* object, bool& cleared) {
         long count = kUntouched;
         const HRESULT result = object->get_accChildCount(&count);
         cleared = count == 0;
         return result;
       }},
      {"get_accChild",
       [self](IAccessible* object, bool& cleared) {
         IDispatch* child = reinterpret_cast<IDispatch*>(kUntouched);
         const HRESULT result = object->get_accChild(Child(1), &child);
         cleared = child == nullptr;
         return result;
       }},
      TextCall("get_accName", [self](IAccessible* o, BSTR* t) { return o->get_accName(self, t); }),
      TextCall("get_accValue",
               [self](IAccessible* o, BSTR* t) { return o->get_accValue(self, t); }),
      TextCall("get_accDescription",
               [self](IAccessible* o, BSTR* t) { return o->get_accDescription(self, t); }),
      VariantCall("get_accRole",
                  [self](IAccessible* o, VARIANT* v) { return o->get_accRole(self, v); }),
      VariantCall("get_accState",
                  [self](IAccessible* o, VARIANT* v) { return o->get_accState(self, v); }),
      TextCall("get_accHelp", [self](IAccessible* o, BSTR* t) { return o->get_accHelp(self, t); }),
      {"get_accHelpTopic",
       [self](IAccessible* object, bool& cleared) {
         BSTR file = Untouched();
         long topic = kUntouched;
         const HRESULT result = object->get_accHelpTopic(&file, self, &topic);
         cleared = file == nullptr && topic == 0;
         return result;
       }},
      TextCall("get_accKeyboardShortcut",
               [self](IAccessible* o, BSTR* t) { return o->get_accKeyboardShortcut(self, t); }),
      VariantCall("get_accFocus", [](IAccessible* o, VARIANT* v) { return o->get_accFocus(v); }),
      VariantCall("get_accSelection",
                  [](IAccessible* o, VARIANT* v) { return o->get_accSelection(v); }),
      TextCall("get_accDefaultAction",
               [self](IAccessible* o, BSTR* t) { return o->get_accDefaultAction(self, t); }),
      PlainCall("accSelect",
                [self](IAccessible* o) { return o->accSelect(SELFLAG_TAKEFOCUS, self); }),
      {"accLocation",
       [self](IAccessible* object, bool& cleared) {
         long place[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
         const HRESULT result =
             object->accLocation(&place[0], &place[1], &place[2], &place[3], self);
         cleared = place[0] == 0 && place[1] == 0 && place[2] == 0 && place[3] == 0;
         return result;
       }},
      VariantCall("accNavigate",
                  [](IAccessible* o, VARIANT* v) {
                    return o->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), v);
                  }),
      VariantCall("accHitTest", [](IAccessible* o, VARIANT* v) { return o->accHitTest(1, 1, v); }),
      PlainCall("accDoDefaultAction",
                [self](IAccessible* o) { return o->accDoDefaultAction(self); }),
      PlainCall("put_accName",
                [self](IAccessible* o) {
                  wchar_t name[] = L"Neu";
                  return o->put_accName(self, name);
                }),
      PlainCall("put_accValue",
                [self](IAccessible* o) {
                  wchar_t value[] = L"3,2,1";
                  return o->put_accValue(self, value);
                }),
  };
}

// Takes the accessible object of a window on this thread, the window's own, from within the
// modal loop that runs meanwhile: so the test holds the object itself, as a client in the
// window's apartment does, and no proxy that answers for it. A second client, a screen reader
// in another apartment, takes a proxy of it at the same time and keeps it past the window's
// end. find gives the window once it is there; close is called once both hold the object (or
// when no window came within kWait), from the other client's thread.
struct Taking {
  std::function<HWND()> find;
  std::function<void()> close;
  IAccessible* object = nullptr;
  HRESULT found = E_FAIL;
  // The role that the object gave while the window was there.
  LONG role = -1;
  int ticks = 0;
  bool done = false;
  // The other client: its proxy, and what a call through it answered after the window's end.
  std::thread remote;
  HRESULT unmarshalled = E_FAIL;
  HRESULT remoteAfterwards = S_OK;
  // Set by the other client once it holds its proxy, just before it calls close.
  std::atomic<bool> bothHold{false};
  std::atomic<bool> windowGone{false};
  std::atomic<bool> remoteDone{false};

  // Lets the other client make its call, answering what comes to this thread meanwhile, and
  // waits for it to end.
  void EndRemote() {
    windowGone = true;
    while (remote.joinable() && !remoteDone) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    }
    if (remote.joinable())
      remote.join();
  }
};
Taking* g_taking = nullptr;

void RunRemote(Taking& taking, IStream* stream) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  IAccessible* proxy = nullptr;
  if (stream)
    taking.unmarshalled = CoGetInterfaceAndReleaseStream(stream, __uuidof(IAccessible),
                                                         reinterpret_cast<void**>(&proxy));
  taking.bothHold = true;
  taking.close();
  for (auto waited = std::chrono::milliseconds(0); !taking.windowGone && waited < kWait;
       waited += std::chrono::milliseconds(10))
    Sleep(10);
  if (proxy) {
    BSTR name = nullptr;
    taking.remoteAfterwards = proxy->get_accName(Child(CHILDID_SELF), &name);
    SysFreeString(name);
    proxy->Release();
  }
  CoUninitialize();
  taking.remoteDone = true;
}

void CALLBACK TakeOnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  Taking& taking = *g_taking;
  if (taking.done)
    return;
  HWND window = taking.find();
  if (!window && ++taking.ticks < kWait.count() * 50)
    return;
  taking.done = true;
  KillTimer(nullptr, timer);
  IStream* stream = nullptr;
  if (window)
    taking.found =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&taking.object));
  if (taking.object) {
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(taking.object->get_accRole(Child(CHILDID_SELF), &role)) && role.vt == VT_I4)
      taking.role = role.lVal;
    if (FAILED(
            CoMarshalInterThreadInterfaceInStream(__uuidof(IAccessible), taking.object, &stream)))
      stream = nullptr;
  }
  taking.remote = std::thread(&RunRemote, std::ref(taking), stream);
}

struct HolderRow {
  const char* name;
  // What the window answers while it is there, to know that the object is this program's.
  LONG role;
  // Runs a window on this thread and takes its object while it is there.
  std::function<void(Taking&)> run;
};
void PrintTo(const HolderRow& row, std::ostream* out) {
  *out << row.name;
}

// The dialog's order field: the script waits until both clients hold the object and lets the
// dialog close.
void RunField(Taking& taking) {
  std::atomic<HWND> field{nullptr};
  taking.find = [&] { return field.load(); };
  taking.close = [] {};
  CTallyDlg dialog;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &TakeOnTimer);
  RunDialog(dialog, [&](const Script& script) {
    script.Type(L"2,3,1");
    field = script.field();
    WaitFor([&] { return taking.bothHold ? script.field() : HWND{}; });
  });
  KillTimer(nullptr, timer);
}

// The long report's scrolling box, whose list shows its lines; closed once its object is taken.
void RunReport(Taking& taking) {
  std::string report;
  for (int mouse = 1; mouse <= 3000; ++mouse)
    report += "Maus " + std::to_string(mouse) + " gewann 0mal.\n";
  HWND box = nullptr;
  taking.find = [&]() -> HWND {
    const std::vector<HWND> windows = DialogWindows(GetCurrentThreadId());
    box = windows.empty() ? nullptr : windows.front();
    return box ? GetDlgItem(box, 100) : nullptr;
  };
  const DWORD ui = GetCurrentThreadId();
  taking.close = [ui] {
    for (HWND window : DialogWindows(ui))
      PostMessageW(window, WM_COMMAND, IDOK, 0);
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &TakeOnTimer);
  AfxMessageBox(report);
  KillTimer(nullptr, timer);
}

class AfterTheWindow : public testing::TestWithParam<HolderRow> {};

TEST_P(AfterTheWindow, EveryCallAnswersGoneAndTheObjectEnds) {
  const HolderRow& row = GetParam();
  Taking taking;
  g_taking = &taking;
  row.run(taking);
  g_taking = nullptr;
  if (!taking.object)
    taking.EndRemote();
  ASSERT_TRUE(taking.done) << "the window's object was never taken";
  ASSERT_TRUE(SUCCEEDED(taking.found) && taking.object) << std::hex << taking.found;
  IAccessible* object = taking.object;
  // The object that the window gave was this program's and answered while it was there.
  EXPECT_EQ(taking.role, row.role);
  for (const Call& call : EveryCall()) {
    SCOPED_TRACE(call.name);
    bool cleared = false;
    const HRESULT result = call.make(object, cleared);
    EXPECT_EQ(result, RPC_E_DISCONNECTED) << std::hex << result;
    EXPECT_TRUE(cleared) << "a result was left as it was";
  }
  // The window has let its reference go, and the other client's proxy holds none any more:
  // this client's is the last.
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(object->Release(), 0u);
  // The other client's proxy says that the object is gone, in COM's words or, under Wine, as
  // the interface that no stub answers for any more.
  taking.EndRemote();
  EXPECT_EQ(taking.unmarshalled, S_OK);
  const HRESULT remote = taking.remoteAfterwards;
  EXPECT_TRUE(remote == RPC_E_DISCONNECTED || remote == CO_E_OBJNOTCONNECTED ||
              remote == HRESULT_FROM_WIN32(RPC_S_UNKNOWN_IF))
      << std::hex << remote;
}

INSTANTIATE_TEST_SUITE_P(Win32Accessible, AfterTheWindow,
                         testing::Values(HolderRow{"field", ROLE_SYSTEM_TEXT, &RunField},
                                         HolderRow{"report", ROLE_SYSTEM_LIST, &RunReport}),
                         [](const testing::TestParamInfo<HolderRow>& holder) {
                           return std::string(holder.param.name);
                         });

} // namespace

int main(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
