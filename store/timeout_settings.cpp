// SPDX-License-Identifier: Apache-2.0
// Reading the broadcast and request time-outs (see timeout_settings.h).
#include "store/timeout_settings.h"

#include <algorithm>
#include <string>

#include "module/module_model.h"
#include "platform/environment.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "resources/string_ids.h"
#include "util/host_context.h"

namespace store {

// Both readers turn a stored setting into whole seconds and return a usable number on every path,
// so callers have no failure to handle. Each first finds its source through a language string, and
// a missing link on the way gives the default without a trace. They treat bad numbers differently:
// an out-of-range broadcast value is replaced by the default, while a request value is pulled to
// the nearer end of 1..3600.
int ReadBroadcastTimeout(util::HLANG language) {
  const std::string fileName = util::LoadString(language, strings::kTimeoutFile);
  std::string folder;
  if (fileName.empty() || !platform::ExpandEnvironmentStrings("%ALLUSERSPROFILE%", folder))
    return kDefaultBroadcastTimeout;
  const std::string file = folder + "/" + fileName;
  // The marker tells a missing key, which is normal and stays silent, from a key with unusable
  // text, which goes on to the range check and is traced.
  constexpr const char* kMissing = "\x01missing";
  const std::string text = platform::ReadProfileString(file, kBroadcastTimeoutSection, kBroadcastTimeoutKey, kMissing);
  if (text == kMissing) return kDefaultBroadcastTimeout;
  // Not a number reads as -1, a number beyond 32 bits wraps: both are
  // outside the range.
  const int value = static_cast<int>(
      platform::GetPrivateProfileInt(kBroadcastTimeoutSection, kBroadcastTimeoutKey, -1, file));
  if (value >= kShortestBroadcastTimeout && value <= kLongestBroadcastTimeout) return value;
  platform::Trace("broadcast time-out: [%s] %s in %s is not %d..%d; using %d s", kBroadcastTimeoutSection,
                  kBroadcastTimeoutKey, file.c_str(), kShortestBroadcastTimeout, kLongestBroadcastTimeout,
                  kDefaultBroadcastTimeout);
  return kDefaultBroadcastTimeout;
}

int ReadRequestTimeout(std::int32_t appType, const LDDM::CDiscoveryModule* module, util::HLANG language) {
  platform::HKEY root = nullptr;
  std::string keyPath;
  if (util::IsDiscoveryHost(appType)) {
    root = platform::HKEY_LOCAL_MACHINE;
    keyPath = util::LoadString(language, strings::kDeviceQueryKey);
  } else if (appType == util::kModuleIdentified) {
    // A null module and a negative resource number share one exit, so LoadString is not called
    // with a negative number.
    const int number = module ? module->GetResIDs()->GetResID("RM3_REG_BASE") : -1;
    if (number < 0) return kDefaultRequestTimeout;
    root = platform::HKEY_CURRENT_USER;
    keyPath = util::LoadString(language, number);
  } else {
    return kDefaultRequestTimeout;
  }
  if (keyPath.empty()) return kDefaultRequestTimeout;
  platform::RegKeyHolder key;
  if (platform::RegOpenKeyEx(root, keyPath, key.out()) != platform::ERROR_SUCCESS) return kDefaultRequestTimeout;
  platform::DWORD hundredths = 0;
  if (platform::RegGetDword(key.get(), kRequestTimeoutValueName, hundredths) != platform::ERROR_SUCCESS)
    return kDefaultRequestTimeout;
  // Whole seconds only, the rest is dropped: 250 gives 2, and 99 gives 0, which the next check
  // catches.
  const platform::DWORD seconds = hundredths / 100;
  if (seconds < 1) {
    platform::Trace("request time-out: %s = %u under %s is below 100 (one second); using 1 s",
                    kRequestTimeoutValueName, static_cast<unsigned>(hundredths), keyPath.c_str());
    return 1;
  }
  // The cap is applied while the value is still unsigned, so the cast sees at most 3600. The
  // explicit template argument is needed because the two operands differ in type.
  return static_cast<int>(std::min<platform::DWORD>(seconds, kLongestRequestTimeout));
}

}  // namespace store
