// SPDX-License-Identifier: Apache-2.0
// The discovery worker's schedules on a scripted network: pass order,
// querying while lists grow, the short-pass merge, scope tests, stop and
// the one completion per run. Run under the thread sanitizer as well.
#include "engine/worker.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/discovery_session.h"
#include "module/module_model.h"
#include "tests/support/thread_count.h"
#include "util/host_context.h"

namespace {

using namespace std::chrono_literals;
using engine::PassInfo;
using engine::Transport;

// A scripted network takes the place of real devices, so each test can compare the worker's order
// of passes and queries with an exact list. A test fills the script, prepares a run state and
// gives both to a worker with a sink. The worker calls the backend's functions, which append
// addresses to its lists and log what happened, and the sink collects how the run ended. Worker
// threads and the test share the log and the sink, so both are guarded by a mutex. The network,
// state and sink are declared before the worker so that they outlive it.
std::string PassName(Transport t, int version, bool isShort) {
  std::string name = t == Transport::kIpv4 ? "ipv4" : t == Transport::kIpv6 ? "ipv6" : "ipx";
  return name + " v" + std::to_string(version) + (isShort ? " short" : " full");
}

// Records what the run reports, and lets a test wait for the end.
class RecordingSink : public engine::DiscoverySink {
 public:
  void OnMessage(const std::string&, const std::string&) override {}
  void OnDeviceAdded(const engine::DiscoveredDevice& device) override {
    std::lock_guard lock(mutex_);
    rows.push_back(device);
  }
  void OnRunFinished(engine::RunEnd how) override {
    std::lock_guard lock(mutex_);
    finishes.push_back(how);
    cv_.notify_all();
  }
  bool WaitFinished(std::chrono::milliseconds limit = 10s) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [&] { return !finishes.empty(); });
  }
  std::vector<engine::RunEnd> Finishes() {
    std::lock_guard lock(mutex_);
    return finishes;
  }
  void OnPassFinished(const PassInfo& pass, const std::vector<std::string>&) override {
    std::lock_guard lock(mutex_);
    passesSent.emplace_back(PassName(pass.transport, pass.version, pass.shortPass), !pass.sendFailed);
  }
  std::vector<std::pair<std::string, bool>> PassesSent() {
    std::lock_guard lock(mutex_);
    return passesSent;
  }

  std::vector<engine::DiscoveredDevice> rows;
  std::vector<engine::RunEnd> finishes;
  std::vector<std::pair<std::string, bool>> passesSent;  // pass name, whether its request went out

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
};

// A scripted network: what each pass answers (with a delay between
// answers), and a log of passes and queries in the order they happened.
class ScriptedNetwork {
 public:
  std::map<std::string, std::vector<std::string>> answers;  // pass name -> printable addresses
  std::chrono::milliseconds answerGap = 5ms;
  std::chrono::milliseconds queryTime = 0ms;
  bool passesWaitForStop = false;  // a pass lasts until the run is stopped
  std::set<std::string> unsent;    // passes whose request cannot be sent (the network went away)

  engine::WorkerBackend Backend() {
    engine::WorkerBackend backend;
    backend.ipv4 = [this](int timeout, UdpAddressCollection& list, const PassInfo& pass, const std::string& community,
                          std::stop_token stop) { return Pass(pass, timeout, list, community, stop); };
    backend.ipv6 = [this](int timeout, UdpAddressCollection& list, const PassInfo& pass, const std::string& community,
                          std::stop_token stop) { return Pass(pass, timeout, list, community, stop); };
    backend.ipx = [this](int, GenAddressCollection&, const PassInfo& pass, const std::string&, std::stop_token) {
      Log("pass " + PassName(Transport::kIpx, pass.version, false));
      return -1;
    };
    backend.query = [this](const std::string& address, int version, std::stop_token stop) {
      Log("query v" + std::to_string(version) + " " + address);
      if (queryTime > 0ms) std::this_thread::sleep_for(queryTime);
    };
    return backend;
  }

