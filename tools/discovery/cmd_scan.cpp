// SPDX-License-Identifier: Apache-2.0
// discovery scan: runs one discovery of a host without a window, as the
// discovery dialog does when the user presses Start, and prints each
// accepted device the moment it is identified.
//
// Steps: load the module (binary or XML form), detect the local network and
// read the host's discovery settings, read the host's SNMP version, ID file
// and community, run the engine, print rows; progress goes to stderr.
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "engine/identification.h"
#include "engine/run_plan.h"
#include "engine/run_preparation.h"
#include "engine/worker.h"
#include "module/module_file.h"
#include "module/module_model.h"
#include "platform/registry.h"
#include "store/discovery_settings_store.h"
#include "store/snmp_settings_store.h"
#include "tools/discovery/command.h"
#include "tools/discovery/host_options.h"
#include "tools/discovery/terminal_text.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace {

constexpr const char* kName = "scan";
constexpr const char* kUsage =
    "usage: discovery scan [--module FILE] [--app-type N] [--json]\n"
    "Runs a discovery for a host: the module-identified host of FILE (binary or XML form;\n"
    "--app-type defaults to -1) or the application type N, with that host's discovery\n"
    "settings, SNMP settings and ID file. Prints one line per accepted device as it is\n"
    "identified: name, address, version label, location, model (tab-separated), or with\n"
    "--json one JSON object per line; device texts print as valid UTF-8 with control\n"
    "characters replaced. Progress goes to stderr: each broadcast pass, when it ends, with the\n"
    "addresses that answered it and the distinct addresses so far. A host whose products can\n"
    "let no device through (an application type without --module) is not scanned. Exit code 0\n"
    "when the run completed, 1 when it could not run, was interrupted or a pass could not send\n"
    "its request (the network went away), 2 for bad arguments.";

// Set by the signal handler and polled by PrintingSink::Wait. Nothing resets it, so once set it
// also stops any later run in this process.
std::atomic<bool> g_interrupted{false};
// A signal handler may not take locks or print, so it stores a flag and leaves stopping the worker
// to the waiting thread.
extern "C" void OnInterrupt(int) { g_interrupted.store(true); }

const char* TransportName(engine::Transport t) {
  switch (t) {
    case engine::Transport::kIpx: return "IPX";
    case engine::Transport::kIpv4: return "IPv4";
    case engine::Transport::kIpv6: return "IPv6";
  }
  return "?";
}

// Every version but 3 reads as SNMPv1: a short IPv4 pass of version 1 gives "IPv4 SNMPv1 short".
std::string PassName(const engine::PassInfo& pass) {
  return std::string(TransportName(pass.transport)) + (pass.version == 3 ? " SNMPv3 " : " SNMPv1 ") +
         (pass.shortPass ? "short" : "full");
}

