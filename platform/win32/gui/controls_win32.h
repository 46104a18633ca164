#pragma once
// The child-window controls of a built window: the three location lists and the
// progress bar. Each is made by its factory with its window already created.

#include <memory>

#include "platform/win32/gui/form_window.h"

namespace zk::win32 {

std::unique_ptr<Item> MakeDriveList(FormWindow& form, const ControlDesign& design, int id,
                                    HWND parent);
std::unique_ptr<Item> MakeDirList(FormWindow& form, const ControlDesign& design, int id,
                                  HWND parent);
std::unique_ptr<Item> MakeFileList(FormWindow& form, const ControlDesign& design, int id,
                                   HWND parent);
std::unique_ptr<Item> MakeProgressBar(FormWindow& form, const ControlDesign& design, int id,
                                      HWND parent);

}  // namespace zk::win32
