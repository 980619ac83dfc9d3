// SPDX-License-Identifier: Apache-2.0
// Version 6 of the common controls for this library's windows. The library
// is a DLL that hosts load, and a host without a manifest of its own would
// get version 5 (no SysLink, no visual styles): so, in the isolation-aware
// way, an activation context made from the manifest resource of the module
// that holds this code (ID 2, ui/win32/common_controls.rc) is active while
// a dialog of ours is made and runs; the classes are registered in it once.
//
// Only ui/win32/ and tests include this header.
#pragma once

#include <windows.h>

namespace ui {

class CommonControlsScope {
 public:
  CommonControlsScope();
  ~CommonControlsScope();
  CommonControlsScope(const CommonControlsScope&) = delete;
  CommonControlsScope& operator=(const CommonControlsScope&) = delete;

  // False when the context could not be made or activated: the process's
  // own common controls serve then.
  bool active() const { return active_; }

 private:
  ULONG_PTR cookie_ = 0;
  bool active_ = false;
};

}  // namespace ui
