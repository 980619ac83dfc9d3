// SPDX-License-Identifier: Apache-2.0
// The two path functions: a name joined onto a folder, and a name placed in
// the data folder of this library (beside it in a build tree).
#include "util/paths.h"

#include "platform/locations.h"
#include "platform/win_types.h"

namespace util {

void PathJoin(std::string& folder, const std::string& name) {
  folder += '/';
  folder += name;
  if (folder.size() > platform::kMaxTextLength) folder.resize(platform::kMaxTextLength);
}

std::string ModuleRelativePath(const std::string& name) { return platform::Companions().data + "/" + name; }

}  // namespace util
