// SPDX-License-Identifier: Apache-2.0
// The base of every modal dialog: a dialog built from a layout table, with
// the helpers that dialog handlers use on controls found by their numeric ID
// (enable, show, texts, check state, focus, combo items, edit filters, check
// list rows, IPv4 addresses, button images), message boxes whose texts are
// language strings, hooks for OK, Cancel and the close box, a key hook that
// sees keys before the controls do, painting, timers, calls posted from
// other threads, and an optional placement point.
//
// The interface names no toolkit: texts are UTF-8, geometry is ui/'s own,
// and the window behind a dialog belongs to the toolkit's backend (Qt on
// Linux, in ui/qt/). A backend builds the window from the same layout table
// (a Win32 one as an in-memory dialog template run by DialogBoxIndirectParam)
// and routes its controls' notifications to the handlers registered here.
//
// A dialog runs with DoModal(): the controls are built, OnInitDialog() runs,
// and when it returns false the dialog ends at once with -1 without being
// shown. Button 1 calls OnOK(), button 2 and Escape call OnCancel() (Escape
// only while button 2, if there is one, is enabled), the close box calls
// OnClose() (default: OnCancel() when the close box is enabled).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win_types.h"
#include "resources/string_ids.h"
#include "ui/geometry.h"
#include "ui/keys.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "ui/painter.h"
#include "ui/report_list.h"
#include "util/language_library.h"

namespace ui {

// Dialog results are the message box answers IDOK and IDCANCEL (message_box.h).

class CDialog;
// The backend's window of a dialog (defined by the backend).
class DialogWindow;

// The window that owns a dialog: another dialog of ours, a host's window
// by its native handle, or none.
struct Owner {
  Owner() = default;
  Owner(const CDialog* ownerDialog) : dialog(ownerDialog) {}  // NOLINT: a dialog is an owner
  static Owner NativeWindow(void* handle) {
    Owner owner;
    owner.nativeHandle = handle;
    return owner;
  }
  const CDialog* dialog = nullptr;
  void* nativeHandle = nullptr;
};

// An edit field's filter, applied while the user types or pastes and to
// texts set by code: takes the field's text and the cursor (a byte offset
// into it), returns the text the field keeps with the cursor moved to match.
using TextFilter = std::function<std::string(const std::string& text, int& cursor)>;

class CDialog {
 public:
  // Texts come from the template until a language library is set (without
  // one, MessageBoxString reports the missing library).
  explicit CDialog(const DialogTemplate& dialogTemplate, Owner owner = {});
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Builds the controls (once), runs OnInitDialog and the modal loop.
  // Returns the result given to EndDialog, or -1 when initialisation failed.
  int DoModal();
  void EndDialog(int result);

  int TemplateId() const { return template_.id; }
  const DialogUnits& Units() const { return units_; }

  // The language library of the dialog (texts of the layout and of
  // MessageBoxString). Replaces the current one; null: none.
  void SetLanguageLibrary(std::unique_ptr<util::LanguageLibrary> library);
  const util::LanguageLibrary* LanguageLibrary() const { return language_.get(); }
  bool HasLanguage() const { return language_ && language_->loaded(); }
  // The library's handle; null without one.
  util::HLANG LanguageHandle() const { return language_ ? language_->handle() : nullptr; }
  // String `number` of the dialog's language library; "" without one.
  std::string LoadString(int number, int bufferSize = static_cast<int>(platform::kTextBufferSize)) const;

  // --- Controls by ID (no effect, false, 0 or "" when the ID is unknown) ---
  void EnableItem(int id, bool enable);
  bool IsItemEnabled(int id) const;
  void ShowItem(int id, bool show);
  bool IsItemVisible(int id) const;
  // Texts of statics (kept as set, shown with the "&" rule), links, buttons,
  // edits, group boxes, combo boxes (edit text; a drop-down list selects the
  // item of that text) and IPv4 address controls. Setting an edit's text
  // raises its change handler, as typing would.
  void SetItemText(int id, const std::string& text);
  std::string GetItemText(int id) const;
  // Puts `text` into edit `id` (through its filter) without raising its
  // change handler, and without touching a field that already shows it.
  void SetEditTextQuietly(int id, std::string_view text);
  // The width in pixels of the text control `id` shows, in its font.
  int ItemTextWidth(int id) const;
  // 0 unchecked, 1 checked, 2 indeterminate.
  void CheckDlgButton(int id, int state);
  int IsDlgButtonChecked(int id) const;
  // The checked radio of the group that starts at `firstId`, as its index
  // in the group; -1 when none is checked. SetRadioGroupValue(-1) clears it.
  int GetRadioGroupValue(int firstId) const;
  void SetRadioGroupValue(int firstId, int index);
  void SetFocusItem(int id);
  // Geometry in dialog client pixels; Resize keeps the top-left corner.
  Rect ItemRect(int id) const;
  void ResizeItem(int id, int width, int height);
  void MoveItem(int id, Point topLeft);
  void SetItemRect(int id, const Rect& rect);
  // Stacking among the dialog's controls.
  void BringItemToFront(int id);
  void SendItemToBack(int id);

  // Handlers: a click of button `id`; a change of control `id` (an edit's
  // text, a combo box's selection, an IPv4 address).
  void OnClicked(int id, std::function<void()> handler);
  void OnChanged(int id, std::function<void()> handler);

