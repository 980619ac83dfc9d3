// SPDX-License-Identifier: Apache-2.0
// The Qt backend of the dialog base: the window of a dialog, and the
// dialog base's control helpers over Qt widgets.
#include "ui/qt/dialog_window.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QValidator>

#include "ui/qt/control_labels.h"
#include "ui/qt/hyperlink.h"
#include "ui/qt/image_list_qt.h"
#include "ui/qt/ip_address_edit.h"
#include "ui/qt/layout_builder.h"
#include "ui/qt/list_view.h"

namespace ui {

namespace {

// The dynamic property of a dialog's window that points back at its CDialog.
constexpr const char* kDialogProperty = "discoveryDialog";

QPoint ToQPoint(Point point) { return {point.x, point.y}; }

// Byte offset into the UTF-8 form of `text` of UTF-16 position `position`, and back.
int Utf8Offset(const QString& text, int position) {
  return static_cast<int>(text.left(position).toUtf8().size());
}
int Utf16Offset(const std::string& text, int offset) {
  const std::size_t bytes = std::min(text.size(), static_cast<std::size_t>(std::max(offset, 0)));
  return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes)).size());
}

// Applies a dialog's text filter while the user types or pastes.
class FilterValidator : public QValidator {
 public:
  FilterValidator(TextFilter filter, QObject* parent) : QValidator(parent), filter_(std::move(filter)) {}
  State validate(QString& input, int& position) const override {
    int cursor = Utf8Offset(input, position);
    const std::string kept = filter_(input.toStdString(), cursor);
    input = QString::fromStdString(kept);
    position = Utf16Offset(kept, cursor);
    return Acceptable;
  }

 private:
  TextFilter filter_;
};

class QtPainter : public Painter {
 public:
  explicit QtPainter(QPainter& painter) : painter_(painter) {}
  void DrawImage(const ImageList& images, int index, Point topLeft) override {
    const QPixmap image = PixmapOf(images, index);
    if (!image.isNull()) painter_.drawPixmap(ToQPoint(topLeft), image);
  }
  void FillPolygon(const std::vector<Point>& corners, Colour colour) override {
    QPolygon polygon;
    for (const Point& corner : corners) polygon << ToQPoint(corner);
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(QColor(colour.red, colour.green, colour.blue));
    painter_.drawPolygon(polygon);
    painter_.restore();
  }

 private:
  QPainter& painter_;
};

QWidget* OwnerWidget(const Owner& owner) {
  if (owner.dialog) return WidgetOf(*owner.dialog);
  if (owner.nativeHandle) return QWidget::find(reinterpret_cast<WId>(owner.nativeHandle));
  return nullptr;
}

template <typename Widget>
Widget* ControlAs(const CDialog& dialog, int id) {
  return qobject_cast<Widget*>(ControlOf(dialog, id));
}

}  // namespace

// --- The window ----------------------------------------------------------

DialogWindow::DialogWindow(CDialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
  setModal(true);
  setProperty(kControlIdProperty, QVariant());
  setProperty(kDialogProperty, QVariant::fromValue(static_cast<void*>(&dialog)));
  setWindowFlags((windowFlags() | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint) &
                 ~Qt::WindowContextHelpButtonHint);
}

DialogWindow::~DialogWindow() { setProperty(kDialogProperty, QVariant()); }

void DialogWindow::ConnectChanged(QWidget* control, std::function<void()> handler) {
  auto call = [handler = std::move(handler)] { handler(); };
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    connect(edit, &QLineEdit::textChanged, this, call);
  else if (auto* combo = qobject_cast<QComboBox*>(control))
    connect(combo, &QComboBox::currentIndexChanged, this, call);
  else if (auto* address = qobject_cast<IpAddressEdit*>(control))
    connect(address, &IpAddressEdit::addressChanged, this, call);
}

void DialogWindow::StartTimer(int id, int intervalMs, std::function<void()> handler) {
  std::unique_ptr<QTimer>& timer = timers_[id];
  if (timer)
    timer->disconnect();
  else
    timer = std::make_unique<QTimer>();
  timer->setInterval(intervalMs);
  connect(timer.get(), &QTimer::timeout, this, [this, id, handler = std::move(handler)] {
    handler();
    emit timerFired(id);
  });
  timer->start();
}

