// SPDX-License-Identifier: Apache-2.0
// The device lines a CUPS backend prints in discovery mode (see backend(7)):
//
//   network socket://ADDRESS "make and model" "info" "device ID" "location"
//
// Every text comes from a device on the network, so each is made safe for
// the line: control characters become spaces, quotes and backslashes are
// escaped, bytes that are not UTF-8 become "?", and each field is cut to the
// length of its IPP attribute (127 bytes; the device ID 1023).
#pragma once

#include <string>

#include "engine/discovered_device.h"

namespace tool {

constexpr std::size_t kTextFieldLength = 127;
constexpr std::size_t kDeviceIdLength = 1023;

// The raw-port URI of a queried address: "socket://198.18.0.2",
// "socket://[2001:db8::2]", a link-local zone as "%25" and the zone
// ("socket://[fe80::d:2%25eth0]"). Empty when `address` is not an IPv4 or
// IPv6 address (or its zone is not an interface name).
std::string SocketUri(const std::string& address);

// A field's text: display controls (util::IsDisplayControl: C0 and C1
// controls, line separators, bidi overrides) as spaces, invalid UTF-8 as "?", cut
// to `length` bytes at a character boundary. No quoting yet.
std::string CleanText(const std::string& text, std::size_t length);
// The text between quotes on the line: `"` and `\` escaped with `\`.
std::string Quoted(const std::string& cleanText);

// IEEE 1284 device ID from a model text: the first word as MFG, the rest as
// MDL (the whole text when it is one word); ":" and ";" in the values become
// spaces. Empty for an empty model. No CMD: the model text does not say
// which languages the device speaks.
std::string DeviceId(const std::string& model);

// The device ID a device reports of itself (ppmPrinterIEEE1284DeviceId) as
// the line carries it: cleaned as every text, cut to 1023 bytes, without
// surrounding spaces. Empty when nothing is left.
std::string ReportedDeviceId(const std::string& reported);

// The whole line (no newline), or empty when the address has no URI.
// make and model: the model text ("Unknown" when empty); info: the name
// (else the model, else the address); device ID: the one the device
// reports, else DeviceId of the model; location: the location text.
std::string DeviceLine(const engine::DiscoveredDevice& device, const std::string& reportedDeviceId = {});

}  // namespace tool
