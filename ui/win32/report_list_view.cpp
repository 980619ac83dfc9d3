// SPDX-License-Identifier: Apache-2.0
// The report-view list over SysListView32.
#include "ui/win32/report_list_view.h"

#include <algorithm>
#include <cstdint>

#include "ui/win32/image_list_win32.h"
#include "ui/win32/wide_text.h"

namespace ui {

// Keeps the rows, columns and selection in the list view itself and reaches them by messages to
// list_; this side holds only the image list and the handler. The methods for one row test HasRow
// first, and as GetItemCount gives 0 without a window, they then return false, -1, 0 or an empty
// text. The handler is called through Notify from two sides: directly after a text or image
// changes here, with stateChanged false, and from Notified when the control reports a changed
// selection, with stateChanged true.
static_assert(sizeof(LPARAM) >= sizeof(std::int64_t), "a row's number is kept in its item's lParam");

namespace {

// The control's image index of an image number: a negative one is no image
// (the control's -1 would ask the dialog for an image each time it draws).
int ControlImage(int image) { return image < 0 ? I_IMAGENONE : image; }

}  // namespace

// Reads into a buffer that doubles until the text fits with room to spare. The count returned
// leaves out the NUL, so a filled buffer of 260 gives 259; 259 + 1 is not below 260, and the text
// is read again with 520. A text of exactly 259 characters takes that second read too.
std::wstring ListItemText(HWND list, int row, int column) {
  std::wstring text(260, L'\0');
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const auto copied = static_cast<std::size_t>(
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    if (copied + 1 < text.size()) {
      text.resize(copied);
      return text;
    }
    text.resize(text.size() * 2);  // it may have been cut
  }
}

void ReportListView::InsertColumn(int index, const std::string& header, int widthPixels) {
  const std::wstring text = WideText(header);
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = widthPixels;
  column.pszText = const_cast<wchar_t*>(text.c_str());
  // An index out of range goes to the nearer end: with 3 columns, 7 becomes 3, which appends, and
  // -2 becomes 0.
  index = std::clamp(index, 0, GetColumnCount());
  column.iSubItem = index;
  ListView_InsertColumn(list_, index, &column);
}

int ReportListView::GetColumnCount() const {
  HWND header = list_ ? ListView_GetHeader(list_) : nullptr;
  return header ? Header_GetItemCount(header) : 0;
}

void ReportListView::SetImageList(const ImageList& images) {
  images_ = images;  // keeps the images as long as the list shows them
  ListView_SetImageList(list_, HandleOf(images_), LVSIL_SMALL);
}

int ReportListView::InsertItem(int row, const std::string& text, int image) {
  std::wstring wide = WideText(text);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = std::clamp(row, 0, GetItemCount());
  item.pszText = wide.data();
  item.iImage = ControlImage(image);
  item.lParam = 0;
  return list_ ? ListView_InsertItem(list_, &item) : -1;
}

bool ReportListView::SetItemText(int row, int column, const std::string& text) {
  if (!HasRow(row) || column < 0 || column >= GetColumnCount()) return false;
  std::wstring wide = WideText(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = wide.data();
  if (!SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item))) return false;
  // Told only once the control holds the new text, so a handler that reads the row back gets it.
  Notify(row, false, IsSelected(row));
  return true;
}

std::string ReportListView::GetItemText(int row, int column) const {
  if (!HasRow(row) || column < 0 || column >= GetColumnCount()) return {};
  return Utf8Text(ListItemText(list_, row, column));
}

bool ReportListView::SetItemImage(int row, int image) {
  if (!HasRow(row)) return false;
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  item.iImage = ControlImage(image);
  if (!ListView_SetItem(list_, &item)) return false;
  Notify(row, false, IsSelected(row));
  return true;
}

int ReportListView::GetItemImage(int row) const {
  if (!HasRow(row)) return -1;
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  if (!ListView_GetItem(list_, &item)) return -1;
  // A row without an image holds I_IMAGENONE, which is negative but not -1; callers get -1 for it
  // all the same.
  return item.iImage < 0 ? -1 : item.iImage;
}