  std::vector<std::string> Log() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  std::vector<std::string> Queries() {
    std::vector<std::string> queries;
    for (const auto& entry : Log())
      if (entry.rfind("query ", 0) == 0) queries.push_back(entry.substr(6));
    return queries;
  }
  std::vector<std::string> Passes() {
    std::vector<std::string> passes;
    for (const auto& entry : Log())
      if (entry.rfind("pass ", 0) == 0) passes.push_back(entry.substr(5));
    return passes;
  }
  std::map<std::string, std::string> communities;  // pass name -> community of its last run
  std::map<std::string, int> timeouts;             // pass name -> time-out of its last run

 private:
  int Pass(const PassInfo& pass, int timeout, UdpAddressCollection& list, const std::string& community,
           std::stop_token stop) {
    std::string name = PassName(pass.transport, pass.version, pass.shortPass);
    Log("pass " + name);
    {
      std::lock_guard lock(mutex_);
      communities[name] = community;
      timeouts[name] = timeout;
    }
    if (unsent.count(name)) return -1;
    for (const std::string& address : answers[name]) {
      if (stop.stop_requested()) return 1;
      std::this_thread::sleep_for(answerGap);
      list.AppendIfAbsent(UdpAddress(address));
    }
    if (passesWaitForStop) {
      std::mutex m;
      std::condition_variable_any cv;
      std::unique_lock lock(m);
      cv.wait(lock, stop, [] { return false; });
    }
    Log("end " + name);
    return 1;
  }
  void Log(const std::string& entry) {
    std::lock_guard lock(mutex_);
    log_.push_back(entry);
  }
  std::mutex mutex_;
  std::vector<std::string> log_;
};

// The plan of a run of `appType` over IPv4 198.18.0.0/24, all passes.
engine::RunPlan Ipv4Plan(int appType, int versionCode) {
  engine::RunPlan plan;
  plan.host.appType = plan.host.processAppType = appType;
  plan.host.module = LDDM::GetDiscoveryModule();  // as a planned run holds the host's module
  plan.versionCode = versionCode;
  plan.scope.bTcpIpAvailable = plan.scope.bIpv4Available = true;
  plan.scope.bTcpIpSearch = plan.scope.bIpv4Search = true;
  plan.scope.ipRangeFrom = "198.18.0.0";
  plan.scope.ipRangeTo = "198.18.0.255";
  plan.passes[static_cast<std::size_t>(Transport::kIpv4)] = engine::Passes::kAll;
  return plan;
}

void SetPasses(engine::RunPlan& plan, Transport transport, engine::Passes passes) {
  plan.passes[static_cast<std::size_t>(transport)] = passes;
}

using testing_support::ThreadCount;

// The sink learns of each pass whether its request went out: a run whose
// network went away after the first pass still completes, and the front end
// can tell that it asked nobody.
TEST(Worker, EachFinishedPassSaysWhetherItsRequestWentOut) {
  ScriptedNetwork net;
  net.answers["ipv4 v1 short"] = {"198.18.0.2/161"};
  net.unsent = {"ipv4 v1 full"};
  engine::RunPlan plan = Ipv4Plan(141, 1);
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  ASSERT_TRUE(worker.Start());
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();
  EXPECT_EQ(sink.PassesSent(), (std::vector<std::pair<std::string, bool>>{
                                   {"ipv4 v1 short", true}, {"ipv4 v1 full", false}, {"ipv4 v1 full", false}}));
  EXPECT_EQ(sink.Finishes(), std::vector<engine::RunEnd>{engine::RunEnd::kCompleted});
}

TEST(Worker, BothVersionsRunInOrderAndVersion1IsQueriedFirst) {
  ScriptedNetwork net;
  net.answers["ipv4 v1 short"] = {"198.18.0.2/161", "198.18.0.3/161"};
  net.answers["ipv4 v1 full"] = {"198.18.0.2/161", "198.18.0.3/161"};
  net.answers["ipv4 v3 short"] = {"198.18.0.4/161"};
  net.answers["ipv4 v3 full"] = {"198.18.0.4/161", "198.18.0.5/161"};
  engine::RunPlan plan = Ipv4Plan(141, 13);
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  ASSERT_TRUE(worker.Start());
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();

  EXPECT_EQ(net.Passes(), (std::vector<std::string>{"ipv4 v1 short", "ipv4 v1 full", "ipv4 v1 full",
                                                    "ipv4 v3 short", "ipv4 v3 full"}));
  // The doubled full pass lists each address twice; each is queried once.
  EXPECT_EQ(net.Queries(), (std::vector<std::string>{"v1 198.18.0.2", "v1 198.18.0.3", "v3 198.18.0.4",
                                                     "v3 198.18.0.5"}));
  EXPECT_EQ(sink.Finishes(), std::vector<engine::RunEnd>{engine::RunEnd::kCompleted});
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(net.communities["ipv4 v1 full"], "public");
}

