// SPDX-License-Identifier: Apache-2.0
// The write target and temporary names of every OS's atomic write; see
// atomic_file_names.h.
#include <random>

#include "platform/atomic_file_names.h"
#include "platform/checked_file.h"
#include "platform/path_text.h"

namespace platform {

std::string AtomicWriteTarget(const std::string& given, ExistingFile existing) {
  if (given.empty()) return {};
  return CheckedWriteTarget(given, existing == ExistingFile::ReplaceKeepMode ? FileUse::Write : FileUse::Replace);
}

std::string RandomTemporaryNameOf(const std::string& file) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string part(kTemporaryRandomLength, 'X');
  for (char& c : part) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
  return file + std::string(kTemporarySuffix) + part;
}

bool IsTemporaryNameOf(const std::string& name, const std::string& file) {
  const std::string prefix = FileNameOf(file) + std::string(kTemporarySuffix);
  return name.size() == prefix.size() + kTemporaryRandomLength && name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace platform
