// SPDX-License-Identifier: Apache-2.0
// Check lists on Win32: a list view of one column with check boxes
// (LVS_EX_CHECKBOXES, set as the dialog opens), no header and single
// selection. Its current row is the focused item. The control itself flips
// a row's check on Space and on a click on the row's box; like the Qt
// backend's list it tells the dialog nothing of it (the dialog's key hook
// sees Space first, and OK reads the checks).
#include <windows.h>
#include <commctrl.h>

#include "ui/win32/dialog_window.h"
#include "ui/win32/report_list_view.h"
#include "ui/win32/wide_text.h"

namespace ui {

namespace {

// The check list `id` of `window`: a list view with check boxes.
HWND CheckList(const DialogWindow& window, int id) {
  HWND list = window.Item(id);
  if (!list || !(ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES)) return nullptr;
  return list;
}

bool HasRow(HWND list, int row) { return list && row >= 0 && row < ListView_GetItemCount(list); }

}  // namespace

void CDialog::ClearRows(int id) {
  if (HWND list = CheckList(*window_, id)) ListView_DeleteAllItems(list);
}

void CDialog::AddCheckRow(int id, const std::string& text, bool checked) {
  HWND list = CheckList(*window_, id);
  if (!list) return;
  std::wstring wide = WideText(text);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(list);
  item.pszText = wide.data();
  const int row = ListView_InsertItem(list, &item);
  if (row >= 0) ListView_SetCheckState(list, row, checked);
}

int CDialog::RowCount(int id) const {
  HWND list = CheckList(*window_, id);
  return list ? ListView_GetItemCount(list) : 0;
}

std::string CDialog::RowText(int id, int row) const {
  HWND list = CheckList(*window_, id);
  return HasRow(list, row) ? Utf8Text(ListItemText(list, row, 0)) : std::string();
}

bool CDialog::IsRowChecked(int id, int row) const {
  HWND list = CheckList(*window_, id);
  return HasRow(list, row) && ListView_GetCheckState(list, row);
}

void CDialog::SetRowChecked(int id, int row, bool checked) {
  HWND list = CheckList(*window_, id);
  if (HasRow(list, row)) ListView_SetCheckState(list, row, checked);
}

int CDialog::CurrentRow(int id) const {
  HWND list = CheckList(*window_, id);
  return list ? ListView_GetNextItem(list, -1, LVNI_FOCUSED) : -1;
}

void CDialog::SetCurrentRow(int id, int row) {
  HWND list = CheckList(*window_, id);
  if (!list) return;
  if (!HasRow(list, row)) {
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    return;
  }
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, row, FALSE);
}

int CDialog::SelectedRow(int id) const {
  HWND list = CheckList(*window_, id);
  return list ? ListView_GetNextItem(list, -1, LVNI_SELECTED) : -1;
}

void CDialog::ShowScrollBars(int id, bool vertical, bool horizontal) {
  HWND list = CheckList(*window_, id);
  if (!list) return;
  // The list view shows its scroll bars itself, where its rows need them,
  // as its size changes (the dialog resizes the list right after); while
  // LVS_NOSCROLL is set it shows none.
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  const LONG_PTR wanted = (vertical || horizontal) ? style & ~LONG_PTR{LVS_NOSCROLL} : style | LVS_NOSCROLL;
  if (wanted != style) SetWindowLongPtrW(list, GWL_STYLE, wanted);
  if (!vertical) ShowScrollBar(list, SB_VERT, FALSE);
  if (!horizontal) ShowScrollBar(list, SB_HORZ, FALSE);
}

int CDialog::HeightForRows(int id, int rows) const {
  HWND list = CheckList(*window_, id);
  if (!list || ListView_GetItemCount(list) == 0) return ItemRect(id).height;
  RECT row{};
  ListView_GetItemRect(list, 0, &row, LVIR_BOUNDS);
  // The frame, without the scroll bars.
  RECT frame{};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(list, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(list, GWL_EXSTYLE)));
  return rows * (row.bottom - row.top) + (frame.bottom - frame.top);
}

}  // namespace ui