TEST(Worker, ShortPassOnlyAddressIsQueriedInTheMergeAndOutOfRangeNever) {
  ScriptedNetwork net;
  net.answers["ipv4 v1 short"] = {"198.18.0.9/161", "198.18.0.2/161", "198.18.1.7/161"};
  net.answers["ipv4 v1 full"] = {"198.18.0.2/161", "198.18.0.3/161", "198.18.1.7/161"};
  engine::RunPlan plan = Ipv4Plan(141, 1);
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();
  EXPECT_EQ(net.Queries(), (std::vector<std::string>{"v1 198.18.0.2", "v1 198.18.0.3", "v1 198.18.0.9"}));
  // The merge happens once both full passes have ended.
  auto log = net.Log();
  auto merged = std::find(log.begin(), log.end(), "query v1 198.18.0.9") - log.begin();
  auto lastFullEnd = log.rend() - std::find(log.rbegin(), log.rend(), "end ipv4 v1 full") - 1;
  EXPECT_GT(merged, lastFullEnd);
}

TEST(Worker, QueriesStartWhileTheFullPassIsStillRunning) {
  ScriptedNetwork net;
  net.answerGap = 100ms;
  net.answers["ipv4 v1 full"] = {"198.18.0.2/161", "198.18.0.3/161", "198.18.0.4/161"};
  engine::RunPlan plan = Ipv4Plan(141, 1);
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();
  auto log = net.Log();
  auto firstQuery = std::find(log.begin(), log.end(), "query v1 198.18.0.2");
  auto firstEnd = std::find(log.begin(), log.end(), "end ipv4 v1 full");
  ASSERT_NE(firstQuery, log.end());
  EXPECT_LT(firstQuery, firstEnd);
}

TEST(Worker, ModuleHostWithoutCommunityCheckSendsOnlyTheShortPass) {
  // The process-wide module has no "SNMPCOMMNAME" entry here.
  ScriptedNetwork net;
  net.answers["ipv4 v1 short"] = {"198.18.0.2/161"};
  engine::RunPlan plan = Ipv4Plan(-1, 1);
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();
  EXPECT_EQ(net.Passes(), std::vector<std::string>{"ipv4 v1 short"});
  EXPECT_EQ(net.Queries(), std::vector<std::string>{"v1 198.18.0.2"});
}

// The passes of a community-checking module host use the community the run
// was prepared with, whatever the process-wide one says meanwhile.
TEST(Worker, CommunityCheckingHostSendsWithTheRunsCommunity) {
  LDDM::CResIDs& resIds = *LDDM::GetDiscoveryModule()->GetResIDs();
  resIds.SetResID("SNMPCOMMNAME", 1);
  g_nAppType = util::kModuleIdentified;
  g_strCommunityName = "not the run's";
  ScriptedNetwork net;
  engine::RunPlan plan = Ipv4Plan(-1, 1);
  plan.shortPassCommunity = "lab-short";  // as the run was planned
  plan.fullPassCommunity = "lab-full";
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();
  resIds.SetResID("SNMPCOMMNAME", -1);
  g_nAppType = 0;
  g_strCommunityName.clear();
  EXPECT_EQ(net.communities["ipv4 v1 short"], "lab-short");
  EXPECT_EQ(net.communities["ipv4 v1 full"], "lab-full");
}

// A full pass listens as long as the plan says, a short pass 3 seconds.
TEST(Worker, FullPassesListenForThePlansBroadcastTimeout) {
  ScriptedNetwork net;
  engine::RunPlan plan = Ipv4Plan(141, 3);
  plan.broadcastTimeout = 7;
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();
  EXPECT_EQ(net.Passes(), (std::vector<std::string>{"ipv4 v3 short", "ipv4 v3 full"}));
  EXPECT_EQ(net.timeouts["ipv4 v3 short"], 3);
  EXPECT_EQ(net.timeouts["ipv4 v3 full"], 7);
}

