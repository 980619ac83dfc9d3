// SPDX-License-Identifier: Apache-2.0
// The settings record of the SNMP settings dialog in its two stores, the
// version code conversions and the rule that picks the store.
#include "store/snmp_settings_store.h"

#include <cstdlib>
#include <filesystem>

#include "module/module_model.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "store/id_file.h"
#include "store/settings_file.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_internal.h"
#include "store/snmp_settings_locations.h"
#include "util/host_context.h"

namespace store {

namespace {

// An empty path counts as missing. The error_code overload keeps a file system error from
// throwing; such an error also reads as missing.
bool FileExists(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::exists(path, ignored);
}

// Code -> version index, and the option the index allows; shared by both readers
// after they have read the record's paths.
void ApplyStoredCode(SnmpSettingsRecord& record, int code) {
  // When the stored code is kCodeBoth but the record does not allow both, the index falls back to
  // v1/v2c and the ID file path is dropped. This must run after the paths are read, or the reader
  // would fill the path in again, and before the option is chosen, since both readers derive it
  // from whether that path is empty.
  record.m_nSNMPVersion = VersionIndexOf(code, record.m_bBothAllowed != 0);
  if (code == kCodeBoth && record.m_bBothAllowed == 0) record.m_strIDFilePath.clear();
}

// A module-identified host's module is loaded and keeps its settings in the
// settings file, with an ID file of its own.
bool ModuleKeepsCredentialFile(const LDDM::CDiscoveryModule* module) {
  return module && util::IsCredentialFileModuleKey(module->GetModuleKey());
}

}  // namespace

// An index outside the three known ones is stored as the v1/v2c code.
int StoredVersionCode(int versionIndex) {
  switch (versionIndex) {
    case kVersionIndexV3: return kCodeV3;
    case kVersionIndexBoth: return kCodeBoth;
    default: return kCodeV1V2c;
  }
}

// Not a full inverse of StoredVersionCode: with bothAllowed false, kCodeBoth becomes the v1/v2c
// index, so saving that record again stores kCodeV1V2c. Unknown codes, such as the 0 read from a
// version text that is not a number, also give v1/v2c.
int VersionIndexOf(int versionCode, bool bothAllowed) {
  switch (versionCode) {
    case kCodeV3: return kVersionIndexV3;
    case kCodeBoth: return bothAllowed ? kVersionIndexBoth : kVersionIndexV1V2c;
    default: return kVersionIndexV1V2c;
  }
}

bool UsesSnmpV3(int versionCode) { return versionCode == kCodeV3 || versionCode == kCodeBoth; }

bool IsVersionCode(int versionCode) { return versionCode == kCodeV1V2c || UsesSnmpV3(versionCode); }
bool IncludesVersion(int versionCode, int version) {
  if (version == 1) return versionCode == kCodeV1V2c || versionCode == kCodeBoth;
  return version == 3 && UsesSnmpV3(versionCode);
}

void ComputeLocations(SnmpSettingsRecord& record, const util::HostContext& host, util::HLANG language) {
  auto locations = ComputeSettingsLocations(host, language);
  record.m_strRegistryKey = std::move(locations.registryKey);
  // An empty stem must give an empty path; adding the extension to it would name a file ".id" in
  // the current folder.
  record.m_strGeneratedIDFilePath = locations.idFileStem.empty() ? std::string() : locations.idFileStem + kIdFileExtension;
}

bool WriteToRegistry(SnmpSettingsRecord& record, const util::HostContext& host, util::HLANG language) {
  // A key already in the record is used as it is, and the generated ID file path is then not
  // computed either, so whoever fills one must fill both.
  if (record.m_strRegistryKey.empty()) ComputeLocations(record, host, language);
  const int code = StoredVersionCode(record.m_nSNMPVersion);
  platform::RegKeyHolder key;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, record.m_strRegistryKey, key.out()) !=
      platform::ERROR_SUCCESS)
    return false;
  // ReadRegistryStore treats a key without this value as no store at all. If a later path write
  // fails, the new version code stays beside the older paths.
  if (platform::RegSetDword(key.get(), kVersionValue, static_cast<platform::DWORD>(code)) != platform::ERROR_SUCCESS)
    return false;
  if (!UsesSnmpV3(code)) return true;  // the paths of an earlier v3 save stay

  std::string idFile;
  if (record.m_nSNMPV3Option == kOptionUserName) {
    idFile = record.m_strIDFilePath;
    record.m_strLastSelectedIDFilePath = record.m_strIDFilePath;
  } else {
    idFile = record.m_strGeneratedIDFilePath;
  }
  // Text values are stored without a terminating NUL.
  if (platform::RegSetString(key.get(), kIdFileValue, idFile, false) != platform::ERROR_SUCCESS) return false;
  return platform::RegSetString(key.get(), kLastSelectedValue, record.m_strLastSelectedIDFilePath, false) ==
         platform::ERROR_SUCCESS;
}

