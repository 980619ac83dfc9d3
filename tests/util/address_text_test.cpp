// SPDX-License-Identifier: Apache-2.0
// The address text operations, one table of examples per operation.
#include "util/address_text.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Checks how address text is recognised, trimmed, expanded to the full IPv6 form, compressed for
// display and parsed to bytes, and how IPX text is parsed and formatted. Most tests loop over a
// table in which an empty expected value means that the operation must return false. For expansion
// and compression a refusal must also leave the output string as it was, which the loops check
// with a marker text. One test chains the operations, so that expanding, compressing and parsing
// have to agree with each other.
struct TextCase {
  const char* input;
  std::optional<std::string> expected;  // none: the operation refuses
};

TEST(AddressText, IsIpv6TextNeedsTwoColons) {
  EXPECT_TRUE(util::IsIpv6Text("fe80::1"));
  // Not a complete address, yet accepted: the check looks at the colons and leaves validation to
  // the parser, which refuses the similar "1:2:3:4".
  EXPECT_TRUE(util::IsIpv6Text("1:2:3"));
  EXPECT_FALSE(util::IsIpv6Text("00000000:ffffffffffff/36879"));  // IPX has one colon
  EXPECT_FALSE(util::IsIpv6Text("198.18.0.1"));
  EXPECT_FALSE(util::IsIpv6Text(""));
}

// Leading spaces go and the text ends at the next space, so a text of spaces alone becomes empty.
// A tab does not count as a space: "\tx y" keeps its tab and loses just " y".
TEST(AddressText, TrimAddressTextKeepsTheFirstWord) {
  const std::pair<const char*, const char*> cases[] = {
      {"  fe80::1 x", "fe80::1"}, {"198.18.0.1", "198.18.0.1"}, {"   ", ""}, {"", ""}, {"a  b", "a"}, {"\tx y", "\tx"}};
  for (const auto& [input, expected] : cases) {
    // The function trims in place, so each case works on its own copy of the input.
    std::string text = input;
    util::TrimAddressText(text);
    EXPECT_EQ(text, expected) << "input '" << input << "'";
  }
}

TEST(AddressText, ExpandIpv6) {
  const TextCase cases[] = {
      {"fe80::1", "fe80:0000:0000:0000:0000:0000:0000:0001"},
      {"::1", "0000:0000:0000:0000:0000:0000:0000:0001"},
      {"1::", "0001:0000:0000:0000:0000:0000:0000:0000"},
      {"::", "0000:0000:0000:0000:0000:0000:0000:0000"},
      {"2001:DB8::A:b", "2001:0db8:0000:0000:0000:0000:000a:000b"},
      {"1:2:3:4:5:6:7:8", "0001:0002:0003:0004:0005:0006:0007:0008"},
      {"  fe80::1 trailing", "fe80:0000:0000:0000:0000:0000:0000:0001"},
      {"1::2::3", std::nullopt},             // two "::"
      {"1:::2", std::nullopt},
      {"12345::1", std::nullopt},            // five digits in a group
      {"fe80::1%2", std::nullopt},           // a zone is not hex
      {"fe80::g", std::nullopt},
      {"1.2.3.4", std::nullopt},
      {"1:2:3:4:5:6:7:8:9", std::nullopt},   // nine groups would overflow the full form
      {"1:2:3:4:5:6:7:8:9:a:b:c:d:e:f:1:2:3:4", std::nullopt},
      {"0000:0000:0000:0000:0000:0000:0000:00001", std::nullopt},  // 40 characters
      {"1234567890123456789012345678901234567890123456789012345678901", std::nullopt},  // 61
  };
  for (const TextCase& c : cases) {
    // The marker makes a write on refusal visible: for a refused input, value_or below expects
    // this very text back.
    std::string out = "untouched";
    bool ok = util::ExpandIpv6(c.input, out);
    EXPECT_EQ(ok, c.expected.has_value()) << c.input;
    EXPECT_EQ(out, c.expected.value_or("untouched")) << c.input;
    // Holds for refused inputs too, where the marker is shorter than the limit. The full form is
    // 39 characters, eight groups of four digits and seven colons.
    EXPECT_LE(out.size(), util::kIpv6FullLength) << c.input;
  }
  std::string out = "untouched";
  EXPECT_FALSE(util::ExpandIpv6(nullptr, out));
  EXPECT_EQ(out, "untouched");
}

