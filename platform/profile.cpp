// SPDX-License-Identifier: Apache-2.0
// Profile (INI) files with the Windows profile rules, parsed and written by
// SimpleIni.
//
// A write: take the exclusive lock of "<file>.lock", read and parse the
// current file, change it, write the whole text to a temporary file in the
// same folder, flush it, and rename it over the file. Readers take no lock:
// the rename makes every reader see either the old or the new file whole.
// How a file's bytes become text and back is the OS's (profile_file.h).
#include "platform/profile.h"

// Plain bytes in and out: no wide-character conversion is needed.
#define SI_NO_CONVERSION
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>

#include <SimpleIni.h>

#include "platform/atomic_file.h"
#include "platform/checked_file.h"
#include "platform/profile_file.h"
#include "platform/trace.h"

namespace platform {

namespace {

using Ini = CSimpleIniA;  // SimpleIni's case-insensitive form

// True for the lines SimpleIni is given: blank lines, comments, section
// headers with their "]", and key=value lines with a key. SimpleIni would
// misread some of the others (a "[" line without "]" swallows the next key
// into a section name).
bool IsIniLine(const std::string& line) {
  size_t first = line.find_first_not_of(" \t\r\v\f");
  if (first == std::string::npos) return true;
  switch (line[first]) {
    case ';':
    case '#':
      return true;
    case '[':
      return line.find(']', first) != std::string::npos;
    case '=':
      return false;
    default:
      return line.find('=', first) != std::string::npos;
  }
}

// The text SimpleIni is given: without a UTF-8 byte order mark, without
// lines that hold a NUL byte (SimpleIni would stop reading at the NUL), and
// without lines that are not INI syntax. A line ends at "\n", "\r\n" or a
// lone "\r", as SimpleIni ends it: a lone "\r" inside a header line would
// otherwise put a line break into a section name.
std::string ReadableText(const std::string& raw) {
  std::string text;
  size_t start = raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (start < raw.size()) {
    size_t end = raw.find_first_of("\r\n", start);
    size_t next = end == std::string::npos ? raw.size() : end + 1;
    if (end != std::string::npos && raw[end] == '\r' && next < raw.size() && raw[next] == '\n') ++next;
    std::string line = raw.substr(start, next - start);
    if (line.find('\0') == std::string::npos && IsIniLine(line)) text += line;
    start = next;
  }
  return text;
}

void Configure(Ini& ini) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetQuotes(true);  // "value" reads as value, as Windows reads it
  ini.SetSpaces(false);
}

// Parses `file` into `ini`; a missing file is an empty profile.
bool LoadProfile(const std::string& file, Ini& ini, bool* existed = nullptr) {
  Configure(ini);
  std::string raw;
  const ProfileRead read = ReadProfileText(file, raw);
  if (existed) *existed = read == ProfileRead::kRead;
  if (read != ProfileRead::kRead) return read == ProfileRead::kMissing;
  return ini.LoadData(ReadableText(raw)) >= 0;
}

template <typename Names>
std::vector<std::string> InLoadOrder(Names names) {
  names.sort(Ini::Entry::LoadOrder());
  std::vector<std::string> out;
  for (const auto& entry : names)
    if (entry.pItem && *entry.pItem) out.emplace_back(entry.pItem);
  return out;
}

std::vector<std::string> SectionNames(const Ini& ini) {
  Ini::TNamesDepend sections;
  ini.GetAllSections(sections);
  return InLoadOrder(sections);
}

std::vector<std::string> KeyNames(const Ini& ini, const char* section) {
  Ini::TNamesDepend keys;
  ini.GetAllKeys(section, keys);
  return InLoadOrder(keys);
}

// Copies a NUL-separated list into `buffer` by the Windows rule: every name
// NUL-terminated, a final extra NUL; a list that does not fit is cut at
// size-2 characters, ended by two NULs, and size-2 is returned.
DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<DWORD>(list.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

DWORD CopyText(const char* text, char* buffer, DWORD size) {
  size_t length = std::min<size_t>(std::strlen(text), size - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

std::string Trim(const char* text) {
  std::string s = text;
  const char* space = " \t\v\f";
  size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A section name that reads back as itself: one line, no "]".
bool ValidSectionName(const std::string& name) {
  return !name.empty() && !HasLineBreak(name) && name.find(']') == std::string::npos;
}

// A key name that reads back as a key: one line, no "=", and not starting
// like a section header or a comment.
bool ValidKeyName(const std::string& name) {
  return !name.empty() && !HasLineBreak(name) && name.find('=') == std::string::npos && name.front() != '[' &&
         name.front() != ';' && name.front() != '#';
}

// SimpleIni reads a value in double quotes without them, but writes quotes
// only around a value with surrounding spaces: a value that itself begins and
// ends with a quote would lose them on the way back, and lose a pair more on
// every rewrite of the file. Such values get one more pair before saving.
void QuoteQuotedValues(Ini& ini) {
  for (const std::string& section : SectionNames(ini)) {
    for (const std::string& key : KeyNames(ini, section.c_str())) {
      const char* value = ini.GetValue(section.c_str(), key.c_str(), nullptr);
      const std::size_t length = value ? std::strlen(value) : 0;
      if (length >= 2 && value[0] == '"' && value[length - 1] == '"')
        ini.SetValue(section.c_str(), key.c_str(), ("\"" + std::string(value) + "\"").c_str());
    }
  }
}

}  // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const std::string& file) {
  if (!buffer || size == 0) return 0;
  Ini ini;
  bool loaded = LoadProfile(file, ini);
  if (!section) return CopyList(loaded ? SectionNames(ini) : std::vector<std::string>{}, buffer, size);
  if (!key) return CopyList(loaded ? KeyNames(ini, section) : std::vector<std::string>{}, buffer, size);
  const char* value = loaded ? ini.GetValue(section, key, nullptr) : nullptr;
  if (!value) value = defaultValue ? defaultValue : "";
  return CopyText(value, buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const std::string& file) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  Ini ini;
  const char* value = LoadProfile(file, ini) ? ini.GetValue(section, key, nullptr) : nullptr;
  if (!value) return static_cast<UINT>(defaultValue);
  const char* p = value;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return static_cast<UINT>(defaultValue);
  // Digits beyond 32 bits wrap, as the unsigned result of the Windows call does.
  UINT number = 0;
  for (; *p >= '0' && *p <= '9'; ++p) number = number * 10u + static_cast<UINT>(*p - '0');
  return negative ? 0u - number : number;
}

DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const std::string& file) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, file);
}

