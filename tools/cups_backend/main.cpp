// SPDX-License-Identifier: Apache-2.0
// The CUPS backend "discovery": run without arguments (CUPS's device
// discovery, as `lpinfo -v` and the printer setup tools ask for it), it runs
// one short discovery with the engine and prints one device line per
// identified device as it is found (device_line.h), each device once, IPv4
// first (device_listing.h). It only lists devices: the URIs it prints are
// the socket backend's, so CUPS prints through that; run with a job's
// arguments it says so and fails.
//
// Schedule: the short passes of the engine alone (3 seconds each), one
// worker per transport and SNMP version, all at once; each device is
// identified as it answers, while its pass still listens, so the listing
// ends about 3 seconds after the start, within CUPS's device listing
// time-out; a deadline stops whatever still runs. When those passes
// show loss on the link (a device left some of a pass's copies unanswered),
// a device may have missed all of them, or answered and then lost its GETs:
// a second round of the same workers starts as the first passes end and
// queries only the addresses the listing does not know yet (neither listed
// nor held nor with their facts being asked), so the time up to the
// deadline goes to what the first round missed. On a clean link the
// listing ends as early as before. The printer facts of all devices are
// asked at once on a thread of their own, never on a run's query thread,
// which goes on identifying the others.
//
// What it lists: an explicit host (tool::kBackendAppType) gated by the family
// flags of its settings (default: every printer and multifunction family)
// and by a product table of its own, with one Enabled and Checked product of
// empty ID and empty Key, which lets every model text pass; then, by
// default, only the devices that say they print (printer_facts.h). Settings:
// backend_settings.h. Rights: see the "CUPS backend" section of the user
// guide (started as root, it does all its work as lp with lp's groups,
// backend_user.h; settings readable by group lp, the ID file and the machine
// key by group discovery).
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/run_plan.h"
#include "engine/run_preparation.h"
#include "engine/worker.h"
#include "module/module_model.h"
#include "snmp/broadcast.h"
#include "snmp/snmp_get.h"
#include "store/cipher/key_file.h"
#include "store/discovery_settings_store.h"
#include "store/id_file.h"
#include "store/snmp_settings_store.h"
#include "tools/cups_backend/backend_settings.h"
#include "tools/cups_backend/backend_user.h"
#include "tools/cups_backend/device_listing.h"
#include "tools/cups_backend/id_file_check.h"
#include "tools/cups_backend/neighbour_table.h"
#include "tools/cups_backend/printer_facts.h"
#include "tools/cups_backend/printer_facts_asker.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace {

constexpr int kBackendOk = 0;      // CUPS_BACKEND_OK
constexpr int kBackendFailed = 1;  // CUPS_BACKEND_FAILED
// The whole run, from the start of main to the exit.
constexpr auto kDeadline = std::chrono::seconds(8);
// What the end takes once the deadline stops the work: stopping the workers
// and the facts thread and printing the lines still held take about 10 ms,
// so the work stops this much earlier and the exit still comes within the
// deadline on a busy machine.
constexpr auto kWindDown = std::chrono::milliseconds(100);
// A second round's short pass and a second for its queries.
constexpr auto kSecondRoundTime = std::chrono::seconds(snmp::kShortPassTimeout + 1);

// A line for CUPS's log: "INFO: discovery: ...".
void Log(const char* level, const std::string& text) {
  std::fprintf(stderr, "%s: discovery: %s\n", level, text.c_str());
  std::fflush(stderr);
}

// Counts the work still going: the runs, the first round's passes, and the
// devices whose printer facts are being asked. When the last IPv4 piece
// ends, the held IPv6 devices go out (an IPv4 line of the same device may
// still come from its facts until then); the last of all wakes main.
class Finish {
 public:
  Finish(tool::DeviceListing& listing, int ipv4Runs, int allRuns, int firstPasses)
      : listing_(listing), ipv4Left_(ipv4Runs), allLeft_(allRuns), firstPassesLeft_(firstPasses) {
    if (ipv4Left_ == 0) listing_.Ipv4Finished();
  }
  // More work of a run that has not ended yet.
  void Began(bool ipv6) {
    std::lock_guard lock(mutex_);
    if (!ipv6) ++ipv4Left_;
    ++allLeft_;
  }
  void Ended(bool ipv6) {
    bool releaseIpv6 = false;
    {
      std::lock_guard lock(mutex_);
      if (!ipv6) releaseIpv6 = --ipv4Left_ == 0;
      --allLeft_;
    }
    if (releaseIpv6) listing_.Ipv4Finished();
    ended_.notify_all();
  }
  // A pass of the first round ended; `missedAnswers` as PassInfo has it.
  void FirstPassEnded(int missedAnswers) {
    {
      std::lock_guard lock(mutex_);
      --firstPassesLeft_;
      lossSeen_ = lossSeen_ || missedAnswers > 0;
    }
    ended_.notify_all();
  }
  // False when the deadline came first.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return ended_.wait_until(lock, deadline, [&] { return allLeft_ == 0; });
  }
  // Waits until the first round's passes have ended (or every run, or the
  // deadline); true when one of them showed loss.
  bool WaitForFirstPasses(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    ended_.wait_until(lock, deadline, [&] { return firstPassesLeft_ <= 0 || allLeft_ == 0; });
    return lossSeen_;
  }

 private:
  tool::DeviceListing& listing_;
  std::mutex mutex_;
  std::condition_variable ended_;
  int ipv4Left_;
  int allLeft_;
  int firstPassesLeft_;
  bool lossSeen_ = false;
};

