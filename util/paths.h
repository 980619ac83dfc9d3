// The two path functions: join a name onto a folder path, and place a name
// in the folder that holds this library.
#pragma once

#include <string>

namespace util {

// "folder/name" in place ("%s/%s"); the result is cut to 259 characters.
void PathJoin(std::string& folder, const std::string& name);

// The folder that holds libDiscovery.so, "/", and `name`.
std::string ModuleRelativePath(const std::string& name);

}  // namespace util
