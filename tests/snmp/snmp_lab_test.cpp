// SPDX-License-Identifier: Apache-2.0
// Broadcasts and GETs against real snmpd agents in the device lab. Every
// test body runs inside the lab's workstation namespace.
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "snmp/broadcast.h"
#include "snmp/broadcast_socket.h"
#include "snmp/overlapped_gets.h"
#include "snmp/snmp_get.h"
#include "tests/lab/device_lab.h"

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock keeps the time limits in these tests unaffected when the system time is set while
// a pass runs.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A set makes the comparison independent of the order in which devices answer. It also hides
// duplicates, so tests that care about them check the list's size() as well.
std::set<std::string> Printables(const UdpAddressCollection& list) {
  std::set<std::string> texts;
  for (const UdpAddress& address : list.snapshot()) texts.insert(address.get_printable());
  return texts;
}

std::set<std::string> ExpectedIpv4(const lab::DeviceLab& lab) {
  std::set<std::string> texts;
  for (std::size_t i = 0; i < lab.size(); ++i) texts.insert(lab.DeviceIpv4(i) + "/161");
  return texts;
}

// The text the query side takes from a list entry: cut at "/", brackets removed.
std::string QueryTextOf(const UdpAddress& entry) {
  // "[fe80::1%3]/161" first becomes "[fe80::1%3]". The closing bracket is then at index 10, so
  // nine characters from index 1 are kept: "fe80::1%3". An IPv4 entry loses only its "/161".
  std::string text = entry.get_printable();
  text = text.substr(0, text.find('/'));
  if (!text.empty() && text[0] == '[') text = text.substr(1, text.find(']') - 1);
  return text;
}

// Returns nullopt when the GET brings no value, whatever the cause; the tests tell a refusal from
// a time-out only by measuring the time.
std::optional<std::string> GetV1(const std::string& address, const std::string& oid, const char* community = "public",
                                 int timeout = 2) {
  CDevSnmp request(oid.c_str(), timeout, address.c_str(), 1);
  request.SetReadCommunity(community);
  return request.Get();
}

std::optional<std::string> GetV3(const std::string& address, const std::string& oid, const lab::V3User& user,
                                 const std::string& context = "") {
  long auth = user.auth == "MD5" ? 1 : 2;
  // An empty priv gives 1, "DES" 2 and any other text 4; likewise any auth but "MD5" gives 2. A
  // user with a further protocol needs a branch of its own here, or it is sent with the wrong
  // code.
  long priv = user.priv.empty() ? 1 : user.priv == "DES" ? 2 : 4;
  CDevSnmp request(oid.c_str(), 2, address.c_str(), 3);
  // The privacy password comes before the user name and the authentication password after it, all
  // as plain C strings, so a swap would still compile. The security level follows priv: 2 without
  // privacy, 3 with it.
  request.PopulateV3Parameters("", user.privPassword.c_str(), user.name.c_str(), user.authPassword.c_str(),
                               context.c_str(), "", 3, priv == 1 ? 2 : 3, 1, auth, priv);
  return request.Get();
}

constexpr const char* kSysObjectId = "1.3.6.1.2.1.1.2.0";
constexpr const char* kSysName = "1.3.6.1.2.1.1.5.0";

// ---- broadcasts ----

LAB_TEST(LabBroadcast, Ipv4CollectsEveryDeviceWhileThePassWaits, lab::Devices(5)) {
  UdpAddressCollection found;
  std::atomic<bool> passEnded{false};
  std::atomic<bool> sawAnswerDuringPass{false};
  // The broadcast blocks the test's thread, so a second thread has to look at the list while the
  // pass is still running.
  std::jthread watcher([&] {
    while (!passEnded) {
      if (found.size() > 0) {
        // The flag is read again because the pass may have ended between the loop's test and the
        // look at the list; such a late sighting must not count.
        sawAnswerDuringPass = !passEnded;
        return;
      }
      std::this_thread::yield();
    }
  });
  const auto start = Clock::now();
  EXPECT_EQ(snmp::BroadcastIpv4(snmp::kShortPassTimeout, found, 1, "public"), 1);
  // Set before the join: with an empty list the watcher leaves its loop only through this flag,
  // and the join would otherwise wait for ever.
  passEnded = true;
  watcher.join();
  EXPECT_GE(SecondsSince(start), 2.5);  // the pass waits its whole time-out
  EXPECT_TRUE(sawAnswerDuringPass) << "no answer reached the list before the pass ended";
  // The size would count a device listed twice, which the set comparison after it cannot show.
  EXPECT_EQ(found.size(), 5);
  EXPECT_EQ(Printables(found), ExpectedIpv4(lab));
}