// The GET settings of one identified device, as its run asked it: same
// version, time-out, community or SNMPv3 credentials.
snmp::SnmpGetRequest DeviceRequest(const engine::RunPlan& plan, const engine::DiscoveredDevice& device) {
  const int version = device.nSnmpVersion == 3 ? 3 : 1;
  CDevSnmp get(tool::kHrDeviceTypeOid, plan.requestTimeout, device.strAddress.c_str(), version);
  if (version == 3)
    store::ApplyV3Credentials(get, plan.credentials);
  else if (plan.requestCommunity)
    get.SetReadCommunity(plan.requestCommunity->c_str());
  return get.request();
}

// The sink of one worker: each row goes to the facts thread (once per
// address, whichever run or round found it first), and from there
// to the listing with the device's hardware address and the device ID it
// reports; with printersOnly, only when the device says it prints. A device
// whose facts the deadline cut short is judged by the answers it gave by
// then: a printer whose device ID did not come in time is listed without
// one; with printersOnly, a device not yet known to print is left out.
class RunSink : public engine::DiscoverySink {
 public:
  RunSink(tool::DeviceListing& listing, Finish& finish, tool::PrinterFactsAsker& facts, const engine::RunPlan& plan,
          bool printersOnly, bool ipv6, bool firstRound)
      : listing_(listing),
        finish_(finish),
        facts_(facts),
        plan_(plan),
        printersOnly_(printersOnly),
        ipv6_(ipv6),
        firstRound_(firstRound) {}

  void OnDeviceAdded(const engine::DiscoveredDevice& device) override {
    // Found by another run or round first: its facts are asked already.
    if (!listing_.StartJudging(device.strAddress)) return;
    finish_.Began(ipv6_);
    facts_.Ask(DeviceRequest(plan_, device), [this, device](const tool::PrinterFacts& facts) {
      if (!printersOnly_ || facts.prints)
        listing_.Offer(device, ipv6_, tool::NeighbourHardwareAddress(device.strAddress), facts.deviceId);
      finish_.Ended(ipv6_);
    });
  }
  void OnPassFinished(const engine::PassInfo& pass, const std::vector<std::string>&) override {
    if (firstRound_) finish_.FirstPassEnded(pass.missedAnswers);
  }
  void OnMessage(const std::string& text, const std::string& caption) override {
    Log("INFO", caption.empty() ? text : caption + ": " + text);
  }
  void OnRunFinished(engine::RunEnd) override { finish_.Ended(ipv6_); }

 private:
  tool::DeviceListing& listing_;
  Finish& finish_;
  tool::PrinterFactsAsker& facts_;
  const engine::RunPlan& plan_;
  bool printersOnly_;
  bool ipv6_;
  bool firstRound_;
};

struct Run {
  bool ipv6 = false;
  engine::RunPlan plan;
  std::unique_ptr<RunSink> sink;
  std::unique_ptr<engine::DiscoveryWorker> worker;
};

}  // namespace

