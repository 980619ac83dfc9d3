// SPDX-License-Identifier: Apache-2.0
// The manual selection dialog driven by control ID as a user drives it, on
// either toolkit backend, with the real language, cipher and settings files
// in a temporary home: the OK tests with their messages and focus, the
// address kind chosen at opening, the SNMP settings button, Cancel's
// restores, and addresses typed and pasted into the IPv4 control.
#include "dialogs/manual_selection/manual_selection_dialog.h"

#include <optional>

#include "dialogs/manual_selection/manual_selection_layout.h"
#include "store/snmp_settings_store.h"
#include "tests/dialogs/manual_selection/manual_test_support.h"

namespace {

namespace ids = manual_selection::ids;
using dialog_driver::Key;
using namespace manual_test;

// Drives the manual selection dialog through its control IDs and checks what the user would see
// and what the caller gets back. A test sets the allowed address kinds with Allow, opens the
// dialog with RunModal, acts inside the callback, and reads the result members after it has
// closed. OK checks and address entry are table-driven, with a fresh dialog for each case. Module
// settings, the host type and the stored community live outside the dialog, so tests that loop
// over hosts put them back between cases.
constexpr int kNoFocus = 0;

// Types an address over the preset one, as a user does: Tab from the IPv4
// choice, which has the focus as the dialog opens, into the IPv4 control,
// then the address key by key.
void TypeIpv4(const CManualSelection& dialog, const std::string& typed) {
  // Keys go to whatever holds the focus, so the focus is proved before and after Tab. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(dialog_driver::FocusedId(dialog), ids::kIpv4Choice);
  dialog_driver::Press(dialog, Key::Tab);
  ASSERT_EQ(dialog_driver::FocusedId(dialog), ids::kIpv4Address);
  dialog_driver::TypeAtFocus(dialog, typed);
}

// ---------------------------------------------------------------------------
// OK

struct OkCase {
  // The defaults describe an entry with a good name and location, so a case names only the fields
  // that matter to it.
  const char* label = "";
  Allowed allowed{};
  std::optional<std::string> ipv4{};  // typed into 1004; none: the preset stays
  bool chooseIpv6 = false;            // click 3013 first
  std::string ipv6{};
  std::string network{};
  std::string node{};
  std::string name = "Office printer";
  std::string location = "Room 4";
  // String ID of the one message expected. It also decides which half of the test's checks
  // applies.
  int message = 0;                  // 0: accepted
  // The control that must have the focus after a refusal; it is not looked at when OK accepts.
  int focus = kNoFocus;
  std::string address{};            // when accepted
};

// Exactly the longest accepted name. One more character, as in the case "name of 33", brings
// message 52.
const std::string k32Characters(32, 'n');
// 32 characters, 64 bytes: lengths count characters.
const std::string k32Accented = [] {
  // C3 A9 is the UTF-8 form of one accented letter. A limit of 32 counted in bytes would refuse
  // this name.
  std::string s;
  for (int i = 0; i < 32; ++i) s += "\xC3\xA9";
  return s;
}();

// Each IPX field has three refusals: for the network, 88 for a wrong length, 90 for a space and 92
// for a bad character; for the node, 89, 91 and 93. "1234 567" has the full eight characters, so
// only its space is at fault, and it gets 90, not 92. An all-zero node is refused with 93 although
// its digits are valid.
const OkCase kOkCases[] = {
    {.label = "preset broadcast address", .allowed = kIpv4Only, .message = 119, .focus = ids::kIpv4Address},
    {.label = "all zero IPv4", .allowed = kIpv4Only, .ipv4 = "0.0.0.0", .message = 54, .focus = ids::kIpv4Address},
    {.label = "typed IPv4", .allowed = kIpv4Only, .ipv4 = "198.18.0.7", .address = "198.18.0.7"},
    {.label = "first byte zero", .allowed = kIpv4Only, .ipv4 = "0.1.2.3", .address = "0.1.2.3"},
    {.label = "empty name", .allowed = kIpv4Only, .ipv4 = "10.0.0.1", .name = "", .message = 51, .focus = ids::kName},
    {.label = "blank name", .allowed = kIpv4Only, .ipv4 = "10.0.0.1", .name = "   ", .message = 51,
     .focus = ids::kName},
    {.label = "name of 33", .allowed = kIpv4Only, .ipv4 = "10.0.0.1", .name = k32Characters + "x", .message = 52,
     .focus = ids::kName},
    {.label = "name of 32 two-byte characters", .allowed = kIpv4Only, .ipv4 = "10.0.0.1", .name = k32Accented,
     .address = "10.0.0.1"},
    {.label = "location of 65", .allowed = kIpv4Only, .ipv4 = "10.0.0.1", .location = std::string(65, 'l'),
     .message = 53, .focus = ids::kLocation},
    // The name is tested before the address.
    {.label = "blank name before address", .allowed = kIpv4Only, .name = " ", .message = 51, .focus = ids::kName},

    // IPX fields, once filled, decide even with an IPv4 address entered.
    {.label = "IPX over IPv4", .allowed = kIpv4AndIpx, .ipv4 = "10.0.0.1", .network = "0000ABcd",
     .node = "00a0c9123456", .address = "0000ABcd:00a0c9123456"},
    {.label = "IPX node only", .allowed = kIpv4AndIpx, .ipv4 = "10.0.0.1", .node = "00a0c9123456", .message = 88,
     .focus = ids::kIpxNetwork},
    {.label = "network letter G", .allowed = kIpv4AndIpx, .network = "0000000G", .node = "00a0c9123456",
     .message = 92, .focus = ids::kIpxNetwork},
    {.label = "network punctuation", .allowed = kIpv4AndIpx, .network = "0000-001", .node = "00a0c9123456",
     .message = 92, .focus = ids::kIpxNetwork},
    {.label = "network of 7", .allowed = kIpv4AndIpx, .network = "1234567", .node = "00a0c9123456", .message = 88,
     .focus = ids::kIpxNetwork},
    {.label = "network with a space", .allowed = kIpv4AndIpx, .network = "1234 567", .node = "00a0c9123456",
     .message = 90, .focus = ids::kIpxNetwork},
    {.label = "node letter z", .allowed = kIpv4AndIpx, .network = "00000001", .node = "00a0c912345z",
     .message = 93, .focus = ids::kIpxNode},
    {.label = "node of 11", .allowed = kIpv4AndIpx, .network = "00000001", .node = "00a0c912345", .message = 89,
     .focus = ids::kIpxNode},
    {.label = "node with a space", .allowed = kIpv4AndIpx, .network = "00000001", .node = "00a0c9 23456",
     .message = 91, .focus = ids::kIpxNode},
    {.label = "all-zero node", .allowed = kIpv4AndIpx, .network = "00000001", .node = "000000000000",
     .message = 93, .focus = ids::kIpxNode},
    // Neither TCP/IP nor IPv6: the IPX fields are the address even when empty.
    {.label = "IPX only, empty", .allowed = kIpxOnly, .message = 88, .focus = ids::kIpxNetwork},
    {.label = "IPX only", .allowed = kIpxOnly, .network = "00000001", .node = "00a0c9123456",
     .address = "00000001:00a0c9123456"},
    // IPX typed but not allowed: the IPv4 address decides.
    {.label = "IPX not allowed", .allowed = kIpv4Only, .ipv4 = "10.0.0.1", .network = "zz", .address = "10.0.0.1"},

    // IPv6.
    {.label = "IPv6 long form", .allowed = kIpv6Only, .ipv6 = "2001:0DB8:0000:0000:0000:0000:0000:0001",
     .address = "2001:db8::1"},
    {.label = "IPv6 chosen by click", .allowed = kAll, .ipv4 = "10.0.0.1", .chooseIpv6 = true,
     .ipv6 = "fe80::0202:b3ff:fe1e:8329", .address = "fe80::202:b3ff:fe1e:8329"},
    {.label = "two double colons", .allowed = kIpv6Only, .ipv6 = "fe80::1::2", .message = 133,
     .focus = ids::kIpv6Address},
    {.label = "zone suffix", .allowed = kIpv6Only, .ipv6 = "fe80::1%eth0", .message = 133,
     .focus = ids::kIpv6Address},
    {.label = "unspecified", .allowed = kIpv6Only, .ipv6 = "::", .message = 137, .focus = ids::kIpv6Address},
    {.label = "colons and zeros", .allowed = kIpv6Only, .ipv6 = "0:0:0::0:0", .message = 137,
     .focus = ids::kIpv6Address},
    {.label = "leading space", .allowed = kIpv6Only, .ipv6 = " 2001:db8::1", .message = 133,
     .focus = ids::kIpv6Address},
    {.label = "all ones in full", .allowed = kIpv6Only, .ipv6 = "ffff:FFFF:ffff:ffff:ffff:ffff:ffff:ffff",
     .message = 133, .focus = ids::kIpv6Address},
    {.label = "empty IPv6", .allowed = kIpv6Only, .ipv6 = "", .message = 133, .focus = ids::kIpv6Address},
    // The parser takes an IPv4 tail, but such a text has no full form to list.
    {.label = "IPv4 tail", .allowed = kIpv6Only, .ipv6 = "::ffff:192.0.2.1", .message = 133,
     .focus = ids::kIpv6Address},
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failed case, not
// the raw bytes of the struct.
void PrintTo(const OkCase& c, std::ostream* out) { *out << c.label; }

// Adds GetParam to the shared fixture, so that the table cases run with the same temporary home
// and message record as the plain tests.
class ManualSelectionOk : public ManualTest, public ::testing::WithParamInterface<OkCase> {};

// Fills in every field, presses OK once, and then splits: a refused case is checked while the
// dialog is open, an accepted one by its result members after closing.
TEST_P(ManualSelectionOk, ChecksInOrderWithMessageAndFocus) {
  const OkCase& c = GetParam();
  CManualSelection dialog;
  Allow(dialog, c.allowed);
  bool stayedOpen = false;
  const int result = dialog_driver::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
    // Must come first, since TypeIpv4 expects the focus where the dialog put it at opening.
    if (c.ipv4) TypeIpv4(d, *c.ipv4);
    if (c.chooseIpv6) Click(&d, ids::kIpv6Choice);
    // The texts are set even for address kinds that the case does not allow. That is how "IPX not
    // allowed" leaves "zz" in the network field and still expects the IPv4 address.
    SetText(&d, ids::kIpv6Address, c.ipv6);
    SetText(&d, ids::kIpxNetwork, c.network);
    SetText(&d, ids::kIpxNode, c.node);
    SetText(&d, ids::kName, c.name);
    SetText(&d, ids::kLocation, c.location);
    Click(&d, ids::kOk);
    stayedOpen = dialog_driver::IsOpen(d);
    // An accepted OK has closed the dialog, so focus, selection and field texts are checked only
    // after a refusal.
    if (!stayedOpen) return;
    EXPECT_EQ(dialog_driver::FocusedId(d), c.focus);
    // A name of spaces is emptied by the refusal, which leaves nothing to select; the selection
    // check therefore covers only the other messages.
    if (c.message == 51) {
      EXPECT_EQ(d.GetItemText(ids::kName), "") << "the blank name is cleared";
    } else if (dialog_driver::EditTraitsOf(d, c.focus).maxLength > 0) {
      // Reached only for controls that report a text limit. With the whole text selected, the next
      // key the user types replaces the refused entry.
      EXPECT_EQ(dialog_driver::SelectedText(d, c.focus), d.GetItemText(c.focus)) << "the refused field is selected whole";
    }
    // Every other field keeps what was typed.
    EXPECT_EQ(d.GetItemText(ids::kLocation), c.location);
    EXPECT_EQ(d.GetItemText(ids::kIpv6Address), c.ipv6);
  });
  // Runs for both outcomes; for an accepted case the 0 means that no message box may have
  // appeared.
  ExpectOnlyMessage(c.message);
  if (c.message != 0) {
    EXPECT_TRUE(stayedOpen);
    return;
  }
  EXPECT_EQ(result, ui::IDOK);
  // The address is not always the typed text: IPv6 comes back shortened and in lower case, as
  // "2001:db8::1" for the long form, while IPX keeps its case and is joined with a colon.
  EXPECT_EQ(dialog.m_strAddress, c.address);
  EXPECT_EQ(dialog.m_strName, c.name);
  EXPECT_EQ(dialog.m_strLocation, c.location);
}

