// Writing the device results and the "LastDiscovered" list.
#include "dialogs/discovery/result_delivery.h"

#include <algorithm>
#include <cctype>

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/win_types.h"

namespace discovery_dialog {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void WriteKey(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
  const std::string safe = ProfileSafeText(value);
  platform::WritePrivateProfileString(section.c_str(), key.c_str(), safe.c_str(), file);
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
  if (safe.size() > kMaxValueLength) {
    size_t cut = kMaxValueLength;
    // Do not leave half a UTF-8 sequence behind.
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
    trim(safe);
  }
  return safe;
}

void DeleteSection(const std::string& file, const std::string& section) {
  platform::WritePrivateProfileString(section.c_str(), nullptr, nullptr, file);
}

void WriteDeviceKeys(const std::string& file, const std::string& section, const std::vector<DeviceRow>& rows,
                     int selectedRow) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string n = std::to_string(i);
    WriteKey(file, section, "Address" + n, rows[i].address);
    WriteKey(file, section, "Name" + n, rows[i].name);
    WriteKey(file, section, "Location" + n, rows[i].location);
    WriteKey(file, section, "Model" + n, rows[i].model);
    WriteKey(file, section, "SNMP Version" + n, rows[i].version);
  }
  if (selectedRow < 0 || static_cast<size_t>(selectedRow) >= rows.size()) return;
  const DeviceRow& chosen = rows[static_cast<size_t>(selectedRow)];
  WriteKey(file, section, "Last Selected IP", chosen.address);
  WriteKey(file, section, "Last Selected Name", chosen.name);
  WriteKey(file, section, "Last Selected Location", chosen.location);
  WriteKey(file, section, "Last Selected Model", chosen.model);
  WriteKey(file, section, "Last Selected SNMP Version", chosen.version);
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
    if (std::any_of(stored.begin(), stored.end(), [&](const std::string& s) { return EqualNoCase(s, address); }))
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