LAB_TEST(LabBroadcast, Ipv4KeepsEarlierEntriesAndTakesEachAddressOncePerPass, lab::Devices(2)) {
  UdpAddressCollection found;
  found += UdpAddress("198.18.9.9/161");
  snmp::BroadcastIpv4(snmp::kShortPassTimeout, found, 1, "public");
  // One entry from before and two devices make 3. An answer to a repeated request must therefore
  // not add its sender again.
  EXPECT_EQ(found.size(), 3);
  EXPECT_STREQ(found[0].get_printable(), "198.18.9.9/161");
}

LAB_TEST(LabBroadcast, CommunityDecidesWhoAnswersV1, ([] {
           auto devices = lab::Devices(3);
           // An SNMPv1 agent stays silent on a community it does not know, so device 1 is missing
           // from the expected set.
           devices[1].community = "secret";
           return devices;
         }())) {
  UdpAddressCollection found;
  snmp::BroadcastIpv4(snmp::kShortPassTimeout, found, 1, "public");
  EXPECT_EQ(Printables(found), (std::set<std::string>{lab.DeviceIpv4(0) + "/161", lab.DeviceIpv4(2) + "/161"}));
}

LAB_TEST(LabBroadcast, Ipv6CollectsEveryDeviceWithItsZone, lab::Devices(5)) {
  UdpAddressCollection found;
  EXPECT_EQ(snmp::BroadcastIpv6(snmp::kShortPassTimeout, found, 1, "public"), 1);
  std::set<std::string> expected;
  for (std::size_t i = 0; i < lab.size(); ++i) expected.insert("[" + lab.DeviceIpv6LinkLocal(i) + "]/161");
  EXPECT_EQ(Printables(found), expected);
  // The zone lets a follow-up GET reach a link-local answer.
  ASSERT_GT(found.size(), 0);
  // found[0] need not be device 0, so this comparison relies on the devices sharing one
  // sysObjectId. The sysName would not do, as it differs from device to device.
  EXPECT_EQ(GetV1(QueryTextOf(found[0]), kSysObjectId), lab.device(0).sysObjectId);
}

LAB_TEST(LabBroadcast, V3ProbeCollectsEveryDevice, lab::Devices(5)) {
  UdpAddressCollection ipv4, ipv6;
  // The pass is given no user and no password, so devices are found before any credentials are
  // known.
  EXPECT_EQ(snmp::BroadcastIpv4(snmp::kShortPassTimeout, ipv4, 3, ""), 1);
  EXPECT_EQ(Printables(ipv4), ExpectedIpv4(lab));
  EXPECT_EQ(snmp::BroadcastIpv6(snmp::kShortPassTimeout, ipv6, 3, ""), 1);
  EXPECT_EQ(ipv6.size(), 5);
}

LAB_TEST(LabBroadcast, OtherVersionsSendNothing, lab::Devices(1)) {
  UdpAddressCollection found;
  found += UdpAddress("198.18.9.9/161");
  const auto start = Clock::now();
  for (int version : {0, 2, 13}) {
    snmp::BroadcastIpv4(snmp::kShortPassTimeout, found, version, "public");
    snmp::BroadcastIpv6(snmp::kShortPassTimeout, found, version, "public");
  }
  // Six calls that each waited out a pass of at least 2.5 s would take 15 s or more, so staying
  // below 1 s shows that none of them waited.
  EXPECT_LT(SecondsSince(start), 1.0);
  EXPECT_EQ(found.size(), 1);
}