// Names a parameterised case after its label.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  // GoogleTest allows only letters, digits and underscores in these names, so "name of 33" becomes
  // "name_of_33". Names must also be unique within a suite, so two labels may not differ only in
  // punctuation.
  std::string name = param.param.label;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  // The cast in the loop above matters for bytes over 127, which may be negative as char and are
  // then outside the range that isalnum accepts.
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ManualSelectionOk, ::testing::ValuesIn(kOkCases), CaseName<OkCase>);

// ---------------------------------------------------------------------------
// Opening

TEST_F(ManualSelectionDialog, ChoosesIpv4OrIpv6AtOpening) {
  struct Case {
    const char* label;
    Allowed allowed;
    // An empty text leaves the case on the discovery host, without any module set up.
    std::string osVersion;  // module hosts only: the system must be newer than this
    bool ipv4Checked, ipv6Enabled, ipv6Checked;
  };
  // With "99" the system counts as too old, so IPv6 stays off although it is allowed, and neither
  // radio is checked. With "2" the same allowance gives an enabled and checked IPv6 radio.
  const Case cases[] = {
      {"both allowed: IPv4 first", kAll, "", true, true, false},
      {"IPv6 only", kIpv6Only, "", false, true, true},
      {"IPv4 only", kIpv4Only, "", true, false, false},
      {"module host on a system it calls too old", kIpv6Only, "99", false, false, false},
      {"module host on a newer system", kIpv6Only, "2", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (!c.osVersion.empty()) UseModule("NC", {}, {{"OSVERSION", c.osVersion}});
    CManualSelection dialog;
    Allow(dialog, c.allowed);
    dialog_driver::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
      EXPECT_EQ(d.GetItemText(ids::kIpv4Address), "255.255.255.255");
      EXPECT_EQ(Checked(&d, ids::kIpv4Choice), c.ipv4Checked);
      EXPECT_EQ(d.m_bIpv4Selected, c.ipv4Checked ? 1 : 0);
      for (int id : {ids::kIpv4Choice, ids::kIpv4Address, ids::kIpv4Label})
        EXPECT_EQ(d.IsItemEnabled(id), c.allowed.ipv4) << id;
      // The radio and its address field are tested apart: with both kinds allowed the IPv6 radio
      // is enabled, but its field stays off until the radio is chosen.
      EXPECT_EQ(d.IsItemEnabled(ids::kIpv6Choice), c.ipv6Enabled);
      EXPECT_EQ(Checked(&d, ids::kIpv6Choice), c.ipv6Checked);
      EXPECT_EQ(d.m_bIpv6Selected, c.ipv6Checked ? 1 : 0);
      for (int id : {ids::kIpv6Address, ids::kIpv6Label}) EXPECT_EQ(d.IsItemEnabled(id), c.ipv6Checked) << id;
      for (int id : {ids::kIpxNetwork, ids::kIpxNode, ids::kIpxLabel, ids::kIpxSeparator})
        EXPECT_EQ(d.IsItemEnabled(id), c.allowed.ipx) << id;
    });
    // The module data and the host type outlive the dialog. Left as they are, they would decide
    // the next case too.
    UseModule("", {}, {});
    g_nAppType = manual_test::kDiscoveryHost;
  }
}

