// SPDX-License-Identifier: Apache-2.0
// The enable rules and the field filter of the SNMP settings dialog as pure
// functions: the cases a wrong rule would lock a user out of.
#include "dialogs/snmp_settings/snmp_settings_rules.h"

#include <gtest/gtest.h>

namespace {

// Names parameterised cases after their row.
constexpr auto NameOf = [](const auto& param) { return std::string(param.param.name); };

using snmp_settings::CommunityRefused;
using snmp_settings::EvaluateSnmpControls;
using snmp_settings::KeepPrintableAscii;
using snmp_settings::SnmpDialogValues;

// One row of the enable rules table. Rows are filled by position, so the seven bools must stay in
// this order: two swapped ones still compile and only shift the expectation to the wrong control.
struct RuleCase {
  const char* name;
  SnmpDialogValues values;
  // With version 2 both halves must be complete: a picked ID file with an empty community field
  // still gives false.
  bool ok;
  bool optionRadios;
  // At most one of this and credentialControls is true in a row. Option 0 selects the ID file and
  // option 1 the credentials; with version 0 both are false.
  bool idFileControls;
  bool credentialControls;
  // Follows the privacy choice and not the text, so the field is enabled at index 1 or 2 even
  // while it is still empty.
  bool privPassword;
  bool community;
  // Expected at privacy index 0 whether or not a privacy password was entered.
  bool clearPrivPassword;
};

// Version 0 is V1, 1 is V3 and 2 is both. The other fields keep their defaults, which the rows
// read as no community field, no picked file and no credentials.
SnmpDialogValues Values(int version, int option) {
  SnmpDialogValues values;
  values.version = version;
  values.option = option;
  return values;
}

// Takes and returns a copy, so the helpers can be nested in one table row. A field without text
// differs from no field at all: for version 0 the first blocks OK, the second does not.
SnmpDialogValues WithCommunity(SnmpDialogValues values, bool text) {
  values.hasCommunityField = true;
  values.hasCommunityText = text;
  return values;
}

// A rejected file still counts as picked, so the rejected row shows that picking alone does not
// enable OK.
SnmpDialogValues WithFile(SnmpDialogValues values, bool rejected = false) {
  values.hasPickedIdFile = true;
  values.pickedFileRejected = rejected;
  return values;
}

// Index 0 means no privacy, where user and authentication password suffice; indexes 1 and 2 need
// the privacy password as well.
SnmpDialogValues WithCredentials(SnmpDialogValues values, bool user, bool auth, bool priv, int privacyIndex) {
  values.hasUserName = user;
  values.hasAuthPassword = auth;
  values.hasPrivPassword = priv;
  values.privacyIndex = privacyIndex;
  return values;
}

class EnableRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(EnableRules, GiveTheControlStatesOfTheChoice) {
  const RuleCase& c = GetParam();
  const auto states = EvaluateSnmpControls(c.values);
  EXPECT_EQ(states.ok, c.ok);
  EXPECT_EQ(states.optionRadios, c.optionRadios);
  EXPECT_EQ(states.idFileControls, c.idFileControls);
  EXPECT_EQ(states.credentialControls, c.credentialControls);
  EXPECT_EQ(states.privPassword, c.privPassword);
  EXPECT_EQ(states.community, c.community);
  EXPECT_EQ(states.clearPrivPassword, c.clearPrivPassword);
}

// Columns: ok, option radios, ID file controls, credential controls, privacy
// password, community, privacy password emptied.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnableRules,
    ::testing::Values(
        RuleCase{"V1NoCommunityField", Values(0, 1), true, false, false, false, false, false, false},
        RuleCase{"V1EmptyCommunity", WithCommunity(Values(0, 0), false), false, false, false, false, false, true, false},
        RuleCase{"V1WithCommunity", WithCommunity(Values(0, 0), true), true, false, false, false, false, true, false},
        RuleCase{"V3IdFileNotPicked", Values(1, 0), false, true, true, false, false, false, false},
        RuleCase{"V3IdFilePicked", WithFile(Values(1, 0)), true, true, true, false, false, false, false},
        RuleCase{"V3IdFileRejected", WithFile(Values(1, 0), true), false, true, true, false, false, false, false},
        RuleCase{"V3IgnoresAnEmptyCommunity", WithCommunity(WithFile(Values(1, 0)), false), true, true, true, false,
                 false, false, false},
        RuleCase{"BothEmptyCommunityBlocksOk", WithCommunity(WithFile(Values(2, 0)), false), false, true, true, false,
                 false, true, false},
        RuleCase{"BothWithCommunity", WithCommunity(WithFile(Values(2, 0)), true), true, true, true, false, false, true,
                 false},
        RuleCase{"BothWithoutCommunityField", WithFile(Values(2, 0)), true, true, true, false, false, false, false},
        RuleCase{"NoPrivacyNeedsUserAndAuth", WithCredentials(Values(1, 1), true, true, false, 0), true, true, false,
                 true, false, false, true},
        RuleCase{"NoPrivacyWithoutAuth", WithCredentials(Values(1, 1), true, false, true, 0), false, true, false, true,
                 false, false, true},
        RuleCase{"FirstPrivacyNeedsPrivPassword", WithCredentials(Values(1, 1), true, true, false, 1), false, true,
                 false, true, true, false, false},
        RuleCase{"FirstPrivacyAllThree", WithCredentials(Values(1, 1), true, true, true, 1), true, true, false, true,
                 true, false, false},
        RuleCase{"SecondPrivacyWithoutUser", WithCredentials(Values(1, 1), false, true, true, 2), false, true, false,
                 true, true, false, false},
        RuleCase{"SecondPrivacyAllThree", WithCredentials(Values(1, 1), true, true, true, 2), true, true, false, true,
                 true, false, false},
        RuleCase{"BothCredentialsBlockedByCommunity",
                 WithCommunity(WithCredentials(Values(2, 1), true, true, true, 1), false), false, true, false, true,
                 true, true, false}),
    NameOf);

