// SPDX-License-Identifier: Apache-2.0
// Device lines of the CUPS backend; see device_line.h.
#include "tools/cups_backend/device_line.h"

#include <cctype>

#include <arpa/inet.h>

#include "util/utf8_text.h"

namespace tool {

namespace {

// The zone goes into the URI as it stands, so only letters, digits, ".", "_" and "-" pass. An
// empty zone fails too, which refuses an address such as "fe80::1%".
bool IsZoneName(const std::string& zone) {
  if (zone.empty() || zone.size() > 15) return false;  // IFNAMSIZ - 1
  // std::isalnum is undefined for negative values, so the bytes are read as unsigned char.
  for (unsigned char c : zone)
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

}  // namespace

std::string SocketUri(const std::string& address) {
  unsigned char bytes[16];
  if (inet_pton(AF_INET, address.c_str(), bytes) == 1) return "socket://" + address;
  std::string host = address;
  std::string zone;
  // inet_pton takes no zone, so it is cut off first: "fe80::1%eth0" becomes host "fe80::1" and
  // zone "eth0".
  if (std::size_t percent = host.find('%'); percent != std::string::npos) {
    zone = host.substr(percent + 1);
    host.resize(percent);
    if (!IsZoneName(zone)) return {};
  }
  if (inet_pton(AF_INET6, host.c_str(), bytes) != 1) return {};
  return "socket://[" + host + (zone.empty() ? "" : "%25" + zone) + "]";
}

std::string CleanText(const std::string& text, std::size_t length) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const util::Utf8Sequence sequence = util::DecodeUtf8(text, i);
    // An invalid sequence has length 0; stepping one byte keeps the loop moving and gives one "?"
    // per bad byte.
    const std::size_t used = sequence.length > 0 ? sequence.length : 1;
    std::string piece;
    if (sequence.length == 0)
      piece = "?";
    else if (util::IsDisplayControl(sequence.codePoint))
      piece = " ";
    else
      piece = text.substr(i, used);
    // The test comes before the append, so no character is split: with 126 of 127 bytes used, a
    // two-byte character ends the text.
    if (out.size() + piece.size() > length) break;
    out += piece;
    i += used;
  }
  return out;
}

// Runs after CleanText has cut the text, so a cut never separates a backslash from its character;
// the escapes come on top of the field's length.
std::string Quoted(const std::string& cleanText) {
  std::string out;
  for (char c : cleanText) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string DeviceId(const std::string& model) {
  std::string text = CleanText(model, kDeviceIdLength / 2);
  for (char& c : text)
    if (c == ':' || c == ';') c = ' ';
  const std::size_t first = text.find_first_not_of(' ');
  // Separators are already spaces here, so a model of only ";" or blanks gives no ID.
  if (first == std::string::npos) return {};
  const std::size_t end = text.find_last_not_of(' ') + 1;
  text = text.substr(first, end - first);
  const std::size_t space = text.find(' ');
  if (space == std::string::npos) return "MFG:" + text + ";MDL:" + text + ";";
  const std::string make = text.substr(0, space);
  // The text was trimmed, so a word always follows the space: "Acme  Laser 5" gives MFG "Acme" and
  // MDL "Laser 5".
  const std::string rest = text.substr(text.find_first_not_of(' ', space));
  return "MFG:" + make + ";MDL:" + rest + ";";
}

// Unlike DeviceId, this keeps ":" and ";", which separate the keys and values of a finished ID.
std::string ReportedDeviceId(const std::string& reported) {
  std::string text = CleanText(reported, kDeviceIdLength);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

std::string DeviceLine(const engine::DiscoveredDevice& device, const std::string& reportedDeviceId) {
  const std::string uri = SocketUri(device.strAddress);
  if (uri.empty()) return {};
  std::string makeAndModel = CleanText(device.strModel, kTextFieldLength);
  // CleanText turns control characters into spaces, so a field counts as empty when it holds
  // nothing but spaces.
  if (makeAndModel.find_first_not_of(' ') == std::string::npos) makeAndModel = "Unknown";
  std::string info = CleanText(device.strName, kTextFieldLength);
  if (info.find_first_not_of(' ') == std::string::npos) info = CleanText(device.strModel, kTextFieldLength);
  if (info.find_first_not_of(' ') == std::string::npos) info = device.strAddress;
  std::string deviceId = ReportedDeviceId(reportedDeviceId);
  if (deviceId.empty()) deviceId = DeviceId(device.strModel);
  return "network " + uri + " \"" + Quoted(makeAndModel) + "\" \"" + Quoted(info) + "\" \"" +
         Quoted(deviceId) + "\" \"" + Quoted(CleanText(device.strLocation, kTextFieldLength)) + "\"";
}

}  // namespace tool
