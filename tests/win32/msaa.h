#pragma once
// What a client of the system's accessibility interface (MSAA) asks of an object, as
// screen readers ask it: a window's own object, and a child's name and role by number.

#include <windows.h>
#include <oleacc.h>

#include <string>

namespace zk::test {

inline VARIANT ChildId(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// The object of a window's client area; null where the window gives none.
inline IAccessible* ClientObjectOf(HWND hwnd) {
    IAccessible* acc = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&acc))))
        return nullptr;
    return acc;
}

// Empty where the child has no name.
inline std::wstring AccName(IAccessible* acc, long id) {
    BSTR name = nullptr;
    acc->get_accName(ChildId(id), &name);
    std::wstring n = name ? name : L"";
    SysFreeString(name);
    return n;
}

// 0 where the child tells none.
inline long AccRole(IAccessible* acc, long id) {
    VARIANT role;
    VariantInit(&role);
    acc->get_accRole(ChildId(id), &role);
    return role.vt == VT_I4 ? role.lVal : 0;
}

}  // namespace zk::test
