// SPDX-License-Identifier: Apache-2.0
// Whole discovery runs against the device lab's real agents: which devices
// a host admits, the second subnet, the short-pass merge, version 1 before
// version 3, a stop in the middle of a full pass, and `discovery scan`; and
// runs over a lossy or slow link and beside a host that answers broadcasts
// from hundreds of silent addresses.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "engine/identification.h"
#include "engine/local_network.h"
#include "engine/overlapping_queries.h"
#include "engine/worker.h"
#include "module/module_model.h"
#include "snmp/broadcast.h"
#include "snmp/snmp_get.h"
#include "snmp/v3_engine_cache.h"
#include "tests/lab/device_lab.h"
#include "tests/lab/lab_printer_module.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"
#include "tests/support/thread_count.h"
#include "util/host_context.h"

namespace {

using namespace std::chrono_literals;
const std::string kPrefix = "1.3.6.1.4.1.1129.2.3.";

lab::LabDevice Make(const std::string& name, const std::string& sysObjectId, const std::string& model,
                    const std::string& controllerModel = "") {
  lab::LabDevice device;
  device.name = name;
  device.sysObjectId = sysObjectId;
  device.model = model;
  device.location = "Room of " + name;
  lab::V3User user;
  user.name = "md5none";
  device.v3Users = {user};
  if (!controllerModel.empty()) device.extraOids[engine::kOidControllerModel] = controllerModel;
  return device;
}

// Fourteen devices of several families, controllers and strangers.
std::vector<lab::LabDevice> MixedDevices() {
  std::vector<lab::LabDevice> d = {
      Make("Dravik \"one\"\tA\nB", kPrefix + "15.1", "Lab printer D"),                           // 0 row 5
      Make("Marsk", kPrefix + "16.3", "Lab printer M"),                                           // 1 row 6
      Make("Arc 28", kPrefix + "28.1", "Lab printer 28"),                                        // 2 row 14
      Make("Arc 30", kPrefix + "30.7", "Lab printer 30"),                                        // 3 row 19
      Make("Olmarn", kPrefix + "14.1", "Lab printer O"),                                         // 4 row 4
      Make("Arc 24", kPrefix + "24.1", "Lab printer 24"),                                        // 5 row 22
      Make("Win QX7735", engine::kOidWindowsAgent, "Lab controller W", "QX-7735"),            // 6 row 1
      Make("Linux QX7745", engine::kOidLinuxAgent, "Lab controller L", "QX-7745"),            // 7 row 2
      Make("Win other", engine::kOidWindowsAgent, "Lab controller R", "Other controller"),    // 8 row 3
      Make("Linux other", engine::kOidLinuxAgent, "Lab controller X", "Other controller"),    // 9 none
      Make("Stranger", "1.3.6.1.4.1.9999.1", "Lab stranger"),                                    // 10 none
      Make("Far Dravik", kPrefix + "15.2", "Lab printer F"),                                     // 11 subnet 1
      Make("Arc 29 foreign", kPrefix + "29.2", "Foreign printer"),                               // 12 gate
      Make("Silent", kPrefix + "15.9", "Lab printer S"),                                         // 13 no agent
  };
  d[11].subnet = 1;
  d[11].ipv6 = false;
  d[13].agent = false;
  return d;
}

class RecordingSink : public engine::DiscoverySink {
 public:
  void OnMessage(const std::string&, const std::string&) override {}
  void OnDeviceAdded(const engine::DiscoveredDevice& device) override {
    std::lock_guard lock(mutex_);
    rows.push_back(device);
    rowTimes.push_back(std::chrono::steady_clock::now());
  }
  void OnPassStarted(const engine::PassInfo& pass) override {
    std::lock_guard lock(mutex_);
    passes.push_back(pass);
    passTimes.push_back(std::chrono::steady_clock::now());
    cv_.notify_all();
  }
  void OnAddressQueried(const std::string& address, int version, int) override {
    std::lock_guard lock(mutex_);
    queried.emplace_back(version, address);
  }
  void OnRunFinished(engine::RunEnd how) override {
    std::lock_guard lock(mutex_);
    finishes.push_back(how);
    finishTime = std::chrono::steady_clock::now();
    cv_.notify_all();
  }
  bool WaitFinished(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [&] { return !finishes.empty(); });
  }
  bool WaitForFullPass(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [&] {
      for (const auto& p : passes)
        if (!p.shortPass) return true;
      return false;
    });
  }
  std::vector<engine::DiscoveredDevice> rows;
  std::vector<std::chrono::steady_clock::time_point> rowTimes;  // when each row came
  std::vector<engine::PassInfo> passes;
  std::vector<std::chrono::steady_clock::time_point> passTimes;
  std::vector<std::pair<int, std::string>> queried;
  std::vector<engine::RunEnd> finishes;
  std::chrono::steady_clock::time_point finishTime;

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
};