namespace {

// A value is one line: it ends at its first line break.
std::string OneLine(const char* value) {
  std::string text = value;
  const size_t brk = text.find_first_of("\r\n");
  if (brk != std::string::npos) text.resize(brk);
  return text;
}

// One change of a profile file under its write lock: load, `change`, save
// and replace the file in one step. `change` returns false to refuse the
// write (the file stays as it was) and tells whether it changed anything; an
// unchanged profile is written only when `writeUnchanged` says so (a write
// that must create a missing file).
BOOL ChangeProfile(const std::string& file, const std::function<bool(Ini&, bool& changed)>& change,
                   const std::function<bool(const std::string& target)>& writeUnchanged) {
  // The file a link leads to, so that the link stays; empty when refused.
  const std::string target = CheckedWriteTarget(file, FileUse::Write);
  if (target.empty()) return 0;
  ProfileWriteLock lock(target);
  if (!lock.held()) {
    Trace("profile: cannot lock %s", target.c_str());
    return 0;
  }
  Ini ini;
  if (!LoadProfile(target, ini)) return 0;
  bool changed = false;
  if (!change(ini, changed)) return 0;
  if (!changed && !writeUnchanged(target)) return 1;
  std::string contents;
  QuoteQuotedValues(ini);
  if (ini.Save(contents) < 0) return 0;
  return WriteFileAtomically(target, ProfileFileBytes(contents), ExistingFile::ReplaceKeepMode, WriteLockHeld::Yes)
             ? 1
             : 0;
}

}  // namespace

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const std::string& file) {
  if (!section || file.empty()) return 0;
  const std::string sectionName = Trim(section);
  if (!ValidSectionName(sectionName)) return 0;
  std::string keyName;
  if (key) {
    keyName = Trim(key);
    if (!ValidKeyName(keyName)) return 0;
  }
  const std::string text = value ? OneLine(value) : std::string();
  return ChangeProfile(
      file,
      [&](Ini& ini, bool& changed) {
        if (!key) {
          changed = ini.Delete(sectionName.c_str(), nullptr, true);
        } else if (!value) {
          changed = ini.Delete(sectionName.c_str(), keyName.c_str(), false);
        } else {
          const char* old = ini.GetValue(sectionName.c_str(), keyName.c_str(), nullptr);
          changed = !old || text != old;
          if (changed && ini.SetValue(sectionName.c_str(), keyName.c_str(), text.c_str()) < 0) return false;
        }
        return true;
      },
      [&](const std::string& target) { return value && !ProfileFileExists(target); });
}

BOOL WriteProfileSection(const std::string& file, const std::string& section, const ProfileEntries& entries) {
  if (file.empty()) return 0;
  const std::string sectionName = Trim(section.c_str());
  if (!ValidSectionName(sectionName)) return 0;
  ProfileEntries clean;
  clean.reserve(entries.size());
  for (const auto& [key, value] : entries) {
    std::string keyName = Trim(key.c_str());
    if (!ValidKeyName(keyName)) return 0;
    clean.emplace_back(std::move(keyName), OneLine(value.c_str()));
  }
  return ChangeProfile(
      file,
      [&](Ini& ini, bool& changed) {
        ini.Delete(sectionName.c_str(), nullptr, true);
        for (const auto& [key, value] : clean)
          if (ini.SetValue(sectionName.c_str(), key.c_str(), value.c_str()) < 0) return false;
        changed = true;
        return true;
      },
      [](const std::string&) { return true; });
}

std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& defaultValue, DWORD bufferSize) {
  if (bufferSize == 0) return "";
  std::vector<char> buffer(bufferSize, '\0');
  DWORD length =
      GetPrivateProfileString(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(), bufferSize, file);
  return std::string(buffer.data(), length);
}

std::vector<std::string> ReadProfileSectionNames(const std::string& file) {
  Ini ini;
  return LoadProfile(file, ini) ? SectionNames(ini) : std::vector<std::string>{};
}

}  // namespace platform
