// SPDX-License-Identifier: Apache-2.0
// discovery probe: sends the discovery broadcasts and prints every answering
// address the moment it arrives, for administrators and the lab tests.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/broadcast_query.h"
#include "engine/run_preparation.h"
#include "snmp/broadcast.h"
#include "snmp/broadcast_socket.h"
#include "store/timeout_settings.h"
#include "tools/discovery/command.h"
#include "tools/discovery/host_options.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace {

constexpr const char* kUsage =
    "usage: discovery probe [--module FILE | --app-type N] [--ipv4] [--ipv6] [--v3] [--community C]\n"
    "                       [--timeout S]\n"
    "Sends the SNMP discovery broadcasts (IPv4 to 255.255.255.255:161, IPv6 to ff02::1 port 161 on\n"
    "every interface, IPX where the system has it; all of them unless --ipv4 or --ipv6 is given),\n"
    "SNMPv1 or, with --v3, the SNMPv3 discovery probe, and prints each answering address as it\n"
    "arrives. The SNMPv1 community is C, else the one a discovery of the host (--module or\n"
    "--app-type) sends: a module host's stored community name where its module says so, else\n"
    "\"public\"; stderr says which (never the name itself). The wait is S seconds (default: the\n"
    "broadcast time-out setting, 15 unless set). Exit code 0 when the passes completed.";

// Runs one pass on a thread and prints the list's new entries while it grows.
void RunPass(const char* targetText, bool ipv6, bool v3, const std::string& community, int timeout) {
  // Both are declared before the thread that refers to them: locals are destroyed in reverse
  // order, so the jthread joins before they go away.
  UdpAddressCollection found;
  std::atomic<bool> finished{false};
  std::jthread pass([&] {
    int status = 0;
    Snmp snmp(status, 0, ipv6);
    const OctetStr communityText(community);
    snmp.broadcast_discovery(found, timeout, UdpAddress(targetText), v3 ? version3 : version1,
                             v3 ? nullptr : &communityText);
    finished = true;
  });
  // Carried over between calls as the index of the next entry to show: with 2 printed and a size
  // of 5, entries 2 to 4 come out. Each endl flushes, so a reader on a pipe sees them at once.
  int printed = 0;
  auto printNew = [&] {
    for (int count = found.size(); printed < count; ++printed) std::cout << found[printed].get_printable() << std::endl;
  };
  while (!finished) {
    printNew();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pass.join();
  // Catches addresses added after the loop's last look but before the flag was set.
  printNew();
}

// The community of the broadcasts, and on stderr where it comes from.
std::string ProbeCommunity(const std::optional<std::string>& given, const tool::HostOptions& host) {
  const char* source = "the community given";
  std::string community = given.value_or("");
  if (!given) {
    const util::HostContext context = util::CurrentHostContext();
    community = engine::PassCommunity(context.appType, context.module, engine::RunCommunity(context));
    source = !host.given() ? "the default community \"public\" (give --module for a host's own)"
             : community == "public" ? "the community \"public\" the host's discoveries send"
                                     : "the community name stored for the host (not \"public\")";
  }
  std::fprintf(stderr, "discovery probe: SNMPv1 with %s\n", source);
  return community;
}

int RunProbe(std::span<char*> args) {
  bool ipv4 = false, ipv6 = false, v3 = false;
  std::optional<std::string> givenCommunity;
  tool::HostOptions host;
  int timeout = -1;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string arg = args[i];
    std::string error;
    if (tool::TakeHostOption(args, i, host, error)) {
      if (!error.empty()) return tool::UsageError("probe", error);
    } else if (arg == "--ipv4") ipv4 = true;
    else if (arg == "--ipv6") ipv6 = true;
    else if (arg == "--v3") v3 = true;
    else if (arg == "--community" && i + 1 < args.size()) givenCommunity = args[++i];
    else if (arg == "--timeout" && i + 1 < args.size()) {
      const std::string value = args[++i];
      if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos)
        return tool::UsageError("probe", "--timeout needs whole seconds");
      timeout = std::stoi(value);
    } else {
      return tool::UsageError("probe", "unknown argument '" + arg + "'");
    }
  }
  if (host.given() && !tool::LoadHost("probe", host)) return tool::kExitFailed;
  const std::string community = v3 ? std::string() : ProbeCommunity(givenCommunity, host);
  const bool all = !ipv4 && !ipv6;
  if (timeout < 0) {
    const util::LanguageLibrary language;
    timeout = store::ReadBroadcastTimeout(language.handle());
  }
  if (all) {
    GenAddressCollection ipx;  // no IPX on this platform: nothing is sent, nothing found
    snmp::BroadcastIpx(snmp::kShortPassTimeout, ipx, v3 ? 3 : 1, community);
    for (int i = 0; i < ipx.size(); ++i) std::cout << ipx[i].get_printable() << std::endl;
  }
  if (all || ipv4) RunPass(snmp::kIpv4BroadcastTarget, false, v3, community, timeout);
  if (all || ipv6) RunPass(snmp::kIpv6BroadcastTarget, true, v3, community, timeout);
  return tool::kExitOk;
}

const tool::Registration registration{"probe", "send the discovery broadcasts and list the answering addresses",
                                      kUsage, RunProbe};

}  // namespace
