// SPDX-License-Identifier: Apache-2.0
// What an exported function needs of the toolkit before it shows a dialog
// for a host: whether a dialog can be shown on the calling thread now, and
// the host window that a native window handle names, which owns the dialog
// and gives its placement.
//
// Qt (ui/qt/host_window.cpp): a QApplication must exist or be made for a
// usable display, the call must run on its thread, and a handle is the
// native window ID of a widget of this process. Win32
// (ui/win32/host_window.cpp): any thread of a process on an interactive
// window station can run a modal dialog, and a handle is an HWND of this
// process.
#pragma once

#include <string>

#include "ui/geometry.h"

namespace ui {

// Empty when a dialog can be shown now on the calling thread; else why not,
// in a few words for the trace.
std::string WhyNoDialogCanShow();

// The window of this process that a host's native handle names.
struct HostWindow {
  bool found = false;  // false for a null handle or one of no window of this process
  Point topLeft;       // its top-left corner on screen ((0, 0) when not found)
};
HostWindow FindHostWindow(void* nativeHandle);

}  // namespace ui
