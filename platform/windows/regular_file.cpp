// SPDX-License-Identifier: Apache-2.0
// Opening and reading regular files on Windows by the rule of
// checked_file.h; see regular_file.h. A name may be a pipe (\\.\pipe\x), a
// device (NUL, COM1, CON), a folder or a reparse point that someone put
// there: the rule refuses all but a trusted file on disk without waiting on
// any of them. Readers share the file for deletion, so a writer's replacing
// rename never waits on them.
#include "platform/windows/windows_api.h"

#include "platform/regular_file.h"

#include <fcntl.h>
#include <io.h>

#include "platform/checked_file.h"
#include "platform/windows/wide_text.h"

namespace platform {

int OpenRegularFile(const std::string& path) { return OpenCheckedFile(path, _O_RDONLY); }

namespace {

// Reads from `file` into `data` until `size` bytes or the end of the file;
// the count read, or -1 on an error.
long long ReadUpTo(HANDLE file, unsigned char* data, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const std::size_t left = size - filled;
    ::DWORD got = 0;
    if (!ReadFile(file, data + filled, left > 0x40000000 ? 0x40000000 : static_cast<::DWORD>(left), &got, nullptr))
      return -1;
    if (got == 0) break;
    filled += got;
  }
  return static_cast<long long>(filled);
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t largest, std::vector<unsigned char>& bytes) {
  bytes.clear();
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  HANDLE file = HandleOf(fd);
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && static_cast<unsigned long long>(size.QuadPart) <= largest;
  if (ok) {
    // One byte more than allowed shows a file that grew while being read.
    bytes.resize(largest + 1);
    const long long filled = ReadUpTo(file, bytes.data(), bytes.size());
    ok = filled >= 0 && static_cast<std::size_t>(filled) <= largest;
    bytes.resize(filled < 0 ? 0 : static_cast<std::size_t>(filled));
  }
  _close(fd);
  if (!ok) {
    SecureZeroMemory(bytes.data(), bytes.size());
    bytes.clear();
  }
  return ok;
}

bool ReadRegularFileExactly(const std::string& path, std::span<unsigned char> buffer) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  unsigned char extra = 0;
  const bool ok = ReadUpTo(HandleOf(fd), buffer.data(), buffer.size()) == static_cast<long long>(buffer.size()) &&
                  ReadUpTo(HandleOf(fd), &extra, 1) == 0;  // not longer either
  _close(fd);
  return ok;
}

bool IsReadableFile(const std::string& path) {
  HANDLE file = CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace platform
