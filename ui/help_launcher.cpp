// SPDX-License-Identifier: Apache-2.0
// The help launcher over the backend's help engine: the engine is looked up
// once per process; once none was found, help stays unavailable.
#include "ui/help_launcher.h"

#include <filesystem>
#include <system_error>

#include "platform/trace.h"

namespace ui {

namespace {

struct LauncherState {
  std::function<HelpEngine()> lookup = LookUpHelpEngine;
  HelpEngine engine;
  bool failed = false;
  std::intptr_t lastWindow = 0;
};

LauncherState& State() {
  static LauncherState state;
  return state;
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
}

}  // namespace

std::string HelpPagePath(const std::string& helpFile, unsigned command, std::uintptr_t data) {
  switch (command) {
    case HH_HELP_CONTEXT: return helpFile + "/" + std::to_string(data) + ".html";
    case HH_DISPLAY_TOPIC: return helpFile + "/index.html";
    default: return "";
  }
}

HelpWindow HtmlHelp(const CDialog* /*owner*/, const std::string& helpFile, unsigned command, std::uintptr_t data) {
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

bool IsHelpWindow(HelpWindow /*window*/) { return false; }

void CloseHelpWindow(HelpWindow /*window*/) {}

void SetEngineLookupForTesting(std::function<HelpEngine()> lookup) {
  LauncherState& state = State();
  state.lookup = lookup ? std::move(lookup) : std::function<HelpEngine()>(LookUpHelpEngine);
  state.engine = {};
  state.failed = false;
}

}  // namespace ui
