// SPDX-License-Identifier: Apache-2.0
// The hyperlink control and the shell's "open" on this platform.
#include "ui/qt/hyperlink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace ui {

namespace {
OpenUrlFunction& Hook() {
  static OpenUrlFunction hook;
  return hook;
}
StringResourceLookup& Lookup() {
  static StringResourceLookup lookup;
  return lookup;
}
}  // namespace

OpenUrlFunction SetOpenUrlHook(OpenUrlFunction hook) {
  OpenUrlFunction previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

bool OpenUrl(const QString& target) {
  if (Hook()) return Hook()(target);
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

StringResourceLookup SetStringResourceLookup(StringResourceLookup lookup) {
  StringResourceLookup previous = std::move(Lookup());
  Lookup() = std::move(lookup);
  return previous;
}

namespace {
std::optional<std::string> OwnString(int number) {
  if (!Lookup()) return std::nullopt;
  return Lookup()(number);
}
}  // namespace

}  // namespace ui

std::intptr_t CHyperlink::OpenTarget() {
  if (m_strLink.empty()) return 0;
  return ui::OpenUrl(QString::fromStdString(m_strLink)) ? 42 : 2;
}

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
  std::string target;
  const int id = property("controlId").toInt();
  if (auto own = ui::OwnString(id))
    target = *own;
  else
    target = windowText_.toStdString();
  if (target.empty()) return 0;
  for (size_t at = target.find("&&"); at != std::string::npos; at = target.find("&&", at + 1)) target.erase(at, 1);
  m_link.SetLink(target);
  const std::intptr_t result = m_link.OpenTarget();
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
