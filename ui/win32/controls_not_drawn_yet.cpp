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

void CDialog::ClearRows(int /*id*/) {}
void CDialog::AddCheckRow(int /*id*/, const std::string& /*text*/, bool /*checked*/) {}
int CDialog::RowCount(int /*id*/) const { return 0; }
std::string CDialog::RowText(int /*id*/, int /*row*/) const { return {}; }
bool CDialog::IsRowChecked(int /*id*/, int /*row*/) const { return false; }
void CDialog::SetRowChecked(int /*id*/, int /*row*/, bool /*checked*/) {}
int CDialog::CurrentRow(int /*id*/) const { return -1; }
void CDialog::SetCurrentRow(int /*id*/, int /*row*/) {}
int CDialog::SelectedRow(int /*id*/) const { return -1; }
void CDialog::ShowScrollBars(int /*id*/, bool /*vertical*/, bool /*horizontal*/) {}
int CDialog::HeightForRows(int id, int /*rows*/) const { return ItemRect(id).height; }
ReportList* CDialog::ReportListItem(int /*id*/) const { return nullptr; }
void CDialog::SetButtonImage(int /*id*/, Size /*size*/, const std::function<void(Painter&)>& /*paint*/) {}

HelpWindow HtmlHelp(const CDialog* /*owner*/, const std::string& /*helpFile*/, unsigned /*command*/, std::uintptr_t /*data*/) {
  return 0;
}
bool IsHelpWindow(HelpWindow /*window*/) { return false; }
void CloseHelpWindow(HelpWindow /*window*/) {}

std::optional<std::string> PickFileToOpen(const CDialog* /*owner*/, const FileFilter& /*filter*/) { return std::nullopt; }

}  // namespace ui
