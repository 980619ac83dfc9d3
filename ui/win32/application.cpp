// SPDX-License-Identifier: Apache-2.0
// The Win32 backend needs no application object: any thread of a process
// on an interactive window station runs modal dialogs. The common controls
// are registered once, in the library's own activation context.
#include "ui/application.h"

#include <windows.h>

#include "ui/win32/common_controls.h"

namespace ui {

bool DisplayAvailable() {
  // A service's window station (or any without WSF_VISIBLE) shows nobody
  // its windows.
  USEROBJECTFLAGS flags{};
  HWINSTA station = GetProcessWindowStation();
  return station && GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
         (flags.dwFlags & WSF_VISIBLE);
}

bool EnsureApplication() {
  if (!DisplayAvailable()) return false;
  const CommonControlsScope registered;
  return true;
}

}  // namespace ui