int ReportListView::GetItemCount() const { return list_ ? ListView_GetItemCount(list_) : 0; }

bool ReportListView::DeleteItem(int row) {
  if (!HasRow(row)) return false;
  // Done while the row still exists, so that the handler can read its text and number when it
  // hears of the lost selection.
  if (IsSelected(row)) ListView_SetItemState(list_, row, 0, LVIS_SELECTED);
  return ListView_DeleteItem(list_, row) != FALSE;
}

bool ReportListView::SetItemData(int row, std::int64_t data) {
  if (!HasRow(row)) return false;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  item.lParam = static_cast<LPARAM>(data);
  return ListView_SetItem(list_, &item) != FALSE;
}

// A result of 0 is ambiguous: the row does not exist, or its number is 0, which InsertItem gives
// to new rows.
std::int64_t ReportListView::GetItemData(int row) const {
  if (!HasRow(row)) return 0;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  return ListView_GetItem(list_, &item) ? static_cast<std::int64_t>(item.lParam) : 0;
}

void ReportListView::DeleteItemsWithData(std::int64_t data) {
  // Goes from the last row up because a deletion moves the later rows down by one number. With
  // matches at 1 and 2, a rising loop would delete row 1, go on to 2 and miss the second match,
  // now at 1.
  for (int row = GetItemCount() - 1; row >= 0; --row)
    if (GetItemData(row) == data) DeleteItem(row);
}

void ReportListView::DeleteAllItems() {
  if (!list_) return;
  DeselectAllBut(-1);  // the list view drops its rows without a word
  ListView_DeleteAllItems(list_);
}

int ReportListView::GetSelectedRow() const { return list_ ? ListView_GetNextItem(list_, -1, LVNI_SELECTED) : -1; }

int ReportListView::GetSelectedCount() const { return list_ ? static_cast<int>(ListView_GetSelectedCount(list_)) : 0; }

bool ReportListView::IsSelected(int row) const {
  return (ListView_GetItemState(list_, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// A `keep` of -1 matches no row and so clears the whole selection. The search goes on from the row
// just seen, not from the top, since the kept row stays selected and would be found again without
// end.
void ReportListView::DeselectAllBut(int keep) {
  for (int row = GetSelectedRow(); row >= 0; row = ListView_GetNextItem(list_, row, LVNI_SELECTED))
    if (row != keep) ListView_SetItemState(list_, row, 0, LVIS_SELECTED);
}

void ReportListView::SelectRow(int row) {
  if (!list_) return;
  if (!HasRow(row)) {
    DeselectAllBut(-1);
    return;
  }
  DeselectAllBut(row);
  // If the row was selected already, at most its focus changes here, which Notified ignores, so
  // selecting the same row twice does not notify twice.
  ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list_, row, FALSE);
}

void ReportListView::Refresh() {
  if (list_) InvalidateRect(list_, nullptr, TRUE);
}

void ReportListView::OnItemNotified(ItemNotification handler) { handler_ = std::move(handler); }

void ReportListView::Notified(const NMHDR& header) {
  if (header.code != LVN_ITEMCHANGED) return;
  // The cast holds only after the test of the code above: LVN_ITEMCHANGED comes with an
  // NMLISTVIEW, which begins with this header.
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  // Only a row's selection: its focus, its text and its image are not news
  // from the control (code's changes notify from here).
  if (change.iItem < 0 || !(change.uChanged & LVIF_STATE) || !((change.uOldState ^ change.uNewState) & LVIS_SELECTED))
    return;
  Notify(change.iItem, true, (change.uNewState & LVIS_SELECTED) != 0);
}

void ReportListView::Notify(int row, bool stateChanged, bool selected) {
  const ItemNotification handler = handler_;  // the handler may replace itself
  if (handler) handler(row, stateChanged, selected);
}

}  // namespace ui
