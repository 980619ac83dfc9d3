// SPDX-License-Identifier: Apache-2.0
// The OS's side of profile files (profile.h): how a file's bytes become the
// UTF-8 text that the profile rules parse and back, and the lock that
// serialises the writers of one file.
//
// On Linux a file is its UTF-8 text. On Windows a file is read as the
// system's own profile functions read it (a byte order mark chooses UTF-16
// or UTF-8, a file without one is in the ANSI code page) and written as
// UTF-16LE with a byte order mark: a host reading it with
// GetPrivateProfileStringW gets every character exactly, one reading it
// with GetPrivateProfileStringA gets it in its own code page, and the
// system's profile writers keep writing such a file in UTF-16.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class ProfileRead { kRead, kMissing, kFailed };

// Reads the whole file at `file` as UTF-8 text, opened by the rule of
// checked_file.h: a name that points at a FIFO, a device or a folder is not
// read (it could block for ever); a trusted link to a regular file is.
ProfileRead ReadProfileText(const std::string& file, std::string& text);

// The bytes that store the UTF-8 profile text `text`.
std::string ProfileFileBytes(const std::string& text);

bool ProfileFileExists(const std::string& file);

// The exclusive lock on "<file>.lock" that every writer of `file` holds
// while it reads, changes and replaces the file; the system drops it when
// the holder ends, even by a crash.
class ProfileWriteLock {
 public:
  explicit ProfileWriteLock(const std::string& file);
  ~ProfileWriteLock();
  ProfileWriteLock(const ProfileWriteLock&) = delete;
  ProfileWriteLock& operator=(const ProfileWriteLock&) = delete;
  bool held() const { return held_; }

 private:
  std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows
  bool held_ = false;
};

}  // namespace platform