void DialogWindow::StopTimer(int id) {
  if (QTimer* timer = Timer(id)) timer->stop();
}

QTimer* DialogWindow::Timer(int id) const {
  const auto found = timers_.find(id);
  return found == timers_.end() ? nullptr : found->second.get();
}

bool DialogWindow::TimerRunning(int id) const {
  const QTimer* timer = Timer(id);
  return timer && timer->isActive();
}

void DialogWindow::accept() { dialog_.OnOK(); }

void DialogWindow::reject() {
  // Escape ends the dialog only as the Cancel button would.
  if (QWidget* cancel = FindControl(this, IDCANCEL); cancel && !cancel->isEnabled()) return;
  dialog_.OnCancel();
}

void DialogWindow::showEvent(QShowEvent* event) {
  if (dialog_.placement_) move(ToQPoint(*dialog_.placement_));
  QDialog::showEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  dialog_.OnClose();
}

void DialogWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  QtPainter toolkitPainter(painter);
  dialog_.OnPaint(toolkitPainter);
}

bool DialogWindow::preTranslateOnce(QKeyEvent* event) {
  if (event == keySeen_) return false;
  keySeen_ = event;
  return dialog_.PreTranslateKey(KeyPressOf(*event));
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  const bool eaten = preTranslateOnce(event);
  keySeen_ = nullptr;  // the press has reached its last stop
  if (eaten) return;
  QDialog::keyPressEvent(event);
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  // A key press travels from the control that has it up to the dialog; the
  // hook sees it once, at its first stop, before any control acts on it.
  if (event->type() == QEvent::KeyPress && watched != this && preTranslateOnce(static_cast<QKeyEvent*>(event)))
    return true;
  if (event->type() == QEvent::KeyRelease) keySeen_ = nullptr;
  return QDialog::eventFilter(watched, event);
}

QDialog* WidgetOf(const CDialog& dialog) { return &dialog.Window(); }

CDialog* DialogOf(const QWidget* widget) {
  if (!widget) return nullptr;
  return static_cast<CDialog*>(widget->property(kDialogProperty).value<void*>());
}

QWidget* ControlOf(const CDialog& dialog, int id) { return FindControl(&dialog.Window(), id); }

KeyPress KeyPressOf(const QKeyEvent& event) {
  KeyPress press;
  switch (event.key()) {
    case Qt::Key_F1: press.key = Key::F1; break;
    case Qt::Key_Tab: press.key = Key::Tab; break;
    case Qt::Key_Backtab: press.key = Key::Backtab; break;
    case Qt::Key_Up: press.key = Key::Up; break;
    case Qt::Key_Down: press.key = Key::Down; break;
    case Qt::Key_Left: press.key = Key::Left; break;
    case Qt::Key_Right: press.key = Key::Right; break;
    case Qt::Key_Space: press.key = Key::Space; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: press.key = Key::Return; break;
    case Qt::Key_Escape: press.key = Key::Escape; break;
    default: press.key = Key::Other; break;
  }
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  press.shift = modifiers.testFlag(Qt::ShiftModifier);
  press.control = modifiers.testFlag(Qt::ControlModifier);
  press.alt = modifiers.testFlag(Qt::AltModifier);
  return press;
}

// --- The dialog ----------------------------------------------------------

CDialog::CDialog(const DialogTemplate& dialogTemplate, Owner owner)
    : template_(dialogTemplate), window_(std::make_unique<DialogWindow>(*this, OwnerWidget(owner))) {}

CDialog::~CDialog() = default;

void CDialog::build() {
  if (built_) return;
  built_ = true;
  DialogWindow* window = window_.get();
  units_ = BuildDialog(window, template_, language_.get());
  const QList<QWidget*> children = window->findChildren<QWidget*>();
  for (QWidget* child : children) child->installEventFilter(window);
  OnClicked(IDOK, [this] { OnOK(); });
  OnClicked(IDCANCEL, [this] { OnCancel(); });
}

int CDialog::DoModal() {
  build();
  if (!UpdateData(false) || !OnInitDialog()) return -1;
  return window_->exec();
}

void CDialog::EndDialog(int result) { window_->done(result); }

void CDialog::EnableItem(int id, bool enable) {
  if (QWidget* control = ControlOf(*this, id)) control->setEnabled(enable);
}

