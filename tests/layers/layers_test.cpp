// SPDX-License-Identifier: Apache-2.0
// The layer rules and the licence lines, checked on small fixture trees and
// on the source tree itself.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/layers/layer_map.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"

namespace {

using testing_support::TempEnvironment;
using testing_support::WriteFile;

// Leaves the reason out, so the expected lists fix the place and the target but not the wording of
// the message.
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

// A small source tree in a temporary folder.
class LayerTree : public ::testing::Test {
 protected:
  // ASSERT_TRUE returns from Put alone: a failed write marks the test as failed, but the test body
  // runs on.
  void Put(const std::string& path, const std::string& text) { ASSERT_TRUE(WriteFile(root + "/" + path, text)); }
  // The violations `found`, as "file:line target", are exactly `expected`.
  static void ExpectExactly(const std::vector<layers::Violation>& found, const std::vector<std::string>& expected) {
    // The order counts as well. The checks go through sorted files line by line, so an expected
    // list must be sorted by path and then by line.
    EXPECT_EQ(Texts(found), expected) << Report(found);
  }

  // `env` has to be declared before `root`, because members are initialised in this order and
  // `root` is built from it.
  TempEnvironment env;
  const std::string root = env.root() + "/tree";
};

TEST(Layers, EachPathBelongsToTheLongestFolderThatHoldsIt) {
  struct Case {
    const char* path;
    std::optional<std::string> folder;
  };
  // The last four cases have no layer: tests/ is outside them all, "storeroom" only begins like
  // "store", "engine" is the folder itself, and dialogs/ is a layer only through its subfolders.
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
  // The store pairs show that isolation works one way: store may include store/cipher but not the
  // reverse, and store/cipher may include platform but not util, although both rank below it. The
  // dialogs of rank 10 are tried in both directions, because neither may use the other.
  const Case cases[] = {
      {"engine/a.cpp", "engine/b.h", true},
      {"engine/a.cpp", "snmp/b.h", true},
      {"snmp/a.cpp", "engine/b.h", false},
      {"ui/a.cpp", "engine/b.h", true},
      {"engine/a.cpp", "ui/b.h", false},
      {"store/a.cpp", "store/cipher/b.h", true},
      {"store/cipher/a.cpp", "store/b.h", false},
      {"store/cipher/a.cpp", "platform/b.h", true},
      {"store/cipher/a.cpp", "util/b.h", false},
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
    // LayerOf is dereferenced unchecked, so each path in the table must lie in a layer folder.
    EXPECT_EQ(layers::MayInclude(*layers::LayerOf(c.from), *layers::LayerOf(c.to)), c.allowed) << c.from << " -> " << c.to;
  }
}

TEST_F(LayerTree, UpwardIncludesAreReportedWithFileAndLine) {
  Put("engine/worker.cpp",
      "#include \"engine/worker.h\"\n"
      "#include \"snmp/snmp_get.h\"\n"
      "#include \"ui/layout.h\"\n"
      "// #include \"dialogs/discovery/discovery_dialog.h\"\n"
      "#include <QWidget>\n"
      "#include \"worker_detail.h\"\n"
      "  #  include \"tests/support/run_program.h\"\n");
  Put("store/cipher/key_file.cpp", "#include \"store/cipher/key_file.h\"\n#include \"util/paths.h\"\n");
  Put("store/id_file.cpp", "#include \"store/cipher/id_cipher.h\"\n");
  Put("dialogs/manual_selection/flow.h", "\n#include \"dialogs/discovery_settings/rules.h\"\n");
  // Outside the layers anything may be included.
  Put("tests/engine/worker_test.cpp", "#include \"exports/discovery.h\"\n");

  ExpectExactly(layers::UpwardIncludes(root), {
                                                  "dialogs/manual_selection/flow.h:2 dialogs/discovery_settings/rules.h",
                                                  "engine/worker.cpp:3 ui/layout.h",
                                                  "engine/worker.cpp:7 tests/support/run_program.h",
                                                  "store/cipher/key_file.cpp:2 util/paths.h",
                                              });
}

TEST_F(LayerTree, LibrariesNamingALayerAboveThemAreReported) {
  Put("snmp/CMakeLists.txt", "discovery_library(discovery_snmp DEPS discovery_platform)\n");
  Put("platform/CMakeLists.txt", "discovery_library(discovery_platform)\n");
  Put("engine/CMakeLists.txt",
      "# links discovery_ui? never\n"
      "discovery_library(discovery_engine DEPS discovery_snmp\n"
      "                  discovery_ui Threads::Threads)\n");
  Put("ui/CMakeLists.txt", "discovery_library(discovery_ui DEPS discovery_engine)\n");
  // store/cipher may include platform but not link its library, so the second line is a violation
  // here while the same pair passes as an include.
  Put("store/cipher/CMakeLists.txt",
      "add_library(DSCCIPHER SHARED a.cpp)\ntarget_link_libraries(DSCCIPHER PRIVATE discovery_platform)\n");

  ExpectExactly(layers::UpwardLinks(root), {
                                               "engine/CMakeLists.txt:3 discovery_ui",
                                               "store/cipher/CMakeLists.txt:2 discovery_platform",
                                           });
}

TEST_F(LayerTree, CodeOutsideItsFoldersNamespaceIsReported) {
  Put("engine/worker.cpp",
      "namespace engine {\n"
      "namespace {\n"
      "const char* kText = \"} namespace ui {\";  // namespace ui {\n"
      "}  // namespace\n"
      "}  // namespace engine\n"
      "namespace snmp { class Forward; }\n"
      "/* namespace ui {\n"
      "*/\n"
      "namespace discovery {\n"
      "}\n");
  Put("engine/worker.h", "#pragma once\nnamespace ui {\nclass CDialog;\n}\n");
  // "ids" is opened at depth 1 and not examined. ui (8) lies below snmp_settings (9), so its
  // forward declaration passes.
  Put("dialogs/snmp_settings/layout.h", "namespace snmp_settings {\nnamespace ids {\n}\n}\nnamespace ui { class CDialog; }\n");
  // pugi is no layer; it passes through the list of libraries.
  Put("module/model.h", "namespace pugi { class xml_node; }\nnamespace LDDM {\n}\n");
  // "store::cipher" has to be read as one name to be accepted. platform is refused although its
  // headers may be included, since a namespace is judged by MayUse.
  Put("store/cipher/key.cpp", "namespace store::cipher {\n}\nnamespace platform {\n}\n");
  Put("tests/engine/worker_test.cpp", "namespace worker_test {\n}\n");

  ExpectExactly(layers::ForeignNamespaces(root), {
                                                     "engine/worker.cpp:9 namespace discovery",
                                                     "engine/worker.h:2 namespace ui",
                                                     "store/cipher/key.cpp:3 namespace platform",
                                                 });
}

TEST_F(LayerTree, QtBelowTheWindowsIsReported) {
  Put("engine/worker.cpp", "#include <queue>\n#include <QThread>\n#include \"engine/worker.h\"\n");
  Put("store/cipher/key.cpp", "  #  include <QtCore/QString>\n");
  Put("platform/CMakeLists.txt",
      "# message boxes need Qt? not here\n"
      "discovery_library(discovery_platform DEPS simpleini Qt6::Widgets)\n");
  Put("engine/CMakeLists.txt", "discovery_library(discovery_engine DEPS discovery_store Threads::Threads)\n");
  // A package named in find_package counts even though no target is linked.
  Put("snmp/CMakeLists.txt", "find_package(Qt6 REQUIRED COMPONENTS Core)\n");
  // ui/ and the layers above draw windows, resources/ makes their images at
  // build time; tests sit outside the layers.
  Put("resources/images/make_images.cpp", "#include <QImage>\n");
  Put("ui/dialog_base.h", "#include <QDialog>\n");
  Put("ui/CMakeLists.txt", "discovery_library(discovery_ui DEPS Qt6::Widgets)\n");
  Put("dialogs/discovery/discovery_dialog.cpp", "#include <QTimer>\n");
  Put("tests/engine/worker_test.cpp", "#include <QCoreApplication>\n");

  ExpectExactly(layers::QtBelowTheWindows(root),
                {"engine/worker.cpp:2 QThread", "platform/CMakeLists.txt:2 Qt6::Widgets", "snmp/CMakeLists.txt:1 Qt6",
                 "store/cipher/key.cpp:1 QtCore/QString"});
}

TEST_F(LayerTree, SourcesScriptsAndBuildFilesWithoutTheLicenceLineAreReported) {
  const std::string spdx = "// SPDX-License-Identifier: Apache-2.0\n";
  Put("engine/worker.cpp", spdx + "int x;\n");
  Put("engine/worker.h", "#pragma once\n" + spdx);
  Put("scripts/run.sh", "#!/bin/sh\n# SPDX-License-Identifier: Apache-2.0\n");
  // After "#!" only the second line is looked at; the licence on the third comes too late.
  Put("scripts/late.sh", "#!/bin/sh\n# usage: late.sh\n# SPDX-License-Identifier: Apache-2.0\n");
  // The name has no known ending, so the "#!" alone makes this a file that needs the licence.
  Put("debian/rules", "#!/usr/bin/make -f\nall:\n");
  Put("CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\n");
  Put("cmake/Install.cmake", "# SPDX-License-Identifier: Apache-2.0\n");
  Put("exports/discovery.map", "{ global: f; local: *; };\n");
  Put("examples/host/Makefile", "all:\n");
  // Ends in .in, so it is checked, and the licence text may follow any comment mark, here that of
  // a manual page.
  Put("tools/discovery/discovery.1.in", ".\\\" SPDX-License-Identifier: Apache-2.0\n");
  Put("empty.py", "");
  // Data, documents and settings files carry no licence line.
  Put("bench/results/peers.json", "{}\n");
  Put("tools/cups_backend/cups-backend.conf", "[Backend]\n");
  Put("README.md", "# Discovery\n");

  // Texts joins the place and the target with a blank, and the target of these violations is the
  // licence text itself.
  const std::string line = " SPDX-License-Identifier: Apache-2.0";
  // examples/, debian/ and scripts/ are no layers: this rule goes over the whole tree through
  // TreeFiles. The names sort by character code, so capitals come before small letters.
  ExpectExactly(layers::MissingLicenceLines(root, layers::TreeFiles(root)),
                {"CMakeLists.txt:1" + line, "debian/rules:2" + line, "empty.py:1" + line, "engine/worker.h:1" + line,
                 "examples/host/Makefile:1" + line, "exports/discovery.map:1" + line, "scripts/late.sh:2" + line});
}

// Every tracked source, script and build file (every such file of the tree
// when it is a copy without git) starts with the licence line.
TEST(Layers, EverySourceScriptAndBuildFileNamesItsLicence) {
  const std::filesystem::path root = testing_support::SourceDir();
  const testing_support::ProgramResult git =
      testing_support::RunProgram({"/usr/bin/git", "-C", root.string(), "ls-files", "-z"});
  // With -z git ends each name with a NUL and does not quote unusual characters, so the names can
  // be used as paths directly.
  std::vector<std::string> files;
  if (git.exitCode == 0) {
    // For "a\0b\0" the loop takes "a" and "b"; after the last NUL find returns npos and it stops
    // without adding an empty name.
    for (size_t start = 0, end; (end = git.out.find('\0', start)) != std::string::npos; start = end + 1)
      files.push_back(git.out.substr(start, end - start));
  } else {
    files = layers::TreeFiles(root);
  }
  // An empty or wrong list would give no violations and pass, so a file known to be in the tree
  // must be in it first.
  ASSERT_NE(std::find(files.begin(), files.end(), "engine/worker.cpp"), files.end()) << root;
  const auto found = layers::MissingLicenceLines(root, files);
  EXPECT_TRUE(found.empty()) << Report(found);
}

TEST_F(LayerTree, QtInDialogsAndTheToolkitInterfaceIsReported) {
  Put("dialogs/snmp_settings/dialog.h",
      "#include <QPoint>\n"
      "#include \"ui/dialog_base.h\"\n"
      "class Dialog : public ui::CDialog {\n"
      "  Q_OBJECT\n"
      "  // a QString in a comment is no use of Qt\n"
      "  const char* model = \"QX7735 QString\";\n"
      "  void Paint(QPainter& painter);\n"
      "};\n");
  Put("dialogs/discovery/run.cpp",
      "#include \"ui/qt/dialog_window.h\"\n"
      "void Run() { QMetaObject::invokeMethod(nullptr, [] {}, Qt::QueuedConnection); }\n");
  Put("ui/dialog_base.h", "#include <QtWidgets/QDialog>\nnamespace ui { class CDialog; }\n");
  // The Qt backend is where Qt belongs.
  Put("ui/qt/dialog_window.h", "#include <QDialog>\nclass W : public QDialog { Q_OBJECT };\n");
  // Lies directly in ui/ and is exempt only through the _qt at the end of its name.
  Put("ui/image_list_qt.cpp", "#include <QPixmap>\n");
  // Qt in engine/ is the business of QtBelowTheWindows; this check looks at dialogs/ and ui/
  // alone.
  Put("engine/worker.cpp", "#include <QThread>\n");

  ExpectExactly(layers::QtOutsideTheBackend(root), {
                                                       "dialogs/discovery/run.cpp:1 ui/qt/dialog_window.h",
                                                       "dialogs/discovery/run.cpp:2 QMetaObject",
                                                       "dialogs/snmp_settings/dialog.h:1 QPoint",
                                                       "dialogs/snmp_settings/dialog.h:4 Q_OBJECT",
                                                       "dialogs/snmp_settings/dialog.h:7 QPainter",
                                                       "ui/dialog_base.h:1 QtWidgets/QDialog",
                                                   });
}

TEST(Layers, TheSourceTreeKeepsEveryRule) {
  const std::filesystem::path root = testing_support::SourceDir();
  // LayerFiles skips missing folders, so with a wrong root each check would find nothing and pass.
  // These two files prove that both sources and build files are there.
  ASSERT_TRUE(std::filesystem::is_regular_file(root / "engine" / "worker.cpp")) << root;
  ASSERT_TRUE(std::filesystem::is_regular_file(root / "engine" / "CMakeLists.txt")) << root;
  // Holds the checks that need only the root. MissingLicenceLines also takes a list of files and
  // so has a test of its own.
  struct Rule {
    const char* name;
    std::vector<layers::Violation> (*check)(const std::filesystem::path&);
  };
  const Rule rules[] = {
      {"includes point down", layers::UpwardIncludes},
      {"library links point down", layers::UpwardLinks},
      {"each folder keeps to its namespace", layers::ForeignNamespaces},
      {"no Qt below the windows", layers::QtBelowTheWindows},
      {"Qt only in the toolkit's Qt backend", layers::QtOutsideTheBackend},
  };
  for (const Rule& rule : rules) {
    const auto found = rule.check(root);
    // EXPECT, not ASSERT, so one run reports the violations of each rule even when an earlier one
    // fails.
    EXPECT_TRUE(found.empty()) << rule.name << ":\n" << Report(found);
  }
}

}  // namespace
