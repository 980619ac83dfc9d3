// Profile (INI) files with the Windows profile rules: section and key names
// compare without case, sections list in file order, a null key deletes a
// section, a null value deletes a key, values are plain text on one line.
// Lines that are not INI syntax are read around. Every write replaces the file
// atomically under an advisory lock, so writers in several processes lose
// nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

// Copies the value (or `defaultValue` when missing) into `buffer`, cut to
// size-1 characters and NUL-terminated; returns the characters copied.
// With a null section: all section names, each NUL-terminated, the list
// ended by a second NUL, cut where the buffer ends (as Windows does). With
// a null key: all key names of the section in the same form.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const std::string& file);

// The value as a number (leading decimal digits, an optional sign), else the default.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const std::string& file);

// Section names in file order into a caller-sized buffer: each name NUL-terminated,
// a final extra NUL; a listing that does not fit is cut at size-2 characters
// and returns size-2 (the Windows rule).
DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const std::string& file);

// Writes a value. value null: deletes the key. key null: deletes the section.
// Creates the file (and not its folder) when missing, readable and writable by
// its owner only; a replaced file keeps its mode. Returns non-zero on success.
// Line breaks and NULs inside a value or name never reach the file as such:
// the write refuses names with them, and a value is cut at its first line
// break or NUL.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const std::string& file);

// Conveniences.
std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& defaultValue = "", DWORD bufferSize = 260);
std::vector<std::string> ReadProfileSectionNames(const std::string& file);


}  // namespace platform