// The SNMPv3 credentials of the lab user md5none.
engine::RunCredentials Md5None() {
  engine::RunCredentials credentials;
  credentials.bIdValid = true;
  credentials.userName = "md5none";
  credentials.authPassword = lab::kAuthPassword;
  credentials.authProtocol = 1;
  credentials.privProtocol = 1;
  return credentials;
}

// A temporary home with 3-second full passes, the language library loaded
// and an explicit host whose product table lets "Lab" models pass.
struct LabHost {
  testing_support::TempEnvironment env;
  util::LanguageLibrary language{"DSCLANG.dll"};

  explicit LabHost(bool shortFullPasses = true) {
    if (shortFullPasses)
      testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", "[BroadcastTimeout]\nTimeoutValue=3\n");
    g_nAppType = 141;
    LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
    module->Products.RemoveAllProducts();
    auto gate = module->Products.CreateProduct();
    gate->Key = "Lab";
    gate->Enabled = 1;
    gate->Checked = 1;
    module->Products.AddProduct(std::move(gate));
  }
  ~LabHost() { LDDM::GetDiscoveryModule()->Products.RemoveAllProducts(); }

  // The state the dialog has after opening, IPv4 only.
  void Prepare(engine::DiscoveryRunState& state) {
    state.m_nAppType = 141;
    state.m_pModule = LDDM::GetDiscoveryModule();
    state.m_hLangLib = language.handle();
    engine::CheckInstalledProtocols(state);
    engine::GetSubnetMask(state);
    state.bTcpIpSearch = state.bIpv4Search = true;
    engine::ComputeSubnetRange(state.ipSubnetMask, state.ipLocalAddress, state.ipRangeFrom, state.ipRangeTo);
  }

  // The plan of a run over `state` with the SNMP versions `versionCode`
  // and, for SNMPv3, `credentials`; the broadcast time-out is this home's.
  engine::RunPlan Plan(const engine::DiscoveryRunState& state, int versionCode = 1,
                       const engine::RunCredentials& credentials = {}) {
    engine::PlanOptions options(language.handle());
    options.snmp = engine::OwnSnmpSettings{versionCode, "", credentials};
    engine::PlannedRun planned = engine::PlanRun(util::CurrentHostContext(), state, state.families, options);
    EXPECT_TRUE(planned.CanRun());
    return planned.plan ? std::move(*planned.plan) : engine::RunPlan{};
  }
};

std::set<std::string> Names(const std::vector<engine::DiscoveredDevice>& rows) {
  std::set<std::string> names;
  for (const auto& row : rows) names.insert(row.strName);
  return names;
}

LAB_TEST(EngineLab, ExplicitHostListsExactlyTheAdmittedDevices, MixedDevices()) {
  LabHost host;
  engine::DiscoveryRunState state;
  host.Prepare(state);
  // The workstation's own view of the lab network.
  EXPECT_TRUE(state.bIpv4Available);
  EXPECT_TRUE(state.bIpv6Available);
  EXPECT_STREQ(state.ipLocalAddress.get_printable(), lab::kWorkstationIpv4);
  EXPECT_STREQ(state.ipSubnetMask.get_printable(), "255.255.255.0");
  EXPECT_FALSE(state.bIpxAvailable);

  auto& f = state.families;
  f.bSearchDravik = f.bSearchMarsk = f.bSearchOlmarn = f.bSearch28 = f.bSearch29 = true;
  f.bSearchQX7735 = f.bSearchQX7745 = f.bSearchRM2 = f.bSearch22 = true;
  RecordingSink sink;
  const engine::RunPlan plan = host.Plan(state);
  engine::DiscoveryWorker worker(plan, sink);
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished(60s));
  worker.Wait();

  const auto& d = lab.device(0);
  EXPECT_EQ(Names(sink.rows), (std::set<std::string>{d.name, "Marsk", "Arc 28", "Arc 30", "Olmarn", "Win QX7735",
                                                     "Linux QX7745", "Win other"}));
  EXPECT_EQ(sink.rows.size(), 8u);  // each once, although the full pass ran twice
  for (const auto& row : sink.rows) {
    EXPECT_EQ(row.strLocation, "Room of " + row.strName);
    EXPECT_EQ(row.strModel.rfind("Lab ", 0), 0u) << row.strModel;
    EXPECT_EQ(row.nSnmpVersion, 1);
  }
  // The second subnet heard the broadcast but is not queried.
  std::set<std::string> queried;
  for (const auto& [version, address] : sink.queried) queried.insert(address);
  EXPECT_EQ(queried.count(lab.DeviceIpv4(11)), 0u);
  EXPECT_EQ(queried.count(lab.DeviceIpv4(10)), 1u);
  EXPECT_EQ(queried.size(), sink.queried.size());
  EXPECT_EQ(sink.finishes, std::vector<engine::RunEnd>{engine::RunEnd::kCompleted});
  // Found addresses for "LastDiscovered": one per row.
  EXPECT_EQ(worker.TakeFoundAddresses().size(), 8u);
}

