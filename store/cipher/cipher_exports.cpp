// SPDX-License-Identifier: Apache-2.0
// The exported functions of the cipher library: EncryptIDFile and
// DecryptIDFile (see id_cipher.h), over the ID file format of
// id_file_format.h and the key of key_file.h. Its secrets live in guarded
// memory (guarded_memory.h).
#include <sodium.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "store/cipher/guarded_memory.h"
#include "store/cipher/id_cipher.h"
#include "store/cipher/id_file_format.h"
#include "store/cipher/key_file.h"

namespace store::cipher {
namespace {

// The key, in guarded memory: wiped when it goes out of scope.
using ScopedKey = Guarded<Key>;

// Copies a text and its NUL into a caller buffer of at least 256 bytes.
void CopyOut(const GuardedString& text, char* buffer) {
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
}

unsigned char Encrypt(char* path, const char* context, const char* userName, const char* authPassword,
                      const char* privPassword, int* authProtocol, int* privProtocol) {
  if (!path || !*path || !context || !userName || !authPassword || !privPassword || !authProtocol || !privProtocol)
    return 0;
  if (sodium_init() < 0) return 0;
  CredentialSet set;
  const char* texts[] = {context, userName, authPassword, privPassword};
  for (std::size_t i = 0; i < set.texts.size(); ++i) {
    // Never read past what a caller's 256-byte buffer can hold.
    const std::size_t length = strnlen(texts[i], kMaxTextLength + 1);
    if (length > static_cast<std::size_t>(kMaxTextLength)) return 0;
    set.texts[i].assign(texts[i], length);
  }
  set.authProtocol = *authProtocol;
  set.privProtocol = *privProtocol;
  ScopedKey key;
  if (!key || !LoadKey(*key, true)) return 0;
  std::vector<unsigned char> file;
  if (!SealCredentials(set, *key, file)) return 0;
  // Whole or not at all, owner-only; a link is written through to its target.
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  return platform::WriteFileAtomically(path, bytes) ? 1 : 0;
}

unsigned char Decrypt(const char* path, char* context, char* userName, char* authPassword, char* privPassword,
                      int* authProtocol, int* privProtocol) {
  if (!path || !context || !userName || !authPassword || !privPassword || !authProtocol || !privProtocol) return 0;
  if (sodium_init() < 0) return 0;
  std::vector<unsigned char> file;
  if (!platform::ReadRegularFile(path, kLargestFile, file)) return 0;
  ScopedKey key;
  if (!key || !LoadKey(*key, false)) return 0;
  CredentialSet set;
  if (!OpenCredentials(file, *key, set)) return 0;
  char* outputs[] = {context, userName, authPassword, privPassword};
  for (std::size_t i = 0; i < set.texts.size(); ++i) CopyOut(set.texts[i], outputs[i]);
  *authProtocol = set.authProtocol;
  *privProtocol = set.privProtocol;
  return 1;
}

}  // namespace
}  // namespace store::cipher

// Guarded memory that cannot be had throws inside; nothing is thrown across
// the library's boundary: the call fails.
extern "C" __attribute__((visibility("default"))) unsigned char EncryptIDFile(
    char* path, const char* context, const char* userName, const char* authPassword, const char* privPassword,
    int* authProtocol, int* privProtocol, int* /*reserved*/) {
  try {
    return store::cipher::Encrypt(path, context, userName, authPassword, privPassword, authProtocol, privProtocol);
  } catch (...) {
    return 0;
  }
}

extern "C" __attribute__((visibility("default"))) unsigned char DecryptIDFile(
    const char* path, char* context, char* userName, char* authPassword, char* privPassword, int* authProtocol,
    int* privProtocol) {
  try {
    return store::cipher::Decrypt(path, context, userName, authPassword, privPassword, authProtocol, privProtocol);
  } catch (...) {
    return 0;
  }
}
