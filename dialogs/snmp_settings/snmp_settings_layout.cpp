// SPDX-License-Identifier: Apache-2.0
// Template 3002 and the two community layouts of the SNMP settings dialog.
#include "dialogs/snmp_settings/snmp_settings_layout.h"

#include <cmath>

#include "resources/string_ids.h"

namespace snmp_settings {

namespace {

using ui::ControlKind;
namespace style = ui::style;

// The base units the community layouts' pixel numbers were drawn with.
constexpr double kClassicBaseX = 6.0;
constexpr double kClassicBaseY = 13.0;

// Multiplies before dividing, so only the final result is rounded. A width of 366 at a base of 8
// becomes 366 * 8 / 6 = 488, and 315 at a base of 7 gives 367.5, which rounds up to 368.
int ScaleX(int pixels, const ui::DialogUnits& units) {
  return static_cast<int>(std::lround(pixels * units.baseX / kClassicBaseX));
}
// The vertical scale is independent of the horizontal one: a height of 521 at a base of 16 becomes
// 641, while a base of 13 leaves it unchanged.
int ScaleY(int pixels, const ui::DialogUnits& units) {
  return static_cast<int>(std::lround(pixels * units.baseY / kClassicBaseY));
}

// Positions are dialog units, unlike the pixel values of the community layouts below. The
// community controls are missing on purpose, since the dialog creates them only for hosts that
// need them.
ui::DialogTemplate MakeTemplate() {
  ui::DialogTemplate t;
  t.id = kSnmpSettingsTemplateId;
  t.captionString = strings::kSnmpSettingsTitle;
  t.caption = "SNMP Setting";
  t.width = 244;
  t.height = 278;
  // The Group style marks the first radio of each set, and the dialog reads and sets a set through
  // that radio's ID, so the radios of a set must stay in order. OK starts disabled until the first
  // evaluation allows it. As in Windows dialog templates, a combo box height includes its opened
  // list, which is why those rectangles run over the rows below.
  t.controls = {
      {ControlKind::GroupBox, ids::kVersionGroup, {17, 6, 210, 28}, 0, strings::kVersionGroup, "Version"},
      {ControlKind::Radio, ids::kVersionV1V2c, {27, 17, 52, 10}, style::Group, strings::kV1V2Label, "V1,V2"},
      {ControlKind::Radio, ids::kVersionV3, {85, 17, 44, 10}, 0, strings::kV3Label, "V3"},
      {ControlKind::Radio, ids::kVersionBoth, {135, 17, 88, 10}, 0, strings::kVersionBoth, "V1,V2 /V3"},
      {ControlKind::GroupBox, ids::kSnmpV3Group, {17, 40, 210, 208}, 0, strings::kSnmpV3Group, "SNMP V3"},
      {ControlKind::Radio, ids::kOptionIdFile, {25, 52, 150, 10}, style::Group, strings::kOptionIdFile, "User ID FIle:"},
      {ControlKind::Edit, ids::kIdFilePath, {37, 65, 136, 14}, style::ReadOnly, 0, ""},
      {ControlKind::Button, ids::kBrowse, {177, 65, 44, 14}, 0, strings::kBrowse, "&Browse"},
      {ControlKind::Radio, ids::kOptionUserName, {25, 86, 150, 10}, 0, strings::kOptionUserName, "&UserName / Password:"},
      {ControlKind::StaticText, ids::kUserNameLabel, {37, 100, 184, 8}, 0, strings::kUserNameLabel, "User Name:"},
      {ControlKind::Edit, ids::kUserName, {37, 110, 184, 14}, 0, 0, ""},
      {ControlKind::StaticText, ids::kAuthProtocolLabel, {37, 130, 184, 8}, 0, strings::kAuthProtocolLabel, "Authentication Protocol:"},
      {ControlKind::ComboBox, ids::kAuthProtocol, {37, 140, 184, 60}, style::DropDownList, 0, ""},
      {ControlKind::StaticText, ids::kAuthPasswordLabel, {37, 160, 184, 8}, 0, strings::kAuthPasswordLabel, "Authentication Password:"},
      {ControlKind::Edit, ids::kAuthPassword, {37, 170, 184, 14}, style::Password, 0, ""},
      {ControlKind::StaticText, ids::kPrivProtocolLabel, {37, 190, 184, 8}, 0, strings::kPrivProtocolLabel, "Privacy Protocol :"},
      {ControlKind::ComboBox, ids::kPrivProtocol, {37, 200, 184, 60}, style::DropDownList, 0, ""},
      {ControlKind::StaticText, ids::kPrivPasswordLabel, {37, 220, 184, 8}, 0, strings::kPrivPasswordLabel, "Privacy Password"},
      {ControlKind::Edit, ids::kPrivPassword, {37, 230, 184, 14}, style::Password, 0, ""},
      {ControlKind::Button, ids::kRestoreDefault, {17, 256, 86, 14}, 0, strings::kRestoreDefault, "&Resore Default"},
      {ControlKind::DefaultButton, ids::kOk, {120, 256, 50, 14}, style::Disabled, strings::kOk, "OK"},
      {ControlKind::Button, ids::kCancel, {176, 256, 50, 14}, 0, strings::kCancel, "Cancel"},
  };
  return t;
}

// The frames stack with small gaps: version ends at 56, community runs from 65 to 135, SNMPv3 from
// 140 to 478, and the buttons start at 488. The SNMPv3 height matches the template, 208 * 13 / 8 =
// 338, so the controls moved along with the frame still fit. The position stays unset because the
// caller's placement is used.
CommunityLayout MakeFullLayout() {
  CommunityLayout layout;
  layout.full = true;
  layout.dialogSize = {366, 521};
  layout.versionGroup = {25, 10, 315, 46};
  layout.communityGroup = {25, 65, 315, 70};
  layout.communityLabel = {42, 85, 280, 16};
  layout.communityField = {42, 105, 280, 21};
  layout.snmpV3Group = {25, 140, 315, 338};
  layout.restoreDefault = {25, 488, 129, 23};
  layout.ok = {180, 488, 75, 23};
  layout.cancel = {264, 488, 75, 23};
  return layout;
}

// The version and SNMPv3 rectangles stay empty, as those groups are hidden and never placed. The
// community frame ends at 80 and the buttons run from 95 to 118 in a client height of 136.
CommunityLayout MakeSmallLayout() {
  CommunityLayout layout;
  layout.full = false;
  layout.position = {350, 350};
  layout.dialogSize = {366, 136};
  layout.communityGroup = {25, 10, 315, 70};
  layout.communityLabel = {37, 30, 280, 16};
  layout.communityField = {36, 50, 280, 21};
  layout.restoreDefault = {25, 95, 129, 23};
  layout.ok = {180, 95, 75, 23};
  layout.cancel = {264, 95, 75, 23};
  return layout;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const ui::DialogTemplate& SnmpSettingsTemplate() {
  static const ui::DialogTemplate dialogTemplate = MakeTemplate();
  return dialogTemplate;
}

// The frame must come first: the layout code measures the move from the first entry and resizes
// only that one.
const std::vector<int>& VersionGroupControls() {
  static const std::vector<int> controls = {ids::kVersionGroup, ids::kVersionV1V2c, ids::kVersionV3,
                                            ids::kVersionBoth};
  return controls;
}

// The frame comes first here too. A control left out of this list would stay behind in the full
// layout and remain visible in the small one.
const std::vector<int>& SnmpV3GroupControls() {
  static const std::vector<int> controls = {
      ids::kSnmpV3Group,        ids::kOptionIdFile,       ids::kIdFilePath,         ids::kBrowse,
      ids::kOptionUserName,     ids::kUserNameLabel,      ids::kUserName,           ids::kAuthProtocolLabel,
      ids::kAuthProtocol,       ids::kAuthPasswordLabel,  ids::kAuthPassword,       ids::kPrivProtocolLabel,
      ids::kPrivProtocol,       ids::kPrivPasswordLabel,  ids::kPrivPassword};
  return controls;
}

// The check value must match exactly; an empty string or "v1:v2" selects the small layout even
// when both libraries are loaded.
bool UseFullCommunityLayout(const std::string& moduleSnmpCheck, bool cipherLoaded, bool v3SupportLoaded) {
  return moduleSnmpCheck == "v1:v2:v3" && cipherLoaded && v3SupportLoaded;
}

const CommunityLayout& FullCommunityLayout() {
  static const CommunityLayout layout = MakeFullLayout();
  return layout;
}

const CommunityLayout& SmallCommunityLayout() {
  static const CommunityLayout layout = MakeSmallLayout();
  return layout;
}

ui::Rect ScaleClassicPixels(const ui::Rect& rect, const ui::DialogUnits& units) {
  return {ScaleX(rect.x, units), ScaleY(rect.y, units), ScaleX(rect.width, units), ScaleY(rect.height, units)};
}

ui::Size ScaleClassicPixels(const ui::Size& size, const ui::DialogUnits& units) {
  return {ScaleX(size.width, units), ScaleY(size.height, units)};
}

ui::Point ScaleClassicPixels(const ui::Point& point, const ui::DialogUnits& units) {
  return {ScaleX(point.x, units), ScaleY(point.y, units)};
}

}  // namespace snmp_settings
