// SPDX-License-Identifier: Apache-2.0
// The credential set and the SNMPv3 parameters it gives a request, the
// cipher library's two calls, and the checkpoint copy of the host ID file.
#include "store/id_file.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "module/module_model.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/win_types.h"
#include "resources/string_ids.h"
#include "snmp/snmp_get.h"
#include "store/cipher/id_cipher.h"
#include "store/snmp_registry.h"
#include "util/host_context.h"

namespace store {

namespace {

// ID files are small; anything larger is not one.
constexpr std::size_t kLargestIdFile = 64 * 1024;

// Fixed text buffers handed to the cipher library: in guarded memory (out of
// core dumps), wiped when released. Without guarded memory left there are
// no buffers, and the call fails.
template <std::size_t Size>
class SecretBuffers {
 public:
  SecretBuffers() {
    if (sodium_init() >= 0) memory_ = static_cast<char*>(sodium_allocarray(4, Size));
    // EncryptIDFile copies its texts in without a NUL and relies on these zeros to end them.
    if (memory_) std::memset(memory_, 0, 4 * Size);
  }
  ~SecretBuffers() {
    if (memory_) sodium_free(memory_);
  }
  // A copy would release the same block twice.
  SecretBuffers(const SecretBuffers&) = delete;
  SecretBuffers& operator=(const SecretBuffers&) = delete;
  bool ready() const { return memory_ != nullptr; }
  // The four buffers lie back to back, so `i` must be 0 to 3; with Size 256, buffer 2 starts at
  // byte 512. Call it only when ready() is true.
  char* at(std::size_t i) { return memory_ + i * Size; }
  // The i-th text, cut at its last byte so that it is always terminated.
  std::string_view text(std::size_t i) {
    at(i)[Size - 1] = '\0';
    // The view ends at the first NUL and points into this block, so it must not outlive the
    // buffers.
    return at(i);
  }

 private:
  char* memory_ = nullptr;
};

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  return platform::ReadRegularFile(path, kLargestIdFile, bytes);
}

}  // namespace

void WipeText(std::string& text) {
  text.resize(text.capacity());
  sodium_memzero(text.data(), text.size());
  text.clear();
}

V3Credentials::~V3Credentials() { clear(); }

// Also puts both protocol codes back to 1, the code that list index 0 maps to.
void V3Credentials::clear() {
  for (std::string* text : {&context, &userName}) WipeText(*text);
  authPassword.clear();
  privPassword.clear();
  authProtocol = 1;
  privProtocol = 1;
}

// Index 0 gives 1 and index 1 gives 2; any other value comes back unchanged.
int AuthProtocolCode(int listIndex) {
  switch (listIndex) {
    case 0: return 1;
    case 1: return 2;
    default: return listIndex;
  }
}

// Index 2 gives 4, not 3, so the code cannot be had by adding one to the index. Values outside 0
// to 2 come back unchanged.
int PrivProtocolCode(int listIndex) {
  switch (listIndex) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    default: return listIndex;
  }
}

// Expects a code from PrivProtocolCode, not a list index: index 2 becomes code 4 and so level 3,
// while index 0 becomes code 1 and level 2.
int SecurityLevelOf(int privProtocol) { return privProtocol == 2 || privProtocol == 4 ? 3 : 2; }

// A module-identified host takes the string number from its module, any other host a fixed one.
// Without a module, or with a negative number, the name is empty and CipherLibrary then loads
// nothing.
std::string CipherLibraryName(const util::HostContext& host, util::HLANG language) {
  if (host.processAppType != util::kModuleIdentified) return util::LoadString(language, strings::kCipherLibrary);
  const LDDM::CDiscoveryModule* module = host.module;
  if (!module) return {};
  const std::int32_t number = module->GetResIDs()->GetResID("BLOWFISH");
  return number < 0 ? std::string() : util::LoadString(language, number);
}

CipherLibrary::CipherLibrary(const std::string& fileName) {
  if (!fileName.empty()) library_ = platform::LoadedLibrary(fileName);
}

CipherLibrary CipherLibrary::ForHost(const util::HostContext& host, util::HLANG language) {
  return CipherLibrary(CipherLibraryName(host, language));
}

// Both functions must be present, so a library that offers only one of them counts as not loaded.
bool CipherLibrary::loaded() const {
  return library_ && library_.symbol<EncryptIDFileFunction>(store::cipher::kEncryptSymbol) &&
         library_.symbol<DecryptIDFileFunction>(store::cipher::kDecryptSymbol);
}

// Encrypting and decrypting look their function up on each call, so this class keeps no function
// pointer that could outlive the library.
void CipherLibrary::reset() { library_.reset(); }

