// SPDX-License-Identifier: Apache-2.0
// The modal dialog base.
#include "ui/dialog_base.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/control_labels.h"
#include "ui/ip_address_edit.h"
#include "ui/hyperlink.h"

namespace ui {

CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent) : QDialog(parent), template_(dialogTemplate) {
  setModal(true);
  setProperty(kControlIdProperty, QVariant());
  setWindowFlags((windowFlags() | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint) &
                 ~Qt::WindowContextHelpButtonHint);
}

CDialog::~CDialog() = default;

void CDialog::SetLanguageLibrary(std::unique_ptr<util::LanguageLibrary> library) { language_ = std::move(library); }

std::string CDialog::LoadString(int number, int bufferSize) const {
  return HasLanguage() ? language_->text(number, bufferSize) : std::string();
}

void CDialog::build() {
  if (built_) return;
  built_ = true;
  units_ = BuildDialog(this, template_, language_.get());
  const QList<QWidget*> children = findChildren<QWidget*>();
  for (QWidget* child : children) child->installEventFilter(this);
  if (auto* ok = qobject_cast<QAbstractButton*>(GetDlgItem(IDOK)))
    connect(ok, &QAbstractButton::clicked, this, [this] { OnOK(); });
  if (auto* cancel = qobject_cast<QAbstractButton*>(GetDlgItem(IDCANCEL)))
    connect(cancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
}

int CDialog::DoModal() {
  build();
  if (!UpdateData(false) || !OnInitDialog()) return -1;
  return exec();
}

void CDialog::EndDialog(int result) { done(result); }

QWidget* CDialog::GetDlgItem(int id) const { return FindControl(this, id); }

void CDialog::EnableItem(int id, bool enable) {
  if (QWidget* control = GetDlgItem(id)) control->setEnabled(enable);
}

bool CDialog::IsItemEnabled(int id) const {
  QWidget* control = GetDlgItem(id);
  return control && control->isEnabled();
}

void CDialog::ShowItem(int id, bool show) {
  if (QWidget* control = GetDlgItem(id)) control->setVisible(show);
}

bool CDialog::IsItemVisible(int id) const {
  QWidget* control = GetDlgItem(id);
  return control && !control->isHidden();
}

void CDialog::SetItemText(int id, const std::string& text) {
  QWidget* control = GetDlgItem(id);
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
  QWidget* control = GetDlgItem(id);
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

void CDialog::CheckDlgButton(int id, int state) {
  auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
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
  auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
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
  auto* first = qobject_cast<QAbstractButton*>(GetDlgItem(firstId));
  if (!first || !first->group()) return first && first->isChecked() ? 0 : -1;
  return first->group()->checkedId();
}

void CDialog::SetRadioGroupValue(int firstId, int index) {
  auto* first = qobject_cast<QAbstractButton*>(GetDlgItem(firstId));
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
  if (QWidget* control = GetDlgItem(id)) control->setFocus(Qt::OtherFocusReason);
}

QRect CDialog::ItemRect(int id) const {
  QWidget* control = GetDlgItem(id);
  return control ? control->geometry() : QRect();
}

void CDialog::ResizeItem(int id, int width, int height) {
  if (QWidget* control = GetDlgItem(id)) control->resize(width, height);
}

void CDialog::OnClicked(int id, std::function<void()> handler) {
  if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
    connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

int CDialog::MessageText(const std::string& text, const std::string& caption, unsigned flags) {
  return ui::MessageBox(this, text, caption, flags);
}

int CDialog::LanguageLibraryMissing() {
  return ui::MessageBox(this, util::kLoadFailedText, "", ui::MB_OK);
}

int CDialog::MessageBoxString(int textString, int captionString, unsigned flags) {
  if (!HasLanguage()) return LanguageLibraryMissing();
  return MessageText(LoadString(textString), captionString > 0 ? LoadString(captionString) : std::string(), flags);
}

void CDialog::EnableCloseBox(bool enable) { closeBoxEnabled_ = enable; }

bool CDialog::UpdateData(bool save) { return DoDataExchange(save); }

void CDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() {
  if (closeBoxEnabled_) OnCancel();
}

void CDialog::accept() { OnOK(); }

void CDialog::reject() {
  // Escape ends the dialog only as the Cancel button would.
  if (QWidget* cancel = GetDlgItem(IDCANCEL); cancel && !cancel->isEnabled()) return;
  OnCancel();
}

void CDialog::showEvent(QShowEvent* event) {
  if (placement_) move(*placement_);
  QDialog::showEvent(event);
}

void CDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  OnClose();
}

void CDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  OnPaint(painter);
}

bool CDialog::preTranslateOnce(QKeyEvent* event) {
  if (event == keySeen_) return false;
  keySeen_ = event;
  return PreTranslateKey(event);
}

void CDialog::keyPressEvent(QKeyEvent* event) {
  const bool eaten = preTranslateOnce(event);
  keySeen_ = nullptr;  // the press has reached its last stop
  if (eaten) return;
  QDialog::keyPressEvent(event);
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
  // A key press travels from the control that has it up to the dialog; the
  // hook sees it once, at its first stop, before any control acts on it.
  if (event->type() == QEvent::KeyPress && watched != this && preTranslateOnce(static_cast<QKeyEvent*>(event)))
    return true;
  if (event->type() == QEvent::KeyRelease) keySeen_ = nullptr;
  return QDialog::eventFilter(watched, event);
}

}  // namespace ui
