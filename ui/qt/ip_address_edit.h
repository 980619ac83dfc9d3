// SPDX-License-Identifier: Apache-2.0
// The IPv4 address control: four fields of 0-255 separated by dots, edited
// as one address. Typing a third digit moves to the next field, and a dot
// typed right after that move is taken as its separator and moves no
// further; a dot after a field with digits moves to the next field. A
// field's selected text is replaced by what is typed. Pasting "a.b.c.d"
// fills all four fields (a shorter dotted text fills the fields from the
// current one on). Backspace at the start of a field deletes the last digit
// of the field before it, the arrow keys cross from one field to the next,
// Home and End go to the start and end of the whole address, and Tab leaves
// the control. A field left empty is blank; the control is blank when all
// four are.
#pragma once

#include <array>
#include <cstdint>

#include <QWidget>

class QLineEdit;

namespace ui {

class IpAddressEdit : public QWidget {
  Q_OBJECT

 public:
  explicit IpAddressEdit(QWidget* parent = nullptr);

  // The address with field 0 in the top byte; blank fields count as 0.
  // Returns the number of fields that are not blank (the Windows rule).
  int GetAddress(std::uint32_t& address) const;
  void SetAddress(std::uint32_t address);
  void ClearAddress();
  bool IsBlank() const;

  // "a.b.c.d" (blank fields as 0), "" when blank. setText accepts the same
  // form; a text that is not one leaves the control blank.
  QString text() const;
  void setText(const QString& text);

  // Gives the input focus to field `field` (0-3), its text selected.
  void SetFieldFocus(int field);
  QLineEdit* field(int index) const { return fields_[static_cast<size_t>(index)]; }

  // Names the control and its four fields for screen readers.
  void SetAccessibleName(const QString& name);

 signals:
  void addressChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool HandleKey(int index, QKeyEvent* key);
  // Puts `text` into the fields from `index` on; false (nothing changed)
  // when it is not one to four dotted numbers of 0-255 that fit.
  bool PasteText(int index, const QString& text);
  void ShowContextMenu(int index, const QPoint& position);
  void MoveCaret(int index, bool toEnd);

  std::array<QLineEdit*, 4> fields_{};
  // Set when a third digit has just moved the caret on: the dot the user
  // types next separates the same two fields.
  bool advanced_ = false;
};

}  // namespace ui