bool CipherLibrary::EncryptIDFile(const std::string& path, const V3Credentials& credentials) const {
  const auto encrypt = library_ ? library_.symbol<EncryptIDFileFunction>(store::cipher::kEncryptSymbol) : nullptr;
  if (!encrypt || path.empty()) return false;
  SecretBuffers<store::cipher::kMaxTextLength + 1> buffers;
  if (!buffers.ready()) return false;
  // This order fixes the buffer numbers and must match the argument order of the encrypt call
  // below: context, user name, authentication password, privacy password.
  const std::string_view texts[] = {credentials.context, credentials.userName, credentials.authPassword.view(),
                                    credentials.privPassword.view()};
  for (std::size_t i = 0; i < 4; ++i) {
    // A text that does not fit is refused, never stored cut.
    if (texts[i].size() > static_cast<std::size_t>(store::cipher::kMaxTextLength) ||
        texts[i].find('\0') != std::string_view::npos)
      return false;
    // copy() adds no NUL. Even a text of 255 characters leaves the last of the 256 zeroed bytes to
    // end it.
    texts[i].copy(buffers.at(i), texts[i].size());
  }
  // The function takes a non-const path, so it gets a copy of its own, with the NUL that the
  // iterator range leaves out.
  std::vector<char> pathBuffer(path.begin(), path.end());
  pathBuffer.push_back('\0');
  // The function wants pointers to non-const integers; local copies keep the caller's credentials
  // out of its reach.
  int authProtocol = credentials.authProtocol;
  int privProtocol = credentials.privProtocol;
  int reserved = 0;
  return encrypt(pathBuffer.data(), buffers.at(0), buffers.at(1), buffers.at(2), buffers.at(3), &authProtocol,
                 &privProtocol, &reserved) != 0;
}

// The library fills separate buffers first, so `credentials` stays as it was when the function is
// missing, no guarded memory is left or the file does not open.
bool CipherLibrary::DecryptIDFile(const std::string& path, V3Credentials& credentials) const {
  const auto decrypt = library_ ? library_.symbol<DecryptIDFileFunction>(store::cipher::kDecryptSymbol) : nullptr;
  if (!decrypt) return false;
  // The library writes at most 255 characters and a NUL; 260 bytes with a
  // NUL at the end stay terminated whatever it does.
  SecretBuffers<platform::kTextBufferSize> buffers;
  if (!buffers.ready()) return false;
  // These starting values reach `credentials` only after a successful call, never on failure.
  int authProtocol = 20;
  int privProtocol = 20;
  if (decrypt(path.c_str(), buffers.at(0), buffers.at(1), buffers.at(2), buffers.at(3), &authProtocol,
              &privProtocol) == 0)
    return false;
  // Wiped before the assignment, because a longer text may move the string to new storage and free
  // the old block with its characters still in it.
  WipeText(credentials.context);
  credentials.context.assign(buffers.text(0));
  WipeText(credentials.userName);
  credentials.userName.assign(buffers.text(1));
  // The earlier texts are already replaced here, so a password that cannot be stored empties the
  // whole set rather than leaving a mixture of old and new.
  if (!credentials.authPassword.assign(buffers.text(2)) || !credentials.privPassword.assign(buffers.text(3))) {
    credentials.clear();
    return false;
  }
  credentials.authProtocol = authProtocol;
  credentials.privProtocol = privProtocol;
  return true;
}

bool ReadIdFile(const std::string& path, V3Credentials& credentials, const util::HostContext& host,
                util::HLANG language) {
  const CipherLibrary cipher = CipherLibrary::ForHost(host, language);
  // The result does not tell a library that failed to load from a file that failed to open;
  // callers see false for both.
  return cipher.loaded() && cipher.DecryptIDFile(path, credentials);
}

void ApplyV3Credentials(CDevSnmp& request, const V3Credentials& credentials) {
  constexpr int kSnmpV3 = 3;
  constexpr int kUserSecurityModel = 1;
  request.PopulateV3Parameters("", nullptr, credentials.userName.c_str(), nullptr, credentials.context.c_str(), "",
                               kSnmpV3, SecurityLevelOf(credentials.privProtocol), kUserSecurityModel,
                               credentials.authProtocol, credentials.privProtocol);
  // Shared, not copied: every request of a run carries the same secrets.
  request.SetV3Passwords(credentials.authPassword, credentials.privPassword);
}

bool CopyIdFile(const std::string& from, const std::string& to, bool replace) {
  std::vector<unsigned char> bytes;
  if (from.empty() || to.empty() || !ReadWholeFile(from, bytes)) return false;
  const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const bool ok =
      platform::WriteFileAtomically(to, contents, replace ? platform::ExistingFile::Replace : platform::ExistingFile::Keep);
  sodium_memzero(bytes.data(), bytes.size());
  return ok;
}

void SyncLastSelectedIdFile(const util::HostContext& host, CheckpointMode mode) {
  const CSNMPRegistry registry(util::ProcessHost(host));
  if (registry.IdFileStem().empty()) return;  // no profile folder: no files
  const std::string idFile = registry.IdFilePath();
  const std::string checkpoint = registry.CheckpointFilePath();
  switch (mode) {
    case CheckpointMode::Restore: CopyIdFile(checkpoint, idFile); break;
    case CheckpointMode::Save: CopyIdFile(idFile, checkpoint); break;
    case CheckpointMode::SaveIfMissing: CopyIdFile(idFile, checkpoint, false); break;
  }
}

}  // namespace store
