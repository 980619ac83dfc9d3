// SPDX-License-Identifier: Apache-2.0
// Layout 15011 of the discovery settings dialog: its control IDs, the
// language strings it shows and the messages of its checks.
#pragma once

#include "ui/layout.h"

namespace discovery_settings {

inline constexpr int kTemplateId = 15011;

// Control IDs.
namespace ids {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kHelp = 9;
inline constexpr int kListButton = 204;       // opens and closes the product list
inline constexpr int kDevicesGroup = 209;
inline constexpr int kNetworkGroup = 210;
inline constexpr int kIpv4FromLabel = 211;
inline constexpr int kIpv4ToLabel = 212;
inline constexpr int kTcpIp = 303;
inline constexpr int kLocalSubnet = 308;      // first radio of the group
inline constexpr int kRange = 311;
inline constexpr int kIpv4From = 316;
inline constexpr int kIpv4To = 320;
inline constexpr int kIpx = 321;
inline constexpr int kIpv6 = 3006;
inline constexpr int kIpv4 = 3007;
inline constexpr int kIpv6From = 3008;
inline constexpr int kIpv6To = 3009;
inline constexpr int kIpv6FromLabel = 3015;
inline constexpr int kIpv6ToLabel = 3016;
inline constexpr int kProductList = 3017;
inline constexpr int kSnmpSettings = 3039;
}  // namespace ids

// Bitmaps of the list button.
inline constexpr int kBitmapListClosed = 205;
inline constexpr int kBitmapListOpen = 206;

inline constexpr int kHelpContext = 1003;
inline constexpr int kMaxIpv6TextLength = 39;
inline constexpr int kMaxProductRowLength = 255;
// The opened product list is this many times as tall as the closed one.
inline constexpr double kOpenListFactor = 4.5;

const ui::DialogTemplate& DiscoverySettingsTemplate();

}  // namespace discovery_settings
