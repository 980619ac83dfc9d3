// SPDX-License-Identifier: Apache-2.0
// Check boxes and radio buttons that take a click anywhere in their
// rectangle. Qt's own take one only on the indicator and the text, so a
// control laid out wider than its text lost every click in its empty part;
// the dialogs' layouts size these controls as the area a user may click.
#pragma once

#include <QCheckBox>
#include <QRadioButton>

namespace ui {

class CheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& position) const override;
};

// In a group of radio buttons, Tab stops at the checked one (arrows move
// within the group), as on the platform the dialogs come from; Qt alone
// stops at the first of the group until one has had the focus.
class RadioButton : public QRadioButton {
 public:
  RadioButton(const QString& text, QWidget* parent);

 protected:
  bool hitButton(const QPoint& position) const override;
};

}  // namespace ui
