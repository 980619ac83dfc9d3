// SPDX-License-Identifier: Apache-2.0
// The SNMP settings of a host in its two stores, the registry key and the
// per-user settings file, as the SNMP settings dialog reads and writes them;
// the rule that picks the store; and the community name.
//
// Registry store (HKEY_CURRENT_USER\<registry key>):
//   "SNMPVersion" REG_DWORD 1, 3 or 13; "IDFilePath" and
//   "LastSelectedIDFilePath" REG_SZ written without a terminating NUL.
// Settings file (profile folder + string 226 + string 227, mode 0600):
//   [SNMP] SNMPVersion, IDFilePath, LastSelectedIDFilePath;
//   [<login name>] SNMPCommunityName.
#pragma once

#include <cstdint>
#include <string>

#include "util/host_context.h"
#include "util/language_library.h"

namespace LDDM {
class CDiscoveryModule;
}  // namespace LDDM

namespace store {

// Stored version codes, and the settings dialog's version index: the
// position of the version in its radio group (m_nSNMPVersion).
constexpr int kCodeV1V2c = 1;
constexpr int kCodeV3 = 3;
constexpr int kCodeBoth = 13;
constexpr int kVersionIndexV1V2c = 0;
constexpr int kVersionIndexV3 = 1;
constexpr int kVersionIndexBoth = 2;
// SNMPv3 options: an ID file the user picked, or typed credentials.
constexpr int kOptionIdFile = 0;
constexpr int kOptionUserName = 1;

constexpr const char* kDefaultCommunity = "public";
// The community's key in the user's section of the settings file.
constexpr const char* kCommunityKey = "SNMPCommunityName";
constexpr std::size_t kMaxCommunityLength = 31;
constexpr std::size_t kMaxIdFilePathLength = 255;

// Index -> stored code: 1 -> 3, 2 -> 13, anything else -> 1.
int StoredVersionCode(int versionIndex);
// Stored code -> index: 3 -> 1, 13 -> 2 (0 when both versions are not
// allowed), anything else -> 0.
int VersionIndexOf(int versionCode, bool bothAllowed);
// True for the codes that include SNMPv3 (3 and 13).
bool UsesSnmpV3(int versionCode);
// True for the three stored codes (1, 3 and 13).
bool IsVersionCode(int versionCode);
// True when a discovery with the stored code `versionCode` makes its passes
// and queries of `version` (1: SNMPv1/v2c, 3: SNMPv3).
bool IncludesVersion(int versionCode, int version);

// The settings record the settings dialog exchanges with the stores.
struct SnmpSettingsRecord {
  int m_nSNMPVersion = kVersionIndexV1V2c;
  int m_nSNMPV3Option = kOptionIdFile;
  std::string m_strIDFilePath;
  std::string m_strLastSelectedIDFilePath;
  std::string m_strGeneratedIDFilePath;  // this host's ID file (stem + ".id")
  std::string m_strRegistryKey;
  std::uint8_t m_bBothAllowed = 0;
};

// Fills m_strRegistryKey and m_strGeneratedIDFilePath for `host` (ComputeSettingsLocations).
void ComputeLocations(SnmpSettingsRecord& record, const util::HostContext& host, util::HLANG language);

// Writes the version; with a v3 code also the two paths (option 1 stores the
// generated file and remembers it as last selected). With code 1 the stored
// paths stay as they were. Computes the locations first when the record has
// none. False at the first failed write.
bool WriteToRegistry(SnmpSettingsRecord& record, const util::HostContext& host, util::HLANG language);

// Replaces the section "SNMP" of the settings file with the version and both
// paths (whatever the version), creating the folder and the file (0600) when
// missing. False only when the profile folder or the folder is unavailable.
bool WriteToIniFile(SnmpSettingsRecord& record, util::HLANG language);

// Read the stored settings into the record. False, record unchanged, when the
// store is missing. The registry reader picks option 1 when a path is stored,
// the settings-file reader option 0.
bool ReadFromRegistry(SnmpSettingsRecord& record);
bool ReadFromIniFile(SnmpSettingsRecord& record, util::HLANG language);

// The record from, or to, the store SettingsInIniFile(host) picks; as
// ReadFromIniFile / ReadFromRegistry and WriteToIniFile / WriteToRegistry.
bool ReadSettingsRecord(SnmpSettingsRecord& record, const util::HostContext& host, util::HLANG language);
bool WriteSettingsRecord(SnmpSettingsRecord& record, const util::HostContext& host, util::HLANG language);

// Store selection: the version and ID file paths live in the settings file
// when host.processAppType (g_nAppType) is -1 and the key of the host's
// module is "WIA", "PD" or "FAX", or when it is not -1 and host.appType (the
// caller's own code) is 141 or 163.
bool SettingsInIniFile(const util::HostContext& host);
// Where the discovery side reads the version and ID file path before it asks
// a device: the settings file for an application host (host.appType not -1) and
// for a module-identified host whose module key is "WIA", "PD" or "FAX"; the
// registry for every other module-identified host.
bool DiscoveryReadsIniFile(const util::HostContext& host);
// The community of a module-identified host (host.processAppType, g_nAppType,
// -1) whose settings live in the registry is written to the registry (the
// community key).
bool CommunityInRegistry(const util::HostContext& host);
// True when the resource entry "SNMPCOMMNAME" of `module` (the host's module
// configuration, null: none) is 1: its host asks devices with the user's
// community name.
bool ModuleChecksCommunity(const LDDM::CDiscoveryModule* module);
// The same for a host of `appType` with `module`: only a module-identified
// host (`appType` -1) does.
bool HostChecksCommunity(std::int32_t appType, const LDDM::CDiscoveryModule* module);
// Whether the dialogs that lead to the SNMP settings (discovery settings,
// manual selection) show their SNMP settings button for `host`: never when
// its module's check "SNMP_SUPPORT" is "OFF" (exact case); else always for a
// host that checks its community, and otherwise when the host turned SNMPv3
// on (its flag is 1).
bool SnmpSettingsOffered(const util::HostContext& host);

// The current user's community name from the settings file; "public" when
// none is stored, "NULL" when the profile folder cannot be expanded.
std::string ReadCommNameFromIniFile();
// Stores the name in the current user's section; failures leave the old one.
void WriteCommNameToIniFile(const std::string& name);
// Stores the name as "SNMPCommunityName" (REG_SZ with its NUL) under the key.
void WriteCommNameToRegistry(const std::string& communityKeyPath, const std::string& name);
// The community key of the module-identified host whose module configuration
// is `module`: string of "RM3_REG_BASE", "\\" and the module key's name; ""
// for other module keys and without a module.
std::string CommunityKeyPath(const LDDM::CDiscoveryModule* module);

}  // namespace store
