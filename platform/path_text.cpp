// SPDX-License-Identifier: Apache-2.0
// Parts of a file path (see path_text.h).
#include "platform/path_text.h"

namespace platform {

namespace {

#ifdef _WIN32
// Splits and joins paths purely as text, without asking the file system. Splitting accepts each
// character of kSeparators; joining inserts kSeparator.
constexpr const char* kSeparators = "/\\";
constexpr char kSeparator = '\\';
#else
constexpr const char* kSeparators = "/";
constexpr char kSeparator = '/';
#endif

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  if (slash == std::string::npos) return ".";
#ifdef _WIN32
  // A drive's root keeps its separator ("C:\").
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
#endif
  // "/a" has its slash at 0 and gives "/"; "/a/b" has it at 2 and gives "/a".
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  // A path ending in a separator gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathIn(const std::string& folder, const std::string& name) {
  // A separator added here would turn a relative name into one at the root.
  if (folder.empty()) return name;
  if (std::string(kSeparators).find(folder.back()) != std::string::npos) return folder + name;
  return folder + kSeparator + name;
}

}  // namespace platform