TEST(Worker, ShortPassesOnlySendsNoFullPassAndQueriesWhatTheShortPassesFound) {
  ScriptedNetwork net;
  net.answers["ipv4 v1 short"] = {"198.18.0.2/161"};
  net.answers["ipv4 v1 full"] = {"198.18.0.3/161"};
  net.answers["ipv4 v3 short"] = {"198.18.0.4/161"};
  net.answers["ipv6 v3 short"] = {"[fe80::d:5%eth0]/161"};
  engine::RunPlan plan = Ipv4Plan(141, 13);
  plan.scope.bIpv6Available = plan.scope.bIpv6Search = plan.scope.bUseLocalSubnet = true;
  SetPasses(plan, Transport::kIpv4, engine::Passes::kShortOnly);
  SetPasses(plan, Transport::kIpv6, engine::Passes::kShortOnly);
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();
  EXPECT_EQ(net.Passes(), (std::vector<std::string>{"ipv4 v1 short", "ipv4 v3 short", "ipv6 v1 short", "ipv6 v3 short"}));
  EXPECT_EQ(net.Queries(), (std::vector<std::string>{"v1 198.18.0.2", "v3 198.18.0.4", "v3 fe80::d:5%eth0"}));
  EXPECT_EQ(sink.Finishes(), std::vector<engine::RunEnd>{engine::RunEnd::kCompleted});
}

// With the short passes alone there is no full pass to wait for: an address
// is queried while its pass still listens (the pass here ends only once the
// query came, or after five seconds).
TEST(Worker, ShortPassesAloneQueryEachAddressWhileThePassListens) {
  engine::RunPlan plan = Ipv4Plan(141, 1);
  SetPasses(plan, Transport::kIpv4, engine::Passes::kShortOnly);
  std::mutex mutex;
  std::condition_variable queried;
  bool asked = false, askedDuringPass = false;
  engine::WorkerBackend backend;
  backend.ipv4 = [&](int, UdpAddressCollection& list, PassInfo&, const std::string&, std::stop_token) {
    list += UdpAddress("198.18.0.2/161");
    std::unique_lock lock(mutex);
    askedDuringPass = queried.wait_for(lock, 5s, [&] { return asked; });
    return 1;
  };
  backend.query = [&](const std::string&, int, std::stop_token) {
    std::lock_guard lock(mutex);
    asked = true;
    queried.notify_all();
  };
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, backend);
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();
  EXPECT_TRUE(askedDuringPass);
  EXPECT_TRUE(asked);
}

// A second round of a listing leaves out the addresses it listed already;
// they are named as rows show them (an IPv6 answer in its compressed form).
TEST(Worker, SkippedAddressesAreNotQueried) {
  ScriptedNetwork net;
  net.answers["ipv4 v1 short"] = {"198.18.0.2/161", "198.18.0.3/161"};
  net.answers["ipv6 v1 short"] = {"[fe80:0:0::d:4%eth0]/161", "[fe80::d:5%eth0]/161"};
  engine::RunPlan plan = Ipv4Plan(141, 1);
  plan.scope.bIpv6Available = plan.scope.bIpv6Search = plan.scope.bUseLocalSubnet = true;
  SetPasses(plan, Transport::kIpv4, engine::Passes::kShortOnly);
  SetPasses(plan, Transport::kIpv6, engine::Passes::kShortOnly);
  std::vector<std::string> asked;
  plan.skipAddress = [&asked](const std::string& address) {
    asked.push_back(address);
    return address == "198.18.0.3" || address == "fe80::d:4%eth0";
  };
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();
  EXPECT_EQ(net.Queries(), (std::vector<std::string>{"v1 198.18.0.2", "v1 fe80::d:5%eth0"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"198.18.0.2", "198.18.0.3", "fe80::d:4%eth0", "fe80::d:5%eth0"}));
}

