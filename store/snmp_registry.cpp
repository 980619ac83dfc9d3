// SPDX-License-Identifier: Apache-2.0
// The readers of the two SNMP settings stores, as stored, and CSNMPRegistry:
// a host's locations and its readers over the stores, the stored SNMP
// version and ID file paths, as the discovery side reads them before it
// sends requests.
#include "store/snmp_registry.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "store/id_file.h"
#include "store/settings_file.h"
#include "store/snmp_settings_internal.h"
#include "store/snmp_settings_locations.h"
#include "store/snmp_settings_store.h"
#include "util/host_context.h"

namespace store {

bool SettingsFileHasSection(const std::string& file, const std::string& section) {
  std::error_code ignored;
  if (file.empty() || !std::filesystem::is_regular_file(file, ignored)) return false;
  char names[256] = {};
  platform::GetPrivateProfileSectionNames(names, sizeof names, file);
  names[sizeof names - 1] = '\0';
  for (const char* name = names; name < names + sizeof names && *name; name += std::char_traits<char>::length(name) + 1)
    if (section == name) return true;
  return false;
}

namespace {

// A registry text value, cut as the hosts' 256-byte buffers cut it; none
// when the value is missing.
std::optional<std::string> ReadPathValue(platform::HKEY key, const char* name) {
  std::string text;
  if (platform::RegGetString(key, name, text) != platform::ERROR_SUCCESS) return std::nullopt;
  if (text.size() > kMaxIdFilePathLength) text.resize(kMaxIdFilePathLength);
  return text;
}

}  // namespace

std::optional<StoredSnmpSettings> ReadRegistryStore(const std::string& registryKey) {
  platform::RegKeyHolder key;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, registryKey, key.out()) != platform::ERROR_SUCCESS)
    return std::nullopt;
  platform::DWORD version = 0;
  if (platform::RegGetDword(key.get(), kVersionValue, version) != platform::ERROR_SUCCESS) return std::nullopt;
  return StoredSnmpSettings{static_cast<int>(version), ReadPathValue(key.get(), kIdFileValue),
                            ReadPathValue(key.get(), kLastSelectedValue)};
}

std::optional<StoredSnmpSettings> ReadSettingsFileStore(const std::string& file) {
  if (!SettingsFileHasSection(file, kSection)) return std::nullopt;
  // 256-character buffers, as the hosts read these values.
  const std::string version = platform::ReadProfileString(file, kSection, kVersionValue, "", 256);
  return StoredSnmpSettings{std::atoi(version.c_str()), platform::ReadProfileString(file, kSection, kIdFileValue, "", 256),
                            platform::ReadProfileString(file, kSection, kLastSelectedValue, "", 256)};
}

}  // namespace store

namespace {

// Takes a stored record, if there is one, into the caller's version and ID
// file path.
bool TakeStored(const std::optional<store::StoredSnmpSettings>& stored, int& versionCode, std::string& idFilePath) {
  if (!stored) return false;
  versionCode = stored->versionCode;
  idFilePath = stored->idFilePath.value_or("");
  return true;
}

}  // namespace

bool CSNMPRegistry::ReadRegistrySettings(int& versionCode, std::string& idFilePath) const {
  return TakeStored(store::ReadRegistryStore(m_strRegistryKey), versionCode, idFilePath);
}

bool CSNMPRegistry::ReadIniSettings(int& versionCode, std::string& idFilePath) const {
  if (m_strSettingsFile.empty()) {
    platform::Trace("[SNMP] ReadIniSettings: no profile folder");
    return false;
  }
  return TakeStored(store::ReadSettingsFileStore(m_strSettingsFile), versionCode, idFilePath);
}

namespace {

// The version code and ID file path of the process-wide host's settings from
// the settings file or from the registry store.
bool ReadSnmpSettingsFrom(const util::HostContext& host, bool settingsFile, int& versionCode,
                          std::string& idFilePath) {
  CSNMPRegistry registry(util::ProcessHost(host));
  return settingsFile ? registry.ReadIniSettings(versionCode, idFilePath)
                      : registry.ReadRegistrySettings(versionCode, idFilePath);
}

}  // namespace

bool store::ReadHostSnmpSettings(const util::HostContext& host, int& versionCode, std::string& idFilePath) {
  return ReadSnmpSettingsFrom(host, SettingsInIniFile(host), versionCode, idFilePath);
}

bool store::ReadDiscoverySnmpSettings(const util::HostContext& host, int& versionCode, std::string& idFilePath) {
  return ReadSnmpSettingsFrom(host, DiscoveryReadsIniFile(host), versionCode, idFilePath);
}

bool CSNMPRegistry::ReadLastSelectedIdFilePath(std::string& path) const {
  platform::RegKeyHolder key;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, m_strRegistryKey, key.out()) != platform::ERROR_SUCCESS)
    return false;
  path = store::ReadPathValue(key.get(), store::kLastSelectedValue).value_or("");
  return true;
}

CSNMPRegistry::CSNMPRegistry(const util::HostContext& host) : m_host(host) {
  // The language library is held only while the locations are computed.
  const util::LanguageLibrary language;
  auto locations = store::ComputeSettingsLocations(host, language.handle());
  m_strRegistryKey = std::move(locations.registryKey);
  m_strIDFileStem = std::move(locations.idFileStem);
  m_strSettingsFile = store::SettingsFilePath(language.handle());
}

std::string CSNMPRegistry::IdFilePath() const {
  return m_strIDFileStem.empty() ? std::string() : m_strIDFileStem + store::kIdFileExtension;
}

std::string CSNMPRegistry::CheckpointFilePath() const {
  return m_strIDFileStem.empty() ? std::string() : m_strIDFileStem + store::kCheckpointSuffix;
}

