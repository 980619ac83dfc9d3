// SPDX-License-Identifier: Apache-2.0
// The CUPS backend's parts that need no network: its device lines, the
// listing that keeps each device once, and its machine settings.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_environment.h"
#include "tools/cups_backend/backend_settings.h"
#include "tools/cups_backend/backend_user.h"
#include "tools/cups_backend/device_line.h"
#include "tools/cups_backend/device_listing.h"
#include "tools/cups_backend/id_file_check.h"
#include "tools/cups_backend/printer_facts.h"
#include "tools/cups_backend/printer_facts_asker.h"

namespace {

using tool::DeviceLine;
using tool::SocketUri;

TEST(CupsDeviceLine, UriOfEachAddressForm) {
  struct Case {
    const char* address;
    const char* uri;
  };
  const Case cases[] = {
      {"198.18.0.2", "socket://198.18.0.2"},
      {"2001:db8::2", "socket://[2001:db8::2]"},
      {"fe80::d:2%eth0", "socket://[fe80::d:2%25eth0]"},
      // Not an address, or a zone that is no interface name: no line at all.
      {"198.18.0.2 \"x", ""},
      {"fe80::1%eth0\"; rm", ""},
      {"fe80::1%", ""},
      {"printer.local", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SocketUri(c.address), c.uri) << c.address;
}

engine::DiscoveredDevice Device(const std::string& address, const std::string& name, const std::string& model,
                                const std::string& location) {
  engine::DiscoveredDevice device;
  device.strAddress = address;
  device.strName = name;
  device.strModel = model;
  device.strLocation = location;
  return device;
}

TEST(CupsDeviceLine, DeviceTextsCannotBreakTheLine) {
  struct Case {
    engine::DiscoveredDevice device;
    std::string line;
  };
  const Case cases[] = {
      {Device("198.18.0.2", "Front desk", "Dravik DX-2100", "Hall 2"),
       R"(network socket://198.18.0.2 "Dravik DX-2100" "Front desk" "MFG:Dravik;MDL:DX-2100;" "Hall 2")"},
      // Quotes and backslashes escaped; line breaks and other controls become spaces.
      {Device("198.18.0.2", "A \"B\" \\", "M\nX", "L\r\n\"x\" y"),
       R"(network socket://198.18.0.2 "M X" "A \"B\" \\" "MFG:M;MDL:X;" "L  \"x\" y")"},
      // ":" and ";" cannot add keys to the device ID.
      {Device("198.18.0.2", "n", "Velo;CMD:PS:x", ""),
       R"(network socket://198.18.0.2 "Velo;CMD:PS:x" "n" "MFG:Velo;MDL:CMD PS x;" "")"},
      // Empty texts: an honest "Unknown", the address as info, no device ID.
      {Device("198.18.0.9", "", "", ""), R"(network socket://198.18.0.9 "Unknown" "198.18.0.9" "" "")"},
      // C1 controls (CSI, NEL), line and paragraph separators and bidi
      // overrides and isolates become spaces: nothing reorders or splits
      // what CUPS shows.
      {Device("198.18.0.2", "a\xc2\x9b" "b\xc2\x85" "c\xe2\x80\xa8" "d\xe2\x80\xa9", "M", "x\xe2\x80\xaey\xe2\x81\xa6z"),
       R"(network socket://198.18.0.2 "M" "a b c d " "MFG:M;MDL:M;" "x y z")"},
      // Invalid UTF-8 bytes become "?", valid ones stay.
      {Device("198.18.0.2", "B\xc3\xbcro \xff\xfe", "Marsk M6", ""),
       "network socket://198.18.0.2 \"Marsk M6\" \"B\xc3\xbcro ??\" \"MFG:Marsk;MDL:M6;\" \"\""},
      // No address, no line.
      {Device("IPX:00000001", "n", "m", "l"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceLine(c.device), c.line);
}

// A device ID the device reports replaces the one made from the model text,
// and is made as safe for the line as every other text.
TEST(CupsDeviceLine, ReportedDeviceIdIsUsedCleaned) {
  const engine::DiscoveredDevice device = Device("198.18.0.2", "Front desk", "Arc Laser 28", "Hall");
  struct Case {
    std::string reported;
    std::string deviceId;  // as it stands between its quotes on the line
  };
  const Case cases[] = {
      {"MFG:Arc;MDL:Laser 28;CMD:PJL,PCL,POSTSCRIPT;", "MFG:Arc;MDL:Laser 28;CMD:PJL,PCL,POSTSCRIPT;"},
      {"  MFG:Arc;MDL:L;\r\n", "MFG:Arc;MDL:L;"},
      {"MFG:A\"b\\;MDL:x\ny;", R"(MFG:A\"b\\;MDL:x y;)"},
      {"", "MFG:Arc;MDL:Laser 28;"},
      {" \n\t ", "MFG:Arc;MDL:Laser 28;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DeviceLine(device, c.reported),
              "network socket://198.18.0.2 \"Arc Laser 28\" \"Front desk\" \"" + c.deviceId + "\" \"Hall\"")
        << c.reported;
  const std::string longId = "MFG:Arc;MDL:" + std::string(2000, 'x') + ";";
  EXPECT_EQ(tool::ReportedDeviceId(longId).size(), tool::kDeviceIdLength);
}

// What a device says of itself, from the answers it gives (a missing OID:
// no answer).
TEST(CupsPrinterFacts, PrintsWhenTheHostResourcesOrPrinterMibSaySo) {
  using Answers = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    Answers answers;
    bool prints;
    std::string deviceId;
  };
  const std::string printerName = tool::kPrinterMibRowOids[1];
  const Case cases[] = {
      {"hrDevicePrinter", {{tool::kHrDeviceTypeOid, tool::kHrDevicePrinter}}, true, ""},
      {"hrDevicePrinter with a leading dot", {{tool::kHrDeviceTypeOid, std::string(".") + tool::kHrDevicePrinter}}, true, ""},
      {"a Printer-MIB row without hrDeviceType", {{printerName, "Front desk"}}, true, ""},
      {"a Printer-MIB row beside another device type",
       {{tool::kHrDeviceTypeOid, "1.3.6.1.2.1.25.3.1.1"}, {tool::kPrinterMibRowOids[0], "3"}}, true, ""},
      {"a scanner: another device type, no Printer-MIB", {{tool::kHrDeviceTypeOid, "1.3.6.1.2.1.25.3.1.1"}}, false, ""},
      {"a type that only begins like a printer's", {{tool::kHrDeviceTypeOid, std::string(tool::kHrDevicePrinter) + "0"}}, false, ""},
      {"nothing answers", {}, false, ""},
      {"the device ID is passed on", {{printerName, "x"}, {tool::kPpmDeviceIdOid, "MFG:A;MDL:B;CMD:PS;"}}, true,
       "MFG:A;MDL:B;CMD:PS;"},
  };
  for (const Case& c : cases) {
    const tool::PrinterFacts facts = tool::AskPrinterFacts([&](const std::string& oid) -> std::optional<std::string> {
      auto found = c.answers.find(oid);
      if (found == c.answers.end()) return std::nullopt;
      return found->second;
    });
    EXPECT_EQ(facts.prints, c.prints) << c.what;
    EXPECT_EQ(facts.deviceId, c.deviceId) << c.what;
  }
}

// The deadline stops the facts thread: each device still pending, and each
// one handed over after that, is answered exactly once with what was known.
TEST(CupsPrinterFactsAsker, StopAnswersEveryPendingDeviceOnce) {
  tool::PrinterFactsAsker asker;
  std::vector<tool::PrinterFacts> answered;
  std::mutex mutex;
  auto done = [&](const tool::PrinterFacts& facts) {
    std::lock_guard lock(mutex);
    answered.push_back(facts);
  };
  snmp::SnmpGetRequest silent;  // loopback, a port where no agent answers
  silent.address = "127.0.0.1:9";
  silent.timeoutSeconds = 30;
  for (int i = 0; i < 3; ++i) asker.Ask(silent, done);
  asker.Stop();
  ASSERT_EQ(answered.size(), 3u);
  asker.Ask(silent, done);
  ASSERT_EQ(answered.size(), 4u) << "after Stop, a device is answered at once";
  for (const tool::PrinterFacts& facts : answered) EXPECT_FALSE(facts.prints);
  asker.Stop();
  EXPECT_EQ(answered.size(), 4u);
}

TEST(CupsDeviceLine, LongTextsAreCutToTheirAttributeAtACharacterBoundary) {
  const std::string umlauts(2 * 200, 'x');
  std::string name;
  for (int i = 0; i < 100; ++i) name += "\xc3\xbc";  // 200 bytes of two-byte characters
  const std::string cut = tool::CleanText("a" + name, tool::kTextFieldLength);
  EXPECT_EQ(cut.size(), 127u);  // "a" and 63 whole characters
  EXPECT_EQ(cut.back(), '\xbc');
  const std::string line = DeviceLine(Device("198.18.0.2", std::string(300, '"'), umlauts, std::string(300, '\\')));
  EXPECT_LT(line.size(), 2048u);  // one line for cups-deviced, whatever the device says
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

// The listing, driven the way the workers drive it.
class Listing : public ::testing::Test {
 protected:
  tool::DeviceListing listing{[this](const std::string& line) { lines.push_back(line); }};
  std::vector<std::string> lines;
};

TEST_F(Listing, SameDeviceOverIpv4AndIpv6IsListedOnceAsIpv4) {
  listing.Offer(Device("fe80::d:2%lo", "A", "M", "L"), true, "02:00:00:00:00:02");
  EXPECT_TRUE(lines.empty()) << "an IPv6 device waits for IPv4";
  listing.Offer(Device("198.18.0.2", "A", "M", "L"), false, "02:00:00:00:00:02");
  ASSERT_EQ(lines.size(), 1u) << "IPv4 lines are printed at once";
  listing.Ipv4Finished();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("socket://198.18.0.2"), std::string::npos);
  listing.Offer(Device("2001:db8::2", "A", "M", "L"), true, "02:00:00:00:00:02");
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(Listing, EachDeviceOnceWhateverTheVersionOrTexts) {
  listing.Offer(Device("198.18.0.2", "A", "M", "L"), false, "");       // SNMPv1
  listing.Offer(Device("198.18.0.2", "A", "M", "L"), false, "");       // the same over SNMPv3
  listing.Offer(Device("198.18.0.3", "A", "M", "L"), false, "02:03");  // same texts, another device
  listing.Offer(Device("fe80::d:4%lo", "B", "M", "L"), true, "02:04"); // IPv6 only
  listing.Offer(Device("fe80::d:5%lo", "C", "M", "L"), true, "");      // IPv6 only, no hardware address
  EXPECT_EQ(lines.size(), 2u);
  listing.Ipv4Finished();
  EXPECT_EQ(lines.size(), 4u);
  listing.Offer(Device("fe80::d:6%lo", "D", "M", "L"), true, "02:06");
  EXPECT_EQ(lines.size(), 5u) << "after IPv4, IPv6 lines are printed at once";
  EXPECT_EQ(listing.Printed(), 5);
}

// A second round asks the listing which addresses need no query: those it
// printed, the IPv6 ones it holds, and those whose facts are being asked
// (pending, or never offered because the device does not print).
TEST_F(Listing, KnowsPrintedHeldAndJudgedAddresses) {
  listing.Offer(Device("198.18.0.2", "A", "M", "L"), false, "");
  listing.Offer(Device("fe80::d:4%lo", "B", "M", "L"), true, "02:04");
  EXPECT_TRUE(listing.Knows("198.18.0.2"));
  EXPECT_TRUE(listing.Knows("fe80::d:4%lo")) << "held until IPv4 ends";
  EXPECT_FALSE(listing.Knows("198.18.0.3"));
  EXPECT_TRUE(listing.StartJudging("198.18.0.3"));
  EXPECT_TRUE(listing.Knows("198.18.0.3")) << "facts pending";
  EXPECT_EQ(lines.size(), 1u);
  listing.Ipv4Finished();
  EXPECT_TRUE(listing.Knows("fe80::d:4%lo"));
}

// Each address is judged once, whichever run (version, round) identified
// it first; a judged device, once offered, is printed once.
TEST_F(Listing, EachAddressIsJudgedOnce) {
  EXPECT_TRUE(listing.StartJudging("198.18.0.2"));
  EXPECT_FALSE(listing.StartJudging("198.18.0.2")) << "the same address from the SNMPv3 run";
  listing.Offer(Device("198.18.0.2", "A", "M", "L"), false, "");
  listing.Offer(Device("198.18.0.2", "A", "M", "L"), false, "");
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_FALSE(listing.StartJudging("198.18.0.2")) << "listed already";
  listing.Offer(Device("fe80::d:4%lo", "B", "M", "L"), true, "02:04");
  EXPECT_FALSE(listing.StartJudging("fe80::d:4%lo")) << "held";
}

class BackendSettings : public ::testing::Test {
 protected:
  testing_support::TempEnvironment env;
  std::string file = env.root() + "/cups-backend.conf";
  std::vector<std::string> notes;
};

TEST_F(BackendSettings, MissingFileGivesEveryFamilyAndBothVersions) {
  const auto settings = tool::ReadBackendSettings(file, notes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("no settings file"), std::string::npos);
  EXPECT_EQ(settings.versionCode, 13);
  EXPECT_EQ(settings.community, "public");
  EXPECT_TRUE(settings.printersOnly);
  EXPECT_FALSE(settings.v3Configured);
  EXPECT_TRUE(settings.families.AnyProductFamily());
  for (auto flag : engine::FamilySelection::ProductFamilyFlags()) EXPECT_TRUE(settings.families.*flag);
  EXPECT_FALSE(settings.families.AnyController());
}

TEST_F(BackendSettings, ValuesAreReadAndBadOnesFallBackWithANote) {
  ASSERT_TRUE(testing_support::WriteFile(
      file, "[Backend]\nFamilies=velo, 28,QX7735\nSNMPVersion=3\nCommunity=s3cret-name\nIDFile=/x/y.id\nKeyFile=/x/k\n"));
  auto settings = tool::ReadBackendSettings(file, notes);
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(settings.families.bSearchVelo);
  EXPECT_TRUE(settings.families.bSearch28);
  EXPECT_TRUE(settings.families.bSearchQX7735);
  EXPECT_FALSE(settings.families.bSearchDravik);
  EXPECT_EQ(settings.versionCode, 3);
  EXPECT_EQ(settings.community, "s3cret-name");
  EXPECT_EQ(settings.idFile, "/x/y.id");
  EXPECT_EQ(settings.keyFile, "/x/k");
  EXPECT_FALSE(settings.printersOnly) << "families named: every device of them";
  EXPECT_TRUE(settings.v3Configured);

  ASSERT_TRUE(testing_support::WriteFile(file, "[Backend]\nFamilies=Velo,Printer9\nSNMPVersion=2\nCommunity=\n"));
  settings = tool::ReadBackendSettings(file, notes);
  EXPECT_EQ(notes.size(), 3u);
  EXPECT_TRUE(settings.families.bSearchDravik) << "an unknown family gives the default families";
  EXPECT_TRUE(settings.printersOnly);
  EXPECT_EQ(settings.versionCode, 13);
  EXPECT_EQ(settings.community, "public");
}

TEST_F(BackendSettings, UnreadableFileSaysSoAndNoNoteHoldsTheCommunity) {
  ASSERT_TRUE(testing_support::WriteFile(file, "[Backend]\nCommunity=s3cret-name\nSNMPVersion=9\n"));
  auto settings = tool::ReadBackendSettings(file, notes);
  for (const std::string& note : notes) EXPECT_EQ(note.find("s3cret"), std::string::npos) << note;
  if (getuid() == 0) {
    // root reads any file: take the settings away by making the path a folder
    ASSERT_EQ(unlink(file.c_str()), 0);
    ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
  } else {
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
  }
  notes.clear();
  settings = tool::ReadBackendSettings(file, notes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("cannot read"), std::string::npos) << notes[0];
  EXPECT_EQ(settings.community, "public");
}

// Families: the printers of every family by default and with "printers";
// "all" and a list of names let every device of those families through.
TEST_F(BackendSettings, FamiliesSayWhetherOnlyPrintersAreListed) {
  struct Case {
    const char* families;
    bool printersOnly;
    bool velo, dravik;
  };
  const Case cases[] = {
      {"printers", true, true, true}, {"Printers", true, true, true}, {"all", false, true, true},
      {"velo", false, true, false},   {"velo,printers", true, true, true},  // not a family: the default
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testing_support::WriteFile(file, std::string("[Backend]\nFamilies=") + c.families + "\n"));
    const auto settings = tool::ReadBackendSettings(file, notes);
    EXPECT_EQ(settings.printersOnly, c.printersOnly) << c.families;
    EXPECT_EQ(settings.families.bSearchVelo, c.velo) << c.families;
    EXPECT_EQ(settings.families.bSearchDravik, c.dravik) << c.families;
  }
}

// The SNMPv3 set-up counts as configured when a setting names the ID file,
// its key or an SNMPv3 version; the defaults alone are not.
TEST_F(BackendSettings, SnmpV3CountsAsConfiguredOnlyWhenASettingSaysSo) {
  struct Case {
    const char* text;
    bool configured;
  };
  const Case cases[] = {
      {"[Backend]\nCommunity=x\n", false},     {"[Backend]\nSNMPVersion=1\n", false},
      {"[Backend]\nIDFile=\nKeyFile=\n", false}, {"[Backend]\nSNMPVersion=13\n", true},
      {"[Backend]\nSNMPVersion=3\n", true},     {"[Backend]\nIDFile=/x.id\n", true},
      {"[Backend]\nKeyFile=/k\n", true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testing_support::WriteFile(file, c.text));
    EXPECT_EQ(tool::ReadBackendSettings(file, notes).v3Configured, c.configured) << c.text;
  }
}

// A settings file that the rule for files refuses (here one of another user,
// who could have written any community into it) is named in the note with
// the reason, and its values are not used.
TEST_F(BackendSettings, RefusedFileSaysWhy) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  ASSERT_TRUE(testing_support::WriteFile(file, "[Backend]\nCommunity=planted\n"));
  ASSERT_EQ(chown(file.c_str(), 4242, 4242), 0);
  const auto settings = tool::ReadBackendSettings(file, notes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find(file + " belongs to user 4242"), std::string::npos) << notes[0];
  EXPECT_EQ(settings.community, "public");
}

// Each of the ID file's problems gets its own line, naming the file and
// never its contents; a missing default file that nothing asked for gets
// none.
class IdFileProblems : public ::testing::Test {
 protected:
  testing_support::TempEnvironment env;
  std::string idFile = env.root() + "/etc/cups-backend.id";
  std::string keyFile = env.root() + "/machine/idfile.key";
  void SetUp() override {
    ASSERT_TRUE(testing_support::WriteFile(idFile, "sealed"));
    ASSERT_TRUE(testing_support::WriteFile(keyFile, std::string(32, 'k')));
  }
};

TEST_F(IdFileProblems, EachCaseItsOwnLine) {
  struct Case {
    const char* what;
    bool configured, removeIdFile, removeKey, opens;
    bool usable;
    std::string note;  // a part of the note; empty: no note at all
  };
  const Case cases[] = {
      {"SNMPv3 never set up", false, true, false, true, false, ""},
      {"the ID file named but missing", true, true, false, true, false, " does not exist; SNMPv3 devices are not listed"},
      {"no key file", false, false, true, true, false, "there is no key file " + keyFile},
      {"another key", false, false, false, false, false, " does not open with the key file " + keyFile},
      {"all well", false, false, false, true, true, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.removeIdFile) unlink(idFile.c_str());
    if (c.removeKey) unlink(keyFile.c_str());
    bool asked = false;
    const tool::IdFileCheck check = tool::CheckIdFile(idFile, c.configured, keyFile, [&] {
      asked = true;
      return c.opens;
    });
    EXPECT_EQ(check.usable, c.usable) << c.what;
    if (c.note.empty()) {
      EXPECT_EQ(check.note, "") << c.what;
    } else {
      EXPECT_NE(check.note.find(c.note), std::string::npos) << c.what << ": " << check.note;
      EXPECT_NE(check.note.find(idFile), std::string::npos) << c.what << ": " << check.note;
    }
    EXPECT_EQ(asked, !c.removeIdFile && !c.removeKey) << c.what << ": decrypted only when both files can be read";
  }
}

// The backend's user (lp under cupsd; here nobody) cannot read the ID file
// or its key: the line says who cannot read which file.
TEST_F(IdFileProblems, UnreadableFilesNameTheUser) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(chmod(env.root().c_str(), 0755), 0);
  for (const std::string& folder : {env.root() + "/etc", env.root() + "/machine"}) ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  for (const std::string* unreadable : {&idFile, &keyFile}) {
    SetUp();
    chmod(idFile.c_str(), 0644);
    chmod(keyFile.c_str(), 0644);
    ASSERT_EQ(chmod(unreadable->c_str(), 0600), 0);
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
      const tool::IdFileCheck check = tool::CheckIdFile(idFile, false, keyFile, [] { return true; });
      const std::string text = (check.usable ? "usable " : "unusable ") + check.note;
      _exit(write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
    }
    close(channel[1]);
    std::string seen;
    char buffer[512];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string expected = "unusable user nobody cannot read the " +
                                 std::string(unreadable == &idFile ? "SNMPv3 ID file " : "key file ") + *unreadable;
    EXPECT_EQ(seen.rfind(expected, 0), 0u) << seen;
  }
}

// Started as root (as CUPS starts the installed backend), the backend
// becomes lp for good, with every group lp is a member of: the group of the
// machine key among them, which cupsd would not give it.
TEST(CupsBackendUser, RootBecomesLpWithLpsGroups) {
  if (getuid() != 0) GTEST_SKIP() << "needs root";
  const passwd* lp = getpwnam(tool::kBackendUser);
  ASSERT_NE(lp, nullptr);
  int count = 64;
  std::vector<gid_t> expected(64);
  ASSERT_GE(getgrouplist(lp->pw_name, lp->pw_gid, expected.data(), &count), 0);
  expected.resize(static_cast<std::size_t>(count));
  const uid_t lpUid = lp->pw_uid;
  const pid_t child = fork();
  if (child == 0) {
    std::string why;
    if (!tool::BecomeBackendUser(why)) _exit(2);
    if (getuid() != lpUid || geteuid() != lpUid || setuid(0) == 0) _exit(3);
    std::vector<gid_t> groups(64);
    const int got = getgroups(64, groups.data());
    for (gid_t wanted : expected)
      if (std::find(groups.begin(), groups.begin() + std::max(got, 0), wanted) == groups.begin() + std::max(got, 0))
        _exit(4);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: failed, 3: not lp for good, 4: a group of lp missing";
}

}  // namespace
