// SPDX-License-Identifier: Apache-2.0
// Creating the QApplication for hosts that have none.
#include "ui/application.h"

#include <cstddef>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace ui {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Connects to a local stream socket (a path, or an abstract name when
// `abstractName` is set); true when something listens there.
bool LocalSocketAnswers(const std::string& path, bool abstractName) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t offset = abstractName ? 1 : 0;
  if (path.size() + offset >= sizeof(address.sun_path)) return false;
  path.copy(address.sun_path + offset, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::close(fd);
  return connected;
}

// An X display: a local one (":N", "unix:N") must answer on its socket; a
// display on another host is taken on trust.
bool XDisplayAvailable() {
  const std::string display = Env("DISPLAY");
  if (display.empty()) return false;
  std::string number;
  if (display.rfind(':', 0) == 0)
    number = display.substr(1);
  else if (display.rfind("unix:", 0) == 0)
    number = display.substr(5);
  else
    return true;
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string socketPath = "/tmp/.X11-unix/X" + number;
  return LocalSocketAnswers(socketPath, true) || LocalSocketAnswers(socketPath, false);
}

bool WaylandDisplayAvailable() {
  std::string display = Env("WAYLAND_DISPLAY");
  if (display.empty()) return false;
  if (display.front() != '/') {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    display = runtime + "/" + display;
  }
  return LocalSocketAnswers(display, false);
}

}  // namespace

bool DisplayAvailable() {
  const std::string platform = Env("QT_QPA_PLATFORM");
  const std::string name = platform.substr(0, platform.find(':'));
  if (name == "offscreen" || name == "minimal") return true;
  if (name == "xcb") return XDisplayAvailable();
  if (name.rfind("wayland", 0) == 0) return WaylandDisplayAvailable();
  if (!name.empty()) return false;  // a platform we cannot check would abort when absent
  return XDisplayAvailable() || WaylandDisplayAvailable();
}

bool EnsureApplication() {
  if (QCoreApplication* existing = QCoreApplication::instance()) return qobject_cast<QApplication*>(existing) != nullptr;
  if (!DisplayAvailable()) return false;
  // Qt keeps references to argc and argv for the life of the application.
  static int argc = 1;
  static char name[] = "discovery";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // kept until the process ends
  return true;
}

}  // namespace ui
