// SPDX-License-Identifier: Apache-2.0
// The registry hives (current user, machine) with the registry's rules: key
// and value names compare without case, opening a key never creates it,
// values are typed (REG_DWORD, REG_SZ with the byte count the writer gave),
// values enumerate by index. Texts and names are UTF-8.
//
// On Windows these are the system's HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE
// (texts UTF-16 at the API; values enumerate in the system's order).
// On Linux each hive is an SQLite file, values enumerate in insertion order:
// the user hive is $DISCOVERY_USER_HIVE, else <user config folder>/registry.db;
// the machine hive is $DISCOVERY_MACHINE_HIVE, else
// <machine data folder>/registry.db (see locations.h).
// Key paths use "\" as separator, as the hosts write them ("Software\\Vendor\\X").
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

struct RegKey;             // an open key; close with RegCloseKey
using HKEY = RegKey*;

// The two predefined roots. They need no closing.
extern HKEY const HKEY_CURRENT_USER;
extern HKEY const HKEY_LOCAL_MACHINE;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

// Opens an existing key below `parent`; never creates anything.
// ERROR_FILE_NOT_FOUND when the key does not exist, ERROR_BADDB when the hive
// file is not a database. An empty subKey opens `parent` itself again.
LONG RegOpenKeyEx(HKEY parent, const std::string& subKey, HKEY* result);

// Opens a key, creating it and its missing parents first.
LONG RegCreateKeyEx(HKEY parent, const std::string& subKey, HKEY* result);

LONG RegCloseKey(HKEY key);

// Reads a value. `type` and `cbData` may be null. With data null, reports the
// type and byte count only. With a buffer too small: ERROR_MORE_DATA and
// *cbData set to the size needed. The data is the stored bytes exactly: a
// REG_SZ written without its NUL reads back without it.
LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, BYTE* data, DWORD* cbData);

// Writes a value with exactly `cbData` bytes of `data` (a REG_DWORD must be
// 4 bytes: ERROR_INVALID_PARAMETER otherwise). An empty name is the key's
// default value. Writing to a predefined root creates its hive file.
LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data, DWORD cbData);

// Enumerates the values of a key by index (0, 1, ...);
// ERROR_NO_MORE_ITEMS past the last one. Any output may be null. `nameSize`
// is in characters including the terminator, as for the Windows call.
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data, DWORD* cbData);

LONG RegDeleteValue(HKEY key, const std::string& valueName);

// Conveniences over the calls above.
LONG RegSetString(HKEY key, const std::string& valueName, const std::string& text, bool withTerminator = true);
LONG RegSetDword(HKEY key, const std::string& valueName, DWORD value);
// A REG_SZ read as text, up to its first NUL. `maxBytes` is the size of the
// caller's fixed buffer: a longer value gives ERROR_MORE_DATA, as the read
// into that buffer would (0: no limit). Another type: ERROR_UNSUPPORTED_TYPE.
LONG RegGetString(HKEY key, const std::string& valueName, std::string& text, DWORD maxBytes = 0);
LONG RegGetDword(HKEY key, const std::string& valueName, DWORD& value);

struct RegValue {
  std::string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};
LONG RegListValues(HKEY key, std::vector<RegValue>& values);

// Replaces every value of `key` with `values`, in their order, in one write
// transaction: a reader, and a writer killed half way, see the old values or
// the new ones, never a part. Each value follows RegSetValueEx's rules (a
// REG_DWORD is 4 bytes, or nothing is written: ERROR_INVALID_PARAMETER); a
// name given twice (compared without case) keeps its first place and the
// last data, as writing them one after the other would.
// On Windows, where the registry has no such transaction (Wine has none of
// the transacted calls), the new values are written first and the others
// deleted after: a reader, and a writer killed half way, see every new value
// and perhaps some old ones, never fewer than the new list.
LONG RegReplaceValues(HKEY key, const std::vector<RegValue>& values);

// The hive file behind a root or an open key (for messages that name it);
// on Windows the root's name.
std::string RegHiveFile(HKEY key);

// A key that closes itself.
class RegKeyHolder {
 public:
  RegKeyHolder() = default;
  explicit RegKeyHolder(HKEY key) : key_(key) {}
  RegKeyHolder(const RegKeyHolder&) = delete;
  RegKeyHolder& operator=(const RegKeyHolder&) = delete;
  RegKeyHolder(RegKeyHolder&& other) noexcept : key_(other.release()) {}
  RegKeyHolder& operator=(RegKeyHolder&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~RegKeyHolder() { reset(); }
  HKEY get() const { return key_; }
  HKEY* out() {
    reset();
    return &key_;
  }
  HKEY release() {
    HKEY k = key_;
    key_ = nullptr;
    return k;
  }
  void reset(HKEY key = nullptr) {
    if (key_) RegCloseKey(key_);
    key_ = key;
  }
  explicit operator bool() const { return key_ != nullptr; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace platform
