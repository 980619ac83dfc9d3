// SPDX-License-Identifier: Apache-2.0
// Reading a settings file back as a plain INI reader would, for tests of what
// was written to it.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "module/binary_form.h"

namespace testing_support {

// The text of a settings file's bytes as UTF-8: a file that starts with the
// UTF-16LE byte order mark (as Windows writes them) is UTF-16 after it.
inline std::string SettingsFileText(const std::string& bytes) {
  if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') return bytes;
  return LDDM::Utf16LeToUtf8({reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2, bytes.size() - 2});
}

// The settings file as written: section -> keys in order -> values. Every
// line must be a section header or a key=value line.
using IniSections = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
inline IniSections ParseSettingsFile(const std::string& path, std::vector<std::string>* sectionOrder = nullptr) {
  IniSections sections;
  std::ifstream file(path, std::ios::binary);
  std::istringstream in(SettingsFileText(std::string(std::istreambuf_iterator<char>(file), {})));
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      EXPECT_EQ(line.back(), ']') << line;
      current = line.substr(1, line.size() - 2);
      sections[current];
      if (sectionOrder) sectionOrder->push_back(current);
      continue;
    }
    const auto equals = line.find('=');
    EXPECT_NE(equals, std::string::npos) << "not a key line: " << line;
    if (equals == std::string::npos) continue;
    sections[current].emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return sections;
}

inline std::vector<std::string> KeysOf(const IniSections& sections, const std::string& section) {
  std::vector<std::string> keys;
  if (auto found = sections.find(section); found != sections.end())
    for (const auto& [key, value] : found->second) keys.push_back(key);
  return keys;
}

inline std::string ValueOf(const IniSections& sections, const std::string& section, const std::string& key) {
  if (auto found = sections.find(section); found != sections.end())
    for (const auto& [k, v] : found->second)
      if (k == key) return v;
  return "<missing>";
}

}  // namespace testing_support
