// SPDX-License-Identifier: Apache-2.0
// The SNMP read community of the current user: in the user's section of the
// settings file for every host, and for some module-identified hosts also in
// the registry under the community key.
#include "module/module_model.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "platform/win_types.h"
#include "store/settings_file.h"
#include "store/snmp_settings_internal.h"
#include "store/snmp_settings_store.h"
#include "util/host_context.h"

namespace store {

namespace {

constexpr const char* kCommunityValue = kCommunityKey;

}  // namespace

std::string ReadCommNameFromIniFile() {
  std::string profile;
  if (!ExpandProfileFolder(profile)) {
    // No settings file to read (no home folder, or one too long for the
    // hosts' buffers): the requests use the default community.
    platform::Trace("community: no profile folder, so no settings file to read it from; using \"%s\"",
                    kDefaultCommunity);
    return kDefaultCommunity;
  }
  const util::LanguageLibrary language;
  const std::string file = SettingsFilePath(profile, language.handle());
  std::string user;
  if (!ExpandUserName(user)) return kDefaultCommunity;
  if (!SettingsFileHasSection(file, user)) return kDefaultCommunity;
  // The user's own key, read by the profile rules that wrote it: a name with
  // surrounding spaces is stored in quotes and comes back without them, and
  // another user's section never lends its name.
  const std::string name = platform::ReadProfileString(file, user, kCommunityValue, "", platform::kTextBufferSize);
  return name.empty() ? kDefaultCommunity : name;
}

void WriteCommNameToIniFile(const std::string& name) {
  const util::LanguageLibrary language;
  const std::string file = SettingsFileInMadeFolder(language.handle());
  if (file.empty()) return;
  std::string user;
  if (!ExpandUserName(user)) return;
  platform::CreateOwnerOnlyFile(file);
  platform::WritePrivateProfileString(user.c_str(), kCommunityValue, nullptr, file);
  platform::WritePrivateProfileString(user.c_str(), kCommunityValue, name.c_str(), file);
}

void WriteCommNameToRegistry(const std::string& communityKeyPath, const std::string& name) {
  platform::RegKeyHolder key;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, communityKeyPath, key.out()) != platform::ERROR_SUCCESS)
    return;
  platform::RegSetString(key.get(), kCommunityValue, name, true);
}

std::string CommunityKeyPath(const LDDM::CDiscoveryModule* module) {
  if (!module) return {};
  const std::string moduleKey = module->GetModuleKey();
  const auto settingsName = util::SettingsNameOfModuleKey(moduleKey);
  if (!settingsName || settingsName->empty()) return {};
  std::string hostPart = *settingsName;
  if (moduleKey == "JOBWATCH") hostPart += "\\PrinterDiscovery";
  const util::LanguageLibrary language;
  return language.text(module->GetResIDs()->GetResID("RM3_REG_BASE")) + "\\" + hostPart;
}

}  // namespace store
