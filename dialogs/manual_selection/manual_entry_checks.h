// SPDX-License-Identifier: Apache-2.0
// The OK tests of the manual selection dialog as one function over the typed
// fields, so the dialog only gathers the fields and applies the verdict.
//
// Tests, in order; the first that fails gives its message string and the
// control that gets the focus (its text selected):
//   1. name blank (empty or spaces only) -> 51, the name field is emptied;
//      name over 32 characters -> 52; location over 64 characters -> 53;
//   2. IPX entry, when neither TCP/IP nor IPv6 is allowed, or when IPX is
//      allowed and the network or the node field holds text: network with a
//      printable character (33-126) that is not a hex digit -> 92, network not
//      8 characters -> 88, network with a space -> 90; the same for the node
//      with 93, 89, 91; node "000000000000" -> 93; else "network:node";
//   3. without TCP/IP the address is empty;
//   4. IPv4 chosen: 0.0.0.0 -> 54, 255.255.255.255 -> 119, else dotted;
//   5. IPv6 chosen and allowed: not an IPv6 address -> 133, no non-zero hex
//      digit -> 137, a space -> 133, the all-ones address in full -> 133,
//      blank -> 137; else the display form of its full form (a text that has
//      no full form, such as one with an IPv4 tail, -> 133);
//   6. neither kind chosen: the address is empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace manual_selection {

// What the caller allows.
struct AllowedKinds {
  bool tcpIp = false;
  bool ipv4 = false;
  bool ipv6 = false;
  bool ipx = false;
};

// The dialog's fields as typed (UTF-8).
struct ManualEntryFields {
  std::string name;
  std::string location;
  std::string ipxNetwork;
  std::string ipxNode;
  std::string ipv6Text;
  std::array<std::uint8_t, 4> ipv4{};  // the four bytes of the IPv4 control, first byte first
  bool ipv4Selected = false;
  bool ipv6Selected = false;
};

struct ManualEntryVerdict {
  int messageString = 0;      // 0: accepted
  int focusControl = 0;       // the control to select and focus when refused
  bool clearName = false;     // the name field is emptied (blank name)
  std::string addressText;    // when accepted: the address, possibly empty

  bool accepted() const { return messageString == 0; }
};

ManualEntryVerdict CheckManualEntry(const ManualEntryFields& fields, const AllowedKinds& allowed);

// Characters (Unicode code points) of a UTF-8 text.
std::size_t CharacterCount(const std::string& text);

}  // namespace manual_selection
