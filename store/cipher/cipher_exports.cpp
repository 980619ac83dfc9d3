// The exported functions of the cipher library: EncryptIDFile and
// DecryptIDFile (see id_cipher.h), over the ID file format of
// id_file_format.h and the key of key_file.h.
#include <sodium.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/cipher/file_io.h"
#include "store/cipher/id_cipher.h"
#include "store/cipher/id_file_format.h"
#include "store/cipher/key_file.h"

namespace store::cipher {
namespace {

// A key that is zeroed when it goes out of scope.
struct ScopedKey {
  Key key{};
  ~ScopedKey() { sodium_memzero(key.data(), key.size()); }
};

// Copies a text and its NUL into a caller buffer of at least 256 bytes.
void CopyOut(const std::string& text, char* buffer) {
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
}

}  // namespace
}  // namespace store::cipher

extern "C" __attribute__((visibility("default"))) unsigned char EncryptIDFile(
    char* path, const char* context, const char* userName, const char* authPassword, const char* privPassword,
    int* authProtocol, int* privProtocol, int* /*reserved*/) {
  using namespace store::cipher;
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
  if (!LoadKey(key.key, true)) return 0;
  std::vector<unsigned char> file;
  if (!SealCredentials(set, key.key, file)) return 0;
  return ReplaceFile(path, file) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) unsigned char DecryptIDFile(
    const char* path, char* context, char* userName, char* authPassword, char* privPassword, int* authProtocol,
    int* privProtocol) {
  using namespace store::cipher;
  if (!path || !context || !userName || !authPassword || !privPassword || !authProtocol || !privProtocol) return 0;
  if (sodium_init() < 0) return 0;
  std::vector<unsigned char> file;
  if (!ReadSmallFile(path, kLargestFile, file)) return 0;
  ScopedKey key;
  if (!LoadKey(key.key, false)) return 0;
  CredentialSet set;
  if (!OpenCredentials(file, key.key, set)) return 0;
  char* outputs[] = {context, userName, authPassword, privPassword};
  for (std::size_t i = 0; i < set.texts.size(); ++i) CopyOut(set.texts[i], outputs[i]);
  *authProtocol = set.authProtocol;
  *privProtocol = set.privProtocol;
  return 1;
}
