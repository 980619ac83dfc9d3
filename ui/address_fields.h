// SPDX-License-Identifier: Apache-2.0
// The rules of the IPv4 address control that every backend shares: the
// numbers of a dotted text, and which fields a pasted text fills.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr int kAddressFields = 4;

// The numbers of a dotted text of one to four fields (spaces around the
// text cut); nullopt when a field is not one to three digits of 0-255.
std::optional<std::vector<unsigned>> AddressOctetsOf(std::string_view text);

// What a text pasted into field `field` (0-3) puts where: a whole address
// fills the four fields wherever the caret is; a shorter dotted text fills
// the fields from `field` on. Nullopt when it is no such text, or runs past
// the last field: the control is left as it is.
struct PastedAddress {
  int first = 0;
  std::vector<unsigned> octets;
};
std::optional<PastedAddress> PastedAddressAt(std::string_view text, int field);

}  // namespace ui