LAB_TEST(LabBroadcast, StopCutsTheWaitShort, lab::Devices(2)) {
  UdpAddressCollection found;
  std::stop_source stop;
  // Declared after the list and the stop source, so it is joined before either of them is
  // destroyed.
  std::jthread stopper([&] {
    while (found.size() == 0) std::this_thread::yield();
    stop.request_stop();
  });
  const auto start = Clock::now();
  snmp::BroadcastIpv4(15, found, 1, "public", stop.get_token());
  // Far below the 15 s time-out passed in, so only the stop request can have ended the pass this
  // early.
  EXPECT_LT(SecondsSince(start), 5.0);
  // Not 2: the stop follows the first answer and may come before the second device's.
  EXPECT_GE(found.size(), 1);
}

// Every device answers every copy of a pass's request, so the answers its
// senders owe show loss on the link, and only loss.
LAB_TEST(LabBroadcast, MissedAnswersShowLossAndOnlyLoss, lab::Devices(4)) {
  for (int version : {1, 3}) {
    UdpAddressCollection found;
    // Starts at -1 so that a pass that never writes the count cannot look like one that missed
    // nothing.
    int missed = -1;
    snmp::BroadcastIpv4(snmp::kShortPassTimeout, found, version, "public", {}, &missed);
    EXPECT_EQ(found.size(), 4) << "version " << version;
    EXPECT_EQ(missed, 0) << "version " << version << " on a clean link";
  }
  lab::LinkConditions link;
  link.dropEveryNthAnswer = 3;  // of the 12 answers to three copies, 4 are lost
  std::string why;
  ASSERT_TRUE(lab.SetLinkConditions(link, &why)) << why;
  UdpAddressCollection found;
  int missed = -1;
  snmp::BroadcastIpv4(snmp::kShortPassTimeout, found, 1, "public", {}, &missed);
  // A sender that lost all three is unknown; the others owe the rest.
  EXPECT_GE(found.size(), 3);
  // Four answers are lost. If one device loses all three of its own, it is not found and only the
  // remaining lost answer is counted, giving 1; otherwise all four devices are found and the count
  // is 4. Two devices cannot both vanish, as that takes six losses, hence at least 3 found.
  EXPECT_GE(missed, 1);
  EXPECT_LE(missed, 4);
}

// ---- GETs ----

LAB_TEST(LabGet, V1RightCommunityAnswersWrongGivesNullWithinTheTimeout, ([] {
           auto devices = lab::Devices(1);
           devices[0].community = "labcomm";
           return devices;
         }())) {
  const std::string address = lab.DeviceIpv4(0);
  // An optional equals a plain text only when it holds a value, so a GET without an answer fails
  // here too.
  EXPECT_EQ(GetV1(address, kSysObjectId, "labcomm"), "1.3.6.1.4.1.1129.2.3.15.1");
  EXPECT_EQ(GetV1(address, kSysName, "labcomm"), "Lab device 1");
  EXPECT_EQ(GetV1(address + "/161", lab::kModelOid, "labcomm"), "Lab model");
  EXPECT_EQ(GetV1(lab.DeviceIpv6Global(0), lab::kLocationOid, "labcomm"), "Lab room 1");
  EXPECT_EQ(GetV1(address, "1.3.6.1.4.1.99999.1.0", "labcomm"), std::nullopt);  // no such object
  const auto start = Clock::now();
  EXPECT_EQ(GetV1(address, kSysObjectId, "public", 2), std::nullopt);
  // The silent agent uses up the 2 s time-out. A second try of the same length would take 4 s and
  // break this limit.
  EXPECT_LT(SecondsSince(start), 3.0);
}

LAB_TEST(LabGet, V3AnswersForEveryProtocolCombination, lab::Devices(1)) {
  for (const lab::V3User& user : lab::AllV3Combinations()) {
    for (const char* context : {"", "MFP"}) {
      EXPECT_EQ(GetV3(lab.DeviceIpv4(0), kSysObjectId, user, context), "1.3.6.1.4.1.1129.2.3.15.1")
          << user.name << " context '" << context << "'";
    }
  }
}

// The engine discovery and the GET reach a device over IPv6 too, also at
// its link-local address, whose zone names the interface.
LAB_TEST(LabGet, V3OverIpv6GlobalAndLinkLocal, lab::Devices(1)) {
  const lab::V3User user = lab::AllV3Combinations()[2];
  // The last form is how a broadcast's list prints an entry, so such an entry can be queried
  // without being cut first.
  for (const std::string& address :
       {lab.DeviceIpv6Global(0), lab.DeviceIpv6LinkLocal(0), "[" + lab.DeviceIpv6LinkLocal(0) + "]/161"})
    EXPECT_EQ(GetV3(address, kSysObjectId, user), "1.3.6.1.4.1.1129.2.3.15.1") << address;
}

