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
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <io.h>

#include <random>

#include "platform/checked_file.h"
#include "platform/path_text.h"
#include "platform/trace.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace platform {

namespace {

constexpr std::wstring_view kTemporarySuffix = L".tmp-";
constexpr std::size_t kRandomLength = 6;
constexpr ULONGLONG kStaleSeconds = 120;
// A reader of the target that did not share it for deletion (the system's
// own profile functions do not) holds a replace off for a moment.
constexpr int kReplaceAttempts = 50;
constexpr ::DWORD kReplacePauseMs = 20;

std::wstring NameOf(const std::wstring& file) {
  const std::size_t slash = file.find_last_of(L"\\/");
  return slash == std::wstring::npos ? file : file.substr(slash + 1);
}

ULONGLONG Seconds(const FILETIME& time) {
  return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000000ULL;
}

// Removes the temporaries of `file` that killed writers left: every one when
// the caller holds the write lock, else those older than kStaleSeconds. A
// temporary that a live writer still has open cannot be deleted.
void RemoveStaleTemporaries(const std::wstring& file, WriteLockHeld lock) {
  const std::wstring prefix = NameOf(file) + std::wstring(kTemporarySuffix);
  const std::wstring folder = ToWide(FolderOf(FromWide(file)));
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((file + std::wstring(kTemporarySuffix) + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  do {
    const std::wstring name = found.cFileName;
    if (name.size() != prefix.size() + kRandomLength || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (lock == WriteLockHeld::No && Seconds(now) - Seconds(found.ftLastWriteTime) < kStaleSeconds) continue;
    if (DeleteFileW((folder + L"\\" + name).c_str()))
      Trace("atomic write: removed the stale temporary %s", FromWide(name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::wstring RandomPart() {
  static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::wstring part(kRandomLength, L'X');
  for (wchar_t& c : part) c = kAlphabet[random() % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)];
  return part;
}

// Creates a new temporary beside `file`; its name in `named`.
HANDLE CreateTemporary(const std::wstring& file, std::wstring& named) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    named = file + std::wstring(kTemporarySuffix) + RandomPart();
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
  if (given.empty()) return false;
  // Through a link to its target, so that the link stays; the rule decides
  // whether the target may be written at all.
  const std::string file =
      CheckedWriteTarget(given, existing == ExistingFile::ReplaceKeepMode ? FileUse::Write : FileUse::Replace);
  if (file.empty()) return false;
  const std::wstring target = ToWide(file);
  RemoveStaleTemporaries(target, lock);
  std::wstring named;
  HANDLE handle = CreateTemporary(target, named);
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

}  // namespace platform
