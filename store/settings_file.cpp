// SPDX-License-Identifier: Apache-2.0
// Where the per-user settings file lives (see settings_file.h).
#include "store/settings_file.h"

#include "platform/environment.h"
#include "platform/locations.h"
#include "platform/trace.h"
#include "platform/win_types.h"
#include "resources/string_ids.h"

namespace store {

namespace {

// Expands the environment variable `name` into `value`, which is left as it
// was when the variable is unset, empty or too long for the host's
// 260-character buffers: such a value cannot be stored whole, so it counts as
// not expandable rather than being cut.
bool ExpandVariable(const std::string& name, std::string& value) {
  std::string expanded;
  if (!platform::ExpandEnvironmentStrings("%" + name + "%", expanded) || expanded.empty() ||
      expanded.size() > platform::kMaxTextLength) {
    platform::Trace("[SNMP] cannot expand %%%s%%", name.c_str());
    return false;
  }
  value = expanded;
  return true;
}

}  // namespace

bool ExpandProfileFolder(std::string& profile) { return ExpandVariable("USERPROFILE", profile); }

bool ExpandUserName(std::string& user) { return ExpandVariable("USERNAME", user); }

std::string SettingsFolderPath(const std::string& profile, util::HLANG language) {
  return profile + util::LoadString(language, strings::kSettingsFolder);
}

std::string SettingsFilePath(const std::string& profile, util::HLANG language) {
  return SettingsFolderPath(profile, language) + util::LoadString(language, strings::kSettingsFile);
}

std::string SettingsFolderPath(util::HLANG language) {
  std::string profile;
  if (!ExpandProfileFolder(profile)) return {};
  return SettingsFolderPath(profile, language);
}

std::string SettingsFilePath(util::HLANG language) {
  std::string profile;
  if (!ExpandProfileFolder(profile)) return {};
  return SettingsFilePath(profile, language);
}

std::string SettingsFileInMadeFolder(util::HLANG language) {
  std::string profile;
  if (!ExpandProfileFolder(profile) || !platform::CreateFolders(SettingsFolderPath(profile, language))) return {};
  return SettingsFilePath(profile, language);
}

}  // namespace store
