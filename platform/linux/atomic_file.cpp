// SPDX-License-Identifier: Apache-2.0
// Atomic whole-file writes and owner-only file creation; see atomic_file.h.
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/atomic_file_names.h"
#include "platform/checked_file.h"
#include "platform/path_text.h"
#include "platform/trace.h"

namespace platform {

namespace {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Gives the temporary file the mode and owner of the file it replaces.
bool TakeOverModeAndOwner(int fd, const std::string& file) {
  struct stat old{};
  if (stat(file.c_str(), &old) != 0) return true;  // a new file stays owner-only
  if (fchmod(fd, old.st_mode & 07777) != 0) return false;
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    // Keeps the owner when we may (an administrator writing a user's file).
    if (fchown(fd, old.st_uid, old.st_gid) != 0) Trace("atomic write: %s keeps a new owner", file.c_str());
  }
  return true;
}

// Flushes the folder entry of `file`, so the rename itself survives a crash.
void SyncFolderOf(const std::string& file) {
  const int dir = open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  fsync(dir);
  close(dir);
}

// Removes the named temporaries of `file` that writers killed at the wrong
// moment left behind, when they are ours and stale: every one of ours when
// the caller holds the file's write lock, else those older than
// kStaleTemporarySeconds.
void RemoveStaleTemporaries(const std::string& file, WriteLockHeld lock) {
  DIR* dir = opendir(FolderOf(file).c_str());
  if (!dir) return;
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsTemporaryNameOf(name, file)) continue;
    struct stat info{};
    if (fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid() || (lock == WriteLockHeld::No && now - info.st_mtime < kStaleTemporarySeconds))
      continue;
    if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) Trace("atomic write: removed the stale temporary %s", name.c_str());
  }
  closedir(dir);
}

// A temporary file beside `file`: unnamed (O_TMPFILE) where the file system
// has them, so that a writer killed while it writes leaves nothing, else
// named with kTemporarySuffix. `named` is empty for an unnamed one.
int OpenTemporary(const std::string& file, std::string& named) {
  named.clear();
  const int fd = open(FolderOf(file).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  named = file + std::string(kTemporarySuffix) + std::string(kTemporaryRandomLength, 'X');
  return mkostemp(named.data(), O_CLOEXEC);  // O_EXCL, mode 0600
}

// Gives the unnamed temporary `fd` the name `name`; link never replaces an
// existing name.
bool LinkUnnamed(int fd, const std::string& name) {
  const std::string source = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed temporary `fd` a free name beside `file`, for rename.
bool NameTemporary(int fd, const std::string& file, std::string& named) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    named = RandomTemporaryNameOf(file);
    if (LinkUnnamed(fd, named)) return true;
    if (errno != EEXIST) break;
  }
  named.clear();
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& given, std::string_view contents, ExistingFile existing,
                         WriteLockHeld lock) {
  const std::string file = AtomicWriteTarget(given, existing);
  if (file.empty()) return false;
  RemoveStaleTemporaries(file, lock);
  std::string named;
  const int fd = OpenTemporary(file, named);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, contents);  // 0600 whatever the umask
  if (ok && existing == ExistingFile::ReplaceKeepMode) ok = TakeOverModeAndOwner(fd, file);
  ok = ok && fsync(fd) == 0;
  if (ok && named.empty()) {
    if (existing == ExistingFile::Keep) {
      // link never replaces an existing name: the unnamed file takes the
      // target's name directly, or the write fails.
      ok = LinkUnnamed(fd, file);
      ok = close(fd) == 0 && ok;
      if (ok) SyncFolderOf(file);
      return ok;
    }
    ok = NameTemporary(fd, file, named);
  }
  ok = close(fd) == 0 && ok;
  if (ok) {
    // rename() replaces the target atomically; link() never replaces one.
    ok = existing == ExistingFile::Keep ? link(named.c_str(), file.c_str()) == 0
                                        : rename(named.c_str(), file.c_str()) == 0;
  }
  if (!named.empty() && (!ok || existing == ExistingFile::Keep)) unlink(named.c_str());
  if (ok) SyncFolderOf(file);
  return ok;
}

bool CreateOwnerOnlyFile(const std::string& file) {
  const int fd = OpenCheckedFile(file, O_WRONLY | O_CREAT, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool MoveFileAtomically(const std::string& from, const std::string& to, ExistingFile existing) {
  if (existing != ExistingFile::Keep) return rename(from.c_str(), to.c_str()) == 0;
  // link() never replaces an existing name.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace platform
