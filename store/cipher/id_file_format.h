// SPDX-License-Identifier: Apache-2.0
// The ID file format of the cipher library.
//
//   offset  size  content
//   0       4     magic "DSID"
//   4       1     format version (1)
//   5       1     sealing (1: XChaCha20-Poly1305, libsodium's IETF AEAD)
//   6       2     zero
//   8       24    random nonce
//   32      n+16  the sealed credential set, the 8 header bytes as
//                 associated data
//
// The credential set before sealing: context, user name, authentication
// password, privacy password, each as one length byte and its characters;
// then the authentication and privacy codes as 32-bit little-endian
// integers; padded to a multiple of 256 bytes (ISO/IEC 7816-4) so that the
// file's size does not tell the passwords' lengths. A changed byte anywhere,
// a cut file or another key fails the tag check.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "store/cipher/guarded_memory.h"
#include "store/cipher/key_file.h"

namespace store::cipher {

// Texts of a credential set; each at most 255 characters, without NULs, in
// guarded memory (each text has room for the longest, so none is kept in
// the object itself).
struct CredentialSet {
  std::array<GuardedString, 4> texts;  // context, user, auth password, priv password
  int authProtocol = 0;
  int privProtocol = 0;
  CredentialSet();
};

// A byte buffer in guarded memory, wiped when released.
struct SecretBytes {
  GuardedBytes bytes;
};

constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kLargestFile = 4096;

// Seals `set` into the bytes of an ID file. False when a text is too long.
bool SealCredentials(const CredentialSet& set, const Key& key, std::vector<unsigned char>& file);
// Opens the bytes of an ID file. False on a wrong header, size, key or tag.
bool OpenCredentials(const std::vector<unsigned char>& file, const Key& key, CredentialSet& set);

}  // namespace store::cipher
