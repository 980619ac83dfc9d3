// SPDX-License-Identifier: Apache-2.0
// The enable rules, the community check and the field filter of the SNMP
// settings dialog.
#include "dialogs/snmp_settings/snmp_settings_rules.h"

#include "store/snmp_settings_store.h"

namespace snmp_settings {

namespace {

// The SNMPv3 rules; `blocked` keeps OK disabled whatever the credentials say.
void ApplySnmpV3Rules(const SnmpDialogValues& values, bool blocked, SnmpControlStates& states) {
  // The radios come on before the option is looked at, so an option that is neither of the two
  // known values leaves them usable while OK stays off.
  states.optionRadios = true;
  if (values.option == store::kOptionIdFile) {
    states.idFileControls = true;
    states.ok = values.hasPickedIdFile && !values.pickedFileRejected && !blocked;
    return;
  }
  if (values.option != store::kOptionUserName) return;
  states.credentialControls = true;
  if (values.privacyIndex == kNoPrivacyIndex) {
    // Only a request to the caller, since nothing is emptied here. OK ignores hasPrivPassword in
    // this branch, so a leftover privacy password cannot affect it.
    states.clearPrivPassword = true;
    states.ok = values.hasUserName && values.hasAuthPassword && !blocked;
    return;
  }
  states.privPassword = true;
  states.ok = values.hasUserName && values.hasAuthPassword && values.hasPrivPassword && !blocked;
}

}  // namespace

SnmpControlStates EvaluateSnmpControls(const SnmpDialogValues& values) {
  SnmpControlStates states;
  // Without a community field nothing can be missing, so that variant never has OK blocked by this
  // test.
  const bool communityMissing = values.hasCommunityField && !values.hasCommunityText;
  switch (values.version) {
    case store::kVersionIndexV1V2c:
      states.community = values.hasCommunityField;
      states.ok = !communityMissing;
      break;
    case store::kVersionIndexV3:
      ApplySnmpV3Rules(values, false, states);
      break;
    case store::kVersionIndexBoth:
      states.community = values.hasCommunityField;
      // With a field but no text, OK stays off even when all credentials are typed, yet the SNMPv3
      // controls are still enabled.
      ApplySnmpV3Rules(values, communityMissing, states);
      break;
    default:
      break;
  }
  return states;
}

bool CommunityRefused(int version, std::string_view community) {
  // The empty test must come before front(), which is undefined on an empty view.
  return version != store::kVersionIndexV3 && !community.empty() && community.front() == ' ';
}

std::string KeepPrintableAscii(const std::string& text, int& cursor) {
  std::string kept;
  kept.reserve(text.size());
  const int originalCursor = cursor;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7f) {
      kept += text[i];
    } else if (static_cast<int>(i) < originalCursor) {
      --cursor;
    }
  }
  return kept;
}

}  // namespace snmp_settings
