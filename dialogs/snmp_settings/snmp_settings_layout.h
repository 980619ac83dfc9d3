// SPDX-License-Identifier: Apache-2.0
// The layout of the SNMP settings dialog (template 3002) and the two layouts
// of its community variant.
//
// The template holds the version group, the SNMPv3 group and the button row.
// The community variant adds a community group at run time and rearranges
// the dialog in one of two ways, always in the order version group,
// community group, SNMPv3 group, buttons:
//   full   version, community and SNMPv3 groups one below the other;
//   small  the community group and the buttons alone.
// The community layouts are given in pixels of the classic dialog font
// (base units 6 x 13) and scaled to the dialog font in use.
#pragma once

#include <string>
#include <vector>

#include "ui/geometry.h"
#include "ui/layout.h"

namespace snmp_settings {

inline constexpr int kSnmpSettingsTemplateId = 3002;

// Control IDs of template 3002 and of the community controls.
namespace ids {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kVersionV1V2c = 3020;  // first radio of the version group
inline constexpr int kVersionV3 = 3021;
inline constexpr int kVersionBoth = 3022;
inline constexpr int kIdFilePath = 3023;
inline constexpr int kOptionIdFile = 3024;  // first radio of the option group
inline constexpr int kSnmpV3Group = 3025;
inline constexpr int kUserName = 3026;
inline constexpr int kUserNameLabel = 3027;
inline constexpr int kBrowse = 3028;
inline constexpr int kOptionUserName = 3029;
inline constexpr int kAuthPassword = 3030;
inline constexpr int kPrivPassword = 3031;
inline constexpr int kAuthProtocolLabel = 3032;
inline constexpr int kAuthProtocol = 3033;
inline constexpr int kPrivProtocol = 3034;
inline constexpr int kRestoreDefault = 3035;
inline constexpr int kAuthPasswordLabel = 3036;
inline constexpr int kPrivProtocolLabel = 3038;
inline constexpr int kPrivPasswordLabel = 3040;
inline constexpr int kVersionGroup = 3041;
inline constexpr int kCommunityGroup = 3045;
inline constexpr int kCommunityLabel = 3047;
inline constexpr int kCommunityName = 3048;
}  // namespace ids

// The longest user name, password and community name the fields take.
inline constexpr int kMaxFieldLength = 31;

// Template 3002 in dialog units.
const ui::DialogTemplate& SnmpSettingsTemplate();

// The controls that belong to the version group and to the SNMPv3 group
// (frames included), which a community layout moves or hides together.
const std::vector<int>& VersionGroupControls();
const std::vector<int>& SnmpV3GroupControls();

// One community layout, in pixels of the classic dialog font.
struct CommunityLayout {
  bool full = false;
  ui::Point position;         // where the dialog goes, unless it is the full layout (caller's placement)
  ui::Size dialogSize;        // client size
  ui::Rect versionGroup;      // full layout only
  ui::Rect communityGroup;
  ui::Rect communityLabel;
  ui::Rect communityField;
  ui::Rect snmpV3Group;       // full layout only
  ui::Rect restoreDefault;
  ui::Rect ok;
  ui::Rect cancel;
};

// The full layout needs the both-versions module check and SNMPv3 support
// (the cipher and v3 support libraries loaded).
bool UseFullCommunityLayout(const std::string& moduleSnmpCheck, bool cipherLoaded, bool v3SupportLoaded);
const CommunityLayout& FullCommunityLayout();
const CommunityLayout& SmallCommunityLayout();

// Classic pixels to pixels of a dialog font with `units`.
ui::Rect ScaleClassicPixels(const ui::Rect& rect, const ui::DialogUnits& units);
ui::Size ScaleClassicPixels(const ui::Size& size, const ui::DialogUnits& units);
ui::Point ScaleClassicPixels(const ui::Point& point, const ui::DialogUnits& units);

}  // namespace snmp_settings
