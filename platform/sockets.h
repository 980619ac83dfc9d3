// SPDX-License-Identifier: Apache-2.0
// UDP sockets, the waiting for them and the interface names of IPv6 zones,
// over the system's socket API (BSD sockets on Linux, Winsock on Windows,
// started once for the process). The SNMP layer speaks only this interface.
//
// Every socket is non-blocking and not inherited by child processes. A
// datagram's ICMP "port unreachable" that Winsock reports to a later receive
// on the same socket (WSAECONNRESET) reads as "nothing waits": the socket
// goes on receiving the other peers' answers.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A socket of the system (a descriptor on Linux, a SOCKET on Windows).
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

enum class IpFamily { kIpv4, kIpv6 };

// An IPv4 or IPv6 UDP endpoint.
struct SocketAddress {
  IpFamily family = IpFamily::kIpv4;
  std::array<std::uint8_t, 16> bytes{};  // IPv4: the first four
  std::uint16_t port = 0;
  std::uint32_t scopeId = 0;             // IPv6: the interface of a zone
};

// Starts the system's sockets for the process, once (Winsock's WSAStartup;
// nothing to do on Linux). False when they did not start. Every function
// here starts them itself; code that calls the system's sockets another way
// (Net-SNMP) calls this first.
bool StartSockets();

// Numeric address texts (inet_pton / inet_ntop): false, or "", when the text
// or the bytes are not an address of that family. `bytes` holds 4 or 16.
bool ParseIpText(IpFamily family, const std::string& text, std::uint8_t* bytes);
std::string IpText(IpFamily family, const std::uint8_t* bytes);

// The longest zone text an address may carry (Linux's IF_NAMESIZE without
// its terminator; Windows zones are numbers).
inline constexpr std::size_t kMaxZoneLength = 15;

// The index of the interface a zone names (its name, or on Windows also its
// number); 0 when there is none.
unsigned InterfaceIndex(const std::string& zone);
// The zone text of an interface index: its name, "" when it has none.
std::string InterfaceName(unsigned index);
// The indexes of the interfaces that are up, can multicast and are not the
// loopback, each once: where an IPv6 all-nodes request goes out.
std::vector<unsigned> MulticastInterfaces();

// The system's error of the last socket call of this thread, and its text.
int LastSocketError();
std::string SocketErrorText(int error);

class UdpSocket {
 public:
  // No socket (!ok()).
  UdpSocket() = default;
  // A non-blocking UDP socket; !ok() (and error()) when the system has none.
  explicit UdpSocket(IpFamily family);
  ~UdpSocket();
  UdpSocket(UdpSocket&& other) noexcept;
  UdpSocket& operator=(UdpSocket&& other) noexcept;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  bool ok() const { return handle_ != kNoSocket; }
  SocketHandle handle() const { return handle_; }
  int error() const { return error_; }
  void Close();

  // Options; each returns false when the system refused it.
  bool EnableBroadcast();
  bool RestrictToIpv6();
  // As large a receive buffer as the system grants up to `bytes` (beyond
  // the system's cap where the process may).
  void EnlargeReceiveBuffer(int bytes);

  // Binds to `port` on every address of the socket's family, or to `local`;
  // 0, or the system's error.
  int Bind(std::uint16_t port);
  int Bind(const SocketAddress& local);
  // The local port it is bound to; 0 when it is not bound.
  std::uint16_t LocalPort() const;
  int Connect(const SocketAddress& peer);

  // True when the datagram went out.
  bool SendTo(const std::uint8_t* data, std::size_t size, const SocketAddress& to);
  bool Send(const std::uint8_t* data, std::size_t size);

  // One waiting datagram's length (0 for an empty one), or -1 when nothing
  // waits or the receive failed; `from` gets its sender.
  long Receive(std::uint8_t* buffer, std::size_t size, SocketAddress* from = nullptr);

 private:
  IpFamily family_ = IpFamily::kIpv4;
  SocketHandle handle_ = kNoSocket;
  int error_ = 0;
};

// A socket to wait for: `ready` is set when a datagram (or an error) waits.
struct SocketWait {
  SocketHandle socket = kNoSocket;
  bool ready = false;
};
// Waits at most `timeout` until one of `sockets` is ready; no limit on their
// number (poll, WSAPoll). An empty list just sleeps.
void WaitReadable(std::vector<SocketWait>& sockets, std::chrono::milliseconds timeout);

// A socket that becomes ready when Raise() is called (from any thread), to
// end a WaitReadable early; it stays ready once raised.
class WakeSignal {
 public:
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // kNoSocket when the system gave none (then waits run to their time-out).
  SocketHandle handle() const;
  void Raise();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