  // Edit fields: the most characters a user may enter, the filter, and
  // selecting the whole text.
  void SetTextLimit(int id, int characters);
  void SetTextFilter(int id, TextFilter filter);
  void SelectAllText(int id);

  // Combo boxes. Setting the selection by code raises no change handler.
  void ClearComboItems(int id);
  void AddComboItem(int id, const std::string& text);
  int ComboSelection(int id) const;  // -1 when none
  void SetComboSelection(int id, int index);

  // IPv4 address controls: field 0 in the top byte, blank fields as 0;
  // GetAddress returns the number of fields that are not blank.
  int GetAddress(int id, std::uint32_t& address) const;
  void SetAddress(int id, std::uint32_t address);

  // Check lists: rows of a text and a check box, one current row.
  void ClearRows(int id);
  void AddCheckRow(int id, const std::string& text, bool checked);
  int RowCount(int id) const;
  std::string RowText(int id, int row) const;
  bool IsRowChecked(int id, int row) const;
  void SetRowChecked(int id, int row, bool checked);
  int CurrentRow(int id) const;           // -1 when none
  void SetCurrentRow(int id, int row);    // -1: none, and no row selected
  int SelectedRow(int id) const;          // -1 when none
  // Whether the list shows its scroll bars (always or never).
  void ShowScrollBars(int id, bool vertical, bool horizontal);
  // The height list `id` needs to show `rows` whole rows, frame included
  // (its present height while it has no row to measure).
  int HeightForRows(int id, int rows) const;

  // The report list `id`; null when the dialog has none of that ID.
  ReportList* ReportListItem(int id) const;

  // A button's image, painted once by `paint` on a transparent bitmap of `size`.
  void SetButtonImage(int id, Size size, const std::function<void(Painter&)>& paint);

  // A control made after the layout's, as the builder makes them; it comes
  // after control `tabAfterId` in the Tab order (0: last).
  void AddControl(const ControlSpec& control, int tabAfterId = 0);
  // Static `labelId` names control `controlId` (its mnemonic focuses it,
  // screen readers announce its text).
  void LabelItem(int labelId, int controlId);

  // --- The window ---
  void SetWindowTitle(const std::string& title);
  std::string WindowTitle() const;
  void SetClientSize(Size size);
  // The top-left corner of the window's frame, in screen coordinates.
  Point WindowTopLeft() const;
  // The top-left corner of the owner's top window's frame; {0, 0} without one.
  Point OwnerTopLeft() const;
  // Paints the whole dialog again soon; paints `area` again now.
  void Invalidate();
  void RepaintNow(const Rect& area);

  // Timer `id` calls `handler` every `intervalMs` on the dialog's thread
  // until KillTimer; setting it again restarts it.
  void SetTimer(int id, int intervalMs, std::function<void()> handler);
  void KillTimer(int id);
  bool IsTimerRunning(int id) const;

  // Runs `call` on the dialog's thread, after the calls posted before it;
  // safe from any thread. Calls still queued when the dialog goes are dropped.
  void Post(std::function<void()> call);
  // Runs the calls posted so far now (on the dialog's thread).
  void DeliverPosted();

  // Message boxes. MessageText shows the texts as given. MessageBoxString
  // shows language string `textString` with caption string `captionString`
  // (0: empty caption); without a language library it shows "Could not load
  // language library" with an empty caption instead.
  int MessageText(const std::string& text, const std::string& caption,
                  unsigned flags = ui::MB_OK | ui::MB_ICONERROR);
  int MessageBoxString(int textString, int captionString = strings::kErrorCaption,
                       unsigned flags = ui::MB_OK | ui::MB_ICONERROR);
  int LanguageLibraryMissing();

  // The close box of the caption (and the system menu's Close item).
  void EnableCloseBox(bool enable);
  bool IsCloseBoxEnabled() const { return closeBoxEnabled_; }

  // Where the dialog's top-left corner goes when it opens (screen
  // coordinates); without one it is centred over its owner.
  void SetPlacement(Point topLeft) { placement_ = topLeft; }
  std::optional<Point> Placement() const { return placement_; }

  // Exchange of member data with the controls: save = true reads the
  // controls (OK), false fills them. Returns false to keep the dialog open.
  bool UpdateData(bool save);

  // The backend's window (for the backend, and for tests through it).
  DialogWindow& Window() const { return *window_; }

 protected:
  virtual bool OnInitDialog() { return true; }
  virtual bool DoDataExchange(bool /*save*/) { return true; }
  // Default OK: UpdateData(true), then EndDialog(IDOK).
  virtual void OnOK();
  virtual void OnCancel();
  // Close box: OnCancel() while it is enabled, nothing otherwise.
  virtual void OnClose();
  // Sees every key press of the dialog and its controls first; true eats it.
  virtual bool PreTranslateKey(const KeyPress& /*key*/) { return false; }
  // Paints on the dialog's surface, behind its controls.
  virtual void OnPaint(Painter& /*painter*/) {}

 private:
  friend class DialogWindow;
  void build();

  DialogTemplate template_;
  DialogUnits units_;
  std::unique_ptr<util::LanguageLibrary> language_;
  bool built_ = false;
  bool closeBoxEnabled_ = true;
  std::optional<Point> placement_;
  std::unique_ptr<DialogWindow> window_;
};

}  // namespace ui
