// SPDX-License-Identifier: Apache-2.0
// The two path functions: join a name onto a folder path, and place a name
// in the data folder of this library.
#pragma once

#include <string>

namespace util {

// "folder/name" in place ("%s/%s"); the result is cut to 259 characters.
void PathJoin(std::string& folder, const std::string& name);

// The data folder of libDiscovery.so (its help pages; the folder that holds
// it in a build tree, <prefix>/share/discovery when installed), "/", and `name`.
std::string ModuleRelativePath(const std::string& name);

}  // namespace util
