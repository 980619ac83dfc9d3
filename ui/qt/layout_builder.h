// SPDX-License-Identifier: Apache-2.0
// The Qt backend's layout builder: a layout's controls as Qt widgets at
// absolute positions. Every control carries its ID in the dynamic property
// "controlId", so the backend, tests and automation find it by number with
// FindControl.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include "ui/layout.h"

class QButtonGroup;
class QWidget;

namespace util {
class LanguageLibrary;
}

namespace ui {

// The dynamic property that holds a control's numeric ID.
inline constexpr const char* kControlIdProperty = "controlId";

// The Qt font that stands for a template's font on this platform.
QFont DialogFont(const char* family, int pointSize);

// The dialog base units of a font.
DialogUnits UnitsForFont(const QFont& font);

QRect ToQRect(const Rect& rect);
Rect FromQRect(const QRect& rect);

// Creates the controls of `dialogTemplate` as children of `dialog`, sizes the
// dialog, and sets the title and texts from `language` (may be null or not
// loaded: the template texts are used). Returns the dialog units used.
DialogUnits BuildDialog(QWidget* dialog, const DialogTemplate& dialogTemplate, const util::LanguageLibrary* language);

// Creates one control of `entry` with `text` in `dialog`, in its font and at
// its rectangle; a radio joins `radioGroup` (made when null).
QWidget* PlaceControl(QWidget* dialog, const ControlSpec& entry, const QString& text, const DialogUnits& units,
                      QButtonGroup*& radioGroup);

// The child of `dialog` (at any depth) whose "controlId" is `id`; null when none.
QWidget* FindControl(const QWidget* dialog, int id);

// The numeric ID a control carries; 0 when it has none.
int ControlId(const QWidget* control);

// StripMnemonic of ui/layout.h for a Qt text.
QString StripMnemonic(const QString& text);

}  // namespace ui
