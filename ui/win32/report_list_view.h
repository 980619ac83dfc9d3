// SPDX-License-Identifier: Apache-2.0
// The report list (ui/report_list.h) of the Win32 backend: a SysListView32
// in report view, its rows selected whole. Texts go in as UTF-16 through
// wide_text.h (one line each); a row's number is its item's lParam; images
// come from the small-icon list, which the list view shares and never
// destroys (LVS_SHAREIMAGELISTS), since image lists outlive dialogs.
//
// Selection notifications come from the list view's LVN_ITEMCHANGED, which
// the dialog hands to Notified(); the changes that code makes notify from
// here, in the order the interface gives, whatever order the control would
// report them in: a row loses its selection before another gains it, and a
// selected row that goes loses its selection first.
//
// Only ui/win32/ and tests include this header.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "ui/report_list.h"

namespace ui {

class ReportListView : public ReportList {
 public:
  explicit ReportListView(HWND list) : list_(list) {}

  HWND Handle() const { return list_; }
  // The list view of a dialog opened again; null once its window has gone.
  void Attach(HWND list) { list_ = list; }

  void InsertColumn(int index, const std::string& header, int widthPixels) override;
  int GetColumnCount() const override;
  void SetImageList(const ImageList& images) override;
  int InsertItem(int row, const std::string& text, int image = -1) override;
  bool SetItemText(int row, int column, const std::string& text) override;
  std::string GetItemText(int row, int column) const override;
  bool SetItemImage(int row, int image) override;
  int GetItemImage(int row) const override;
  int GetItemCount() const override;
  bool DeleteItem(int row) override;
  bool SetItemData(int row, std::int64_t data) override;
  std::int64_t GetItemData(int row) const override;
  void DeleteItemsWithData(std::int64_t data) override;
  void DeleteAllItems() override;
  int GetSelectedRow() const override;
  int GetSelectedCount() const override;
  void SelectRow(int row) override;
  void Refresh() override;
  void OnItemNotified(ItemNotification handler) override;

  // A notification of the list view (WM_NOTIFY to its dialog).
  void Notified(const NMHDR& header);

 private:
  bool HasRow(int row) const { return row >= 0 && row < GetItemCount(); }
  bool IsSelected(int row) const;
  // Takes the selection from every row but `keep`.
  void DeselectAllBut(int keep);
  void Notify(int row, bool stateChanged, bool selected);

  HWND list_;
  ImageList images_;
  ItemNotification handler_;
};

// The text of column `column` of row `row` of list view `list`, whatever its length.
std::wstring ListItemText(HWND list, int row, int column);

}  // namespace ui
