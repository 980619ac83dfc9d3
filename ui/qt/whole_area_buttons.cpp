// SPDX-License-Identifier: Apache-2.0
// Check boxes and radio buttons clickable in their whole rectangle.
#include "ui/qt/whole_area_buttons.h"

#include <QButtonGroup>

namespace ui {

// Hit tests accept a point anywhere in the widget's rect, and a radio button that becomes checked
// takes over its group's Tab stop.
bool CheckBox::hitButton(const QPoint& position) const { return rect().contains(position); }

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
  connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
    // The button losing its check also emits toggled; only the newly checked one updates the
    // group.
    if (!checked || !group()) return;
    for (QAbstractButton* button : group()->buttons()) {
      const Qt::FocusPolicy policy = button->focusPolicy();
      // Only the Tab bit changes, so click focus stays.
      button->setFocusPolicy(button == this ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                            : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
  });
}

bool RadioButton::hitButton(const QPoint& position) const { return rect().contains(position); }

}  // namespace ui
