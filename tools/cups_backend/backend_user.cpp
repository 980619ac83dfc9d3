// SPDX-License-Identifier: Apache-2.0
// Dropping root for the backend's user; see backend_user.h.
#include "tools/cups_backend/backend_user.h"

#include <cerrno>
#include <cstring>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace tool {

bool BecomeBackendUser(std::string& whyNot) {
  if (geteuid() != 0 && getuid() != 0) return true;
  const passwd* user = getpwnam(kBackendUser);
  if (!user) {
    whyNot = std::string("there is no user ") + kBackendUser;
    return false;
  }
  if (initgroups(user->pw_name, user->pw_gid) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0) {
    whyNot = std::string("cannot become user ") + kBackendUser + ": " + std::strerror(errno);
    return false;
  }
  if (setuid(0) == 0) {  // root must be gone for good
    whyNot = "root could be taken back";
    return false;
  }
  return true;
}

}  // namespace tool
