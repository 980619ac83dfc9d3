// SPDX-License-Identifier: Apache-2.0
// The hyperlink's target, the shell's "open" hook and the link rule.
#include "ui/hyperlink.h"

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

bool OpenUrl(const std::string& target) { return Hook() ? Hook()(target) : OpenWithShell(target); }

StringResourceLookup SetStringResourceLookup(StringResourceLookup lookup) {
  StringResourceLookup previous = std::move(Lookup());
  Lookup() = std::move(lookup);
  return previous;
}

std::string LinkTargetOf(int controlId, const std::string& windowText) {
  std::optional<std::string> own = Lookup() ? Lookup()(controlId) : std::nullopt;
  std::string target = own ? *own : windowText;
  for (std::size_t at = target.find("&&"); at != std::string::npos; at = target.find("&&", at + 1)) target.erase(at, 1);
  return target;
}

}  // namespace ui

std::intptr_t CHyperlink::OpenTarget() {
  if (m_strLink.empty()) return 0;
  return ui::OpenUrl(m_strLink) ? 42 : 2;
}

std::intptr_t CHyperlink::Activate(int controlId, const std::string& windowText) {
  const std::string target = ui::LinkTargetOf(controlId, windowText);
  if (target.empty()) return 0;
  SetLink(target);
  return OpenTarget();
}