// What a broadcast says of its senders' missing answers reaches the sink
// with the pass.
TEST(Worker, APassReportsTheAnswersItsSendersOwe) {
  engine::RunPlan plan = Ipv4Plan(141, 1);
  SetPasses(plan, Transport::kIpv4, engine::Passes::kShortOnly);
  engine::WorkerBackend backend;
  backend.ipv4 = [](int, UdpAddressCollection&, PassInfo& pass, const std::string&, std::stop_token) {
    pass.missedAnswers = 2;
    return 1;
  };
  backend.query = [](const std::string&, int, std::stop_token) {};
  struct : RecordingSink {
    void OnPassFinished(const PassInfo& pass, const std::vector<std::string>&) override { missed = pass.missedAnswers; }
    int missed = -1;
  } sink;
  engine::DiscoveryWorker worker(plan, sink, backend);
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished());
  worker.Wait();
  EXPECT_EQ(sink.missed, 2);
}

TEST(Worker, Ipv6ScopeUsesFullFormOrderAndLocalSubnetTakesAll) {
  ScriptedNetwork net;
  net.answers["ipv6 v1 full"] = {"[2001:db8::5]/161", "[2001:db8::1:0]/161", "[fe80::d:2%eth0]/161",
                                 "[2001:db8::a]/161"};
  engine::RunPlan plan;
  plan.host.appType = 141;
  plan.versionCode = 1;
  SetPasses(plan, Transport::kIpv6, engine::Passes::kAll);
  plan.scope.bUseLocalSubnet = false;
  // Compressed ends: in plain text "2001:db8::10" < "2001:db8::5", in full form it is not.
  plan.scope.strIpv6RangeFrom = "2001:db8::2";
  plan.scope.strIpv6RangeTo = "2001:db8::10";
  RecordingSink sink;
  {
    engine::DiscoveryWorker worker(plan, sink, net.Backend());
    worker.Start();
    ASSERT_TRUE(sink.WaitFinished());
  }
  EXPECT_EQ(net.Queries(), (std::vector<std::string>{"v1 2001:db8::5", "v1 2001:db8::a"}));

  ScriptedNetwork all;
  all.answers = net.answers;
  plan.scope.bUseLocalSubnet = true;
  RecordingSink sink2;
  engine::DiscoveryWorker worker(plan, sink2, all.Backend());
  worker.Start();
  ASSERT_TRUE(sink2.WaitFinished());
  worker.Wait();
  EXPECT_EQ(all.Queries().size(), 4u);
  EXPECT_EQ(all.Queries()[2], "v1 fe80::d:2%eth0");
}

TEST(Worker, SkipsTransportsThatAreOffAndCompletesAtOnce) {
  ScriptedNetwork net;
  engine::RunPlan plan = Ipv4Plan(141, 13);
  SetPasses(plan, Transport::kIpv4, engine::Passes::kNone);
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  worker.Start();
  ASSERT_TRUE(sink.WaitFinished(2s));
  worker.Wait();
  EXPECT_TRUE(net.Passes().empty());
  EXPECT_EQ(sink.Finishes().size(), 1u);
}

