// SPDX-License-Identifier: Apache-2.0
// Sealing and opening the credential set of an ID file; see id_file_format.h.
#include "store/cipher/id_file_format.h"

#include <cstdint>
#include <cstring>

#include <sodium.h>

namespace store::cipher {

namespace {

constexpr unsigned char kHeader[kHeaderBytes] = {'D', 'S', 'I', 'D', 1, 1, 0, 0};
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kPaddingBlock = 256;
// The largest length that fits the single length byte stored before each text.
constexpr std::size_t kLongestText = 255;

// Goes through unsigned so that shifting a negative code is well defined. Low byte first: 258 is
// stored as 2, 1, 0, 0.
void PutInt(GuardedBytes& out, int value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(bits >> shift));
}

// Reads exactly four bytes from `in`, highest first, undoing PutInt; the caller must have checked
// that they are there.
int TakeInt(const unsigned char* in) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | in[i];
  return static_cast<int>(bits);
}

}  // namespace

CredentialSet::CredentialSet() {
  for (auto& text : texts) text.reserve(kLongestText + 1);
}

bool SealCredentials(const CredentialSet& set, const Key& key, std::vector<unsigned char>& file) {
  if (sodium_init() < 0) return false;
  SecretBytes plain;
  // Room for the largest set, 4 * 256 + 8 = 1032 bytes, plus a padding block, so the buffer does
  // not move while it is filled.
  plain.bytes.reserve(4 * (kLongestText + 1) + 8 + kPaddingBlock);
  for (const auto& text : set.texts) {
    // OpenCredentials refuses the same texts, so nothing is sealed that could not be opened again.
    if (text.size() > kLongestText || text.find('\0') != GuardedString::npos) return false;
    plain.bytes.push_back(static_cast<unsigned char>(text.size()));
    plain.bytes.insert(plain.bytes.end(), text.begin(), text.end());
  }
  PutInt(plain.bytes, set.authProtocol);
  PutInt(plain.bytes, set.privProtocol);
  const std::size_t unpadded = plain.bytes.size();
  // sodium_pad works in place and adds 1 to 256 bytes, so one extra block is enough. Four empty
  // texts give 12 bytes, padded to 256; 256 bytes would become 512.
  plain.bytes.resize(unpadded + kPaddingBlock);
  std::size_t padded = 0;
  if (sodium_pad(&padded, plain.bytes.data(), unpadded, kPaddingBlock, plain.bytes.size()) != 0) return false;

  file.assign(kHeader, kHeader + kHeaderBytes);
  file.resize(kHeaderBytes + kNonceBytes + padded + kTagBytes);
  // Taken after the resize, which may move the buffer.
  unsigned char* nonce = file.data() + kHeaderBytes;
  // Every sealing needs a new nonce: repeating one under the same key would break the cipher's
  // protection.
  randombytes_buf(nonce, kNonceBytes);
  unsigned long long sealedSize = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &sealedSize, plain.bytes.data(), padded,
                                             kHeader, kHeaderBytes, nullptr, nonce, key.data());
  file.resize(kHeaderBytes + kNonceBytes + sealedSize);
  return true;
}

bool OpenCredentials(const std::vector<unsigned char>& file, const Key& key, CredentialSet& set) {
  if (sodium_init() < 0) return false;
  // The smallest file is 8 + 24 + 16 + 256 = 304 bytes; this also keeps the size subtractions
  // below from wrapping around.
  if (file.size() < kHeaderBytes + kNonceBytes + kTagBytes + kPaddingBlock || file.size() > kLargestFile)
    return false;
  if (std::memcmp(file.data(), kHeader, kHeaderBytes) != 0) return false;
  const unsigned char* nonce = file.data() + kHeaderBytes;
  const std::size_t sealedSize = file.size() - kHeaderBytes - kNonceBytes;
  SecretBytes plain;
  plain.bytes.resize(sealedSize - kTagBytes);
  unsigned long long plainSize = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.bytes.data(), &plainSize, nullptr, nonce + kNonceBytes,
                                                 sealedSize, file.data(), kHeaderBytes, nonce, key.data()) != 0)
    return false;
  std::size_t size = 0;
  if (sodium_unpad(&size, plain.bytes.data(), plainSize, kPaddingBlock) != 0) return false;

  // The sealed bytes are ours, but read them as carefully as any input.
  CredentialSet parsed;
  std::size_t at = 0;
  for (auto& text : parsed.texts) {
    if (at >= size) return false;
    const std::size_t length = plain.bytes[at++];
    // `at` is at most `size` here, so the subtraction cannot wrap, as `at + length > size` need
    // not be assumed.
    if (size - at < length) return false;
    text.assign(reinterpret_cast<const char*>(plain.bytes.data() + at), length);
    if (text.find('\0') != GuardedString::npos) return false;
    at += length;
  }
  // Exactly the two codes must remain; surplus bytes are refused too.
  if (size - at != 8) return false;
  parsed.authProtocol = TakeInt(plain.bytes.data() + at);
  parsed.privProtocol = TakeInt(plain.bytes.data() + at + 4);
  // Reached only after every check, so a failed call leaves `set` unchanged. The swap hands its
  // old texts to `parsed`, which releases them on return.
  for (std::size_t i = 0; i < set.texts.size(); ++i) set.texts[i].swap(parsed.texts[i]);
  set.authProtocol = parsed.authProtocol;
  set.privProtocol = parsed.privProtocol;
  return true;
}

}  // namespace store::cipher
