// SPDX-License-Identifier: Apache-2.0
// The SNMP layer of the Windows build on its own, for the lab tests that run
// it under Wine inside the device lab's workstation (tests/snmp/wine_lab_test.cpp):
//   snmp_probe broadcast 4|6 1|3 SECONDS   one pass; every answering address, a line each
//   snmp_probe get ADDRESS OID             SNMPv1 GET with the community "public"
//   snmp_probe get ADDRESS OID USER AUTH PRIV
//                                          SNMPv3 GET; AUTH md5|sha, PRIV none|des|aes, the
//                                          passwords from DISCOVERY_AUTH_PASS / DISCOVERY_PRIV_PASS
// A GET prints the value and exits 0, or exits 1 without an answer; 2 for a
// bad command line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "snmp/broadcast_socket.h"
#include "snmp/snmp_get.h"

namespace {

int Usage() {
  std::fputs("usage: snmp_probe broadcast 4|6 1|3 SECONDS | get ADDRESS OID [USER md5|sha none|des|aes]\n", stderr);
  return 2;
}

int Broadcast(const std::string& family, const std::string& version, int seconds) {
  const bool ipv6 = family == "6";
  int status = 0;
  Snmp snmp(status, 0, ipv6);
  if (status != 0) {
    std::fprintf(stderr, "no socket: %d\n", status);
    return 1;
  }
  UdpAddressCollection found;
  const OctetStr community("public");
  const int sent = snmp.broadcast_discovery(found, seconds, UdpAddress(ipv6 ? "FF02::1/161" : "255.255.255.255:161"),
                                            version == "3" ? version3 : version1, &community);
  for (const UdpAddress& address : found.snapshot()) std::printf("%s\n", address.get_printable());
  return sent == 0 ? 0 : 1;
}

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

int Get(int argc, char** argv) {
  const bool v3 = argc == 7;
  CDevSnmp request(argv[3], 3, argv[2], v3 ? 3 : 1);
  request.SetReadCommunity("public");
  if (v3) {
    const std::string auth = argv[5], priv = argv[6];
    if ((auth != "md5" && auth != "sha") || (priv != "none" && priv != "des" && priv != "aes")) return Usage();
    request.PopulateV3Parameters("", Environment("DISCOVERY_PRIV_PASS"), argv[4], Environment("DISCOVERY_AUTH_PASS"),
                                 "", "", 3, priv == "none" ? 2 : 3, 1, auth == "md5" ? 1 : 2,
                                 priv == "none" ? 1 : priv == "des" ? 2 : 4);
  }
  const std::optional<std::string> value = request.Get();
  if (!value) return 1;
  std::printf("%s\n", value->c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "broadcast" && argc == 5) return Broadcast(argv[2], argv[3], std::atoi(argv[4]));
  if (command == "get" && (argc == 4 || argc == 7)) return Get(argc, argv);
  return Usage();
}
