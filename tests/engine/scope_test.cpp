// SPDX-License-Identifier: Apache-2.0
// Address scope and list helpers of a run: the IPv4 and IPv6 range tests,
// the query texts of list entries, the short-pass merge, the display form of
// a row's address, and the subnet range and availability rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/broadcast_query.h"
#include "engine/identification.h"
#include "engine/local_network.h"
#include "engine/worker.h"
#include "module/module_model.h"

namespace {

// Checks the functions that decide which addresses a run covers, how addresses are written, and
// which transports a system offers. Most tests are tables of inputs and expected results passed
// straight to one engine function, without a fixture. The worker test instead feeds rows through
// the worker's report interface and compares what the sink receives with what the worker records.
// The OS version test changes a check value on the process-wide module and has to reset it at the
// end.
TEST(Scope, Ipv4RangeComparesOctetsInOrder) {
  struct Case {
    const char* address;
    const char* from;
    const char* to;
    bool inside;
  };
  const std::vector<Case> cases = {
      {"10.1.2.3", "10.1.2.0", "10.1.2.255", true},
      {"10.1.2.0", "10.1.2.0", "10.1.2.255", true},
      {"10.1.2.255", "10.1.2.0", "10.1.2.255", true},
      {"10.1.3.0", "10.1.2.0", "10.1.2.255", false},
      {"10.1.1.255", "10.1.2.0", "10.1.2.255", false},
      {"10.1.10.1", "10.1.9.0", "10.1.11.0", true},   // numeric, not text order
      {"10.2.0.0", "10.1.250.0", "10.3.0.0", true},
      {"9.255.255.255", "10.0.0.0", "10.255.255.255", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(engine::IsInIpv4Range(IpAddress(c.address), IpAddress(c.from), IpAddress(c.to)), c.inside);
  }
}

TEST(Scope, Ipv6RangeComparesFullForms) {
  struct Case {
    const char* address;
    const char* from;
    const char* to;
    bool inside;
  };
  // Groups compare as hexadecimal numbers: a is 10 and lies between 2 and 10 (16), while 11 is 17
  // and falls outside. Letter case and the way zeros are written make no difference.
  const std::vector<Case> cases = {
      {"2001:db8::5", "2001:db8::2", "2001:db8::10", true},
      {"2001:db8::a", "2001:db8::2", "2001:db8::10", true},
      {"2001:db8::11", "2001:db8::2", "2001:db8::10", false},
      {"2001:db8::1", "2001:db8::2", "2001:db8::10", false},
      {"2001:DB8::5", "2001:db8::2", "2001:db8::10", true},
      {"fe80::5%eth0", "fe80::1", "fe80::ffff", true},   // the zone is not compared
      {"2001:db8::5", "2001:0db8:0000:0000:0000:0000:0000:0002", "2001:db8::10", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(engine::IsInIpv6Range(c.address, c.from, c.to), c.inside);
  }
}

TEST(Scope, QueryTextsOfListEntries) {
  EXPECT_EQ(engine::IpQueryText("198.18.0.7/161"), "198.18.0.7");
  // The colon does not end the text; only the part from the slash on is dropped.
  EXPECT_EQ(engine::IpQueryText("00000000:ffffffffffff/36879"), "00000000:ffffffffffff");
  // Brackets and port go, but the zone stays, since a link-local address needs it to name the
  // interface.
  EXPECT_EQ(engine::Ipv6QueryText("[fe80::d:2%eth0]/161"), "fe80::d:2%eth0");
  EXPECT_EQ(engine::Ipv6QueryText("[2001:db8::2]/161"), "2001:db8::2");
  EXPECT_EQ(engine::Ipv6QueryText(""), "");
}

TEST(Scope, MergeAppendsOnlyWhatTheFullListLacked) {
  UdpAddressCollection shortList, fullList;
  for (const char* a : {"198.18.0.2/161", "198.18.0.9/161", "198.18.0.9/161"}) shortList += UdpAddress(a);
  for (const char* a : {"198.18.0.2/161", "198.18.0.3/161"}) fullList += UdpAddress(a);
  // .2 is already in the full list; .9 is missing and appears twice, so both copies are added and
  // the size goes from 2 to 4. A duplicate within the short list is therefore not filtered out by
  // its first copy.
  EXPECT_EQ(engine::MergeShortIntoFull(shortList, fullList), 2);  // once per occurrence
  ASSERT_EQ(fullList.size(), 4);
  // Index 2 is the first appended entry, so the existing entries keep their places at the front.
  EXPECT_STREQ(fullList[2].get_printable(), "198.18.0.9/161");
  EXPECT_EQ(engine::MergeShortIntoFull(UdpAddressCollection(), fullList), 0);
}

TEST(Rows, DisplayAddress) {
  EXPECT_EQ(engine::DisplayAddress("198.18.0.7"), "198.18.0.7");
  EXPECT_EQ(engine::DisplayAddress("2001:0db8:0000:0000:0000:0000:0000:0002"), "2001:db8::2");
  // The leading zero of 0d goes, and the zone is kept.
  EXPECT_EQ(engine::DisplayAddress("fe80::0d:2%eth0"), "fe80::d:2%eth0");
  // Text that is no address is still returned, cut from 400 to 259 characters.
  EXPECT_EQ(engine::DisplayAddress(std::string(400, '1')).size(), 259u);
}

// The worker records the address of each row its queries report.
TEST(Rows, WorkerRecordsTheAddressesWithDotOrColonOfItsRows) {
  struct Sink : engine::DiscoverySink {
    std::vector<engine::DiscoveredDevice> rows;
    void OnDeviceAdded(const engine::DiscoveredDevice& d) override { rows.push_back(d); }
    void OnMessage(const std::string&, const std::string&) override {}
    void OnRunFinished(engine::RunEnd) override {}
  } sink;
  const engine::RunPlan plan;
  // The worker is not started; the rows below go in directly through Reports().
  engine::DiscoveryWorker worker(plan, sink);
  engine::AddDiscoveredDevice(worker.Reports(), "n", "198.18.0.2", "l", "m", false, 1);
  engine::AddDiscoveredDevice(worker.Reports(), "n", "2001:db8::2", "l", "m", true, 3);
  engine::AddDiscoveredDevice(worker.Reports(), "n", "printer", "l", "m", false, 1);
  // All three rows reach the sink, including "printer", whose text has neither a dot nor a colon
  // and so is not recorded as an address.
  ASSERT_EQ(sink.rows.size(), 3u);
  EXPECT_EQ(sink.rows[0].Image(), 2);
  EXPECT_EQ(sink.rows[1].Image(), 3);
  EXPECT_EQ(sink.rows[1].nSnmpVersion, 3);
  auto found = worker.TakeFoundAddresses();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].nState, -1);
  EXPECT_EQ(found[1].szAddress, "2001:db8::2");
  // Taking the addresses also empties the record, so a second call returns nothing.
  EXPECT_TRUE(worker.TakeFoundAddresses().empty());
}

TEST(LocalNetwork, SubnetRanges) {
  struct Case {
    const char* mask;
    const char* address;
    const char* from;
    const char* to;
  };
  const std::vector<Case> cases = {
      {"255.255.255.0", "10.1.2.3", "10.1.2.0", "10.1.2.255"},
      {"255.255.252.0", "10.1.6.9", "10.1.4.0", "10.1.7.255"},
      {"255.255.255.252", "192.168.7.6", "192.168.7.4", "192.168.7.7"},
      {"255.255.255.255", "192.168.7.6", "192.168.7.6", "192.168.7.6"},
      {"255.0.0.0", "10.200.3.4", "10.0.0.0", "10.255.255.255"},
      {"0.0.0.0", "10.1.2.3", "0.0.0.0", "0.0.0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.address);
    IpAddress from, to;
    engine::ComputeSubnetRange(IpAddress(c.mask), IpAddress(c.address), from, to);
    EXPECT_STREQ(from.get_printable(), c.from);
    EXPECT_STREQ(to.get_printable(), c.to);
  }
}

engine::LocalAddress V6(const char* text) {
  engine::LocalAddress a;
  a.numericText = text;
  a.isIpv6 = true;
  std::string bare = text;
  // The zone is cut off for parsing, while numericText keeps it. Without a '%', find returns npos
  // and the whole text stays.
  bare = bare.substr(0, bare.find('%'));
  util::ParseIpv6(bare.c_str(), a.bytes);
  return a;
}

TEST(LocalNetwork, Availability) {
  engine::LocalAddress v4;
  v4.numericText = "198.18.0.1";
  struct Case {
    const char* what;
    std::string host;
    std::vector<engine::LocalAddress> addresses;
    bool ipxProbe;
    bool ipv4, ipv6, tcpIp, ipx;
  };
  const std::vector<Case> cases = {
      {"loopback host name", "127.0.0.1", {v4}, true, false, false, false, false},
      {"unspecified host", "0.0.0.0", {}, false, false, false, false, false},
      {"lab workstation", "198.18.0.1", {v4, V6("fe80::1:1%eth0")}, true, true, true, true, true},
      {"only ::1 and fe80::1%", "", {V6("::1"), V6("fe80::1%lo"), V6("FE80::1%eth0")}, false, false, false, false, false},
      {"another link-local", "", {V6("::1"), V6("fe80::2%eth0")}, true, false, true, true, false},
      {"global IPv6", "10.0.0.5", {V6("2001:db8::1")}, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = engine::ComputeAvailability(c.host, c.addresses, c.ipxProbe);
    EXPECT_EQ(result.ipv4, c.ipv4);
    EXPECT_EQ(result.ipv6, c.ipv6);
    EXPECT_EQ(result.tcpIp, c.tcpIp);
    EXPECT_EQ(result.ipx, c.ipx);
    // The host address is handed back unchanged, even when nothing is available.
    EXPECT_EQ(result.localAddress, c.host);
  }
}

TEST(LocalNetwork, SubnetMaskPrefersTheInterfaceOfTheLocalAddress) {
  std::vector<engine::Ipv4Interface> interfaces = {
      {"lo", true, "127.0.0.1", "255.0.0.0"},
      {"tun0", false, "10.8.0.2", "0.0.0.0"},
      {"eth1", false, "192.168.1.5", "255.255.0.0"},
      {"eth0", false, "198.18.0.1", "255.255.255.0"},
  };
  EXPECT_EQ(engine::ChooseSubnetMask(interfaces, "198.18.0.1"), "255.255.255.0");
  // The exact match is the loopback interface, which is passed over; tun0 has a zero mask, so eth1
  // supplies the answer.
  EXPECT_EQ(engine::ChooseSubnetMask(interfaces, "127.0.0.1"), "255.255.0.0");  // first suitable
  EXPECT_EQ(engine::ChooseSubnetMask({interfaces[0], interfaces[1]}, "10.8.0.2"), "");
}

// The availability table passes the probe result as a plain value, so its IPX rows work although
// the real probe finds none here.
TEST(LocalNetwork, NoIpxOnThisSystem) { EXPECT_FALSE(engine::ProbeIpx()); }

TEST(LocalNetwork, NewerOsTestForIpv6) {
  struct Case {
    const char* what;
    std::int32_t appType;
    bool moduleLoaded;
    const char* osVersion;  // the module's "OSVERSION"
    int major;
    bool ipv6;
  };
  // Application hosts need version 6 or later. A module host must be strictly above its threshold:
  // with "6", version 6 fails and 7 passes. An empty or non-numeric threshold counts as 0, so
  // version 1 passes. Without a module the run does not object, whatever the version.
  const std::vector<Case> cases = {
      {"application host on version 5", 141, false, "", 5, false},
      {"application host on version 6", 163, false, "", 6, true},
      {"other explicit host on version 4", 7, false, "", 4, false},
      {"module threshold 6, version 6", -1, true, "6", 6, false},
      {"module threshold 6, version 7", -1, true, "6", 7, true},
      {"module without threshold, version 5", -1, true, "", 5, true},
      {"module threshold not a number", -1, true, "new", 1, true},
      {"no module loaded", -1, false, "99", 3, true},
  };
  LDDM::CChecks* checks = LDDM::GetDiscoveryModule()->GetChecks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    checks->SetCheckValue("OSVERSION", c.osVersion);
    // The major version is an argument, so the table does not depend on the system running the
    // test.
    EXPECT_EQ(engine::Ipv6OsSupported(c.appType, c.moduleLoaded ? LDDM::GetDiscoveryModule() : nullptr, c.major), c.ipv6);
  }
  // The module is shared by the whole process; a threshold left behind could change the results of
  // later tests.
  checks->SetCheckValue("OSVERSION", "");
  EXPECT_GT(engine::SystemMajorVersion(), 0);
}

// The dialogs that offer IPv6 fields refuse it to a module host whose module
// was never loaded; otherwise the rule is the run's.
TEST(LocalNetwork, DialogsOfferIpv6ByTheSameRule) {
  // Local modules keep this table's thresholds out of the process-wide one. The key is what tells
  // the loaded module from the empty one.
  LDDM::CDiscoveryModule loaded;
  loaded.ModuleKey = "NC";
  LDDM::CDiscoveryModule empty;
  struct Case {
    const char* what;
    std::int32_t appType;
    int major;
    const char* osVersion;  // null: the module is not loaded
    bool offered;
  };
  // The last row differs from the run's rule: a module host without a module is refused even at
  // version 99. The others agree with it, for example 6 is above the threshold 5, but 6 is not
  // above 6.
  const Case cases[] = {
      {"application host on version 6", 141, 6, nullptr, true},
      {"application host on version 5", 163, 5, nullptr, false},
      {"module host above its threshold", -1, 6, "5", true},
      {"module host at its threshold", -1, 6, "6", false},
      {"module host without a threshold counts 0", -1, 1, "", true},
      {"module host with a threshold that is no number", -1, 1, "new", true},
      {"module host without a module", -1, 99, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows without a threshold use the module with no key. Application hosts get it too, since
    // their answer depends on the version alone.
    LDDM::CDiscoveryModule* module = &empty;
    if (c.osVersion) {
      loaded.GetChecks()->SetCheckValue("OSVERSION", c.osVersion);
      module = &loaded;
    }
    EXPECT_EQ(engine::Ipv6OsOffered(c.appType, module, c.major), c.offered);
  }
  // A null module counts as not loaded, just like one without a key.
  EXPECT_FALSE(engine::Ipv6OsOffered(-1, nullptr, 99));
}

}  // namespace
