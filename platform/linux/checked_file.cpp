// SPDX-License-Identifier: Apache-2.0
// The rule for files opened on a user's behalf (see checked_file.h), on POSIX.
//
// A path is resolved one name at a time, as the kernel would, with lstat:
// every folder passed on the way, every link met and the file at the end are
// checked before the next step, and a link's target is walked the same way.
// The result names the file without any link in it, so it is opened with
// O_NOFOLLOW and checked once more through the descriptor: what was checked
// is what is read or written.
#include "platform/checked_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include <sys/stat.h>

#include "platform/locations.h"
#include "platform/trace.h"

namespace platform {

namespace {

// More links than this on one path are taken for a loop (the kernel's own limit).
constexpr int kMostLinks = 40;

// Whose files are trusted.
struct Trust {
  uid_t user = 0;            // the acting user
  bool rootForUser = false;  // root acting for `user`
};

Trust ActingUser() {
  Trust trust;
  trust.user = geteuid();
  if (trust.user != 0) return trust;
  struct stat home{};
  const std::string folder = HomeFolder();
  if (!folder.empty() && stat(folder.c_str(), &home) == 0 && S_ISDIR(home.st_mode) && home.st_uid != 0) {
    trust.user = home.st_uid;
    trust.rootForUser = true;
  }
  return trust;
}

// True when `gid` is the user's own group: the user's primary group, named
// as the user, with no other member (the user-private-group convention).
bool IsOwnGroup(gid_t gid, uid_t user) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> userBuffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, userBuffer.data(), userBuffer.size(), &found) != 0 || !found ||
      entry.pw_gid != gid || !entry.pw_name)
    return false;
  size = sysconf(_SC_GETGR_R_SIZE_MAX);
  std::vector<char> groupBuffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  group groupEntry{};
  group* groupFound = nullptr;
  if (getgrgid_r(gid, &groupEntry, groupBuffer.data(), groupBuffer.size(), &groupFound) != 0 || !groupFound ||
      !groupEntry.gr_name || std::strcmp(groupEntry.gr_name, entry.pw_name) != 0)
    return false;
  for (char** member = groupEntry.gr_mem; member && *member; ++member)
    if (std::strcmp(*member, entry.pw_name) != 0) return false;
  return true;
}

bool WritableByOthers(const struct stat& info, const Trust& trust) {
  if (info.st_mode & S_IWOTH) return true;
  return (info.st_mode & S_IWGRP) && !IsOwnGroup(info.st_gid, trust.user);
}

bool TrustedOwner(uid_t owner, const Trust& trust) { return owner == trust.user || owner == 0; }

std::string OwnerText(uid_t owner) { return "user " + std::to_string(owner); }

std::string ActingText(const Trust& trust) {
  return "the acting user (" + OwnerText(trust.user) + ") or root";
}

// Why the file or link `name` with `info` may not be used; empty when it may.
std::string OwnerProblem(const std::string& name, const struct stat& info, const Trust& trust) {
  if (!TrustedOwner(info.st_uid, trust))
    return name + " belongs to " + OwnerText(info.st_uid) + ", not to " + ActingText(trust);
  return {};
}

// Why a regular file may not be used as found; empty when it may.
// `viaUser`: the way to it led through a link of the user root acts for, who
// could have chosen where it leads.
std::string FileProblem(const std::string& name, const struct stat& info, const Trust& trust, FileUse use,
                        bool viaUser = false) {
  if (!S_ISREG(info.st_mode)) return name + " is not a regular file";
  std::string problem = OwnerProblem(name, info, trust);
  if (!problem.empty()) return problem;
  if (use != FileUse::Replace && WritableByOthers(info, trust)) return name + " may be written by other users";
  if (use != FileUse::Read && trust.rootForUser && info.st_uid == 0 && (viaUser || info.st_nlink > 1))
    return name + " belongs to root, and a link of " + OwnerText(trust.user) + ", for whom root acts here, leads to it";
  return {};
}

// Why a folder that holds the file or a link may not: nobody but a trusted
// owner may write it, sticky or not.
std::string HolderProblem(const std::string& folder, const struct stat& info, const Trust& trust) {
  std::string problem = OwnerProblem("folder " + folder, info, trust);
  if (!problem.empty()) return problem;
  if (WritableByOthers(info, trust)) return "folder " + folder + " may be written by other users";
  return {};
}