std::vector<lab::LabDevice> FourDravik() {
  std::vector<lab::LabDevice> d;
  for (int i = 0; i < 4; ++i) d.push_back(Make("Dravik " + std::to_string(i), kPrefix + "15.1", "Lab printer"));
  return d;
}

LAB_TEST(EngineLab, ShortPassOnlyDeviceIsMergedAndVersion1ComesFirst, FourDravik()) {
  LabHost host;
  engine::DiscoveryRunState state;
  host.Prepare(state);
  state.families.bSearchDravik = true;
  const engine::RunPlan plan = host.Plan(state, 13, Md5None());

  // Device 0's answers to the version-1 full passes are lost on the way.
  std::string lost = lab.DeviceIpv4(0) + "/161";
  engine::WorkerBackend backend;
  backend.ipv4 = [lost](int timeout, UdpAddressCollection& list, const engine::PassInfo& pass,
                        const std::string& community, std::stop_token stop) {
    if (pass.shortPass || pass.version == 3)
      return snmp::BroadcastIpv4(timeout, list, pass.version, community, stop);
    UdpAddressCollection heard;
    int result = snmp::BroadcastIpv4(timeout, heard, pass.version, community, stop);
    for (const UdpAddress& a : heard.snapshot())
      if (std::string(a.get_printable()) != lost) list += a;
    return result;
  };
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, backend);
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished(60s));
  worker.Wait();

  ASSERT_EQ(sink.queried.size(), 8u);
  // Version 1 first: four addresses, the lost one last (from the merge).
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sink.queried[i].first, 1);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(sink.queried[i].first, 3);
  EXPECT_EQ(sink.queried[3].second, lab.DeviceIpv4(0));
  std::set<std::string> v1, v3;
  for (int i = 0; i < 4; ++i) v1.insert(sink.queried[i].second);
  for (int i = 4; i < 8; ++i) v3.insert(sink.queried[i].second);
  EXPECT_EQ(v1.size(), 4u);  // each queried once per version
  EXPECT_EQ(v3.size(), 4u);
  // Every device answered both versions.
  ASSERT_EQ(sink.rows.size(), 8u);
  EXPECT_EQ(sink.rows[3].strAddress, lab.DeviceIpv4(0));
  for (int i = 4; i < 8; ++i) EXPECT_EQ(sink.rows[i].nSnmpVersion, 3);
  std::vector<std::string> order;
  for (const auto& p : sink.passes) order.push_back(std::to_string(p.version) + (p.shortPass ? "s" : "f"));
  EXPECT_EQ(order, (std::vector<std::string>{"1s", "1f", "1f", "3s", "3f"}));
}

using testing_support::ThreadCount;

LAB_TEST(EngineLab, StopInTheMiddleOfAFullPass, FourDravik()) {
  LabHost host(false);  // 15-second full passes
  engine::DiscoveryRunState state;
  host.Prepare(state);
  state.families.bSearchDravik = true;
  int threadsBefore = ThreadCount();
  RecordingSink sink;
  const engine::RunPlan plan = host.Plan(state);
  engine::DiscoveryWorker worker(plan, sink);
  worker.Start();
  ASSERT_TRUE(sink.WaitForFullPass(10s));
  std::this_thread::sleep_for(1s);
  auto started = std::chrono::steady_clock::now();
  worker.Stop();
  auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, std::chrono::seconds(store::kDefaultRequestTimeout + 1));
  EXPECT_EQ(sink.finishes, std::vector<engine::RunEnd>{engine::RunEnd::kStopped});
  EXPECT_EQ(ThreadCount(), threadsBefore);
  EXPECT_EQ(sink.rows.size(), 4u);  // the devices found before the stop
}

