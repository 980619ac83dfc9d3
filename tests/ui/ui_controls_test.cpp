// SPDX-License-Identifier: Apache-2.0
// The IPv4 address control and the report-view list.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "tests/support/dialog_test_support.h"
#include "tests/ui/report_list_row_numbers.h"
#include "ui/qt/ip_address_edit.h"
#include "ui/qt/list_view.h"

namespace {

// Feeds a string one character at a time and reads the address back, so the moves between fields
// come from the keys alone. For "10..5" the first dot leaves 10 for the second field, the next dot
// finds that field empty and stays, and 5 lands there: two fields filled, while the blank two show
// as 0 in the text.
TEST(IpAddressControl, TypingMovesThroughTheFields) {
  ASSERT_NE(ui_test::App(), nullptr);
  struct Case {
    const char* typed;
    const char* text;
    // How many fields hold digits, as GetAddress returns it; this tells a typed 0 from a blank
    // field, which text() also shows as 0.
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
    // QApplication::focusWidget() is null until a window is active, and the key clicks below are
    // sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    address.SetFieldFocus(0);
    // The focus widget is asked for again at each character, because a dot or a third digit moves
    // the focus; a field fetched once would get the whole string.
    for (const char ch : std::string(c.typed)) QTest::keyClicks(QApplication::focusWidget(), QString(QChar(ch)));
    std::uint32_t value = 0;
    EXPECT_EQ(address.GetAddress(value), c.filled) << c.typed;
    EXPECT_EQ(address.text(), QString::fromUtf8(c.text)) << c.typed;
  }
}

// A window with an edit before and after the control, as in a dialog.
struct AddressWindow {
  // Declared first so that it is built before its children and destroyed after them: the members
  // take themselves off the window's child list before the window deletes what is left on it.
  QWidget window;
  // Qt's tab order follows construction, so the order of these three members puts one edit before
  // the control and the other after it.
  QLineEdit before{&window};
  ui::IpAddressEdit address{&window};
  QLineEdit after{&window};
  AddressWindow() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&before);
    layout->addWidget(&address);
    layout->addWidget(&after);
    window.show();
    // Activation is only requested here; a test must still wait for the active window before it
    // sends keys.
    window.activateWindow();
  }
};

// One thing the user does: a text typed key by key, a key, or a paste.
struct Action {
  // Perform takes the first of clickBefore, typed and pasted that is set and falls back to key, so
  // an action sets just one of them.
  const char* typed = nullptr;
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  const char* pasted = nullptr;  // put on the clipboard, then Ctrl+V
  bool clickBefore = false;      // a click into the edit before the control
};
Action Typed(const char* text) { return {.typed = text}; }
Action Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { return {.key = key, .modifiers = modifiers}; }
Action Pasted(const char* text) { return {.pasted = text}; }
Action ClickBefore() { return {.clickBefore = true}; }

void Perform(AddressWindow& w, const Action& action) {
  if (action.clickBefore) {
    QTest::mouseClick(&w.before, Qt::LeftButton);
  } else if (action.typed) {
    ui_test::TypeAtFocus(QString::fromUtf8(action.typed));
  } else if (action.pasted) {
    // The clipboard is filled first because Ctrl+V reads it; the paste then goes through the
    // focused field's own key handling.
    QApplication::clipboard()->setText(QString::fromUtf8(action.pasted));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  } else {
    QTest::keyClick(QApplication::focusWidget(), action.key, action.modifiers);
  }
}