// Switches to IPv6 and back, because the return must also turn the IPv6 field off and clear its
// flag; a single click would not show that.
TEST_F(ManualSelectionDialog, RadiosSwitchTheAddressFields) {
  CManualSelection dialog;
  Allow(dialog, kAll);
  dialog_driver::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
    Click(&d, ids::kIpv6Choice);
    EXPECT_FALSE(d.IsItemEnabled(ids::kIpv4Address));
    EXPECT_TRUE(d.IsItemEnabled(ids::kIpv6Address));
    EXPECT_EQ(d.m_bIpv6Selected, 1);
    Click(&d, ids::kIpv4Choice);
    EXPECT_TRUE(d.IsItemEnabled(ids::kIpv4Address));
    EXPECT_FALSE(d.IsItemEnabled(ids::kIpv6Address));
    EXPECT_EQ(d.m_bIpv4Selected, 1);
    EXPECT_EQ(d.m_bIpv6Selected, 0);
  });
}

// The expected texts are read by string ID from the language library, so the test holds no wording
// of its own. The fields are filled first so that the picture shows a dialog in use.
TEST_F(ManualSelectionDialog, ShowsLanguageTextsAndLeavesAScreenshot) {
  CManualSelection dialog;
  Allow(dialog, kAll);
  dialog_driver::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
    EXPECT_EQ(d.WindowTitle(), Text(69));
    EXPECT_EQ(d.GetItemText(ids::kIpxLabel), Text(87));
    EXPECT_EQ(d.GetItemText(ids::kNameLabel), Text(43));
    EXPECT_EQ(d.GetItemText(ids::kSnmpSettings), Text(190));
    TypeIpv4(d, "198.18.0.7");
    SetText(&d, ids::kName, "Office printer");
    SetText(&d, ids::kLocation, "Room 4");
    EXPECT_FALSE(dialog_driver::SaveScreenshot(d, "manual_selection").empty());
  });
}

