// Helpers the settings store's files share; not for other subsystems.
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

// True when the file exists and the first 256 characters of its section-name
// list hold `section` exactly (case-sensitive), as the hosts look for it.
bool SettingsFileHasSection(const std::string& file, const std::string& section);

}  // namespace store
