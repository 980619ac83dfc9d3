// SPDX-License-Identifier: Apache-2.0
// discovery reg: creates keys and reads, writes, deletes and lists values of
// the registry hives, for installers and administrators (they create the keys
// that the library only opens).
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "platform/registry.h"
#include "platform/text_case.h"
#include "tools/discovery/command.h"
#include "tools/discovery/terminal_text.h"

namespace {

using namespace platform;

// Carries out one registry action per run on a key written as hive and path. RunReg parses the key
// before it looks at the action, then handles add, list and set in turn and lets get and del share
// the last part. Arguments are checked before a key is opened or created, so a usage error changes
// nothing. Registry failures go through Report, which picks the message and gives the exit code,
// while DataText turns stored bytes into text for both get and list.
constexpr const char* kUsage =
    "usage: discovery reg add  'HIVE\\KEY'\n"
    "       discovery reg set  'HIVE\\KEY' NAME (--dword N | --sz TEXT)\n"
    "       discovery reg get  'HIVE\\KEY' NAME\n"
    "       discovery reg del  'HIVE\\KEY' NAME\n"
    "       discovery reg list 'HIVE\\KEY'\n"
    "HIVE is HKCU (the user's hive) or HKLM (the machine's). add creates the key and its\n"
    "parents; list prints one line per value in enumeration order: name, type (REG_DWORD\n"
    "or REG_SZ) and data, tab-separated, with \\t, \\n and \\\\ escaped. A missing key or\n"
    "value is reported on stderr with exit code 1.";

// The hive as a root handle, with the rest of the path relative to it.
struct KeyPath {
  HKEY root;
  std::string subKey;
  std::string text;  // as the user wrote it, for messages
};

std::optional<KeyPath> ParseKeyPath(const std::string& text) {
  size_t slash = text.find('\\');
  std::string hive = text.substr(0, slash);
  KeyPath path{nullptr, slash == std::string::npos ? "" : text.substr(slash + 1), text};
  using platform::EqualsIgnoringCase;
  if (EqualsIgnoringCase(hive, "HKCU") || EqualsIgnoringCase(hive, "HKEY_CURRENT_USER"))
    path.root = HKEY_CURRENT_USER;
  else if (EqualsIgnoringCase(hive, "HKLM") || EqualsIgnoringCase(hive, "HKEY_LOCAL_MACHINE"))
    path.root = HKEY_LOCAL_MACHINE;
  else
    return std::nullopt;
  return path;
}

std::string StatusText(LONG status) {
  switch (status) {
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_OUTOFMEMORY: return "out of memory";
    case ERROR_INVALID_PARAMETER: return "invalid parameter";
    case ERROR_CANTREAD: return "the hive could not be read";
    case ERROR_CANTWRITE: return "the hive could not be written";
    case ERROR_UNSUPPORTED_TYPE: return "the value has another type";
    default: return "error " + std::to_string(status);
  }
}

// Reports a failed call: names the key (and value) that is missing, or the
// hive file that cannot be used. Always returns kExitFailed.
int Report(LONG status, const KeyPath& key, const std::string* valueName, const char* action) {
  std::cerr << "discovery reg: ";
  // The same status has two meanings. Callers pass a value name only once the key has been opened,
  // so not found then refers to the value; without a name it refers to the key.
  if (status == ERROR_FILE_NOT_FOUND && valueName)
    std::cerr << "value '" << *valueName << "' not found in key '" << key.text << "'";
  else if (status == ERROR_FILE_NOT_FOUND)
    std::cerr << "key '" << key.text << "' not found";
  else if (status == ERROR_BADDB)
    std::cerr << "hive file " << RegHiveFile(key.root) << " is not a registry database";
  else
    std::cerr << "cannot " << action << " '" << key.text << "': " << StatusText(status) << " (hive file "
              << RegHiveFile(key.root) << ")";
  std::cerr << "\n";
  return tool::kExitFailed;
}

std::string TypeName(DWORD type) {
  switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_DWORD: return "REG_DWORD";
    case REG_NONE: return "REG_NONE";
    default: return "REG_TYPE_" + std::to_string(type);
  }
}

std::string DataText(const RegValue& value) {
  // The size test keeps the memcpy within the data; a REG_DWORD of any other length falls through
  // to the hex dump.
  if (value.type == REG_DWORD && value.data.size() == sizeof(DWORD)) {
    DWORD number;
    std::memcpy(&number, value.data.data(), sizeof number);
    return std::to_string(number);
  }
  if (value.type == REG_SZ) {
    std::string text(value.data.begin(), value.data.end());
    // Stored text may include its terminating NUL, so the result stops at the first one; data
    // without a NUL is used whole.
    size_t nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
  }
  std::string hex;
  char byte[4];
  // Other types become two hex digits per byte with no separator: bytes 1 and 255 give "01ff".
  // Empty data gives an empty string.
  for (BYTE b : value.data) {
    std::snprintf(byte, sizeof byte, "%02x", b);
    hex += byte;
  }
  return hex;
}

