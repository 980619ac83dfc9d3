// SPDX-License-Identifier: Apache-2.0
// Atomic whole-file writes on Windows; see atomic_file.h. The bytes go to a
// temporary file beside the target ("<file>.tmp-XXXXXX"), written through
// to disk, which then replaces the target in one step: ReplaceFileW where
// the target's security and attributes are kept, MoveFileExW otherwise. A
// full disk fails the write before anything is replaced. Windows has no
// unnamed files, so a writer killed while it writes leaves its temporary:
// the next writer removes it, at once when it holds the file's write lock,
// else once it is two minutes old.
//
// Owner-only on Windows: a new file takes the security its folder passes
// on. The folders where this library keeps per-user files (%APPDATA%,
// %USERPROFILE%) grant only the user, SYSTEM and the administrators.
#include "platform/windows/windows_api.h"

#include "platform/atomic_file.h"

#include <fcntl.h>
#include <io.h>

#include "platform/atomic_file_names.h"
#include "platform/checked_file.h"
#include "platform/path_text.h"
#include "platform/trace.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// A reader of the target that did not share it for deletion (the system's
// own profile functions do not) holds a replace off for a moment.
constexpr int kReplaceAttempts = 50;
constexpr ::DWORD kReplacePauseMs = 20;

ULONGLONG Seconds(const FILETIME& time) {
  return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000000ULL;
}

// Removes the temporaries of `file` that killed writers left: every one when
// the caller holds the write lock, else those older than
// kStaleTemporarySeconds. A temporary that a live writer still has open
// cannot be deleted.
void RemoveStaleTemporaries(const std::string& file, WriteLockHeld lock) {
  const std::wstring folder = ToWide(FolderOf(file));
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(ToWide(file + std::string(kTemporarySuffix) + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  do {
    const std::wstring name = found.cFileName;
    if (!IsTemporaryNameOf(FromWide(name), file)) continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    const ULONGLONG age = Seconds(now) - Seconds(found.ftLastWriteTime);
    if (lock == WriteLockHeld::No && age < static_cast<ULONGLONG>(kStaleTemporarySeconds)) continue;
    if (DeleteFileW((folder + L"\\" + name).c_str()))
      Trace("atomic write: removed the stale temporary %s", FromWide(name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Creates a new temporary beside `file`; its name in `named`.
HANDLE CreateTemporary(const std::string& file, std::wstring& named) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    named = ToWide(RandomTemporaryNameOf(file));
    HANDLE handle = CreateFileW(named.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE handle, std::string_view data) {
  while (!data.empty()) {
    const ::DWORD chunk = data.size() > 0x40000000 ? 0x40000000 : static_cast<::DWORD>(data.size());
    ::DWORD written = 0;
    if (!WriteFile(handle, data.data(), chunk, &written, nullptr) || written == 0) return false;
    data.remove_prefix(written);
  }
  return true;
}

bool Exists(const std::wstring& file) { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Puts `temporary` in the place of `file`, by the rule for an existing file.
bool Replace(const std::wstring& temporary, const std::wstring& file, ExistingFile existing) {
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    bool done = false;
    if (existing == ExistingFile::Keep) {
      done = MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH);
      if (!done && (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)) return false;
    } else if (existing == ExistingFile::ReplaceKeepMode && Exists(file)) {
      // The target keeps its security, owner and attributes.
      done = ReplaceFileW(file.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    } else {
      done = MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (done) return true;
    const ::DWORD error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION &&
        error != ERROR_UNABLE_TO_REMOVE_REPLACED)
      return false;
    Sleep(kReplacePauseMs);
  }
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& given, std::string_view contents, ExistingFile existing,
                         WriteLockHeld lock) {
  const std::string file = AtomicWriteTarget(given, existing);
  if (file.empty()) return false;
  const std::wstring target = ToWide(file);
  RemoveStaleTemporaries(file, lock);
  std::wstring named;
  HANDLE handle = CreateTemporary(file, named);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(handle, contents) && FlushFileBuffers(handle);
  ok = CloseHandle(handle) && ok;
  ok = ok && Replace(named, target, existing);
  if (!ok) DeleteFileW(named.c_str());
  return ok;
}

bool CreateOwnerOnlyFile(const std::string& file) {
  const int fd = OpenCheckedFile(file, _O_WRONLY | _O_CREAT);
  if (fd < 0) return false;
  _close(fd);
  return true;
}

bool MoveFileAtomically(const std::string& from, const std::string& to, ExistingFile existing) {
  return Replace(ToWide(from), ToWide(to), existing == ExistingFile::Keep ? ExistingFile::Keep : ExistingFile::Replace);
}

bool RemoveFile(const std::string& path) {
  return DeleteFileW(ToWide(path).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

}  // namespace platform
