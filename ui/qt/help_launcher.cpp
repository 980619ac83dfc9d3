// SPDX-License-Identifier: Apache-2.0
// The help engine of the Qt backend: the user's browser, through the shell's
// "open" of the hyperlink (which tests can observe). It needs a GUI
// application.
#include "ui/help_launcher.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "ui/hyperlink.h"

namespace ui {

HelpEngine LookUpHelpEngine() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  return [](const std::string& page) { return OpenUrl("file://" + page); };
}

}  // namespace ui