// Why a folder further up may not: others may write it only when it is
// sticky, so that they cannot rename what lies in it.
std::string AncestorProblem(const std::string& folder, const struct stat& info, const Trust& trust) {
  std::string problem = OwnerProblem("folder " + folder, info, trust);
  if (!problem.empty()) return problem;
  if (WritableByOthers(info, trust) && !(info.st_mode & S_ISVTX))
    return "folder " + folder + " may be written by other users";
  return {};
}

std::deque<std::pair<std::string, bool>> Names(const std::string& path, bool fromLink) {
  std::deque<std::pair<std::string, bool>> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) names.emplace_back(path.substr(start, slash - start), fromLink);
    start = slash + 1;
  }
  return names;
}

enum class Kind { File, Folder };

CheckedPath Refuse(const std::string& given, const std::string& why) {
  CheckedPath result;
  result.state = CheckedPath::State::Refused;
  result.refusal = given + ": " + why;
  return result;
}

// Resolves and checks `given` (see the file comment).
CheckedPath Walk(const std::string& given, FileUse use, Kind kind) {
  if (given.empty()) return Refuse(given, "no file name");
  const Trust trust = ActingUser();
  std::string start = given;
  if (given.front() != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return Refuse(given, std::string("no current folder: ") + std::strerror(errno));
    start = std::string(cwd) + "/" + given;
  }
  // Each name still to walk, and whether it came from a link's target.
  std::deque<std::pair<std::string, bool>> pending = Names(start, false);
  std::string resolved;  // walked so far, free of links; "" is the root
  struct stat folder{};  // the folder `resolved` names
  if (lstat("/", &folder) != 0) return Refuse(given, "the root folder cannot be examined");
  if (std::string problem = AncestorProblem("/", folder, trust); !problem.empty()) return Refuse(given, problem);
  int links = 0;
  // Whether a link on the way belongs to the user root acts for. (Folders of
  // the user's cannot lead to a file of root's elsewhere: only a link, or a
  // hard link, which a file of root's with a single name is not.)
  bool viaUser = false;
  while (!pending.empty()) {
    const auto [name, fromLink] = pending.front();
    pending.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      const std::size_t slash = resolved.rfind('/');
      resolved.resize(slash == std::string::npos ? 0 : slash);
      if (lstat(resolved.empty() ? "/" : resolved.c_str(), &folder) != 0)
        return Refuse(given, resolved + " cannot be examined");
      continue;
    }
    const std::string candidate = resolved + "/" + name;
    const std::string holder = resolved.empty() ? "/" : resolved;
    struct stat info{};
    if (lstat(candidate.c_str(), &info) != 0) {
      if (errno != ENOENT) return Refuse(given, candidate + " cannot be examined: " + std::strerror(errno));
      if (fromLink) return Refuse(given, "a link leads to " + candidate + ", which does not exist");
      if (pending.empty()) {
        // A file to be made here: the folder must be one nobody else writes.
        if (std::string problem = kind == Kind::File ? HolderProblem(holder, folder, trust)
                                                     : AncestorProblem(holder, folder, trust);
            !problem.empty())
          return Refuse(given, problem);
      }
      CheckedPath missing;
      missing.state = CheckedPath::State::Missing;
      missing.path = candidate;
      for (const auto& rest : pending) missing.path += "/" + rest.first;
      return missing;
    }
    if (S_ISLNK(info.st_mode)) {
      if (++links > kMostLinks) return Refuse(given, "too many links on the way (a loop of links?)");
      if (std::string problem = OwnerProblem("link " + candidate, info, trust); !problem.empty())
        return Refuse(given, problem);
      if (std::string problem = HolderProblem(holder, folder, trust); !problem.empty())
        return Refuse(given, "link " + candidate + " lies where " + problem);
      viaUser = viaUser || (trust.rootForUser && info.st_uid == trust.user);
      std::vector<char> target(PATH_MAX + 1);
      const ssize_t length = readlink(candidate.c_str(), target.data(), target.size() - 1);
      if (length <= 0) return Refuse(given, "link " + candidate + " cannot be read");
      const std::string text(target.data(), static_cast<std::size_t>(length));
      if (text.front() == '/') {
        resolved.clear();
        lstat("/", &folder);
      }
      auto names = Names(text, true);
      pending.insert(pending.begin(), names.begin(), names.end());
      continue;
    }
    if (!pending.empty()) {
      if (!S_ISDIR(info.st_mode)) return Refuse(given, candidate + " is not a folder");
      if (std::string problem = AncestorProblem(candidate, info, trust); !problem.empty())
        return Refuse(given, problem);
      resolved = candidate;
      folder = info;
      continue;
    }
    // The file itself.
    std::string problem;
    if (kind == Kind::File) {
      problem = HolderProblem(holder, folder, trust);
      if (problem.empty()) problem = FileProblem(candidate, info, trust, use, viaUser);
    } else {
      problem = AncestorProblem(holder, folder, trust);
      if (problem.empty() && !S_ISDIR(info.st_mode)) problem = candidate + " is not a folder";
      if (problem.empty()) problem = HolderProblem(candidate, info, trust);
    }
    if (!problem.empty()) {
      CheckedPath refused = Refuse(given, problem);
      refused.notRegular = kind == Kind::File && !S_ISREG(info.st_mode);
      return refused;
    }
    CheckedPath accepted;
    accepted.state = CheckedPath::State::Accepted;
    accepted.path = candidate;
    accepted.device = info.st_dev;
    accepted.inode = info.st_ino;
    return accepted;
  }
  return Refuse(given, "names the root folder");
}

}  // namespace

