// SPDX-License-Identifier: Apache-2.0
// The binary module file's archive: the primitive encodings of the file,
// read from bytes in memory or written into a byte buffer.
//
// Every read checks the bytes that remain before it takes any, and a length
// prefix larger than what remains fails at once, so a damaged or hostile
// file can neither make a load read past its input nor ask for memory it
// does not hold. Failures are ArchiveError exceptions, caught by the
// module's load and save operations (they return 1); none leaves the module.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace LDDM {

class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CArchive {
 public:
  // An archive that reads `input` (which must outlive it).
  explicit CArchive(std::span<const std::uint8_t> input);
  // An archive that appends to `output`.
  explicit CArchive(std::vector<std::uint8_t>& output);

  bool IsStoring() const { return output_ != nullptr; }
  // Bytes not yet read (loading).
  std::size_t Remaining() const { return input_.size() - position_; }

  std::uint8_t ReadByte();
  std::uint16_t ReadUInt16();
  std::uint32_t ReadUInt32();
  std::uint64_t ReadUInt64();
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
  // Element count: a uint16, or 0xFFFF and a uint32.
  std::uint32_t ReadCount();
  // A narrow or wide string; wide text comes back as UTF-8.
  std::string ReadString();
  // A count, then that many strings.
  std::vector<std::string> ReadStringList();

  void WriteByte(std::uint8_t value);
  void WriteUInt16(std::uint16_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteUInt64(std::uint64_t value);
  void WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }
  void WriteCount(std::uint64_t count);
  // Always narrow: L < 0xFF one byte; L < 0xFFFE 0xFF + uint16; else
  // 0xFF 0xFFFF + uint32 (and 0xFFFFFFFF + uint64 beyond 32 bits).
  void WriteString(const std::string& text);
  void WriteStringList(const std::vector<std::string>& list);

 private:
  const std::uint8_t* Take(std::size_t count);
  // The character count of a string prefix and whether the string is wide.
  std::uint64_t ReadStringLength(bool& wide);

  std::span<const std::uint8_t> input_;
  std::size_t position_ = 0;
  std::vector<std::uint8_t>* output_ = nullptr;
};

// UTF-16 (little-endian bytes) to UTF-8; an unpaired surrogate becomes '?'.
std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes);

// Reads a whole regular file, holding a shared lock on it for the read so
// that no writer of the module file runs at the same time. False (with the
// reason) when the file is missing, unreadable, not a regular file or locked
// by a writer.
bool ReadModuleFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* reason = nullptr);

// Replaces the contents of the file with `bytes` under an exclusive lock,
// creating it if needed. False (with the reason) on failure.
bool WriteModuleFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* reason = nullptr);

}  // namespace LDDM
