// SPDX-License-Identifier: Apache-2.0
// Template 102 of the manual selection dialog.
#include "dialogs/manual_selection/manual_selection_layout.h"

#include "resources/string_ids.h"

namespace manual_selection {

namespace {

using ui::ControlKind;
namespace style = ui::style;

// Builds the dialog description as plain data: size, caption, and one entry per control with its
// kind, ID, rectangle, style, string number and text. ManualSelectionTemplate hands the result to
// the CManualSelection constructor. The IDs are the ones that the dialog code and the verdicts of
// the entry checks use to reach a control, so an entry and its ID must stay together when rows are
// moved.
ui::DialogTemplate MakeTemplate() {
  ui::DialogTemplate t;
  t.id = kManualSelectionTemplateId;
  t.captionString = strings::kManualSelectionTitle;
  t.caption = "Manual Selection";
  // The widest rows end at 216 (76 + 140, 136 + 80, 166 + 50), which leaves a right margin of 10
  // equal to the left one. A wider field needs a wider dialog.
  t.width = 226;
  t.height = 156;
  // Creation order is the tab order: address kinds, IPX, name, location, buttons.
  t.controls = {
      {ControlKind::Radio, ids::kIpv4Choice, {10, 8, 60, 10}, style::Group, strings::kIpv4, "IPv4"},
      {ControlKind::StaticText, ids::kIpv4Label, {22, 23, 50, 8}, 0, strings::kIpAddressLabel, "IP Address :"},
      {ControlKind::IpAddress, ids::kIpv4Address, {76, 20, 100, 13}, 0, 0, ""},
      {ControlKind::Radio, ids::kIpv6Choice, {10, 38, 60, 10}, 0, strings::kIpv6, "IPv6"},
      {ControlKind::StaticText, ids::kIpv6Label, {22, 53, 50, 8}, 0, strings::kIpAddressLabel, "IP Address :"},
      {ControlKind::Edit, ids::kIpv6Address, {76, 50, 140, 13}, 0, 0, ""},
      {ControlKind::StaticText, ids::kIpxLabel, {10, 75, 62, 8}, 0, strings::kIpxAddressLabel, "IPX Address :"},
      {ControlKind::Edit, ids::kIpxNetwork, {76, 72, 48, 13}, 0, 0, ""},
      {ControlKind::StaticText, ids::kIpxSeparator, {127, 75, 6, 8}, style::Center, 0, ":"},
      {ControlKind::Edit, ids::kIpxNode, {136, 72, 80, 13}, 0, 0, ""},
      {ControlKind::StaticText, ids::kNameLabel, {10, 95, 62, 8}, 0, strings::kNameLabel, "Name : "},
      {ControlKind::Edit, ids::kName, {76, 92, 140, 13}, 0, 0, ""},
      {ControlKind::StaticText, ids::kLocationLabel, {10, 113, 62, 8}, 0, strings::kLocationLabel, "Location : "},
      {ControlKind::Edit, ids::kLocation, {76, 110, 140, 13}, 0, 0, ""},
      {ControlKind::Button, ids::kSnmpSettings, {10, 134, 70, 14}, 0, strings::kSnmpSettingsButton, "&SNMP Settings"},
      {ControlKind::DefaultButton, ids::kOk, {110, 134, 50, 14}, 0, strings::kOk, "OK"},
      {ControlKind::Button, ids::kCancel, {166, 134, 50, 14}, 0, strings::kCancel, "Cancel"},
  };
  return t;
}

}  // namespace

const ui::DialogTemplate& ManualSelectionTemplate() {
  // Built on the first call and kept until the program ends, so callers may hold the reference;
  // later calls return the same object.
  static const ui::DialogTemplate dialogTemplate = MakeTemplate();
  return dialogTemplate;
}

}  // namespace manual_selection
