// SPDX-License-Identifier: Apache-2.0
// The file-open dialog of the toolkit: the user picks one existing file.
#pragma once

#include <optional>
#include <string>

namespace ui {

class CDialog;

struct FileFilter {
  std::string description;  // "ID Files"
  std::string extension;    // "id": the pattern "*.id" and the suffix added to a name typed without one
};

// Shows the dialog over `owner` (may be null); the picked file's path, or
// nullopt when the user cancelled.
std::optional<std::string> PickFileToOpen(const CDialog* owner, const FileFilter& filter);

}  // namespace ui
