// SPDX-License-Identifier: Apache-2.0
// Where a host's SNMP settings live: the registry key path, the ID file stem
// and the per-user settings file.
//
// 1. Registry key := language string 139; stem := the profile folder.
// 2. An application type with a settings string P appends P to the stem
//    twice (folder, then file base name), and to the key either its settings
//    name after a backslash or, for the credential-file hosts, P itself.
// 3. While the process is a module-identified host (the process-wide code
//    of the host context, g_nAppType, is -1), the
//    module's "JOBWATCH_REG_PATH" string is appended the same way, after
//    the row's part when the caller's code has one, and the key's ending
//    comes from its module key.
// The settings strings begin with "/", the file separator; where one is
// joined onto a registry key it is written with the key separator "\".
#include "store/snmp_settings_locations.h"

#include <algorithm>
#include <optional>

#include "module/module_model.h"
#include "resources/string_ids.h"
#include "store/settings_file.h"

namespace store {

namespace {

// A settings string as a part of a registry key path.
std::string AsKeyPart(std::string part) {
  std::replace(part.begin(), part.end(), '/', '\\');
  return part;
}

// Appends the host's part to the key: its settings name after a backslash,
// or with no name (credential-file hosts) the settings string itself.
void AppendHostPart(std::string& key, const std::string& settingsName, const std::string& settingsString) {
  if (settingsName.empty()) key += AsKeyPart(settingsString);
  else key += "\\" + settingsName;
}

// The host's part of the key and of the ID file stem: from its row of the
// application-type table, then in a module host from the module configuration.
void AppendHostParts(SettingsLocations& locations, const util::HostContext& host, util::HLANG language) {
  if (const auto row = util::FindAppType(host.appType); row && row->settingsString > 0) {
    const std::string part = util::LoadString(language, row->settingsString);
    locations.idFileStem += part + part;
    AppendHostPart(locations.registryKey, row->settingsName ? row->settingsName : "", part);
  }

  // While the process is a module-identified host the module's part follows,
  // whatever code the caller passed: after a row's part when it has one.
  if (host.processAppType != util::kModuleIdentified) return;
  const LDDM::CDiscoveryModule* module = host.module;
  if (!module) return;
  // A module without the entry (-1) has no settings string, like one whose
  // entry is 0: both keep the locations of a host without a row.
  const std::int32_t partString = module->GetResIDs()->GetResID("JOBWATCH_REG_PATH");
  if (partString <= 0) return;
  const std::string part = util::LoadString(language, partString);
  locations.idFileStem += part + part;
  if (const auto name = util::SettingsNameOfModuleKey(module->GetModuleKey()))
    AppendHostPart(locations.registryKey, *name, part);
}

}  // namespace

SettingsLocations ComputeSettingsLocations(const util::HostContext& host, util::HLANG language) {
  SettingsLocations locations;
  locations.registryKey = util::LoadString(language, strings::kSnmpSettingsKey);
  const bool haveProfile = ExpandProfileFolder(locations.idFileStem);
  AppendHostParts(locations, host, language);
  // Without a profile folder there is no place for ID files: the settings
  // strings alone would name folders at the root of the file system.
  if (!haveProfile) locations.idFileStem.clear();
  return locations;
}

}  // namespace store
