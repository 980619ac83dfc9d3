// SPDX-License-Identifier: Apache-2.0
// The registry on Windows: the real HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE
// through the wide registry calls. Names and texts are UTF-8 in the
// interface and UTF-16 at the API: a REG_SZ written with n bytes of UTF-8
// is stored as its UTF-16 form (with the NUL exactly when the writer gave
// one), so hosts that read it with RegQueryValueExW (or ...A, which converts
// to their code page) see the text meant; a read converts back and counts
// the bytes of the UTF-8 form.
#include "platform/windows/windows_api.h"

#include "platform/registry.h"

#include <cstring>

#include "platform/registry_read.h"
#include "platform/windows/wide_text.h"

namespace platform {

struct RegKey {
  ::HKEY handle;
  bool predefined;
  const char* rootName;
};

namespace {

RegKey g_userRoot{reinterpret_cast<::HKEY>(static_cast<ULONG_PTR>(0x80000001)), true, "HKEY_CURRENT_USER"};
RegKey g_machineRoot{reinterpret_cast<::HKEY>(static_cast<ULONG_PTR>(0x80000002)), true, "HKEY_LOCAL_MACHINE"};

constexpr DWORD kRegExpandSz = 2;
constexpr DWORD kRegMultiSz = 7;

// The types whose data is text (UTF-16 at the API, UTF-8 here).
bool IsText(DWORD type) { return type == REG_SZ || type == kRegExpandSz || type == kRegMultiSz; }

// A key path as the API takes it: the interface allows doubled and edge
// separators, which the API refuses.
std::wstring KeyPath(const std::string& path) {
  std::wstring out;
  for (const wchar_t c : ToWide(path)) {
    if (c == L'\\' && (out.empty() || out.back() == L'\\')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == L'\\') out.pop_back();
  return out;
}

RegKey* Adopt(::HKEY handle, const RegKey* parent) { return new RegKey{handle, false, parent->rootName}; }

// The UTF-16 form of text data that the interface gives as UTF-8 bytes, and
// its byte count. The system adds a NUL to a text written without one when
// the character after the counted ones is a NUL (it reads that far), so a
// text without one is followed by a character that is not, and is stored
// with exactly the count given.
std::vector<BYTE> WideData(const BYTE* data, DWORD size, DWORD* count) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const bool terminated = !text.empty() && text.back() == '\0';
  if (terminated) text.pop_back();
  std::wstring wide = ToWide(text);
  if (terminated) wide += L'\0';
  *count = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
  if (!terminated) wide += L'\x1';
  std::vector<BYTE> bytes(wide.size() * sizeof(wchar_t));
  if (!bytes.empty()) std::memcpy(bytes.data(), wide.data(), bytes.size());
  return bytes;
}

// The UTF-8 form of text data read from the API (an odd last byte is dropped).
std::vector<BYTE> Utf8Data(const std::vector<BYTE>& bytes) {
  std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
  if (!wide.empty()) std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(wchar_t));
  const std::string text = FromWide(wide);
  return {text.begin(), text.end()};
}

LONG Open(HKEY parent, const std::string& subKey, HKEY* result, bool create) {
  if (!parent || !result) return ERROR_INVALID_HANDLE;
  *result = nullptr;
  const std::wstring path = KeyPath(subKey);
  ::HKEY handle = nullptr;
  LONG status;
  if (create) {
    status = ::RegCreateKeyExW(parent->handle, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_READ | KEY_WRITE, nullptr, &handle, nullptr);
  } else {
    // Readers of a machine key may not write it: read access is enough to open.
    status = ::RegOpenKeyExW(parent->handle, path.c_str(), 0, KEY_READ | KEY_WRITE, &handle);
    if (status == ERROR_ACCESS_DENIED) status = ::RegOpenKeyExW(parent->handle, path.c_str(), 0, KEY_READ, &handle);
  }
  if (status != ERROR_SUCCESS) return status;
  *result = Adopt(handle, parent);
  return ERROR_SUCCESS;
}

// Reads a value's type and raw bytes, growing the buffer while the value grows.
LONG QueryRaw(HKEY key, const std::wstring& name, DWORD* type, std::vector<BYTE>* bytes) {
  DWORD size = 256;
  for (;;) {
    bytes->resize(size);
    ::DWORD apiType = REG_NONE;
    ::DWORD apiSize = size;
    const LONG status = ::RegQueryValueExW(key->handle, name.c_str(), nullptr, &apiType, bytes->data(), &apiSize);
    if (status == ERROR_MORE_DATA) {
      size = static_cast<DWORD>(apiSize) > size ? static_cast<DWORD>(apiSize) : size * 2;
      continue;
    }
    if (status != ERROR_SUCCESS) return status;
    bytes->resize(apiSize);
    *type = apiType;
    return ERROR_SUCCESS;
  }
}

// Copies `stored` into the caller's buffer by the API's rules.
LONG CopyOut(const std::vector<BYTE>& stored, BYTE* data, DWORD* cbData) {
  const DWORD size = static_cast<DWORD>(stored.size());
  LONG status = ERROR_SUCCESS;
  if (data) {
    if (*cbData < size) status = ERROR_MORE_DATA;
    else if (size) std::memcpy(data, stored.data(), size);
  }
  if (cbData) *cbData = size;
  return status;
}

}  // namespace

