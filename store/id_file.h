// SPDX-License-Identifier: Apache-2.0
// SNMPv3 credential (ID) files: the credential set, the cipher library that
// seals and opens ID files, the checkpoint copy of the host ID file.
//
// Files of one host (stem from CSNMPRegistry / ComputeLocations):
//   stem + ".id"                    the host ID file the discovery uses
//   stem + "LastselectedIDfile.id"  its checkpoint copy
// Both are written with mode 0600, atomically (a temporary file renamed over
// the target), so a reader never sees half a file.
#pragma once

#include <string>

#include "platform/dynamic_library.h"
#include "platform/secret_text.h"
#include "util/host_context.h"
#include "util/language_library.h"

class CDevSnmp;

namespace store {

constexpr const char* kIdFileExtension = ".id";
constexpr const char* kCheckpointSuffix = "LastselectedIDfile.id";
constexpr const char* kGeneratedContext = "MFP";

// A credential set. Its texts are wiped when it is cleared or destroyed; the
// two passwords live in guarded memory, out of core dumps.
struct V3Credentials {
  std::string context;       // the file's first text field (the "tag")
  std::string userName;
  platform::SecretText authPassword;
  platform::SecretText privPassword;
  int authProtocol = 1;  // 1 HMAC-MD5, 2 HMAC-SHA
  int privProtocol = 1;  // 1 none, 2 and 4 the two privacy protocols

  V3Credentials() = default;
  V3Credentials(const V3Credentials&) = default;
  V3Credentials& operator=(const V3Credentials&) = default;
  ~V3Credentials();
  void clear();
};

// Overwrites a text's storage with zeros and empties it.
void WipeText(std::string& text);

// List index -> protocol code of the settings dialog's two lists.
int AuthProtocolCode(int listIndex);  // 0 -> 1, 1 -> 2, else the index
int PrivProtocolCode(int listIndex);  // 0 -> 1, 1 -> 2, 2 -> 4, else the index
// SNMPv3 security level: 3 (auth and priv) for privacy codes 2 and 4, else 2.
int SecurityLevelOf(int privProtocol);

// File name of the cipher library of `host`: the string named by the resource
// entry "BLOWFISH" of the host's module when host.processAppType (g_nAppType)
// is -1 (empty without a module configuration), language string 224
// otherwise.
std::string CipherLibraryName(const util::HostContext& host, util::HLANG language);

// The loaded cipher library.
class CipherLibrary {
 public:
  CipherLibrary() = default;
  explicit CipherLibrary(const std::string& fileName);
  // The cipher library of `host` (CipherLibraryName).
  static CipherLibrary ForHost(const util::HostContext& host, util::HLANG language);

  // True when the library loaded and has both functions.
  bool loaded() const;
  void reset();

  // Writes `path` from `credentials`; false on any failure.
  bool EncryptIDFile(const std::string& path, const V3Credentials& credentials) const;
  // Reads `path`; false (and `credentials` untouched) on any failure.
  bool DecryptIDFile(const std::string& path, V3Credentials& credentials) const;

 private:
  platform::LoadedLibrary library_;
};

// Opens the ID file at `path` with the cipher library of `host`, loaded for
// this call only. False (`credentials` untouched) when the library does not
// load or the file cannot be read.
bool ReadIdFile(const std::string& path, V3Credentials& credentials, const util::HostContext& host,
                util::HLANG language);

// Gives `request` the SNMPv3 parameters of `credentials`: no context engine
// ID, the user-based security model, the security level SecurityLevelOf of
// its privacy protocol.
void ApplyV3Credentials(CDevSnmp& request, const V3Credentials& credentials);

// Copies `from` over `to` (mode 0600, atomically); with `replace` false an
// existing `to` is kept. False, `to` untouched,
// when `from` cannot be read or `to` cannot be written.
bool CopyIdFile(const std::string& from, const std::string& to, bool replace = true);

// Checkpoint of the host ID file of the process-wide host of `host`
// (CSNMPRegistry(util::ProcessHost(host)), g_nAppType's):
//   Restore puts the checkpoint copy back over the host ID file;
//   Save saves the host ID file as the checkpoint copy;
//   SaveIfMissing saves it only when there is no checkpoint copy yet.
// A missing source does nothing; nothing is reported.
enum class CheckpointMode { Restore = 1, Save = 2, SaveIfMissing = 3 };
void SyncLastSelectedIdFile(const util::HostContext& host, CheckpointMode mode);

}  // namespace store
