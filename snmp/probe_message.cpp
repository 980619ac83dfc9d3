// SPDX-License-Identifier: Apache-2.0
// BER encoding of the broadcast requests and the bounded answer reader.
#include "snmp/probe_message.h"

namespace snmp {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds two SNMP requests as byte vectors and checks or reads replies within the bounds of the
// received bytes. The builders nest Tlv calls from the inside out, since a header needs the
// finished length of its content. On the way back a Reader covers the whole datagram, and Expect
// narrows further Readers to the content of nested elements. IsAnswer and ReadV3Engine both match
// the id of the request; only ReadV3Engine goes on into the USM fields.
constexpr std::uint8_t kInteger = 0x02;
constexpr std::uint8_t kOctetString = 0x04;
constexpr std::uint8_t kNull = 0x05;
constexpr std::uint8_t kObjectId = 0x06;
constexpr std::uint8_t kSequence = 0x30;
constexpr std::uint8_t kGetRequest = 0xa0;
constexpr std::uint8_t kGetResponse = 0xa2;

// Lengths below 128 take one byte. Longer ones take a byte with the top bit set and the count of
// length bytes, then the length in big-endian order: 300 becomes 82 01 2c.
Bytes Tlv(std::uint8_t tag, const Bytes& value) {
  Bytes out{tag};
  std::size_t length = value.size();
  if (length < 0x80) {
    out.push_back(static_cast<std::uint8_t>(length));
  } else {
    Bytes digits;
    for (; length; length >>= 8) digits.insert(digits.begin(), static_cast<std::uint8_t>(length & 0xff));
    out.push_back(static_cast<std::uint8_t>(0x80 | digits.size()));
    out.insert(out.end(), digits.begin(), digits.end());
  }
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

Bytes Integer(std::int64_t value) {
  Bytes digits;
  // Minimal two's complement form.
  for (int shift = 56; shift >= 0; shift -= 8) digits.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
  // Drops leading bytes that only repeat the sign: 128 stays 00 80, because 80 alone would read as
  // -128, while -1 shrinks to ff. One byte is left in any case, so 0 is 00.
  while (digits.size() > 1 && ((digits[0] == 0x00 && !(digits[1] & 0x80)) || (digits[0] == 0xff && (digits[1] & 0x80))))
    digits.erase(digits.begin());
  return Tlv(kInteger, digits);
}

Bytes Octets(const std::string& text) { return Tlv(kOctetString, Bytes(text.begin(), text.end())); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A cursor over one BER element list that never reads past its end.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Reads one element header; `content` and `length` describe its value.
  bool Next(std::uint8_t& tag, const std::uint8_t*& content, std::size_t& length) {
    if (position_ + 2 > size_) return false;
    tag = data_[position_++];
    std::uint8_t first = data_[position_++];
    if (first < 0x80) {
      length = first;
    } else {
      std::size_t count = first & 0x7f;
      // The cap of four bytes bounds the length to 32 bits, and the bytes must be present before
      // the loop reads them.
      if (count == 0 || count > 4 || position_ + count > size_) return false;  // no indefinite form
      length = 0;
      for (std::size_t i = 0; i < count; ++i) length = (length << 8) | data_[position_++];
    }
    // Compares with what is left instead of adding to position_, so a huge length cannot wrap the
    // sum around. This also keeps position_ at or below size_, which the subtraction relies on.
    if (length > size_ - position_) return false;
    content = data_ + position_;
    position_ += length;
    return true;
  }

  // A wrong tag still moves the cursor past the element, so a caller cannot try a second tag on
  // it. `inner` changes only on success.
  bool Expect(std::uint8_t wanted, Reader& inner) {
    std::uint8_t tag;
    const std::uint8_t* content;
    std::size_t length;
    if (!Next(tag, content, length) || tag != wanted) return false;
    inner = Reader(content, length);
    return true;
  }

  bool ReadInteger(std::int64_t& value) {
    std::uint8_t tag;
    const std::uint8_t* content;
    std::size_t length;
    if (!Next(tag, content, length) || tag != kInteger || length == 0 || length > 8) return false;
    // Starts with the sign so that short values extend correctly: ff gives -1, 00 80 gives 128.
    // The shift runs on the unsigned type to avoid shifting a negative number.
    value = (content[0] & 0x80) ? -1 : 0;
    for (std::size_t i = 0; i < length; ++i) value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << 8 | content[i]);
    return true;
  }

  bool ReadOctets(std::vector<std::uint8_t>& value) {
    std::uint8_t tag;
    const std::uint8_t* content;
    std::size_t length;
    if (!Next(tag, content, length) || tag != kOctetString) return false;
    value.assign(content, content + length);
    return true;
  }

  bool Skip(std::uint8_t wanted) {
    std::uint8_t tag;
    const std::uint8_t* content;
    std::size_t length;
    return Next(tag, content, length) && tag == wanted;
  }

  bool AtEnd() const { return position_ == size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace

std::vector<std::uint8_t> BuildV1Get(const std::string& community, std::int32_t requestId) {
  // sysObjectID.0 = 1.3.6.1.2.1.1.2.0
  const Bytes oid{0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00};
  Bytes varbind = Tlv(kSequence, Concat({Tlv(kObjectId, oid), Tlv(kNull, {})}));
  // The two zeros are error-status and error-index. The varbind is wrapped once more because the
  // PDU carries a list of them.
  Bytes pdu = Tlv(kGetRequest, Concat({Integer(requestId), Integer(0), Integer(0), Tlv(kSequence, varbind)}));
  return Tlv(kSequence, Concat({Integer(0), Octets(community), pdu}));
}

std::vector<std::uint8_t> BuildV3Probe(std::int32_t messageId, std::int32_t requestId) {
  // msgID, largest message accepted, flags with only the reportable bit set, and security model 3
  // (USM). The reportable bit is what lets the agent send back a REPORT.
  Bytes globalData = Tlv(kSequence, Concat({Integer(messageId), Integer(65507), Octets(std::string(1, '\x04')),
                                            Integer(3)}));
  // In order: engine ID, boots, time, user name, authentication and privacy parameters. The whole
  // sequence travels inside an OCTET STRING, hence the second wrapping below.
  Bytes usm = Tlv(kSequence, Concat({Octets(""), Integer(0), Integer(0), Octets(""), Octets(""), Octets("")}));
  Bytes pdu = Tlv(kGetRequest, Concat({Integer(requestId), Integer(0), Integer(0), Tlv(kSequence, {})}));
  Bytes scoped = Tlv(kSequence, Concat({Octets(""), Octets(""), pdu}));
  return Tlv(kSequence, Concat({Integer(3), globalData, Tlv(kOctetString, usm), scoped}));
}

// `version` is the number on the wire, so SNMPv1 is 0, not 1; values other than 0 and 3 give
// false.
bool IsAnswer(const std::uint8_t* data, std::size_t size, int version, std::int32_t id) {
  if (data == nullptr) return false;
  Reader outer(data, size);
  Reader message(nullptr, 0);
  // AtEnd refuses a datagram with bytes left over after the message.
  if (!outer.Expect(kSequence, message) || !outer.AtEnd()) return false;
  std::int64_t messageVersion = -1;
  if (!message.ReadInteger(messageVersion)) return false;
  if (version == 0) {
    if (messageVersion != 0 || !message.Skip(kOctetString)) return false;
    Reader pdu(nullptr, 0);
    std::int64_t requestId = 0;
    // Reading stops at the request-id, so a response with an error status counts as an answer too.
    return message.Expect(kGetResponse, pdu) && pdu.ReadInteger(requestId) && requestId == id;
  }
  if (version == 3) {
    Reader globalData(nullptr, 0);
    std::int64_t messageId = 0;
    return messageVersion == 3 && message.Expect(kSequence, globalData) && globalData.ReadInteger(messageId) &&
           messageId == id;
  }
  return false;
}

bool ReadV3Engine(const std::uint8_t* data, std::size_t size, std::int32_t id, V3Engine& engine) {
  if (data == nullptr) return false;
  Reader outer(data, size);
  Reader message(nullptr, 0);
  if (!outer.Expect(kSequence, message) || !outer.AtEnd()) return false;
  std::int64_t messageVersion = -1;
  Reader globalData(nullptr, 0);
  std::int64_t messageId = 0;
  if (!message.ReadInteger(messageVersion) || messageVersion != 3 || !message.Expect(kSequence, globalData) ||
      !globalData.ReadInteger(messageId) || messageId != id)
    return false;
  // msgSecurityParameters: an OCTET STRING that holds the USM sequence.
  Reader securityParameters(nullptr, 0);
  Reader usm(nullptr, 0);
  if (!message.Expect(kOctetString, securityParameters) || !securityParameters.Expect(kSequence, usm)) return false;
  // Filled locally first, so `engine` keeps its old content when a later check fails.
  V3Engine read;
  std::int64_t boots = -1;
  std::int64_t time = -1;
  if (!usm.ReadOctets(read.id) || !usm.ReadInteger(boots) || !usm.ReadInteger(time)) return false;
  if (read.id.empty() || read.id.size() > kMaxEngineIdLength) return false;
  constexpr std::int64_t kLargest = 2147483647;  // both are INTEGER (0..2147483647)
  // Must come before the casts: a boots of -1 would otherwise turn into 4294967295.
  if (boots < 0 || boots > kLargest || time < 0 || time > kLargest) return false;
  read.boots = static_cast<std::uint32_t>(boots);
  read.time = static_cast<std::uint32_t>(time);
  engine = std::move(read);
  return true;
}

}  // namespace snmp
