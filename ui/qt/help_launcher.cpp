// SPDX-License-Identifier: Apache-2.0
// The help launcher over the browser.
#include "ui/help_launcher.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include "platform/trace.h"
#include "ui/qt/hyperlink.h"

namespace ui {

namespace {

// The default engine: the user's browser, through the shell's "open" of the
// hyperlink control (which tests can observe). It needs a GUI application.
HelpEngine DefaultEngineLookup() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  return [](const std::string& page) { return ui::OpenUrl(QStringLiteral("file://") + QString::fromStdString(page)); };
}

struct LauncherState {
  std::function<HelpEngine()> lookup = DefaultEngineLookup;
  HelpEngine engine;
  bool failed = false;
  std::intptr_t lastWindow = 0;
};

LauncherState& State() {
  static LauncherState state;
  return state;
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string HelpPagePath(const std::string& helpFile, unsigned command, std::uintptr_t data) {
  switch (command) {
    case HH_HELP_CONTEXT: return helpFile + "/" + std::to_string(data) + ".html";
    case HH_DISPLAY_TOPIC: return helpFile + "/index.html";
    default: return "";
  }
}

HelpWindow HtmlHelp(const CDialog* owner, const std::string& helpFile, unsigned command, std::uintptr_t data) {
  LauncherState& state = State();
  if (!state.engine && !state.failed) {
    state.engine = state.lookup ? state.lookup() : HelpEngine();
    if (!state.engine) {
      state.failed = true;
      platform::Trace("help: no help engine; help stays unavailable");
    }
  }
  if (state.failed) return 0;
  if (command == HH_CLOSE_ALL) return 0;
  const std::string page = HelpPagePath(helpFile, command, data);
  if (page.empty() || !IsFile(page)) {
    platform::Trace("help: no page %s", page.c_str());
    return 0;
  }
  if (!state.engine(page)) return 0;
  return ++state.lastWindow;
}

bool IsHelpWindow(HelpWindow window) { return false; }

void CloseHelpWindow(HelpWindow window) {}

void SetEngineLookupForTesting(std::function<HelpEngine()> lookup) {
  LauncherState& state = State();
  state.lookup = lookup ? std::move(lookup) : std::function<HelpEngine()>(DefaultEngineLookup);
  state.engine = {};
  state.failed = false;
}

}  // namespace ui
