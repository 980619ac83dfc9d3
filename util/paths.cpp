// The two path functions: a name joined onto a folder, and a name placed in
// the data folder of this library (beside it in a build tree).
#include "util/paths.h"

#include "platform/locations.h"

namespace util {

namespace {
constexpr size_t kMaxPath = 259;  // a 260-character buffer less its terminator
}

void PathJoin(std::string& folder, const std::string& name) {
  folder += '/';
  folder += name;
  if (folder.size() > kMaxPath) folder.resize(kMaxPath);
}

std::string ModuleRelativePath(const std::string& name) { return platform::Companions().data + "/" + name; }

}  // namespace util
