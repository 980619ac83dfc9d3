// SPDX-License-Identifier: Apache-2.0
// One row of the discovery dialog's device list and one entry of its list of
// discovered addresses, as the engine hands them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win_types.h"
#include "util/language_library.h"

namespace engine {

// The columns of a row in the device lists.
enum DeviceColumn { kColumnName = 0, kColumnAddress = 1, kColumnVersion = 2, kColumnLocation = 3, kColumnModel = 4 };

// A row: the texts of its columns, name to model.
struct DiscoveredDevice {
  std::string strName;      // empty when the name GET failed
  std::string strAddress;   // as queried; IPv6 in its display form
  int nSnmpVersion = 1;     // 1 or 3
  std::string strLocation;  // empty when the location GET failed
  std::string strModel;     // empty when the model GET failed
  bool bHighlight = false;  // image 3 instead of 2

  int Image() const { return bHighlight ? 3 : 2; }
};

// An entry of the found-address list that feeds "LastDiscovered".
struct DiscoveredAddress {
  std::int32_t nState = -1;
  std::string szAddress;  // the displayed address, at most 259 bytes
};

// "V1/V2" for version 1, language string 193 for version 3.
std::string VersionLabel(int version, util::HLANG language);

// `text` cut at `length` bytes: the texts of a row and the values a device
// sends are at most 259 bytes long.
std::string CutText(std::string text, std::size_t length = platform::kMaxTextLength);

}  // namespace engine
