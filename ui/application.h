// SPDX-License-Identifier: Apache-2.0
// The QApplication a dialog needs. Hosts that have one keep theirs; for a
// host without one, a QApplication is made on first use and kept for the
// life of the process (with its argc/argv alive). A process without a
// display gets false instead of Qt's abort, and the dialog's failure path.
#pragma once

namespace ui {

// True when widgets can be made in this process now (an application
// exists, or one was made for a usable display or the offscreen/minimal
// platform). False when the process has only a non-GUI core application,
// or no display: no QApplication is made then.
bool EnsureApplication();

// Whether a QApplication could start here: QT_QPA_PLATFORM names the
// offscreen or minimal platform, or an X display or Wayland socket answers.
bool DisplayAvailable();

}  // namespace ui
