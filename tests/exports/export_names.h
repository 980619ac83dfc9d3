// SPDX-License-Identifier: Apache-2.0
// The names of the eighteen exports, as the hosts look them up: what the
// tests of the product library's surface compare its symbols with.
#pragma once

#include <set>
#include <string>

namespace exports_test {

inline const std::set<std::string> kExportNames = {
    "DoNetworkDiscovery",       "DoNetworkDiscoveryEx",        "DoNetworkDiscoveryFax",
    "DoNetworkDiscoveryFaxEx",  "DoNetworkDiscoveryInstaller", "DoNetworkDiscoveryInstallerEx",
    "DoNetworkDiscoveryPDEx",   "DoNetworkDiscoveryRh",        "DoNetworkDiscoveryRhEx",
    "CallSNMPSettingsDlg",      "CallSNMPSettingsDlgEx",       "CallSNMPSettingsDlgEx1",
    "CallSNMPSettingsDlgFaxEx", "CallSNMPSettingsDlgFaxEx1",   "CallSNMPSettingsDlgPDEx1",
    "GetPrinterAddress",        "GetPrinterAddressEx",         "IsControllerCompatible"};

}  // namespace exports_test
