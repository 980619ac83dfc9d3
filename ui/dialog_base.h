// SPDX-License-Identifier: Apache-2.0
// The base of every modal dialog: a QDialog built from a layout table, with
// the helpers that dialog handlers use on controls found by their numeric ID
// (enable, show, texts, check state, focus), message boxes whose texts are
// language strings, hooks for OK, Cancel and the close box, a key hook that
// sees keys before the controls do, and an optional placement point.
//
// A dialog runs with DoModal(): the controls are built, OnInitDialog() runs,
// and when it returns false the dialog ends at once with -1 without being
// shown. Button 1 calls OnOK(), button 2 and Escape call OnCancel() (Escape
// only while button 2, if there is one, is enabled), the close box calls
// OnClose() (default: OnCancel() when the close box is enabled).
#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/win_types.h"
#include "resources/string_ids.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "util/language_library.h"

class QAbstractButton;
class QKeyEvent;
class QPainter;

namespace ui {

// Dialog results are the message box answers IDOK and IDCANCEL (message_box.h).

// Message box caption string and flags used unless a handler says otherwise.

class CDialog : public QDialog {
  Q_OBJECT

 public:
  // `language` may be null: texts then come from the template, and
  // MessageBoxString reports the missing library.
  explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
  ~CDialog() override;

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

  // Control access by ID (null / no effect when the ID is unknown).
  QWidget* GetDlgItem(int id) const;
  template <typename Widget>
  Widget* Item(int id) const {
    return qobject_cast<Widget*>(GetDlgItem(id));
  }
  void EnableItem(int id, bool enable);
  bool IsItemEnabled(int id) const;
  void ShowItem(int id, bool show);
  bool IsItemVisible(int id) const;
  // Texts of statics (kept as set, shown with the "&" rule), buttons, edits,
  // group boxes, combo boxes (edit text) and IPv4 address controls.
  void SetItemText(int id, const std::string& text);
  std::string GetItemText(int id) const;
  // 0 unchecked, 1 checked, 2 indeterminate.
  void CheckDlgButton(int id, int state);
  int IsDlgButtonChecked(int id) const;
  // The checked radio of the group that starts at `firstId`, as its index
  // in the group; -1 when none is checked. SetRadioGroupValue(-1) clears it.
  int GetRadioGroupValue(int firstId) const;
  void SetRadioGroupValue(int firstId, int index);
  void SetFocusItem(int id);
  // Geometry in dialog client pixels; Resize keeps the top-left corner.
  QRect ItemRect(int id) const;
  void ResizeItem(int id, int width, int height);
  // Runs `handler` when button `id` is clicked.
  void OnClicked(int id, std::function<void()> handler);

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
  // coordinates); without one it is centred over its parent.
  void SetPlacement(QPoint topLeft) { placement_ = topLeft; }
  std::optional<QPoint> Placement() const { return placement_; }

  // Exchange of member data with the controls: save = true reads the
  // controls (OK), false fills them. Returns false to keep the dialog open.
  bool UpdateData(bool save);

 protected:
  virtual bool OnInitDialog() { return true; }
  virtual bool DoDataExchange(bool save) { return true; }
  // Default OK: UpdateData(true), then EndDialog(IDOK).
  virtual void OnOK();
  virtual void OnCancel();
  // Close box: OnCancel() while it is enabled, nothing otherwise.
  virtual void OnClose();
  // Sees every key press of the dialog and its controls first; true eats it.
  virtual bool PreTranslateKey(QKeyEvent* event) { return false; }
  // Paints on the dialog's surface, behind its controls.
  virtual void OnPaint(QPainter& painter) {}

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  // QDialog's own ends (Escape, accept from outside) go through the hooks.
  void accept() override;
  void reject() override;

 private:
  void build();
  bool preTranslateOnce(QKeyEvent* event);

  DialogTemplate template_;
  DialogUnits units_;
  std::unique_ptr<util::LanguageLibrary> language_;
  bool built_ = false;
  bool closeBoxEnabled_ = true;
  std::optional<QPoint> placement_;
  const QEvent* keySeen_ = nullptr;  // the key press the hook saw last, until it ends
};

}  // namespace ui
