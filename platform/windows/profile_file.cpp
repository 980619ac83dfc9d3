// SPDX-License-Identifier: Apache-2.0
// Profile files on Windows: read as the system's profile functions read
// them, written as UTF-16LE with a byte order mark, the writers serialised
// by LockFileEx; see profile_file.h.
#include "platform/windows/windows_api.h"

#include "platform/profile_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/regular_file.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// No profile file of ours comes near this; a larger one is not read.
constexpr std::size_t kLargestProfile = 16u << 20;

// Joins byte pairs into UTF-16 units: 41 00 is "A" in little-endian order, 00 41 in big-endian. An
// odd last byte is dropped.
std::wstring Utf16(const unsigned char* bytes, std::size_t size, bool bigEndian) {
  std::wstring wide(size / 2, L'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const unsigned first = bytes[2 * i];
    const unsigned second = bytes[2 * i + 1];
    wide[i] = static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return wide;
}

}  // namespace

// Picks the encoding by the byte order mark, which is left out of `text`. When the file cannot be
// read, `text` keeps what it held.
ProfileRead ReadProfileText(const std::string& file, std::string& text) {
  std::vector<unsigned char> bytes;
  if (!ReadRegularFile(file, kLargestProfile, bytes))
    return errno == ENOENT ? ProfileRead::kMissing : ProfileRead::kFailed;
  const std::size_t size = bytes.size();
  const unsigned char* data = bytes.data();
  // Each test checks the size first, so an empty or one-byte file passes them all by and ends in
  // the ANSI branch.
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    text = FromWide(Utf16(data + 2, size - 2, false));
  } else if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    text = FromWide(Utf16(data + 2, size - 2, true));
  } else if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    // Behind its mark, UTF-8 is taken over byte for byte, without a check or conversion.
    text.assign(reinterpret_cast<const char*>(data) + 3, size - 3);
  } else {
    text = FromAnsi(std::string_view(reinterpret_cast<const char*>(data), size));
  }
  return ProfileRead::kRead;
}

// Builds the whole file content in memory, low byte first: "A" becomes FF FE 41 00. Without the
// leading mark ReadProfileText would take the bytes for ANSI text.
std::string ProfileFileBytes(const std::string& text) {
  const std::wstring wide = ToWide(text);
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + wide.size() * 2);
  for (const wchar_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

bool ProfileFileExists(const std::string& file) {
  return GetFileAttributesW(ToWide(file).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Locks a separate file beside the profile, named with ".lock" added, and waits as long as another
// writer holds it. If opening or locking fails, the constructor returns without setting held_, so
// callers have to look at it.
ProfileWriteLock::ProfileWriteLock(const std::string& file) {
  HANDLE handle = CreateFileW(ToWide(file + ".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  OVERLAPPED whole{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    CloseHandle(handle);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  held_ = true;
}

ProfileWriteLock::~ProfileWriteLock() {
  // Closing the handle releases the lock; the ".lock" file itself stays for the next writer.
  if (held_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace platform