// Compression takes the full form alone: 39 characters, hex digits, and colons between the groups.
// It drops leading zeros, lowers the case and replaces the first run of zero groups with "::".
// That run may be a single group at the end, so a last group of 0000 after 0007 gives "7::".
TEST(AddressText, CompressIpv6) {
  const TextCase cases[] = {
      {"fe80:0000:0000:0000:0202:b3ff:fe1e:8329", "fe80::202:b3ff:fe1e:8329"},
      {"0000:0000:0000:0000:0000:0000:0000:0000", "::"},
      {"0001:0002:0003:0004:0005:0006:0007:0000", "1:2:3:4:5:6:7::"},
      {"0000:0000:0000:0000:0000:0000:0000:0001", "::1"},
      // Only the first zero run is compressed, even when a later one is longer; single zero groups too.
      {"0001:0000:0002:0000:0000:0000:0003:0004", "1::2:0:0:0:3:4"},
      {"0001:0002:0003:0004:0005:0006:0007:0008", "1:2:3:4:5:6:7:8"},
      {"2001:0DB8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
      {"fe80:0000:0000:0000:0202:b3ff:fe1e:832", std::nullopt},   // 38 characters
      {"fe80::1", std::nullopt},
      {"fe80-0000-0000-0000-0202-b3ff-fe1e-8329", std::nullopt},
      {"zzzz:0000:0000:0000:0202:b3ff:fe1e:8329", std::nullopt},
  };
  // Same scheme as for ExpandIpv6: a refused input must leave "kept" in the output.
  for (const TextCase& c : cases) {
    std::string out = "kept";
    bool ok = util::CompressIpv6(c.input, out);
    EXPECT_EQ(ok, c.expected.has_value()) << c.input;
    EXPECT_EQ(out, c.expected.value_or("kept")) << c.input;
  }
  std::string out = "kept";
  EXPECT_FALSE(util::CompressIpv6(nullptr, out));
}

// The display form of an address expands back to it and parses to the same
// bytes, also with its only zero group first or last (eight colons).
TEST(AddressText, CompressUndoesExpand) {
  // The texts must already be in the form CompressIpv6 writes, since the result is compared with
  // the text itself: lower case, no leading zeros, the first zero run as "::". For example
  // "2001:db8:1::2a" expands to 2001:0db8:0001:0000:0000:0000:0000:002a and must come back
  // unchanged.
  for (const char* text : {"fe80::202:b3ff:fe1e:8329", "::1", "1::", "2001:db8:1::2a", "1:2:3:4:5:6:7:8",
                           "1:2:3:4:5:6:7::", "::2:3:4:5:6:7:8"}) {
    std::string full, display;
    // Fatal, because the later steps need the full form; a failure here ends the test and skips
    // the remaining texts.
    ASSERT_TRUE(util::ExpandIpv6(text, full)) << text;
    ASSERT_TRUE(util::CompressIpv6(full.c_str(), display)) << text;
    EXPECT_EQ(display, text);
    util::Ipv6Bytes fromFull{}, fromDisplay{};
    // Parsing the full and the short form separately shows that "::" is given the right number of
    // zero groups.
    ASSERT_TRUE(util::ParseIpv6(full.c_str(), fromFull)) << text;
    EXPECT_TRUE(util::ParseIpv6(display.c_str(), fromDisplay)) << text;
    EXPECT_EQ(fromDisplay, fromFull) << text;
  }
}

TEST(AddressText, ParseIpv6) {
  struct ParseCase {
    const char* input;
    util::Ipv6SpaceRule rule;
    std::optional<std::string> hex;  // the 16 bytes as hex
  };
  using R = util::Ipv6SpaceRule;
  const ParseCase cases[] = {
      {"fe80::1", R::kTrimFirst, "fe800000000000000000000000000001"},
      {"::ffff:192.168.1.2", R::kTrimFirst, "00000000000000000000ffffc0a80102"},  // IPv4-mapped
      {"::ffff:1.0.01.2", R::kTrimFirst, "00000000000000000000ffff01000102"},    // "01" is 1, "0" allowed
      {":1::2", R::kTrimFirst, "00010000000000000000000000000002"},              // leading single colon
      {"1:2:3:4:5:6:7:8", R::kTrimFirst, "00010002000300040005000600070008"},
      {"  fe80::1 x", R::kTrimFirst, "fe800000000000000000000000000001"},
      {"  fe80::1", R::kRefuseSpaces, std::nullopt},
      {"fe80::1", R::kRefuseSpaces, "fe800000000000000000000000000001"},
      {"1:2:3:4:5:6:7::", R::kTrimFirst, "00010002000300040005000600070000"},  // eight colons, "::" last
      {"::2:3:4:5:6:7:8", R::kTrimFirst, "00000002000300040005000600070008"},  // eight colons, "::" first
      {"1:2:3:4:5:6:7:8:9", R::kTrimFirst, std::nullopt},      // eight colons
      {"1:2:3::4:5:6:7:8", R::kTrimFirst, std::nullopt},       // eight colons, "::" stands for no group
      {"1:2:3:4:5:6:7:8::", R::kTrimFirst, std::nullopt},
      {"1:2:3:4", R::kTrimFirst, std::nullopt},                // only 8 bytes
      {"1::2::3", R::kTrimFirst, std::nullopt},
      {"::ffff:1.2.3.256", R::kTrimFirst, std::nullopt},
      {"::ffff:1.2.3.00", R::kTrimFirst, std::nullopt},
      {"::ffff:1.2.3", R::kTrimFirst, std::nullopt},           // two dots
      {"::ffff:1.2.3.4.5", R::kTrimFirst, std::nullopt},
      {"::1.2.3.4:5", R::kTrimFirst, std::nullopt},            // colon after a dot
      {"12345::", R::kTrimFirst, std::nullopt},
      {"fe80::1%eth0", R::kTrimFirst, std::nullopt},
      {"1:2:3:4:5:6:7::8:9", R::kTrimFirst, std::nullopt},
      {"1:2:3:4:5:6:1.2.3.4:7", R::kTrimFirst, std::nullopt},
      {"", R::kTrimFirst, std::nullopt},
      {"   ", R::kTrimFirst, std::nullopt},
  };
  for (const ParseCase& c : cases) {
    util::Ipv6Bytes bytes{};
    bool ok = util::ParseIpv6(c.input, bytes, c.rule);
    EXPECT_EQ(ok, c.hex.has_value()) << "'" << c.input << "'";
    // A mismatch between ok and the table has been reported above; testing both here keeps an
    // empty optional from being dereferenced.
    if (ok && c.hex) {
      std::string hex;
      for (auto b : bytes) {
        // Two hex digits and the terminating NUL. Zero padding keeps every byte at two digits, so
        // the 16 bytes always give 32 characters.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
      }
      EXPECT_EQ(hex, *c.hex) << c.input;
    }
  }
  util::Ipv6Bytes bytes{};
  EXPECT_FALSE(util::ParseIpv6(nullptr, bytes));
}

// The text is eight hex digits, a colon, twelve hex digits and optionally a slash with a decimal
// socket. Either case is read, while formatting writes lower case, and a missing socket stays
// missing instead of turning into "/0".
TEST(AddressText, IpxText) {
  util::IpxText ipx;
  ASSERT_TRUE(util::ParseIpxText("00000000:FFFFFFFFFFFF/36879", ipx));
  EXPECT_EQ(ipx.socket, 36879);
  EXPECT_EQ(ipx.node[5], 0xff);
  EXPECT_EQ(util::FormatIpxText(ipx), "00000000:ffffffffffff/36879");
  // Parses into the same object on purpose: the socket 36879 from the first text must be cleared
  // when the new text has none.
  ASSERT_TRUE(util::ParseIpxText("0a0b0c0d:010203040506", ipx));
  EXPECT_FALSE(ipx.socket.has_value());
  EXPECT_EQ(util::FormatIpxText(ipx), "0a0b0c0d:010203040506");
  // Among these are groups one digit short, a slash with no number after it, and 65536, one more
  // than a 16-bit socket can hold.
  for (const char* bad : {"", "0000000:ffffffffffff", "00000000:fffffffffff", "00000000-ffffffffffff",
                          "00000000:ffffffffffff/", "00000000:ffffffffffff/65536", "00000000:fffffffffffg",
                          "00000000:ffffffffffff:36879", "198.18.0.1"})
    EXPECT_FALSE(util::ParseIpxText(bad, ipx)) << bad;
}

}  // namespace
