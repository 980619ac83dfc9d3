// SPDX-License-Identifier: Apache-2.0
// The binary module file's primitive encodings, and reading and writing the
// file under a lock.
#include "module/binary_form.h"

#include <cstring>
#include <limits>

#include "platform/locked_file.h"

namespace LDDM {

namespace {

// Converts between C++ values and the little-endian bytes of the module file, working on memory,
// while the two functions at the end move whole files to and from disk. A CArchive works in one
// direction, fixed by the constructor used. Reads of numbers and strings are built on Take, which
// checks the mode and the remaining length before it moves the position; number writes are built
// on WriteByte, which checks the mode and appends. Lengths and counts start in a small form, and
// an escape value in that form announces a wider one.
constexpr std::uint8_t kByteEscape = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint16_t kWordEscape = 0xFFFF;
constexpr std::uint32_t kDwordEscape = 0xFFFFFFFF;

// The lead byte's high bits give the sequence length and each further byte carries six bits, so
// U+20AC becomes E2 82 AC. Surrogate values must not be passed in; Utf16LeToUtf8 filters them out
// first.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Integer division drops an odd last byte, so the two-byte reads below stay inside the input.
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t unit = bytes[2 * i] | (static_cast<std::uint32_t>(bytes[2 * i + 1]) << 8);
    // The i + 1 < units test keeps the look at the next unit in bounds; a high surrogate in last
    // place falls through to '?'.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      std::uint32_t next = bytes[2 * i + 2] | (static_cast<std::uint32_t>(bytes[2 * i + 3]) << 8);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // Each half supplies ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The extra ++i skips the low half. When the next unit is not a low half, it is
        // left for its own turn in the loop.
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) out += '?';  // no character to convert to
    else AppendUtf8(out, unit);
  }
  return out;
}

CArchive::CArchive(std::span<const std::uint8_t> input) : input_(input) {}

// Keeps a pointer to the caller's vector, so the vector must outlive the archive. Bytes already in
// it stay in front of what is written.
CArchive::CArchive(std::vector<std::uint8_t>& output) : output_(&output) {}

// Returns a pointer into the input, not a copy. On failure the position does not move, and
// position_ never passes the input's size, which keeps the subtraction in Remaining from wrapping.
const std::uint8_t* CArchive::Take(std::size_t count) {
  if (IsStoring()) throw ArchiveError("the archive is not open for reading");
  if (count > Remaining()) throw ArchiveError("the data ends before the module does");
  const std::uint8_t* at = input_.data() + position_;
  position_ += count;
  return at;
}

std::uint8_t CArchive::ReadByte() { return *Take(1); }

