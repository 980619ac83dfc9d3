// SPDX-License-Identifier: Apache-2.0
// The discovery guard's name (see discovery_guard_name.h).
#include "util/discovery_guard_name.h"

#include "platform/locations.h"
#include "resources/string_ids.h"
#include "util/language_library.h"

namespace util {

namespace {
constexpr int kGuardNameBufferSize = 256;  // 255 characters and the terminator
}  // namespace

std::string DiscoveryGuardName(std::string languageLibrary) {
  // A host that loaded no module still shares the one guard of the session.
  if (languageLibrary.empty()) languageLibrary = kDefaultLibrary;
  LanguageLibrary strings(platform::Companions().libraries + "/" + languageLibrary);
  return strings.text(strings::kGuardName, kGuardNameBufferSize);
}

}  // namespace util