// Runs `discovery scan` with the given arguments; returns exit code and stdout.
int RunScan(const std::string& arguments, std::string& output) {
  std::string command = testing_support::BinaryDir() + "/discovery scan " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

LAB_TEST(EngineLab, ScanCommandListsWhatAModuleHostAdmits, MixedDevices()) {
  testing_support::TempEnvironment env;
  testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", "[BroadcastTimeout]\nTimeoutValue=3\n");
  LDDM::CDiscoveryModule module;
  module.ModuleKey = "NC";
  module.LangDLLPath32 = "DSCLANG.dll";
  auto addProduct = [&](const std::string& id, const std::string& key, int priority) {
    auto p = module.Products.CreateProduct();
    p->ID = id;
    p->Key = key;
    p->Enabled = 1;
    p->DefChecked = 1;
    p->Priority = priority;
    p->Family = 3;
    module.Products.AddProduct(std::move(p));
  };
  addProduct(kPrefix + "15", "Lab printer", 0);
  addProduct(engine::kOidWindowsAgent, "Lab controller", 1);
  std::string modulePath = env.root() + "/host.bin";
  ASSERT_EQ(module.SaveToFile(modulePath), LDDM::kModuleSuccess);

  std::string output;
  ASSERT_EQ(RunScan("--module " + modulePath, output), 0);
  std::multiset<std::string> ipv4Rows, names;
  for (const std::string& line : Lines(output)) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    ASSERT_EQ(fields.size(), 5u) << line;
    EXPECT_EQ(fields[2], "V1/V2");
    names.insert(fields[0]);
    if (fields[1].find(':') == std::string::npos) ipv4Rows.insert(fields[0] + "|" + fields[1] + "|" + fields[3] + "|" + fields[4]);
  }
  // Device texts cannot break a line: tabs and line breaks print as spaces.
  const std::string dravik = "Dravik \"one\" A B";
  EXPECT_EQ(ipv4Rows, (std::multiset<std::string>{
                          dravik + "|" + lab.DeviceIpv4(0) + "|Room of " + dravik + "|Lab printer D",
                          "Win QX7735|" + lab.DeviceIpv4(6) + "|Room of Win QX7735|Lab controller W",
                          "Win other|" + lab.DeviceIpv4(8) + "|Room of Win other|Lab controller R"}))
      << output;
  // The same three answer over IPv6 (link-local multicast reaches them all).
  EXPECT_EQ(names, (std::multiset<std::string>{dravik, dravik, "Win QX7735", "Win QX7735", "Win other",
                                               "Win other"}));

  std::string json;
  ASSERT_EQ(RunScan("--module " + modulePath + " --json", json), 0);
  std::set<std::string> jsonNames;
  for (const std::string& line : Lines(json)) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
    QJsonObject object = doc.object();
    jsonNames.insert(object["name"].toString().toStdString());
    EXPECT_EQ(object["version"].toString(), "V1/V2");
  }
  EXPECT_EQ(jsonNames, (std::set<std::string>{lab.device(0).name, "Win QX7735", "Win other"}));
}

using lab::SaveLabPrinterModule;

// A binary module whose key is 60 bytes long begins with the byte '<': the
// scan takes it for the binary form once it does not load as XML.
LAB_TEST(EngineLab, ScanCommandLoadsABinaryModuleThatBeginsLikeXml,
         std::vector<lab::LabDevice>{Make("Dravik", kPrefix + "15.1", "Lab printer D")}) {
  testing_support::TempEnvironment env;
  testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", "[BroadcastTimeout]\nTimeoutValue=3\n");
  const std::string modulePath = env.root() + "/host.bin";
  SaveLabPrinterModule(modulePath, "<" + std::string(59, 'k'));

  std::string output;
  ASSERT_EQ(RunScan("--module " + modulePath, output), 0);
  EXPECT_NE(output.find("Dravik\t" + lab.DeviceIpv4(0) + "\tV1/V2\t"), std::string::npos) << output;
}

// ---- real network conditions ----

// `count` Dravik devices "Dravik 1".."Dravik N" with the SNMPv3 user md5none.
std::vector<lab::LabDevice> Dravik(int count) {
  std::vector<lab::LabDevice> d;
  for (int i = 1; i <= count; ++i) d.push_back(Make("Dravik " + std::to_string(i), kPrefix + "15.1", "Lab printer"));
  return d;
}

