// SPDX-License-Identifier: Apache-2.0
// Fuzz target: the profile (INI) file reader and writer. The input is a
// settings file as a host or a device may leave it, optionally followed by a
// line "=== write" and three lines: a section, a key and a value to write.
// For every input:
//   - every section and key the reader lists reads back, and a read into a
//     small buffer gives a prefix of the whole value;
//   - a write that is refused leaves the file as it was, byte for byte;
//   - a write that succeeds reads back as written (cut at its first line
//     break; a value without spaces at its ends comes back exactly), and
//     every other key of every section reads as it did before.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include <vector>

#include "platform/profile.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The default of the reads: no value holds a line break.
const std::string kMissing = "\n(missing)";

std::string g_folder;
std::string g_file;

// Removes the run's folder (the file, its lock and any temporary file).
void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> SplitList(const std::vector<char>& buffer, platform::DWORD length) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < length;) {
    std::string name(buffer.data() + at);
    at += name.size() + 1;
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::vector<std::string> KeysOf(const std::string& section) {
  std::vector<char> buffer(16384);  // inputs are at most 8192 bytes
  const platform::DWORD length = platform::GetPrivateProfileString(section.c_str(), nullptr, "", buffer.data(),
                                                                   static_cast<platform::DWORD>(buffer.size()), g_file);
  return SplitList(buffer, length);
}

std::string Value(const std::string& section, const std::string& key, platform::DWORD size = 16384) {
  return platform::ReadProfileString(g_file, section, key, kMissing, size);
}

// Section -> key -> value, as the reader gives them.
using Contents = std::map<std::string, std::map<std::string, std::string>>;

Contents ReadAll() {
  Contents contents;
  for (const std::string& section : platform::ReadProfileSectionNames(g_file)) {
    bool cutChecked = false;
    for (const std::string& key : KeysOf(section)) {
      const std::string value = Value(section, key);
      Require(value != kMissing);  // a listed key exists
      if (!cutChecked) {  // once a section: every read parses the whole file
        const std::string cut = Value(section, key, 8);
        Require(value.compare(0, cut.size(), cut) == 0 && cut.size() == std::min<std::size_t>(value.size(), 7));
        cutChecked = true;
      }
      contents[section][key] = value;
    }
  }
  return contents;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool HasOuterSpace(const std::string& text) {
  return !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t');
}

// Names as the writer takes them: without spaces, tabs, vertical tabs and
// form feeds at their ends.
std::string TrimName(const std::string& name) {
  const char* space = " \t\v\f";
  const std::size_t first = name.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return name.substr(first, name.find_last_not_of(space) - first + 1);
}

std::string CutAtLineBreak(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* folder = std::getenv("FUZZ_PROFILE_DIR");
  std::string pattern = std::string(folder ? folder : "/dev/shm") + "/fuzz-profile-XXXXXX";
  Require(mkdtemp(pattern.data()) != nullptr);
  g_folder = pattern;
  g_file = pattern + "/settings.ini";
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t marker = input.find("\n=== write\n");
  std::string section = "SNMP", key = "Community", value = input.substr(input.size() > 40 ? input.size() - 40 : 0);
  std::string text = input;
  if (marker != std::string::npos) {
    text = input.substr(0, marker + 1);
    std::istringstream lines(input.substr(marker + 11));
    std::getline(lines, section);
    std::getline(lines, key);
    std::getline(lines, value, '\0');
  }
  WriteBytes(g_file, text);

  const Contents before = ReadAll();
  const std::string bytesBefore = ReadBytes(g_file);
  // Names and the value as C strings, as the hosts pass them.
  section = section.c_str();
  key = key.c_str();
  value = value.c_str();
  if (!platform::WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), g_file)) {
    Require(ReadBytes(g_file) == bytesBefore);
    return 0;
  }
  const Contents after = ReadAll();
  const std::string sectionName = TrimName(section);
  const std::string keyName = TrimName(key);
  const std::string written = CutAtLineBreak(value);
  if (!HasOuterSpace(written)) Require(Value(sectionName, keyName) == written);

  for (const auto& [name, keys] : before) {
    const bool sameSection = EqualNoCase(name, sectionName);
    if (!sameSection) Require(after.count(name) && after.at(name) == keys);
    for (const auto& [k, v] : keys) {
      if (sameSection && EqualNoCase(k, keyName)) continue;
      Require(Value(name, k) == v);
    }
  }
  return 0;
}
