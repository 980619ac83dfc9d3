// SPDX-License-Identifier: Apache-2.0
// The machine-wide settings of the CUPS backend: one INI file owned by root
// (default /etc/discovery/cups-backend.conf, below the installation's
// configuration folder; $DISCOVERY_CUPS_BACKEND_CONF,
// which cupsd can pass with SetEnv, names another), read with the profile
// code of the library's stores. Section [Backend]:
//
//   Families=printers   the families to list: "printers" (every printer and
//                       multifunction family: Dravik, Marsk, Velo, Zelvar and
//                       the arcs 19 to 34, and of those only the devices that
//                       say they print, printer_facts.h), "all" (the same
//                       families, every device: scanners too) or a comma
//                       list of family names, every device of them (QX7735,
//                       QX7745, RM2, Olmarn, Dravik, ..., 19, 20, 21, 22, 25,
//                       26, 27, 28, 29, 32, 33, 34)
//   SNMPVersion=13      1 (SNMPv1/v2c), 3 (SNMPv3) or 13 (both)
//   Community=public    the community of SNMPv1/v2c broadcasts and GETs
//   IDFile=/etc/discovery/cups-backend.id
//                       the SNMPv3 ID file (made with the SNMP settings
//                       dialog or `discovery`), sealed with the machine key
//   KeyFile=            the key of the ID file; empty: the machine key
//                       <machine data folder>/idfile.key
//
// A missing file or key gives the default; every fallback is reported as a
// note for stderr. Notes never hold the community or anything read from the
// ID file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_state.h"
#include "store/snmp_settings_store.h"

namespace tool {

constexpr const char* kSettingsSection = "Backend";
constexpr const char* kSettingsVariable = "DISCOVERY_CUPS_BACKEND_CONF";
// The installation's configuration folder (/etc/discovery).
extern const char* const kSettingsFolder;
std::string DefaultSettingsFile();  // kSettingsFolder + "/cups-backend.conf"
std::string DefaultIdFile();        // kSettingsFolder + "/cups-backend.id"
constexpr int kDefaultVersionCode = store::kCodeBoth;
// The backend's application type: an explicit host without settings in the
// per-user stores, whose runs take the SNMP settings of this file.
constexpr std::int32_t kBackendAppType = 900;

struct BackendSettings {
  engine::FamilySelection families;  // default: every product family
  bool printersOnly = true;          // list only the devices that say they print
  int versionCode = kDefaultVersionCode;
  std::string community = "public";
  std::string idFile = DefaultIdFile();
  std::string keyFile;  // empty: the machine key
  bool v3Configured = false;  // IDFile, KeyFile or an SNMPv3 SNMPVersion is set

  BackendSettings();
};

// The settings file in effect: $DISCOVERY_CUPS_BACKEND_CONF or the default.
std::string SettingsFilePath();

// Reads `path`; what could not be used leaves its default and adds a note.
BackendSettings ReadBackendSettings(const std::string& path, std::vector<std::string>& notes);

// Sets the family flags named in `list` ("printers", "all" or
// comma-separated names, case-insensitive) and whether only printers are
// listed ("printers" alone); false (and the unknown name in `unknown`) when
// a name is not a family.
bool ParseFamilies(const std::string& list, engine::FamilySelection& families, bool& printersOnly,
                   std::string& unknown);

}  // namespace tool
