// SPDX-License-Identifier: Apache-2.0
// The hyperlink's target, the shell's "open" hook and the link rule.
#include "ui/hyperlink.h"

namespace ui {

namespace {

// A function-local static is built on first use, so another source file's static initialiser can
// already reach the hook.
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
  // A moved-from std::function has an unspecified state, so the assignment below must follow even
  // when the new hook is empty.
  OpenUrlFunction previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

bool OpenUrl(const std::string& target) { return Hook() ? Hook()(target) : OpenWithShell(target); }

StringResourceLookup SetStringResourceLookup(StringResourceLookup lookup) {
  StringResourceLookup previous = std::move(Lookup());
  Lookup() = std::move(lookup);
  return previous;
}

std::string WithSingleAmpersands(std::string text) {
  // The search resumes after the "&" it kept, so each pair collapses once: "&&&&" becomes "&&".
  for (std::size_t at = text.find("&&"); at != std::string::npos; at = text.find("&&", at + 1)) text.erase(at, 1);
  return text;
}

std::string LinkTargetOf(int controlId, const std::string& windowText) {
  // An own string that exists but is empty still wins over the window text, and the click then
  // opens nothing.
  std::optional<std::string> own = Lookup() ? Lookup()(controlId) : std::nullopt;
  return WithSingleAmpersands(own ? *own : windowText);
}

}  // namespace ui

std::intptr_t CHyperlink::OpenTarget() {
  if (m_strLink.empty()) return 0;
  return ui::OpenUrl(m_strLink) ? 42 : 2;
}

std::intptr_t CHyperlink::Activate(int controlId, const std::string& windowText) {
  const std::string target = ui::LinkTargetOf(controlId, windowText);
  if (target.empty()) return 0;
  // The link must be set before OpenTarget, which reads it; an empty target has returned above and
  // leaves the earlier link in place.
  SetLink(target);
  return OpenTarget();
}
