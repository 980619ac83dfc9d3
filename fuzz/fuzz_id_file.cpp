// SPDX-License-Identifier: Apache-2.0
// Fuzz target: opening an ID file with a fixed key (the cipher library's
// OpenCredentials). For every input:
//   - the input as an ID file: opening it reads nothing past it; when it
//     opens, any changed byte, a byte less or a byte more makes it fail;
//   - a credential set taken from the input seals and opens to the same set,
//     and its sealed file with one byte changed (at a place the input picks)
//     never opens.
// With FUZZ_ID_FILE_SEEDS=FOLDER the target first writes a few sealed files
// there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "store/cipher/id_file_format.h"

namespace {

using store::cipher::CredentialSet;

void Require(bool condition) {
  if (!condition) std::abort();
}

store::cipher::Key FixedKey() {
  store::cipher::Key key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(0x42 + i);
  return key;
}

const store::cipher::Key kKey = FixedKey();

bool Opens(std::vector<unsigned char> file, CredentialSet& set) {
  file.shrink_to_fit();  // exactly the input's size: a read past it is a sanitizer report
  return store::cipher::OpenCredentials(file, kKey, set);
}

bool Opens(const std::vector<unsigned char>& file) {
  CredentialSet ignored;
  return Opens(file, ignored);
}

bool Same(const CredentialSet& a, const CredentialSet& b) {
  return a.texts == b.texts && a.authProtocol == b.authProtocol && a.privProtocol == b.privProtocol;
}

// A file that opens must not open with `position` changed, cut or extended.
void CheckTamperingFails(const std::vector<unsigned char>& file, std::size_t position, unsigned char change) {
  std::vector<unsigned char> changed(file);
  changed[position % changed.size()] ^= change ? change : 1;
  Require(!Opens(changed));
  Require(!Opens({file.begin(), file.end() - 1}));
  std::vector<unsigned char> longer(file);
  longer.push_back(0);
  Require(!Opens(longer));
}

// The credential set of an input: four texts split at '\n' (NULs dropped,
// at most 255 bytes each) and two protocol codes from its first bytes.
CredentialSet SetFrom(const std::uint8_t* data, std::size_t size) {
  CredentialSet set;
  std::size_t text = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n' && text < 3) {
      ++text;
      continue;
    }
    if (c != '\0' && set.texts[text].size() < 255) set.texts[text] += c;
  }
  set.authProtocol = size > 0 ? data[0] % 3 : 1;
  set.privProtocol = size > 1 ? data[1] % 5 : 1;
  return set;
}

void WriteSeeds(const std::string& folder) {
  const CredentialSet sets[] = {
      SetFrom(reinterpret_cast<const std::uint8_t*>("\n\nlabauthpass\nlabprivpass"), 25),
      SetFrom(reinterpret_cast<const std::uint8_t*>("ctx\nshaaes\nlabauthpass\nlabprivpass"), 34),
      SetFrom(reinterpret_cast<const std::uint8_t*>("\nmd5none\nlabauthpass\n"), 21),
  };
  int n = 0;
  for (const CredentialSet& set : sets) {
    std::vector<unsigned char> file;
    Require(store::cipher::SealCredentials(set, kKey, file));
    std::ofstream out(folder + "/sealed-" + std::to_string(++n) + ".id", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("FUZZ_ID_FILE_SEEDS")) {
    WriteSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<unsigned char> input(data, data + size);
  CredentialSet opened;
  if (Opens(input, opened)) {
    // Only a file sealed with the key opens; each part of it is checked.
    for (std::size_t position : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{31}, std::size_t{32},
                                 size / 2, size - 1})
      CheckTamperingFails(input, position, 0x80);
  }

  const CredentialSet set = SetFrom(data, size);
  std::vector<unsigned char> sealed;
  Require(store::cipher::SealCredentials(set, kKey, sealed));
  CredentialSet back;
  Require(Opens(sealed, back) && Same(set, back));
  const std::size_t position = size >= 4 ? (data[2] | data[3] << 8) : size;
  CheckTamperingFails(sealed, position, size >= 5 ? data[4] : 1);
  return 0;
}
