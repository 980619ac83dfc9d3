// SPDX-License-Identifier: Apache-2.0
// The CUPS backend's parts that need no network: its device lines, the
// listing that keeps each device once, and its machine settings.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_environment.h"
#include "tools/cups_backend/backend_settings.h"
#include "tools/cups_backend/device_line.h"
#include "tools/cups_backend/device_listing.h"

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
// printed and the IPv6 ones it holds.
TEST_F(Listing, KnowsPrintedAndHeldAddresses) {
  listing.Offer(Device("198.18.0.2", "A", "M", "L"), false, "");
  listing.Offer(Device("fe80::d:4%lo", "B", "M", "L"), true, "02:04");
  EXPECT_TRUE(listing.Knows("198.18.0.2"));
  EXPECT_TRUE(listing.Knows("fe80::d:4%lo")) << "held until IPv4 ends";
  EXPECT_FALSE(listing.Knows("198.18.0.3"));
  listing.Ipv4Finished();
  EXPECT_TRUE(listing.Knows("fe80::d:4%lo"));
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

  ASSERT_TRUE(testing_support::WriteFile(file, "[Backend]\nFamilies=Velo,Printer9\nSNMPVersion=2\nCommunity=\n"));
  settings = tool::ReadBackendSettings(file, notes);
  EXPECT_EQ(notes.size(), 3u);
  EXPECT_TRUE(settings.families.bSearchDravik) << "an unknown family gives the default families";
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

}  // namespace