HKEY const HKEY_CURRENT_USER = &g_userRoot;
HKEY const HKEY_LOCAL_MACHINE = &g_machineRoot;

LONG RegOpenKeyEx(HKEY parent, const std::string& subKey, HKEY* result) { return Open(parent, subKey, result, false); }

LONG RegCreateKeyEx(HKEY parent, const std::string& subKey, HKEY* result) { return Open(parent, subKey, result, true); }

LONG RegCloseKey(HKEY key) {
  if (!key) return ERROR_INVALID_HANDLE;
  if (key->predefined) return ERROR_SUCCESS;
  const LONG status = ::RegCloseKey(key->handle);
  delete key;
  return status;
}

LONG ReadRegistryValue(HKEY key, const std::string& valueName, DWORD* type, std::vector<BYTE>* data) {
  if (!key) return ERROR_INVALID_HANDLE;
  std::vector<BYTE> raw;
  const LONG status = QueryRaw(key, ToWide(valueName), type, &raw);
  if (status != ERROR_SUCCESS) return status;
  *data = IsText(*type) ? Utf8Data(raw) : std::move(raw);
  return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data, DWORD cbData) {
  if (!key) return ERROR_INVALID_HANDLE;
  if (!data && cbData) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && cbData != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
  DWORD count = cbData;
  const std::vector<BYTE> bytes = IsText(type) ? WideData(data, cbData, &count) : std::vector<BYTE>(data, data + cbData);
  return ::RegSetValueExW(key->handle, ToWide(valueName).c_str(), 0, type, bytes.data(), count);
}

LONG RegReplaceValues(HKEY key, const std::vector<RegValue>& values) {
  if (!key) return ERROR_INVALID_HANDLE;
  for (const RegValue& value : values)
    if (value.type == REG_DWORD && value.data.size() != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
  std::vector<RegValue> old;
  LONG status = RegListValues(key, old);
  if (status != ERROR_SUCCESS) return status;
  for (const RegValue& value : values) {
    status = RegSetValueEx(key, value.name, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
    if (status != ERROR_SUCCESS) return status;
  }
  // Names compare without case, as the registry compares them.
  const auto kept = [&values](const std::string& name) {
    for (const RegValue& value : values)
      if (CompareStringOrdinal(ToWide(value.name).c_str(), -1, ToWide(name).c_str(), -1, TRUE) == CSTR_EQUAL)
        return true;
    return false;
  };
  for (const RegValue& value : old) {
    if (kept(value.name)) continue;
    status = RegDeleteValue(key, value.name);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return status;
  }
  return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data, DWORD* cbData) {
  if (!key) return ERROR_INVALID_HANDLE;
  if ((name && !nameSize) || (data && !cbData)) return ERROR_INVALID_PARAMETER;
  // Value names are at most 16383 characters.
  std::wstring wideName(16384, L'\0');
  ::DWORD wideLength = static_cast<::DWORD>(wideName.size());
  LONG status = ::RegEnumValueW(key->handle, index, wideName.data(), &wideLength, nullptr, nullptr, nullptr, nullptr);
  if (status != ERROR_SUCCESS) return status;
  wideName.resize(wideLength);
  const std::string storedName = FromWide(wideName);
  if (name) {
    if (*nameSize < storedName.size() + 1) {
      *nameSize = static_cast<DWORD>(storedName.size() + 1);
      return ERROR_MORE_DATA;
    }
    std::memcpy(name, storedName.c_str(), storedName.size() + 1);
  }
  if (nameSize) *nameSize = static_cast<DWORD>(storedName.size());
  if (!type && !data && !cbData) return ERROR_SUCCESS;
  DWORD storedType = REG_NONE;
  std::vector<BYTE> stored;
  status = ReadRegistryValue(key, storedName, &storedType, &stored);
  if (status != ERROR_SUCCESS) return status;
  if (type) *type = storedType;
  return CopyOut(stored, data, cbData);
}

LONG RegDeleteValue(HKEY key, const std::string& valueName) {
  if (!key) return ERROR_INVALID_HANDLE;
  return ::RegDeleteValueW(key->handle, ToWide(valueName).c_str());
}

LONG RegListValues(HKEY key, std::vector<RegValue>& values) {
  std::vector<RegValue> list;
  for (DWORD index = 0;; ++index) {
    std::string name(16384 * 3 + 1, '\0');
    DWORD nameSize = static_cast<DWORD>(name.size());
    RegValue value;
    LONG status = RegEnumValue(key, index, name.data(), &nameSize, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return status;
    name.resize(nameSize);
    value.name = std::move(name);
    status = ReadRegistryValue(key, value.name, &value.type, &value.data);
    if (status != ERROR_SUCCESS) return status;
    list.push_back(std::move(value));
  }
  values = std::move(list);
  return ERROR_SUCCESS;
}

std::string RegHiveFile(HKEY key) { return key ? key->rootName : std::string(); }

}  // namespace platform