// A whole run of an explicit host that looks for Dravik devices, with the
// SNMP versions `versions`; the sink sees it, and the run has ended when
// this returns (false: it did not end within `limit`).
bool RunDravikSearch(RecordingSink& sink, int versions = 1, std::chrono::seconds limit = 90s) {
  LabHost host;
  engine::DiscoveryRunState state;
  host.Prepare(state);
  state.families.bSearchDravik = true;
  const engine::RunPlan plan = host.Plan(state, versions, Md5None());
  engine::DiscoveryWorker worker(plan, sink);
  worker.Start();
  const bool finished = sink.WaitFinished(limit);
  worker.Stop();
  return finished;
}

// Every third SNMP answer of each device is lost (broadcast answers and GET
// answers alike): each device is still listed once per version, with all
// its texts.
LAB_TEST(EngineLab, EveryThirdAnswerLostStillListsEachDeviceWithItsTexts, Dravik(13)) {
  lab::LinkConditions link;
  link.dropEveryNthAnswer = 3;
  std::string why;
  ASSERT_TRUE(lab.SetLinkConditions(link, &why)) << why;
  RecordingSink sink;
  ASSERT_TRUE(RunDravikSearch(sink, 13));

  std::multiset<std::string> rows;
  for (const auto& row : sink.rows) {
    EXPECT_EQ(row.strLocation, "Room of " + row.strName);
    EXPECT_EQ(row.strModel, "Lab printer");
    rows.insert(std::to_string(row.nSnmpVersion) + " " + row.strName + " " + row.strAddress);
  }
  std::multiset<std::string> expected;
  for (std::size_t i = 0; i < lab.size(); ++i)
    for (int version : {1, 3}) expected.insert(std::to_string(version) + " " + lab.device(i).name + " " + lab.DeviceIpv4(i));
  EXPECT_EQ(rows, expected);
}

// Over a link with a 200 ms round trip the devices are identified together:
// one at a time, twenty devices would take 20 x 4 round trips (16 s) after
// the full pass began, together they take a few round trips.
LAB_TEST(EngineLab, DevicesAreIdentifiedTogetherOverASlowLink, Dravik(20)) {
  lab::LinkConditions link;
  link.roundTripMs = 200;
  std::string why;
  ASSERT_TRUE(lab.SetLinkConditions(link, &why)) << why;
  RecordingSink sink;
  ASSERT_TRUE(RunDravikSearch(sink));

  ASSERT_EQ(sink.rows.size(), lab.size());
  ASSERT_GE(sink.passes.size(), 2u);
  ASSERT_FALSE(sink.passes[1].shortPass);
  // The broadcast's answers, then sysObjectID, name, model and location: five
  // round trips; twenty leave room for a loaded machine and are still a
  // quarter of what one device at a time takes.
  EXPECT_LT(sink.rowTimes.back() - sink.passTimes[1], 20 * 200ms);
}

// A host on the lab answers each broadcast from 500 addresses that never
// answer again. The real devices are still listed within one request
// time-out of the full pass, and the run ends within its passes plus
// ceil(500 / K) request time-outs, K the addresses identified at once.
LAB_TEST(EngineLab, SprayedAddressesNeverHoldBackRealDevices, Dravik(10)) {
  std::string why;
  ASSERT_TRUE(lab.StartSprayer(500, &why)) << why;
  RecordingSink sink;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunDravikSearch(sink, 1, 120s));
  const auto end = sink.finishTime;

  EXPECT_EQ(Names(sink.rows).size(), lab.size());
  ASSERT_EQ(sink.rows.size(), lab.size());
  std::set<std::string> queried;
  for (const auto& [version, address] : sink.queried) queried.insert(address);
  EXPECT_EQ(queried.count(lab::DeviceLab::SprayedAddress(499)), 1u) << "the sprayed addresses are in scope";
  EXPECT_EQ(queried.size(), sink.queried.size()) << "an address was queried twice";

  ASSERT_GE(sink.passes.size(), 2u);
  const std::chrono::seconds timeout(store::kDefaultRequestTimeout);
  EXPECT_LT(sink.rowTimes.back() - sink.passTimes[1], timeout + 1s);
  // The passes: 3 s short and twice 3 s full (an explicit host).
  const int atOnce = static_cast<int>(engine::AddressesAtOnce());
  const int rounds = (500 + atOnce - 1) / atOnce;
  EXPECT_LT(end - start, 9s + rounds * timeout + 1s);
}