bool CDialog::IsItemEnabled(int id) const {
  QWidget* control = ControlOf(*this, id);
  return control && control->isEnabled();
}

void CDialog::ShowItem(int id, bool show) {
  if (QWidget* control = ControlOf(*this, id)) control->setVisible(show);
}

bool CDialog::IsItemVisible(int id) const {
  QWidget* control = ControlOf(*this, id);
  return control && !control->isHidden();
}

void CDialog::SetItemText(int id, const std::string& text) {
  QWidget* control = ControlOf(*this, id);
  const QString value = QString::fromStdString(text);
  if (auto* linkControl = qobject_cast<CStaticLink*>(control)) {
    linkControl->SetWindowText(value);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    SetStaticText(label, value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(value);
    RefreshLabelledNames(button);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(value);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
    plain->setPlainText(value);
  } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setProperty("windowText", value);
    group->setTitle(StripMnemonic(value));
    RefreshLabelledNames(group);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (combo->isEditable())
      combo->setEditText(value);
    else
      combo->setCurrentIndex(combo->findText(value));
  } else if (auto* address = qobject_cast<IpAddressEdit*>(control)) {
    address->setText(value);
  }
}

std::string CDialog::GetItemText(int id) const {
  QWidget* control = ControlOf(*this, id);
  QString value;
  if (auto* linkControl = qobject_cast<CStaticLink*>(control)) {
    value = linkControl->WindowText();
  } else if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control) ||
             qobject_cast<QGroupBox*>(control)) {
    value = WindowTextOf(control);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    value = edit->text();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
    value = plain->toPlainText();
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    value = combo->currentText();
  } else if (auto* address = qobject_cast<IpAddressEdit*>(control)) {
    value = address->text();
  }
  return value.toStdString();
}

void CDialog::SetEditTextQuietly(int id, std::string_view text) {
  auto* edit = ControlAs<QLineEdit>(*this, id);
  if (!edit) return;
  const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (edit->text() == value) return;
  const QSignalBlocker blocker(edit);
  edit->setText(value);
}

int CDialog::ItemTextWidth(int id) const {
  QWidget* control = ControlOf(*this, id);
  if (!control) return 0;
  QString shown;
  if (auto* label = qobject_cast<QLabel*>(control))
    shown = label->text();
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    shown = button->text();
  else
    shown = QString::fromStdString(GetItemText(id));
  return QFontMetrics(control->font()).horizontalAdvance(shown);
}

void CDialog::CheckDlgButton(int id, int state) {
  auto* button = ControlAs<QAbstractButton>(*this, id);
  if (!button) return;
  if (auto* box = qobject_cast<QCheckBox*>(button)) {
    if (state == 2) box->setTristate(true);
    box->setCheckState(state == 2 ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
    return;
  }
  // A radio that is cleared must leave its exclusive group for a moment.
  QButtonGroup* group = button->group();
  const bool exclusive = group && group->exclusive();
  if (exclusive && !state) group->setExclusive(false);
  button->setChecked(state != 0);
  if (exclusive && !state) group->setExclusive(true);
}

int CDialog::IsDlgButtonChecked(int id) const {
  auto* button = ControlAs<QAbstractButton>(*this, id);
  if (!button) return 0;
  if (auto* box = qobject_cast<QCheckBox*>(button)) {
    switch (box->checkState()) {
      case Qt::Checked: return 1;
      case Qt::PartiallyChecked: return 2;
      default: return 0;
    }
  }
  return button->isChecked() ? 1 : 0;
}

int CDialog::GetRadioGroupValue(int firstId) const {
  auto* first = ControlAs<QAbstractButton>(*this, firstId);
  if (!first || !first->group()) return first && first->isChecked() ? 0 : -1;
  return first->group()->checkedId();
}

void CDialog::SetRadioGroupValue(int firstId, int index) {
  auto* first = ControlAs<QAbstractButton>(*this, firstId);
  if (!first) return;
  QButtonGroup* group = first->group();
  if (!group) {
    first->setChecked(index == 0);
    return;
  }
  if (QAbstractButton* chosen = group->button(index)) {
    chosen->setChecked(true);
    return;
  }
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons()) button->setChecked(false);
  group->setExclusive(true);
}

