// Layout 15010 of the discovery dialog: its control IDs, the language strings
// it shows, and the columns of the device list.
#pragma once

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

// Language strings.
constexpr int kStrHelp = 2;
constexpr int kStrCancel = 3;
constexpr int kStrOk = 4;
constexpr int kStrAdvanced = 1;
constexpr int kStrStop = 16;
constexpr int kStrStart = 17;
constexpr int kStrStatusPreparing = 19;
constexpr int kStrStatusSearching = 20;
constexpr int kStrStatusComplete = 21;
constexpr int kStrStatusFinishing = 22;
constexpr int kStrStatusReady = 40;
constexpr int kStrManualSelection = 41;
constexpr int kStrErrorCaption = 46;
constexpr int kStrTitle = 50;
constexpr int kStrLinkCaption = 71;
constexpr int kStrLastDiscoveredBase = 183;
constexpr int kStrHelpFile = 185;
constexpr int kStrV3Label = 193;
constexpr int kStrDecryptFailed = 206;
constexpr int kStrCipherLibrary = 224;
constexpr int kStrSettingsFolder = 226;
constexpr int kStrSettingsFile = 227;
constexpr int kStrV3SupportLibrary = 259;

constexpr int kHelpContext = 1002;
constexpr int kAnimationPeriodMs = 250;
constexpr int kLinkHeight = 24;

// The device list's columns: header string and width in pixels.
struct Column {
  int headerString;
  int width;
};
inline constexpr Column kColumns[] = {{14, 158}, {15, 106}, {205, 105}, {18, 106}, {59, 104}};

// Bitmap strips: four 16 x 16 device images (mask (0,128,128)) and seven
// 31 x 31 search frames (mask magenta).
inline constexpr const char* kDeviceImages = ":/discovery/images/devices.png";
inline constexpr const char* kAnimationImages = ":/discovery/images/search_anim.png";

const ui::DialogTemplate& DiscoveryTemplate();

}  // namespace discovery_dialog
