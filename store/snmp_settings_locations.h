// SPDX-License-Identifier: Apache-2.0
// Where a host's SNMP settings live: the registry key path and the ID file
// stem (the rules atop snmp_settings_locations.cpp).
#pragma once

#include <string>

#include "util/host_context.h"
#include "util/language_library.h"

namespace store {

// The two locations a host's settings live at.
struct SettingsLocations {
  std::string registryKey;  // subkey of HKEY_CURRENT_USER, "\\"-separated
  std::string idFileStem;   // full path without extension; empty without a profile folder
};

// The locations of `host.appType` with the texts of `language`. Codes of one
// row of the application-type table give the same locations. A code without
// a row (-1 included) takes the places of the host's module configuration
// while host.processAppType (g_nAppType) is -1, and otherwise string 139 and
// the profile folder itself.
SettingsLocations ComputeSettingsLocations(const util::HostContext& host, util::HLANG language);

}  // namespace store
