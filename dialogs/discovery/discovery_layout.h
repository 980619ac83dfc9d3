// SPDX-License-Identifier: Apache-2.0
// Layout 15010 of the discovery dialog: its control IDs, the language strings
// it shows, and the columns of the device list.
#pragma once

#include "resources/string_ids.h"
#include "ui/layout.h"

namespace discovery_dialog {

// Control IDs.
constexpr int kIdDeviceList = 1022;
constexpr int kIdAnimationMark = 307;
constexpr int kIdStatus = 208;
constexpr int kIdStartStop = 301;
constexpr int kIdAdvanced = 3;
constexpr int kIdManualSelection = 4;
constexpr int kIdLinkCaption = 217;
constexpr int kIdDeviceLink = 600;
constexpr int kIdSeparator = 65535;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdHelp = 9;

constexpr int kHelpContext = 1002;
constexpr int kAnimationPeriodMs = 250;
constexpr int kLinkHeight = 24;

// The device list's columns: header string and width in pixels.
struct Column {
  int headerString;
  int width;
};
inline constexpr Column kColumns[] = {{strings::kColumnName, 158},
                                      {strings::kColumnAddress, 106},
                                      {strings::kColumnSnmpVersion, 105},
                                      {strings::kColumnLocation, 106},
                                      {strings::kColumnModel, 104}};

// Bundled bitmap strips: four 16 x 16 device images (mask (0,128,128)) and
// seven 31 x 31 search frames (mask magenta).
inline constexpr const char* kDeviceImages = "devices.png";
inline constexpr ui::Size kDeviceImageSize{16, 16};
inline constexpr ui::Colour kDeviceImageMask{0, 128, 128};
inline constexpr const char* kAnimationImages = "search_anim.png";
inline constexpr ui::Size kAnimationImageSize{31, 31};
inline constexpr ui::Colour kAnimationImageMask{255, 0, 255};
// The timer of the search animation.
inline constexpr int kAnimationTimer = 1;

const ui::DialogTemplate& DiscoveryTemplate();

}  // namespace discovery_dialog
