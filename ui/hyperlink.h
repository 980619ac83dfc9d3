// SPDX-License-Identifier: Apache-2.0
// The hyperlink: a target opened by the shell's "open" (a URL or a file in
// the user's browser), and the rule of the link control that a click or
// Enter opens. Each backend has the link control itself (a QLabel of its
// own in ui/qt/, SysLink in ui/win32/) and the shell's "open".
//
// On a click the link is this library's own string of the control's ID when
// there is one, otherwise the control's text; "&&" in it stands for "&".
// An empty link does nothing; a link that cannot be opened beeps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ui {

// The shell's "open": opens a URL or file in the user's browser. Returns
// true when it was handed over. Tests replace it to see what would be
// opened; an empty function restores the shell's. Returns the previous one.
using OpenUrlFunction = std::function<bool(const std::string& target)>;
OpenUrlFunction SetOpenUrlHook(OpenUrlFunction hook);
bool OpenUrl(const std::string& target);

// The backend's own "open" (the hook's default).
bool OpenWithShell(const std::string& target);

// This library's own string resources by number (a link may take its target
// from the string whose number is the control's ID). None by default.
using StringResourceLookup = std::function<std::optional<std::string>(int number)>;
StringResourceLookup SetStringResourceLookup(StringResourceLookup lookup);

// A link's text as it shows and opens: every "&&" as "&".
std::string WithSingleAmpersands(std::string text);

// What a click on link control `controlId` whose text is `windowText` opens
// by the rule above; "" for nothing.
std::string LinkTargetOf(int controlId, const std::string& windowText);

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

  // A click on link control `controlId` showing `windowText`: the link
  // becomes LinkTargetOf's and is opened; 0 when there is nothing to open.
  std::intptr_t Activate(int controlId, const std::string& windowText);

 private:
  std::string m_strLink;
};
