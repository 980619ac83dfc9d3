// SPDX-License-Identifier: Apache-2.0
// Names of input controls from their labels.
#include "ui/qt/control_labels.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "ui/qt/ip_address_edit.h"
#include "ui/qt/layout_builder.h"

namespace ui {

namespace {

// The dynamic property of a control that holds the widget naming it.
constexpr const char* kLabelSourceProperty = "labelSource";
// The dynamic property of a static built with the no-prefix style.
constexpr const char* kNoPrefixProperty = "noPrefix";

bool IsInputKind(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::ListView:
    case ControlKind::CheckList:
    case ControlKind::IpAddress:
      return true;
    default:
      return false;
  }
}

bool HasWordCharacter(const QString& text) {
  for (const QChar ch : text)
    if (ch.isLetterOrNumber()) return true;
  return false;
}

QWidget* SourceOf(const QWidget* control) {
  return qobject_cast<QWidget*>(control->property(kLabelSourceProperty).value<QObject*>());
}

void ApplyName(QWidget* source, QWidget* control, const QString& name) {
  // Readers announce some controls (combo boxes on Linux) by the label
  // they are related to: it says the same.
  if (auto* label = qobject_cast<QLabel*>(source); label && label->buddy() == control) label->setAccessibleName(name);
  if (auto* address = qobject_cast<IpAddressEdit*>(control))
    address->SetAccessibleName(name);
  else
    control->setAccessibleName(name);
}

bool Contains(const DuRect& outer, const DuRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The control that names entry `index` by the layout rule; null when none does.
QWidget* LayoutSource(const DialogTemplate& dialogTemplate, const std::vector<QWidget*>& controls, size_t index) {
  for (size_t j = index; j-- > 0;) {
    switch (dialogTemplate.controls[j].kind) {
      case ControlKind::StaticText:
        // A separator such as ":" between two fields names nothing.
        if (HasWordCharacter(WindowTextOf(controls[j]))) return controls[j];
        continue;
      case ControlKind::CheckBox:
      case ControlKind::Radio:
      case ControlKind::GroupBox:
        return controls[j];
      case ControlKind::Button:
      case ControlKind::DefaultButton:
        j = 0;
        break;
      default:
        continue;
    }
  }
  // No text before it: the group box around it.
  for (size_t j = 0; j < dialogTemplate.controls.size(); ++j) {
    const ControlSpec& entry = dialogTemplate.controls[j];
    if (entry.kind == ControlKind::GroupBox && Contains(entry.rect, dialogTemplate.controls[index].rect))
      return controls[j];
  }
  return nullptr;
}

}  // namespace

QString WindowTextOf(const QWidget* widget) {
  const QVariant raw = widget->property("windowText");
  if (raw.isValid()) return raw.toString();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  return widget->isWindow() ? widget->windowTitle() : QString();
}

QString AccessibleNameFromText(const QString& text) {
  QString name = StripMnemonic(text).trimmed();
  while (name.endsWith(u':')) name = name.chopped(1).trimmed();
  return name;
}

void LabelControl(QWidget* source, QWidget* control) {
  if (!source || !control) return;
  control->setProperty(kLabelSourceProperty, QVariant::fromValue(static_cast<QObject*>(source)));
  if (auto* label = qobject_cast<QLabel*>(source); label && !label->buddy()) {
    label->setBuddy(control);
    SetStaticText(label, WindowTextOf(label));
  }
  if (source->isWindow())
    QObject::connect(source, &QWidget::windowTitleChanged, control,
                     [source, control] { ApplyName(source, control, AccessibleNameFromText(source->windowTitle())); });
  ApplyName(source, control, AccessibleNameFromText(WindowTextOf(source)));
}

void RefreshLabelledNames(QWidget* source) {
  if (!source) return;
  QWidget* dialog = source->window();
  const QString name = AccessibleNameFromText(WindowTextOf(source));
  for (QWidget* control : dialog->findChildren<QWidget*>())
    if (SourceOf(control) == source) ApplyName(source, control, name);
}

void SetStaticText(QLabel* label, const QString& text) {
  label->setProperty("windowText", text);
  const bool noPrefix = label->property(kNoPrefixProperty).toBool();
  // QLabel draws the mnemonic of a buddy's label and takes its shortcut.
  const bool showMnemonic = label->buddy() && label->textFormat() == Qt::PlainText;
  label->setText(noPrefix || showMnemonic || label->textFormat() != Qt::PlainText ? text : StripMnemonic(text));
  RefreshLabelledNames(label);
}

void LabelInputControls(QWidget* dialog, const DialogTemplate& dialogTemplate, const std::vector<QWidget*>& controls) {
  for (size_t i = 0; i < dialogTemplate.controls.size() && i < controls.size(); ++i) {
    if (!IsInputKind(dialogTemplate.controls[i].kind)) continue;
    QWidget* source = LayoutSource(dialogTemplate, controls, i);
    LabelControl(source ? source : dialog, controls[i]);
  }
}

}  // namespace ui
