// SPDX-License-Identifier: Apache-2.0
// libDiscovery.so as hosts see it from outside: exactly the eighteen exports
// in its dynamic symbol table, the only program file that loads Qt, and
// `discovery call`, which loads it with dlopen as a host does, including in a
// process without any display.
#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "exports/discovery.h"
#include "tests/exports/export_names.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"

namespace {

using testing_support::BinaryDir;
using testing_support::RunProgram;

using exports_test::kExportNames;

TEST(LibrarySurface, DynamicSymbolsAreExactlyTheEighteenExports) {
  const testing_support::ProgramResult nm =
      RunProgram({"/usr/bin/nm", "-D", "--defined-only", "--format=posix", BinaryDir() + "/libDiscovery.so"});
  ASSERT_EQ(nm.exitCode, 0) << nm.err;
  std::set<std::string> defined;
  std::istringstream lines(nm.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, type;
    fields >> name >> type;
    // A local entry binds nothing outside the library: the linker keeps one
    // when a weak object of ours (a typeinfo of the standard library) is
    // also defined by a library it links (Qt), and the version script makes
    // it local.
    // (nm: lower case is local, except u, v and w, which are global.)
    const bool local = type.size() == 1 && std::islower(static_cast<unsigned char>(type[0])) &&
                       std::string("uvw").find(type) == std::string::npos;
    if (local) continue;
    EXPECT_EQ(type, "T") << name << " is not a function";
    defined.insert(name);
  }
  EXPECT_EQ(defined, kExportNames);
}

// Hosts dlopen the name the header gives; the build must give the library
// that SONAME, or an installed host finds nothing (or an older ABI).
TEST(LibrarySurface, SonameIsTheFileNameTheHeaderGivesHosts) {
  const testing_support::ProgramResult readelf =
      RunProgram({"/usr/bin/readelf", "-d", BinaryDir() + "/libDiscovery.so"});
  ASSERT_EQ(readelf.exitCode, 0) << readelf.err;
  // The closing bracket makes the match exact at the end: a SONAME that only begins with the
  // header's name, such as one with an extra version suffix, does not pass.
  EXPECT_NE(readelf.out.find("Library soname: [" DISCOVERY_LIBRARY_FILE "]"), std::string::npos) << readelf.out;
}

// Only the library draws windows: the tool (whose call subcommand loads the
// library with dlopen) and the CUPS backend, which never show one, load no
// Qt at all.
TEST(LibrarySurface, OnlyTheLibraryLoadsQt) {
  struct Case {
    const char* file;
    bool loadsQt;
  };
  for (const Case c : {Case{"libDiscovery.so", true}, Case{"discovery", false}, Case{"cups-backend", false}}) {
    const testing_support::ProgramResult ldd = RunProgram({"/usr/bin/ldd", BinaryDir() + "/" + c.file});
    ASSERT_EQ(ldd.exitCode, 0) << c.file << ": " << ldd.err;
    EXPECT_EQ(ldd.out.find("libQt6") != std::string::npos, c.loadsQt) << c.file << ":\n" << ldd.out;
  }
}

// Runs `discovery call ARGS...`.
testing_support::ProgramResult Call(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BinaryDir() + "/discovery", "call"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv);
}

TEST(DiscoveryCall, CallsTheLibraryAndPrintsWhatItReturned) {
  testing_support::TempEnvironment env;
  env.set("USER", "tester");
  struct Case {
    std::vector<std::string> args;
    std::string output;
  };
  const std::vector<Case> cases = {
      {{"GetPrinterAddress", "NULL", "3"}, "GetPrinterAddress returned strAddress=\"\" nResult=1\n"},
      {{"GetPrinterAddressEx", "x", "3", env.root() + "/missing.bin"},
       "GetPrinterAddressEx returned strAddress=\"\" nResult=0\n"},
      {{"DoNetworkDiscoveryInstaller"}, "DoNetworkDiscoveryInstaller returned 1\n"},
      {{"IsControllerCompatible", "NULL"}, "IsControllerCompatible returned 0\n"},
      {{"CallSNMPSettingsDlgFaxEx1", "NULL", "NULL", "NULL"}, "CallSNMPSettingsDlgFaxEx1 returned -600\n"},
      {{"CallSNMPSettingsDlgFaxEx1", "/x.bin", "NULL", "NULL"}, "CallSNMPSettingsDlgFaxEx1 returned -546\n"},
      {{"DoNetworkDiscovery", "129", "1"},
       "DoNetworkDiscovery returned 0\nsettings file: " + env.home() +
           "/.config/discovery/discovery.ini [tester]\n"
           "refused: this call stored nothing; the keys below, if any, are from an earlier discovery\n"
           "Last Selected IP=198.18.0.9\n"},
  };
  // An earlier discovery's choice, which a refused call must not pass off as its own.
  const std::string settings = env.home() + "/.config/discovery/discovery.ini";
  const std::string earlier = "[Tester]\nLast Selected IP=198.18.0.9\n";
  testing_support::WriteFile(settings, earlier);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const testing_support::ProgramResult result = Call(c.args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.output);
  }
  EXPECT_EQ(testing_support::ReadFile(settings), earlier) << "the call's own key stays behind";
}

// In order: no export name, an unknown one, one argument too few, a non-number, a number beyond a
// 32-bit int (maximum 2147483647), and text where a window handle belongs.
TEST(DiscoveryCall, RefusesWhatIsNoCall) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"NoSuchExport"}, {"DoNetworkDiscovery", "141"}, {"DoNetworkDiscovery", "x", "0"},
           {"DoNetworkDiscovery", "99999999999", "0"}, {"CallSNMPSettingsDlgEx1", "a", "window", "b"}}) {
    SCOPED_TRACE(args.empty() ? "none" : args.front());
    const testing_support::ProgramResult result = Call(args);
    EXPECT_EQ(result.exitCode, 2);
    // Empty stdout shows that no result line was printed for a refused call.
    EXPECT_TRUE(result.out.empty());
  }
}

// A host process without any display: the exports that must show a dialog
// return their failure result, and the process lives on to print it.
TEST(DiscoveryCall, WithoutDisplayDialogExportsFailAndTheHostLives) {
  testing_support::TempEnvironment env;
  env.set("USER", "tester");
  // QT_QPA_PLATFORM has to go as well, since it could select a Qt platform that needs no display.
  for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.set(variable, std::nullopt);
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  const std::vector<Case> cases = {
      {{"DoNetworkDiscovery", "141", "0"}, "DoNetworkDiscovery returned 0"},
      {{"CallSNMPSettingsDlg", "129", "1"}, "CallSNMPSettingsDlg returned 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const testing_support::ProgramResult result = Call(c.args);
    // Qt aborts a process that builds a QApplication without a usable platform, and an abort would
    // not give exit code 0.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Only the first line is compared, because DoNetworkDiscovery is followed by lines about the
    // settings file.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.firstLine);
  }
}

}  // namespace