std::string LowerCase(std::string text) {
  // The inner cast is needed: std::tolower is undefined for negative values, which bytes above
  // 0x7F are where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class PrintingSink : public engine::DiscoverySink {
 public:
  PrintingSink(util::HLANG language, bool json) : language_(language), json_(json) {}

  void OnDeviceAdded(const engine::DiscoveredDevice& d) override {
    std::string label = engine::VersionLabel(d.nSnmpVersion, language_);
    std::string line;
    if (json_) {
      line = "{\"name\":" + tool::JsonString(d.strName) + ",\"address\":" + tool::JsonString(d.strAddress) +
             ",\"version\":" + tool::JsonString(label) + ",\"snmpVersion\":" + std::to_string(d.nSnmpVersion) +
             ",\"location\":" + tool::JsonString(d.strLocation) + ",\"model\":" + tool::JsonString(d.strModel) + "}";
    } else {
      line = tool::TerminalText(d.strName) + "\t" + tool::TerminalText(d.strAddress) + "\t" + tool::TerminalText(label) + "\t" +
             tool::TerminalText(d.strLocation) + "\t" + tool::TerminalText(d.strModel);
    }
    std::lock_guard lock(mutex_);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  }
  // Progress tells passes from devices: each pass says, when it ends, how
  // many addresses answered it, and how many distinct addresses all passes
  // have found so far (the same device answers several passes).
  void OnPassStarted(const engine::PassInfo& pass) override {
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "discovery scan: %s pass started\n", PassName(pass).c_str());
  }
  void OnPassFinished(const engine::PassInfo& pass, const std::vector<std::string>& found) override {
    std::lock_guard lock(mutex_);
    for (const std::string& address : found) distinct_.insert(LowerCase(address));
    if (pass.sendFailed) {
      ++unsentPasses_;
      std::fprintf(stderr, "discovery scan: %s pass could not send its request (no network?)\n",
                   PassName(pass).c_str());
    }
    std::fprintf(stderr, "discovery scan: %s pass ended: %zu %s answered; %zu distinct %s so far\n",
                 PassName(pass).c_str(), found.size(), found.size() == 1 ? "address" : "addresses", distinct_.size(),
                 distinct_.size() == 1 ? "address" : "addresses");
  }
  void OnAddressQueried(const std::string& address, int version, int queried) override {
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "discovery scan: querying %s (SNMPv%d; %d queried)\n", tool::TerminalText(address).c_str(),
                 version == 3 ? 3 : 1, queried);
  }
  std::size_t DistinctAddresses() {
    std::lock_guard lock(mutex_);
    return distinct_.size();
  }
  int UnsentPasses() {
    std::lock_guard lock(mutex_);
    return unsentPasses_;
  }
  void OnMessage(const std::string& text, const std::string& caption) override {
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "discovery scan: %s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
  }
  void OnRunFinished(engine::RunEnd how) override {
    {
      std::lock_guard lock(mutex_);
      end_ = how;
    }
    finished_.notify_all();
  }
  // Waits for the end of the run; a Ctrl-C stops it.
  engine::RunEnd Wait(engine::DiscoveryWorker& worker) {
    std::unique_lock lock(mutex_);
    while (!end_) {
      if (g_interrupted.load()) {
        lock.unlock();
        worker.Stop();
        lock.lock();
        continue;
      }
      finished_.wait_for(lock, std::chrono::milliseconds(100));
    }
    return *end_;
  }

 private:
  util::HLANG language_;
  bool json_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::optional<engine::RunEnd> end_;
  std::set<std::string> distinct_;  // compared without case, as the dialog keeps them
  int unsentPasses_ = 0;            // passes whose request could not go out
};

// A hive that exists but cannot be read would make the run use default
// settings without a word: say which one.
void WarnAboutUnreadableHives() {
  for (platform::HKEY root : {platform::HKEY_CURRENT_USER, platform::HKEY_LOCAL_MACHINE}) {
    platform::RegKeyHolder key;
    const platform::LONG status = platform::RegOpenKeyEx(root, "Software", key.out());
    // Null for success and for every other status, such as a missing key: then there is nothing to
    // read and defaults are the right outcome.
    const char* why = status == platform::ERROR_BADDB           ? "not a registry database"
                      : status == platform::ERROR_CANTREAD       ? "read error"
                      : status == platform::ERROR_ACCESS_DENIED  ? "access denied"
                                                                 : nullptr;
    if (why)
      std::fprintf(stderr,
                   "discovery scan: warning: the registry hive %s cannot be read (%s); the run uses default "
                   "settings where it would read them\n",
                   tool::TerminalText(platform::RegHiveFile(root)).c_str(), why);
  }
}

// Why a run with no product that could pass is not started.
std::string NoProductCanPassText(std::int32_t appType, bool moduleGiven) {
  if (appType == util::kModuleIdentified)
    return "discovery scan: no product of the module is enabled and checked, so no device can be listed; "
           "nothing was scanned\n";
  return "discovery scan: host " + std::to_string(appType) +
         " lists only devices whose model matches a product of a loaded module configuration (one with an "
         "empty ID, enabled and checked), and " +
         (moduleGiven ? std::string("the module given has none") : std::string("no --module was given")) +
         ": no device can be listed; nothing was scanned\n";
}

