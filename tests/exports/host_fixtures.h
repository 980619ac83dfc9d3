// SPDX-License-Identifier: Apache-2.0
// What the export tests give a host to work with, on every system: binary
// module files written from a few facts, printer destinations answered by
// the test, message boxes answered and counted, and a fixture of a host with
// a private home and its module loaded.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "exports/export_steps.h"
#include "module/module_model.h"
#include "platform/printer_data.h"
#include "tests/support/temp_environment.h"
#include "ui/message_box.h"
#include "util/host_context.h"

namespace exports_test {

// What a module file says about its host.
struct ModuleFacts {
  std::string key = "NC";
  std::optional<std::string> snmp;             // the "SNMP" check value; none: no such key
  std::optional<std::string> communityValue;   // the "COMMUNITY_NAME" check value
  bool communitySwitch = false;                // resource entry SNMPCOMMNAME = 1
  std::optional<int> settingsString;           // resource entry JOBWATCH_REG_PATH
};

// The XML form of a module for `facts`, with the lab's default device as its
// one product (sysObjectID ...2.3.15.1, model "Lab model").
inline std::string ModuleXml(const ModuleFacts& facts) {
  std::string checks = R"(<Check ID="IPX" Val="NO"/>)";
  if (facts.snmp) checks += R"(<Check ID="SNMP" Val=")" + *facts.snmp + R"("/>)";
  if (facts.communityValue) checks += R"(<Check ID="COMMUNITY_NAME" Val=")" + *facts.communityValue + R"("/>)";
  return R"(<DISCOVERY><Module Key=")" + facts.key +
         R"("><TYPEx32bit><LangDLLPath32>DSCLANG.dll</LangDLLPath32></TYPEx32bit><GenericResIDs>)" +
         (facts.communitySwitch ? R"(<ResID ID="SNMPCOMMNAME" Val="1"/>)" : "") +
         (facts.settingsString ? R"(<ResID ID="JOBWATCH_REG_PATH" Val=")" + std::to_string(*facts.settingsString) + R"("/>)"
                               : std::string()) +
         R"(<ResID ID="BLOWFISH" Val="224"/><ResID ID="HELP" Val="185"/><ResID ID="DISCOVERY_REG_BASE" Val="183"/></GenericResIDs><Products><Product ID="1.3.6.1.4.1.1129.2.3.15" ModelType="1" DriverTypes="PCL"
        SupportedDriversResIDs="181" Enabled="TRUE" DefChecked="TRUE" Checked="TRUE" Found="FALSE" Priority="0"
        Family="2" Key="Lab"><SpecificResIDs><ResID ID="FIND" Val="181"/></SpecificResIDs></Product></Products><Checks>)" +
         checks + "</Checks></Module></DISCOVERY>";
}

// Writes the binary module file of `facts` to `path` (through a module of the
// test's own, not the process-wide one).
inline void WriteModuleFile(const std::string& path, const ModuleFacts& facts) {
  LDDM::CDiscoveryModule module;
  ASSERT_EQ(module.LoadFromXMLText(ModuleXml(facts)), 0);
  ASSERT_EQ(module.SaveToFile(path), 0);
}

// Empties the check values of earlier loads: a binary load merges them, so a
// file without "SNMP" would otherwise keep the value of the file before it.
inline void ForgetModuleChecks() {
  LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  if (!module) return;
  for (const auto& [key, value] : module->Checks.Table().Entries()) module->Checks.SetCheckValue(key, "");
}

// Printer destinations with the given option texts (CUPS option text); any
// other name is an invalid handle.
class FakePrinters {
 public:
  explicit FakePrinters(std::map<std::string, std::string> destinations)
      : destinations_(std::move(destinations)),
        previous_(platform::SetPrinterDestinationLookup([this](const std::string& name) -> std::optional<std::string> {
          auto it = destinations_.find(name);
          if (it == destinations_.end()) return std::nullopt;
          return it->second;
        })) {}
  ~FakePrinters() { platform::SetPrinterDestinationLookup(previous_); }
  FakePrinters(const FakePrinters&) = delete;
  FakePrinters& operator=(const FakePrinters&) = delete;

 private:
  std::map<std::string, std::string> destinations_;
  platform::PrinterDestinationLookup previous_;
};

// Answers every message box with OK and counts them.
struct MessageBoxes {
  int count = 0;
  ui::MessageBoxObserver previous;
  MessageBoxes()
      : previous(ui::SetMessageBoxObserver([this](const ui::MessageBoxCall&) {
          ++count;
          return ui::IDOK;
        })) {}
  ~MessageBoxes() { ui::SetMessageBoxObserver(previous); }
};

// A module host in a private home: the process-wide state reset, the host's
// module loaded (a module host's dialog needs it), and no message box from
// any export, which shows none of its own.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("USER", "tester");
    g_nAppType = 0;
    g_bSnmpV3Support = 0;
    ForgetModuleChecks();
    ASSERT_TRUE(exports::LoadModuleFile(ModuleFile({}).c_str()));
  }
  void TearDown() override { EXPECT_EQ(boxes_.count, 0); }

  std::string ModuleFile(const ModuleFacts& facts, const std::string& name = "host.bin") {
    const std::string path = env_.root() + "/" + name;
    WriteModuleFile(path, facts);
    return path;
  }
  std::string GarbageFile() {
    const std::string path = env_.root() + "/garbage.bin";
    testing_support::WriteFile(path, "not a module");
    return path;
  }

  testing_support::TempEnvironment env_;
  MessageBoxes boxes_;
};

}  // namespace exports_test
