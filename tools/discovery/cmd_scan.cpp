// discovery scan: runs one discovery of a host without a window, as the
// discovery dialog does when the user presses Start, and prints each
// accepted device the moment it is identified.
//
// Steps: load the module (binary or XML form), detect the local network and
// read the host's discovery settings, read the host's SNMP version, ID file
// and community, run the engine, print rows; progress goes to stderr.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "engine/identification.h"
#include "engine/run_preparation.h"
#include "engine/worker.h"
#include "module/module_file.h"
#include "module/module_model.h"
#include "store/snmp_settings_store.h"
#include "tools/discovery/command.h"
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
    "--json one JSON object per line. Progress goes to stderr. Exit code 0 when the run\n"
    "completed, 1 when it could not run or was interrupted, 2 for bad arguments.";

std::atomic<bool> g_interrupted{false};
extern "C" void OnInterrupt(int) { g_interrupted.store(true); }

// Device texts come from the network: in the tab-separated form every
// control character becomes a space, so a row is always one line.
std::string PlainField(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return out;
}

// A JSON string: escapes quotes, backslashes and control characters; bytes
// that are not valid UTF-8 become U+FFFD.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char c = p[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // Length and validity of a UTF-8 sequence.
      std::size_t length = 0;
      if (c >= 0xc2 && c <= 0xdf) length = 2;
      else if (c >= 0xe0 && c <= 0xef) length = 3;
      else if (c >= 0xf0 && c <= 0xf4) length = 4;
      bool valid = length > 0 && i + length <= n;
      for (std::size_t k = 1; valid && k < length; ++k) valid = (p[i + k] & 0xc0) == 0x80;
      if (valid && length == 3) {
        unsigned cp = ((c & 0x0f) << 12) | ((p[i + 1] & 0x3f) << 6);
        valid = cp >= 0x800 && (cp < 0xd800 || cp > 0xdfff);
      }
      if (valid && length == 4) {
        unsigned cp = ((c & 0x07) << 18) | ((p[i + 1] & 0x3f) << 12);
        valid = cp >= 0x10000 && cp <= 0x10ffff;
      }
      if (valid) {
        out.append(text, i, length);
        i += length;
      } else {
        out += "\\ufffd";
        ++i;
      }
    }
  }
  return out + "\"";
}

const char* TransportName(engine::Transport t) {
  switch (t) {
    case engine::Transport::kIpx: return "IPX";
    case engine::Transport::kIpv4: return "IPv4";
    case engine::Transport::kIpv6: return "IPv6";
  }
  return "?";
}

class PrintingSink : public engine::DiscoverySink {
 public:
  PrintingSink(const engine::DiscoveryRunState& state, bool json) : state_(state), json_(json) {}

  void OnDeviceAdded(const engine::DiscoveredDevice& d) override {
    std::string label = engine::VersionLabel(d.nSnmpVersion, state_.m_hLangLib);
    std::string line;
    if (json_) {
      line = "{\"name\":" + JsonString(d.strName) + ",\"address\":" + JsonString(d.strAddress) +
             ",\"version\":" + JsonString(label) + ",\"snmpVersion\":" + std::to_string(d.nSnmpVersion) +
             ",\"location\":" + JsonString(d.strLocation) + ",\"model\":" + JsonString(d.strModel) + "}";
    } else {
      line = PlainField(d.strName) + "\t" + PlainField(d.strAddress) + "\t" + PlainField(label) + "\t" +
             PlainField(d.strLocation) + "\t" + PlainField(d.strModel);
    }
    std::lock_guard lock(mutex_);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  }
  void OnPassStarted(const engine::PassInfo& pass) override {
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "discovery scan: %s %s %s pass (found %d addresses, queried %d)\n",
                 TransportName(pass.transport), pass.version == 3 ? "SNMPv3" : "SNMPv1",
                 pass.shortPass ? "short" : "full", state_.lists.TotalAddresses(), queried_.load());
  }
  void OnAddressQueried(const std::string& address, int version, int queried) override {
    queried_.store(queried);
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "discovery scan: querying %s (SNMPv%d; found %d addresses, queried %d)\n",
                 PlainField(address).c_str(), version == 3 ? 3 : 1, state_.lists.TotalAddresses(), queried);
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
  const engine::DiscoveryRunState& state_;
  bool json_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::optional<engine::RunEnd> end_;
  std::atomic<int> queried_{0};
};

int RunScan(std::span<char*> args) {
  std::optional<std::string> modulePath;
  std::optional<int> appType;
  bool json = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--module" && i + 1 < args.size()) {
      modulePath = args[++i];
    } else if (arg == "--app-type" && i + 1 < args.size()) {
      char* end = nullptr;
      long value = std::strtol(args[++i], &end, 10);
      if (!end || *end != '\0') return tool::UsageError(kName, "--app-type needs a number");
      appType = static_cast<int>(value);
    } else {
      return tool::UsageError(kName, "unexpected argument '" + arg + "'");
    }
  }
  if (!modulePath && !appType) return tool::UsageError(kName, "give --module FILE or --app-type N");

  if (modulePath) {
    LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
    const LDDM::ModuleFileLoad load = module ? LDDM::LoadModuleFile(*module, *modulePath) : LDDM::ModuleFileLoad{};
    if (!load.loaded) {
      std::fprintf(stderr, "discovery scan: could not load the module file %s: %s\n", modulePath->c_str(),
                   load.reason.c_str());
      return tool::kExitFailed;
    }
  }
  g_nAppType = appType.value_or(util::kModuleIdentified);

  engine::DiscoveryRunState state;
  state.m_nAppType = g_nAppType;
  util::LanguageLibrary language;
  if (!language.loaded()) {
    std::fprintf(stderr, "discovery scan: %s (%s)\n", util::kLoadFailedText, util::CurrentLanguageLibraryName().c_str());
    return tool::kExitFailed;
  }
  state.m_hLangLib = language.handle();
  state.m_bControllerSearch = engine::kControllerSearchAtStart;  // as the discovery exports set it

  // What the dialog does when it opens, then what Start does.
  const util::HostContext hostContext = util::CurrentHostContext();
  engine::DetectSearchScope(hostContext, state);
  const engine::PreparedRun prepared = engine::PrepareRun(hostContext, state);
  if (!prepared.CanRun()) {
    std::fprintf(stderr, "discovery scan: the host's settings leave nothing to search\n");
    return tool::kExitFailed;
  }
  if (store::UsesSnmpV3(state.nVersionChoice) && !state.credentials.bIdValid)
    std::fprintf(stderr, "discovery scan: the ID file could not be read; SNMPv3 devices are skipped\n");
  std::fprintf(stderr, "discovery scan: host %d, SNMP version %d, IPv4 range %s - %s\n", g_nAppType,
               state.nVersionChoice, state.ipRangeFrom.get_printable(), state.ipRangeTo.get_printable());

  PrintingSink sink(state, json);
  engine::DiscoveryWorker worker(state, sink);
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  worker.Start();
  engine::RunEnd end = sink.Wait(worker);
  worker.Wait();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  std::fprintf(stderr, "discovery scan: %s (found %d addresses)\n",
               end == engine::RunEnd::kCompleted ? "run completed" : "run stopped", state.lists.TotalAddresses());
  return end == engine::RunEnd::kCompleted ? tool::kExitOk : tool::kExitFailed;
}

const tool::Registration kRegistration{kName, "run a discovery without a window and print the devices found",
                                       kUsage, RunScan};

}  // namespace
