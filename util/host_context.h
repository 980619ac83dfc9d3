// SPDX-License-Identifier: Apache-2.0
// The process-wide context of a call: the current application type, the
// SNMPv3 support flag, the community name of module-identified hosts, and
// the tables that say how each application type is treated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace LDDM {
class CDiscoveryModule;
}  // namespace LDDM

extern std::int32_t g_nAppType;          // 0 until an export sets it; -1: module-identified host
extern std::uint8_t g_bSnmpV3Support;    // 0 or 1
extern std::string g_strCommunityName;   // community of module-identified hosts

namespace util {

constexpr std::int32_t kModuleIdentified = -1;

inline bool IsModuleIdentified() { return g_nAppType == kModuleIdentified; }

// The context of one call as values, for code that must not reach for the
// process-wide variables (the engine, a backend without a dialog).
struct HostContext {
  std::int32_t appType = 0;                  // the caller's code (a dialog's own copy); -1: module-identified host
  bool snmpV3Support = false;               // the host's SNMPv3 flag (g_bSnmpV3Support) is 1
  std::string community;                     // community of module-identified hosts
  LDDM::CDiscoveryModule* module = nullptr;  // the host's module configuration; null: none
  // The process-wide code (g_nAppType) when the context was taken; the same
  // as appType unless a dialog runs with a code of its own. The rules that
  // go by the process-wide code (where a host's SNMP settings live) use it.
  std::int32_t processAppType = appType;
};

// The process-wide context as it stands, with the process-wide module.
HostContext CurrentHostContext();
// The same with `appType` as the caller's own code.
HostContext CurrentHostContext(std::int32_t appType);
// `host` as the process-wide host: its application type is processAppType.
HostContext ProcessHost(HostContext host);

// One row of the application-type table. `settingsName` empty: the host keeps
// its settings in the credential-file form (or has no row of its own).
// `settingsString` 0: no settings string.
struct AppTypeRow {
  const char* host;
  const char* settingsName;
  int settingsString;
};

// The row of an explicit code (not -1); none for codes without a row
// (0, 131/145/161 and every unknown code).
std::optional<AppTypeRow> FindAppType(std::int32_t appType);

// The settings name of a module key (compared case-sensitively); "" for the
// credential-file hosts "FAX", "WIA", "PD"; none for an unknown key.
std::optional<std::string> SettingsNameOfModuleKey(const std::string& moduleKey);

// The discovery hosts 141 and 163.
bool IsDiscoveryHost(std::int32_t appType);

// The module keys of the hosts that keep their SNMP settings in the settings
// file with an ID file of their own: "FAX", "WIA", "PD" (case-sensitive).
bool IsCredentialFileModuleKey(const std::string& moduleKey);

}  // namespace util
