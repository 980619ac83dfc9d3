// SPDX-License-Identifier: Apache-2.0
// A list in report view (the Windows list view with LVS_REPORT): text
// columns of fixed pixel widths, a small icon and a number of its own per
// row, and change notifications per row. Rows are addressed by index; texts
// are UTF-8. The toolkit's backend implements it on its list control; a
// dialog reaches it by control ID (CDialog::ReportListItem).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/image_list.h"

namespace ui {

class ReportList {
 public:
  // A row changed. `stateChanged`: its selection state changed (then
  // `selected` is the new state); otherwise its text or image changed.
  // A selection moving from one row to another notifies the old row first.
  using ItemNotification = std::function<void(int row, bool stateChanged, bool selected)>;

  virtual ~ReportList() = default;
  // Inserts a left-aligned column at `index` (appended when past the end).
  virtual void InsertColumn(int index, const std::string& header, int widthPixels) = 0;
  virtual int GetColumnCount() const = 0;
  // The small-icon list (shared with the caller). An empty list: none.
  virtual void SetImageList(const ImageList& images) = 0;
  // Inserts a row at `row` (appended when past the end) with column 0 text
  // and image; returns its index.
  virtual int InsertItem(int row, const std::string& text, int image = -1) = 0;
  // Sets one column's text; notifies (row, false, selected).
  virtual bool SetItemText(int row, int column, const std::string& text) = 0;
  virtual std::string GetItemText(int row, int column) const = 0;
  virtual bool SetItemImage(int row, int image) = 0;
  virtual int GetItemImage(int row) const = 0;
  virtual int GetItemCount() const = 0;
  virtual bool DeleteItem(int row) = 0;
  // A number kept with a row and never shown (0 until set): what a row
  // stands for, apart from its texts.
  virtual bool SetItemData(int row, std::int64_t data) = 0;
  virtual std::int64_t GetItemData(int row) const = 0;
  // Deletes every row whose number is `data`.
  virtual void DeleteItemsWithData(std::int64_t data) = 0;
  virtual void DeleteAllItems() = 0;
  // The selected row, -1 when none; the number of selected rows.
  virtual int GetSelectedRow() const = 0;
  virtual int GetSelectedCount() const = 0;
  // Selects `row` alone (-1: clears the selection).
  virtual void SelectRow(int row) = 0;
  // Paints the rows again soon.
  virtual void Refresh() = 0;
  // Where row notifications go (one handler; empty: none).
  virtual void OnItemNotified(ItemNotification handler) = 0;
};

}  // namespace ui
