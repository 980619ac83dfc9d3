// The IPv4 address control: four fields of 0-255 separated by dots. Typing a
// third digit or a dot moves to the next field; Backspace in an empty field
// moves back. A field left empty is blank; the control is blank when all
// four are.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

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

  // Gives the input focus to field `field` (0-3).
  void SetFieldFocus(int field);
  QLineEdit* field(int index) const { return fields_[static_cast<size_t>(index)]; }

 signals:
  void addressChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  std::array<QLineEdit*, 4> fields_{};
};

}  // namespace ui
