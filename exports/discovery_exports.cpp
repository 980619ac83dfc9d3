// SPDX-License-Identifier: Apache-2.0
// The exports that run or prepare a discovery: the discovery dialog
// (DoNetworkDiscovery, DoNetworkDiscoveryEx), the preparation calls that only
// load the module file, and the driver-host calls that check their arguments
// and the printer handle.
//
// DoNetworkDiscovery:
//   1. store the SNMPv3 flag (low byte) and the application type, also for a
//      call that is refused next;
//   2. accept only the discovery hosts 141, 163 and module hosts (-1);
//   3. take the discovery guard of the user's session (refused when held);
//   4. run CDiscoveryLocal modally, release the guard, return 1.
#include <cstdint>

#include "dialogs/discovery/discovery_dialog.h"
#include "engine/run_preparation.h"
#include "exports/discovery.h"
#include "exports/export_steps.h"
#include "util/host_context.h"

namespace {

bool AcceptedByDiscovery(int appType) {
  return util::IsDiscoveryHost(appType) || appType == util::kModuleIdentified;
}

int RunDiscovery(int nAppType, int bSnmpV3) {
  g_bSnmpV3Support = static_cast<std::uint8_t>(bSnmpV3 & 0xFF);
  g_nAppType = nAppType;
  if (!AcceptedByDiscovery(nAppType)) return 0;

  std::unique_ptr<platform::NamedGuard> guard = exports::TakeDiscoveryGuard();
  if (!guard) return 0;
  if (!exports::DialogCanRun("DoNetworkDiscovery")) return 0;
  CDiscoveryLocal dialog(nullptr);
  dialog.Session().m_nAppType = nAppType;
  dialog.Session().families.controllerSearch = engine::ControllerSearch::kAtStart;
  dialog.DoModal();
  return 1;  // the guard goes with this scope, after the dialog
}

// Argument and printer checks of the driver-host discovery calls, then the
// module load. The discovery dialog is not shown by these calls: hosts rely
// only on the result codes, and the chosen device would never reach them.
int PrepareDriverDiscovery(const char* binFilePath, const char* portName, void* hDriver, bool needsIniPath,
                           const char* iniFilePath) {
  if (!binFilePath || (needsIniPath && !iniFilePath) || !portName) return exports::kOtherValue;
  if (!hDriver) return exports::kDriverNull;
  if (int check = exports::CheckPrinterData(hDriver); check != exports::kSuccess) return check;
  // A module that cannot be loaded is no error for these hosts; the
  // application type is left as it was either way.
  exports::LoadModuleFile(binFilePath);
  return exports::kSuccess;
}

}  // namespace

extern "C" {

int DoNetworkDiscovery(int nAppType, int bSnmpV3) {
  return exports::Guarded("DoNetworkDiscovery", 0, [&] { return RunDiscovery(nAppType, bSnmpV3); });
}

int DoNetworkDiscoveryEx(const char* lpszBinFilePath) {
  return exports::Guarded("DoNetworkDiscoveryEx", 0, [&] {
    if (!exports::LoadModuleFile(lpszBinFilePath)) return 0;
    return RunDiscovery(util::kModuleIdentified, exports::ModuleSupportsSnmpV3() ? 1 : 0);
  });
}

int DoNetworkDiscoveryInstallerEx(const char* lpszBinFilePath, const char* lpszLangDir) {
  return exports::Guarded("DoNetworkDiscoveryInstallerEx", 0, [&] {
    if (!lpszLangDir || !exports::LoadModuleFile(lpszBinFilePath)) return 0;
    g_nAppType = util::kModuleIdentified;
    return 1;
  });
}

int DoNetworkDiscoveryRhEx(void*, void*, const char* lpszBinFilePath) {
  return exports::Guarded("DoNetworkDiscoveryRhEx", 0, [&] {
    if (!exports::LoadModuleFile(lpszBinFilePath)) return 0;
    g_nAppType = util::kModuleIdentified;
    return 1;
  });
}

// Kept for hosts that still call it: the fixed answer is all it ever gave.
int DoNetworkDiscoveryInstaller(void) { return 1; }

// Kept for hosts that still call it: the fixed answer is all it ever gave.
int DoNetworkDiscoveryRh(void) { return 1; }

// Kept for hosts that still call it: the fixed answer is all it ever gave.
int DoNetworkDiscoveryFax(void) { return 0; }

int DoNetworkDiscoveryPDEx(const char* lpszBinFilePath, const char* lpszPortName, DiscoveryPrinterHandle hDriver,
                           const char* lpszIniFilePath) {
  return exports::Guarded("DoNetworkDiscoveryPDEx", exports::kOtherValue, [&] {
    return PrepareDriverDiscovery(lpszBinFilePath, lpszPortName, hDriver, true, lpszIniFilePath);
  });
}

int DoNetworkDiscoveryFaxEx(const char* lpszBinFilePath, const char* lpszPortName, DiscoveryPrinterHandle hDriver) {
  return exports::Guarded("DoNetworkDiscoveryFaxEx", exports::kOtherValue, [&] {
    return PrepareDriverDiscovery(lpszBinFilePath, lpszPortName, hDriver, false, nullptr);
  });
}

}  // extern "C"
