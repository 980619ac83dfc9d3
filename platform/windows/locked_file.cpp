// SPDX-License-Identifier: Apache-2.0
// Locked whole-file reads and writes on Windows (see locked_file.h): the
// lock is LockFileEx's over the whole file, which the other readers and
// writers of this library take too.
#include "platform/windows/windows_api.h"

#include "platform/locked_file.h"

#include <algorithm>
#include <utility>

#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// Reads or writes a whole file while holding a LockFileEx lock on it. Both entry points follow the
// same order: OpenDiskFile opens and checks the path, LockWhole takes the lock, then the bytes
// move in a loop, and FileHandle's destructor ends the lock on an early return. Failures put a
// text in the optional `reason`, built from GetLastError before that destructor runs, so closing
// the handle cannot replace the error code.
std::string ErrorText(const std::string& what, const std::string& path) {
  return what + " " + path + ": Windows error " + std::to_string(GetLastError());
}

// Closes the handle (and so releases its lock) on every exit.
struct FileHandle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~FileHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

// Opens `path` for `access`; a pipe, console or device fails without
// waiting: only a disk file is kept.
bool OpenDiskFile(const std::string& path, ::DWORD access, ::DWORD disposition, FileHandle& file,
                  const std::string& what, std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  // All three share flags let other processes keep the file open, so keeping readers and writers
  // apart is left to the lock. The handle goes straight into the caller's `file`, which closes it
  // even when a check below refuses it.
  file.handle = CreateFileW(ToWide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.handle == INVALID_HANDLE_VALUE) return fail(ErrorText(what, path));
  if (GetFileType(file.handle) != FILE_TYPE_DISK) return fail(path + " is not a regular file");
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return fail(path + " is not a regular file");
  return true;
}

// Takes a shared lock for readers or an exclusive one for a writer, and fails at once instead of
// waiting if another handle holds a conflicting lock. The zeroed OVERLAPPED starts the range at
// offset 0, and the two MAXDWORD halves stretch it past any real end of file.
bool LockWhole(HANDLE file, bool exclusive) {
  OVERLAPPED at{};
  return LockFileEx(file, (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &at) != 0;
}

}  // namespace

bool ReadLockedFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  FileHandle file;
  if (!OpenDiskFile(path, GENERIC_READ, OPEN_EXISTING, file, "cannot open", reason)) return false;
  if (!LockWhole(file.handle, false)) return fail(ErrorText("cannot lock", path));
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.handle, &size)) return fail(ErrorText("cannot read", path));
  bytes.assign(static_cast<std::size_t>(size.QuadPart), 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ::DWORD got = 0;
    // ReadFile counts in a DWORD, so a request is capped at 1 GiB: a file of 2.5 GiB takes at
    // least three rounds.
    const auto chunk = static_cast<::DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!ReadFile(file.handle, bytes.data() + done, chunk, &got, nullptr)) return fail(ErrorText("cannot read", path));
    if (got == 0) break;  // the file shrank meanwhile: take what is there
    done += got;
  }
  bytes.resize(done);
  return true;
}

bool WriteLockedFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  FileHandle file;
  // OPEN_ALWAYS creates a missing file but leaves an existing one's content alone. A disposition
  // that truncates would empty the file before the lock is held, under a reader's eyes.
  if (!OpenDiskFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, file, "cannot create", reason)) return false;
  if (!LockWhole(file.handle, true)) return fail(ErrorText("cannot lock", path));
  // The zeroed structure sets the end of file to 0, now that the lock is held. The handle is new,
  // so its file pointer is still at 0 and the writes start there.
  FILE_END_OF_FILE_INFO end{};
  if (!SetFileInformationByHandle(file.handle, FileEndOfFileInfo, &end, sizeof end))
    return fail(ErrorText("cannot empty", path));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ::DWORD put = 0;
    const auto chunk = static_cast<::DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(file.handle, bytes.data() + done, chunk, &put, nullptr) || put == 0)
      return fail(ErrorText("cannot write", path));
    done += put;
  }
  // The handle is taken out of `file` first, so that a failing close can be reported and the
  // destructor does not close it a second time.
  const HANDLE written = std::exchange(file.handle, INVALID_HANDLE_VALUE);
  if (!CloseHandle(written)) return fail(ErrorText("cannot write", path));
  return true;
}

}  // namespace platform
