// SPDX-License-Identifier: Apache-2.0
// Opening and reading regular files on Windows; see regular_file.h. A name
// may be a pipe (\\.\pipe\x), a device (NUL, COM1, CON), a folder or a
// reparse point (a symbolic link or a junction) that someone put there.
// CreateFileW never waits on any of them: a pipe without a free instance
// fails at once, a device opens; what opened is then refused unless it is a
// file on disk. Readers share the file for deletion, so a writer's
// replacing rename never waits on them.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace platform {

namespace {

void SetErrnoFromLastError(const std::wstring& path) {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      errno = ENOENT;
      return;
    case ERROR_ACCESS_DENIED: {
      // A folder cannot be opened as a file; it is not a regular file.
      const ::DWORD attributes = GetFileAttributesW(path.c_str());
      errno = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EINVAL : EACCES;
      return;
    }
    default:
      errno = EIO;
  }
}

// The handle of the regular file at `path`, or INVALID_HANDLE_VALUE (errno
// set as OpenRegularFile sets it).
HANDLE OpenRegularHandle(const std::string& path, LinkRule links) {
  const std::wstring wide = ToWide(path);
  ::DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (links == LinkRule::kRefuse) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError(wide);
    return file;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  int refused = 0;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    refused = EINVAL;
  } else if (links == LinkRule::kRefuse && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    refused = ELOOP;  // the link itself was opened, not what it points at
  }
  if (refused) {
    CloseHandle(file);
    errno = refused;
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

}  // namespace

int OpenRegularFile(const std::string& path, LinkRule links) {
  HANDLE file = OpenRegularHandle(path, links);
  if (file == INVALID_HANDLE_VALUE) return -1;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd < 0) CloseHandle(file);
  return fd;
}

bool ReadRegularFile(const std::string& path, LinkRule links, std::size_t largest, std::vector<unsigned char>& bytes) {
  bytes.clear();
  HANDLE file = OpenRegularHandle(path, links);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && static_cast<unsigned long long>(size.QuadPart) <= largest;
  if (ok) {
    // One byte more than allowed shows a file that grew while being read.
    bytes.resize(largest + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      const std::size_t left = bytes.size() - filled;
      ::DWORD got = 0;
      if (!ReadFile(file, bytes.data() + filled, left > 0x40000000 ? 0x40000000 : static_cast<::DWORD>(left), &got,
                    nullptr)) {
        ok = false;
        break;
      }
      if (got == 0) break;
      filled += got;
    }
    bytes.resize(filled);
    ok = ok && filled <= largest;
  }
  CloseHandle(file);
  if (!ok) {
    SecureZeroMemory(bytes.data(), bytes.size());
    bytes.clear();
  }
  return ok;
}

}  // namespace platform