TEST(IpAddressControl, EditsAsOneAddressAcrossTheFields) {
  ASSERT_NE(ui_test::App(), nullptr);
  struct Case {
    const char* what;
    const char* start;  // the control's address before; "" blank
    int field;          // the field that gets the focus (its text selected)
    std::vector<Action> actions;
    const char* text;   // the control's address after
    int filled;
  };
  const Case cases[] = {
      {"dotted address into a blank control", "", 0, {Typed("198.18.0.77")}, "198.18.0.77", 4},
      {"dotted address over a preset one", "255.255.255.255", 0, {Typed("198.18.0.77")}, "198.18.0.77", 4},
      {"the dot after a third digit moves once", "", 0, {Typed("192.168.1.20")}, "192.168.1.20", 4},
      {"typed text replaces a selected field", "10.20.30.40", 1, {Typed("5")}, "10.5.30.40", 4},
      {"a dot in an empty field stays there", "", 0, {Typed("10..5")}, "10.5.0.0", 2},
      {"a dot after leaving and coming back moves on", "", 0, {Typed("198"), ClickBefore(), Key(Qt::Key_Tab),
       Typed(".5")}, "198.5.0.0", 2},
      {"each Backspace deletes one digit, across fields", "", 0, {Typed("10.1.2.3"), Key(Qt::Key_Backspace),
       Key(Qt::Key_Backspace), Key(Qt::Key_Backspace)}, "10.0.0.0", 1},
      {"Left crosses to the end of the field before", "", 0, {Typed("10.1"), Key(Qt::Key_Left), Key(Qt::Key_Left),
       Typed("0")}, "100.1.0.0", 2},
      {"Right crosses to the start of the next field", "1.2.3.4", 0, {Key(Qt::Key_Home), Key(Qt::Key_Right),
       Key(Qt::Key_Right), Key(Qt::Key_Delete), Typed("9")}, "1.9.3.4", 4},
      {"Home goes to the start of the address", "", 0, {Typed("1.2.3"), Key(Qt::Key_Home), Typed("2")}, "21.2.3.0", 3},
      {"End goes to the end of the address", "1.2.3.4", 0, {Key(Qt::Key_End), Key(Qt::Key_Backspace)}, "1.2.3.0", 3},
      {"pasted address fills all fields", "255.255.255.255", 2, {Pasted("198.18.0.77")}, "198.18.0.77", 4},
      {"pasted address over a blank control", "", 0, {Pasted("10.0.0.1")}, "10.0.0.1", 4},
      {"pasted tail fills from the caret's field", "", 0, {Typed("10.1."), Pasted("2.3")}, "10.1.2.3", 4},
      {"pasted digits go into the field", "", 0, {Pasted("25")}, "25.0.0.0", 1},
      {"pasted non-address changes nothing", "10.1.2.3", 0, {Pasted("10.1.2.300")}, "10.1.2.3", 4},
      {"pasted five fields change nothing", "10.1.2.3", 0, {Pasted("1.2.3.4.5")}, "10.1.2.3", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddressWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.address.setText(QString::fromUtf8(c.start));
    w.address.SetFieldFocus(c.field);
    for (const Action& action : c.actions) Perform(w, action);
    std::uint32_t value = 0;
    EXPECT_EQ(w.address.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(w.address.GetAddress(value), c.filled);
  }
}

// Tab and Shift+Tab leave the control from any field, as from one control.
TEST(IpAddressControl, TabLeavesTheControlFromAnyField) {
  ASSERT_NE(ui_test::App(), nullptr);
  for (int field = 0; field < 4; ++field) {
    SCOPED_TRACE(field);
    for (const bool back : {false, true}) {
      AddressWindow w;
      ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
      w.address.SetFieldFocus(field);
      // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
      QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                      back ? Qt::ShiftModifier : Qt::NoModifier);
      EXPECT_EQ(QApplication::focusWidget(), back ? &w.before : &w.after);
    }
  }
  // Tab into the control selects its first field, so typing replaces it.
  AddressWindow w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  w.address.setText("255.255.255.255");
  w.before.setFocus();
  QTest::keyClick(&w.before, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.address.field(0));
  EXPECT_EQ(w.address.field(0)->selectedText(), "255");
}

// Paste in a field's context menu takes a whole address as Ctrl+V does.
TEST(IpAddressControl, ContextMenuPasteFillsAllFields) {
  ASSERT_NE(ui_test::App(), nullptr);
  AddressWindow w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  w.address.setText("255.255.255.255");
  QApplication::clipboard()->setText("198.18.0.77");
  QLineEdit* field = w.address.field(1);
  bool pasted = false;
  // Queued before the right click is sent, because the callback has to run while the menu is up
  // inside sendEvent: pasted is checked as soon as that call returns.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu";
    for (QAction* action : menu->actions()) {
      // Only the start is compared, since the action's text can carry its shortcut after the
      // label; tr() keeps the match working under a translation.
      if (!action->text().startsWith(QLineEdit::tr("&Paste"))) continue;
      // The user clicks the menu's Paste.
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
      pasted = true;
    }
    // A menu left open would keep sendEvent from returning when no Paste entry was found.
    if (menu->isVisible()) menu->close();
  });
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, field->rect().center(), field->mapToGlobal(field->rect().center()));
  QApplication::sendEvent(field, &rightClick);
  EXPECT_TRUE(pasted);
  EXPECT_EQ(w.address.text(), "198.18.0.77");
}

