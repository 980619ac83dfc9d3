// SPDX-License-Identifier: Apache-2.0
// The dialog driver on the Qt backend: QTest's mouse and key events sent to
// the widgets a user would reach, under the offscreen platform.
#include "tests/support/dialog_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "tests/support/dialog_test_support.h"
#include "ui/qt/list_view.h"

namespace dialog_driver {

namespace {

// The widget of the dialog that has the focus (or has it once the dialog is
// the active window: the offscreen platform may not have activated it yet).
QWidget* FocusedWidget(const ui::CDialog& dialog) {
  // QWidget::focusWidget() remembers the child last given the focus even while the window is
  // inactive, which QApplication::focusWidget() does not. When no child has taken the focus yet,
  // keys go to the dialog window itself, so the key functions below have a target as long as the
  // dialog has a window.
  QWidget* focused = ui::WidgetOf(dialog)->focusWidget();
  return focused ? focused : ui::WidgetOf(dialog);
}

Qt::Key QtKey(Key key) {
  switch (key) {
    case Key::Tab: return Qt::Key_Tab;
    case Key::Enter: return Qt::Key_Return;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Space: return Qt::Key_Space;
    case Key::Backspace: return Qt::Key_Backspace;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::Home: return Qt::Key_Home;
    case Key::End: return Qt::Key_End;
    case Key::F1: return Qt::Key_F1;
  }
  return Qt::Key_unknown;
}

// Null when the focus is on something other than a line edit, such as a button; PlaceCursor and
// CursorPosition check for that.
QLineEdit* FocusedEdit(const ui::CDialog& dialog) { return qobject_cast<QLineEdit*>(FocusedWidget(dialog)); }

ui::ReportListView* ListOf(const ui::CDialog& dialog, int id) {
  // The cast accepts null, so an unknown id and a control of another kind both come back as null.
  return qobject_cast<ui::ReportListView*>(ui::ControlOf(dialog, id));
}

QTreeWidgetItem* ListRow(const ui::CDialog& dialog, int id, int row) {
  ui::ReportListView* list = ListOf(dialog, id);
  // topLevelItem() itself answers null for a row past the end, so one null covers a missing list
  // and a row out of range.
  return list && row >= 0 ? list->topLevelItem(row) : nullptr;
}

}  // namespace

bool Prepare() { return ui_test::App() != nullptr; }

int RunModal(ui::CDialog& dialog, std::function<void()> script) {
  return ui_test::RunModal<ui::CDialog>(dialog, [script = std::move(script)](ui::CDialog& shown) {
    // The active window, as a dialog a user opens is: its controls get the
    // focus events (a field reached with Tab selects its text).
    QWidget* window = ui::WidgetOf(shown);
    window->activateWindow();
    // ADD_FAILURE marks the test as failed without leaving the callback, so the script runs in
    // either case.
    if (!QTest::qWaitForWindowActive(window)) ADD_FAILURE() << "the dialog did not become the active window";
    script();
  });
}

// The window is checked for null first, so this may be asked of a dialog that has none. Functions
// such as Press and ClientHeight use the window directly and need it to exist.
bool IsOpen(const ui::CDialog& dialog) { return ui::WidgetOf(dialog) && ui::WidgetOf(dialog)->isVisible(); }

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) { return ui_test::WaitFor(condition, timeoutMs); }

bool HasControl(const ui::CDialog& dialog, int id) { return ui::ControlOf(dialog, id) != nullptr; }

void Click(const ui::CDialog& dialog, int id) {
  QWidget* control = ui::ControlOf(dialog, id);
  // A missing control takes the button path too, which leaves the answer to an unknown id to
  // ui_test::Click.
  if (qobject_cast<QAbstractButton*>(control) || !control) {
    ui_test::Click(&dialog, id);
    return;
  }
  // Any other control (a link): in its middle.
  ASSERT_TRUE(control->isEnabled()) << "control " << id << " is disabled";
  QTest::mouseClick(control, Qt::LeftButton);
}

void ClickAcross(const ui::CDialog& dialog, int id, double fraction) { ui_test::ClickAcross(&dialog, id, fraction); }

// close() sends the window a close event, as its close box does, so the dialog's own close
// handling runs.
void ClickCloseBox(const ui::CDialog& dialog) { ui::WidgetOf(dialog)->close(); }

void Press(const ui::CDialog& dialog, Key key) { QTest::keyClick(FocusedWidget(dialog), QtKey(key)); }

