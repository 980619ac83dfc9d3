// SPDX-License-Identifier: Apache-2.0
// The device lab: a private network of real SNMP agents for tests and
// benchmarks. Every broadcast or multicast a test sends goes out inside it,
// never on the machine's own interfaces.
//
// Layout of one lab (all names carry a per-lab prefix "dlab<pid>x<n>"):
//   <prefix>-br      a namespace holding only the bridge br0 and its ports
//   <prefix>-ws      the workstation: eth0 = 198.18.0.1/24, 2001:db8::1/64,
//                    fe80::1:1; default routes on eth0 (so 255.255.255.255
//                    and ff02::1 leave through the lab); its own hosts file
//                    maps this machine's host name to 198.18.0.1
//   <prefix>-d<i>    device i: eth0 = 198.18.<subnet>.<i+2>/24,
//                    2001:db8:0:<subnet>::<i+2 in hex>/64, fe80::d:<i+2 in hex>,
//                    running Debian's snmpd with its own configuration
//
// Each agent answers SNMPv1/v2c with its community (IPv4 and IPv6), SNMPv3
// users (by default one per MD5/SHA x none/DES/AES combination, see
// AllV3Combinations), in the default context and in the context "MFP".
// Objects: sysObjectID, sysName, sysLocation, hrDeviceDescr.1, the vendor
// name/model/location objects (1.3.6.1.4.1.1129.2.3.50.1.2.3.1.2.1[.1],
// ...3.1.3.1.1, ...4.1.4.1.1); a printer (the default) also hrDeviceType.1
// hrDevicePrinter and the printer name prtGeneralPrinterName.1, and its
// IEEE 1284 device ID ppmPrinterIEEE1284DeviceId.1 when it has one; plus any
// extraOids. Values of any bytes (line breaks, NULs) are allowed; values
// longer than about 1500 bytes go in extendOutputs instead.
//
// A device with rawPort takes print jobs on TCP port 9100 (IPv4 and IPv6),
// as a printer's raw port does, and keeps each connection's bytes in a file
// of its own in ReceivedJobsFolder (job1, job2, ...).
//
// Use in a test (the body runs inside the workstation namespace, in a child
// process of the test program, so sockets, threads and Qt all see the lab):
//
//   LAB_TEST(Broadcast, FindsEveryDevice, lab::Devices(5)) {
//     // `lab` is the running lab (const lab::DeviceLab&)
//     UdpAddressCollection found;
//     snmp::BroadcastIpv4(3, found, 1, "public");
//     EXPECT_EQ(found.size(), 5);
//   }
//
// Without root (or without ip/snmpd) the test is reported as skipped with
// the reason. A lab is torn down when its DeviceLab is destroyed, also when a
// test fails; the agents also die with the process that made them, and labs
// left behind by a killed process are removed by the next Create.
//
// Every host has a fixed MAC address and static neighbour (ARP/NDP) entries
// for the others it talks to, so no neighbour entry ages out during a long
// run and no first packet waits for a resolution.
//
// Real network conditions on the workstation's link (SetLinkConditions):
//   delay and jitter  the workstation's veth moves from br0 to a bridge of
//                     its own with tap "tapws"; vde_switch (a hub on tapws)
//                     and wirefilter (between the hub and tap "taplab" on
//                     br0) carry every packet with the delay, both ways
//   loss              nftables in the workstation, netdev family, on the
//                     ingress and egress hooks of eth0: silent drops, as on
//                     a wire (a drop in the IP output hook would fail the send)
//
// Hostile answers: StartSprayer adds a host that answers broadcasts from
// hundreds of addresses that then stay silent.
//
// Programs: RunInWorkstation runs any command in the workstation (as
// `ip netns exec`, so the workstation's hosts file applies). The shell front
// end tests/lab/lab.sh (up/link/exec/down) serves demos and benchmarks.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lab {

constexpr const char* kAuthPassword = "labauthpass";   // passwords of the default v3 users
constexpr const char* kPrivPassword = "labprivpass";
constexpr const char* kWorkstationIpv4 = "198.18.0.1";
constexpr const char* kWorkstationIpv6 = "2001:db8::1";
constexpr const char* kWorkstationInterface = "eth0";
constexpr const char* kNameOid = "1.3.6.1.4.1.1129.2.3.50.1.2.3.1.2.1";
constexpr const char* kModelOid = "1.3.6.1.4.1.1129.2.3.50.1.2.3.1.3.1.1";
constexpr const char* kLocationOid = "1.3.6.1.4.1.1129.2.3.50.1.2.4.1.4.1.1";
constexpr const char* kPrinterNameOid = "1.3.6.1.2.1.43.5.1.1.16.1";
constexpr const char* kHrDeviceTypeOid = "1.3.6.1.2.1.25.3.2.1.2.1";
constexpr const char* kHrDevicePrinter = "1.3.6.1.2.1.25.3.1.5";
constexpr const char* kPrinterDeviceIdOid = "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1";  // ppmPrinterIEEE1284DeviceId.1
constexpr int kRawPort = 9100;

