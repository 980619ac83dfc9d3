// SPDX-License-Identifier: Apache-2.0
// Writing the device results and the "LastDiscovered" list.
#include "dialogs/discovery/result_delivery.h"

#include <algorithm>
#include <cctype>

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/text_case.h"
#include "platform/win_types.h"
#include "store/snmp_settings_store.h"

namespace discovery_dialog {

namespace {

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
  if (safe.size() > kMaxValueLength) {
    size_t cut = kMaxValueLength;
    // Do not leave half a UTF-8 sequence behind.
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
    trim(safe);
  }
  return safe;
}

platform::ProfileEntries ResultEntries(const std::string& community, const std::vector<DeviceRow>& rows,
                                      int selectedRow) {
  platform::ProfileEntries entries;
  entries.reserve(1 + 5 * rows.size() + 5);
  if (!community.empty()) entries.emplace_back(store::kCommunityKey, community);
  const auto add = [&](std::string key, const std::string& text) { entries.emplace_back(std::move(key), ProfileSafeText(text)); };
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string n = std::to_string(i);
    add("Address" + n, rows[i].address);
    add("Name" + n, rows[i].name);
    add("Location" + n, rows[i].location);
    add("Model" + n, rows[i].model);
    add("SNMP Version" + n, rows[i].version);
  }
  if (selectedRow < 0 || static_cast<size_t>(selectedRow) >= rows.size()) return entries;
  const DeviceRow& chosen = rows[static_cast<size_t>(selectedRow)];
  add("Last Selected IP", chosen.address);
  add("Last Selected Name", chosen.name);
  add("Last Selected Location", chosen.location);
  add("Last Selected Model", chosen.model);
  add("Last Selected SNMP Version", chosen.version);
  return entries;
}

bool WriteResults(const std::string& file, const std::string& section, const std::string& community,
                  const std::vector<DeviceRow>& rows, int selectedRow) {
  return platform::WriteProfileSection(file, section, ResultEntries(community, rows, selectedRow)) != 0;
}

bool StoreLastDiscovered(const std::string& keyPath, const std::vector<engine::DiscoveredAddress>& addresses) {
  platform::RegKeyHolder key;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, keyPath, key.out()) != platform::ERROR_SUCCESS) return false;

  // Empty the key: always the value at index 0, until none is left (or one
  // cannot be deleted, which would otherwise loop for ever). A name longer
  // than the buffer is read again with a buffer of its size, so that a long
  // name does not end the clearing early.
  std::vector<char> name(platform::kTextBufferSize);
  for (;;) {
    platform::DWORD nameSize = static_cast<platform::DWORD>(name.size());
    platform::LONG status = platform::RegEnumValue(key.get(), 0, name.data(), &nameSize, nullptr, nullptr, nullptr);
    if (status == platform::ERROR_MORE_DATA && nameSize > name.size()) {
      name.resize(nameSize);
      continue;
    }
    if (status != platform::ERROR_SUCCESS) break;
    if (platform::RegDeleteValue(key.get(), name.data()) != platform::ERROR_SUCCESS) break;
  }

  // The key now holds exactly what this loop wrote, so the names in use and
  // their texts are known without reading them back.
  std::vector<std::string> stored;
  for (const engine::DiscoveredAddress& entry : addresses) {
    const std::string& address = entry.szAddress;
    if (std::any_of(stored.begin(), stored.end(), [&](const std::string& s) { return platform::EqualsIgnoringCase(s, address); }))
      continue;
    if (static_cast<int>(stored.size()) < kMaxLastDiscovered) {
      platform::RegSetString(key.get(), std::to_string(stored.size()), address);
      stored.push_back(address);
    } else {
      platform::RegSetString(key.get(), std::to_string(kMaxLastDiscovered - 1), address);
      stored.back() = address;
    }
  }
  return true;
}

}  // namespace discovery_dialog
