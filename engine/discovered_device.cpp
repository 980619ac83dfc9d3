// SPDX-License-Identifier: Apache-2.0
// The version label and the length rule of a row's texts.
#include "engine/discovered_device.h"

#include "resources/string_ids.h"

namespace engine {

std::string VersionLabel(int version, util::HLANG language) {
  if (version == 3) return util::LoadString(language, strings::kV3Label);
  return "V1/V2";
}

std::string CutText(std::string text, std::size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

}  // namespace engine