// Wrong passwords right after a right one: an earlier success must not lend
// its keys to the next request.
LAB_TEST(LabGet, V3WrongPasswordGivesNull, lab::Devices(1)) {
  for (lab::V3User user : lab::AllV3Combinations()) {
    // Must succeed, or the refusals below would say nothing about keys left over from a good
    // request.
    ASSERT_TRUE(GetV3(lab.DeviceIpv4(0), kSysObjectId, user)) << user.name;
    lab::V3User wrongAuth = user;
    wrongAuth.authPassword = "wrongauthpass";
    EXPECT_EQ(GetV3(lab.DeviceIpv4(0), kSysObjectId, wrongAuth), std::nullopt) << user.name;
    // Without privacy GetV3 asks for level 2, which encrypts nothing, so there is no privacy
    // password to get wrong.
    if (!user.priv.empty()) {
      // Copied from the good user, not from wrongAuth, so the privacy password is the only thing
      // wrong.
      lab::V3User wrongPriv = user;
      wrongPriv.privPassword = "wrongprivpass";
      EXPECT_EQ(GetV3(lab.DeviceIpv4(0), kSysObjectId, wrongPriv), std::nullopt) << user.name;
    }
  }
  lab::V3User unknown = lab::AllV3Combinations()[0];
  unknown.name = "nobody";
  EXPECT_EQ(GetV3(lab.DeviceIpv4(0), kSysObjectId, unknown), std::nullopt);
  lab::V3User shortPassword = lab::AllV3Combinations()[0];
  // Five characters, fewer than the eight that SNMPv3's user-based security asks of a password.
  shortPassword.authPassword = "short";
  EXPECT_EQ(GetV3(lab.DeviceIpv4(0), kSysObjectId, shortPassword), std::nullopt);
}

LAB_TEST(LabGet, ValuesAsTextCutAt259Bytes, ([] {
           auto devices = lab::Devices(1);
           // "int:" and "oid:" choose the value's type and are not part of the answer. The third
           // value needs its explicit length of 12 (6 + 1 + 5 bytes), as a string built from the
           // bare literal would end at the zero byte. The commas between these braces are why the
           // whole lambda stands in parentheses: the macro would otherwise split it into several
           // arguments.
           devices[0].extraOids = {{"1.3.6.1.4.1.99999.1.0", "int:-42"},
                                   {"1.3.6.1.4.1.99999.2.0", "oid:1.3.6.1.4.1.1129.2.3.16.7"},
                                   {"1.3.6.1.4.1.99999.3.0", std::string("before\0after", 12)},
                                   {"1.3.6.1.4.1.99999.4.0", "line\n[Injected]\r\nkey=value"}};
           devices[0].extendOutputs = {{"longname", std::string(10000, 'n')}};
           return devices;
         }())) {
  const std::string address = lab.DeviceIpv4(0);
  EXPECT_EQ(GetV1(address, "1.3.6.1.4.1.99999.1.0"), "-42");
  EXPECT_EQ(GetV1(address, "1.3.6.1.4.1.99999.2.0"), "1.3.6.1.4.1.1129.2.3.16.7");
  // The text ends at the first zero byte, although the agent holds 12 bytes.
  EXPECT_EQ(GetV1(address, "1.3.6.1.4.1.99999.3.0"), "before");
  // Line breaks come back unchanged, so a caller that writes values into a line-based file has to
  // deal with them itself.
  EXPECT_EQ(GetV1(address, "1.3.6.1.4.1.99999.4.0"), "line\n[Injected]\r\nkey=value");
  auto longValue = GetV1(address, lab::DeviceLab::ExtendOutputOid("longname"));
  ASSERT_TRUE(longValue);
  // A value that is too long is cut and still counts as an answer; 259 of the 10000 bytes remain.
  EXPECT_EQ(*longValue, std::string(259, 'n'));
}

