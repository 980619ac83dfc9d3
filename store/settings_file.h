// SPDX-License-Identifier: Apache-2.0
// The per-user settings file, which hosts read: the SNMP settings (section
// "SNMP"), the community and the discovery results (the user's section,
// named by the login name). Its folder is the profile folder + string 226,
// the file that + string 227, both texts of the host's language library.
#pragma once

#include <string>

#include "util/language_library.h"

namespace store {

// "%USERPROFILE%" / "%USERNAME%" expanded; false (and a trace) when they
// cannot be, or would not fit the hosts' buffers.
bool ExpandProfileFolder(std::string& profile);
bool ExpandUserName(std::string& user);

// profile + string 226, and that + string 227.
std::string SettingsFolderPath(const std::string& profile, util::HLANG language);
std::string SettingsFilePath(const std::string& profile, util::HLANG language);

// The same in the expanded profile folder; empty when it cannot be expanded.
std::string SettingsFolderPath(util::HLANG language);
std::string SettingsFilePath(util::HLANG language);

// The settings file's path, once every missing level of its folder is made
// (the folder may lie more than one level below the profile folder,
// ".config/discovery"); empty when the profile folder cannot be expanded or
// the folder made. The file itself is not created.
std::string SettingsFileInMadeFolder(util::HLANG language);

}  // namespace store
