// SPDX-License-Identifier: Apache-2.0
// Reading the neighbour table over rtnetlink; see neighbour_table.h.
#include "tools/cups_backend/neighbour_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include <arpa/inet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

namespace tool {

namespace {

// Turns an address text into a family, raw bytes and an optional interface, asks the kernel over a
// netlink socket to dump its neighbours of that family, and picks the matching entry out of the
// replies. The parsed target drives both the request and the test of each message. Failures at any
// step give an empty string, the same result as no entry.
struct Target {
  int family = AF_UNSPEC;
  unsigned char bytes[16] = {};
  unsigned interfaceIndex = 0;  // 0: any interface
};

bool ParseTarget(const std::string& address, Target& target) {
  if (inet_pton(AF_INET, address.c_str(), target.bytes) == 1) {
    target.family = AF_INET;
    return true;
  }
  std::string host = address;
  // A zone such as "%eth0" must name an existing interface. It is cut off before parsing because
  // inet_pton takes no zone.
  if (std::size_t percent = host.find('%'); percent != std::string::npos) {
    target.interfaceIndex = if_nametoindex(host.substr(percent + 1).c_str());
    if (target.interfaceIndex == 0) return false;
    host.resize(percent);
  }
  if (inet_pton(AF_INET6, host.c_str(), target.bytes) != 1) return false;
  target.family = AF_INET6;
  return true;
}

std::string HardwareText(const unsigned char* bytes, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    // Room for the longest piece, ":ff" and its terminator; bytes 02 00 0a become "02:00:0a".
    char part[4];
    std::snprintf(part, sizeof part, i ? ":%02x" : "%02x", bytes[i]);
    text += part;
  }
  return text;
}

// The hardware address of one neighbour message when it is `target`'s.
std::string Match(const nlmsghdr* header, const Target& target) {
  const auto* entry = static_cast<const ndmsg*>(NLMSG_DATA(header));
  // The length test comes first, so the family is not read from a message too short to hold an
  // ndmsg.
  if (header->nlmsg_len < NLMSG_LENGTH(sizeof(ndmsg)) || entry->ndm_family != target.family) return {};
  if (target.interfaceIndex && static_cast<unsigned>(entry->ndm_ifindex) != target.interfaceIndex) return {};
  if (entry->ndm_state & (NUD_INCOMPLETE | NUD_FAILED | NUD_NOARP)) return {};
  const std::size_t addressLength = target.family == AF_INET ? 4 : 16;
  // The two attributes may come in either order, so both are collected and the decision waits
  // until the loop ends.
  bool sameDestination = false;
  std::string hardware;
  // The RTM_ macros are defined for rtmsg; they fit here because ndmsg is also 12 bytes long.
  int length = static_cast<int>(RTM_PAYLOAD(header));
  for (const rtattr* attribute = RTM_RTA(entry); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
    const std::size_t size = RTA_PAYLOAD(attribute);
    if (attribute->rta_type == NDA_DST && size == addressLength)
      sameDestination = std::memcmp(RTA_DATA(attribute), target.bytes, addressLength) == 0;
    else if (attribute->rta_type == NDA_LLADDR && size > 0 && size <= 32)
      hardware = HardwareText(static_cast<const unsigned char*>(RTA_DATA(attribute)), size);
  }
  return sameDestination ? hardware : std::string();
}

}  // namespace

std::string NeighbourHardwareAddress(const std::string& address) {
  Target target;
  if (!ParseTarget(address, target)) return {};
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return {};
  struct {
    nlmsghdr header;
    ndmsg body;
  } request{};
  request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
  request.header.nlmsg_type = RTM_GETNEIGH;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.body.ndm_family = static_cast<unsigned char>(target.family);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  std::string found;
  if (sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
    close(fd);
    return {};
  }
  // Aligned because the received bytes are read in place as nlmsghdr.
  alignas(nlmsghdr) char buffer[16384];
  // A dump can span several datagrams, so reading goes on until the kernel's end or error message,
  // even after a match; the first non-empty match is kept.
  for (bool done = false; !done;) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    int left = static_cast<int>(got);
    for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
      if (header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR) {
        // The break leaves only the inner loop; the flag ends the receiving.
        done = true;
        break;
      }
      if (header->nlmsg_type == RTM_NEWNEIGH && found.empty()) found = Match(header, target);
    }
  }
  close(fd);
  return found;
}

}  // namespace tool
