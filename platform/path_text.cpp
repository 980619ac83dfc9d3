// SPDX-License-Identifier: Apache-2.0
// Parts of a file path (see path_text.h).
#include "platform/path_text.h"

namespace platform {

std::string FolderOf(const std::string& path) {
#ifdef _WIN32
  // Either separator; a drive's root keeps its own ("C:\").
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
#else
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
#endif
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

}  // namespace platform
