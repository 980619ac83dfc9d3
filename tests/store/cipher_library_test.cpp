// SPDX-License-Identifier: Apache-2.0
// The cipher library as its callers see it, on every system: what it seals
// opens again with the same key only, damaged files and texts too long are
// refused, and the key is made once, where the user's files lie.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/store/cipher_library_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace cipher_test;

// The tests seal credentials into an ID file and open it again, judging the library by its success
// flags, the values handed back and the files left on disk. No key is passed in: both calls look
// it up from DISCOVERY_ID_KEY_FILE, a machine key file or a per-user key, so a test changes the
// key by changing the environment. Sealing may create a key and opening does not, which makes the
// order of the calls matter: a file belongs to the key in force when it was sealed.
TEST_F(CipherLibraryTest, ReturnsEveryValueThatWasSealed) {
  const Credentials cases[] = {
      kTypical,
      {"MFP", "admin", "md5-pass", "", 1, 1},                          // no privacy
      {"", "", "", "", 0, 0},                                          // all empty
      {std::string(255, 'c'), std::string(255, 'u'), std::string(255, 'a'), std::string(255, 'p'), 2, 2},
      {"ctx = [SNMP]", "user;#x", "p@ss word=1", "\"quoted\"", 20, 20},  // INI and shell characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    ASSERT_TRUE(Encrypt(IdFile(), c));
    Decrypted out;
    ASSERT_TRUE(Decrypt(IdFile(), out));
    // Texts come back by position: 0 context, 1 user, 2 auth, 3 priv.
    EXPECT_EQ(out.text(0), c.context);
    EXPECT_EQ(out.text(1), c.user);
    EXPECT_EQ(out.text(2), c.auth);
    EXPECT_EQ(out.text(3), c.priv);
    EXPECT_EQ(out.authCode, c.authCode);
    EXPECT_EQ(out.privCode, c.privCode);
  }
}

TEST_F(CipherLibraryTest, FileShowsNoneOfTheTexts) {
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  const std::string bytes = ReadFile(IdFile());
  // Searching for an empty text finds it at position 0, so this check needs all four sample texts
  // to be non-empty.
  for (const auto& text : {kTypical.context, kTypical.user, kTypical.auth, kTypical.priv})
    EXPECT_EQ(bytes.find(text), std::string::npos) << text;

  // The size does not tell a short password from a longer one.
  Credentials longer = kTypical;
  longer.auth += "-and-some-more";
  ASSERT_TRUE(Encrypt(IdFile("longer.id"), longer));
  EXPECT_EQ(ReadFile(IdFile("longer.id")).size(), bytes.size());
}

TEST_F(CipherLibraryTest, ReplacingAFileLeavesNothingBesideIt) {
  ASSERT_TRUE(WriteFile(IdFile(), "old contents"));
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  Decrypted out;
  EXPECT_TRUE(Decrypt(IdFile(), out));
  // No temporary file is left beside it.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(env_.home())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".config", "host.id"}));
}

TEST_F(CipherLibraryTest, DamagedFileFailsAndLeavesTheBuffersAlone) {
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  const std::string good = ReadFile(IdFile());
  std::vector<std::pair<std::string, std::string>> damaged;
  for (std::size_t at : {std::size_t{0}, std::size_t{4}, std::size_t{7}, std::size_t{8}, std::size_t{31},
                         std::size_t{32}, good.size() / 2, good.size() - 1}) {
    std::string bytes = good;
    // Flipping the lowest bit always changes the byte, for example 0x41 to 0x40, so no case can
    // write back the good file.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    damaged.emplace_back("flipped byte " + std::to_string(at), bytes);
  }
  // substr returns the whole text when asked for more than there is, so the good file must be
  // longer than 40 bytes for every cut to be one.
  for (std::size_t keep : {std::size_t{0}, std::size_t{8}, std::size_t{40}, good.size() - 16, good.size() - 1})
    damaged.emplace_back("cut to " + std::to_string(keep), good.substr(0, keep));
  damaged.emplace_back("byte appended", good + "x");
  damaged.emplace_back("plain text", "[SNMP]\nuser=operator\n");

  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(WriteFile(IdFile("damaged.id"), bytes));
    Decrypted out;
    EXPECT_FALSE(Decrypt(IdFile("damaged.id"), out));
    // A Decrypted must start with an empty user text and -7; anything else here would mean that
    // part of a refused file got out.
    EXPECT_EQ(out.text(1), "");
    EXPECT_EQ(out.authCode, -7);
  }
  Decrypted missing;
  EXPECT_FALSE(Decrypt(IdFile("missing.id"), missing));
}

TEST_F(CipherLibraryTest, AnotherKeyCannotOpenTheFile) {
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  env_.set("DISCOVERY_ID_KEY_FILE", env_.root() + "/other.key");
  Decrypted out;
  EXPECT_FALSE(Decrypt(IdFile(), out)) << "a missing key file opens nothing";
  EXPECT_FALSE(fs::exists(env_.root() + "/other.key")) << "reading never makes a key";
  ASSERT_TRUE(Encrypt(IdFile("other.id"), kTypical));  // makes the other key
  // The other key now exists, so this failure comes from the wrong key and no longer from a
  // missing one.
  EXPECT_FALSE(Decrypt(IdFile(), out));
  EXPECT_TRUE(Decrypt(IdFile("other.id"), out));
}

