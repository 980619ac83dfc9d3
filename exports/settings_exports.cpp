// SPDX-License-Identifier: Apache-2.0
// The exports that run the SNMP settings dialog: for application hosts
// (CallSNMPSettingsDlg), for module hosts (the Ex forms) and for driver hosts
// that pass a printer handle (PDEx1, FaxEx1, FaxEx).
#include <optional>

#include "dialogs/snmp_settings/snmp_settings_dialog.h"
#include "exports/discovery.h"
#include "exports/export_steps.h"
#include "util/host_context.h"

namespace {

// Where the dialog of the application and module hosts opens on screen.
constexpr ui::Point kApplicationHostPlacement{150, 150};

// How one settings dialog is made.
struct SettingsDialogInputs {
  std::int32_t appType = 0;
  bool bothAllowed = false;
  void* ownerWindow = nullptr;  // the host's window, by its native handle
  std::optional<ui::Point> placement;
};

// Runs the dialog modally; IDOK, IDCANCEL, or -1 when no dialog can be shown
// in this process.
int RunSettingsDialog(const SettingsDialogInputs& inputs) {
  CSNMPSettingsDlg dialog(ui::Owner::NativeWindow(inputs.ownerWindow));
  if (inputs.placement) dialog.SetPlacementPoint(inputs.placement->x, inputs.placement->y);
  dialog.SetBothAllowed(inputs.bothAllowed);
  dialog.SetApplicationType(inputs.appType);
  return dialog.DoModal();
}

// Owner and placement from a host window handle.
void PlaceAtOwner(SettingsDialogInputs& inputs, void* hWndParent) {
  const exports::OwnerWindow owner = exports::ResolveOwnerWindow(hWndParent);
  inputs.ownerWindow = owner.handle;
  inputs.placement = owner.topLeft;
}

// The module host forms: language folder, module load, then the dialog.
int RunModuleHostSettings(const char* exportName, const char* binFilePath, void* hWndParent, bool withOwner,
                          const char* langDir) {
  if (!langDir || !exports::LoadModuleFile(binFilePath)) return 0;
  g_nAppType = util::kModuleIdentified;
  if (!exports::DialogCanRun(exportName)) return 0;
  SettingsDialogInputs inputs;
  inputs.appType = g_nAppType;
  inputs.bothAllowed = exports::ModuleSupportsSnmpV3();
  if (withOwner)
    PlaceAtOwner(inputs, hWndParent);
  else
    inputs.placement = kApplicationHostPlacement;
  return RunSettingsDialog(inputs) == ui::IDOK ? 1 : 0;
}

// OwnerWindow resolves the host's handle; None leaves the owner null and the placement unset.
enum class DriverPlacement { OwnerWindow, None };

// The driver-host forms: argument checks in order, printer data, module
// load, then the dialog; LD_ERROR_SUCCESS whichever button closed it.
int RunDriverHostSettings(const char* exportName, const char* binFilePath, void* hDriver, void* hWndParent,
                          bool needsIniPath, const char* iniFilePath, bool consultSnmpKey, DriverPlacement placement) {
  // The order of the checks decides the code: a null module path together with a null handle gives
  // -600, not -546.
  if (!binFilePath || (needsIniPath && !iniFilePath)) return exports::kOtherValue;
  if (!hDriver) return exports::kDriverNull;
  // Runs before the load, so a rejected handle leaves the application type and the loaded module
  // unchanged. The name of the community value is therefore looked up in the configuration as it
  // stood before this call.
  if (int check = exports::CheckPrinterData(hDriver); check != exports::kSuccess) return check;
  if (!exports::LoadModuleFile(binFilePath)) return exports::kOtherValue;
  // When consultSnmpKey is false the module is not asked, so even a "v1:v2:v3" module gives false.
  const bool bothAllowed = consultSnmpKey && exports::ModuleSupportsSnmpV3();
  g_nAppType = util::kModuleIdentified;
  if (!exports::DialogCanRun(exportName)) return exports::kOtherValue;
  SettingsDialogInputs inputs;
  inputs.appType = util::kModuleIdentified;
  inputs.bothAllowed = bothAllowed;
  if (placement == DriverPlacement::OwnerWindow) PlaceAtOwner(inputs, hWndParent);
  RunSettingsDialog(inputs);
  return exports::kSuccess;
}

}  // namespace

extern "C" {

int CallSNMPSettingsDlg(int nAppType, int bSnmpV3) {
  return exports::Guarded("CallSNMPSettingsDlg", 0, [&] {
    if (!exports::DialogCanRun("CallSNMPSettingsDlg")) return 0;
    SettingsDialogInputs inputs;
    inputs.appType = nAppType;
    inputs.bothAllowed = (bSnmpV3 & 0xFF) != 0;
    inputs.placement = kApplicationHostPlacement;
    return RunSettingsDialog(inputs) == ui::IDOK ? 1 : 0;
  });
}

int CallSNMPSettingsDlgEx(const char* lpszBinFilePath, const char* lpszLangDir) {
  return exports::Guarded("CallSNMPSettingsDlgEx", 0, [&] {
    return RunModuleHostSettings("CallSNMPSettingsDlgEx", lpszBinFilePath, nullptr, false, lpszLangDir);
  });
}

int CallSNMPSettingsDlgEx1(const char* lpszBinFilePath, DiscoveryWindowHandle hWndParent, const char* lpszLangDir) {
  return exports::Guarded("CallSNMPSettingsDlgEx1", 0, [&] {
    // With withOwner set, a null hWndParent places the dialog at (0, 0), not at the (150, 150) of
    // CallSNMPSettingsDlgEx.
    return RunModuleHostSettings("CallSNMPSettingsDlgEx1", lpszBinFilePath, hWndParent, true, lpszLangDir);
  });
}

int CallSNMPSettingsDlgPDEx1(const char* lpszBinFilePath, DiscoveryPrinterHandle hDriver,
                             DiscoveryWindowHandle hWndParent, const char* lpszIniFilePath) {
  return exports::Guarded("CallSNMPSettingsDlgPDEx1", exports::kOtherValue, [&] {
    // The INI path is only tested for null; its text is not read.
    return RunDriverHostSettings("CallSNMPSettingsDlgPDEx1", lpszBinFilePath, hDriver, hWndParent, true,
                                 lpszIniFilePath, true, DriverPlacement::OwnerWindow);
  });
}

int CallSNMPSettingsDlgFaxEx1(const char* lpszBinFilePath, DiscoveryPrinterHandle hDriver,
                              DiscoveryWindowHandle hWndParent) {
  return exports::Guarded("CallSNMPSettingsDlgFaxEx1", exports::kOtherValue, [&] {
    return RunDriverHostSettings("CallSNMPSettingsDlgFaxEx1", lpszBinFilePath, hDriver, hWndParent, false, nullptr,
                                 false, DriverPlacement::OwnerWindow);
  });
}

int CallSNMPSettingsDlgFaxEx(const char* lpszBinFilePath, DiscoveryPrinterHandle hDriver) {
  return exports::Guarded("CallSNMPSettingsDlgFaxEx", exports::kOtherValue, [&] {
    // With None the handle argument is ignored and no point is set, unlike
    // CallSNMPSettingsDlgFaxEx1, where a null handle still gives (0, 0).
    return RunDriverHostSettings("CallSNMPSettingsDlgFaxEx", lpszBinFilePath, hDriver, nullptr, false, nullptr, false,
                                 DriverPlacement::None);
  });
}

}  // extern "C"
