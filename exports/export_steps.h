// SPDX-License-Identifier: Apache-2.0
// The steps the exported functions share: loading the host's module file,
// the SNMPv3 support test, the printer data check of a driver host's printer
// handle, the discovery guard, the owner window of a settings dialog, and the
// boundary that keeps every failure inside the library.
//
// The library's own resources need no switching around a call: its dialog
// layouts and bitmaps are built into it (not looked up among the host's),
// and its language libraries are loaded by file for the span of a dialog,
// so nothing of a host's is replaced.
#pragma once

#include <memory>
#include <string>

#include "platform/named_guard.h"
#include "platform/trace.h"
#include "ui/geometry.h"

namespace exports {

// Result codes of the driver-host exports.
constexpr int kSuccess = 0;        // LD_ERROR_SUCCESS
constexpr int kDriverNull = -546;  // LD_ERROR_DRIVER_NULL
constexpr int kOtherValue = -600;  // LD_ERROR_OTHER_VALUE

// Language string that names the discovery guard.
// Printer data value that holds the community, unless the module names another.
inline constexpr const char* kDefaultCommunityValueName = "SNMP Community";

// Loads the binary module file into the process-wide module configuration.
// False for a null path, a module that cannot be created, or a failed load.
bool LoadModuleFile(const char* path);

// True exactly when the module's "SNMP" value is "v1:v2:v3" (case-sensitive).
bool ModuleSupportsSnmpV3();

// The printer data check of a printer handle: reads the community value
// (named by the module's "COMMUNITY_NAME", else "SNMP Community") and maps the
// outcome: kSuccess to go on (also for a missing or long value), kDriverNull
// for an invalid handle, kOtherValue for any other failure. The text read is
// not used.
int CheckPrinterData(const void* printerHandle);

// The name of the discovery guard for the process-wide module's language
// library (util::DiscoveryGuardName).
std::string DiscoveryGuardName();

// Takes the discovery guard; null when another process (or another call in
// this one) holds it, or it cannot be made.
std::unique_ptr<platform::NamedGuard> TakeDiscoveryGuard();

// Whether this call can show a dialog (ui::WhyNoDialogCanShow: with Qt, an
// application on this thread). When not, the reason is traced under
// `exportName` and the export returns its failure result.
bool DialogCanRun(const char* exportName);

// The owner and placement point a window handle gives a settings dialog:
// the handle itself when it names a window of this process, and that
// window's top-left corner on screen; no owner and (0, 0) for a null or
// unknown handle. Call it once DialogCanRun said yes.
struct OwnerWindow {
  void* handle = nullptr;
  ui::Point topLeft;
};
OwnerWindow ResolveOwnerWindow(void* windowHandle);

// Runs `body` and returns its result; an exception that would leave the
// export is traced (by the export's name only) and `failure` is returned.
template <typename Result, typename Body>
Result Guarded(const char* exportName, Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    try {
      platform::Trace("%s: stopped by an exception", exportName);
    } catch (...) {
    }
  }
  return failure;
}

}  // namespace exports
