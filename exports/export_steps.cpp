// SPDX-License-Identifier: Apache-2.0
// The steps the exported functions share (see export_steps.h).
#include "exports/export_steps.h"

#include <array>
#include <optional>

#include "module/module_model.h"
#include "platform/host_text.h"
#include "platform/printer_data.h"
#include "platform/win_types.h"
#include "ui/host_window.h"
#include "util/discovery_guard_name.h"

namespace exports {

namespace {

constexpr const char* kSnmpKey = "SNMP";
constexpr const char* kAllVersions = "v1:v2:v3";
constexpr const char* kCommunityValueKey = "COMMUNITY_NAME";

}  // namespace

// LoadFromFile reports success as 0, so any other result counts as a failed load. Callers set
// g_nAppType only after this returns true, which leaves the application type as it was when a load
// fails.
bool LoadModuleFile(const char* hostPath) {
  const std::optional<std::string> path = platform::HostText(hostPath);
  if (!path) {
    platform::Trace("Bin file path is null");
    return false;
  }
  platform::Trace("Bin file path: %s", path->c_str());
  LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  if (!module || module->LoadFromFile(*path) != 0) {
    platform::Trace("the module file could not be loaded");
    return false;
  }
  return true;
}

bool ModuleSupportsSnmpV3() {
  const LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  // The whole text is compared, so a module listing only "v1:v2", or the same versions in another
  // order, gives false, as does having no module.
  return module && module->GetCheckValue(kSnmpKey) == kAllVersions;
}

int CheckPrinterData(const void* printerHandle) {
  std::string valueName;
  // The driver-host callers run this check before LoadModuleFile, so the name comes from the
  // module configuration as it stood before the call's own file is loaded.
  if (const LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule())
    valueName = module->GetCheckValue(kCommunityValueKey);
  if (valueName.empty()) valueName = kDefaultCommunityValueName;

  std::array<platform::BYTE, platform::kTextBufferSize> buffer{};
  platform::DWORD needed = 0;
  const platform::LONG status = platform::GetPrinterData(printerHandle, valueName, buffer.data(),
                                                         platform::kMaxTextLength, &needed);
  switch (status) {
    case platform::ERROR_SUCCESS:
    case platform::ERROR_MORE_DATA:
    // A missing or overlong value still shows that the handle could be queried, and the text
    // itself is not needed, so both pass.
    case platform::ERROR_FILE_NOT_FOUND:
      return kSuccess;
    case platform::ERROR_INVALID_HANDLE:
      platform::Trace("printer data check: invalid printer handle");
      // The same code (-546) that callers return for a null handle, so a host sees one result for
      // both.
      return kDriverNull;
    default:
      platform::Trace("printer data check: printer data could not be read (status %d)", static_cast<int>(status));
      return kOtherValue;
  }
}

std::string DiscoveryGuardName() {
  std::string library;
  if (const LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule()) library = module->GetLangDLLPath();
  return util::DiscoveryGuardName(library);
}

std::unique_ptr<platform::NamedGuard> TakeDiscoveryGuard() {
  const std::string name = DiscoveryGuardName();
  // Starts as Failed so that only an outcome set by Acquire can be reported as held elsewhere.
  platform::NamedGuard::Outcome outcome = platform::NamedGuard::Outcome::Failed;
  std::unique_ptr<platform::NamedGuard> guard = platform::NamedGuard::Acquire(name, &outcome);
  if (outcome == platform::NamedGuard::Outcome::HeldElsewhere)
    platform::Trace("another discovery is running (its guard \"%s\" is held): this one is refused", name.c_str());
  else if (!guard)
    platform::Trace("discovery guard \"%s\" could not be made", name.c_str());
  // The caller owns the guard and must keep it until its dialog has closed; RunDiscovery does so
  // by holding it in a local.
  return guard;
}

bool DialogCanRun(const char* exportName) {
  const std::string whyNot = ui::WhyNoDialogCanShow();
  if (whyNot.empty()) return true;
  platform::Trace("%s: %s, the dialog cannot be shown", exportName, whyNot.c_str());
  return false;
}

OwnerWindow ResolveOwnerWindow(void* windowHandle) {
  OwnerWindow owner;
  if (!windowHandle) return owner;
  const ui::HostWindow host = ui::FindHostWindow(windowHandle);
  if (!host.found) {
    platform::Trace("owner window %p is not a window of this process", windowHandle);
    return owner;
  }
  // Set only after the window was found; otherwise PlaceAtOwner gets no owner and still places the
  // dialog, at (0, 0).
  owner.handle = windowHandle;
  owner.topLeft = host.topLeft;
  return owner;
}

}  // namespace exports
