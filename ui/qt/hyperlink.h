// SPDX-License-Identifier: Apache-2.0
// The hyperlink control: a static text that opens its link in the user's
// browser when clicked. CHyperlink holds the target and opens it; CStaticLink
// is the static text control (a QLabel) that shows the text underlined in
// blue, a hand cursor over it, and opens the link on a left click.
//
// On a click the link is this library's own string of the control's ID when
// there is one, otherwise the control's text; "&&" in it stands for "&".
// An empty link does nothing; a link that cannot be opened beeps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QColor>
#include <QFont>
#include <QLabel>

namespace ui {

// The "open" of the shell: opens a URL or file in the user's browser.
// Returns true when it was handed over. Tests replace it to see what would
// be opened; an empty function restores the browser. Returns the previous one.
using OpenUrlFunction = std::function<bool(const QString& target)>;
OpenUrlFunction SetOpenUrlHook(OpenUrlFunction hook);
bool OpenUrl(const QString& target);

// This library's own string resources by number (a link may take its target
// from the string whose number is the control's ID). None by default.
using StringResourceLookup = std::function<std::optional<std::string>(int number)>;
StringResourceLookup SetStringResourceLookup(StringResourceLookup lookup);

}  // namespace ui

class CHyperlink {
 public:
  CHyperlink() = default;
  explicit CHyperlink(std::string target) : m_strLink(std::move(target)) {}
  virtual ~CHyperlink() = default;

  void SetLink(const std::string& target) { m_strLink = target; }
  const std::string& Link() const { return m_strLink; }

  // Opens the target. The result follows the shell's rule: 0 when the text
  // is empty, greater than 32 on success, 2 (not found) when it could not be
  // opened.
  virtual std::intptr_t OpenTarget();

 private:
  std::string m_strLink;
};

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