// An SNMPv3 user of an agent. auth: "MD5" or "SHA"; priv: "" (none), "DES" or "AES".
struct V3User {
  std::string name;
  std::string auth = "MD5";
  std::string authPassword = kAuthPassword;
  std::string priv;
  std::string privPassword = kPrivPassword;
};

// Six users "md5none", "md5des", "md5aes", "shanone", "shades", "shaaes".
std::vector<V3User> AllV3Combinations();

struct LabDevice {
  std::string name = "Lab device";
  std::string model = "Lab model";
  std::string location = "Lab room";
  std::string sysObjectId = "1.3.6.1.4.1.1129.2.3.15.1";
  std::string community = "public";
  std::vector<V3User> v3Users = AllV3Combinations();
  bool ipv4 = true;          // IPv4 address (false: IPv6 only)
  bool ipv6 = true;          // global and link-local IPv6 addresses
  int subnet = 0;            // 0: 198.18.0.0/24; 1: 198.18.1.0/24 on the same bridge
  bool agent = true;         // false: the address exists but no agent answers
  bool printer = true;       // says it prints: hrDeviceType printer, a Printer-MIB row
  std::string deviceId;      // IEEE 1284 device ID served by a printer (empty: none)
  bool rawPort = false;      // takes jobs on port 9100 and keeps them
  // OID -> value: "oid:1.3.6..." an object identifier, "int:42" an integer,
  // anything else an octet string (any bytes). Overrides the objects above.
  std::map<std::string, std::string> extraOids;
  // name -> output of an extend entry, read at ExtendOutputOid(name); for
  // values of any length.
  std::map<std::string, std::string> extendOutputs;
};

// Conditions of the workstation's link to the lab; all zero: a plain link.
struct LinkConditions {
  double roundTripMs = 0;  // added round trip: each direction is delayed by half of it
  double jitterMs = 0;     // the round trip varies uniformly by up to +/- this (packets stay in order)
  double lossPercent = 0;  // each direction drops this share of IP packets at random
  // Deterministic loss for tests: every n-th SNMP packet (UDP from port 161)
  // that each device sends the workstation, and every n-th one the
  // workstation sends (to port 161), is dropped; 0 drops none. Counting
  // starts when the conditions are set. Sprayed answers are not counted.
  int dropEveryNthAnswer = 0;
  int dropEveryNthRequest = 0;

  bool HasDelay() const { return roundTripMs > 0 || jitterMs > 0; }
  bool HasLoss() const { return lossPercent > 0 || dropEveryNthAnswer > 0 || dropEveryNthRequest > 0; }
  std::string Describe() const;  // "rtt 20 ms, jitter 2 ms, loss 5 %" or "plain"
};

// Takes the link options out of a command line, leaving the other
// arguments: --rtt MS, --jitter MS, --loss PCT, --drop-every-answer N,
// --drop-every-request N. False (and the reason) for a bad value.
bool TakeLinkOptions(std::vector<std::string>& args, LinkConditions& link, std::string* whyNot);

// `count` default devices named "Lab device 1".."Lab device N".
std::vector<LabDevice> Devices(std::size_t count);

// True when labs can be built here (root, ip, snmpd); else the reason.
bool LabAvailable(std::string* why);

class DeviceLab {
 public:
  // Builds a lab; null (and the reason) when it cannot. `persistent`: the
  // lab outlives this object and its process (for lab.sh); tear it down
  // with Destroy(stateFile).
  static std::unique_ptr<DeviceLab> Create(const std::vector<LabDevice>& devices, std::string* whyNot,
                                           bool persistent = false);
  // A running lab described by a state file (does not own it).
  static std::unique_ptr<DeviceLab> Attach(const std::string& stateFile, std::string* whyNot);
  // Tears down the lab of a state file.
  static bool Destroy(const std::string& stateFile);
  ~DeviceLab();
  DeviceLab(const DeviceLab&) = delete;
  DeviceLab& operator=(const DeviceLab&) = delete;

