// SPDX-License-Identifier: Apache-2.0
// The help launcher: opens a topic of a dialog's HTML help in the user's
// browser. The help "file" of a dialog is a folder of pages in this
// library's data folder (for example <data folder>/DiscoveryHelp: beside the
// library in a build tree, /usr/share/discovery when installed), one page per context
// number: HELP_CONTEXT with data 1002 opens ".../DiscoveryHelp/1002.html".
//
// The engine that shows pages (the user's browser, through the backend's
// shell "open") is looked up once per process. When there is none, a failure flag is set and every later call
// returns no window without trying again, as the help engine of the hosts'
// platform behaves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {

class CDialog;

// The commands callers use (the HTML Help values).
constexpr unsigned HH_DISPLAY_TOPIC = 0x0000;   // the help's index page
constexpr unsigned HH_HELP_CONTEXT = 0x000F;    // the page of context number `data`
constexpr unsigned HH_CLOSE_ALL = 0x0012;

// A shown help topic; 0 when nothing was shown.
using HelpWindow = std::intptr_t;

// Shows the topic and returns a handle to it, or 0 when there is no engine,
// the command is unknown or the page does not exist.
HelpWindow HtmlHelp(const CDialog* owner, const std::string& helpFile, unsigned command, std::uintptr_t data);

// Whether a topic shown earlier is still open, and the request to close it.
// A page in the user's browser belongs to the browser: it counts as closed
// once handed over, and closing it is left to the user.
bool IsHelpWindow(HelpWindow window);
void CloseHelpWindow(HelpWindow window);

// The page a command shows; "" for commands that show none.
std::string HelpPagePath(const std::string& helpFile, unsigned command, std::uintptr_t data);

// The engine: shows a page file, true when it was handed over.
using HelpEngine = std::function<bool(const std::string& pagePath)>;
// The backend's lookup of its engine; an empty engine when there is none.
HelpEngine LookUpHelpEngine();
// Replaces how the engine is looked up and forgets the engine and the
// failure flag (tests only: the process state is otherwise never reset).
// A lookup that returns an empty engine means "no engine here"; an empty
// lookup restores the default one (the browser).
void SetEngineLookupForTesting(std::function<HelpEngine()> lookup);

}  // namespace ui
