// SPDX-License-Identifier: Apache-2.0
// The host's process and windows as the Win32 backend sees them.
#include "ui/host_window.h"

#include <windows.h>

#include "ui/application.h"

namespace ui {

// Any thread can run a modal dialog; the process's window station must be
// one a user sees (not a service's), and the common controls registered.
std::string WhyNoDialogCanShow() {
  if (!EnsureApplication()) return "the process's window station is not interactive";
  return {};
}

// Only a window of this process owns a dialog: owning one of another
// process would tie this dialog's input to that process, which may hang.
HostWindow FindHostWindow(void* nativeHandle) {
  HostWindow host;
  HWND window = static_cast<HWND>(nativeHandle);
  if (!window || !IsWindow(window)) return host;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  RECT frame{};
  if (process != GetCurrentProcessId() || !GetWindowRect(window, &frame)) return host;
  host.found = true;
  host.topLeft = {frame.left, frame.top};
  return host;
}

}  // namespace ui
