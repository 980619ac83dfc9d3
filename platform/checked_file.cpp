// SPDX-License-Identifier: Apache-2.0
// What every OS's rule for opened files shares; see checked_file.h.
#include "platform/checked_file.h"

#include <cerrno>

#include "platform/trace.h"

namespace platform {

int OpenCheckedFile(const std::string& path, int flags, unsigned mode, std::string* refusal) {
  std::string why;
  const int fd = OpenCheckedFileQuietly(path, flags, mode, &why);
  if (fd < 0 && !why.empty()) {
    const int error = errno;
    Trace("refused %s", why.c_str());
    if (refusal) *refusal = why;
    errno = error;
  }
  return fd;
}

std::string CheckedWriteTarget(const std::string& path, FileUse use) {
  const CheckedPath checked = CheckFile(path, use);
  if (!checked.refused()) return checked.path;
  Trace("refused %s", checked.refusal.c_str());
  return {};
}

}  // namespace platform
