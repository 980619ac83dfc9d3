// The IPv4 address control.
#include "ui/ip_address_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace ui {

IpAddressEdit::IpAddressEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The optional group lets a field be empty, and a leading zero is refused: "0" and "10" pass,
  // "01" and "256" do not.
  static const QRegularExpression kOctet(QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])?$"));
  for (size_t i = 0; i < fields_.size(); ++i) {
    auto* edit = new QLineEdit(this);
    edit->setValidator(new QRegularExpressionValidator(kOctet, edit));
    edit->setAlignment(Qt::AlignCenter);
    edit->setFrame(false);
    edit->setMaxLength(3);
    // The filter sees a field's key presses before the field does, which lets eventFilter take the
    // ones that move between fields.
    edit->installEventFilter(this);
    fields_[i] = edit;
    layout->addWidget(edit, 1);
    if (i + 1 < fields_.size()) layout->addWidget(new QLabel(QStringLiteral("."), this));
    // textEdited comes only from the user's editing, so SetAddress and setText fill the fields
    // without moving the focus.
    connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& value) {
      if (value.size() == 3 && i + 1 < fields_.size()) SetFieldFocus(static_cast<int>(i) + 1);
    });
    // textChanged also follows changes made by code. One SetAddress can therefore emit
    // addressChanged up to four times, and a handler may read a mix of old and new fields.
    connect(edit, &QLineEdit::textChanged, this, &IpAddressEdit::addressChanged);
  }
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(fields_[0]);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

int IpAddressEdit::GetAddress(std::uint32_t& address) const {
  address = 0;
  int filled = 0;
  for (QLineEdit* edit : fields_) {
    // The shift runs for a blank field too, so later fields keep their bytes: 10, blank, 0, 1
    // gives 0x0A000001 and returns 3.
    address <<= 8;
    if (!edit->text().isEmpty()) {
      address |= edit->text().toUInt() & 0xffu;
      ++filled;
    }
  }
  return filled;
}

void IpAddressEdit::SetAddress(std::uint32_t address) {
  // Field 0 takes the top byte (shift 24) and field 3 the lowest (shift 0): 0xC0A80001 shows
  // 192.168.0.1. Address 0 writes "0" in each field, which is not blank.
  for (size_t i = 0; i < fields_.size(); ++i)
    fields_[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xffu));
}

void IpAddressEdit::ClearAddress() {
  for (QLineEdit* edit : fields_) edit->clear();
}

bool IpAddressEdit::IsBlank() const {
  for (QLineEdit* edit : fields_)
    if (!edit->text().isEmpty()) return false;
  return true;
}

QString IpAddressEdit::text() const {
  if (IsBlank()) return {};
  QStringList parts;
  for (QLineEdit* edit : fields_) parts << QString::number(edit->text().toUInt());
  return parts.join('.');
}

void IpAddressEdit::setText(const QString& text) {
  const QStringList parts = text.trimmed().split('.');
  std::uint32_t address = 0;
  bool valid = parts.size() == 4;
  for (const QString& part : parts) {
    bool ok = false;
    const unsigned value = part.toUInt(&ok);
    if (!ok || value > 255 || part.size() > 3) valid = false;
    // The loop goes on after a bad part, but the value is used only when there were exactly four
    // good ones.
    address = (address << 8) | (value & 0xffu);
  }
  if (valid)
    SetAddress(address);
  else
    ClearAddress();
}

void IpAddressEdit::SetFieldFocus(int index) {
  // A dot typed in the last field asks for index 4, which ends here with the focus unchanged.
  if (index < 0 || index >= static_cast<int>(fields_.size())) return;
  QLineEdit* edit = fields_[static_cast<size_t>(index)];
  edit->setFocus();
  edit->selectAll();
}

void IpAddressEdit::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  SetFieldFocus(0);
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (watched != fields_[i]) continue;
    const int index = static_cast<int>(i);
    if (key->text() == QStringLiteral(".")) {
      // A dot in an empty field is swallowed without moving, so a doubled dot does not skip a
      // field.
      if (!fields_[i]->text().isEmpty()) SetFieldFocus(index + 1);
      return true;
    }
    // With text in the field, Backspace goes on to the line edit. Moving back selects the whole
    // previous field, so the next Backspace clears it.
    if (key->key() == Qt::Key_Backspace && fields_[i]->text().isEmpty() && index > 0) {
      SetFieldFocus(index - 1);
      return true;
    }
    if (key->key() == Qt::Key_Right && fields_[i]->cursorPosition() == fields_[i]->text().size() &&
        index + 1 < static_cast<int>(fields_.size())) {
      // The arrow keys set the focus directly because SetFieldFocus would select the text instead
      // of placing the cursor at the near edge.
      fields_[i + 1]->setFocus();
      fields_[i + 1]->setCursorPosition(0);
      return true;
    }
    if (key->key() == Qt::Key_Left && fields_[i]->cursorPosition() == 0 && index > 0) {
      fields_[i - 1]->setFocus();
      fields_[i - 1]->end(false);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ui