CheckedPath CheckFile(const std::string& path, FileUse use) { return Walk(path, use, Kind::File); }

int OpenCheckedFileQuietly(const std::string& path, int flags, unsigned mode, std::string* refusal) {
  const FileUse use = (flags & O_ACCMODE) == O_RDONLY ? FileUse::Read : FileUse::Write;
  const int common = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  // A check and the open that follows it can be told apart only by someone
  // the rule trusts; a file they replace meanwhile is checked once more.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const CheckedPath checked = CheckFile(path, use);
    if (checked.refused()) {
      if (refusal) *refusal = checked.refusal;
      errno = EACCES;
      return -1;
    }
    if (checked.state == CheckedPath::State::Missing) {
      if (!(flags & O_CREAT)) {
        errno = ENOENT;
        return -1;
      }
      const int fd = open(checked.path.c_str(), (flags & ~O_TRUNC) | O_EXCL | common, static_cast<mode_t>(mode));
      if (fd >= 0) return fd;
      if (errno == EEXIST) continue;
      return -1;
    }
    const int fd = open(checked.path.c_str(), (flags & ~(O_CREAT | O_EXCL)) | common | O_NONBLOCK);
    if (fd < 0) {
      if (errno == ELOOP || errno == ENOENT) continue;
      return -1;
    }
    struct stat info{};
    // The same file as checked, and still one the rule accepts.
    const bool same = fstat(fd, &info) == 0 && info.st_dev == checked.device && info.st_ino == checked.inode &&
                      FileProblem(path, info, ActingUser(), FileUse::Read).empty();
    if (!same) {
      close(fd);
      continue;
    }
    // A regular file reads the same with or without O_NONBLOCK; drop it
    // anyway so that a file system with its own rules for it behaves as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  if (refusal) *refusal = path + ": changed while it was being opened";
  errno = EACCES;
  return -1;
}

bool MakePrivateFolder(const std::string& folder, std::string* refusal) {
  auto refuse = [&](const std::string& why) {
    if (refusal) *refusal = folder + ": " + why;
    return false;
  };
  if (folder.empty() || folder.front() != '/') return refuse("not an absolute folder name");
  struct stat info{};
  if (lstat(folder.c_str(), &info) != 0) {
    if (errno != ENOENT) return refuse(std::strerror(errno));
    const std::size_t slash = folder.rfind('/');
    if (slash > 0 && !CreateFolders(folder.substr(0, slash), 0700)) return refuse("its parent cannot be made");
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return refuse(std::strerror(errno));
    if (lstat(folder.c_str(), &info) != 0) return refuse(std::strerror(errno));
  }
  if (S_ISLNK(info.st_mode)) return refuse("is a link");
  const CheckedPath checked = Walk(folder, FileUse::Write, Kind::Folder);
  if (checked.refused()) {
    if (refusal) *refusal = checked.refusal;
    return false;
  }
  if (info.st_mode & (S_IRWXG | S_IRWXO)) return refuse("other users may read or enter it");
  return true;
}

}  // namespace platform