// A DWORD from decimal or 0x-prefixed hexadecimal text.
std::optional<DWORD> ParseDword(const std::string& text) {
  // stoull accepts a minus sign and negates modulo 2^64, so "-18446744073709551615" would
  // otherwise arrive as 1.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  try {
    size_t used = 0;
    unsigned long long number = std::stoull(text, &used, 0);
    // stoull stops quietly at the first character it cannot use: "12xy" yields 12 with used at 2,
    // not 4. Comparing in the wide type catches 4294967296, which the cast would turn into 0.
    if (used != text.size() || number > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<DWORD>(number);
  } catch (const std::exception&) {
    // Reached when the text has no number at the start or one too large even for unsigned long
    // long.
    return std::nullopt;
  }
}

int RunReg(std::span<char*> args) {
  if (args.size() < 3) return tool::UsageError("reg", "an action and a key are needed");
  const std::string action = args[1];
  std::optional<KeyPath> key = ParseKeyPath(args[2]);
  if (!key) return tool::UsageError("reg", std::string("'") + args[2] + "' does not start with HKCU\\ or HKLM\\");

  if (action == "add") {
    if (args.size() != 3) return tool::UsageError("reg", "add takes only a key");
    RegKeyHolder created;
    LONG status = RegCreateKeyEx(key->root, key->subKey, created.out());
    return status == ERROR_SUCCESS ? tool::kExitOk : Report(status, *key, nullptr, "create");
  }
  if (action == "list") {
    if (args.size() != 3) return tool::UsageError("reg", "list takes only a key");
    RegKeyHolder opened;
    LONG status = RegOpenKeyEx(key->root, key->subKey, opened.out());
    std::vector<RegValue> values;
    if (status == ERROR_SUCCESS) status = RegListValues(opened.get(), values);
    if (status != ERROR_SUCCESS) return Report(status, *key, nullptr, "list");
    for (const RegValue& value : values)
      std::cout << tool::EscapedText(value.name) << "\t" << TypeName(value.type) << "\t"
                << tool::EscapedText(DataText(value)) << "\n";
    return tool::kExitOk;
  }
  if (action != "set" && action != "get" && action != "del")
    return tool::UsageError("reg", "unknown action '" + action + "'");
  if (args.size() < 4) return tool::UsageError("reg", action + " needs a value name");
  const std::string name = args[3];

  if (action == "set") {
    if (args.size() != 6) return tool::UsageError("reg", "set needs --dword N or --sz TEXT");
    const std::string kind = args[4];
    const std::string data = args[5];
    std::optional<DWORD> number;
    if (kind == "--dword") {
      number = ParseDword(data);
      if (!number) return tool::UsageError("reg", "'" + data + "' is not a number from 0 to 4294967295");
    } else if (kind != "--sz") {
      return tool::UsageError("reg", "set needs --dword N or --sz TEXT");
    }
    RegKeyHolder opened;
    LONG status = RegOpenKeyEx(key->root, key->subKey, opened.out());
    if (status == ERROR_SUCCESS)
      status = number ? RegSetDword(opened.get(), name, *number) : RegSetString(opened.get(), name, data);
    return status == ERROR_SUCCESS ? tool::kExitOk : Report(status, *key, nullptr, "write to");
  }

  if (args.size() != 4) return tool::UsageError("reg", action + " takes a key and a value name");
  RegKeyHolder opened;
  LONG status = RegOpenKeyEx(key->root, key->subKey, opened.out());
  if (status != ERROR_SUCCESS) return Report(status, *key, nullptr, action == "get" ? "read" : "delete from");
  if (action == "del") {
    status = RegDeleteValue(opened.get(), name);
    return status == ERROR_SUCCESS ? tool::kExitOk : Report(status, *key, &name, "delete from");
  }
  RegValue value{name, REG_NONE, {}};
  DWORD size = 0;
  status = RegQueryValueEx(opened.get(), name, &value.type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    value.data.resize(size);
    status = RegQueryValueEx(opened.get(), name, &value.type, value.data.data(), &size);
    value.data.resize(size);
  }
  if (status != ERROR_SUCCESS) return Report(status, *key, &name, "read");
  std::cout << DataText(value) << "\n";
  return tool::kExitOk;
}

const tool::Registration registration{"reg", "create registry keys; read, write, delete and list values", kUsage,
                                      RunReg};

}  // namespace