void CDialog::SetFocusItem(int id) {
  if (QWidget* control = ControlOf(*this, id)) control->setFocus(Qt::OtherFocusReason);
}

Rect CDialog::ItemRect(int id) const {
  QWidget* control = ControlOf(*this, id);
  return control ? FromQRect(control->geometry()) : Rect();
}

void CDialog::ResizeItem(int id, int width, int height) {
  if (QWidget* control = ControlOf(*this, id)) control->resize(width, height);
}

void CDialog::MoveItem(int id, Point topLeft) {
  if (QWidget* control = ControlOf(*this, id)) control->move(ToQPoint(topLeft));
}

void CDialog::SetItemRect(int id, const Rect& rect) {
  if (QWidget* control = ControlOf(*this, id)) control->setGeometry(ToQRect(rect));
}

void CDialog::BringItemToFront(int id) {
  if (QWidget* control = ControlOf(*this, id)) control->raise();
}

void CDialog::SendItemToBack(int id) {
  if (QWidget* control = ControlOf(*this, id)) control->lower();
}

void CDialog::OnClicked(int id, std::function<void()> handler) {
  if (auto* button = ControlAs<QAbstractButton>(*this, id))
    QObject::connect(button, &QAbstractButton::clicked, window_.get(), [handler = std::move(handler)] { handler(); });
}

void CDialog::OnChanged(int id, std::function<void()> handler) {
  if (QWidget* control = ControlOf(*this, id)) window_->ConnectChanged(control, std::move(handler));
}

void CDialog::SetTextLimit(int id, int characters) {
  if (auto* edit = ControlAs<QLineEdit>(*this, id)) edit->setMaxLength(characters);
}

void CDialog::SetTextFilter(int id, TextFilter filter) {
  auto* edit = ControlAs<QLineEdit>(*this, id);
  if (!edit) return;
  // The field applies it to what is typed or pasted and to a text set by code.
  edit->setValidator(new FilterValidator(std::move(filter), edit));
}

void CDialog::SelectAllText(int id) {
  if (auto* edit = ControlAs<QLineEdit>(*this, id)) edit->selectAll();
}

void CDialog::ClearComboItems(int id) {
  if (auto* combo = ControlAs<QComboBox>(*this, id)) {
    const QSignalBlocker blocker(combo);
    combo->clear();
  }
}

void CDialog::AddComboItem(int id, const std::string& text) {
  if (auto* combo = ControlAs<QComboBox>(*this, id)) {
    const QSignalBlocker blocker(combo);
    combo->addItem(QString::fromStdString(text));
  }
}

int CDialog::ComboSelection(int id) const {
  auto* combo = ControlAs<QComboBox>(*this, id);
  return combo ? combo->currentIndex() : -1;
}

void CDialog::SetComboSelection(int id, int index) {
  if (auto* combo = ControlAs<QComboBox>(*this, id)) {
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
  }
}

int CDialog::GetAddress(int id, std::uint32_t& address) const {
  address = 0;
  auto* control = ControlAs<IpAddressEdit>(*this, id);
  return control ? control->GetAddress(address) : 0;
}

void CDialog::SetAddress(int id, std::uint32_t address) {
  if (auto* control = ControlAs<IpAddressEdit>(*this, id)) control->SetAddress(address);
}

void CDialog::ClearRows(int id) {
  if (auto* list = ControlAs<QListWidget>(*this, id)) list->clear();
}