LAB_TEST(LabGet, NoAgentBadAddressOrBadOidGivesNull, ([] {
           auto devices = lab::Devices(1);
           devices[0].agent = false;
           return devices;
         }())) {
  const auto start = Clock::now();
  EXPECT_EQ(GetV1(lab.DeviceIpv4(0), kSysObjectId, "public", 1), std::nullopt);
  EXPECT_LT(SecondsSince(start), 2.0);
  for (const char* address : {"00000000:ffffffffffff", "", "printer.example", "198.18.0.300"})
    EXPECT_EQ(GetV1(address, kSysObjectId), std::nullopt) << address;
  // The last text has the right form but a number beyond 4294967295, the largest an OID component
  // can hold.
  for (const char* oid : {"", "1", "1.3.x", "1..3", "1.3.99999999999"})
    EXPECT_EQ(GetV1(lab.DeviceIpv4(0), oid), std::nullopt) << oid;
}

// GETs on several threads at once, v1 and v3 mixed, each finds its own device.
LAB_TEST(LabGet, ConcurrentRequestsOnThreads, lab::Devices(4)) {
  std::vector<std::jthread> threads;
  std::atomic<int> answered{0};
  for (std::size_t i = 0; i < lab.size(); ++i) {
    // i is captured by value because the loop changes it while the threads run; the lab and the
    // counter are shared by reference.
    threads.emplace_back([&, i] {
      for (int round = 0; round < 5; ++round) {
        // Devices 1 and 3 are asked with v3, devices 0 and 2 with v1.
        auto name = i % 2 ? GetV3(lab.DeviceIpv4(i), kSysName, lab::AllV3Combinations()[5])
                          : GetV1(lab.DeviceIpv4(i), kSysName);
        if (name == lab.device(i).name) ++answered;
      }
    });
  }
  // Destroying a jthread joins it, so the counter is final only after this line. Four threads with
  // five rounds each make 20.
  threads.clear();
  EXPECT_EQ(answered, 20);
}

// SNMPv3 GETs with the same credentials run at once; GETs with other
// credentials (here: the same user with a wrong password, to the same
// devices) never borrow their keys, however the threads interleave.
LAB_TEST(LabGet, ConcurrentRightAndWrongPasswordsNeverMix, lab::Devices(2)) {
  const lab::V3User right = lab::AllV3Combinations()[5];
  lab::V3User wrong = right;
  wrong.authPassword = "wrongauthpass";
  std::atomic<int> rightAnswered{0}, wrongAnswered{0};
  std::vector<std::jthread> threads;
  for (int t = 0; t < 5; ++t) {
    threads.emplace_back([&, t] {
      const bool isRight = t < 3;
      for (int round = 0; round < 6; ++round) {
        // Threads with even and odd t start on different devices and swap each round, so right and
        // wrong passwords keep meeting at the same agent.
        const std::size_t device = static_cast<std::size_t>(t + round) % lab.size();
        auto name = GetV3(lab.DeviceIpv4(device), kSysName, isRight ? right : wrong);
        if (name == lab.device(device).name) ++(isRight ? rightAnswered : wrongAnswered);
      }
    });
  }
  threads.clear();
  // Three threads with six rounds each: every right GET must succeed, even beside the twelve that
  // carry the wrong password.
  EXPECT_EQ(rightAnswered, 18);
  EXPECT_EQ(wrongAnswered, 0);
}

