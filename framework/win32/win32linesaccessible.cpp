// An MSAA object for an owner-drawn list without data: the system's own object can name only
// items that the list holds as strings, so this one names each line from the text instead, when
// a client asks for it, and keeps nothing per line.
#include "win32linesaccessible.h"

#include "win32comobject.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>

namespace fw {

namespace {

constexpr UINT_PTR kSubclassId = 1;

// Line row (from 0) as the child id that clients use (from 1).
LONG ChildOf(std::size_t row) {
  return static_cast<LONG>(row + 1);
}

VARIANT ChildVariant(LONG child) {
  VARIANT result;
  VariantInit(&result);
  result.vt = VT_I4;
  result.lVal = child;
  return result;
}

// The selected lines, one after another, found in the list when they are asked for.
class SelectionEnumerator : public Win32ComObject<IEnumVARIANT> {
public:
  SelectionEnumerator(HWND list, std::size_t count, std::size_t from)
      : m_list(list), m_count(count), m_next(from) {}

  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* into, ULONG* fetched) override {
    if (!into)
      return E_POINTER;
    ULONG found = 0;
    while (found < wanted && FindNext()) {
      into[found++] = ChildVariant(ChildOf(m_next));
      ++m_next;
    }
    if (fetched)
      *fetched = found;
    return found == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG skipped) override {
    for (; skipped > 0; --skipped) {
      if (!FindNext())
        return S_FALSE;
      ++m_next;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    m_next = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
    if (!out)
      return E_POINTER;
    *out = new (std::nothrow) SelectionEnumerator(m_list, m_count, m_next);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

private:
  // Moves m_next to the next selected line at or after it; false when there is none.
  bool FindNext() {
    if (!IsWindow(m_list))
      return false;
    for (; m_next < m_count; ++m_next)
      if (SendMessageW(m_list, LB_GETSEL, m_next, 0) > 0)
        return true;
    return false;
  }

  HWND m_list;
  std::size_t m_count;
  std::size_t m_next;
};

class LinesAccessible final : public Win32AccessibleObject {
public:
  LinesAccessible(HWND list, const BoxLines& lines, const std::u16string& name)
      : Win32AccessibleObject(list), m_list(list), m_lines(&lines), m_name(name) {}

private:
  ~LinesAccessible() override = default;

  void WindowGone() override {
    m_list = nullptr;
    m_lines = nullptr;
  }

  // The system's object for the list's window answers for the list as a whole where nothing
  // depends on the lines: its parent, its place and its state.
  HRESULT AccChildCount(long* count) override {
    *count = LineCount();
    return S_OK;
  }
  HRESULT AccChild(VARIANT child, IDispatch** /*object*/) override {
    // The lines are simple elements, named through this object.
    return RowOf(child) >= 0 ? S_FALSE : E_INVALIDARG;
  }
  HRESULT AccName(VARIANT child, BSTR* name) override {
    if (IsSelf(child))
      return Text(m_name, name);
    const long row = RowOf(child);
    if (row < 0)
      return E_INVALIDARG;
    try {
      return Text((*m_lines)[static_cast<std::size_t>(row)], name);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT AccValue(VARIANT child, BSTR* /*value*/) override { return Nothing(child); }
  HRESULT AccDescription(VARIANT child, BSTR* /*description*/) override { return Nothing(child); }
  HRESULT AccRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child) && RowOf(child) < 0)
      return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = IsSelf(child) ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM;
    return S_OK;
  }
  HRESULT AccState(VARIANT child, VARIANT* state) override {
    if (IsSelf(child))
      return Win32AccessibleObject::AccState(child, state);
    const long row = RowOf(child);
    if (row < 0)
      return E_INVALIDARG;
    const auto index = static_cast<WPARAM>(row);
    LONG flags = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_MULTISELECTABLE |
                 STATE_SYSTEM_EXTSELECTABLE | STATE_SYSTEM_READONLY;
    if (SendMessageW(m_list, LB_GETSEL, index, 0) > 0)
      flags |= STATE_SYSTEM_SELECTED;
    if (GetFocus() == m_list && CaretRow() == row)
      flags |= STATE_SYSTEM_FOCUSED;
    RECT item{}, inside{};
    GetClientRect(m_list, &inside);
    SendMessageW(m_list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    if (item.bottom <= inside.top || item.top >= inside.bottom)
      flags |= STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_INVISIBLE;
    state->vt = VT_I4;
    state->lVal = flags;
    return S_OK;
  }
  HRESULT AccHelp(VARIANT child, BSTR* /*help*/) override { return Nothing(child); }
  HRESULT AccHelpTopic(BSTR* /*file*/, VARIANT /*child*/, long* /*topic*/) override {
    return S_FALSE;
  }
  HRESULT AccKeyboardShortcut(VARIANT child, BSTR* /*shortcut*/) override { return Nothing(child); }
  HRESULT AccFocus(VARIANT* focus) override {
    if (GetFocus() != m_list)
      return S_FALSE;
    // The line with the list's focus rectangle, or the list itself before there is one.
    const long row = CaretRow();
    *focus = ChildVariant(row >= 0 ? ChildOf(static_cast<std::size_t>(row)) : CHILDID_SELF);
    return S_OK;
  }
  HRESULT AccSelection(VARIANT* selection) override {
    const LRESULT count = SendMessageW(m_list, LB_GETSELCOUNT, 0, 0);
    if (count <= 0)
      return S_FALSE;
    auto* enumerator = new (std::nothrow) SelectionEnumerator(m_list, m_lines->size(), 0);
    if (!enumerator)
      return E_OUTOFMEMORY;
    if (count == 1) {
      VARIANT only;
      VariantInit(&only);
      enumerator->Next(1, &only, nullptr);
      enumerator->Release();
      *selection = only;
      return S_OK;
    }
    selection->vt = VT_UNKNOWN;
    selection->punkVal = enumerator;
    return S_OK;
  }
  HRESULT AccDefaultAction(VARIANT child, BSTR* /*action*/) override { return Nothing(child); }
  HRESULT Select(long how, VARIANT child) override {
    const long row = RowOf(child);
    if (row < 0)
      return IsSelf(child) ? Win32AccessibleObject::Select(how, child) : E_INVALIDARG;
    if (how & SELFLAG_EXTENDSELECTION)
      return E_NOTIMPL;
    const auto index = static_cast<LPARAM>(row);
    if (how & SELFLAG_TAKEFOCUS) {
      SetFocus(m_list);
      SendMessageW(m_list, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
    }
    if (how & SELFLAG_TAKESELECTION) {
      SendMessageW(m_list, LB_SETSEL, FALSE, -1);
      SendMessageW(m_list, LB_SETSEL, TRUE, index);
    }
    if (how & SELFLAG_ADDSELECTION)
      SendMessageW(m_list, LB_SETSEL, TRUE, index);
    if (how & SELFLAG_REMOVESELECTION)
      SendMessageW(m_list, LB_SETSEL, FALSE, index);
    return S_OK;
  }
  HRESULT Location(long* left, long* top, long* width, long* height, VARIANT child) override {
    if (IsSelf(child))
      return Win32AccessibleObject::Location(left, top, width, height, child);
    const long row = RowOf(child);
    if (row < 0)
      return E_INVALIDARG;
    RECT item{};
    if (SendMessageW(m_list, LB_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item)) == LB_ERR)
      return E_FAIL;
    MapWindowPoints(m_list, nullptr, reinterpret_cast<POINT*>(&item), 2);
    *left = item.left;
    *top = item.top;
    *width = item.right - item.left;
    *height = item.bottom - item.top;
    return S_OK;
  }
  HRESULT Navigate(long direction, VARIANT start, VARIANT* end) override {
    const long count = LineCount();
    long to = 0;
    if (IsSelf(start)) {
      if (direction == NAVDIR_FIRSTCHILD)
        to = 1;
      else if (direction == NAVDIR_LASTCHILD)
        to = count;
      else
        return Win32AccessibleObject::Navigate(direction, start, end);
    } else {
      const long row = RowOf(start);
      if (row < 0)
        return E_INVALIDARG;
      if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN)
        to = row + 2;
      else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP)
        to = row;
      else if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD)
        return E_INVALIDARG;
    }
    if (to < 1 || to > count)
      return S_FALSE;
    *end = ChildVariant(to);
    return S_OK;
  }
  HRESULT HitTest(long x, long y, VARIANT* child) override {
    POINT at{x, y};
    ScreenToClient(m_list, &at);
    RECT inside{};
    GetClientRect(m_list, &inside);
    if (!PtInRect(&inside, at))
      return Win32AccessibleObject::HitTest(x, y, child);
    // From the top line and the rows' height, which has no limit on the number of lines.
    const LRESULT top = SendMessageW(m_list, LB_GETTOPINDEX, 0, 0);
    const LRESULT rowHeight = SendMessageW(m_list, LB_GETITEMHEIGHT, 0, 0);
    const LRESULT row = top + (rowHeight > 0 ? at.y / rowHeight : 0);
    const bool onALine = top >= 0 && row < static_cast<LRESULT>(m_lines->size());
    *child = ChildVariant(onALine ? ChildOf(static_cast<std::size_t>(row)) : CHILDID_SELF);
    return S_OK;
  }
  HRESULT DoDefaultAction(VARIANT /*child*/) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT PutName(VARIANT /*child*/, BSTR /*name*/) override { return E_NOTIMPL; }
  HRESULT PutValue(VARIANT /*child*/, BSTR /*value*/) override { return E_NOTIMPL; }

private:
  // The lines as children, as many as a child id can count.
  long LineCount() const {
    return static_cast<long>(std::min<std::size_t>(m_lines->size(), LONG_MAX));
  }

