// SPDX-License-Identifier: Apache-2.0
// Helpers the settings store's files share; not for other subsystems.
#pragma once

#include <optional>
#include <string>

#include "util/language_library.h"

namespace store {

// The names both stores use.
inline constexpr const char* kSection = "SNMP";  // the settings file's section
inline constexpr const char* kVersionValue = "SNMPVersion";
inline constexpr const char* kIdFileValue = "IDFilePath";
inline constexpr const char* kLastSelectedValue = "LastSelectedIDFilePath";

// What one store holds, as stored. Paths are cut to kMaxIdFilePathLength.
struct StoredSnmpSettings {
  int versionCode = 0;  // 1, 3 or 13; in the settings file 0 when it is not a number
  std::optional<std::string> idFilePath;  // none: the registry store has no such value
  std::optional<std::string> lastSelectedIdFilePath;
};

// The registry store under HKEY_CURRENT_USER\`registryKey`; none when the key
// or its version value is missing.
std::optional<StoredSnmpSettings> ReadRegistryStore(const std::string& registryKey);
// The section "SNMP" of the settings `file`; none without the file or the
// section. A missing value reads as "" (0 for the version).
std::optional<StoredSnmpSettings> ReadSettingsFileStore(const std::string& file);

// True when the file exists and the first 256 characters of its section-name
// list hold `section` exactly (case-sensitive), as the hosts look for it.
bool SettingsFileHasSection(const std::string& file, const std::string& section);

}  // namespace store
