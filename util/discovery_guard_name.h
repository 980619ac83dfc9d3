// SPDX-License-Identifier: Apache-2.0
// The name of the discovery guard, which lets one discovery dialog run at a
// time in the user's session: the exports take the guard under it, and the
// `discovery call` tool asks for it to tell a refused call from one that ran.
#pragma once

#include <string>

namespace util {

// String 324 of the host's language library `languageLibrary` (the default
// language library for "", a host whose module names none), loaded from the
// folder that holds libDiscovery.so, at most 255 characters; "" when the
// library has no such string.
std::string DiscoveryGuardName(std::string languageLibrary);

}  // namespace util
