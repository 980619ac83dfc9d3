// SPDX-License-Identifier: Apache-2.0
// The IPv4 address control.
#include "ui/qt/ip_address_edit.h"

#include <memory>
#include <optional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>

#include "ui/address_fields.h"

namespace ui {

namespace {

// Edits an IPv4 address in four line edits that act as one control. Keys reach eventFilter before
// the field they are meant for; HandleKey takes those that cross fields or paste a dotted text and
// leaves the rest to the line edit. The value lives only in the fields' texts, so reading an
// address parses them and setting one rewrites them. The one extra state is advanced_, which links
// a third digit to the dot typed after it.
constexpr int kFields = kAddressFields;

}  // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The final "?" lets a field be empty. "0", "25" and "255" pass; "256" and "01" are refused as
  // they are typed.
  static const QRegularExpression kOctet(QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])?$"));
  for (size_t i = 0; i < fields_.size(); ++i) {
    auto* edit = new QLineEdit(this);
    edit->setValidator(new QRegularExpressionValidator(kOctet, edit));
    edit->setAlignment(Qt::AlignCenter);
    edit->setFrame(false);
    edit->setMaxLength(3);
    edit->installEventFilter(this);
    // Tab enters the control at its first field and leaves it from any.
    if (i > 0) edit->setFocusPolicy(Qt::ClickFocus);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this,
            [this, i](const QPoint& position) { ShowContextMenu(static_cast<int>(i), position); });
    fields_[i] = edit;
    layout->addWidget(edit, 1);
    if (i + 1 < fields_.size()) layout->addWidget(new QLabel(QStringLiteral("."), this));
    // textEdited comes from the user's edits and not from setText, so filling the fields from code
    // doesn't move the focus.
    connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& value) {
      if (value.size() == 3 && i + 1 < fields_.size()) {
        SetFieldFocus(static_cast<int>(i) + 1);
        // Set after the focus has moved: the old field's FocusOut passes through eventFilter,
        // which clears the flag.
        advanced_ = true;
      }
    });
    // textChanged also fires for setText, so one SetAddress can emit addressChanged up to four
    // times, with the address half written in between.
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
    // The shift comes before the blank test so that a blank field still takes up its byte: "10",
    // blank, blank, "1" gives 0x0A000001 and returns 2.
    address <<= 8;
    if (!edit->text().isEmpty()) {
      address |= edit->text().toUInt() & 0xffu;
      ++filled;
    }
  }
  return filled;
}

void IpAddressEdit::SetAddress(std::uint32_t address) {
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
  const std::optional<std::vector<unsigned>> octets = AddressOctetsOf(text.toStdString());
  // Anything but four numbers clears the control rather than keeping the old address.
  if (!octets || octets->size() != kFields) {
    ClearAddress();
    return;
  }
  std::uint32_t address = 0;
  for (const unsigned octet : *octets) address = (address << 8) | octet;
  SetAddress(address);
}

void IpAddressEdit::SetAccessibleName(const QString& name) {
  setAccessibleName(name);
  for (QLineEdit* edit : fields_) edit->setAccessibleName(name);
}

void IpAddressEdit::SetFieldFocus(int index) {
  if (index < 0 || index >= kFields) return;
  QLineEdit* edit = fields_[static_cast<size_t>(index)];
  edit->setFocus();
  edit->selectAll();
}

// Has no range check, unlike SetFieldFocus: callers must pass an index from 0 to 3.
void IpAddressEdit::MoveCaret(int index, bool toEnd) {
  QLineEdit* edit = fields_[static_cast<size_t>(index)];
  edit->setFocus();
  edit->deselect();
  edit->setCursorPosition(toEnd ? static_cast<int>(edit->text().size()) : 0);
}

void IpAddressEdit::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  SetFieldFocus(0);
}

// Writes the numbers from field pasted->first on and leaves the caret behind the last one. With
// first 1 and the numbers 10 and 20, fields 1 and 2 are set and the caret ends in field 2.
bool IpAddressEdit::PasteText(int index, const QString& text) {
  const std::optional<PastedAddress> pasted = PastedAddressAt(text.toStdString(), index);
  if (!pasted) return false;
  int last = pasted->first;
  for (size_t k = 0; k < pasted->octets.size(); ++k) {
    last = pasted->first + static_cast<int>(k);
    fields_[static_cast<size_t>(last)]->setText(QString::number(pasted->octets[k]));
  }
  MoveCaret(last, true);
  return true;
}