// An empty community is not refused here, because EvaluateSnmpControls already withholds OK for
// it. Inner and trailing spaces pass.
TEST(CommunityRefusal, OnlyALeadingSpaceIsRefusedAndNotForV3Only) {
  struct Case {
    int version;
    const char* community;
    bool refused;
  } cases[] = {
      {0, " public", true}, {2, " public", true}, {1, " public", false},
      {0, "my community", false}, {0, "public ", false}, {0, "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommunityRefused(c.version, c.community), c.refused) << c.version << " '" << c.community << "'";
}

TEST(FieldFilter, KeepsPrintableAsciiAndMovesTheCursor) {
  // Texts are UTF-8; cursors are byte offsets.
  struct Case {
    const char* name;
    // Some literals are split after a hex escape because the escape would otherwise take in a
    // following hex digit such as "d" or "b".
    std::string text;
    int cursor;
    std::string kept;
    // The cursor less the bytes removed before it: in "ab\xC3\xA9" "d" the cursor 4 stands after
    // the two-byte character, so it becomes 2.
    int keptCursor;
  } cases[] = {
      {"plain", "public", 6, "public", 6},
      {"accent keeps the next character", "ab\xC3\xA9" "d", 4, "abd", 2},
      {"three-byte character", "x\xE2\x82\xACy", 5, "xy", 2},
      {"four-byte character goes whole", "a\xF0\x9F\x98\x80" "b", 5, "ab", 1},
      {"cursor before the removal stays", "\xC3\xA9" "ab", 0, "ab", 0},
      {"a byte that is no UTF-8", "a\xFF" "b", 3, "ab", 2},
      {"line breaks and tabs", "a\nb\tc\r", 6, "abc", 3},
      {"DEL", "a\x7f", 2, "a", 1},
      {"space and tilde survive", " ~", 2, " ~", 2},
  };
  for (const Case& c : cases) {
    // The filter changes the cursor through its argument, so it gets a copy of the const row's
    // value, which is checked after the call.
    int cursor = c.cursor;
    EXPECT_EQ(KeepPrintableAscii(c.text, cursor), c.kept) << c.name;
    EXPECT_EQ(cursor, c.keptCursor) << c.name;
  }
}

}  // namespace
