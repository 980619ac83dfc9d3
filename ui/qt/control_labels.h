// SPDX-License-Identifier: Apache-2.0
// Names of a dialog's input controls, for keyboard and screen-reader users.
// Every edit, list, combo box and IPv4 control is named by the text that
// labels it in the layout: the static text before it, or else the check
// box, radio button or group box that introduces it, or else the dialog's
// title. A static text that names a control becomes its buddy, so the
// static's mnemonic ("&Name:" and Alt+N) gives that control the focus. The
// names follow the texts: a text set later renames the controls it labels.
#pragma once

#include <vector>

#include <QString>

class QLabel;
class QWidget;

namespace ui {

struct DialogTemplate;

// The name a label's text gives a control: mnemonic marks removed,
// surrounding spaces and a trailing colon cut ("&User name :" -> "User name").
QString AccessibleNameFromText(const QString& text);

// The Windows-style text a widget shows, with its mnemonic marks: the text
// kept in the property "windowText" when set, else the label's or button's
// text, the group box's title, or a window's title.
QString WindowTextOf(const QWidget* widget);

// Makes `source` (a static text, check box, radio button, group box or the
// dialog itself) name `control`; a static text without a buddy becomes the
// control's buddy.
void LabelControl(QWidget* source, QWidget* control);

// Renames the controls that `source` names; called when its text changes.
void RefreshLabelledNames(QWidget* source);

// Sets the text a static shows for a Windows-style text (kept as given in
// the property "windowText"): a static that is a buddy shows its mnemonic,
// any other shows the text without the marks; a static built with the
// no-prefix style shows "&" as it stands.
void SetStaticText(QLabel* label, const QString& text);

// Applies the naming rule to the controls `controls` that the builder made
// for `dialogTemplate` (one per template entry, in order) in `dialog`.
void LabelInputControls(QWidget* dialog, const DialogTemplate& dialogTemplate, const std::vector<QWidget*>& controls);

}  // namespace ui
