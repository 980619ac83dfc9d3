// SPDX-License-Identifier: Apache-2.0
// Fuzz target: the address texts (IPv6 expand, compress and parse; the IPX
// form). For every input text:
//   - an IPv6 text that expands to the 39-character full form compresses to
//     a text that expands back to it, and parses to the same 16 bytes as the
//     full form;
//   - an accepted IPX text formats to a text that parses to the same address
//     and formats the same again;
//   - trimming is idempotent and the checks read nothing past the text.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/address_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsFullForm(const std::string& text) {
  if (text.size() != util::kIpv6FullLength) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool colon = i % 5 == 4;
    if (colon ? text[i] != ':' : !(std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] >= 'a' && text[i] <= 'f')))
      return false;
  }
  return true;
}

bool SameIpx(const util::IpxText& a, const util::IpxText& b) {
  return a.network == b.network && a.node == b.node && a.socket == b.socket;
}

// The full form of `text` compresses and expands back to itself, and all
// three parse to the same bytes.
void CheckFullForm(const char* text, const std::string& full) {
  std::string compressed;
  Require(util::CompressIpv6(full.c_str(), compressed));
  Require(compressed.size() <= util::kIpv6FullLength);
  std::string expanded;
  Require(util::ExpandIpv6(compressed.c_str(), expanded) && expanded == full);
  util::Ipv6Bytes fromFull{}, fromCompressed{};
  Require(util::ParseIpv6(full.c_str(), fromFull) && util::ParseIpv6(compressed.c_str(), fromCompressed));
  Require(fromFull == fromCompressed);
  util::Ipv6Bytes fromText{};
  if (util::ParseIpv6(text, fromText, util::Ipv6SpaceRule::kRefuseSpaces)) Require(fromText == fromFull);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A heap copy of exactly the input and its NUL, as a caller's text.
  const std::string owned(reinterpret_cast<const char*>(data), size);
  const char* text = owned.c_str();

  util::IsIpv6Text(owned);
  std::string trimmed = owned;
  util::TrimAddressText(trimmed);
  std::string again = trimmed;
  util::TrimAddressText(again);
  Require(again == trimmed);

  std::string full = "untouched";
  if (util::ExpandIpv6(text, full)) {
    Require(full.size() <= util::kIpv6FullLength);
    // A text of fewer than eight groups without "::" expands to a shorter
    // text, which no caller takes for an address; only full forms go on.
    if (IsFullForm(full)) CheckFullForm(text, full);
  } else {
    Require(full == "untouched");
  }
  std::string display = "untouched";
  if (!util::CompressIpv6(text, display)) Require(display == "untouched");

  util::IpxText ipx;
  if (util::ParseIpxText(owned, ipx)) {
    const std::string formatted = util::FormatIpxText(ipx);
    util::IpxText back;
    Require(util::ParseIpxText(formatted, back) && SameIpx(ipx, back));
    Require(util::FormatIpxText(back) == formatted);
  }
  return 0;
}
