// SPDX-License-Identifier: Apache-2.0
// The hyperlink control and the shell's "open" of the Qt backend.
#include "ui/qt/hyperlink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace ui {

// Opens link targets through the desktop and runs the link label. The label keeps the dialog's
// text beside the one it shows, takes its link look while painting and turns a left click into
// Activate, which hands the control's ID and the kept text to m_link. Opening needs a
// QGuiApplication; without one OpenWithShell returns false.
bool OpenWithShell(const std::string& target) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(target)));
}

}  // namespace ui

CStaticLink::CStaticLink(const std::string& linkText, bool deleteOnDestroy, QWidget* parent)
    : QLabel(parent), m_link(linkText), m_bDeleteOnDestroy(deleteOnDestroy) {
  setCursor(Qt::PointingHandCursor);
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CStaticLink::SetWindowText(const QString& text) {
  windowText_ = text;
  QString shown = text;
  shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
  setText(shown);
}

bool CStaticLink::IsTextStatic() const { return pixmap().isNull() && frameShape() == QFrame::NoFrame; }

void CStaticLink::applyLinkLook() {
  // The look is made once, at the first paint that finds a plain text; fontMade_ keeps later
  // paints from setting font and palette again.
  if (fontMade_ || !IsTextStatic()) return;
  fontMade_ = true;
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, m_color);
  setPalette(colours);
  setAutoFillBackground(false);
}

void CStaticLink::paintEvent(QPaintEvent* event) {
  applyLinkLook();
  QLabel::paintEvent(event);
}

std::intptr_t CStaticLink::Activate() {
  const std::intptr_t result = m_link.Activate(property("controlId").toInt(), windowText_.toStdString());
  if (result == 0) return 0;
  // As with ShellExecute, only a result above 32 means success; any other nonzero result beeps.
  if (result > 32)
    update();
  else
    QApplication::beep();
  return result;
}

void CStaticLink::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    Activate();
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}
