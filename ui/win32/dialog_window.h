// SPDX-License-Identifier: Apache-2.0
// The Win32 backend's window of a ui::CDialog: the modal dialog that
// DialogBoxIndirectParamW runs from the layout's in-memory template, owned
// by the owner's window. Its dialog procedure routes the controls'
// notifications to the handlers registered by ID (BN_CLICKED, EN_CHANGE
// through the edit's filter, CBN_SELCHANGE), opens a link on its click or
// Enter, routes buttons 1 and 2 (also Enter and Escape, which the dialog
// manager turns into them) and the close box to the CDialog's hooks, and
// keeps timers and the calls posted from other threads.
//
// Only ui/win32/ and tests include this header.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ui/dialog_base.h"
#include "ui/win32/report_list_view.h"

namespace ui {

class DialogWindow {
 public:
  DialogWindow(CDialog& dialog, HWND owner) : dialog_(dialog), owner_(owner) {}
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  // Runs the dialog of `dialogTemplate` modally; the result of EndDialog.
  int Run(const std::vector<unsigned short>& dialogTemplate);
  void End(int result);

  HWND Handle() const { return window_; }
  HWND Owner() const { return owner_; }
  HWND Item(int id) const { return window_ ? GetDlgItem(window_, id) : nullptr; }

  void AddClicked(int id, std::function<void()> handler) { clicked_[id].push_back(std::move(handler)); }
  void AddChanged(int id, std::function<void()> handler) { changed_[id].push_back(std::move(handler)); }
  void SetFilter(int id, TextFilter filter) { filters_[id] = std::move(filter); }
  // Sets edit `id`'s text without its change handlers.
  void SetTextQuietly(int id, const std::wstring& text);

  void StartTimer(int id, int intervalMs, std::function<void()> handler);
  void StopTimer(int id);
  bool TimerRunning(int id) const { return timers_.count(id) != 0; }
  // The interval of timer `id` while it runs; 0 otherwise.
  int TimerInterval(int id) const {
    const auto found = timers_.find(id);
    return found == timers_.end() ? 0 : found->second.intervalMs;
  }

  void Post(std::function<void()> call);
  void DeliverPosted();

  // The report list of list view `id` (made when the window first opens,
  // kept as long as the dialog: without a window once it has gone); null
  // for any other ID.
  ReportListView* ReportList(int id) const;

  // Shows `bitmap` on button `id`; the window keeps it until the button's
  // next image or its own end.
  void SetButtonBitmap(int id, HBITMAP bitmap);

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Initialise();
  // Each posted call has a message of its own, so that it runs after the
  // messages posted before it (keys, commands) and before those after it.
  void DeliverOnePosted();
  void Command(int id, int code);
  INT_PTR Notify(const NMHDR& notification);
  // Applies edit `id`'s filter to its text and cursor.
  void ApplyFilter(int id);
  void PlaceWindow();
  // Lists: the report lists' objects and the check lists' check boxes, as
  // the window opens; their notifications; letting go of the window's lists.
  void PrepareLists();
  void ListNotified(const NMHDR& header);
  void ReleaseLists();
  // WM_PAINT and WM_PRINTCLIENT: the dialog's paint hook.
  void Paint();
  void PaintOn(HDC context);
  void ReleaseButtonBitmaps();

  CDialog& dialog_;
  HWND owner_ = nullptr;
  HWND window_ = nullptr;
  bool quiet_ = false;  // edits change from code without their handlers
  std::map<int, std::vector<std::function<void()>>> clicked_;
  std::map<int, std::vector<std::function<void()>>> changed_;
  std::map<int, TextFilter> filters_;
  struct RunningTimer {
    int intervalMs = 0;
    std::function<void()> handler;
  };
  std::map<int, RunningTimer> timers_;
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  std::map<int, std::unique_ptr<ReportListView>> reportLists_;
  std::map<int, HBITMAP> buttonBitmaps_;
};

}  // namespace ui