int RunScan(std::span<char*> args) {
  tool::HostOptions host;
  bool json = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string error;
    if (tool::TakeHostOption(args, i, host, error)) {
      if (!error.empty()) return tool::UsageError(kName, error);
    } else if (std::string(args[i]) == "--json") {
      json = true;
    } else {
      return tool::UsageError(kName, "unexpected argument '" + std::string(args[i]) + "'");
    }
  }
  if (!host.given()) return tool::UsageError(kName, "give --module FILE or --app-type N");
  if (!tool::LoadHost(kName, host)) return tool::kExitFailed;

  engine::DiscoveryRunState state;
  state.m_nAppType = g_nAppType;
  util::LanguageLibrary language;
  if (!language.loaded()) {
    std::fprintf(stderr, "discovery scan: %s (%s)\n", util::kLoadFailedText, util::CurrentLanguageLibraryName().c_str());
    return tool::kExitFailed;
  }
  state.m_hLangLib = language.handle();
  state.families.controllerSearch = engine::ControllerSearch::kAtStart;  // as the discovery exports set it

  WarnAboutUnreadableHives();

  // What the dialog does when it opens, then what Start does.
  const util::HostContext hostContext = util::CurrentHostContext();
  if (!engine::DetectSearchScope(hostContext, state))
    std::fprintf(stderr, "discovery scan: %s: the stored discovery settings are not read\n", store::kLoadFailedText);
  const engine::PlannedRun planned =
      engine::PlanRun(hostContext, state, state.families, engine::PlanOptions(language.handle()));
  if (!planned.CanRun()) {
    std::fprintf(stderr, "discovery scan: the host's settings leave nothing to search\n");
    return tool::kExitFailed;
  }
  const engine::RunPlan& plan = *planned.plan;
  if (!engine::AnyProductCanPass(&LDDM::GetDiscoveryModule()->Products, g_nAppType)) {
    std::fprintf(stderr, "%s", NoProductCanPassText(g_nAppType, host.modulePath.has_value()).c_str());
    return tool::kExitFailed;
  }
  if (store::UsesSnmpV3(plan.versionCode) && !plan.credentials.bIdValid)
    std::fprintf(stderr, "discovery scan: the ID file could not be read; SNMPv3 devices are skipped\n");
  std::fprintf(stderr, "discovery scan: host %d, SNMP version %d, IPv4 range %s - %s\n", g_nAppType,
               plan.versionCode, plan.scope.ipRangeFrom.get_printable(), plan.scope.ipRangeTo.get_printable());

  PrintingSink sink(language.handle(), json);
  engine::DiscoveryWorker worker(plan, sink);
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  worker.Start();
  engine::RunEnd end = sink.Wait(worker);
  worker.Wait();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  // A pass that could not send found nothing because nothing was asked: the
  // list may lack devices, so the run did not complete.
  const int unsent = sink.UnsentPasses();
  if (end == engine::RunEnd::kCompleted && unsent > 0) {
    std::fprintf(stderr, "discovery scan: run incomplete: %d %s could not send (%zu distinct addresses answered)\n",
                 unsent, unsent == 1 ? "pass" : "passes", sink.DistinctAddresses());
    return tool::kExitFailed;
  }
  std::fprintf(stderr, "discovery scan: %s (%zu distinct addresses answered)\n",
               end == engine::RunEnd::kCompleted ? "run completed" : "run stopped", sink.DistinctAddresses());
  return end == engine::RunEnd::kCompleted ? tool::kExitOk : tool::kExitFailed;
}

// Its constructor enters RunScan in the command table during static initialization. No other code
// refers to this object, so a linker may drop it if the file is put in a static library.
const tool::Registration kRegistration{kName, "run a discovery without a window and print the devices found",
                                       kUsage, RunScan};

}  // namespace
