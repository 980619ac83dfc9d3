// SPDX-License-Identifier: Apache-2.0
// Reading the backend's machine settings; see backend_settings.h.
#include "tools/cups_backend/backend_settings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>

#include <optional>
#include <string_view>

#include <unistd.h>

#include "platform/checked_file.h"
#include "platform/profile.h"
#include "platform/text_case.h"

namespace tool {

namespace {

using F = engine::FamilySelection;

// Ties a name accepted in the settings file to the member of FamilySelection that it turns on.
// With the member pointer, ParseFamilies can set any family through one line, and a new family
// needs just a new table entry.
struct FamilyName {
  const char* name;
  F::Flag flag;
};

constexpr FamilyName kFamilyNames[] = {
    {"QX7735", &F::bSearchQX7735}, {"QX7745", &F::bSearchQX7745}, {"RM2", &F::bSearchRM2},
    {"Olmarn", &F::bSearchOlmarn}, {"Dravik", &F::bSearchDravik}, {"Marsk", &F::bSearchMarsk},
    {"Velo", &F::bSearchVelo},     {"Zelvar", &F::bSearchZelvar}, {"19", &F::bSearch19},
    {"20", &F::bSearch20},         {"21", &F::bSearch21},         {"22", &F::bSearch22},
    {"25", &F::bSearch25},         {"26", &F::bSearch26},         {"27", &F::bSearch27},
    {"28", &F::bSearch28},         {"29", &F::bSearch29},         {"32", &F::bSearch32},
    {"33", &F::bSearch33},         {"34", &F::bSearch34},
};

// Strips spaces and tabs at both ends and keeps those inside. A text of blanks alone becomes
// empty, which the callers test for.
std::string Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Starts from a fresh selection, so choices made earlier are dropped and flags outside
// ProductFamilyFlags return to their defaults.
void AllProductFamilies(F& families) {
  families = F{};
  for (auto flag : F::ProductFamilyFlags()) families.*flag = true;
}

// A key's value, or none when the key is missing.
std::optional<std::string> Value(const std::string& path, const char* key) {
  // The profile reader returns this default for a missing key. An ordinary value will not start
  // with a control character, so a missing key can be told from one that is present but empty.
  constexpr const char* kMissing = "\x01missing";
  std::string value = platform::ReadProfileString(path, kSettingsSection, key, kMissing);
  if (value == kMissing) return std::nullopt;
  return Trim(value);
}

}  // namespace

const char* const kSettingsFolder = DISCOVERY_CUPS_BACKEND_CONF_DIR;
std::string DefaultSettingsFile() { return std::string(kSettingsFolder) + "/cups-backend.conf"; }
std::string DefaultIdFile() { return std::string(kSettingsFolder) + "/cups-backend.id"; }

// Every product family is selected before any file is read, so settings returned early by
// ReadBackendSettings still search them all.
BackendSettings::BackendSettings() { AllProductFamilies(families); }

std::string SettingsFilePath() {
  const char* configured = std::getenv(kSettingsVariable);
  // A variable that is set but empty counts as not set.
  return configured && *configured ? configured : DefaultSettingsFile();
}

// Takes "printers" or "all" as the whole list, or else family names separated by commas, ignoring
// case. Inside a list those two words are not names: "RM2,all" is refused with unknown set to
// "all". On refusal families and printersOnly keep their values, so the caller's defaults survive.
bool ParseFamilies(const std::string& list, F& families, bool& printersOnly, std::string& unknown) {
  // Both words select the same families and differ just in printersOnly.
  for (const bool printers : {true, false})
    if (platform::EqualsIgnoringCase(Trim(list), printers ? "printers" : "all")) {
      AllProductFamilies(families);
      printersOnly = printers;
      return true;
    }
  // Collected apart from the caller's selection, which is replaced once every name has been
  // recognised.
  F parsed;
  std::string_view rest = list;
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string name = Trim(rest.substr(0, comma));
    // After the last name there is no comma, and the empty rest ends the loop.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // Skips the gap in "RM2,,Velo" and the end of a list with a trailing comma.
    if (name.empty()) continue;
    bool known = false;
    for (const FamilyName& family : kFamilyNames)
      if (platform::EqualsIgnoringCase(name, family.name)) {
        parsed.*(family.flag) = true;
        known = true;
      }
    if (!known) {
      unknown = name;
      return false;
    }
  }
  families = parsed;
  printersOnly = false;
  return true;
}

// Reads each key independently: a bad value adds a note and leaves that setting at its default,
// and the remaining keys are still read. Notes are appended, so the caller's earlier ones stay.
BackendSettings ReadBackendSettings(const std::string& path, std::vector<std::string>& notes) {
  BackendSettings settings;
  // The profile reader treats an unreadable file as an empty one; say which
  // it was, since CUPS runs the backend as lp and a wrong mode is common.
  // Opened by the rule the profile reader follows, so that a refused file
  // is said with its reason (a FIFO or a folder among them).
  std::string refusal;
  const int fd = platform::OpenCheckedFile(path, O_RDONLY, 0600, &refusal);
  if (fd < 0) {
    // Copied at once, because building the note's strings could change errno.
    const int error = errno;
    notes.push_back(error == ENOENT ? "no settings file " + path + "; using the defaults"
                    : !refusal.empty()
                        ? "cannot read the settings file, refused: " + refusal + "; using the defaults"
                        : "cannot read the settings file " + path + " (" + std::strerror(error) + "); using the defaults");
    return settings;
  }
  // The descriptor served just to test access; Value reads the file again by its path.
  close(fd);

  if (std::optional<std::string> families = Value(path, "Families")) {
    std::string unknown;
    if (!ParseFamilies(*families, settings.families, settings.printersOnly, unknown))
      notes.push_back("unknown family \"" + unknown + "\" in Families; listing the printers of every family");
  }
  if (std::optional<std::string> version = Value(path, "SNMPVersion")) {
    const int code = std::atoi(version->c_str());
    // atoi stops at the first character that is not a digit, so the number is written back and
    // compared: "3x" and "03" both give 3 but differ from "3" and are refused.
    if (*version == std::to_string(code) && store::IsVersionCode(code)) {
      settings.versionCode = code;
      // This assignment can also set false, so it must come before the IDFile and KeyFile steps,
      // which set v3Configured to true; placed after them it could undo their result.
      settings.v3Configured = store::UsesSnmpV3(code);
    } else
      notes.push_back("SNMPVersion must be 1, 3 or 13; using " + std::to_string(kDefaultVersionCode));
  }
  if (std::optional<std::string> community = Value(path, "Community")) {
    // An empty value is reported here, unlike a missing key, which keeps the default without a
    // note.
    if (community->empty())
      notes.push_back("empty Community; using the default community");
    else
      settings.community = *community;
  }
  // Naming an ID file counts as configuring SNMPv3 whatever SNMPVersion says. A missing or empty
  // value changes nothing and adds no note.
  if (std::optional<std::string> idFile = Value(path, "IDFile"); idFile && !idFile->empty()) {
    settings.idFile = *idFile;
    settings.v3Configured = true;
  }
  // The same rule as for IDFile, and either of the two keys is enough to set v3Configured.
  if (std::optional<std::string> keyFile = Value(path, "KeyFile"); keyFile && !keyFile->empty()) {
    settings.keyFile = *keyFile;
    settings.v3Configured = true;
  }
  return settings;
}

}  // namespace tool
