// SPDX-License-Identifier: Apache-2.0
// The cipher library as its callers see it: loaded by file name, its two
// functions looked up by name, ID files written and read back through them.
// The fixture of the tests every system runs and of those of one system.
#pragma once

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "platform/dynamic_library.h"
#include "store/cipher/id_cipher.h"
#include "tests/support/temp_environment.h"

namespace cipher_test {

using testing_support::ReadFile;
using testing_support::TempEnvironment;
using testing_support::WriteFile;

struct Credentials {
  std::string context, user, auth, priv;
  int authCode = 1;
  int privCode = 1;
};

struct Decrypted {
  std::array<std::array<char, 256>, 4> texts{};
  int authCode = -7;
  int privCode = -7;
  std::string text(int i) const { return texts[i].data(); }
};

class CipherLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // By the name the hosts load it by ("DSCCIPHER.dll", on Linux
    // libDSCCIPHER.so), from the build's folder.
    library_ = platform::LoadedLibrary(testing_support::BinaryDir() + "/DSCCIPHER.dll");
    ASSERT_TRUE(library_);
    encrypt_ = library_.symbol<EncryptIDFileFunction>(store::cipher::kEncryptSymbol);
    decrypt_ = library_.symbol<DecryptIDFileFunction>(store::cipher::kDecryptSymbol);
    ASSERT_NE(encrypt_, nullptr);
    ASSERT_NE(decrypt_, nullptr);
  }

  std::string IdFile(const std::string& name = "host.id") const { return env_.home() + "/" + name; }

  bool Encrypt(const std::string& file, const Credentials& c) const {
    // Callers hand the texts over in 256-byte buffers, as the dialog does.
    std::array<std::array<char, 256>, 4> buffers{};
    const std::string* texts[] = {&c.context, &c.user, &c.auth, &c.priv};
    for (int i = 0; i < 4; ++i) texts[i]->copy(buffers[i].data(), 255);
    std::string path = file;
    int authCode = c.authCode, privCode = c.privCode, reserved = 0;
    return encrypt_(path.data(), buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data(),
                    &authCode, &privCode, &reserved) != 0;
  }

  bool Decrypt(const std::string& file, Decrypted& out) const {
    return decrypt_(file.c_str(), out.texts[0].data(), out.texts[1].data(), out.texts[2].data(),
                    out.texts[3].data(), &out.authCode, &out.privCode) != 0;
  }

  // The user's key file, where the library makes it on first use (the
  // file system of Windows ignores the case of "Discovery").
  std::string UserKey() const { return env_.configHome() + "/discovery/idfile.key"; }

  TempEnvironment env_;
  platform::LoadedLibrary library_;
  EncryptIDFileFunction encrypt_ = nullptr;
  DecryptIDFileFunction decrypt_ = nullptr;
};

inline const Credentials kTypical{"MFP", "operator", "authSecret1", "privSecret2", 2, 4};

}  // namespace cipher_test
