// SPDX-License-Identifier: Apache-2.0
// A host application as the discovery hosts are written: it has its own
// QApplication, loads libDiscovery.so with dlopen, calls DoNetworkDiscoveryEx
// with its module file and, once the call returned, reads the chosen device
// from the user's settings file. It links nothing of the library.
//
// usage: host_discovery LIBRARY MODULE_FILE
//
// While the dialog is open, a zero-delay timer plays the user: Start, wait
// for the run to end with at least one row, click the first row, wait until
// OK is enabled, OK. It prints
//   chosen=<address of the clicked row>
//   result=<what DoNetworkDiscoveryEx returned>
//   <key>=<value> for each "Last Selected" key of the settings file
// and exits 0, or 1 with a reason on stderr.
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "exports/discovery.h"

namespace {

// Control IDs of the discovery dialog, as a host's test automation knows them.
constexpr int kStartStop = 301;
constexpr int kAdvanced = 3;
constexpr int kOk = 1;
constexpr int kDeviceList = 1022;
constexpr int kDeadlineMs = 120000;

QWidget* Control(QWidget* dialog, int id) {
  for (QWidget* child : dialog->findChildren<QWidget*>())
    if (child->property("controlId").isValid() && child->property("controlId").toInt() == id) return child;
  return nullptr;
}

bool Enabled(QWidget* dialog, int id) {
  QWidget* control = Control(dialog, id);
  return control && control->isEnabled();
}

// The user's side of the dialog, one step per timer tick.
class User : public QObject {
 public:
  User() {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
    timer_.start();
  }
  std::string chosen;
  std::string failure;

 private:
  enum class Stage { FindDialog, Running, Confirm, Done };

  void Fail(const std::string& why) {
    failure = why;
    stage_ = Stage::Done;
    if (dialog_) dialog_->reject();
  }

  void Step() {
    if (stage_ == Stage::Done) return;
    if (deadline_.hasExpired()) return Fail("the dialog did not get through stage " + std::to_string(int(stage_)));
    switch (stage_) {
      case Stage::FindDialog: {
        dialog_ = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog_ || !dialog_->isVisible() || !Enabled(dialog_, kStartStop)) return;
        QTest::mouseClick(qobject_cast<QAbstractButton*>(Control(dialog_, kStartStop)), Qt::LeftButton);
        stage_ = Stage::Running;
        return;
      }
      case Stage::Running: {
        // Advanced is disabled while the run goes on.
        auto* list = qobject_cast<QTreeWidget*>(Control(dialog_, kDeviceList));
        if (!list || !Enabled(dialog_, kAdvanced) || list->topLevelItemCount() == 0) return;
        QTreeWidgetItem* first = list->topLevelItem(0);
        chosen = first->text(1).toStdString();
        const QRect row = list->visualItemRect(first);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        stage_ = Stage::Confirm;
        return;
      }
      case Stage::Confirm:
        if (!Enabled(dialog_, kOk)) return;
        QTest::mouseClick(qobject_cast<QAbstractButton*>(Control(dialog_, kOk)), Qt::LeftButton);
        stage_ = Stage::Done;
        return;
      case Stage::Done:
        return;
    }
  }

  QTimer timer_;
  QDeadlineTimer deadline_{kDeadlineMs};
  QDialog* dialog_ = nullptr;
  Stage stage_ = Stage::FindDialog;
};

// The section `section` of an INI file, as key -> value.
std::map<std::string, std::string> ReadSection(const std::string& path, const std::string& section) {
  std::map<std::string, std::string> values;
  std::ifstream file(path);
  std::string line;
  bool inside = false;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    const size_t equals = line.find('=');
    if (inside && equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: host_discovery LIBRARY MODULE_FILE\n";
    return 2;
  }
  QApplication application(argc, argv);
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::cerr << "cannot load " << argv[1] << ": " << dlerror() << "\n";
    return 1;
  }
  auto discover = reinterpret_cast<decltype(&DoNetworkDiscoveryEx)>(dlsym(library, "DoNetworkDiscoveryEx"));
  if (!discover) {
    std::cerr << "no DoNetworkDiscoveryEx\n";
    return 1;
  }

  User user;
  const int result = discover(argv[2]);
  std::cout << "chosen=" << user.chosen << "\n" << "result=" << result << "\n";
  if (!user.failure.empty()) {
    std::cerr << user.failure << "\n";
    return 1;
  }

  // Where the discovery hosts read the outcome.
  const char* home = std::getenv("HOME");
  const char* userName = std::getenv("USER");
  if (!home || !userName) return 1;
  for (const auto& [key, value] : ReadSection(std::string(home) + "/.config/discovery/discovery.ini", userName))
    if (key.rfind("Last Selected", 0) == 0) std::cout << key << "=" << value << "\n";
  return 0;
}