// A GET with other credentials gets its turn while a busy run keeps GETs
// with its own credentials in flight all the time: once it waits, the run's
// new GETs wait too until it has gone.
LAB_TEST(LabGet, OtherCredentialsGetTheirTurnBesideABusyRun, lab::Devices(4)) {
  // A 50 ms round trip keeps the run's GETs from all ending at the same moment.
  lab::LinkConditions link;
  link.roundTripMs = 50;
  std::string why;
  ASSERT_TRUE(lab.SetLinkConditions(link, &why)) << why;
  const lab::V3User runUser = lab::AllV3Combinations()[5];
  const lab::V3User otherUser = lab::AllV3Combinations()[0];
  // The run keeps GETs in flight for three seconds.
  const auto runEnd = Clock::now() + std::chrono::seconds(3);
  std::atomic<int> runAnswers{0};
  std::jthread run([&] {
    snmp::OverlappedGets gets;
    // A std::function, so that the callback can call it by name to start the next GET. The
    // callbacks refer to it and to gets, so both must live until nothing is pending, which the
    // loop at the end of this thread ensures.
    std::function<void(std::size_t)> start = [&](std::size_t device) {
      snmp::SnmpGetRequest request;
      request.oid = kSysName;
      request.address = lab.DeviceIpv4(device);
      request.version = 3;
      request.userName = runUser.name;
      request.authPassword = runUser.authPassword;
      request.privPassword = runUser.privPassword;
      request.securityLevel = 3;
      // These codes are fixed, while GetV3 derives them from the user. Choosing another
      // combination for runUser means adapting them and the security level here.
      request.authProtocol = 2;
      request.privProtocol = 4;
      // device is captured by value, since the parameter of start is gone by the time the answer
      // arrives.
      gets.Start(request, [&, device](std::optional<std::string> value) {
        if (value) ++runAnswers;
        // The next GET starts whether or not this one was answered, so the number in flight holds
        // until runEnd.
        if (Clock::now() < runEnd) start(device);
      });
    };
    // Sixteen GETs, started a little apart.
    for (std::size_t i = 0; i < 16; ++i) {
      // Sixteen over four devices puts four GETs on each, and each chain stays with its device.
      start(i % lab.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    while (gets.Pending() > 0) gets.Poll(std::chrono::milliseconds(100));
  });
  // Starting the sixteen takes about 80 ms, so the run is in full flow by then and has some 2.5 s
  // left.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto start = Clock::now();
  EXPECT_EQ(GetV3(lab.DeviceIpv4(0), kSysName, otherUser), lab.device(0).name);
  // Below the 2.5 s the run still has, so the other GET got through during the run and not after
  // it.
  EXPECT_LT(SecondsSince(start), 1.5);
  run.join();
  // More than the first sixteen, so the callbacks did start further GETs that were answered.
  EXPECT_GT(runAnswers, 20);
}

// ---- the lab itself, as other tests rely on it ----

LAB_TEST(DeviceLab, WorkstationResolvesTheHostNameToItsLabAddress, lab::Devices(1)) {
  char hostName[256] = {};
  // The last byte stays zero, as gethostname may leave a name it had to cut without a terminator.
  gethostname(hostName, sizeof hostName - 1);
  std::string output;
  ASSERT_EQ(lab.RunInWorkstation({"getent", "ahostsv4", hostName}, &output), 0);
  // getent prints the address first, followed by blanks and further columns, so only the text
  // before the first blank is compared.
  EXPECT_EQ(output.substr(0, output.find_first_of(" \t")), lab::kWorkstationIpv4);
}

// A plain TEST, since the body builds and destroys a lab of its own from outside; run inside a
// workstation it returns at once.
TEST(DeviceLab, StopAndRestartAnAgent) {
  std::string why;
  if (lab::InsideWorkstation()) return;
  if (!lab::LabAvailable(&why)) GTEST_SKIP() << why;
  auto lab = lab::DeviceLab::Create(lab::Devices(1), &why);
  ASSERT_TRUE(lab) << why;
  std::string output;
  auto probe = [&] {
    output.clear();
    // One try of one second, so a stopped agent fails quickly. "-Oqv" prints the value alone, with
    // a string in quotes, as the expected output shows.
    return lab->RunInWorkstation({"snmpget", "-v1", "-c", "public", "-t", "1", "-r", "0", "-Oqv",
                                  lab->DeviceIpv4(0), kSysName},
                                 &output);
  };
  EXPECT_EQ(probe(), 0);
  EXPECT_EQ(output, "\"Lab device 1\"\n");
  ASSERT_TRUE(lab->StopAgent(0));
  EXPECT_NE(probe(), 0);
  ASSERT_TRUE(lab->StartAgent(0));
  // The probe does not retry, so StartAgent may return only once the agent answers.
  EXPECT_EQ(probe(), 0);
  // Copied now, because the lab that knows the name is destroyed on the next line.
  const std::string ns = lab->WorkstationNamespace();
  lab.reset();
  std::string listing;
  output.clear();
  // grep exits with 0 when the namespace is still listed, and that is the outcome that must not
  // occur.
  EXPECT_EQ(system(("ip netns list | grep -q " + ns).c_str()) == 0, false) << "the lab was not torn down";
}

}  // namespace
