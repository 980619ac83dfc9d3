// SPDX-License-Identifier: Apache-2.0
// The system's message box. Where the toolkit can show windows on this
// thread it shows a modal box (the Qt backend: a QMessageBox); elsewhere it
// writes "caption: text" to stderr and answers with the safe choice. Only
// windows show boxes: the layers below ui/ return their reasons to the
// dialogs and the exports, which show them. An observer lets tests see every box (text,
// caption, flags) and answer it without a window; no product code installs
// one.
#pragma once

#include <functional>
#include <string>

namespace ui {

class CDialog;

// Flags and answers (the Windows values).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxCall {
  std::string text;
  std::string caption;
  unsigned flags = 0;
};

// Returns the answer the observer gives; the box is then not shown.
using MessageBoxObserver = std::function<int(const MessageBoxCall&)>;

// `owner` (may be null) is the dialog the box belongs to.
int MessageBox(const CDialog* owner, const std::string& text, const std::string& caption, unsigned flags);

// Installs an observer (empty function: none); returns the previous one.
MessageBoxObserver SetMessageBoxObserver(MessageBoxObserver observer);

}  // namespace ui
