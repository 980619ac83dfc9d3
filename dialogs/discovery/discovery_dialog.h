// SPDX-License-Identifier: Apache-2.0
// CDiscoveryLocal: the modal dialog in which a user finds a device on the
// network and picks it. It is a client of its session
// (engine::DiscoverySession, free of Qt), which holds the scope and
// families, whether a run is going, the run number, the plan of the run and
// its worker threads, and what Cancel puts back; the dialog adds the controls
// and asks the session, never a control, what state it is in. The found
// devices live in a model (m_devices) that the list shows. The two worker
// threads read the run's plan and report rows through the dialog's sink,
// which hands them to the GUI thread by posted calls, in order. The GUI
// thread never waits on a worker that waits on it: the sink only posts.
//
// States of the controls (E enabled, D disabled):
//               301        3  4            OK              2  600 link   close
//   opened      E start    E  E/D(no net)  D               E  D, empty   E
//   discovering E stop     D  D            D until a row   D  D, 0 wide  D
//   finished    E start    E  E            E if a row      E  as before  E
//   row chosen  -          -  -            E after query   -  E, link    -
//
// Handlers that open other dialogs (Advanced, Manual Selection) are hooks
// the host wiring fills in; the buttons' enable rules stay here.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/device_list.h"
#include "engine/discovery_session.h"
#include "engine/discovery_sink.h"
#include "engine/run_state.h"
#include "engine/worker.h"
#include "store/discovery_results.h"
#include "store/id_file.h"
#include "ui/dialog_base.h"
#include "ui/help_launcher.h"
#include "ui/image_list.h"
#include "ui/report_list.h"
#include "util/host_context.h"

class CDiscoveryLocal : public ui::CDialog {
 public:
  // Loads the current host's language library (g_nAppType decides which).
  explicit CDiscoveryLocal(ui::Owner owner = {});
  // Ends a run still going (waiting for its threads) before anything goes.
  ~CDiscoveryLocal() override;

  // The session: the scope and families (the caller sets its m_nAppType
  // and families.controllerSearch before DoModal), the runs, the opening
  // snapshot.
  engine::DiscoverySession& Session() { return session_; }
  const engine::DiscoverySession& Session() const { return session_; }

  // --- Set by the caller ---
  void* m_hPrinter = nullptr;
  std::string m_szIniPath;

  // Hooks of the buttons whose dialogs live elsewhere. Empty: the built-in
  // handler runs (advanced_settings_handler.h, OnManualSelection).
  std::function<void(CDiscoveryLocal&)> m_onAdvanced;         // button 3
  std::function<void(CDiscoveryLocal&)> m_onManualSelection;  // button 4
  // What the run's threads call for the network (tests); empty: the real one.
  engine::WorkerBackend m_workerBackend;

  // --- List, selection ---
  // The rows found or typed; m_listDevices shows them.
  engine::DeviceList m_devices;
  ui::ReportList* m_listDevices = nullptr;
  int m_nSelItem = -1;

  // --- Animation and decoration ---
  ui::ImageList m_imlDevices;
  ui::ImageList m_imlAnim;
  int m_nAnimFrame = 1;
  ui::Point m_ptAnim;
  ui::HelpWindow m_hHelpWnd = 0;

  // Handlers (public so that hooks and tests can drive them as the buttons do).
  void OnStartStop();
  void Completion();
  // Whether a run of this dialog runs the IPv6 passes on this system.
  bool NewerOsTest() const;
  void OnHelp();
  void OnItemNotified(int row, bool stateChanged, bool selected);
  void OnManualSelection();
  void AddDeviceRow(const engine::DiscoveredDevice& device);
  // Where the run's threads report (rows go to the list by posted calls).
  engine::DiscoverySink& RunSink();
  // The five texts of every row, in list order.
  std::vector<store::ResultRow> Rows() const;

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose() override;
  bool PreTranslateKey(const ui::KeyPress& key) override;
  void OnPaint(ui::Painter& painter) override;

 private:
  class Sink;
  // The states of the state table above that a run moves the controls through.
  enum class ControlState { kOpened, kDiscovering, kFinished };
  // Sets every control of the table (texts, enabling, close box) for `state`.
  void ShowControlStates(ControlState state);
  // Ends both threads and delivers the rows they posted; returns whether a run was going.
  bool StopThreads();
  void OnRunFinished(int run);
  void OnAnimationTick();
  void RepaintAnimation();
  void CollapseLink();
  void ShowLink(const std::string& text);
  void ClearDeviceList();
  // Mirrors a change of m_devices in the list view.
  void ShowDeviceChange(engine::DeviceList::Change change, int row);
  void StoreLastDiscovered();
  std::string HostString(int applicationString, const char* moduleResource) const;
  // The host context of this dialog's calls: the process-wide one, with the
  // application type the dialog was given.
  util::HostContext Host() const;
  void SaveHostIdFile();
  void UseV1V2IfV3Unavailable();

  // Shared, so that the files that do not define Sink may construct the
  // dialog; only RunSink makes one.
  std::shared_ptr<Sink> sink_;
  bool stoppingThreads_ = false;
  engine::DiscoverySession session_;
};

namespace discovery_dialog {

// The message of results that could not be written: `languageText` (string
// 270; its built-in English text when the library has none) with `reason`
// in the place of its "%s".
std::string ResultsNotSavedText(const std::string& languageText, const std::string& reason);

}  // namespace discovery_dialog
