// SPDX-License-Identifier: Apache-2.0
// The decisions of the SNMP settings dialog, kept apart from its widgets:
// which controls are enabled for a set of field values, whether OK may
// proceed, whether a community text is refused, and the field filter that
// keeps typed credentials and community names to 7-bit ASCII.
//
// Enable rules, by version index:
//   v1/v2c  all SNMPv3 controls off; OK on (in the community variant only
//           with a community text);
//   v3      community controls off; the SNMPv3 rules;
//   both    community controls on; the SNMPv3 rules, OK blocked while the
//           community variant's community text is empty.
// SNMPv3 rules, by option:
//   ID file    ID file field and Browse on; OK once an accepted file is picked;
//   user name  credential controls on; OK once user name, authentication
//              password and (unless "no privacy" is chosen, which empties and
//              disables it) privacy password are typed.
#pragma once

#include <string>
#include <string_view>

namespace snmp_settings {

// List indexes of the privacy protocol list.
constexpr int kNoPrivacyIndex = 0;

// The field values the enable rules look at. Credentials appear only as
// "typed or not", so no secret is copied into this record.
struct SnmpDialogValues {
  int version = 0;  // m_nSNMPVersion: 0 v1/v2c, 1 v3, 2 both
  int option = 0;   // m_nSNMPV3Option: 0 ID file, 1 user name
  bool hasCommunityField = false;
  bool hasCommunityText = false;
  bool hasPickedIdFile = false;   // m_strLastSelectedIDFilePath is not empty
  bool pickedFileRejected = false;  // the cipher library could not read it
  bool hasUserName = false;
  bool hasAuthPassword = false;
  bool hasPrivPassword = false;
  int privacyIndex = 0;
};

// Enabled state of the dialog's controls for one set of values.
struct SnmpControlStates {
  bool ok = false;                // 1
  bool optionRadios = false;      // 3024, 3029
  bool idFileControls = false;    // 3023, 3028
  bool credentialControls = false;  // 3026, 3030, 3033, 3034 and the five labels
  bool privPassword = false;      // 3031
  bool community = false;         // 3045, 3047, 3048 (community variant only)
  bool clearPrivPassword = false;  // "no privacy": the privacy password is emptied
};

SnmpControlStates EvaluateSnmpControls(const SnmpDialogValues& values);

// OK refuses a community text that begins with a space, except for v3 only
// (which sends no community).
bool CommunityRefused(int version, std::string_view community);

// The field filter: removes every character outside printable 7-bit ASCII
// (a UTF-8 character beyond ASCII goes whole, with every byte of it, and so
// does a byte that is no UTF-8; control characters go too, so no value can
// break a line of a settings file). `cursor`, a byte offset, is moved back
// by the bytes removed before it.
std::string KeepPrintableAscii(const std::string& text, int& cursor);

}  // namespace snmp_settings