  static bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
  }
  // The line that a child id names, or -1 when it names none.
  long RowOf(const VARIANT& child) const {
    if (child.vt != VT_I4 || child.lVal < 1 ||
        static_cast<std::size_t>(child.lVal) > m_lines->size())
      return -1;
    return child.lVal - 1;
  }
  long CaretRow() const {
    const LRESULT caret = SendMessageW(m_list, LB_GETCARETINDEX, 0, 0);
    return caret >= 0 && static_cast<std::size_t>(caret) < m_lines->size()
               ? static_cast<long>(caret)
               : -1;
  }
  static HRESULT Text(std::u16string_view text, BSTR* into) {
    *into = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                              static_cast<UINT>(text.size()));
    return *into ? S_OK : E_OUTOFMEMORY;
  }
  // The properties that neither the list nor its lines have.
  HRESULT Nothing(const VARIANT& child) const {
    return IsSelf(child) || RowOf(child) >= 0 ? S_FALSE : E_INVALIDARG;
  }

  HWND m_list;
  const BoxLines* m_lines;
  std::u16string m_name;
};

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
  auto* accessible = reinterpret_cast<LinesAccessible*>(data);
  switch (message) {
  case WM_GETOBJECT:
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT)
      return LresultFromObject(__uuidof(IAccessible), wParam,
                               static_cast<IAccessible*>(accessible));
    break;
  case WM_NCDESTROY:
    RemoveWindowSubclass(list, ListProc, kSubclassId);
    // Clients that still hold the object, here or in other processes, are told it is gone.
    accessible->Disconnect();
    accessible->Release();
    break;
  default:
    break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

} // namespace

void ExposeLines(HWND list, const BoxLines& lines, const std::u16string& name) {
  auto* accessible = new (std::nothrow) LinesAccessible(list, lines, name);
  if (!accessible)
    return;
  if (!SetWindowSubclass(list, ListProc, kSubclassId, reinterpret_cast<DWORD_PTR>(accessible)))
    accessible->Release();
}

} // namespace fw