void IpAddressEdit::ShowContextMenu(int index, const QPoint& position) {
  QLineEdit* edit = fields_[static_cast<size_t>(index)];
  // createStandardContextMenu leaves the menu to its caller; exec below blocks until it closes, so
  // it can be freed on return.
  std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
  // The menu's Paste (Qt names it with QLineEdit's own translated text)
  // takes whole addresses as Ctrl+V does.
  const QString pasteText = QLineEdit::tr("&Paste");
  for (QAction* action : menu->actions()) {
    // A prefix test, because the action's text can carry the shortcut after the name.
    if (!action->text().startsWith(pasteText)) continue;
    // Drops the line edit's own paste, which would otherwise run besides the one connected next.
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this, index] {
      const QString pasted = QApplication::clipboard()->text();
      if (!pasted.contains(u'.') || !PasteText(index, pasted)) fields_[static_cast<size_t>(index)]->paste();
    });
  }
  menu->exec(edit->mapToGlobal(position));
}

bool IpAddressEdit::HandleKey(int index, QKeyEvent* key) {
  QLineEdit* edit = fields_[static_cast<size_t>(index)];
  // The flag holds for one key only, so it is copied and cleared before any of the returns below.
  const bool afterAdvance = advanced_;
  advanced_ = false;
  if (key->matches(QKeySequence::Paste)) {
    const QString pasted = QApplication::clipboard()->text();
    // Digits alone go into this field as in any edit; a dotted text spreads
    // over the fields.
    if (pasted.contains(u'.')) {
      // The key is consumed even when PasteText refuses the text, so a bad dotted text changes
      // nothing.
      PasteText(index, pasted);
      return true;
    }
    return false;
  }
  // Keypad keys count as unmodified, so its arrows, Home and End work like the others.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (key->text() == QStringLiteral(".")) {
    // Typing "192" has already moved on, so the dot after it does nothing; after "10" the dot
    // makes the move. In the last field SetFieldFocus ignores index 4, and the dot is just
    // swallowed.
    if (!afterAdvance && !edit->text().isEmpty()) SetFieldFocus(index + 1);
    return true;
  }
  if (modifiers != Qt::NoModifier) return false;
  // With a selection neither end counts as reached, so Backspace and the arrows act on the
  // selection inside the field.
  const bool atStart = !edit->hasSelectedText() && edit->cursorPosition() == 0;
  const bool atEnd = !edit->hasSelectedText() && edit->cursorPosition() == edit->text().size();
  switch (key->key()) {
    case Qt::Key_Backspace:
      if (!atStart || index == 0) return false;
      MoveCaret(index - 1, true);
      // The caret already stands at the end of the previous field, so this removes its last digit;
      // an empty field just receives the caret.
      fields_[static_cast<size_t>(index - 1)]->backspace();
      return true;
    case Qt::Key_Left:
      if (!atStart || index == 0) return false;
      MoveCaret(index - 1, true);
      return true;
    case Qt::Key_Right:
      if (!atEnd || index + 1 == kFields) return false;
      MoveCaret(index + 1, false);
      return true;
    case Qt::Key_Home:
      MoveCaret(0, false);
      return true;
    case Qt::Key_End:
      MoveCaret(kFields - 1, true);
      return true;
    default:
      return false;
  }
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (watched != fields_[i]) continue;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Shift+Tab from a later field leaves the control backwards as from the first.
      if (key->key() == Qt::Key_Backtab && i > 0) {
        advanced_ = false;
        // focusNextPrevChild steps from the widget that has the focus, so the first field must
        // have it before the step back.
        fields_[0]->setFocus(Qt::OtherFocusReason);
        focusNextPrevChild(false);
        return true;
      }
      if (HandleKey(static_cast<int>(i), key)) return true;
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusOut) {
      // A click or the focus leaving ends the typing that moved the caret on.
      advanced_ = false;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ui
