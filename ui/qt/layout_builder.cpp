// SPDX-License-Identifier: Apache-2.0
// The layout builder of the Qt backend: one Qt widget per control.
#include "ui/qt/layout_builder.h"

#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "ui/qt/control_labels.h"
#include "ui/qt/hyperlink.h"
#include "ui/qt/ip_address_edit.h"
#include "ui/qt/list_view.h"
#include "ui/qt/whole_area_buttons.h"
#include "util/language_library.h"

namespace ui {

// Turns a dialog template into Qt widgets at fixed pixel positions. BuildDialog picks the font,
// measures it into dialog units, sizes and titles the dialog and makes the controls in template
// order. CreateControl chooses the widget for a kind, and PlaceControl adds the ID, font,
// rectangle and the styles that any kind can have. The dialog's font has to be set before its
// controls are placed, since they copy it. FindControl and ControlId read the ID back from the
// widget's property.
QFont DialogFont(const char* family, int pointSize) {
  QFont font;
  const QString name = QString::fromUtf8(family ? family : "");
  // The Windows dialog fonts have no namesake here; the desktop's sans-serif
  // face stands in for them.
  if (name.isEmpty() || name.startsWith(QLatin1String("MS "), Qt::CaseInsensitive) ||
      name.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0) {
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
  } else {
    font.setFamily(name);
  }
  // Qt accepts only point sizes above 0, so zero or a negative size becomes 8.
  font.setPointSize(pointSize > 0 ? pointSize : 8);
  return font;
}

DialogUnits UnitsForFont(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  DialogUnits units;
  // The string has 52 letters, so dividing by 26 gives twice the average width, and adding 1
  // before halving rounds it. A width of 338 gives 13, then 14 / 2 = 7 for an average of 6.5. The
  // lower bound of 1 keeps a base unit from being zero.
  units.baseX = std::max(1, (alphabet / 26 + 1) / 2);
  units.baseY = std::max(1, metrics.height());
  return units;
}

QRect ToQRect(const Rect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }
Rect FromQRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

QString StripMnemonic(const QString& text) { return QString::fromStdString(StripMnemonic(text.toStdString())); }

namespace {

QString TextOf(const ControlSpec& entry, const util::LanguageLibrary* language) {
  return QString::fromStdString(LayoutText(entry.textString, entry.templateText, language));
}

}  // namespace

// Makes the widget as a child of the dialog, which then owns it, and applies the styles that
// belong to its kind. radioGroup is passed by reference because the first radio of a group creates
// the button group that the next ones join.
static QWidget* CreateControl(QWidget* dialog, const ControlSpec& entry, const QString& text, QButtonGroup*& radioGroup) {
  switch (entry.kind) {
    case ControlKind::StaticText:
    case ControlKind::Picture: {
      auto* label = new QLabel(dialog);
      Qt::Alignment align = Qt::AlignLeft;
      if (entry.style & style::Center) align = Qt::AlignHCenter;
      // Tested after Center, so Right wins when both bits are set; in the same way Sunken below
      // replaces Border.
      if (entry.style & style::Right) align = Qt::AlignRight;
      label->setAlignment(align | Qt::AlignTop);
      label->setTextFormat(Qt::PlainText);
      if (entry.kind == ControlKind::StaticText) {
        label->setWordWrap(true);
        label->setProperty("noPrefix", (entry.style & style::NoPrefix) != 0);
        SetStaticText(label, text);
      }
      if (entry.style & style::Border) label->setFrameStyle(QFrame::Box | QFrame::Plain);
      if (entry.style & style::Sunken) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return label;
    }
    case ControlKind::LinkStatic: {
      auto* linkControl = new CStaticLink("", false, dialog);
      // SetWindowText rather than setText, because the link control keeps the unchanged text and
      // passes it on when it is activated.
      linkControl->SetWindowText(text);
      return linkControl;
    }
    case ControlKind::EtchedLine: {
      auto* line = new QFrame(dialog);
      // The longer side gives the direction; a square rectangle becomes a horizontal line.
      line->setFrameShape(entry.rect.height > entry.rect.width ? QFrame::VLine : QFrame::HLine);
      line->setFrameShadow(QFrame::Sunken);
      return line;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(dialog);
      if (entry.style & style::Password) edit->setEchoMode(QLineEdit::Password);
      if (entry.style & style::ReadOnly) edit->setReadOnly(true);
      // The pattern also accepts an empty text, so the user can clear the field.
      if (entry.style & style::Number)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      edit->setText(text);
      return edit;
    }
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
      auto* button = new QPushButton(text, dialog);
      // In a QDialog a push button is auto-default unless told otherwise and would take Enter from
      // the default button while it has the focus.
      button->setAutoDefault(false);
      button->setDefault(entry.kind == ControlKind::DefaultButton);
      return button;
    }
    case ControlKind::CheckBox: {
      auto* box = new CheckBox(text, dialog);
      return box;
    }
    case ControlKind::Radio: {
      auto* radio = new RadioButton(text, dialog);
      // Exclusivity comes from the button group and not from the shared parent, so one dialog can
      // hold several independent radio groups.
      radio->setAutoExclusive(false);
      if (!radioGroup) {
        radioGroup = new QButtonGroup(dialog);
        radioGroup->setExclusive(true);
      }
      // The button's ID is the number of buttons already in the group, so the radios are numbered
      // 0, 1, 2 in template order.
      radioGroup->addButton(radio, static_cast<int>(radioGroup->buttons().size()));
      return radio;
    }
    case ControlKind::GroupBox: {
      auto* group = new QGroupBox(StripMnemonic(text), dialog);
      // The title has lost its mnemonic, so the full text is kept in a property.
      group->setProperty("windowText", text);
      return group;
    }
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(dialog);
      combo->setEditable(!(entry.style & style::DropDownList));
      return combo;
    }
    case ControlKind::ListView: {
      auto* list = new ReportListView(dialog);
      // ReportListView starts with single selection, so only a list without that style needs a
      // change.
      if (!(entry.style & style::SingleSelection)) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
      list->setFrameShape((entry.style & style::Border) ? QFrame::StyledPanel : QFrame::NoFrame);
      return list;
    }
    case ControlKind::CheckList: {
      auto* list = new QListWidget(dialog);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      return list;
    }
    case ControlKind::IpAddress:
      return new IpAddressEdit(dialog);
  }
  // Reached for a kind the switch doesn't handle; the caller still gets a widget it can place.
  return new QWidget(dialog);
}

