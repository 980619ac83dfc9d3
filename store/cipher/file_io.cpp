// SPDX-License-Identifier: Apache-2.0
// Small file operations of the cipher library; see file_io.h.
#include "store/cipher/file_io.h"

#include <cerrno>

#include <fcntl.h>

#include <string>

#include <unistd.h>

#include <sys/stat.h>

#include "platform/checked_file.h"
#include "platform/path_text.h"
#include "platform/trace.h"

namespace store::cipher {

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReplaceFile(const std::string& given, const std::vector<unsigned char>& bytes) {
  const platform::CheckedPath checked = platform::CheckFile(given, platform::FileUse::Replace);
  if (checked.refused()) {
    platform::Trace("refused %s", checked.refusal.c_str());
    return false;
  }
  const std::string& path = checked.path;
  // Unnamed while it is written (O_TMPFILE) where the file system allows, so
  // a writer killed meanwhile leaves no copy behind; named only for the
  // moment between linking and renaming it.
  std::string temporary = path + ".tmp-XXXXXX";
  int fd = open(platform::FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  const bool unnamed = fd >= 0;
  if (!unnamed) fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  if (ok && unnamed) {
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    // mkstemp picks a free name; linkat needs it free again.
    const int probe = mkstemp(temporary.data());
    ok = probe >= 0 && close(probe) == 0 && unlink(temporary.c_str()) == 0 &&
         linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace store::cipher