TEST_F(CipherLibraryTest, TextLongerThan255CharactersIsRefused) {
  Credentials tooLong = kTypical;
  tooLong.user = std::string(256, 'u');
  std::string path = IdFile();
  int authCode = 1, privCode = 1, reserved = 0;
  // Only the user text is over the limit, by one character, so the 0 returned can be put down to
  // it.
  EXPECT_EQ(encrypt_(path.data(), "MFP", tooLong.user.c_str(), "a", "p", &authCode, &privCode, &reserved), 0);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(CipherLibraryTest, FirstUseMakesAPrivatePerUserKey) {
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  const std::string key = UserKey();
  ASSERT_TRUE(fs::exists(key));
  EXPECT_EQ(fs::file_size(key), 32u);
  const std::string before = ReadFile(key);
  ASSERT_TRUE(Encrypt(IdFile("second.id"), kTypical));
  EXPECT_EQ(ReadFile(key), before) << "the key is made once";

  // Nine bytes stand in place of 32. Making a new key here would leave the ID files sealed with
  // the old one unreadable, so both calls have to fail.
  ASSERT_TRUE(WriteFile(key, "too short"));
  Decrypted out;
  EXPECT_FALSE(Decrypt(IdFile(), out));
  EXPECT_FALSE(Encrypt(IdFile("third.id"), kTypical)) << "a broken key file is not replaced";
}

// Two machines that share the administrator's key file open each other's
// ID files; the per-user key of a third does not.
TEST_F(CipherLibraryTest, MachineKeySharedByTheAdministratorOpensFilesEverywhere) {
  const std::string shared(32, '\x5a');
  ASSERT_TRUE(WriteFile(env_.machineDir() + "/idfile.key", shared));
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  EXPECT_FALSE(fs::exists(UserKey()));
  const std::string made = ReadFile(IdFile());

  TempEnvironment otherMachine;
  ASSERT_TRUE(WriteFile(otherMachine.machineDir() + "/idfile.key", shared));
  ASSERT_TRUE(WriteFile(otherMachine.home() + "/copied.id", made));
  Decrypted out;
  ASSERT_TRUE(Decrypt(otherMachine.home() + "/copied.id", out));
  EXPECT_EQ(out.text(2), kTypical.auth);

  TempEnvironment thirdMachine;  // no machine key: its user key is another
  // Sealing makes the third machine's own key first; without it the refusal below could come from
  // a missing key.
  ASSERT_TRUE(Encrypt(thirdMachine.home() + "/own.id", kTypical));
  ASSERT_TRUE(WriteFile(thirdMachine.home() + "/copied.id", made));
  EXPECT_FALSE(Decrypt(thirdMachine.home() + "/copied.id", out));
}

TEST_F(CipherLibraryTest, WritersStartingTogetherShareOneKey) {
  constexpr int kWriters = 8;
  std::vector<std::thread> writers;
  // Threads may write different elements of a std::array without a lock; a std::vector of bool may
  // pack its elements into shared bytes and would not allow that.
  std::array<bool, kWriters> written{};
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] { written[i] = Encrypt(IdFile("w" + std::to_string(i) + ".id"), kTypical); });
  for (auto& writer : writers) writer.join();
  for (int i = 0; i < kWriters; ++i) {
    ASSERT_TRUE(written[i]);
    Decrypted out;
    // Had two writers sealed with keys of their own, the files whose key did not stay on disk
    // would fail to open here.
    EXPECT_TRUE(Decrypt(IdFile("w" + std::to_string(i) + ".id"), out)) << i;
  }
}

// A folder where the ID file or the key file should be is refused, and
// nothing is made in its place.
TEST_F(CipherLibraryTest, FolderInThePlaceOfTheIdFileOrTheKeyIsRefused) {
  // This also makes the user's key, so a missing key cannot be the reason why opening the folder
  // fails.
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  const std::string folder = env_.root() + "/folder";
  fs::create_directories(folder);
  Decrypted out;
  EXPECT_FALSE(Decrypt(folder, out));
  EXPECT_FALSE(Encrypt(folder, kTypical));
  EXPECT_TRUE(fs::is_directory(folder));
  env_.set("DISCOVERY_ID_KEY_FILE", folder);
  EXPECT_FALSE(Decrypt(IdFile(), out));
  EXPECT_FALSE(Encrypt(IdFile("new.id"), kTypical));
  EXPECT_FALSE(fs::exists(IdFile("new.id")));
  // Unsetting the variable brings the user's key back into use, which shows that the refusals came
  // from the key path alone.
  env_.set("DISCOVERY_ID_KEY_FILE", std::nullopt);
  EXPECT_TRUE(Decrypt(IdFile(), out)) << "the file itself still opens";
}

}  // namespace
