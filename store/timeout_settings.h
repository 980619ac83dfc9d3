// SPDX-License-Identifier: Apache-2.0
// The two time-outs of a discovery run that the machine's settings may
// change: how long a full broadcast pass listens for answers, and how long
// one device GET waits. A discovery reads each once, when its run is
// planned; a stored value the run cannot use is reported in the trace and
// replaced by the default.
#pragma once

#include <cstdint>

#include "util/language_library.h"

namespace LDDM {
class CDiscoveryModule;
}  // namespace LDDM

namespace store {

// The broadcast time-out: the integer "TimeoutValue" of section
// "BroadcastTimeout" in the file named by language string 400 in the
// machine data folder, in seconds.
constexpr const char* kBroadcastTimeoutSection = "BroadcastTimeout";
constexpr const char* kBroadcastTimeoutKey = "TimeoutValue";
constexpr int kDefaultBroadcastTimeout = 15;
constexpr int kShortestBroadcastTimeout = 3;
constexpr int kLongestBroadcastTimeout = 30;

// The stored value when it is 3..30, else 15 (also without a language
// library, a file or a key). A stored value outside 3..30 (or no number) is
// reported in the trace.
int ReadBroadcastTimeout(util::HLANG language);

// The request time-out: "TimeOut", in hundredths of a second.
constexpr const char* kRequestTimeoutValueName = "TimeOut";
constexpr int kDefaultRequestTimeout = 3;
constexpr int kLongestRequestTimeout = 3600;

// The request time-out of a host's device GETs in seconds: "TimeOut" under
// the key of string 184 (machine, hosts 141 and 163) or under the key of the
// module's "RM3_REG_BASE" string (user, module-identified hosts, `module`
// being the host's); 3 when missing, at most 3600. A value below 100 (under
// one second, in which no request could be answered) gives 1 and is
// reported in the trace.
int ReadRequestTimeout(std::int32_t appType, const LDDM::CDiscoveryModule* module, util::HLANG language);

}  // namespace store
