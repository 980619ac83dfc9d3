// SPDX-License-Identifier: Apache-2.0
// A dialog's list views: a report list object for each list view of the
// layout, and the check boxes and single column of each check list, made as
// the window opens; the lists' notifications routed to their objects.
#include <windows.h>
#include <commctrl.h>

#include "ui/win32/dialog_window.h"

namespace ui {

void DialogWindow::PrepareLists() {
  for (const ControlSpec& control : dialog_.template_.controls) {
    HWND list = Item(control.id);
    if (!list) continue;
    if (control.kind == ControlKind::ListView) {
      // Rows are picked whole, by a click on any column.
      ListView_SetExtendedListViewStyleEx(list, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
      std::unique_ptr<ReportListView>& object = reportLists_[control.id];
      if (object)
        object->Attach(list);
      else
        object = std::make_unique<ReportListView>(list);
    } else if (control.kind == ControlKind::CheckList) {
      // A check list is a list view of one column with check boxes.
      ListView_SetExtendedListViewStyleEx(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                                          LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
      LVCOLUMNW column{};
      column.mask = LVCF_WIDTH;
      RECT client{};
      GetClientRect(list, &client);
      column.cx = client.right - GetSystemMetrics(SM_CXVSCROLL);
      ListView_InsertColumn(list, 0, &column);
    }
  }
}

void DialogWindow::ListNotified(const NMHDR& header) {
  const auto found = reportLists_.find(static_cast<int>(header.idFrom));
  if (found != reportLists_.end() && found->second->Handle() == header.hwndFrom) found->second->Notified(header);
}

void DialogWindow::ReleaseLists() {
  for (auto& [id, list] : reportLists_) list->Attach(nullptr);
}

ReportListView* DialogWindow::ReportList(int id) const {
  const auto found = reportLists_.find(id);
  return found == reportLists_.end() ? nullptr : found->second.get();
}

ReportList* CDialog::ReportListItem(int id) const { return window_->ReportList(id); }

}  // namespace ui