  std::size_t size() const { return devices_.size(); }
  const LabDevice& device(std::size_t index) const { return devices_.at(index); }
  std::string DeviceIpv4(std::size_t index) const;            // "198.18.0.2"
  std::string DeviceIpv6Global(std::size_t index) const;      // "2001:db8::2"
  std::string DeviceIpv6LinkLocal(std::size_t index) const;   // "fe80::d:2%eth0" as seen from the workstation
  // The device that `address` names: its IPv4, global IPv6 or link-local
  // address (a zone after "%" is left out of the comparison); none when no
  // device of the lab has that address.
  std::optional<std::size_t> DeviceAt(const std::string& address) const;
  std::string DeviceNamespace(std::size_t index) const;
  std::string WorkstationNamespace() const { return prefix_ + "-ws"; }
  const std::string& StateFile() const { return stateFile_; }
  const std::string& Folder() const { return folder_; }

  // Where a device with rawPort keeps the jobs it received.
  std::string ReceivedJobsFolder(std::size_t index) const;

  // The OID under which an extend entry's full output is read.
  static std::string ExtendOutputOid(const std::string& name);

  // Runs argv in the workstation (with its hosts file); returns the exit
  // code (-1 when it could not run). `output`: stdout is captured there.
  int RunInWorkstation(const std::vector<std::string>& argv, std::string* output = nullptr) const;

  // Sets the conditions of the workstation's link, replacing earlier ones
  // (see the top of this file); all zero restores the plain link. Works from
  // the test process and from inside the workstation. Const: the conditions
  // live in the kernel and the vde processes, which the lab's teardown ends.
  bool SetLinkConditions(const LinkConditions& link, std::string* whyNot) const;

  // Starts a sprayer: a host on the lab bridge that answers every IPv4
  // broadcast SNMP request (any version) with `addresses` answers, each from
  // an address of its own (198.18.2.1, 198.18.2.2, ... skipping .0 and .255,
  // at most kMaxSprayedAddresses), and never answers a request sent to one of
  // those addresses. The workstation's subnet widens to 198.18.0.0/22 so that
  // the sprayed addresses are in its scope. Ends with the lab.
  // kWorkstationSide puts the sprayer on the workstation's side of a delayed
  // link (set the delay first), so that its answers to a broadcast always
  // arrive before any device's; setting link conditions again moves it back
  // to the lab's side.
  enum class SprayerSide { kLab, kWorkstation };
  bool StartSprayer(std::size_t addresses, std::string* whyNot, SprayerSide side = SprayerSide::kLab) const;
  static std::string SprayedAddress(std::size_t index);
  static constexpr std::size_t kMaxSprayedAddresses = 508;

  // Stops or restarts one device's agent (for "device went away" cases).
  bool StopAgent(std::size_t index);
  bool StartAgent(std::size_t index);

 private:
  DeviceLab() = default;
  bool Build(std::string* whyNot);
  void TearDown();
  bool WriteState() const;
  bool LoadState(const std::string& stateFile);
  bool SpawnAgent(std::size_t index);
  bool SpawnRawPort(std::size_t index);
  bool WaitForAgent(std::size_t index, std::chrono::steady_clock::time_point deadline, std::string* whyNot);
  bool SetDelay(const LinkConditions& link, std::string* whyNot) const;
  bool SetLoss(const LinkConditions& link, std::string* whyNot) const;
  std::string BridgeNamespace() const { return prefix_ + "-br"; }
  std::string SprayerNamespace() const { return prefix_ + "-sp"; }

  std::string prefix_;
  std::string folder_;
  std::string stateFile_;
  std::vector<LabDevice> devices_;
  std::vector<int> agentPids_;
  bool owner_ = false;
  bool persistent_ = false;
};

// True inside the workstation child of a LAB_TEST.
bool InsideWorkstation();

// The engine of LAB_TEST: in the test process, builds the lab from
// `devices` (skipping the test when labs are unavailable), runs this same
// test in the workstation in a child process and fails when the child
// fails; in that child, attaches to the lab and runs `body`.
void RunLabTest(const std::vector<LabDevice>& devices, const std::function<void(const DeviceLab&)>& body);

}  // namespace lab

#define LAB_TEST(suite, name, devices)                                                      \
  static void suite##_##name##_LabBody(const ::lab::DeviceLab& lab);                        \
  TEST(suite, name) { ::lab::RunLabTest(devices, &suite##_##name##_LabBody); }             \
  static void suite##_##name##_LabBody([[maybe_unused]] const ::lab::DeviceLab& lab)
