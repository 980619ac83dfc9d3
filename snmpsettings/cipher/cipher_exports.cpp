// The exported functions of the cipher library: EncryptIDFile and
// DecryptIDFile (see id_cipher.h), over the ID file format of
// id_file_format.h and the key of key_file.h.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "snmpsettings/cipher/id_cipher.h"
#include "snmpsettings/cipher/id_file_format.h"
#include "snmpsettings/cipher/key_file.h"

namespace idcipher {
namespace {

// A key that is zeroed when it goes out of scope.
struct ScopedKey {
  Key key{};
  ~ScopedKey() { sodium_memzero(key.data(), key.size()); }
};

// Writes `bytes` to `path` through a temporary file in the same folder
// (mode 0600) renamed over the target.
bool ReplaceFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) ok = false;
    else done += static_cast<std::size_t>(written);
  }
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool ReadSmallFile(const std::string& path, std::vector<unsigned char>& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
            static_cast<std::size_t>(info.st_size) <= kLargestFile;
  if (ok) {
    bytes.resize(kLargestFile + 1);
    std::size_t filled = 0;
    for (;;) {
      const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ok = false;
      if (got <= 0) break;
      filled += static_cast<std::size_t>(got);
      if (filled == bytes.size()) break;
    }
    bytes.resize(filled);
    ok = ok && filled <= kLargestFile;
  }
  close(fd);
  return ok;
}

// Copies a text and its NUL into a caller buffer of at least 256 bytes.
void CopyOut(const std::string& text, char* buffer) {
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
}

}  // namespace
}  // namespace idcipher

extern "C" __attribute__((visibility("default"))) unsigned char EncryptIDFile(
    char* path, const char* context, const char* userName, const char* authPassword, const char* privPassword,
    int* authProtocol, int* privProtocol, int* /*reserved*/) {
  using namespace idcipher;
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
  using namespace idcipher;
  if (!path || !context || !userName || !authPassword || !privPassword || !authProtocol || !privProtocol) return 0;
  if (sodium_init() < 0) return 0;
  std::vector<unsigned char> file;
  if (!ReadSmallFile(path, file)) return 0;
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
