// SPDX-License-Identifier: Apache-2.0
// Profile (INI) files with the Windows profile rules: section and key names
// compare without case, sections list in file order, a null key deletes a
// section, a null value deletes a key, values are plain text on one line.
// Lines that are not INI syntax are read around. Every write replaces the file
// atomically under an advisory lock, so writers in several processes lose
// nothing.
#pragma once

#include <string>
#include <utility>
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

// The value as a number (an optional sign, then leading decimal digits; more
// than 32 bits wrap), else the default (missing key, or no digits).
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const std::string& file);

// Section names in file order into a caller-sized buffer: each name NUL-terminated,
// a final extra NUL; a listing that does not fit is cut at size-2 characters
// and returns size-2 (the Windows rule).
DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const std::string& file);

// Writes a value. value null: deletes the key. key null: deletes the section.
// Creates the file (and not its folder) when missing, readable and writable by
// its owner only; a replaced file keeps its mode. Returns non-zero on success.
// Text can never add a line, key or section: a value is cut at its first
// line break; the write refuses (returns 0) a section name that is empty or
// holds a line break or "]", and a key name that is empty, holds a line break
// or "=", or starts with "[", ";" or "#". Names are trimmed of spaces.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const std::string& file);

// Replaces the whole of `section` with `entries`, in their order, in one
// locked rewrite and rename of the file: readers, and a writer killed half
// way, see the old file or the new one, never a part. Names and values
// follow the rules of WritePrivateProfileString; a name that breaks them
// refuses the whole write. No entries: the section is deleted. Returns
// non-zero on success; on failure (a full disk among them) the file is as it
// was.
using ProfileEntries = std::vector<std::pair<std::string, std::string>>;
BOOL WriteProfileSection(const std::string& file, const std::string& section, const ProfileEntries& entries);

// Conveniences.
std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& defaultValue = "", DWORD bufferSize = kTextBufferSize);
std::vector<std::string> ReadProfileSectionNames(const std::string& file);


}  // namespace platform
