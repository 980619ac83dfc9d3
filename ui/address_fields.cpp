// SPDX-License-Identifier: Apache-2.0
// The dotted texts of the IPv4 address control.
#include "ui/address_fields.h"

#include <string>

namespace ui {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<unsigned> OctetOf(std::string_view part) {
  if (part.empty() || part.size() > 3) return std::nullopt;
  unsigned value = 0;
  for (const char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 255) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<unsigned>> AddressOctetsOf(std::string_view text) {
  text = Trimmed(text);
  std::vector<unsigned> octets;
  for (;;) {
    const std::size_t dot = text.find('.');
    const std::optional<unsigned> octet = OctetOf(text.substr(0, dot));
    if (!octet || octets.size() == kAddressFields) return std::nullopt;
    octets.push_back(*octet);
    if (dot == std::string_view::npos) return octets;
    text.remove_prefix(dot + 1);
  }
}

std::optional<PastedAddress> PastedAddressAt(std::string_view text, int field) {
  std::optional<std::vector<unsigned>> octets = AddressOctetsOf(text);
  if (!octets) return std::nullopt;
  const int count = static_cast<int>(octets->size());
  const int first = count == kAddressFields ? 0 : field;
  if (first < 0 || first + count > kAddressFields) return std::nullopt;
  return PastedAddress{first, std::move(*octets)};
}

}  // namespace ui
