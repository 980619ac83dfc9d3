// SPDX-License-Identifier: Apache-2.0
// The hyperlink control of the Qt backend: CStaticLink is the static text
// control (a QLabel) that shows the text underlined in blue, a hand cursor
// over it, and opens its link (ui/hyperlink.h's rule) on a left click.
#pragma once

#include <cstdint>
#include <string>

#include <QColor>
#include <QFont>
#include <QLabel>

#include "ui/hyperlink.h"

class CStaticLink : public QLabel {
  Q_OBJECT

 public:
  explicit CStaticLink(const std::string& linkText = "", bool deleteOnDestroy = false, QWidget* parent = nullptr);

  CHyperlink m_link;
  QColor m_color{0, 0, 255};
  // Set when a window is attached that nothing else owns: the control then
  // deletes itself when its parent goes. Children of a dialog are owned by it.
  bool m_bDeleteOnDestroy = false;

  // The text as the dialog set it (with "&&" for "&"); what the label shows
  // is this text with the mnemonic rule applied.
  void SetWindowText(const QString& text);
  QString WindowText() const { return windowText_; }

  // True for a text static (left, centred or right text); a picture or frame
  // keeps the default colours.
  bool IsTextStatic() const;

  // What a left click does (also called by tests): opens the link; returns
  // the OpenTarget result, 0 when there was nothing to open.
  std::intptr_t Activate();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void applyLinkLook();

  QString windowText_;
  bool fontMade_ = false;
};
