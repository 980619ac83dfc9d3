// SPDX-License-Identifier: Apache-2.0
// The host's application and windows as the Qt backend sees them.
#include "ui/host_window.h"

#include <QCoreApplication>
#include <QPoint>
#include <QThread>
#include <QWidget>

#include "ui/application.h"

namespace ui {

std::string WhyNoDialogCanShow() {
  if (!EnsureApplication()) return "no display";
  // Qt makes and runs widgets on its application's thread only.
  if (QThread::currentThread() != QCoreApplication::instance()->thread())
    return "called on another thread than the application's";
  return {};
}

HostWindow FindHostWindow(void* nativeHandle) {
  HostWindow host;
  if (!nativeHandle) return host;
  const QWidget* widget = QWidget::find(reinterpret_cast<WId>(nativeHandle));
  if (!widget) return host;
  const QPoint corner = widget->isWindow() ? widget->frameGeometry().topLeft() : widget->mapToGlobal(QPoint(0, 0));
  host.found = true;
  host.topLeft = {corner.x(), corner.y()};
  return host;
}

}  // namespace ui