// DoModal is called directly, as there is no open dialog to drive. It must return -1 after exactly
// one message, whose caption is empty.
TEST_F(ManualSelectionDialog, MissingLanguageLibraryKeepsTheDialogClosed) {
  UseModule("NC", {}, {});
  LDDM::GetDiscoveryModule()->LangDLLPath32 = "NoSuchLanguage.dll";
  CManualSelection dialog;
  Allow(dialog, kAll);
  EXPECT_EQ(dialog.DoModal(), -1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, util::kLoadFailedText);
  EXPECT_EQ(messages_[0].caption, "");
}

// ---------------------------------------------------------------------------
// SNMP settings button

TEST_F(ManualSelectionDialog, SnmpSettingsButtonFollowsTheHostsRules) {
  // Application hosts go by the SNMPv3 flag alone. Module hosts show the button for a community or
  // for SNMPv3, unless SNMP support is switched off.
  struct Case {
    const char* label;
    bool moduleHost;
    std::uint8_t v3Support;
    std::int32_t communityEntry;  // module resource "SNMPCOMMNAME"; -1: none
    std::string snmpSupport;      // module check "SNMP_SUPPORT"
    bool shown;
  };
  // A community entry of 0 counts as none, so that case is shown only through its SNMPv3 flag.
  // "OFF" hides the button even with both a community and SNMPv3 present.
  const Case cases[] = {
      {"application host with SNMPv3", false, 1, -1, "", true},
      {"application host without SNMPv3", false, 0, -1, "", false},
      // The flag is the low byte the host passed: only 1 turns SNMPv3 on.
      {"application host passing another byte", false, 2, -1, "", false},
      {"module host with a community", true, 0, 1, "", true},
      {"module host without a community, with SNMPv3", true, 1, 0, "", true},
      {"module host without a community or SNMPv3", true, 0, -1, "", false},
      {"module host with SNMP support off", true, 1, 1, "OFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.moduleHost) UseModule("NC", {{"SNMPCOMMNAME", c.communityEntry}}, {{"SNMP_SUPPORT", c.snmpSupport}});
    // Set for every case before the dialog is built, so no case depends on the value left by the
    // one before it.
    g_bSnmpV3Support = c.v3Support;
    CManualSelection dialog;
    Allow(dialog, kIpv4Only);
    dialog_driver::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
      EXPECT_EQ(d.IsItemVisible(ids::kSnmpSettings), c.shown);
    });
    UseModule("", {}, {});
    g_nAppType = manual_test::kDiscoveryHost;
  }
}