TEST(IpAddressControl, SetTextTakesOnlyDottedAddresses) {
  ASSERT_NE(ui_test::App(), nullptr);
  ui::IpAddressEdit address;
  address.setText("198.18.0.1");
  std::uint32_t value = 0;
  EXPECT_EQ(address.GetAddress(value), 4);
  // The first octet is the highest byte: 198 is C6, 18 is 12, then 00 and 01.
  EXPECT_EQ(value, 0xC6120001u);
  for (const char* bad : {"1.2.3", "1.2.3.256", "a.b.c.d", "1.2.3.4.5"}) {
    // A good address is put back before each bad one, so a blank control shows that the bad text
    // cleared it. A bad paste differs: it leaves the old address in place.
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
  // Inserting at 1 pushes Address to column 2, and its width of 80 goes with it.
  list.InsertColumn(1, "Between", 30);
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Between"));
  EXPECT_EQ(list.columnWidth(2), 80);
  for (int r = 0; r < 3; ++r) {
    const int row = list.InsertItem(list.GetItemCount(), "dev" + std::to_string(r), 2);
    list.SetItemText(row, 2, "10.0.0." + std::to_string(r));
  }
  EXPECT_EQ(list.GetItemText(1, 2), "10.0.0.1");
  EXPECT_EQ(list.GetSelectedRow(), -1);

  std::vector<std::tuple<int, bool, bool>> notes;
  // Connected after the rows are filled, so that notes holds only what the three calls below
  // cause.
  QObject::connect(&list, &ui::ReportListView::itemNotified,
                   [&](int row, bool state, bool selected) { notes.emplace_back(row, state, selected); });
  list.SelectRow(0);
  list.SelectRow(2);
  list.SetItemText(1, 0, "renamed");
  using Note = std::tuple<int, bool, bool>;
  // Selecting row 0 gives one note. Selecting row 2 gives two, row 0 losing the selection before
  // row 2 gains it. The new text of row 1 gives the last, with the state flag false because no
  // selection changed.
  EXPECT_EQ(notes, (std::vector<Note>{{0, true, true}, {0, true, false}, {2, true, true}, {1, false, false}}));
  EXPECT_EQ(list.GetSelectedRow(), 2);
  EXPECT_EQ(list.GetSelectedCount(), 1);
  list.DeleteAllItems();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetSelectedRow(), -1);
}

// A row's number stays with the row when rows before it go, and neighbouring
// rows with the same number all go.
TEST(ReportList, DeletesEveryRowWithANumberOfItsOwn) {
  ASSERT_NE(ui_test::App(), nullptr);
  ui::ReportListView list;
  list.InsertColumn(0, "Name", 100);
  // Deleting number 3 takes a, c and d and leaves b, e and f as rows 0 to 2. Since c and d adjoin,
  // a loop that stepped on after each deletion would miss d.
  ui_test::ExpectRowNumbersStayWithTheirRows(list);
}

}  // namespace