void CDialog::AddCheckRow(int id, const std::string& text, bool checked) {
  auto* list = ControlAs<QListWidget>(*this, id);
  if (!list) return;
  auto* row = new QListWidgetItem(QString::fromStdString(text), list);
  row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int CDialog::RowCount(int id) const {
  auto* list = ControlAs<QListWidget>(*this, id);
  return list ? list->count() : 0;
}

std::string CDialog::RowText(int id, int row) const {
  auto* list = ControlAs<QListWidget>(*this, id);
  QListWidgetItem* item = list ? list->item(row) : nullptr;
  return item ? item->text().toStdString() : std::string();
}

bool CDialog::IsRowChecked(int id, int row) const {
  auto* list = ControlAs<QListWidget>(*this, id);
  QListWidgetItem* item = list ? list->item(row) : nullptr;
  return item && item->checkState() == Qt::Checked;
}

void CDialog::SetRowChecked(int id, int row, bool checked) {
  auto* list = ControlAs<QListWidget>(*this, id);
  if (QListWidgetItem* item = list ? list->item(row) : nullptr) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int CDialog::CurrentRow(int id) const {
  auto* list = ControlAs<QListWidget>(*this, id);
  return list ? list->currentRow() : -1;
}

void CDialog::SetCurrentRow(int id, int row) {
  auto* list = ControlAs<QListWidget>(*this, id);
  if (!list) return;
  if (row < 0) {
    list->clearSelection();
    list->setCurrentItem(nullptr);
  } else {
    list->setCurrentRow(row);
  }
}

int CDialog::SelectedRow(int id) const {
  auto* list = ControlAs<QListWidget>(*this, id);
  if (!list) return -1;
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.front());
}

void CDialog::ShowScrollBars(int id, bool vertical, bool horizontal) {
  auto* list = ControlAs<QAbstractScrollArea>(*this, id);
  if (!list) return;
  list->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int CDialog::HeightForRows(int id, int rows) const {
  auto* list = ControlAs<QListWidget>(*this, id);
  if (!list || list->count() == 0) return list ? list->height() : 0;
  return rows * list->sizeHintForRow(0) + 2 * list->frameWidth();
}

ReportList* CDialog::ReportListItem(int id) const { return ControlAs<ReportListView>(*this, id); }

void CDialog::SetButtonImage(int id, Size size, const std::function<void(Painter&)>& paint) {
  auto* button = ControlAs<QAbstractButton>(*this, id);
  if (!button) return;
  QPixmap bitmap(size.width, size.height);
  bitmap.fill(Qt::transparent);
  {
    QPainter painter(&bitmap);
    QtPainter toolkitPainter(painter);
    paint(toolkitPainter);
  }
  button->setIcon(QIcon(bitmap));
  button->setIconSize(bitmap.size());
}

void CDialog::AddControl(const ControlSpec& control, int tabAfterId) {
  DialogWindow* window = window_.get();
  QButtonGroup* noGroup = nullptr;
  QWidget* widget = PlaceControl(window, control, QString::fromUtf8(control.templateText ? control.templateText : ""),
                                 units_, noGroup);
  widget->installEventFilter(window);
  if (QWidget* before = tabAfterId ? ControlOf(*this, tabAfterId) : nullptr) QWidget::setTabOrder(before, widget);
  if (window->isVisible() && !(control.style & style::Hidden)) widget->show();
}

void CDialog::LabelItem(int labelId, int controlId) { LabelControl(ControlOf(*this, labelId), ControlOf(*this, controlId)); }

void CDialog::SetWindowTitle(const std::string& title) { window_->setWindowTitle(QString::fromStdString(title)); }

std::string CDialog::WindowTitle() const { return window_->windowTitle().toStdString(); }

void CDialog::SetClientSize(Size size) { window_->setFixedSize(size.width, size.height); }

Point CDialog::WindowTopLeft() const {
  const QPoint corner = window_->frameGeometry().topLeft();
  return {corner.x(), corner.y()};
}

Point CDialog::OwnerTopLeft() const {
  const QWidget* owner = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
  if (!owner) return {};
  const QPoint corner = owner->frameGeometry().topLeft();
  return {corner.x(), corner.y()};
}

void CDialog::Invalidate() { window_->update(); }

void CDialog::RepaintNow(const Rect& area) { window_->repaint(ToQRect(area)); }

void CDialog::SetTimer(int id, int intervalMs, std::function<void()> handler) {
  window_->StartTimer(id, intervalMs, std::move(handler));
}

void CDialog::KillTimer(int id) { window_->StopTimer(id); }

bool CDialog::IsTimerRunning(int id) const { return window_->TimerRunning(id); }

void CDialog::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(window_.get(), [call = std::move(call)] { call(); }, Qt::QueuedConnection);
}

void CDialog::DeliverPosted() { QCoreApplication::sendPostedEvents(window_.get(), QEvent::MetaCall); }

int CDialog::MessageText(const std::string& text, const std::string& caption, unsigned flags) {
  return MessageBox(this, text, caption, flags);
}

int CDialog::LanguageLibraryMissing() {
  return MessageBox(this, util::kLoadFailedText, "", MB_OK);
}

}  // namespace ui
