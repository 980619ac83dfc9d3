// The readers of CSNMPRegistry: the stored SNMP version and ID file paths, as
// the discovery side reads them before it sends requests.
#include <filesystem>

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "store/snmp_settings_internal.h"
#include "store/snmp_settings_store.h"
#include "store/snmp_registry.h"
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

}  // namespace store

namespace {

// A registry text value, cut as the hosts' 256-byte buffers cut it.
std::string ReadPathValue(platform::HKEY key, const char* name) {
  std::string text;
  if (platform::RegGetString(key, name, text) != platform::ERROR_SUCCESS) return {};
  if (text.size() > store::kMaxIdFilePathLength) text.resize(store::kMaxIdFilePathLength);
  return text;
}

}  // namespace

bool CSNMPRegistry::ReadRegistrySettings(int& versionCode, std::string& idFilePath) {
  platform::RegKeyHolder key;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, m_strRegistryKey, key.out()) != platform::ERROR_SUCCESS)
    return false;
  platform::DWORD version = 0;
  if (platform::RegGetDword(key.get(), "SNMPVersion", version) != platform::ERROR_SUCCESS) return false;
  m_nSNMPVersion = static_cast<int>(version);
  m_strIDFilePath = ReadPathValue(key.get(), "IDFilePath");
  versionCode = m_nSNMPVersion;
  idFilePath = m_strIDFilePath;
  return true;
}

bool CSNMPRegistry::ReadIniSettings(int& versionCode, std::string& idFilePath) {
  if (m_strSettingsFile.empty()) {
    platform::Trace("[SNMP] ReadIniSettings: no profile folder");
    return false;
  }
  if (!store::SettingsFileHasSection(m_strSettingsFile, "SNMP")) return false;
  const std::string version = platform::ReadProfileString(m_strSettingsFile, "SNMP", "SNMPVersion", "", 256);
  m_nSNMPVersion = std::atoi(version.c_str());
  m_strIDFilePath = platform::ReadProfileString(m_strSettingsFile, "SNMP", "IDFilePath", "", 256);
  versionCode = m_nSNMPVersion;
  idFilePath = m_strIDFilePath;
  return true;
}

bool store::ReadDiscoverySnmpSettings(std::int32_t appType, int& versionCode, std::string& idFilePath) {
  CSNMPRegistry registry(g_nAppType);
  return DiscoveryReadsIniFile(appType) ? registry.ReadIniSettings(versionCode, idFilePath)
                                        : registry.ReadRegistrySettings(versionCode, idFilePath);
}

bool CSNMPRegistry::ReadLastSelectedIdFilePath(std::string& path) {
  platform::RegKeyHolder key;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, m_strRegistryKey, key.out()) != platform::ERROR_SUCCESS)
    return false;
  m_strLastSelectedIDFilePath = ReadPathValue(key.get(), "LastSelectedIDFilePath");
  path = m_strLastSelectedIDFilePath;
  return true;
}
