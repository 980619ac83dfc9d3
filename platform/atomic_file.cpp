// Atomic whole-file writes and owner-only file creation; see atomic_file.h.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  fsync(dir);
  close(dir);
}

}  // namespace

bool WriteFileAtomically(const std::string& file, std::string_view contents, ExistingFile existing) {
  if (file.empty()) return false;
  std::string temporary = file + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL, mode 0600
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, contents);  // 0600 whatever the umask
  if (ok && existing == ExistingFile::ReplaceKeepMode) ok = TakeOverModeAndOwner(fd, file);
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) {
    // rename() replaces the target atomically; link() never replaces one.
    ok = existing == ExistingFile::Keep ? link(temporary.c_str(), file.c_str()) == 0
                                        : rename(temporary.c_str(), file.c_str()) == 0;
  }
  if (!ok || existing == ExistingFile::Keep) unlink(temporary.c_str());
  if (ok) SyncFolderOf(file);
  return ok;
}

bool CreateOwnerOnlyFile(const std::string& file) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace platform