QWidget* PlaceControl(QWidget* dialog, const ControlSpec& entry, const QString& text, const DialogUnits& units,
                      QButtonGroup*& radioGroup) {
  QWidget* control = CreateControl(dialog, entry, text, radioGroup);
  control->setProperty(kControlIdProperty, entry.id);
  // The font comes before the size hint below, since a combo box's height depends on it.
  control->setFont(dialog->font());
  QRect rect = ToQRect(units.toPixels(entry.rect));
  // A combo box's template height includes its drop-down list; the closed box
  // takes the height its style asks for.
  if (entry.kind == ControlKind::ComboBox) rect.setHeight(control->sizeHint().height());
  control->setGeometry(rect);
  if (entry.style & style::Disabled) control->setEnabled(false);
  if (entry.style & style::Hidden) control->hide();
  // Tab skips the control, but a click can still give it the focus.
  if (entry.style & style::NoTabStop) control->setFocusPolicy(Qt::ClickFocus);
  return control;
}

DialogUnits BuildDialog(QWidget* dialog, const DialogTemplate& dialogTemplate, const util::LanguageLibrary* language) {
  const QFont font = DialogFont(dialogTemplate.fontFamily, dialogTemplate.fontPointSize);
  dialog->setFont(font);
  const DialogUnits units = UnitsForFont(font);
  const Size size = units.toPixels(dialogTemplate.width, dialogTemplate.height);
  dialog->setFixedSize(size.width, size.height);

  dialog->setWindowTitle(
      QString::fromStdString(LayoutText(dialogTemplate.captionString, dialogTemplate.caption, language)));

  // Null until a radio is placed; PlaceControl then hands the new group back through this
  // variable. Radios A and B followed by a radio C with the group style give one group of A and B
  // and another that starts with C.
  QButtonGroup* radioGroup = nullptr;
  std::vector<QWidget*> groupBoxes;
  std::vector<QWidget*> controls;
  for (const ControlSpec& entry : dialogTemplate.controls) {
    // A control with the group style ends the radio group before it.
    if (entry.style & style::Group) radioGroup = nullptr;
    QWidget* control = PlaceControl(dialog, entry, TextOf(entry, language), units, radioGroup);
    if (entry.kind == ControlKind::GroupBox) groupBoxes.push_back(control);
    // One entry per template control, group boxes included, so index i here matches
    // dialogTemplate.controls[i].
    controls.push_back(control);
  }
  // Creation order is the Tab order; each input control takes its name from its label.
  LabelInputControls(dialog, dialogTemplate, controls);
  // Frames go behind the controls they surround.
  for (QWidget* group : groupBoxes) group->lower();
  return units;
}

QWidget* FindControl(const QWidget* dialog, int id) {
  if (!dialog) return nullptr;
  // The search goes through all depths, and when an ID occurs twice the first child found wins.
  const QList<QWidget*> children = dialog->findChildren<QWidget*>();
  for (QWidget* child : children) {
    const QVariant value = child->property(kControlIdProperty);
    // An unset property would convert to 0, so without the validity test a search for ID 0 would
    // match widgets that have no ID.
    if (value.isValid() && value.toInt() == id) return child;
  }
  return nullptr;
}

// A result of 0 can mean a null control, one without an ID, or one whose ID is 0.
int ControlId(const QWidget* control) {
  if (!control) return 0;
  const QVariant value = control->property(kControlIdProperty);
  return value.isValid() ? value.toInt() : 0;
}

}  // namespace ui
