// SPDX-License-Identifier: Apache-2.0
// discovery probe: sends the discovery broadcasts and prints every answering
// address the moment it arrives, for administrators and the lab tests.
#include <atomic>
#include <chrono>
#include <iostream>
#include <stop_token>
#include <string>
#include <thread>

#include "snmp/broadcast.h"
#include "snmp/broadcast_socket.h"
#include "store/timeout_settings.h"
#include "tools/discovery/command.h"
#include "util/language_library.h"

namespace {

constexpr const char* kUsage =
    "usage: discovery probe [--ipv4] [--ipv6] [--v3] [--community C] [--timeout S]\n"
    "Sends the SNMP discovery broadcasts (IPv4 to 255.255.255.255:161, IPv6 to ff02::1 port 161 on\n"
    "every interface, IPX where the system has it; all of them unless --ipv4 or --ipv6 is given),\n"
    "SNMPv1 with the community (default \"public\") or, with --v3, the SNMPv3 discovery probe, and\n"
    "prints each answering address as it arrives. The wait is S seconds (default: the broadcast\n"
    "time-out setting, 15 unless set). Exit code 0 when the passes completed.";

// Runs one pass on a thread and prints the list's new entries while it grows.
void RunPass(const char* targetText, bool ipv6, bool v3, const std::string& community, int timeout) {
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
  int printed = 0;
  auto printNew = [&] {
    for (int count = found.size(); printed < count; ++printed) std::cout << found[printed].get_printable() << std::endl;
  };
  while (!finished) {
    printNew();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pass.join();
  printNew();
}

int RunProbe(std::span<char*> args) {
  bool ipv4 = false, ipv6 = false, v3 = false;
  std::string community = "public";
  int timeout = -1;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string arg = args[i];
    if (arg == "--ipv4") ipv4 = true;
    else if (arg == "--ipv6") ipv6 = true;
    else if (arg == "--v3") v3 = true;
    else if (arg == "--community" && i + 1 < args.size()) community = args[++i];
    else if (arg == "--timeout" && i + 1 < args.size()) {
      const std::string value = args[++i];
      if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos)
        return tool::UsageError("probe", "--timeout needs whole seconds");
      timeout = std::stoi(value);
    } else {
      return tool::UsageError("probe", "unknown argument '" + arg + "'");
    }
  }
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
