// SPDX-License-Identifier: Apache-2.0
// Shared pieces of the export tests: binary module files written from a few
// facts, CUPS destinations answered by the test, a watcher that sees whether
// an export opened a dialog, and a helper process that holds a guard.
#pragma once

#include <csignal>

#include <fcntl.h>

#include <map>
#include <optional>

#include <spawn.h>

#include <string>

#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "module/module_model.h"
#include "platform/printer_data.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/temp_environment.h"
#include "ui/message_box.h"

extern char** environ;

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

// CUPS destinations with the given option texts; any other name is unknown.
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

// Sees whether a modal dialog opens while it lives, and cancels any that does.
class DialogWatcher {
 public:
  DialogWatcher() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QDialog* dialog = ui_test::TopModalDialog()) {
        shown_ = true;
        dialog->done(ui::IDCANCEL);
      }
    });
    timer_.start();
  }
  bool shown() const { return shown_; }

 private:
  QTimer timer_;
  bool shown_ = false;
};

// Runs `script` on the dialog an export opens, then closes it with `button`
// (its handler runs, as when a user clicks it) unless the script closed it.
inline void OnExportDialog(std::function<void(QDialog&)> script, int button = ui::IDCANCEL) {
  ui_test::OnNextModal([script = std::move(script), button](QDialog& dialog) {
    QPointer<QDialog> alive(&dialog);
    script(dialog);
    if (alive && alive->isVisible()) ui_test::Click(alive, button);
  });
}

// A helper process (guard_holder) that holds the discovery guard `name`
// until it is killed.
class GuardHolder {
 public:
  explicit GuardHolder(const std::string& name) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    const std::string program = testing_support::BinaryDir() + "/guard_holder";
    std::vector<char*> args = {const_cast<char*>(program.c_str()), const_cast<char*>(name.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    // The holder writes "held" once it has the guard.
    char answer[16] = {};
    ssize_t got = pid_ > 0 ? read(pipeFds[0], answer, sizeof answer - 1) : -1;
    close(pipeFds[0]);
    held_ = got > 0 && std::string(answer, static_cast<size_t>(got)).rfind("held", 0) == 0;
  }
  ~GuardHolder() { Kill(SIGTERM); }
  GuardHolder(const GuardHolder&) = delete;
  GuardHolder& operator=(const GuardHolder&) = delete;

  bool held() const { return held_; }
  // Ends the holder with `signal` and waits for it.
  void Kill(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace exports_test
