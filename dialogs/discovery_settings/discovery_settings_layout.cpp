// SPDX-License-Identifier: Apache-2.0
// Layout 15011: the discovery settings dialog (260 x 216 dialog units). The
// product list sits right above the IPX check box: opened, it is 4.5 times
// as tall and covers that box, which the dialog hides meanwhile.
#include "dialogs/discovery_settings/discovery_settings_layout.h"

#include "resources/string_ids.h"

namespace discovery_settings {

using ui::ControlKind;
namespace st = ui::style;

const ui::DialogTemplate& DiscoverySettingsTemplate() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference. The Group style on kLocalSubnet opens the radio group and kRange follows without
  // it, which puts both in one exclusive set; keep them adjacent and in this order.
  static const ui::DialogTemplate layout{
      kTemplateId, strings::kDiscoverySettingsTitle, "Discovery Settings", 260, 216, "MS Shell Dlg", 8,
      {
          {ControlKind::GroupBox, ids::kDevicesGroup, {7, 4, 246, 34}, 0, strings::kDevicesGroup, "Devices"},
          {ControlKind::CheckList, ids::kProductList, {14, 16, 212, 12}, st::Border, 0, ""},
          {ControlKind::Button, ids::kListButton, {228, 16, 18, 12}, 0, 0, ""},
          {ControlKind::GroupBox, ids::kNetworkGroup, {7, 42, 246, 148}, 0, strings::kNetworkGroup, "Network"},
          {ControlKind::CheckBox, ids::kIpx, {14, 56, 150, 10}, 0, strings::kEnableIpx, "Enable &IPX/SPX Search"},
          {ControlKind::CheckBox, ids::kTcpIp, {14, 72, 150, 10}, 0, strings::kEnableTcpIp, "Enable &TCP/IP Search"},
          {ControlKind::Radio, ids::kLocalSubnet, {26, 86, 150, 10}, st::Group, strings::kSearchLocalSubnet, "Search &local subnet"},
          {ControlKind::Radio, ids::kRange, {26, 98, 150, 10}, 0, strings::kSpecifyRange, "Specify a &range"},
          {ControlKind::CheckBox, ids::kIpv4, {38, 112, 60, 10}, 0, strings::kIpv4, "IPv4"},
          {ControlKind::StaticText, ids::kIpv4FromLabel, {50, 127, 24, 8}, 0, strings::kFromLabel, "From:"},
          {ControlKind::IpAddress, ids::kIpv4From, {76, 125, 72, 13}, 0, 0, ""},
          {ControlKind::StaticText, ids::kIpv4ToLabel, {154, 127, 16, 8}, 0, strings::kToLabel, "To:"},
          {ControlKind::IpAddress, ids::kIpv4To, {172, 125, 72, 13}, 0, 0, ""},
          {ControlKind::CheckBox, ids::kIpv6, {38, 144, 60, 10}, 0, strings::kIpv6, "IPv6"},
          {ControlKind::StaticText, ids::kIpv6FromLabel, {50, 159, 24, 8}, 0, strings::kFromLabel, "From:"},
          {ControlKind::Edit, ids::kIpv6From, {76, 157, 168, 12}, 0, 0, ""},
          {ControlKind::StaticText, ids::kIpv6ToLabel, {50, 174, 24, 8}, 0, strings::kToLabel, "To:"},
          {ControlKind::Edit, ids::kIpv6To, {76, 172, 168, 12}, 0, 0, ""},
          {ControlKind::Button, ids::kSnmpSettings, {7, 196, 76, 14}, 0, strings::kSnmpSettingsButton, "&SNMP Settings"},
          {ControlKind::DefaultButton, ids::kOk, {101, 196, 48, 14}, 0, strings::kOk, "OK"},
          {ControlKind::Button, ids::kCancel, {153, 196, 48, 14}, 0, strings::kCancel, "Cancel"},
          {ControlKind::Button, ids::kHelp, {205, 196, 48, 14}, 0, strings::kHelp, "Help"},
      }};
  return layout;
}

}  // namespace discovery_settings
