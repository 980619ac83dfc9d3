// SPDX-License-Identifier: Apache-2.0
// Parts of a file path (see path_text.h).
#include "platform/path_text.h"

namespace platform {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace platform
