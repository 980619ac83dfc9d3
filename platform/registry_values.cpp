// SPDX-License-Identifier: Apache-2.0
// The value reads and the conveniences that every OS's registry shares, over
// ReadRegistryValue and RegSetValueEx; see registry.h.
#include <cstring>

#include "platform/registry.h"
#include "platform/registry_read.h"

namespace platform {

// Fetches the whole value into `stored` first, so its type and size are known before the caller's
// buffer is touched.
LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, BYTE* data, DWORD* cbData) {
  if (data && !cbData) return ERROR_INVALID_PARAMETER;
  DWORD storedType = REG_NONE;
  std::vector<BYTE> stored;
  LONG status = ReadRegistryValue(key, valueName, &storedType, &stored);
  if (status != ERROR_SUCCESS) return status;
  if (type) *type = storedType;
  const DWORD size = static_cast<DWORD>(stored.size());
  if (data) {
    // A 10-byte value with *cbData at 4 copies nothing and reports 10, so the caller can retry
    // with enough room; `type` is already set by then.
    if (*cbData < size) {
      *cbData = size;
      return ERROR_MORE_DATA;
    }
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (size) std::memcpy(data, stored.data(), size);
  }
  if (cbData) *cbData = size;
  return ERROR_SUCCESS;
}

LONG RegSetString(HKEY key, const std::string& valueName, const std::string& text, bool withTerminator) {
  // "abc" is stored as 4 bytes with its terminator, 3 without; c_str() guarantees that the extra
  // byte is there to read.
  const DWORD size = static_cast<DWORD>(text.size() + (withTerminator ? 1 : 0));
  return RegSetValueEx(key, valueName, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), size);
}

LONG RegSetDword(HKEY key, const std::string& valueName, DWORD value) {
  return RegSetValueEx(key, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LONG RegGetString(HKEY key, const std::string& valueName, std::string& text, DWORD maxBytes) {
  DWORD type = REG_NONE;
  std::vector<BYTE> stored;
  LONG status = ReadRegistryValue(key, valueName, &type, &stored);
  if (status != ERROR_SUCCESS) return status;
  if (type != REG_SZ) return ERROR_UNSUPPORTED_TYPE;
  // The limit counts stored bytes, the NUL included: "abcd" written with its terminator needs
  // `maxBytes` of at least 5.
  if (maxBytes && stored.size() > maxBytes) return ERROR_MORE_DATA;
  std::string value(stored.begin(), stored.end());
  // The text ends at its first NUL, as a C string read from the buffer would.
  size_t nul = value.find('\0');
  if (nul != std::string::npos) value.resize(nul);
  // Assigned only here, so `text` keeps its old content on every error return.
  text = std::move(value);
  return ERROR_SUCCESS;
}

LONG RegGetDword(HKEY key, const std::string& valueName, DWORD& value) {
  DWORD type = REG_NONE;
  std::vector<BYTE> stored;
  LONG status = ReadRegistryValue(key, valueName, &type, &stored);
  if (status != ERROR_SUCCESS) return status;
  // The size check keeps the memcpy below inside `stored`; on a mismatch `value` is left
  // unchanged.
  if (type != REG_DWORD || stored.size() != sizeof(DWORD)) return ERROR_UNSUPPORTED_TYPE;
  std::memcpy(&value, stored.data(), sizeof value);
  return ERROR_SUCCESS;
}

}  // namespace platform
