// SPDX-License-Identifier: Apache-2.0
// Layout 102 of the manual selection dialog: its control IDs, the language
// strings of its messages, and the lengths its fields are checked against.
#pragma once

#include <cstddef>

#include "ui/layout.h"

namespace manual_selection {

inline constexpr int kManualSelectionTemplateId = 102;

// Control IDs.
namespace ids {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kIpv4Choice = 3012;      // radio "IPv4", first of the address kind group
inline constexpr int kIpv4Label = 215;
inline constexpr int kIpv4Address = 1004;     // the IPv4 address control
inline constexpr int kIpv6Choice = 3013;      // radio "IPv6"
inline constexpr int kIpv6Label = 222;
inline constexpr int kIpv6Address = 3014;
inline constexpr int kIpxLabel = 218;
inline constexpr int kIpxNetwork = 219;
inline constexpr int kIpxSeparator = 221;
inline constexpr int kIpxNode = 220;
inline constexpr int kNameLabel = 214;
inline constexpr int kName = 1000;
inline constexpr int kLocationLabel = 216;
inline constexpr int kLocation = 1002;
inline constexpr int kSnmpSettings = 3039;
}  // namespace ids

// Field lengths in characters.
inline constexpr std::size_t kMaxNameLength = 32;
inline constexpr std::size_t kMaxLocationLength = 64;
inline constexpr std::size_t kIpxNetworkLength = 8;
inline constexpr std::size_t kIpxNodeLength = 12;

const ui::DialogTemplate& ManualSelectionTemplate();

}  // namespace manual_selection
