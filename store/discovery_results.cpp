// SPDX-License-Identifier: Apache-2.0
// Writing the device results and the "LastDiscovered" list.
#include "store/discovery_results.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "platform/text_case.h"
#include "store/settings_file.h"
#include "store/snmp_settings_store.h"

namespace store {

namespace {

// "<what> (<the system's reason>)", or `what` alone when errno says nothing.
std::string WithSystemReason(const std::string& what, int error) {
  return error ? what + " (" + std::strerror(error) + ")" : what;
}

ResultsWritten NotWritten(std::string reason) {
  ResultsWritten result;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

std::string ProfileSafeText(const std::string& text) {
  std::string safe = text;
  for (char& c : safe)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  // Surrounding spaces, and quotes around the whole text, read differently
  // in different INI readers (the profile rules keep them only in quotes,
  // which plain readers return as part of the value): they are cut, so every
  // reader sees the same text.
  const auto trim = [](std::string& s) {
    constexpr const char* kSpaces = " \t\v\f";
    const auto first = s.find_first_not_of(kSpaces);
    if (first == std::string::npos) return s.clear();
    s = s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
  };
  trim(safe);
  while (safe.size() >= 2 && safe.front() == '"' && safe.back() == '"') {
    safe = safe.substr(1, safe.size() - 2);
    trim(safe);
  }
  if (safe.size() > kMaxResultValueLength) {
    size_t cut = kMaxResultValueLength;
    // Do not leave half a UTF-8 sequence behind.
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
    trim(safe);
  }
  return safe;
}

platform::ProfileEntries ResultEntries(const std::string& community, const std::vector<ResultRow>& rows,
                                      int selectedRow) {
  platform::ProfileEntries entries;
  entries.reserve(1 + 5 * rows.size() + 5);
  if (!community.empty()) entries.emplace_back(kCommunityKey, community);
  const auto add = [&](std::string key, const std::string& text) {
    entries.emplace_back(std::move(key), ProfileSafeText(text));
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string n = std::to_string(i);
    add("Address" + n, rows[i].address);
    add("Name" + n, rows[i].name);
    add("Location" + n, rows[i].location);
    add("Model" + n, rows[i].model);
    add("SNMP Version" + n, rows[i].version);
  }
  if (selectedRow < 0 || static_cast<size_t>(selectedRow) >= rows.size()) return entries;
  const ResultRow& chosen = rows[static_cast<size_t>(selectedRow)];
  add("Last Selected IP", chosen.address);
  add("Last Selected Name", chosen.name);
  add("Last Selected Location", chosen.location);
  add("Last Selected Model", chosen.model);
  add("Last Selected SNMP Version", chosen.version);
  return entries;
}

bool WriteResultsSection(const std::string& file, const std::string& section, const std::string& community,
                         const std::vector<ResultRow>& rows, int selectedRow) {
  errno = 0;
  return platform::WriteProfileSection(file, section, ResultEntries(community, rows, selectedRow)) != 0;
}

ResultsWritten WriteDiscoveryResults(const util::HostContext& host, util::HLANG language,
                                     const std::vector<ResultRow>& rows, int selectedRow) {
  // The settings folder and file; the user's section.
  errno = 0;
  const std::string file = SettingsFileInMadeFolder(language);
  if (file.empty()) {
    const int error = errno;
    std::string profile;
    if (!ExpandProfileFolder(profile)) return NotWritten("the profile folder (%USERPROFILE%) is not known");
    const std::string folder = SettingsFolderPath(profile, language);
    return NotWritten(WithSystemReason("the folder " + folder + " could not be made", error));
  }
  std::string section;
  if (!ExpandUserName(section)) return NotWritten("the user name (%USERNAME%) is not known");

  // A community-checking host keeps the user's community in the section.
  ResultsWritten result;
  if (HostChecksCommunity(host.appType, host.module)) {
    struct stat info {};
    const bool stored = ::stat(file.c_str(), &info) == 0 &&
                        !platform::ReadProfileString(file, section, kCommunityKey, "", 256).empty();
    result.community = stored ? ReadCommNameFromIniFile() : std::string();
  }

  // The user's section is rewritten whole, in one atomic replace of the
  // file: a full disk or a crash leaves the previous results (and the
  // community) whole.
  platform::CreateOwnerOnlyFile(file);
  if (!WriteResultsSection(file, section, result.community.value_or(""), rows, selectedRow)) {
    result.reason = WithSystemReason("the settings file " + file + " could not be written", errno);
    return result;
  }
  result.written = true;
  return result;
}

bool StoreLastDiscovered(const std::string& keyPath, const std::vector<std::string>& addresses) {
  platform::RegKeyHolder key;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, keyPath, key.out()) != platform::ERROR_SUCCESS) return false;

  // Each address once; past the last name, a new address takes the last one.
  std::vector<std::string> stored;
  for (const std::string& address : addresses) {
    const auto same = [&](const std::string& s) { return platform::EqualsIgnoringCase(s, address); };
    if (std::any_of(stored.begin(), stored.end(), same))
      continue;
    if (static_cast<int>(stored.size()) < kMaxLastDiscovered) stored.push_back(address);
    else stored.back() = address;
  }
  std::vector<platform::RegValue> values;
  values.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const std::string& text = stored[i];
    platform::RegValue value{std::to_string(i), platform::REG_SZ, {}};
    value.data.assign(text.begin(), text.end());
    value.data.push_back(0);  // with its terminator, as RegSetString writes it
    values.push_back(std::move(value));
  }
  return platform::RegReplaceValues(key.get(), values) == platform::ERROR_SUCCESS;
}

}  // namespace store