TEST(Worker, StopDuringAFullPassEndsBothThreadsAndFinishesOnce) {
  int threadsBefore = ThreadCount();
  ScriptedNetwork net;
  net.passesWaitForStop = true;
  net.queryTime = 200ms;
  net.answers["ipv4 v1 short"] = {"198.18.0.2/161"};
  net.answers["ipv4 v1 full"] = {"198.18.0.3/161", "198.18.0.4/161"};
  engine::RunPlan plan = Ipv4Plan(141, 1);
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  // The short pass also waits for the stop: end it with a first stop, so
  // this run stops inside the short pass and the next inside a full pass.
  worker.Start();
  std::this_thread::sleep_for(50ms);
  auto started = std::chrono::steady_clock::now();
  worker.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  EXPECT_EQ(sink.Finishes(), std::vector<engine::RunEnd>{engine::RunEnd::kStopped});
  EXPECT_FALSE(worker.Running());

  net.passesWaitForStop = false;
  net.answerGap = 0ms;
  RecordingSink second;
  engine::DiscoveryWorker stopper(plan, second, [&] {
    auto backend = net.Backend();
    auto ipv4 = backend.ipv4;
    backend.ipv4 = [ipv4](int timeout, UdpAddressCollection& list, PassInfo& pass, const std::string& community,
                          std::stop_token stop) {
      int result = ipv4(timeout, list, pass, community, stop);
      if (!pass.shortPass) {
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock lock(m);
        cv.wait(lock, stop, [] { return false; });  // the full pass goes on until the stop
      }
      return result;
    };
    return backend;
  }());
  stopper.Start();
  // Wait until the full pass's answers are being queried.
  for (int i = 0; i < 200 && net.Queries().size() < 2; ++i) std::this_thread::sleep_for(10ms);
  started = std::chrono::steady_clock::now();
  stopper.Stop();
  // A query in flight finishes (its own time-out), nothing more.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  EXPECT_EQ(second.Finishes(), std::vector<engine::RunEnd>{engine::RunEnd::kStopped});
  stopper.Stop();  // a second stop does nothing
  EXPECT_EQ(second.Finishes().size(), 1u);
  EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST(Worker, ARunCanBeStartedAgainAfterItEnded) {
  ScriptedNetwork net;
  net.answers["ipv4 v1 full"] = {"198.18.0.2/161"};
  engine::RunPlan plan = Ipv4Plan(141, 1);
  RecordingSink sink;
  engine::DiscoveryWorker worker(plan, sink, net.Backend());
  ASSERT_TRUE(worker.Start());
  EXPECT_FALSE(worker.Start());  // still running
  ASSERT_TRUE(sink.WaitFinished());
  for (int i = 0; i < 100 && worker.Running(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(worker.Start());
  worker.Wait();
  EXPECT_EQ(sink.Finishes().size(), 2u);
  EXPECT_EQ(net.Queries().size(), 2u);  // the lists were emptied for the second run
}

TEST(Worker, DestroyingAWorkerStopsItsRun) {
  ScriptedNetwork net;
  net.passesWaitForStop = true;
  engine::RunPlan plan = Ipv4Plan(141, 1);
  RecordingSink sink;
  {
    engine::DiscoveryWorker worker(plan, sink, net.Backend());
    worker.Start();
  }
  EXPECT_EQ(sink.Finishes(), std::vector<engine::RunEnd>{engine::RunEnd::kStopped});
}

// The scope a session's user edits between runs (the Advanced button) is not
// the running plan: a run queries the range it was planned with, whatever
// the session's scope says meanwhile, and the next run is planned anew.
TEST(Session, ARunKeepsItsPlanWhileTheScopeChanges) {
  ScriptedNetwork net;
  net.answers["ipv4 v1 full"] = {"198.18.0.2/161", "198.18.1.2/161"};
  std::mutex m;
  std::condition_variable cv;
  bool passStarted = false, scopeChanged = false;
  engine::WorkerBackend backend = net.Backend();
  backend.ipv4 = [&, full = backend.ipv4](int timeout, UdpAddressCollection& list, PassInfo& pass,
                                          const std::string& community, std::stop_token stop) {
    if (!pass.shortPass) {
      std::unique_lock lock(m);
      passStarted = true;
      cv.notify_all();
      cv.wait(lock, [&] { return scopeChanged; });
    }
    return full(timeout, list, pass, community, stop);
  };
  engine::DiscoverySession session;
  session.ipRangeFrom = "198.18.0.0";
  session.ipRangeTo = "198.18.0.255";
  engine::RunPlan plan = Ipv4Plan(141, 1);
  plan.scope = session;
  plan.scope.bTcpIpAvailable = plan.scope.bTcpIpSearch = plan.scope.bIpv4Search = true;
  RecordingSink sink;
  session.StartWorker(plan, sink, backend);
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, 5s, [&] { return passStarted; }));
    session.ipRangeFrom = "198.18.1.0";  // as the Advanced exchange leaves it
    session.ipRangeTo = "198.18.1.255";
    scopeChanged = true;
  }
  cv.notify_all();
  ASSERT_TRUE(sink.WaitFinished());
  session.AwaitWorker();
  EXPECT_EQ(net.Queries(), std::vector<std::string>{"v1 198.18.0.2"});
  ASSERT_NE(session.Plan(), nullptr);
  EXPECT_STREQ(session.Plan()->scope.ipRangeFrom.get_printable(), "198.18.0.0");
}

}  // namespace
