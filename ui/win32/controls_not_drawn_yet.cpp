// SPDX-License-Identifier: Apache-2.0
// The parts of the toolkit that the Win32 backend does not draw yet: each
// does nothing (or reports nothing there), so that the dialogs link and run
// without these controls. Each moves to its own file as it is built.
#include <optional>
#include <string>

#include "ui/dialog_base.h"
#include "ui/file_dialog.h"
#include "ui/help_launcher.h"

namespace ui {


HelpWindow HtmlHelp(const CDialog* /*owner*/, const std::string& /*helpFile*/, unsigned /*command*/, std::uintptr_t /*data*/) {
  return 0;
}
bool IsHelpWindow(HelpWindow /*window*/) { return false; }
void CloseHelpWindow(HelpWindow /*window*/) {}

std::optional<std::string> PickFileToOpen(const CDialog* /*owner*/, const FileFilter& /*filter*/) { return std::nullopt; }

}  // namespace ui