void PressAlt(const ui::CDialog& dialog, char letter) {
  QTest::keyClick(FocusedWidget(dialog), letter, Qt::AltModifier);
}

void TypeAtFocus(const ui::CDialog& dialog, std::string_view utf8) {
  // Walks UTF-16 units, not bytes: the two bytes C3 A9 become the one unit U+00E9 and take the
  // second path, while U+1F600 becomes D83D and DE00, sent as two key presses. The size is passed
  // along because a string_view need not end in a null character.
  for (const QChar character : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
    // Looked up again for each character, because a key may move the focus and the rest of the
    // text has to follow it.
    QWidget* focused = FocusedWidget(dialog);
    if (character.unicode() < 0x80) {
      // The key of the character, as QTest maps it.
      QTest::keyClick(focused, static_cast<char>(character.unicode()));
      continue;
    }
    // A key press that produces the character (QTest types ASCII only); a
    // character outside the BMP comes as its two halves, as Qt has it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
    // sendEvent() delivers before it returns and does not take ownership, which lets both events
    // live on the stack. The field inserts the event's text; the unknown key code plays no part.
    QApplication::sendEvent(focused, &press);
    QApplication::sendEvent(focused, &release);
  }
}

void Type(const ui::CDialog& dialog, int id, std::string_view utf8) {
  QWidget* control = ui::ControlOf(dialog, id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  ASSERT_TRUE(control->isEnabled()) << "control " << id << " is disabled";
  // The mouse reason matters: a line edit that gets the focus by Tab selects its whole text, and
  // typing would then replace it. This way the text already there is kept and the new characters
  // go in at the cursor.
  control->setFocus(Qt::MouseFocusReason);
  TypeAtFocus(dialog, utf8);
}

void PasteAtFocus(const ui::CDialog& dialog, std::string_view utf8) {
  // Replaces the clipboard of the whole application, and the text stays there afterwards. The
  // field receives it as one insertion, unlike the single key presses of TypeAtFocus.
  QApplication::clipboard()->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  QTest::keyClick(FocusedWidget(dialog), Qt::Key_V, Qt::ControlModifier);
}

void PlaceCursor(const ui::CDialog& dialog, int position) {
  QLineEdit* edit = FocusedEdit(dialog);
  ASSERT_NE(edit, nullptr) << "the focus is in no field";
  // Also drops any selection, so text typed next is inserted and replaces nothing.
  edit->setCursorPosition(position);
}

int CursorPosition(const ui::CDialog& dialog) {
  QLineEdit* edit = FocusedEdit(dialog);
  // -1 means that no line edit has the focus; 0 is a real position, before the first character.
  return edit ? edit->cursorPosition() : -1;
}

std::string SelectedText(const ui::CDialog& dialog, int id) {
  auto* edit = qobject_cast<QLineEdit*>(ui::ControlOf(dialog, id));
  return edit ? edit->selectedText().toStdString() : std::string();
}

void Choose(const ui::CDialog& dialog, int id, int index) {
  auto* combo = qobject_cast<QComboBox*>(ui::ControlOf(dialog, id));
  ASSERT_NE(combo, nullptr) << "no combo box " << id;
  combo->setFocus(Qt::TabFocusReason);
  // One arrow key per step, so handlers of the box see the items in between. From item 1 to item
  // 3, Down is pressed at 1 and 2, and the Up loop then finds nothing to do. The loop counts its
  // presses and does not read the index back, so it ends even when the index is past the last
  // item.
  for (int at = combo->currentIndex(); at < index; ++at) QTest::keyClick(combo, Qt::Key_Down);
  for (int at = combo->currentIndex(); at > index; --at) QTest::keyClick(combo, Qt::Key_Up);
}

// Passes on the plain focus widget, null included, and not the dialog that FocusedWidget would put
// in its place.
int FocusedId(const ui::CDialog& dialog) { return ui_test::ControlIdOf(ui::WidgetOf(dialog)->focusWidget()); }

EditTraits EditTraitsOf(const ui::CDialog& dialog, int id) {
  auto* edit = qobject_cast<QLineEdit*>(ui::ControlOf(dialog, id));
  if (!edit) return {};
  return {edit->echoMode() == QLineEdit::Password, edit->isReadOnly(), edit->maxLength()};
}

std::vector<std::string> ComboItems(const ui::CDialog& dialog, int id) {
  std::vector<std::string> items;
  if (auto* combo = qobject_cast<QComboBox*>(ui::ControlOf(dialog, id)))
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  return items;
}

std::vector<ListColumn> ListColumns(const ui::CDialog& dialog, int id) {
  std::vector<ListColumn> columns;
  if (ui::ReportListView* list = ListOf(dialog, id))
    for (int c = 0; c < list->columnCount(); ++c)
      columns.push_back({list->headerItem()->text(c).toStdString(), list->columnWidth(c)});
  return columns;
}

int ListRowCount(const ui::CDialog& dialog, int id) {
  ui::ReportListView* list = ListOf(dialog, id);
  return list ? list->topLevelItemCount() : 0;
}

std::vector<std::string> ListRowTexts(const ui::CDialog& dialog, int id, int row) {
  std::vector<std::string> texts;
  // A row that was found implies a list that was found, so ListOf needs no check inside.
  if (QTreeWidgetItem* item = ListRow(dialog, id, row))
    for (int c = 0; c < ListOf(dialog, id)->columnCount(); ++c) texts.push_back(item->text(c).toStdString());
  return texts;
}

int ListRowImage(const ui::CDialog& dialog, int id, int row) {
  // A row with an icon shows the image whose number the list keeps beside it.
  QTreeWidgetItem* item = ListRow(dialog, id, row);
  // The icon in the first column is checked before the number, so a row that shows no picture
  // gives -1 whatever number the list keeps for it.
  return item && !item->icon(0).isNull() ? ListOf(dialog, id)->GetItemImage(row) : -1;
}

std::vector<int> SelectedListRows(const ui::CDialog& dialog, int id) {
  std::vector<int> rows;
  ui::ReportListView* list = ListOf(dialog, id);
  // The null check sits in the loop condition: without a list the result is empty. Rows come in
  // ascending order.
  for (int r = 0; list && r < list->topLevelItemCount(); ++r)
    if (list->topLevelItem(r)->isSelected()) rows.push_back(r);
  return rows;
}

void ClickListRow(const ui::CDialog& dialog, int id, int row) {
  ui::ReportListView* list = ListOf(dialog, id);
  ASSERT_NE(list, nullptr) << "no report list " << id;
  QTreeWidgetItem* item = ListRow(dialog, id, row);
  ASSERT_NE(item, nullptr) << "no row " << row << " in list " << id;
  ASSERT_TRUE(list->isEnabled()) << "list " << id << " is disabled";
  // Has to come before the rectangle is read: visualItemRect() gives viewport coordinates, which
  // scrolling changes, and a row out of view could not be hit.
  list->scrollToItem(item);
  const QRect rowArea = list->visualItemRect(item);
  // The middle of the first column, wherever horizontal scrolling has put it: a column that starts
  // at -20 and is 100 wide gives x = 30.
  const int x = list->header()->sectionViewportPosition(0) + list->columnWidth(0) / 2;
  // Sent to the viewport because the point is in its coordinates, which differ from the list's own
  // by the header's height.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, rowArea.center().y()));
}

int TimerInterval(const ui::CDialog& dialog, int id) {
  const QTimer* timer = dialog.Window().Timer(id);
  // A stopped QTimer keeps its interval, so only an active one is reported; 0 stands for a stopped
  // timer and for none.
  return timer && timer->isActive() ? timer->interval() : 0;
}

struct TimerWatch::State {
  QMetaObject::Connection connection;
};

TimerWatch::TimerWatch(const ui::CDialog& dialog, int id, std::function<void()> tick) : state_(new State) {
  // The signal carries the id of whichever timer fired, so the lambda filters for its own. It has
  // no receiver object to end the connection, which is why the connection is kept in the state.
  state_->connection = QObject::connect(&dialog.Window(), &ui::DialogWindow::timerFired,
                                        [id, tick = std::move(tick)](int fired) {
                                          if (fired == id) tick();
                                        });
}

// After this the tick is no longer called, so it may refer to locals of the test that outlive the
// watch.
TimerWatch::~TimerWatch() { QObject::disconnect(state_->connection); }

// The height without the window frame, which QWidget::height() leaves out.
int ClientHeight(const ui::CDialog& dialog) { return ui::WidgetOf(dialog)->height(); }

std::string SaveScreenshot(const ui::CDialog& dialog, const std::string& name) {
  return ui_test::SaveScreenshot(&dialog, QString::fromStdString(name)).toStdString();
}

std::string ArtifactFolder() { return ui_test::ArtifactFolder().toStdString(); }

}  // namespace dialog_driver
