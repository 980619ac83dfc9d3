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

namespace platform {

int OpenRegularFile(const std::string& path) { return OpenCheckedFile(path, _O_RDONLY); }

bool ReadRegularFile(const std::string& path, std::size_t largest, std::vector<unsigned char>& bytes) {
  bytes.clear();
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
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
  _close(fd);
  if (!ok) {
    SecureZeroMemory(bytes.data(), bytes.size());
    bytes.clear();
  }
  return ok;
}

}  // namespace platform
