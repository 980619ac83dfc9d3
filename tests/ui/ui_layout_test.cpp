// SPDX-License-Identifier: Apache-2.0
// The layout builder: every control of a table becomes a widget of its kind
// at the pixel rectangle its dialog units give, carrying its ID.
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "tests/support/dialog_test_support.h"
#include "ui/dialog_base.h"
#include "ui/qt/hyperlink.h"
#include "ui/qt/ip_address_edit.h"
#include "ui/qt/layout_builder.h"
#include "ui/qt/list_view.h"

namespace {

using ui::ControlKind;
namespace st = ui::style;

// Rectangles are in dialog units: x and width in quarters of the base width, y and height in
// eighths of the base height. Table order matters too: st::Group on 11 and 21 starts a radio group
// that runs to the next such mark, and edit 13 stands among the first group's radios on purpose.
const ui::DialogTemplate& SampleTemplate() {
  static const ui::DialogTemplate sample{
      900, 0, "Sample", 200, 120, "MS Shell Dlg", 8,
      {
          {ControlKind::GroupBox, 10, {4, 4, 120, 60}, 0, 0, "&Version"},
          {ControlKind::Radio, 11, {10, 14, 50, 10}, st::Group, 0, "V1"},
          {ControlKind::Radio, 12, {10, 26, 50, 10}, 0, 0, "V3"},
          {ControlKind::Edit, 13, {10, 38, 60, 12}, st::Password, 0, "secret"},
          {ControlKind::Radio, 14, {70, 14, 50, 10}, 0, 0, "Both"},
          {ControlKind::Radio, 21, {10, 70, 50, 10}, st::Group, 0, "A"},
          {ControlKind::Radio, 22, {70, 70, 50, 10}, 0, 0, "B"},
          {ControlKind::StaticText, 30, {130, 4, 60, 20}, 0, 0, "Save && &quit"},
          {ControlKind::StaticText, 31, {130, 26, 60, 8}, st::Hidden, 0, ""},
          {ControlKind::CheckBox, 32, {130, 36, 60, 10}, st::Disabled, 0, "Check"},
          {ControlKind::ComboBox, 33, {130, 48, 60, 60}, st::DropDownList, 0, ""},
          {ControlKind::ListView, 34, {4, 84, 90, 30}, st::SingleSelection | st::Border, 0, ""},
          {ControlKind::CheckList, 35, {100, 84, 40, 30}, 0, 0, ""},
          {ControlKind::IpAddress, 36, {130, 62, 64, 12}, 0, 0, ""},
          {ControlKind::LinkStatic, 37, {146, 84, 50, 8}, 0, 0, ""},
          {ControlKind::EtchedLine, 38, {4, 116, 190, 1}, 0, 0, ""},
          {ControlKind::Picture, 39, {146, 96, 16, 16}, 0, 0, ""},
          {ControlKind::DefaultButton, 1, {100, 100, 40, 14}, 0, 0, "OK"},
          {ControlKind::Button, 2, {150, 100, 40, 14}, 0, 0, "Cancel"},
      }};
  return sample;
}

// The class name is the one Qt's meta-object gives, namespace included. A class without Q_OBJECT
// would report its base class instead.
struct KindCase {
  int id;
  const char* className;
};

TEST(DialogLayout, EveryControlIsAWidgetOfItsKindAtItsPixelRectangle) {
  ASSERT_NE(ui_test::App(), nullptr);
  QWidget dialog;
  // The builder fills a plain QWidget and returns the base units it used, which the checks below
  // need to work out the pixels.
  const ui::DialogUnits units = ui::BuildDialog(&dialog, SampleTemplate(), nullptr);

  const QFont font = ui::DialogFont("MS Shell Dlg", 8);
  const QFontMetrics metrics(font);
  const int alphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The 52 letters' width divided by 26 is twice the average width, and adding 1 before halving
  // rounds it: a width of 338 gives 13, then 14 / 2 = 7, where the exact average is 6.5.
  EXPECT_EQ(units.baseX, (alphabet / 26 + 1) / 2);
  EXPECT_EQ(units.baseY, metrics.height());
  // With base units of 6 and 13, the 200 by 120 dialog would be 300 by 195 pixels.
  EXPECT_EQ(dialog.size(), QSize(static_cast<int>(std::lround(200 * units.baseX / 4.0)),
                                 static_cast<int>(std::lround(120 * units.baseY / 8.0))));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sample"));

  const KindCase kinds[] = {
      {10, "QGroupBox"}, {11, "QRadioButton"}, {13, "QLineEdit"},  {30, "QLabel"},
      {32, "QCheckBox"}, {33, "QComboBox"},    {34, "ui::ReportListView"}, {35, "QListWidget"},
      {36, "ui::IpAddressEdit"}, {37, "CStaticLink"}, {38, "QFrame"}, {39, "QLabel"},
      {1, "QPushButton"}, {2, "QPushButton"},
  };
  for (const KindCase& kind : kinds) {
    QWidget* control = ui::FindControl(&dialog, kind.id);
    ASSERT_NE(control, nullptr) << kind.id;
    EXPECT_STREQ(control->metaObject()->className(), kind.className) << kind.id;
    EXPECT_EQ(ui::ControlId(control), kind.id);
  }
  for (const ui::ControlSpec& entry : SampleTemplate().controls) {
    if (entry.kind == ControlKind::ComboBox) continue;  // closed height comes from the style
    // Position and size are rounded separately, and dividing by 4.0 keeps the fraction until then:
    // x = 10 at a base width of 7 is 17.5 and becomes 18, where integer division would give 17.
    const QRect expected(static_cast<int>(std::lround(entry.rect.x * units.baseX / 4.0)),
                         static_cast<int>(std::lround(entry.rect.y * units.baseY / 8.0)),
                         static_cast<int>(std::lround(entry.rect.width * units.baseX / 4.0)),
                         static_cast<int>(std::lround(entry.rect.height * units.baseY / 8.0)));
    EXPECT_EQ(ui::FindControl(&dialog, entry.id)->geometry(), expected) << entry.id;
  }
  // An ID that is not in the table gives null, not some other control.
  EXPECT_EQ(ui::FindControl(&dialog, 4242), nullptr);
}

TEST(DialogLayout, StylesAndTemplateTextsApply) {
  ASSERT_NE(ui_test::App(), nullptr);
  QWidget dialog;
  ui::BuildDialog(&dialog, SampleTemplate(), nullptr);
  // This dialog is never shown, so isVisible() would be false for all its controls; isHidden()
  // singles out the one hidden by its own style.
  EXPECT_TRUE(ui::FindControl(&dialog, 31)->isHidden());
  EXPECT_FALSE(ui::FindControl(&dialog, 32)->isEnabled());
  EXPECT_EQ(ui_test::ControlAs<QLineEdit>(&dialog, 13)->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(ui_test::ControlAs<QComboBox>(&dialog, 33)->isEditable());
  EXPECT_TRUE(ui_test::ControlAs<QPushButton>(&dialog, 1)->isDefault());
  EXPECT_FALSE(ui_test::ControlAs<QPushButton>(&dialog, 2)->isDefault());
  // A static shows the mnemonic rule's text; the group box title too.
  EXPECT_EQ(ui_test::ControlAs<QLabel>(&dialog, 30)->text(), QStringLiteral("Save & quit"));
  EXPECT_EQ(ui_test::ControlAs<QGroupBox>(&dialog, 10)->title(), QStringLiteral("Version"));
}

// The groups are 11, 12, 14 and 21, 22. Qt by default makes radio buttons that share a parent
// exclusive as one set, so a choice in one group would clear the other unless the builder keeps
// them apart.
TEST(DialogLayout, RadioGroupsAreExclusiveWithinThemselvesOnly) {
  ASSERT_NE(ui_test::App(), nullptr);
  QWidget dialog;
  ui::BuildDialog(&dialog, SampleTemplate(), nullptr);
  auto radio = [&](int id) { return ui_test::ControlAs<QRadioButton>(&dialog, id); };
  radio(11)->click();
  radio(21)->click();
  EXPECT_TRUE(radio(11)->isChecked());
  EXPECT_TRUE(radio(21)->isChecked());
  // The edit between radios 12 and 14 does not end their group.
  radio(14)->click();
  // Radio 14 clears 11 although an edit comes between them in the table, and 21 in the other group
  // keeps its check.
  EXPECT_FALSE(radio(11)->isChecked());
  EXPECT_TRUE(radio(21)->isChecked());
  radio(22)->click();
  EXPECT_FALSE(radio(21)->isChecked());
  EXPECT_TRUE(radio(14)->isChecked());
}

// A doubled mark becomes one ampersand and a single mark is dropped. In "a&&&b" the first two give
// "&" and the third goes, which leaves "a&b"; a mark at the very end goes as well.
TEST(DialogLayout, MnemonicRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"&Start", "Start"}, {"Save && quit", "Save & quit"}, {"a&&&b", "a&b"}, {"trailing&", "trailing"}, {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(ui::StripMnemonic(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
}

// Input controls take their names from their labels in the layout.
const ui::DialogTemplate& LabelledTemplate() {
  // Names follow table order, not position on the dialog: an input takes its name from what stands
  // before it in this list. Edit 52 sits at the top right but is listed after button 51, so moving
  // an entry can change a name even when its rectangle stays the same.
  static const ui::DialogTemplate labelled{
      902, 0, "Labels", 200, 150, "MS Shell Dlg", 8,
      {
          {ControlKind::Edit, 40, {4, 4, 60, 12}, 0, 0, ""},
          {ControlKind::StaticText, 41, {4, 20, 40, 8}, 0, 0, "&Name:"},
          {ControlKind::Edit, 42, {50, 20, 60, 12}, 0, 0, ""},
          {ControlKind::StaticText, 43, {4, 36, 40, 8}, 0, 0, "Address :"},
          {ControlKind::Edit, 44, {50, 36, 30, 12}, 0, 0, ""},
          {ControlKind::StaticText, 45, {82, 36, 6, 8}, 0, 0, ":"},
          {ControlKind::Edit, 46, {90, 36, 30, 12}, 0, 0, ""},
          {ControlKind::Radio, 47, {4, 52, 60, 10}, st::Group, 0, "&Own file:"},
          {ControlKind::Edit, 48, {16, 64, 60, 12}, st::ReadOnly, 0, ""},
          {ControlKind::GroupBox, 49, {4, 80, 120, 30}, 0, 0, "Devices"},
          {ControlKind::CheckList, 50, {10, 90, 100, 12}, 0, 0, ""},
          {ControlKind::Button, 51, {130, 90, 40, 14}, 0, 0, "Go"},
          {ControlKind::Edit, 52, {130, 4, 60, 12}, 0, 0, ""},
          {ControlKind::StaticText, 53, {4, 116, 20, 8}, 0, 0, "From:"},
          {ControlKind::IpAddress, 54, {30, 116, 70, 12}, 0, 0, ""},
          {ControlKind::DefaultButton, 1, {100, 132, 40, 14}, 0, 0, "OK"},
      }};
  return labelled;
}

// Adds nothing to CDialog. The test needs a real dialog, not a bare widget filled by the builder,
// because it later changes texts and the title through the dialog's own calls.
class LabelledDialog : public ui::CDialog {
 public:
  LabelledDialog() : ui::CDialog(LabelledTemplate()) {}
};

QString NameOf(const ui::CDialog* dialog, int id) { return ui_test::AccessibleName(ui_test::Control(dialog, id)); }

TEST(DialogLayout, InputControlsAreNamedByTheirLabels) {
  ASSERT_NE(ui_test::App(), nullptr);
  LabelledDialog dialog;
  ui_test::RunModal<LabelledDialog>(dialog, [&](LabelledDialog& d) {
    const std::pair<int, const char*> names[] = {
        {40, "Labels"},    // nothing before it: the dialog's title
        {42, "Name"},      // mnemonic and colon cut
        {44, "Address"},   // space before the colon cut too
        {46, "Address"},   // a separator names nothing: the label before it does
        {48, "Own file"},  // introduced by a radio button
        {50, "Devices"},   // the group box it opens
        {52, "Labels"},    // after a push button, outside any group: the title
        {54, "From"},
    };
    for (const auto& [id, name] : names) EXPECT_EQ(NameOf(&d, id), QString::fromUtf8(name)) << id;
    auto* address = ui_test::ControlAs<ui::IpAddressEdit>(&d, 54);
    // The focus sits in one of the four inner fields, so the name has to be on them as well as on
    // the control around them.
    for (int field = 0; field < 4; ++field) EXPECT_EQ(address->field(field)->accessibleName(), "From") << field;
    EXPECT_EQ(ui_test::ControlAs<QLabel>(&d, 41)->buddy(), ui_test::Control(&d, 42));
    // Edits 44 and 46 are both named Address, but a QLabel holds a single buddy, and the first
    // input after it takes that place.
    EXPECT_EQ(ui_test::ControlAs<QLabel>(&d, 43)->buddy(), ui_test::Control(&d, 44)) << "a label has one buddy";
    EXPECT_EQ(ui_test::ControlAs<QLabel>(&d, 53)->buddy(), ui_test::Control(&d, 54));
    // The name has lost its mark and colon, while the dialog still returns the text as the
    // template gave it.
    EXPECT_EQ(d.GetItemText(41), "&Name:");
    ui_test::SaveScreenshot(&d, "labelled_controls");

    // The label's mnemonic gives its field the focus.
    ui::WidgetOf(d)->activateWindow();
    // Mnemonics work through Qt's shortcuts, which need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(ui::WidgetOf(d)));
    // Starts from another edit, so that finding the focus on 42 afterwards proves the mnemonic
    // moved it.
    ui_test::Control(&d, 40)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(ui_test::ControlIdOf(QApplication::focusWidget()), 42);

    // Texts set later rename what they label, and a new mnemonic works.
    d.SetItemText(41, "&Full name:");
    d.SetItemText(47, "Key file");
    d.SetWindowTitle("Renamed");
    EXPECT_EQ(NameOf(&d, 42), "Full name");
    EXPECT_EQ(NameOf(&d, 48), "Key file");
    EXPECT_EQ(NameOf(&d, 40), "Renamed");
    ui_test::Control(&d, 40)->setFocus();
    // The mnemonic is now F, and the focus was put back on 40 first, since it was still on 42 from
    // the Alt+N above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(ui_test::ControlIdOf(QApplication::focusWidget()), 42);
  });
}

}  // namespace
