// SPDX-License-Identifier: Apache-2.0
// Parts of a file path as text.
#pragma once

#include <string>

namespace platform {

// The folder that holds `path`: everything before its last "/"; "/" for a
// file at the root, "." for a bare name. On Windows "\\" separates too, and
// a file at a drive's root is in "C:\\".
std::string FolderOf(const std::string& path);

// The name of the file `path` names: everything after its last separator
// (as FolderOf counts them), or all of it.
std::string FileNameOf(const std::string& path);

// `name` in `folder`, joined by the system's separator ("/", on Windows
// "\\"); a folder that ends in a separator keeps just that one.
std::string PathIn(const std::string& folder, const std::string& name);

}  // namespace platform