// The sprayer's 500 answers reach the workstation before any real device's
// (the sprayer sits on the workstation's side of a link with a 200 ms round
// trip), in a process with the common soft limit of 1024 descriptors. Every
// real device is still listed before the first request time-out of the full
// pass ends: the sprayed addresses taking the first places never make a real
// device wait for one. With 256 places the real devices waited a whole
// time-out for one (listed 4.0 s after the pass began, instead of 1.2 s).
LAB_TEST(EngineLab, RealDevicesAnsweringAfterASprayerAreListedWithinOneTimeout, Dravik(10)) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 1024);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  lab::LinkConditions link;
  link.roundTripMs = 200;
  std::string why;
  ASSERT_TRUE(lab.SetLinkConditions(link, &why)) << why;
  ASSERT_TRUE(lab.StartSprayer(500, &why, lab::DeviceLab::SprayerSide::kWorkstation)) << why;
  RecordingSink sink;
  ASSERT_TRUE(RunDravikSearch(sink, 1, 120s));

  ASSERT_EQ(sink.rows.size(), lab.size());
  ASSERT_GE(sink.passes.size(), 2u);
  ASSERT_FALSE(sink.passes[1].shortPass);
  std::size_t firstReal = sink.queried.size();
  for (std::size_t i = 0; i < sink.queried.size() && firstReal == sink.queried.size(); ++i)
    if (sink.queried[i].second.rfind("198.18.2.", 0) != 0 && sink.queried[i].second.rfind("198.18.3.", 0) != 0)
      firstReal = i;
  ASSERT_GE(firstReal, 256u) << "the sprayed addresses came first";
  // The broadcast's answer and four GETs: five round trips (1 s); the rest
  // of the time-out is margin for a loaded machine.
  EXPECT_LT(sink.rowTimes.back() - sink.passTimes[1], std::chrono::seconds(store::kDefaultRequestTimeout));
}

// The SNMPv3 engine of a device is learned once per run: identifying a
// device costs one discovery probe and one request per GET (the agent's
// snmpInPkts counter, read by SNMPv1 before and after, says so).
LAB_TEST(EngineLab, V3IdentificationLearnsTheEngineOnce, Dravik(1)) {
  LabHost host;
  engine::DiscoveryRunState state;
  host.Prepare(state);
  state.families.bSearchDravik = true;
  const engine::RunPlan plan = host.Plan(state, 3, Md5None());
  auto packetsIn = [&] {
    CDevSnmp counter("1.3.6.1.2.1.11.1.0", 3, lab.DeviceIpv4(0).c_str(), 1);
    const std::optional<std::string> value = counter.Get();
    return value ? std::stol(*value) : -1L;
  };
  RecordingSink sink;
  const long before = packetsIn();
  ASSERT_GE(before, 0);
  {
    snmp::V3EngineCache engines;
    engine::OverlappingQueries queries(plan, sink, engines);
    for (int round = 0; round < 2; ++round) {  // the same device again, as in the IPv4 and IPv6 lists
      queries.Begin(lab.DeviceIpv4(0), 3);
      while (queries.InFlight() > 0) queries.Poll(100ms);
    }
  }
  const long after = packetsIn();
  ASSERT_EQ(sink.rows.size(), 2u);
  EXPECT_EQ(sink.rows[0].strName, "Dravik 1");
  EXPECT_EQ(sink.rows[0].nSnmpVersion, 3);
  // Two identifications of four GETs each, one probe, and the second counter GET.
  EXPECT_EQ(after - before, 2 * 4 + 1 + 1);
}

// In a whole SNMPv3 run the device's REPORT to the broadcast names its
// engine: the device sees the pass's three copies and one request per GET
// of its identification, and no probe of its own (the agent's snmpInPkts
// counter, read by SNMPv1 before and after, says so).
LAB_TEST(EngineLab, V3RunTakesTheEngineFromTheBroadcastsReport, Dravik(1)) {
  LabHost host;
  engine::DiscoveryRunState state;
  host.Prepare(state);
  state.families.bSearchDravik = true;
  engine::RunPlan plan = host.Plan(state, 3, Md5None());
  plan.passes = {engine::Passes::kNone, engine::Passes::kShortOnly, engine::Passes::kNone};
  auto packetsIn = [&] {
    CDevSnmp counter("1.3.6.1.2.1.11.1.0", 3, lab.DeviceIpv4(0).c_str(), 1);
    const std::optional<std::string> value = counter.Get();
    return value ? std::stol(*value) : -1L;
  };
  const long before = packetsIn();
  ASSERT_GE(before, 0);
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink);
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished(30s));
  worker.Wait();
  const long after = packetsIn();
  ASSERT_EQ(sink.rows.size(), 1u);
  EXPECT_EQ(sink.rows[0].nSnmpVersion, 3);
  // Three broadcast copies, four GETs, and the second counter GET.
  EXPECT_EQ(after - before, 3 + 4 + 1);
}

