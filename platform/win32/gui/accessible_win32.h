#pragma once
// What a screen reader reads of a surface through the system's accessibility
// interface (MSAA): the surface itself as the system describes it, its painted labels
// and commands as elements of its own (they have no window the system could describe),
// then its child windows, which describe themselves.

#include <windows.h>

#include "forms/design.h"

namespace zk::win32 {

class FormWindow;

// A painted control's accessible action, posted to its surface so that a screen
// reader's call returns at once: wParam is the control's design index.
inline constexpr UINT kAccessibleAction = WM_APP + 0x100;

// The answer to WM_GETOBJECT for the surface `hwnd`; 0 for what is not asked of it.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wp, LPARAM lp);

// A painted control shown, hidden or given another caption: screen readers hear of it.
void AnnouncePainted(const FormWindow& form, const ControlDesign& control, DWORD event);

}  // namespace zk::win32
