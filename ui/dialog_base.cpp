// SPDX-License-Identifier: Apache-2.0
// What the dialog base does the same on every toolkit backend: the language
// library and its message boxes, the data exchange and the default ends.
#include "ui/dialog_base.h"

namespace ui {

void CDialog::SetLanguageLibrary(std::unique_ptr<util::LanguageLibrary> library) { language_ = std::move(library); }

std::string CDialog::LoadString(int number, int bufferSize) const {
  return HasLanguage() ? language_->text(number, bufferSize) : std::string();
}

// A caption number of 0 or less means no caption. Without a library there are no strings to load,
// so the load failure is shown instead.
int CDialog::MessageBoxString(int textString, int captionString, unsigned flags) {
  if (!HasLanguage()) return LanguageLibraryMissing();
  return MessageText(LoadString(textString), captionString > 0 ? LoadString(captionString) : std::string(), flags);
}

// Affects the close box only; Escape depends on the Cancel button's state in reject.
void CDialog::EnableCloseBox(bool enable) { closeBoxEnabled_ = enable; }

bool CDialog::UpdateData(bool save) { return DoDataExchange(save); }

void CDialog::OnOK() {
  // A failed exchange leaves the dialog open with the user's input in place.
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() {
  if (closeBoxEnabled_) OnCancel();
}

}  // namespace ui
