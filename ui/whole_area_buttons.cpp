// Check boxes and radio buttons clickable in their whole rectangle.
#include "ui/whole_area_buttons.h"

namespace ui {

// Widens the clickable area of check boxes and radio buttons to their full rectangle, and keeps
// Tab focus on a group's checked radio.
bool CheckBox::hitButton(const QPoint& position) const { return rect().contains(position); }

bool RadioButton::hitButton(const QPoint& position) const { return rect().contains(position); }

}  // namespace ui
