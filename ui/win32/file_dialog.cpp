// SPDX-License-Identifier: Apache-2.0
// The file-open dialog of the Win32 backend: the common Open dialog
// (GetOpenFileNameW) over the owner's window, with the filter's one pattern
// and its extension added to a name typed without one.
#include "ui/file_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "ui/dialog_base.h"
#include "ui/win32/common_controls.h"
#include "ui/win32/dialog_window.h"
#include "ui/win32/wide_text.h"

namespace ui {

std::optional<std::string> PickFileToOpen(const CDialog* owner, const FileFilter& filter) {
  const CommonControlsScope commonControls;
  const std::wstring extension = WideText(filter.extension);
  const std::wstring pattern = L"*." + extension;
  // Pairs of NUL-terminated texts, ended by an empty one.
  std::wstring filterText = WideText(filter.description) + L" (" + pattern + L")";
  filterText += L'\0';
  filterText += pattern;
  filterText += L'\0';
  std::vector<wchar_t> file(32768, L'\0');
  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = owner ? owner->Window().Handle() : nullptr;
  request.lpstrFilter = filterText.c_str();  // c_str() adds the last NUL
  request.nFilterIndex = 1;
  request.lpstrFile = file.data();
  request.nMaxFile = static_cast<DWORD>(file.size());
  request.lpstrDefExt = extension.c_str();
  request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                  OFN_ENABLESIZING;
  if (!GetOpenFileNameW(&request)) return std::nullopt;
  return Utf8Text(file.data());
}

}  // namespace ui
