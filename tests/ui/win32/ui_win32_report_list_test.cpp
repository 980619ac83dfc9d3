// SPDX-License-Identifier: Apache-2.0
// The report list of the Win32 backend: a SysListView32 in a real dialog
// under Wine, filled through the toolkit's interface, read back through the
// control's own messages, and clicked and keyed as a user does.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/report_list_row_numbers.h"
#include "tests/ui/win32/list_test_dialog.h"
#include "ui/image_list.h"
#include "ui/report_list.h"
#include "ui/win32/image_list_win32.h"
#include "ui/win32/report_list_view.h"
#include "ui/win32/wide_text.h"

namespace {

using win32_test::AddRows;
using win32_test::kChecks;
using win32_test::kDevices;
using win32_test::Note;
using win32_test::ScriptedDialog;
using win32_test::WithList;

class Win32ReportList : public win32_test::Win32WindowTest {};

std::wstring HeaderText(HWND list, int column) {
  wchar_t text[64] = {};
  HDITEMW item{};
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  Header_GetItem(ListView_GetHeader(list), column, &item);
  return text;
}

TEST_F(Win32ReportList, ColumnsRowsAndNumbersAsTheInterfaceGivesThem) {
  std::vector<Note> notes;
  WithList(notes, {[](ScriptedDialog& d, ui::ReportList& list) {
             HWND control = d.Item(kDevices);
             EXPECT_EQ(d.ReportListItem(kChecks), nullptr) << "a check list is no report list";
             EXPECT_EQ(d.ReportListItem(4242), nullptr);
             EXPECT_EQ(list.GetColumnCount(), 3);
             EXPECT_EQ(HeaderText(control, 1), L"Address");
             EXPECT_EQ(HeaderText(control, 2), L"Model");
             EXPECT_EQ(ListView_GetColumnWidth(control, 1), 90);
             EXPECT_EQ(ListView_GetColumnWidth(control, 2), 100);

             AddRows(list, 3);
             EXPECT_EQ(list.InsertItem(99, "appended"), 3);
             EXPECT_EQ(list.InsertItem(-5, "first"), 0);
             ASSERT_EQ(list.GetItemCount(), 5);
             EXPECT_EQ(ListView_GetItemCount(control), 5);
             EXPECT_EQ(list.GetItemText(0, 0), "first");
             EXPECT_EQ(list.GetItemText(2, 1), "10.0.0.1");
             EXPECT_EQ(list.GetItemText(2, 7), "");
             EXPECT_FALSE(list.SetItemText(2, 3, "no such column"));
             EXPECT_FALSE(list.SetItemText(9, 0, "no such row"));
             EXPECT_EQ(list.GetItemImage(1), 2);
             EXPECT_EQ(list.GetItemImage(0), -1) << "a row given no image";
             EXPECT_TRUE(list.SetItemImage(0, 3));
             EXPECT_EQ(list.GetItemImage(0), 3);
             EXPECT_EQ(list.GetItemImage(9), -1);

             list.DeleteAllItems();
             ui_test::ExpectRowNumbersStayWithTheirRows(list);
           }});
}

// Changes made by code notify row by row: the row that loses the selection
// before the row that gains it, text and image changes with the row's
// selection, and a selected row that goes (alone or with all the rows)
// loses its selection first. Focus changes are no news.
TEST_F(Win32ReportList, CodesChangesNotifyInTheInterfacesOrder) {
  std::vector<Note> notes;
  int selectedAfter = -2, countAfter = -1, selectedAtEnd = -2;
  WithList(notes, {[&](ScriptedDialog& d, ui::ReportList& list) {
             AddRows(list, 4);
             notes.clear();  // adding rows tells of their texts
             list.SelectRow(0);
             list.SelectRow(2);
             list.SelectRow(2);  // already selected: nothing changes
             list.SetItemText(1, 0, "renamed");
             list.SetItemImage(2, 1);
             selectedAfter = list.GetSelectedRow();
             countAfter = list.GetSelectedCount();
             list.DeleteItem(2);
             list.SelectRow(7);  // no such row: clears a selection there is not
             list.SelectRow(1);
             list.SelectRow(-1);
             list.SelectRow(0);
             list.DeleteAllItems();
             selectedAtEnd = list.GetSelectedRow();
           }});
  EXPECT_EQ(notes, (std::vector<Note>{{0, true, true},
                                      {0, true, false},
                                      {2, true, true},
                                      {1, false, false},
                                      {2, false, true},
                                      {2, true, false},
                                      {1, true, true},
                                      {1, true, false},
                                      {0, true, true},
                                      {0, true, false}}));
  EXPECT_EQ(selectedAfter, 2);
  EXPECT_EQ(countAfter, 1);
  EXPECT_EQ(selectedAtEnd, -1);
}

// The centre of column `column` of row `row`, in the list's client area.
POINT CellCentre(HWND list, int row, int column) {
  RECT cell{};
  ListView_GetSubItemRect(list, row, column, LVIR_BOUNDS, &cell);
  if (column == 0) cell.right = cell.left + ListView_GetColumnWidth(list, 0);
  return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

// A user picks a row by a click on any of its columns, and moves the
// selection with the arrow keys; each move notifies the old row first.
TEST_F(Win32ReportList, ClicksOnAnyColumnAndArrowKeysSelectRows) {
  std::vector<Note> notes;
  std::vector<Note> afterFirstClick, afterSecondClick;
  int selectedAfterClick = -2, selectedAtEnd = -2;
  bool listHasFocus = false;
  WithList(notes, {
                      [&](ScriptedDialog& d, ui::ReportList& list) {
                        AddRows(list, 3);
                        notes.clear();
                        HWND control = d.Item(kDevices);
                        win32_test::ClickAt(control, CellCentre(control, 1, 1));  // on the address of row 1
                      },
                      [&](ScriptedDialog& d, ui::ReportList& list) {
                        afterFirstClick = notes;
                        selectedAfterClick = list.GetSelectedRow();
                        listHasFocus = GetFocus() == d.Item(kDevices);
                        notes.clear();
                        win32_test::ClickAt(d.Item(kDevices), CellCentre(d.Item(kDevices), 0, 2));
                      },
                      [&](ScriptedDialog&, ui::ReportList&) {
                        afterSecondClick = notes;
                        notes.clear();
                        win32_test::PressKeys(VK_DOWN);
                      },
                      [&](ScriptedDialog&, ui::ReportList&) { win32_test::PressKeys(VK_DOWN); },
                      [&](ScriptedDialog&, ui::ReportList& list) { selectedAtEnd = list.GetSelectedRow(); },
                  });
  EXPECT_EQ(afterFirstClick, (std::vector<Note>{{1, true, true}}));
  EXPECT_EQ(selectedAfterClick, 1);
  EXPECT_TRUE(listHasFocus);
  EXPECT_EQ(afterSecondClick, (std::vector<Note>{{1, true, false}, {0, true, true}}));
  EXPECT_EQ(notes, (std::vector<Note>{{0, true, false}, {1, true, true}, {1, true, false}, {2, true, true}}));
  EXPECT_EQ(selectedAtEnd, 2);
}

// A device's name, model or location reaches its cell whole and on one
// line, and reads back as the list holds it; texts longer than a cell's
// usual buffer come back whole.
TEST_F(Win32ReportList, DeviceTextsReachTheirCellsWithoutLossOrInjection) {
  struct Case {
    const char* what;
    std::string text;
    std::wstring shown;
  };
  const std::string cut = std::string(258, 'a') + "\xC3";  // cut at 259 bytes inside "é"
  const Case cases[] = {
      {"Unicode", "B\xC3\xBCro \xF0\x9F\x96\xA8", L"B\u00FCro \U0001F5A8"},
      {"line break", "HP\r\nModel: fake", L"HP  Model: fake"},
      {"embedded NUL", std::string("first\0second", 12), L"first second"},
      {"escape sequence", "a\x1B[2Jb", L"a [2Jb"},
      {"invalid bytes",
       "ab\xFF\xFE"
       "c",
       L"ab\uFFFD\uFFFDc"},
      {"cut at 259 bytes", cut, std::wstring(258, L'a') + L"\uFFFD"},
      {"longer than a buffer", std::string(2000, 'x'), std::wstring(2000, L'x')},
  };
  std::vector<Note> notes;
  WithList(notes, {[&](ScriptedDialog& d, ui::ReportList& list) {
             for (const Case& c : cases) {
               const int row = list.InsertItem(list.GetItemCount(), c.text);
               list.SetItemText(row, 2, c.text);
               for (int column : {0, 2}) {
                 EXPECT_EQ(ui::ListItemText(d.Item(kDevices), row, column), c.shown) << c.what << ", column " << column;
                 EXPECT_EQ(list.GetItemText(row, column), ui::Utf8Text(c.shown)) << c.what;
               }
             }
           }});
}

// The discovery dialog's image list lives for the whole process; the list
// view of each dialog that shows it leaves it whole when the dialog goes.
TEST_F(Win32ReportList, SharedImagesOutliveTheDialogsThatShowThem) {
  const ui::ImageList images = ui::ImageList::Bundled("devices.png", {16, 16}, {0, 128, 128});
  ASSERT_EQ(images.count(), 4);
  for (int opening = 0; opening < 2; ++opening) {
    HIMAGELIST shown = nullptr;
    std::vector<Note> notes;
    WithList(notes, {[&](ScriptedDialog& d, ui::ReportList& list) {
               list.SetImageList(images);
               list.InsertItem(0, "printer", 2);
               shown = ListView_GetImageList(d.Item(kDevices), LVSIL_SMALL);
             }});
    EXPECT_EQ(shown, ui::HandleOf(images)) << "opening " << opening;
    EXPECT_EQ(images.count(), 4) << "after opening " << opening;
  }
}

}  // namespace
