// The IPv4 address control and the report-view list.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>

#include "ui/ip_address_edit.h"
#include "ui/list_view.h"
#include "tests/support/dialog_test_support.h"

namespace {

TEST(IpAddressControl, TypingMovesThroughTheFields) {
  ASSERT_NE(ui_test::App(), nullptr);
  struct Case {
    const char* typed;
    const char* text;
    int filled;
  };
  const Case cases[] = {
      {"192.168.1.20", "192.168.1.20", 4},
      {"1921681", "192.168.1.0", 3},     // a third digit moves on by itself
      {"10..5", "10.5.0.0", 2},          // a dot in an empty field stays there
      {"300", "30.0.0.0", 1},            // 300 is not an octet: the last digit is refused
      {"", "", 0},
  };
  for (const Case& c : cases) {
    QWidget window;
    ui::IpAddressEdit address(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    address.SetFieldFocus(0);
    for (const char ch : std::string(c.typed)) QTest::keyClicks(QApplication::focusWidget(), QString(QChar(ch)));
    std::uint32_t value = 0;
    EXPECT_EQ(address.GetAddress(value), c.filled) << c.typed;
    EXPECT_EQ(address.text(), QString::fromUtf8(c.text)) << c.typed;
  }
}

TEST(IpAddressControl, SetTextTakesOnlyDottedAddresses) {
  ASSERT_NE(ui_test::App(), nullptr);
  ui::IpAddressEdit address;
  address.setText("198.18.0.1");
  std::uint32_t value = 0;
  EXPECT_EQ(address.GetAddress(value), 4);
  EXPECT_EQ(value, 0xC6120001u);
  for (const char* bad : {"1.2.3", "1.2.3.256", "a.b.c.d", "1.2.3.4.5"}) {
    address.setText("198.18.0.1");
    address.setText(bad);
    EXPECT_TRUE(address.IsBlank()) << bad;
  }
}

TEST(ReportList, NotifiesSelectionChangesOldRowFirstAndTextChanges) {
  ASSERT_NE(ui_test::App(), nullptr);
  ui::ReportListView list;
  list.InsertColumn(0, "Name", 100);
  list.InsertColumn(1, "Address", 80);
  list.InsertColumn(1, "Between", 30);
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Between"));
  EXPECT_EQ(list.columnWidth(2), 80);
  for (int r = 0; r < 3; ++r) {
    const int row = list.InsertItem(list.GetItemCount(), QString("dev%1").arg(r), 2);
    list.SetItemText(row, 2, QString("10.0.0.%1").arg(r));
  }
  EXPECT_EQ(list.GetItemText(1, 2), QStringLiteral("10.0.0.1"));
  EXPECT_EQ(list.GetSelectedRow(), -1);

  std::vector<std::tuple<int, bool, bool>> notes;
  QObject::connect(&list, &ui::ReportListView::itemNotified,
                   [&](int row, bool state, bool selected) { notes.emplace_back(row, state, selected); });
  list.SelectRow(0);
  list.SelectRow(2);
  list.SetItemText(1, 0, "renamed");
  using Note = std::tuple<int, bool, bool>;
  EXPECT_EQ(notes, (std::vector<Note>{{0, true, true}, {0, true, false}, {2, true, true}, {1, false, false}}));
  EXPECT_EQ(list.GetSelectedRow(), 2);
  EXPECT_EQ(list.GetSelectedCount(), 1);
  list.DeleteAllItems();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetSelectedRow(), -1);
}

// Neighbouring matches all go, and a match in another column keeps its row.
TEST(ReportList, DeletesEveryRowWithATextInOneColumn) {
  ASSERT_NE(ui_test::App(), nullptr);
  ui::ReportListView list;
  list.InsertColumn(0, "Name", 100);
  list.InsertColumn(1, "Version", 50);
  const std::pair<const char*, const char*> rows[] = {
      {"a", "V3"}, {"b", "V1/V2"}, {"c", "V3"}, {"d", "V3"}, {"V3", "V1/V2"}, {"f", "V3"}};
  for (const auto& [name, version] : rows) list.SetItemText(list.InsertItem(list.GetItemCount(), name), 1, version);

  list.DeleteItemsWithText(1, "V3");
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("b"));
  EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("V3"));
  list.DeleteItemsWithText(1, "v1/v2");  // texts compare with their case
  EXPECT_EQ(list.GetItemCount(), 2);
}

// A row's number stays with the row when rows before it go, and neighbouring
// rows with the same number all go.
TEST(ReportList, DeletesEveryRowWithANumberOfItsOwn) {
  ASSERT_NE(ui_test::App(), nullptr);
  ui::ReportListView list;
  list.InsertColumn(0, "Name", 100);
  const std::pair<const char*, int> rows[] = {{"a", 3}, {"b", 1}, {"c", 3}, {"d", 3}, {"e", 1}, {"f", 0}};
  for (const auto& [name, data] : rows) {
    const int row = list.InsertItem(list.GetItemCount(), name);
    if (data) list.SetItemData(row, data);
  }
  list.DeleteItemsWithData(3);
  ASSERT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("b"));
  EXPECT_EQ(list.GetItemData(1), 1);
  EXPECT_EQ(list.GetItemData(2), 0) << "a row never given a number holds 0";
  EXPECT_EQ(list.GetItemData(7), 0);
  EXPECT_FALSE(list.SetItemData(7, 1));
}

}  // namespace
