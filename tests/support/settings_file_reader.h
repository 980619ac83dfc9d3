// SPDX-License-Identifier: Apache-2.0
// Reading a settings file back as a plain INI reader would, for tests of what
// was written to it.
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// The settings file as written: section -> keys in order -> values. Every
// line must be a section header or a key=value line.
using IniSections = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
inline IniSections ParseSettingsFile(const std::string& path, std::vector<std::string>* sectionOrder = nullptr) {
  IniSections sections;
  std::ifstream in(path, std::ios::binary);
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
