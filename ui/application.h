// SPDX-License-Identifier: Apache-2.0
// What a dialog needs of its process before it can show. Qt (ui/qt/): the
// QApplication. Hosts that have one keep theirs; for a host without one, a
// QApplication is made on first use and kept for the life of the process
// (with its argc/argv alive). A process without a display gets false instead
// of Qt's abort, and the dialog's failure path. Win32 (ui/win32/): an
// interactive window station, and the common controls registered once.
#pragma once

namespace ui {

// True when widgets can be made in this process now (an application
// exists, or one was made for a usable display or the offscreen/minimal
// platform). False when the process has only a non-GUI core application,
// or no display: no QApplication is made then.
bool EnsureApplication();

// Whether dialogs could show here. Qt: QT_QPA_PLATFORM names the offscreen
// or minimal platform, or an X display or Wayland socket answers. Win32:
// the process's window station is an interactive one.
bool DisplayAvailable();

}  // namespace ui