// A device that refuses the run's SNMPv3 credentials is not listed, and the
// run's trace says why, with the device's own reason.
LAB_TEST(EngineLab, RefusedV3CredentialsAreTracedWithTheDevicesReason, Dravik(1)) {
  struct Case {
    const char* what;
    std::string user, authPassword;
    std::string reason;
  };
  const Case cases[] = {
      {"wrong user", "nosuchuser", lab::kAuthPassword, "unknown user name (usmStatsUnknownUserNames)"},
      {"wrong authentication password", "md5none", "wrongauthpass", "(usmStatsWrongDigests)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LabHost host;
    const std::string trace = host.env.root() + "/trace.log";
    host.env.set("DISCOVERY_TRACE", trace);
    engine::DiscoveryRunState state;
    host.Prepare(state);
    state.families.bSearchDravik = true;
    engine::RunCredentials credentials = Md5None();
    credentials.userName = c.user;
    credentials.authPassword = c.authPassword;
    const engine::RunPlan plan = host.Plan(state, 3, credentials);
    RecordingSink sink;
    {
      snmp::V3EngineCache engines;
      engine::OverlappingQueries queries(plan, sink, engines);
      queries.Begin(lab.DeviceIpv4(0), 3);
      while (queries.InFlight() > 0) queries.Poll(100ms);
    }
    host.env.set("DISCOVERY_TRACE", std::nullopt);
    EXPECT_TRUE(sink.rows.empty());
    const std::string text = testing_support::ReadFile(trace);
    EXPECT_NE(text.find("[SNMP] GET " + lab.DeviceIpv4(0) + " 1.3.6.1.2.1.1.2.0: SNMPv3 report: "), std::string::npos)
        << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

testing_support::ProgramResult Scan(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {testing_support::BinaryDir() + "/discovery", "scan"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return testing_support::RunProgram(argv);
}

// Texts of devices reach the terminal as the JSON form has them: valid
// UTF-8, control characters (C1 ones such as U+009B, CSI, included)
// replaced. The tab-separated form used to pass C1 controls and broken
// UTF-8 through.
LAB_TEST(EngineLab, ScanPrintsDeviceTextsAsValidUtf8WithoutControls,
         (std::vector<lab::LabDevice>{Make("Csi\xC2\x9B" "31mRed", kPrefix + "15.1", "Lab printer \xFF\xFE"),
                                      Make("Cut \xE2\x82", kPrefix + "15.2", "Lab printer \xC3\xA9\x7F")})) {
  testing_support::TempEnvironment env;
  testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", "[BroadcastTimeout]\nTimeoutValue=3\n");
  const std::string modulePath = env.root() + "/host.bin";
  SaveLabPrinterModule(modulePath);
  const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
  const std::set<std::string> expected = {
      "Csi 31mRed\t" + lab.DeviceIpv4(0) + "\tV1/V2\tRoom of Csi 31mRed\tLab printer " + bad + bad,
      "Cut " + bad + bad + "\t" + lab.DeviceIpv4(1) + "\tV1/V2\tRoom of Cut " + bad + bad + "\tLab printer \xC3\xA9 "};

  const testing_support::ProgramResult plain = Scan({"--module", modulePath});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  std::set<std::string> ipv4Lines;
  for (const std::string& line : Lines(plain.out)) {
    EXPECT_TRUE(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).toUtf8().toStdString() == line)
        << "valid UTF-8: " << line;
    if (line.find(lab.DeviceIpv4(0)) != std::string::npos || line.find(lab.DeviceIpv4(1)) != std::string::npos)
      ipv4Lines.insert(line);
  }
  EXPECT_EQ(ipv4Lines, expected) << plain.out;
  EXPECT_EQ(plain.out.find("\xC2\x9B"), std::string::npos);

  const testing_support::ProgramResult json = Scan({"--module", modulePath, "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  std::set<std::string> names;
  for (const std::string& line : Lines(json.out)) {
    EXPECT_EQ(line.find("\xC2\x9B"), std::string::npos) << line;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
    names.insert(doc.object()["name"].toString().toStdString());
  }
  EXPECT_EQ(names, (std::set<std::string>{"Csi\xC2\x9B" "31mRed", "Cut " + bad + bad})) << "JSON escapes controls";
}

// Progress says per pass, when it ends, how many addresses answered it and
// how many distinct addresses all passes found so far. It used to print the
// sum over all passes at the start of each, which read like a device count
// that grew with every pass.
LAB_TEST(EngineLab, ScanProgressCountsEachPassAndTheDistinctAddresses, lab::Devices(2)) {
  testing_support::TempEnvironment env;
  testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", "[BroadcastTimeout]\nTimeoutValue=3\n");
  const std::string modulePath = env.root() + "/host.bin";
  SaveLabPrinterModule(modulePath);
  const testing_support::ProgramResult result = Scan({"--module", modulePath});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const std::regex ended(R"(discovery scan: (IPv4|IPv6) SNMPv1 (short|full) pass ended: (\d+) address(es)? answered; (\d+) distinct address(es)? so far)");
  std::map<std::string, int> answeredBy;  // transport -> most any pass of it found
  int passes = 0, lastDistinct = -1;
  for (const std::string& line : Lines(result.err)) {
    std::smatch match;
    if (!std::regex_match(line, match, ended)) continue;
    ++passes;
    const int answered = std::stoi(match[3]), distinct = std::stoi(match[5]);
    EXPECT_EQ(answered, 2) << line << ": both devices answer every pass";
    EXPECT_GE(distinct, lastDistinct) << line;
    lastDistinct = distinct;
  }
  EXPECT_GE(passes, 2) << result.err;  // IPv4 and IPv6
  EXPECT_EQ(lastDistinct, 4) << "two devices, each over IPv4 and IPv6:\n" << result.err;
  EXPECT_NE(result.err.find("run completed (4 distinct addresses answered)"), std::string::npos) << result.err;
}

// The network goes away while the scan runs (the workstation's link goes
// down once the first pass has started): the passes after it cannot send,
// and the scan says so and fails. It used to end with "run completed" and
// exit code 0, as if the network had been asked and nothing had answered.
LAB_TEST(EngineLab, ScanFailsWhenAPassCouldNotSend, lab::Devices(1)) {
  testing_support::TempEnvironment env;
  testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", "[BroadcastTimeout]\nTimeoutValue=3\n");
  const std::string modulePath = env.root() + "/host.bin";
  SaveLabPrinterModule(modulePath);
  const std::string errors = env.root() + "/scan.err";
  const char* script =
      "\"$0\" scan --module \"$1\" 2>\"$2\" & scan=$!\n"
      "tries=0\n"
      "until grep -q 'pass started' \"$2\" 2>/dev/null || [ $tries -ge 600 ]; do sleep 0.05; tries=$((tries + 1)); done\n"
      "ip link set \"$3\" down\n"
      "wait $scan; status=$?\n"
      "ip link set \"$3\" up\n"
      "exit $status\n";
  const testing_support::ProgramResult result = testing_support::RunProgram(
      {"/bin/sh", "-c", script, testing_support::BinaryDir() + "/discovery", modulePath, errors, lab::kWorkstationInterface});
  const std::string err = testing_support::ReadFile(errors);
  EXPECT_EQ(result.exitCode, 1) << err;
  EXPECT_NE(err.find("pass could not send its request"), std::string::npos) << err;
  EXPECT_NE(err.find("run incomplete"), std::string::npos) << err;
  EXPECT_EQ(err.find("run completed"), std::string::npos) << err;
}

// An application type without a module can list no device (an explicit host
// admits only products of a loaded module): the scan says so and does not
// run. It used to scan for its full time and list nothing. An unreadable
// registry hive is named on stderr instead of being read as defaults.
LAB_TEST(EngineLab, ScanSaysWhyItCannotListAnythingAndWhichHiveItCannotRead, lab::Devices(1)) {
  testing_support::TempEnvironment env;
  testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", "[BroadcastTimeout]\nTimeoutValue=3\n");
  for (const char* appType : {"141", "163"}) {
    SCOPED_TRACE(appType);
    const auto started = std::chrono::steady_clock::now();
    const testing_support::ProgramResult result = Scan({"--app-type", appType});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no --module was given"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nothing was scanned"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("pass started"), std::string::npos) << result.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << "no broadcast was waited for";
  }

  const std::string userHive = env.configHome() + "/discovery/registry.db";
  testing_support::WriteFile(userHive, "this is not a database, but it is where the hive lives");
  const std::string modulePath = env.root() + "/host.bin";
  SaveLabPrinterModule(modulePath);
  const testing_support::ProgramResult result = Scan({"--module", modulePath});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("warning: the registry hive " + userHive + " cannot be read"), std::string::npos)
      << result.err;
}

}  // namespace
