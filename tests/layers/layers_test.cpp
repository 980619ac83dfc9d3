// The layer rules, checked on small fixture trees and on the source tree itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/layers/layer_map.h"
#include "tests/support/temp_environment.h"

namespace {

using testing_support::TempEnvironment;
using testing_support::WriteFile;

std::vector<std::string> Texts(const std::vector<layers::Violation>& violations) {
  std::vector<std::string> texts;
  for (const auto& violation : violations) texts.push_back(violation.file + ":" + std::to_string(violation.line) + " " + violation.target);
  return texts;
}

std::string Report(const std::vector<layers::Violation>& violations) {
  std::string report;
  for (const auto& violation : violations) report += violation.ToString() + "\n";
  return report;
}

TEST(Layers, EachPathBelongsToTheLongestFolderThatHoldsIt) {
  struct Case {
    const char* path;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {"engine/worker.cpp", "engine"},
      {"store/id_file.h", "store"},
      {"store/cipher/key_file.cpp", "store/cipher"},
      {"dialogs/discovery/discovery_dialog.h", "dialogs/discovery"},
      {"dialogs/discovery_settings/advanced_settings.h", "dialogs/discovery_settings"},
      {"tools/discovery/cmd_scan.cpp", "tools"},
      {"resources/string_ids.h", "resources"},
      {"tests/engine/worker_test.cpp", std::nullopt},
      {"storeroom/box.h", std::nullopt},
      {"engine", std::nullopt},
      {"dialogs/common.h", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto layer = layers::LayerOf(c.path);
    EXPECT_EQ(layer ? std::optional(layer->folder) : std::nullopt, c.folder) << c.path;
  }
}

TEST(Layers, AFileMayUseItsOwnLayerAndTheLayersBelowOnly) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  const Case cases[] = {
      {"engine/a.cpp", "engine/b.h", true},
      {"engine/a.cpp", "snmp/b.h", true},
      {"snmp/a.cpp", "engine/b.h", false},
      {"ui/a.cpp", "engine/b.h", true},
      {"engine/a.cpp", "ui/b.h", false},
      {"store/a.cpp", "store/cipher/b.h", true},
      {"store/cipher/a.cpp", "store/b.h", false},
      {"store/cipher/a.cpp", "platform/b.h", false},
      {"dialogs/manual_selection/a.cpp", "dialogs/snmp_settings/b.h", true},
      {"dialogs/manual_selection/a.cpp", "dialogs/discovery_settings/b.h", false},
      {"dialogs/discovery_settings/a.cpp", "dialogs/manual_selection/b.h", false},
      {"dialogs/discovery/a.cpp", "dialogs/manual_selection/b.h", true},
      {"dialogs/snmp_settings/a.cpp", "dialogs/discovery/b.h", false},
      {"exports/a.cpp", "dialogs/discovery/b.h", true},
      {"tools/discovery/a.cpp", "exports/b.h", true},
      {"platform/a.cpp", "resources/b.h", true},
      {"resources/a.cpp", "platform/b.h", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layers::MayUse(*layers::LayerOf(c.from), *layers::LayerOf(c.to)), c.allowed) << c.from << " -> " << c.to;
  }
}

TEST(Layers, UpwardIncludesAreReportedWithFileAndLine) {
  TempEnvironment env;
  const std::string root = env.root() + "/tree";
  ASSERT_TRUE(WriteFile(root + "/engine/worker.cpp",
                        "#include \"engine/worker.h\"\n"
                        "#include \"snmp/snmp_get.h\"\n"
                        "#include \"ui/layout.h\"\n"
                        "// #include \"dialogs/discovery/discovery_dialog.h\"\n"
                        "#include <QWidget>\n"
                        "#include \"worker_detail.h\"\n"
                        "  #  include \"tests/support/run_program.h\"\n"));
  ASSERT_TRUE(WriteFile(root + "/store/cipher/key_file.cpp", "#include \"store/cipher/key_file.h\"\n#include \"platform/trace.h\"\n"));
  ASSERT_TRUE(WriteFile(root + "/store/id_file.cpp", "#include \"store/cipher/id_cipher.h\"\n"));
  ASSERT_TRUE(WriteFile(root + "/dialogs/manual_selection/flow.h", "\n#include \"dialogs/discovery_settings/rules.h\"\n"));
  // Outside the layers anything may be included.
  ASSERT_TRUE(WriteFile(root + "/tests/engine/worker_test.cpp", "#include \"exports/discovery.h\"\n"));

  const auto found = layers::UpwardIncludes(root);
  EXPECT_EQ(Texts(found), (std::vector<std::string>{
                              "dialogs/manual_selection/flow.h:2 dialogs/discovery_settings/rules.h",
                              "engine/worker.cpp:3 ui/layout.h",
                              "engine/worker.cpp:7 tests/support/run_program.h",
                              "store/cipher/key_file.cpp:2 platform/trace.h",
                          }))
      << Report(found);
}

TEST(Layers, LibrariesNamingALayerAboveThemAreReported) {
  TempEnvironment env;
  const std::string root = env.root() + "/tree";
  ASSERT_TRUE(WriteFile(root + "/snmp/CMakeLists.txt", "discovery_library(discovery_snmp DEPS discovery_platform)\n"));
  ASSERT_TRUE(WriteFile(root + "/platform/CMakeLists.txt", "discovery_library(discovery_platform)\n"));
  ASSERT_TRUE(WriteFile(root + "/engine/CMakeLists.txt",
                        "# links discovery_ui? never\n"
                        "discovery_library(discovery_engine DEPS discovery_snmp\n"
                        "                  discovery_ui Threads::Threads)\n"));
  ASSERT_TRUE(WriteFile(root + "/ui/CMakeLists.txt", "discovery_library(discovery_ui DEPS discovery_engine)\n"));
  ASSERT_TRUE(WriteFile(root + "/store/cipher/CMakeLists.txt",
                        "add_library(DSCCIPHER SHARED a.cpp)\ntarget_link_libraries(DSCCIPHER PRIVATE discovery_platform)\n"));

  const auto found = layers::UpwardLinks(root);
  EXPECT_EQ(Texts(found), (std::vector<std::string>{
                              "engine/CMakeLists.txt:3 discovery_ui",
                              "store/cipher/CMakeLists.txt:2 discovery_platform",
                          }))
      << Report(found);
}

TEST(Layers, NoSourceIncludesALayerAboveItsOwn) {
  const std::filesystem::path root = testing_support::SourceDir();
  ASSERT_TRUE(std::filesystem::is_regular_file(root / "engine" / "worker.cpp")) << root;
  const auto found = layers::UpwardIncludes(root);
  EXPECT_TRUE(found.empty()) << Report(found);
}

TEST(Layers, NoLibraryLinksALayerAboveItsOwn) {
  const std::filesystem::path root = testing_support::SourceDir();
  ASSERT_TRUE(std::filesystem::is_regular_file(root / "engine" / "CMakeLists.txt")) << root;
  const auto found = layers::UpwardLinks(root);
  EXPECT_TRUE(found.empty()) << Report(found);
}

}  // namespace