int main(int argc, char** argv) {
  (void)argv;
  const auto started = std::chrono::steady_clock::now();
  // One heap for all threads: each run's query thread and the facts thread
  // would otherwise each grow an arena of their own to the peak of the GETs
  // they hold, and the process's peak would be the sum of those peaks. The
  // threads allocate little and seldom at the same moment.
  mallopt(M_ARENA_MAX, 1);
  if (std::string whyNot; !tool::BecomeBackendUser(whyNot)) {
    Log("ERROR", whyNot);
    return kBackendFailed;
  }
  if (argc > 1) {
    Log("ERROR", "this backend only lists devices; print through the socket:// URI it lists");
    return kBackendFailed;
  }
  // Net-SNMP would otherwise look for MIB files Debian does not ship and
  // fill CUPS's log with warnings.
  setenv("MIBS", "", 1);

  std::vector<std::string> notes;
  const tool::BackendSettings settings = tool::ReadBackendSettings(tool::SettingsFilePath(), notes);
  for (const std::string& note : notes) Log("INFO", note);
  if (!settings.keyFile.empty()) setenv(store::cipher::kKeyFileVariable, settings.keyFile.c_str(), 1);

  // The process-wide context the engine reads, and the product gate.
  g_nAppType = tool::kBackendAppType;
  LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  auto everyModel = std::make_unique<LDDM::COID>(module);
  everyModel->Enabled = 1;
  everyModel->Checked = 1;
  module->Products.AddProduct(std::move(everyModel));

  util::LanguageLibrary language;
  if (!language.loaded()) {
    Log("ERROR", std::string(util::kLoadFailedText) + " (" + util::CurrentLanguageLibraryName() + ")");
    return kBackendFailed;
  }
  const util::HostContext host{tool::kBackendAppType, true, settings.community, module};

  engine::RunCredentials credentials;
  if (store::UsesSnmpV3(settings.versionCode)) {
    const std::string keyFile = settings.keyFile.empty() ? store::cipher::MachineKeyFilePath() : settings.keyFile;
    const tool::IdFileCheck check = tool::CheckIdFile(settings.idFile, settings.v3Configured, keyFile, [&] {
      return store::ReadIdFile(settings.idFile, credentials, host, language.handle());
    });
    credentials.bIdValid = check.usable;
    if (!check.note.empty()) Log("INFO", check.note);
  }

  // One run per transport and version, each over the local subnet of its
  // transport, with the backend's own SNMP settings and the short passes
  // alone.
  engine::RunScope network;
  engine::DetectLocalNetwork(host, network);
  engine::FamilySelection families = settings.families;
  families.controllerSearch =
      families.AnyController() ? engine::ControllerSearch::kAtStart : engine::ControllerSearch::kOff;
  std::vector<std::unique_ptr<Run>> runs;
  for (bool ipv6 : {false, true}) {
    for (int version : {1, 3}) {
      if (!store::IncludesVersion(settings.versionCode, version) || (version == 3 && !credentials.bIdValid)) continue;
      engine::RunScope scope = network;
      scope.bTcpIpSearch = true;
      scope.bIpxSearch = false;
      scope.bIpv4Search = !ipv6 && network.bIpv4Available;
      scope.bIpv6Search = ipv6 && network.bIpv6Available;
      engine::UseLocalSubnet(scope);
      engine::PlanOptions options(language.handle());
      options.snmp = engine::OwnSnmpSettings{version, settings.community, credentials};
      options.shortPassesOnly = true;
      engine::PlannedRun planned = engine::PlanRun(host, scope, families, options);
      if (!planned.CanRun()) {
        Log("INFO", "the settings select no family; nothing to list");
        return kBackendOk;
      }
      if (!planned.plan->Searches(ipv6 ? engine::Transport::kIpv6 : engine::Transport::kIpv4)) continue;
      auto run = std::make_unique<Run>();
      run->ipv6 = ipv6;
      run->plan = std::move(*planned.plan);
      runs.push_back(std::move(run));
    }
  }
  credentials.clear();

  tool::DeviceListing listing([](const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  });
  // The second round: the same runs, leaving out what the listing knows.
  const std::size_t firstRuns = runs.size();
  for (std::size_t i = 0; i < firstRuns; ++i) {
    auto again = std::make_unique<Run>();
    again->ipv6 = runs[i]->ipv6;
    again->plan = runs[i]->plan;
    again->plan.skipAddress = [&listing](const std::string& address) { return listing.Knows(address); };
    runs.push_back(std::move(again));
  }
  int ipv4Runs = 0;
  for (const auto& run : runs) ipv4Runs += run->ipv6 ? 0 : 1;
  // Each run of the first round sends one short pass.
  Finish finish(listing, ipv4Runs, static_cast<int>(runs.size()), static_cast<int>(firstRuns));
  tool::PrinterFactsAsker facts;

  const auto deadline = started + kDeadline - kWindDown;
  auto start = [&](Run& run, bool firstRound) {
    run.sink = std::make_unique<RunSink>(listing, finish, facts, run.plan, settings.printersOnly, run.ipv6, firstRound);
    run.worker = std::make_unique<engine::DiscoveryWorker>(run.plan, *run.sink);
    run.worker->Start();
  };
  for (std::size_t i = 0; i < firstRuns; ++i) start(*runs[i], true);
  const bool lossSeen = finish.WaitForFirstPasses(deadline);
  // The second round's passes must end a second before the deadline, to
  // leave its queries some time.
  const bool secondRound = lossSeen && std::chrono::steady_clock::now() + kSecondRoundTime <= deadline;
  if (lossSeen)
    Log("INFO", secondRound ? "the link loses packets; listening again for devices not found yet"
                            : "the link loses packets; no time is left to listen again");
  for (std::size_t i = firstRuns; i < runs.size(); ++i) {
    if (secondRound)
      start(*runs[i], false);
    else
      finish.Ended(runs[i]->ipv6);
  }
  if (!finish.WaitUntil(deadline)) {
    Log("INFO", "the discovery ran out of time; listing what was found");
    for (auto& run : runs)
      if (run->worker) run->worker->Stop();
  }
  for (auto& run : runs)
    if (run->worker) run->worker->Wait();
  // Past the deadline: the facts still pending are cut short (see RunSink).
  facts.Stop();
  listing.Ipv4Finished();
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  Log("DEBUG", "listed " + std::to_string(listing.Printed()) + " devices in " + std::to_string(elapsed.count()) + " ms");
  return kBackendOk;
}
