// SPDX-License-Identifier: Apache-2.0
// The activation context of the library's common controls, made once per
// process and kept until it ends.
#include "ui/win32/common_controls.h"

#include <windows.h>
#include <commctrl.h>

#include <mutex>

#include "platform/trace.h"

namespace ui {

namespace {

// Keeps one activation context for the process and activates it for the lifetime of each
// CommonControlsScope. The first scope creates the context and registers the control classes;
// later ones only activate and deactivate.
constexpr WORD kManifestResource = 2;  // ISOLATIONAWARE_MANIFEST_RESOURCE_ID

HANDLE Context() {
  // A failed result is kept too, so creation is not retried.
  static const HANDLE context = [] {
    HMODULE module = nullptr;
    // An address in this code finds the module that holds it, not the host's executable; its
    // reference count stays unchanged, so nothing needs freeing.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Context), &module);
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.hModule = module;
    request.lpResourceName = MAKEINTRESOURCEW(kManifestResource);
    const HANDLE made = CreateActCtxW(&request);
    if (made == INVALID_HANDLE_VALUE) platform::Trace("ui: no common controls 6 context (error %lu)", GetLastError());
    return made;
  }();
  return context;
}

}  // namespace

CommonControlsScope::CommonControlsScope() {
  const HANDLE context = Context();
  active_ = context != INVALID_HANDLE_VALUE && ActivateActCtx(context, &cookie_);
  // Registration follows activation so that it runs in the context just made current.
  static std::once_flag registered;
  std::call_once(registered, [] {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_INTERNET_CLASSES |
                                                      ICC_LINK_CLASS | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
  });
}

CommonControlsScope::~CommonControlsScope() {
  // Activations stack per thread, so a scope must end on its own thread, innermost first.
  if (active_) DeactivateActCtx(0, cookie_);
}

}  // namespace ui