bool WriteToIniFile(SnmpSettingsRecord& record, util::HLANG language) {
  const int code = StoredVersionCode(record.m_nSNMPVersion);
  const std::string file = SettingsFileInMadeFolder(language);
  if (file.empty()) return false;
  // Done before the profile writes, so that they fill an existing owner-only file instead of
  // creating one themselves.
  platform::CreateOwnerOnlyFile(file);

  // The section is rewritten whole: no path of an earlier save survives.
  platform::WritePrivateProfileString(kSection, nullptr, nullptr, file);
  platform::WritePrivateProfileString(kSection, kVersionValue, std::to_string(code).c_str(), file);
  std::string idFile;
  std::string lastSelected;
  if (record.m_nSNMPV3Option == kOptionUserName) {
    idFile = record.m_strIDFilePath;
    record.m_strLastSelectedIDFilePath = record.m_strIDFilePath;
    lastSelected = record.m_strLastSelectedIDFilePath;
  } else {
    // The picked file is in use once it has been copied onto the host's
    // own ID file; until then the path stored before stands.
    const bool generatedExists = FileExists(record.m_strGeneratedIDFilePath);
    // With a last selected path L, generated path G and record path P: if G exists, G and L are
    // stored; if not, P is stored for both values. Without L, the ID file value stays empty.
    if (!record.m_strLastSelectedIDFilePath.empty())
      idFile = generatedExists ? record.m_strGeneratedIDFilePath : record.m_strIDFilePath;
    lastSelected = generatedExists ? record.m_strLastSelectedIDFilePath : record.m_strIDFilePath;
  }
  platform::WritePrivateProfileString(kSection, kIdFileValue, idFile.c_str(), file);
  platform::WritePrivateProfileString(kSection, kLastSelectedValue, lastSelected.c_str(), file);
  return true;
}

// Needs the registry key already in the record, from ComputeLocations for example. A path value
// missing from the registry leaves the record's own path in place, whereas ReadFromIniFile
// replaces it with an empty one.
bool ReadFromRegistry(SnmpSettingsRecord& record) {
  const std::optional<StoredSnmpSettings> stored = ReadRegistryStore(record.m_strRegistryKey);
  if (!stored) return false;
  if (stored->idFilePath) record.m_strIDFilePath = *stored->idFilePath;
  if (stored->lastSelectedIdFilePath) record.m_strLastSelectedIDFilePath = *stored->lastSelectedIdFilePath;
  ApplyStoredCode(record, stored->versionCode);
  record.m_nSNMPV3Option = record.m_strIDFilePath.empty() ? kOptionIdFile : kOptionUserName;
  return true;
}

bool ReadFromIniFile(SnmpSettingsRecord& record, util::HLANG language) {
  const std::optional<StoredSnmpSettings> stored = ReadSettingsFileStore(SettingsFilePath(language));
  if (!stored) return false;
  record.m_strIDFilePath = stored->idFilePath.value_or("");
  record.m_strLastSelectedIDFilePath = stored->lastSelectedIdFilePath.value_or("");
  ApplyStoredCode(record, stored->versionCode);
  record.m_nSNMPV3Option = record.m_strIDFilePath.empty() ? kOptionUserName : kOptionIdFile;
  // Overrides the choice made from the path, also when ApplyStoredCode has just turned kCodeBoth
  // into v1/v2c.
  if (record.m_nSNMPVersion == kVersionIndexV1V2c) record.m_nSNMPV3Option = kOptionIdFile;
  return true;
}

// Shares its store rule with WriteSettingsRecord, so a save is read back from the store it went
// to.
bool ReadSettingsRecord(SnmpSettingsRecord& record, const util::HostContext& host, util::HLANG language) {
  return SettingsInIniFile(host) ? ReadFromIniFile(record, language) : ReadFromRegistry(record);
}

bool WriteSettingsRecord(SnmpSettingsRecord& record, const util::HostContext& host, util::HLANG language) {
  return SettingsInIniFile(host) ? WriteToIniFile(record, language) : WriteToRegistry(record, host, language);
}

// The process-wide code is tested first: while it marks a module-identified host, appType is
// ignored, and a null module selects the registry.
bool SettingsInIniFile(const util::HostContext& host) {
  if (host.processAppType == util::kModuleIdentified) return ModuleKeepsCredentialFile(host.module);
  return util::IsDiscoveryHost(host.appType);
}

// Tests appType, not processAppType, and accepts every code but the module-identified one. For a
// code that is not a discovery host, it can therefore pick the settings file where
// SettingsInIniFile picks the registry.
bool DiscoveryReadsIniFile(const util::HostContext& host) {
  return host.appType != util::kModuleIdentified || ModuleKeepsCredentialFile(host.module);
}

bool ModuleChecksCommunity(const LDDM::CDiscoveryModule* module) {
  return module && module->GetResIDs()->GetResID("SNMPCOMMNAME") == 1;
}

bool HostChecksCommunity(std::int32_t appType, const LDDM::CDiscoveryModule* module) {
  return appType == util::kModuleIdentified && ModuleChecksCommunity(module);
}

bool SnmpSettingsOffered(const util::HostContext& host) {
  if (host.module && host.module->GetCheckValue("SNMP_SUPPORT") == "OFF") return false;
  return HostChecksCommunity(host.appType, host.module) || host.snmpV3Support;
}

// Not the plain opposite of ModuleKeepsCredentialFile: with no module loaded, both are false.
bool CommunityInRegistry(const util::HostContext& host) {
  if (host.processAppType != util::kModuleIdentified) return false;
  return host.module && !util::IsCredentialFileModuleKey(host.module->GetModuleKey());
}

}  // namespace store