// ---------------------------------------------------------------------------
// Cancel

TEST_F(ManualSelectionDialog, CancelPutsBackTheIdFileAndTheCommunity) {
  // The saved state is built in order: the ID file is written, copied to the checkpoint, and the
  // community stored. All of it must exist before the dialog opens, as this is what Cancel has to
  // bring back.
  store::V3Credentials before;
  before.userName = "before";
  before.authPassword = "before-auth";
  WriteIdFile(HostIdFile(), before);
  ASSERT_TRUE(store::CopyIdFile(HostIdFile(), CheckpointFile()));
  // Kept in memory, so the comparison at the end does not depend on the checkpoint file still
  // being there.
  const std::string savedBytes = testing_support::ReadFile(CheckpointFile());
  store::WriteCommNameToIniFile("opening");

  CManualSelection dialog;
  Allow(dialog, kIpv4Only);
  const int result = dialog_driver::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
    // What the SNMP settings dialog may leave behind meanwhile.
    store::V3Credentials after;
    after.userName = "after";
    after.authPassword = "after-auth";
    // Overwrites both stores while the dialog is open; without these changes the test would pass
    // even if Cancel restored nothing.
    WriteIdFile(HostIdFile(), after);
    store::WriteCommNameToIniFile("changed");
    Click(&d, ids::kCancel);
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_EQ(dialog.m_strCommunityAtOpen, "opening");
  // Compared byte for byte, which is stricter than reading the credentials back and comparing user
  // names.
  EXPECT_EQ(testing_support::ReadFile(HostIdFile()), savedBytes);
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "opening");
  EXPECT_TRUE(messages_.empty());
}

// The counterpart of the Cancel test: the same change to the community, made while the dialog is
// open, must survive OK.
TEST_F(ManualSelectionDialog, OkKeepsWhatTheSettingsChanged) {
  store::WriteCommNameToIniFile("opening");
  CManualSelection dialog;
  Allow(dialog, kIpv4Only);
  const int result = dialog_driver::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
    store::WriteCommNameToIniFile("changed");
    TypeIpv4(d, "10.1.2.3");
    SetText(&d, ids::kName, "Printer");
    Click(&d, ids::kOk);
  });
  EXPECT_EQ(result, ui::IDOK);
  // The member still holds the value from opening; only the stored community shows the change.
  EXPECT_EQ(dialog.m_strCommunityAtOpen, "opening");
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "changed");
}

