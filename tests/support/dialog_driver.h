// SPDX-License-Identifier: Apache-2.0
// Drives a dialog of the toolkit (ui::CDialog) as a user does, whatever the
// backend: the same test source runs against the Qt dialogs on Linux
// (offscreen platform) and the Win32 dialogs on Windows (under Wine). Each
// backend has its implementation beside this header (qt/, win32/); this one
// names no toolkit.
//
//   dialog_driver::RunModal<CMyDlg>(dialog, [&](CMyDlg& d) {
//     dialog_driver::Click(d, kRadio);               // on its indicator
//     dialog_driver::Type(d, kName, "operator");     // key by key in the field
//     dialog_driver::Press(d, dialog_driver::Key::Enter);
//   });
//
// Clicks go where a person aims (the middle of a button, the indicator of a
// check box or radio), keys go to the control that has the focus, and what
// the dialog shows is read back through the dialog itself (GetItemText,
// IsItemEnabled, IsDlgButtonChecked...) or the readers below. A script that
// leaves its dialog open has it ended with IDCANCEL (without the dialog's
// Cancel handler), so a failing check never hangs a test.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog_base.h"
#include "ui/message_box.h"

namespace dialog_driver {

// Makes the process ready to show dialogs (the application object, the
// common control classes); false when it cannot.
bool Prepare();

// Opens `dialog` modally and runs `script` once it is on screen, from its
// modal loop; returns DoModal's result.
int RunModal(ui::CDialog& dialog, std::function<void()> script);
template <typename Dialog>
int RunModal(Dialog& dialog, std::function<void(Dialog&)> script) {
  return RunModal(static_cast<ui::CDialog&>(dialog), [&dialog, script = std::move(script)] { script(dialog); });
}

// Whether `dialog` is on screen (it has not ended).
bool IsOpen(const ui::CDialog& dialog);

// Processes the dialogs' messages until `condition` holds or `timeoutMs`
// passes; returns whether it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

// Whether the dialog has a control of that ID.
bool HasControl(const ui::CDialog& dialog, int id);

// Clicks button `id` where a user would: a push button in its middle, a
// check box or radio button on its indicator. Fails the test when there is
// no such control or it is disabled.
void Click(const ui::CDialog& dialog, int id);
// Clicks control `id` at `fraction` of its width from the left, halfway
// down: where a user aims at a control's text or at the empty part of a
// control laid out wider than its text.
void ClickAcross(const ui::CDialog& dialog, int id, double fraction);
// The close box of the caption.
void ClickCloseBox(const ui::CDialog& dialog);

// Keys a user presses; they go to the control that has the focus.
enum class Key { Tab, Enter, Escape, Space, Backspace, Up, Down, Home, End, F1 };
void Press(const ui::CDialog& dialog, Key key);
// Alt with `letter`: the control whose mnemonic it is.
void PressAlt(const ui::CDialog& dialog, char letter);

// Types `utf8` one key per character where the focus is at each key.
void TypeAtFocus(const ui::CDialog& dialog, std::string_view utf8);
// Puts the focus into field `id` as a click into it does, then types.
void Type(const ui::CDialog& dialog, int id, std::string_view utf8);
// Pastes `utf8` from the clipboard where the focus is (as Ctrl+V does).
void PasteAtFocus(const ui::CDialog& dialog, std::string_view utf8);
// Moves the text cursor of the focused field to character `position`.
void PlaceCursor(const ui::CDialog& dialog, int position);
// The text cursor's character position in the focused field.
int CursorPosition(const ui::CDialog& dialog);
// The selected part of the text of edit field `id`.
std::string SelectedText(const ui::CDialog& dialog, int id);
// Picks item `index` of combo box `id` with the keyboard: the focus, then
// Down or Up from the item it shows, one item at a time.
void Choose(const ui::CDialog& dialog, int id, int index);

// The ID of the control that has the keyboard focus (a part of a control,
// such as a field of an IPv4 control, counts as the control); 0 when none.
int FocusedId(const ui::CDialog& dialog);

// What an edit field is made to take.
struct EditTraits {
  bool password = false;
  bool readOnly = false;
  int maxLength = 0;
};
EditTraits EditTraitsOf(const ui::CDialog& dialog, int id);
// The items of combo box `id`.
std::vector<std::string> ComboItems(const ui::CDialog& dialog, int id);
// The height of the dialog's client area.
int ClientHeight(const ui::CDialog& dialog);

// Report lists (a list view in report view), read from the control the
// user sees: its columns, its rows' texts and images, the selection.
struct ListColumn {
  std::string header;
  int width = 0;
  bool operator==(const ListColumn&) const = default;
};
std::vector<ListColumn> ListColumns(const ui::CDialog& dialog, int id);
int ListRowCount(const ui::CDialog& dialog, int id);
// The texts of row `row`, one per column; empty when there is no such row.
std::vector<std::string> ListRowTexts(const ui::CDialog& dialog, int id, int row);
// The image a row shows, as its index in the list's small images; -1: none.
int ListRowImage(const ui::CDialog& dialog, int id, int row);
// The selected rows, top to bottom.
std::vector<int> SelectedListRows(const ui::CDialog& dialog, int id);
// Clicks row `row` of list `id` where a user aims at a row: in its first
// column, halfway down. Fails the test when there is no such row or list.
void ClickListRow(const ui::CDialog& dialog, int id, int row);

// Timers of a dialog (ui::CDialog::SetTimer): the interval of timer `id`
// while it runs (0 when it does not), and a watch that calls `tick` each time
// the timer's handler has run, while the watch lives.
int TimerInterval(const ui::CDialog& dialog, int id);
class TimerWatch {
 public:
  TimerWatch(const ui::CDialog& dialog, int id, std::function<void()> tick);
  ~TimerWatch();
  TimerWatch(const TimerWatch&) = delete;
  TimerWatch& operator=(const TimerWatch&) = delete;
  struct State;  // the backend's

 private:
  std::unique_ptr<State> state_;
};

// A control's rectangle by its edges; right and bottom are its last pixels.
struct Box {
  ui::Rect rect;
  int left() const { return rect.x; }
  int top() const { return rect.y; }
  int right() const { return rect.x + rect.width - 1; }
  int bottom() const { return rect.y + rect.height - 1; }
  bool contains(const Box& inner) const {
    return inner.left() >= left() && inner.right() <= right() && inner.top() >= top() && inner.bottom() <= bottom();
  }
};
inline Box ItemBox(const ui::CDialog& dialog, int id) { return {dialog.ItemRect(id)}; }

// Saves a picture of the dialog's client area as
// <build>/test-artifacts/<name>.png, on Windows <name>_windows.png (so that
// the two backends' pictures can sit side by side); returns the path ("" on
// failure).
std::string SaveScreenshot(const ui::CDialog& dialog, const std::string& name);

// Records the message boxes shown while it lives; none of them waits.
struct MessageBoxRecorder {
  std::vector<ui::MessageBoxCall> calls;
  ui::MessageBoxObserver previous;
  MessageBoxRecorder() {
    previous = ui::SetMessageBoxObserver([this](const ui::MessageBoxCall& call) {
      calls.push_back(call);
      return ui::IDOK;
    });
  }
  ~MessageBoxRecorder() { ui::SetMessageBoxObserver(previous); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
};

// <build>/test-artifacts (made on first use).
std::string ArtifactFolder();

}  // namespace dialog_driver
