// SPDX-License-Identifier: Apache-2.0
// CSNMPRegistry: where a host keeps its SNMP settings, and the readers the
// discovery side uses. A short-lived value: construct it for one task with
// the host context (the process-wide one, g_nAppType's, where the host's own
// settings are meant), use it, drop it. Nothing is cached between objects.
//
// Locations, from the application type (or, for a module-identified host,
// from its module configuration):
//   registry key  a subkey of HKEY_CURRENT_USER: language string 139, then a
//                 host part ("\\RV", "\\RM-JobWatch", ... or the settings
//                 string itself);
//   ID file stem  the profile folder, then the host's settings string twice
//                 (folder, then file base name); the host ID file is
//                 stem + ".id", its checkpoint copy stem + "LastselectedIDfile.id".
#pragma once

#include <cstdint>
#include <string>

#include "util/host_context.h"
#include "util/language_library.h"

class CSNMPRegistry {
 public:
  // Computes the locations of `host` (ComputeSettingsLocations).
  explicit CSNMPRegistry(const util::HostContext& host);

  // The registry store's "SNMPVersion" (as stored: 1, 3 or 13) and
  // "IDFilePath" (empty when absent; cut to 255 characters). False, outputs
  // untouched, when the key or the version value is missing.
  bool ReadRegistrySettings(int& versionCode, std::string& idFilePath) const;

  // The settings file's section "SNMP": version (0 when not a number) and
  // "IDFilePath". False, outputs untouched, without the file or the section.
  bool ReadIniSettings(int& versionCode, std::string& idFilePath) const;

  // The registry store's "LastSelectedIDFilePath" (empty when absent). False
  // when the key is missing.
  bool ReadLastSelectedIdFilePath(std::string& path) const;

  // True when the device at `address` answers a request made with the
  // credentials of the host ID file (see id_file.h for the steps). Otherwise
  // `why` (when given) says why not: no ID file, an unreadable one, no
  // answer, the device's refusal of the credentials (such as
  // "SNMPv3 report: unknown user name (usmStatsUnknownUserNames)"), or an
  // answer that is no name. The outcome is traced with its reason.
  bool VerifyV3Credentials(const std::string& address, std::string* why = nullptr);

  std::int32_t ApplicationType() const { return m_host.appType; }
  const std::string& RegistryKeyPath() const { return m_strRegistryKey; }
  const std::string& IdFileStem() const { return m_strIDFileStem; }
  // stem + ".id" and stem + "LastselectedIDfile.id"; both empty when the
  // profile folder is unknown (the stem is empty then).
  std::string IdFilePath() const;
  std::string CheckpointFilePath() const;
  // The per-user settings file (empty when the profile folder is unknown).
  const std::string& SettingsFilePath() const { return m_strSettingsFile; }

 private:
  util::HostContext m_host;  // the context the locations were computed for
  std::string m_strRegistryKey;
  std::string m_strIDFileStem;
  // Formed while the language library is loaded at construction.
  std::string m_strSettingsFile;
};

namespace store {

// The version code and ID file path of the process-wide host's settings
// (CSNMPRegistry(ProcessHost(host)), g_nAppType's) from the store
// SettingsInIniFile(host) picks, where the settings dialog keeps them. False,
// outputs untouched, when that store holds none.
bool ReadHostSnmpSettings(const util::HostContext& host, int& versionCode, std::string& idFilePath);

// The same from the store DiscoveryReadsIniFile(host) picks.
bool ReadDiscoverySnmpSettings(const util::HostContext& host, int& versionCode, std::string& idFilePath);

}  // namespace store
