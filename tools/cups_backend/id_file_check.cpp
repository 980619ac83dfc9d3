// SPDX-License-Identifier: Apache-2.0
// Telling the ID file's problems apart; see id_file_check.h.
#include "tools/cups_backend/id_file_check.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/checked_file.h"

namespace tool {

namespace {

constexpr const char* kNotListed = "; SNMPv3 devices are not listed";

// Names the effective user, the one file permissions are checked against, or gives its number when
// the user database has no entry.
std::string UserName() {
  const passwd* entry = getpwuid(geteuid());
  return entry ? entry->pw_name : "uid " + std::to_string(geteuid());
}

// Empty when `path` opens for reading; else why not, and `missing` set for ENOENT.
std::string OpenProblem(const std::string& path, bool& missing) {
  std::string refusal;
  // The file is opened only to learn whether it can be; the descriptor is closed at once and
  // nothing is read.
  const int fd = platform::OpenCheckedFile(path, O_RDONLY, 0600, &refusal);
  if (fd >= 0) {
    close(fd);
    return {};
  }
  // errno is saved first, since later calls may change it.
  const int error = errno;
  missing = error == ENOENT;
  if (!refusal.empty()) return "refused: " + refusal;
  return std::strerror(error);
}

}  // namespace

IdFileCheck CheckIdFile(const std::string& idFile, bool configured, const std::string& keyFile,
                        const std::function<bool()>& opens) {
  IdFileCheck check;
  bool missing = false;
  // The ID file is checked before the key, so a host where SNMPv3 was never set up gets no note
  // about a missing key.
  if (std::string problem = OpenProblem(idFile, missing); !problem.empty()) {
    if (missing)
      check.note = configured ? "the SNMPv3 ID file " + idFile + " does not exist" + kNotListed : "";
    else
      check.note = "user " + UserName() + " cannot read the SNMPv3 ID file " + idFile + " (" + problem + ")" + kNotListed;
    return check;
  }
  if (std::string problem = OpenProblem(keyFile, missing); !problem.empty()) {
    // The ID file exists by now, so a missing key is reported even when `configured` is false.
    check.note = missing ? "there is no key file " + keyFile + " to open the SNMPv3 ID file " + idFile + kNotListed
                         : "user " + UserName() + " cannot read the key file " + keyFile + " (" + problem + ")" +
                               kNotListed;
    return check;
  }
  // Both files could be opened just before, so a failure here is put down to the key or the
  // content, not to access rights.
  check.usable = opens();
  if (!check.usable)
    check.note = "the SNMPv3 ID file " + idFile + " does not open with the key file " + keyFile +
                 " (sealed with another key, or damaged)" + kNotListed;
  return check;
}

}  // namespace tool
