// SPDX-License-Identifier: Apache-2.0
// The process-wide context and the tables of application types and module
// keys. The globals are plain variables: written on the host's UI thread,
// read by the discovery workers only while the dialog keeps them unchanged.
#include "util/host_context.h"

#include <string_view>

#include "module/module_model.h"
#include "platform/win_types.h"
#include "resources/string_ids.h"

// Constant-initialised, so code that runs while the program loads (before
// this file's own initialisers) reads the starting values, never an object
// still to be constructed.
constinit std::int32_t g_nAppType = 0;
constinit std::uint8_t g_bSnmpV3Support = 0;
DISCOVERY_CONSTINIT_STRING std::string g_strCommunityName;

namespace util {

HostContext CurrentHostContext() {
  return HostContext{g_nAppType, g_bSnmpV3Support == 1, g_strCommunityName, LDDM::GetDiscoveryModule(), g_nAppType};
}

HostContext CurrentHostContext(std::int32_t appType) {
  HostContext host = CurrentHostContext();
  host.appType = appType;
  return host;
}

HostContext ProcessHost(HostContext host) {
  host.appType = host.processAppType;
  return host;
}

namespace {

struct AppTypeEntry {
  std::int32_t code;
  AppTypeRow row;
};

constexpr AppTypeRow kFileDownload{"file download utility", "RV", strings::kRetrieverSnmpV3};
constexpr AppTypeRow kJobMonitor{"job monitor of the RM product line", "RM-JobWatch", strings::kJobWatchSnmpV3};
constexpr AppTypeRow kAddressBook{"address book utility", "Contact Ledger", strings::kContactLedgerSnmpV3};
constexpr AppTypeRow kBackupRestore{"backup and restore utility", "ARC", strings::kArcSnmpV3};
constexpr AppTypeRow kOwnCredentialFile{"host with an SNMPv3 credential file of its own", "", strings::kDeviceSnmpV3};
constexpr AppTypeRow kDiscoveryHost{"discovery host", "", strings::kDiscoverySnmpV3};

// Codes of one row behave identically. 131/145/161 and 0 have no row.
constexpr AppTypeEntry kAppTypes[] = {
    {129, kFileDownload},      {143, kFileDownload},      {162, kFileDownload},
    {130, kJobMonitor},        {144, kJobMonitor},        {154, kJobMonitor},
    {132, kAddressBook},       {146, kAddressBook},       {152, kAddressBook},
    {133, kBackupRestore},     {147, kBackupRestore},     {153, kBackupRestore},
    {134, kOwnCredentialFile}, {148, kOwnCredentialFile}, {155, kOwnCredentialFile},
    {166, kOwnCredentialFile}, {141, kDiscoveryHost},     {163, kDiscoveryHost},
};

struct ModuleKeyEntry {
  const char* moduleKey;
  const char* settingsName;  // "" for the credential-file form
};

constexpr ModuleKeyEntry kModuleKeys[] = {
    {"FAX", ""},           {"WIA", ""},   {"PD", ""},
    {"ARCV", "ARC"},       {"TWAIN", "TW"}, {"NC", "NetCapture"},
    {"JOBWATCH", "RM-JobWatch"}, {"Retriever", "RV"}, {"CLG", "Contact Ledger"},
    {"Installer", "Installer"},
};

}  // namespace

std::optional<AppTypeRow> FindAppType(std::int32_t appType) {
  for (const AppTypeEntry& entry : kAppTypes)
    if (entry.code == appType) return entry.row;
  return std::nullopt;
}

std::optional<std::string> SettingsNameOfModuleKey(const std::string& moduleKey) {
  for (const ModuleKeyEntry& entry : kModuleKeys)
    if (moduleKey == entry.moduleKey) return std::string(entry.settingsName);
  return std::nullopt;
}

bool IsDiscoveryHost(std::int32_t appType) {
  const std::optional<AppTypeRow> row = FindAppType(appType);
  return row && std::string_view(row->host) == kDiscoveryHost.host;
}

bool IsCredentialFileModuleKey(const std::string& moduleKey) {
  const std::optional<std::string> settingsName = SettingsNameOfModuleKey(moduleKey);
  return settingsName && settingsName->empty();
}

}  // namespace util
