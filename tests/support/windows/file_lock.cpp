// SPDX-License-Identifier: Apache-2.0
// A whole-file lock held by a test on Windows (see file_lock.h): LockFileEx
// over every byte, as the platform layer's locked reads and writes take it.
#include "tests/support/file_lock.h"

#include <windows.h>

#include <filesystem>

namespace testing_support {

HeldFileLock::HeldFileLock(const std::string& path, Kind kind) {
  const bool exclusive = kind == Kind::kExclusive;
  const std::wstring wide = std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
  const HANDLE file = CreateFileW(wide.c_str(), exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  file_ = reinterpret_cast<std::intptr_t>(file);
  OVERLAPPED whole{};
  held_ = LockFileEx(file, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

HeldFileLock::~HeldFileLock() {
  if (file_ != -1) CloseHandle(reinterpret_cast<HANDLE>(file_));
}

}  // namespace testing_support