// ---------------------------------------------------------------------------
// Typing, pasting and clicking as users do

// How a user puts an address into the IPv4 control.
enum class Entry { Typed, Pasted };

// One way of entering an address, with the result OK must give. The name is always typed
// afterwards, so only the address can cause a refusal.
struct AddressEntryCase {
  const char* label;
  Entry entry;
  const char* text;       // typed key by key, or put on the clipboard and pasted with Ctrl+V
  const char* address;    // what OK returns; "" when OK refuses the preset 255.255.255.255
  bool emptied = false;   // the user first empties the control with End and Backspace
};

const AddressEntryCase kAddressEntries[] = {
    {"typed with three-digit groups", Entry::Typed, "198.18.0.77", "198.18.0.77"},
    {"typed all three-digit groups", Entry::Typed, "192.168.100.200", "192.168.100.200"},
    {"typed without three-digit groups", Entry::Typed, "10.1.2.3", "10.1.2.3"},
    {"typed three-digit groups without dots", Entry::Typed, "192168100200", "192.168.100.200"},
    {"typed with a three-digit last group", Entry::Typed, "10.0.0.254", "10.0.0.254"},
    {"pasted", Entry::Pasted, "198.18.0.77", "198.18.0.77"},
    {"pasted with spaces and a line end", Entry::Pasted, " 10.1.2.3\n", "10.1.2.3"},
    {"pasted, not an address", Entry::Pasted, "10.1.2.300", ""},
    {"typed into the emptied control", Entry::Typed, "10.1.2.3", "10.1.2.3", true},
    {"typed with three-digit groups into the emptied control", Entry::Typed, "198.18.0.77", "198.18.0.77", true},
    {"pasted into the emptied control", Entry::Pasted, "198.18.0.77", "198.18.0.77", true},
};

// A second parameterised fixture, because a suite is tied to one parameter type.
class ManualSelectionAddressEntry : public ManualTest, public ::testing::WithParamInterface<AddressEntryCase> {};

// The control as the dialog opens: 255.255.255.255, reached with Tab from the
// IPv4 choice that has the focus, and typed into as it is or emptied first.
TEST_P(ManualSelectionAddressEntry, OkReturnsTheAddressTheUserEntered) {
  const AddressEntryCase& c = GetParam();
  CManualSelection dialog;
  Allow(dialog, kIpv4Only);
  const int result = dialog_driver::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
    // Checked here and not through TypeIpv4, since this test must be able to empty the control
    // between reaching it and entering the address.
    ASSERT_EQ(dialog_driver::FocusedId(d), ids::kIpv4Choice);
    dialog_driver::Press(d, Key::Tab);
    ASSERT_EQ(dialog_driver::FocusedId(d), ids::kIpv4Address);
    if (c.emptied) {
      dialog_driver::Press(d, Key::End);
      for (int i = 0; i < 12; ++i) dialog_driver::Press(d, Key::Backspace);
      std::uint32_t address = 0;
      ASSERT_EQ(d.GetAddress(ids::kIpv4Address, address), 0) << "the control is not empty";
    }
    if (c.entry == Entry::Typed)
      dialog_driver::TypeAtFocus(d, c.text);
    else
      dialog_driver::PasteAtFocus(d, c.text);
    // The name field is next; the user types the name and presses Enter.
    dialog_driver::Press(d, Key::Tab);
    // A single Tab must leave the whole IPv4 control, whichever group the entry ended in. The IPX
    // fields are disabled here and are passed over.
    ASSERT_EQ(dialog_driver::FocusedId(d), ids::kName);
    dialog_driver::TypeAtFocus(d, "Printer");
    // Enter stands in for a click on OK, so the default button is tested as well.
    dialog_driver::Press(d, Key::Enter);
  });
  // A refused paste brings the same message as the untouched preset in the OK table, and the
  // result members are not read.
  if (*c.address == '\0') {
    ExpectOnlyMessage(119);
    return;
  }
  ExpectOnlyMessage(0);
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_EQ(dialog.m_strAddress, c.address);
}

// Reuses the naming template, so each entry case can be run or filtered by its label.
INSTANTIATE_TEST_SUITE_P(Cases, ManualSelectionAddressEntry, ::testing::ValuesIn(kAddressEntries),
                         CaseName<AddressEntryCase>);

}  // namespace