std::uint16_t CArchive::ReadUInt16() {
  const std::uint8_t* b = Take(2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t CArchive::ReadUInt32() {
  const std::uint8_t* b = Take(4);
  // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a
  // signed int.
  return b[0] | (static_cast<std::uint32_t>(b[1]) << 8) | (static_cast<std::uint32_t>(b[2]) << 16) |
         (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint64_t CArchive::ReadUInt64() {
  // Two statements fix the order of the reads; inside one expression the operands of | could be
  // evaluated in either order.
  std::uint64_t low = ReadUInt32();
  std::uint64_t high = ReadUInt32();
  return low | (high << 32);
}

// Bytes 05 00 give 5; FF FF 70 11 01 00 give 70000.
std::uint32_t CArchive::ReadCount() {
  std::uint16_t word = ReadUInt16();
  if (word != kWordEscape) return word;
  return ReadUInt32();
}

// Widens step by step: one byte, two, four, then eight, moving on when the current size holds its
// escape value. Bytes FF 2C 01 give a narrow length of 300; FF FE FF 03 give a wide length of 3.
std::uint64_t CArchive::ReadStringLength(bool& wide) {
  wide = false;
  std::uint8_t byte = ReadByte();
  if (byte < kByteEscape) return byte;
  std::uint16_t word = ReadUInt16();
  if (word == kWideMarker) {
    wide = true;
    byte = ReadByte();
    if (byte < kByteEscape) return byte;
    // After the wide marker the length starts again from one byte. 0xFFFE read here is a plain
    // length, as the marker is tested just once.
    word = ReadUInt16();
  }
  if (word < kWordEscape) return word;
  std::uint32_t dword = ReadUInt32();
  if (dword < kDwordEscape) return dword;
  std::uint64_t qword = ReadUInt64();
  // A length of exactly 0xFFFFFFFF equals the four-byte escape, so it arrives in the eight-byte
  // form and passes this test.
  if (qword > std::numeric_limits<std::uint32_t>::max()) throw ArchiveError("a string length beyond 32 bits");
  return qword;
}

std::string CArchive::ReadString() {
  bool wide = false;
  const std::uint64_t length = ReadStringLength(wide);
  // The prefix counts characters, and a wide one takes two bytes. The length is at most 32 bits,
  // so doubling it cannot overflow 64.
  const std::uint64_t byteCount = wide ? length * 2 : length;
  if (byteCount > Remaining()) throw ArchiveError("a string longer than the data that follows it");
  const std::uint8_t* chars = Take(static_cast<std::size_t>(byteCount));
  if (wide) return Utf16LeToUtf8({chars, static_cast<std::size_t>(byteCount)});
  return std::string(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(byteCount));
}

std::vector<std::string> CArchive::ReadStringList() {
  // No reserve by the count: the count comes from the file; each string
  // takes at least one byte, so the data running out ends the loop.
  const std::uint32_t count = ReadCount();
  std::vector<std::string> list;
  for (std::uint32_t i = 0; i < count; ++i) list.push_back(ReadString());
  return list;
}

void CArchive::WriteByte(std::uint8_t value) {
  if (!IsStoring()) throw ArchiveError("the archive is not open for writing");
  output_->push_back(value);
}

void CArchive::WriteUInt16(std::uint16_t value) {
  // The low byte goes first, so 0x1234 is written as 34 12. The wider writers split their value
  // the same way, low half first.
  WriteByte(static_cast<std::uint8_t>(value));
  WriteByte(static_cast<std::uint8_t>(value >> 8));
}

void CArchive::WriteUInt32(std::uint32_t value) {
  WriteUInt16(static_cast<std::uint16_t>(value));
  WriteUInt16(static_cast<std::uint16_t>(value >> 16));
}

void CArchive::WriteUInt64(std::uint64_t value) {
  WriteUInt32(static_cast<std::uint32_t>(value));
  WriteUInt32(static_cast<std::uint32_t>(value >> 32));
}

void CArchive::WriteCount(std::uint64_t count) {
  // 65534 still fits the short form; 65535 equals the escape and is written as FF FF FF FF 00 00.
  if (count < kWordEscape) {
    WriteUInt16(static_cast<std::uint16_t>(count));
    return;
  }
  if (count > std::numeric_limits<std::uint32_t>::max()) throw ArchiveError("a table too large for the file");
  WriteUInt16(kWordEscape);
  WriteUInt32(static_cast<std::uint32_t>(count));
}

// The prefix counts bytes of the text as held, with no conversion. A 300-byte text starts with FF
// 2C 01, and an empty one is a single zero byte.
void CArchive::WriteString(const std::string& text) {
  const std::uint64_t length = text.size();
  if (length < kByteEscape) {
    WriteByte(static_cast<std::uint8_t>(length));
  } else if (length < kWideMarker) {
    WriteByte(kByteEscape);
    WriteUInt16(static_cast<std::uint16_t>(length));
  } else {
    // 0xFFFE in the two-byte position would mark wide text, so 65534 and
    // longer take the four-byte form.
    WriteByte(kByteEscape);
    WriteUInt16(kWordEscape);
    if (length < kDwordEscape) {
      WriteUInt32(static_cast<std::uint32_t>(length));
    } else {
      WriteUInt32(kDwordEscape);
      WriteUInt64(length);
    }
  }
  if (!IsStoring()) throw ArchiveError("the archive is not open for writing");
  output_->insert(output_->end(), text.begin(), text.end());
}

void CArchive::WriteStringList(const std::vector<std::string>& list) {
  WriteCount(list.size());
  for (const auto& text : list) WriteString(text);
}

bool ReadModuleFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* reason) {
  return platform::ReadLockedFile(path, bytes, reason);
}

bool WriteModuleFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* reason) {
  return platform::WriteLockedFile(path, bytes, reason);
}

}  // namespace LDDM
