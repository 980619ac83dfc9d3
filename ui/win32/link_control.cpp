// SPDX-License-Identifier: Apache-2.0
// SysLink as the toolkit's hyperlink: the text and the CHyperlink of each
// control live in a property of it, freed by its subclass when it goes.
#include "ui/win32/link_control.h"

#include <windows.h>
#include <commctrl.h>

#include "ui/hyperlink.h"
#include "ui/win32/wide_text.h"

namespace ui {

namespace {

constexpr UINT_PTR kLinkSubclass = 0x714C;
constexpr wchar_t kWordJoiner = L'\u2060';

struct LinkState {
  std::string text;
  CHyperlink link;
};

// The control's state, kept as a window property of it.
constexpr wchar_t kStateProperty[] = L"DiscoveryLinkState";

LinkState* StateOf(HWND link) { return link ? static_cast<LinkState*>(GetPropW(link, kStateProperty)) : nullptr; }

LRESULT CALLBACK LinkProcedure(HWND link, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                               DWORD_PTR /*data*/) {
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(link, LinkProcedure, kLinkSubclass);
    delete static_cast<LinkState*>(RemovePropW(link, kStateProperty));
  }
  return DefSubclassProc(link, message, wParam, lParam);
}

std::wstring ShownText(const std::string& text) { return WideText(WithSingleAmpersands(text)); }

// SysLink reads "<a" and "</a" as its markup: an invisible word joiner
// after every "<" shows the same text and leaves nothing to read as a tag.
std::wstring Markup(const std::wstring& shown) {
  if (shown.empty()) return {};
  std::wstring markup = L"<a>";
  for (wchar_t c : shown) {
    markup += c;
    if (c == L'<') markup += kWordJoiner;
  }
  return markup + L"</a>";
}

// The state is our mark: a SysLink of someone else's has none.
bool HasState(HWND link) { return StateOf(link) != nullptr; }

}  // namespace

bool IsLink(HWND window) {
  wchar_t name[32] = {};
  return window && GetClassNameW(window, name, 32) && lstrcmpiW(name, WC_LINK) == 0 && HasState(window);
}

void AttachLink(HWND link) {
  if (!link || HasState(link)) return;
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(link)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(link, text.data(), static_cast<int>(text.size()))));
  auto* state = new LinkState;
  if (!SetPropW(link, kStateProperty, state)) {
    delete state;
    return;
  }
  if (!SetWindowSubclass(link, LinkProcedure, kLinkSubclass, 0)) {
    delete static_cast<LinkState*>(RemovePropW(link, kStateProperty));
    return;
  }
  SetLinkText(link, Utf8Text(text));
}

void SetLinkText(HWND link, const std::string& text) {
  LinkState* state = StateOf(link);
  if (!state) return;
  state->text = text;
  SetWindowTextW(link, Markup(ShownText(text)).c_str());
}

std::string LinkText(HWND link) {
  const LinkState* state = StateOf(link);
  return state ? state->text : std::string();
}

std::wstring LinkShownText(HWND link) { return ShownText(LinkText(link)); }

void ActivateLink(HWND link) {
  LinkState* state = StateOf(link);
  if (!state) return;
  const std::intptr_t result = state->link.Activate(GetDlgCtrlID(link), state->text);
  if (result == 0) return;
  if (result > 32)
    InvalidateRect(link, nullptr, TRUE);
  else
    MessageBeep(MB_OK);
}

}  // namespace ui
