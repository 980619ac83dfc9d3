// SPDX-License-Identifier: Apache-2.0
// GetPrinterData on Windows: the handle is the spooler's printer handle
// (OpenPrinter), read with GetPrinterDataW. A text value comes back as
// UTF-8 with its NUL; any other type as its bytes. An installed destination
// lookup (tests) answers instead, the handle then naming a destination.
#include "platform/windows/windows_api.h"

#include <cstring>
#include <vector>

#include "platform/printer_destination_lookup.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// One option of an option text "name=value name2='two words' name3=\"x\"";
// names compare without case, as CUPS compares them.
bool OptionOf(const std::string& options, const std::string& wanted, std::string& value) {
  // Each round reads one name and its value and leaves `at` just past them. In "copies=2
  // sides=one" the first round finds "=" at 6, reads "2" and stops at the space at 8, where the
  // next round goes on.
  std::size_t at = 0;
  while (at < options.size()) {
    at = options.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    const std::size_t equals = options.find_first_of("= ", at);
    const std::string name = options.substr(at, equals == std::string::npos ? std::string::npos : equals - at);
    std::string text;
    // A name followed by a space or the end of the text has no value, so it matches with an empty
    // one. At the end `at` becomes npos, which also ends the outer loop.
    at = equals;
    if (at != std::string::npos && options[at] == '=') {
      ++at;
      while (at < options.size() && options[at] != ' ') {
        const char c = options[at++];
        if (c == '\'' || c == '"') {
          // A quote may open anywhere in a value, so a'b c'd reads as "ab cd". Backslashes between
          // quotes are kept as they are, and an unclosed quote runs to the end of the text.
          const std::size_t close = options.find(c, at);
          text += options.substr(at, close == std::string::npos ? std::string::npos : close - at);
          at = close == std::string::npos ? options.size() : close + 1;
        } else if (c == '\\' && at < options.size()) {
          // Outside quotes a backslash takes the next character literally, even a space or a
          // quote. One at the very end falls to the branch below and is kept.
          text += options[at++];
        } else {
          text += c;
        }
      }
    }
    // The ordinal comparison ignores case without depending on the user's locale. The first match
    // wins if a name occurs twice.
    if (CompareStringOrdinal(ToWide(name).c_str(), -1, ToWide(wanted).c_str(), -1, TRUE) == CSTR_EQUAL) {
      value = text;
      return true;
    }
  }
  return false;
}

std::vector<BYTE> TextWithNul(const std::string& text) {
  std::vector<BYTE> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

}  // namespace

// Returns a Win32 error code rather than setting the last error.
LONG GetPrinterData(const void* printerHandle, const std::string& valueName, BYTE* data, DWORD size,
                    DWORD* needed) {
  if (!printerHandle) return ERROR_INVALID_HANDLE;
  if (const PrinterDestinationLookup lookup = InstalledPrinterDestinationLookup()) {
    // With a lookup installed the handle is read as a C string, not as a spooler handle.
    const std::optional<std::string> options = lookup(static_cast<const char*>(printerHandle));
    if (!options) return ERROR_INVALID_HANDLE;
    std::string value;
    if (!OptionOf(*options, valueName, value)) return ERROR_FILE_NOT_FOUND;
    return CopyPrinterValue(TextWithNul(value), data, size, needed);
  }

  HANDLE printer = const_cast<HANDLE>(printerHandle);
  const std::wstring name = ToWide(valueName);
  std::vector<BYTE> raw(512);
  ::DWORD type = 0;
  ::DWORD rawNeeded = 0;
  ::DWORD status = ::GetPrinterDataW(printer, const_cast<LPWSTR>(name.c_str()), &type, raw.data(),
                                     static_cast<::DWORD>(raw.size()), &rawNeeded);
  if (status == static_cast<::DWORD>(ERROR_MORE_DATA)) {
    // The spooler has reported the full size, so one more call with that much room is made; should
    // that fail too, its status is returned.
    raw.resize(rawNeeded);
    status = ::GetPrinterDataW(printer, const_cast<LPWSTR>(name.c_str()), &type, raw.data(),
                               static_cast<::DWORD>(raw.size()), &rawNeeded);
  }
  if (status != ERROR_SUCCESS) {
    if (status == static_cast<::DWORD>(RPC_S_SERVER_UNAVAILABLE)) Trace("GetPrinterData: the spooler cannot be reached");
    return static_cast<LONG>(status);
  }
  raw.resize(rawNeeded);
  if (type != REG_SZ) return CopyPrinterValue(raw, data, size, needed);
  // The division drops an odd last byte: 7 bytes give 3 characters.
  std::wstring wide(raw.size() / sizeof(wchar_t), L'\0');
  if (!wide.empty()) std::memcpy(wide.data(), raw.data(), wide.size() * sizeof(wchar_t));
  // Cuts the text at its first NUL, so exactly one NUL is added back below whether the stored
  // value had none, one or several. The wstring's own terminator bounds the search.
  wide.resize(wcslen(wide.c_str()));
  // The caller's `size` is held against the UTF-8 bytes, not the UTF-16 size the spooler reported.
  return CopyPrinterValue(TextWithNul(FromWide(wide)), data, size, needed);
}

}  // namespace platform
