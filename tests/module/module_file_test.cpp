// SPDX-License-Identifier: Apache-2.0
// Loading a module file of either form with one rule: the form a file is
// taken for, the binary file whose first byte reads '<', what a failed load
// says and leaves behind.
#include "module/module_file.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/module_model.h"
#include "tests/support/temp_environment.h"

namespace {

using LDDM::ModuleForm;
using testing_support::WriteFile;

// A complete document that loads without error: one Module with a key and a language DLL path. The
// tests use it plain, after a byte order mark, as UTF-16, and as the text that must not load when
// the binary form is asked for.
const std::string kXml = "<DISCOVERY><Module Key=\"XK\"><TYPEx32bit><LangDLLPath32>lang.dll</LangDLLPath32>"
                         "</TYPEx32bit></Module></DISCOVERY>";

// The binary form of a module whose key is `key` and nothing else.
std::string BinaryWithKey(const std::string& key) {
  LDDM::CDiscoveryModule module;
  module.ModuleKey = key;
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(module.SaveToBytes(bytes), LDDM::kModuleSuccess);
  return std::string(bytes.begin(), bytes.end());
}

// Puts the little-endian byte order mark FF FE in front and a zero byte after each character, so
// '<' becomes 3C 00. That is right for ASCII input only.
std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  // The brace list makes a two-character string; a C string literal would end at the zero byte and
  // lose it.
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

class ModuleFileForms : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& contents) {
    const std::string path = env_.root() + "/" + name;
    EXPECT_TRUE(WriteFile(path, contents));
    return path;
  }

  testing_support::TempEnvironment env_;
};

TEST_F(ModuleFileForms, EachFileLoadsInTheFormItHas) {
  const std::string lookalikeKey = "<" + std::string(59, 'k');  // length byte 60 is '<'
  struct Case {
    const char* what;
    std::string contents;
    ModuleForm form;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"XML", kXml, ModuleForm::kXml, "XK"},
      {"XML after a byte order mark and blanks", "\xEF\xBB\xBF \r\n\t" + kXml, ModuleForm::kXml, "XK"},
      {"UTF-16 XML", Utf16Le(kXml), ModuleForm::kXml, "XK"},
      {"binary", BinaryWithKey("BK"), ModuleForm::kBinary, "BK"},
      {"binary whose first byte reads '<'", BinaryWithKey(lookalikeKey), ModuleForm::kBinary, lookalikeKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LDDM::CDiscoveryModule module;
    const LDDM::ModuleFileLoad load = LDDM::LoadModuleFile(module, Write("host.mod", c.contents));
    EXPECT_TRUE(load.loaded) << load.reason;
    EXPECT_EQ(load.form, c.form);
    EXPECT_EQ(module.GetModuleKey(), c.key);
  }
}

TEST_F(ModuleFileForms, FailedLoadSaysWhyAndLeavesTheModuleAsItWas) {
  struct Case {
    const char* what;
    std::optional<std::string> contents;  // none: no file
    std::optional<ModuleForm> asked;
    bool read;
    ModuleForm form;
    const char* reason;
  };
  const std::vector<Case> cases = {
      // The file is named; each system words why it cannot be opened its own way.
      {"no file", std::nullopt, std::nullopt, false, ModuleForm::kBinary, "missing.mod"},
      {"cut binary", std::string("\x05" "ab", 3), std::nullopt, true, ModuleForm::kBinary, "longer than the data"},
      {"XML the loader refuses", "<DISCOVERY><!-- c --><Module Key='K'/></DISCOVERY>", std::nullopt, true,
       ModuleForm::kXml, "GetAllNodesAndPopulateData() failed"},
      {"binary read as XML when asked", BinaryWithKey("<" + std::string(59, 'k')), ModuleForm::kXml, true,
       ModuleForm::kXml, "Error with load of DOM Document"},
      {"XML read as binary when asked", kXml, ModuleForm::kBinary, true, ModuleForm::kBinary, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.contents ? Write("bad.mod", *c.contents) : env_.root() + "/missing.mod";
    LDDM::CDiscoveryModule module;
    module.ModuleKey = "KEPT";
    const LDDM::ModuleFileLoad load = LDDM::LoadModuleFile(module, path, c.asked);
    EXPECT_FALSE(load.loaded);
    EXPECT_EQ(load.read, c.read);
    EXPECT_EQ(load.form, c.form);
    EXPECT_NE(load.reason.find(c.reason), std::string::npos) << load.reason;
    EXPECT_EQ(module.GetModuleKey(), "KEPT");
    EXPECT_EQ(module.Products.GetCount(), 0);
  }
}

}  // namespace
