// SPDX-License-Identifier: Apache-2.0
// Starting, stopping and finishing a discovery run, and Cancel.
//
// Rows and the end of a run come from the worker threads through the sink,
// which posts each one to the GUI thread as a queued call: rows arrive in
// the order the query thread added them, and the end after the last row.
// Stop ends the threads first (their posts stay queued), then delivers what
// they posted, then runs Completion once.
#include <QCoreApplication>
#include <QEvent>

#include "dialogs/discovery/discovery_layout.h"
#include "dialogs/discovery/discovery_dialog.h"
#include "ui/device_rows.h"
#include "engine/run_plan.h"
#include "engine/run_preparation.h"
#include "module/module_model.h"
#include "resources/string_ids.h"
#include "store/snmp_settings_store.h"
#include "store/snmp_registry.h"
#include "util/host_context.h"

using namespace discovery_dialog;

// Hands the run's reports to the dialog on its own thread. Detached before
// the dialog goes, after which nothing more is posted.
class CDiscoveryLocal::Sink : public engine::DiscoverySink {
 public:
  explicit Sink(CDiscoveryLocal* dialog) : dialog_(dialog) {}

  void setRun(int run) {
    std::lock_guard lock(mutex_);
    run_ = run;
  }
  void detach() {
    std::lock_guard lock(mutex_);
    dialog_ = nullptr;
  }

  void OnDeviceAdded(const engine::DiscoveredDevice& device) override {
    post([device](CDiscoveryLocal& dialog, int) { dialog.AddDeviceRow(device); });
  }
  void OnDeviceListRepaint() override {
    post([](CDiscoveryLocal& dialog, int) { dialog.m_listDevices->viewport()->update(); });
  }
  void OnMessage(const std::string& text, const std::string& caption) override {
    post([text, caption](CDiscoveryLocal& dialog, int) { dialog.MessageText(text, caption, platform::MB_OK); });
  }
  void OnRunFinished(engine::RunEnd) override {
    post([](CDiscoveryLocal& dialog, int run) { dialog.OnRunFinished(run); });
  }

 private:
  template <typename Call>
  void post(Call call) {
    std::lock_guard lock(mutex_);
    if (!dialog_) return;
    CDiscoveryLocal* dialog = dialog_;
    const int run = run_;
    QMetaObject::invokeMethod(dialog, [dialog, run, call] { call(*dialog, run); }, Qt::QueuedConnection);
  }

  std::mutex mutex_;
  CDiscoveryLocal* dialog_;
  int run_ = 0;
};

void LoadDiscoveryImages();

CDiscoveryLocal::CDiscoveryLocal(QWidget* parent) : ui::CDialog(DiscoveryTemplate(), parent) {
  LoadDiscoveryImages();
  SetLanguageLibrary(std::make_unique<util::LanguageLibrary>());
  m_hLangLib = HasLanguage() ? LanguageLibrary()->handle() : nullptr;
  m_nAppType = g_nAppType;
  m_animTimer.setInterval(kAnimationPeriodMs);
  connect(&m_animTimer, &QTimer::timeout, this, &CDiscoveryLocal::OnAnimationTick);
}

engine::DiscoverySink& CDiscoveryLocal::RunSink() {
  if (!sink_) sink_ = std::make_unique<Sink>(this);
  return *sink_;
}

CDiscoveryLocal::~CDiscoveryLocal() {
  // The threads use this object: end them before any member goes.
  if (sink_) sink_->detach();
  StopWorker();
}

void CDiscoveryLocal::ClearDeviceList() {
  if (m_listDevices) m_listDevices->DeleteAllItems();
}

void CDiscoveryLocal::AddDeviceRow(const engine::DiscoveredDevice& device) {
  if (!m_listDevices) return;
  ui::AppendDeviceRow(*m_listDevices, device,
                      QString::fromStdString(engine::VersionLabel(device.nSnmpVersion, m_hLangLib)));
}

std::vector<discovery_dialog::DeviceRow> CDiscoveryLocal::Rows() const {
  std::vector<discovery_dialog::DeviceRow> rows;
  if (!m_listDevices) return rows;
  for (int r = 0; r < m_listDevices->GetItemCount(); ++r) {
    auto text = [&](int column) { return m_listDevices->GetItemText(r, column).toStdString(); };
    rows.push_back({text(0), text(1), text(2), text(3), text(4)});
  }
  return rows;
}

void CDiscoveryLocal::EnterDiscovering() {
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return;
  }
  EnableCloseBox(false);
  for (int id : {kIdAdvanced, kIdManualSelection, kIdOk, kIdCancel, kIdDeviceLink}) EnableItem(id, false);
  CollapseLink();
  SetItemText(kIdStartStop, LoadString(strings::kStop));
  SetItemText(kIdStatus, LoadString(strings::kStatusSearching));
  ClearDeviceList();
  m_bDiscovering = true;
}

bool CDiscoveryLocal::StopThreads() {
  stoppingThreads_ = true;
  if (!StopWorker()) {
    stoppingThreads_ = false;
    return false;
  }
  // Deliver the rows the threads posted before they ended; the end report
  // among them is left to the caller's Completion.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  stoppingThreads_ = false;
  return true;
}

void CDiscoveryLocal::OnRunFinished(int run) {
  if (stoppingThreads_ || !IsCurrentRun(run)) return;
  // The threads end right after their report; both have ended before the
  // completion brings back the controls that change the scope.
  AwaitWorker();
  Completion();
}

void CDiscoveryLocal::OnStartStop() {
  // A run in progress: end its threads and deliver what they posted; then
  // bring the dialog to rest.
  if (HasLanguage() && GetItemText(kIdStartStop) == LoadString(strings::kStop)) {
    StopThreads();
    const util::HostContext context = Host();
    g_strCommunityName = engine::RunCommunity(context);
    engine::ApplyModuleSelection(context, families);
    Completion();
    return;
  }

  // The plan of the run, from the scope and families as they are now (the
  // Advanced button may have changed them since the last run); with nothing
  // to search for, or no transport, the list is emptied. The dialog's
  // families follow the module selection the run makes.
  const util::HostContext context = Host();
  engine::PlannedRun planned = engine::PlanRun(context, *this, families, engine::PlanOptions(m_hLangLib));
  g_strCommunityName = planned.community;
  engine::ApplyModuleSelection(context, families);
  if (!planned.CanRun()) {
    ClearDeviceList();
    return;
  }

  EnterDiscovering();
  ClearDeviceList();
  m_listDevices->viewport()->update();
  if (!m_bDiscovering) return;
  m_animTimer.start();

  RunSink();
  sink_->setRun(NumberNextRun());
  StartWorker(std::move(*planned.plan), *sink_, m_workerBackend);
}

void CDiscoveryLocal::Completion() {
  m_animTimer.stop();
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return;
  }
  SetItemText(kIdStartStop, LoadString(strings::kStart));
  for (int id : {kIdStartStop, kIdOk, kIdCancel, kIdAdvanced, kIdManualSelection}) EnableItem(id, false);
  SetItemText(kIdStatus, LoadString(strings::kStatusFinishing));
  m_listDevices->viewport()->update();
  for (int id : {kIdStartStop, kIdOk, kIdCancel, kIdAdvanced, kIdManualSelection}) EnableItem(id, true);
  SetItemText(kIdStatus, LoadString(strings::kStatusComplete));
  m_listDevices->viewport()->update();
  const bool wasDiscovering = EndRun();
  m_nAnimFrame = 1;
  RepaintAnimation();
  EnableCloseBox(true);
  EnableItem(kIdOk, m_listDevices->GetSelectedRow() >= 0);
  if (wasDiscovering) StoreLastDiscovered();
  SetFocusItem(kIdStartStop);
}

void CDiscoveryLocal::OnCancel() {
  if (m_bV3Saved) {
    store::CipherLibrary cipher = store::CipherLibrary::ForHost(util::CurrentHostContext(), m_hLangLib);
    if (cipher.loaded()) {
      if (cipher.EncryptIDFile(m_savedV3.path, m_savedV3.credentials))
        store::SyncLastSelectedIdFile(util::CurrentHostContext(), static_cast<int>(store::CheckpointMode::Save));
      else
        MessageText("Unable to Generate IDFIle", "Error", platform::MB_OK | platform::MB_ICONERROR);
    }
  }
  if (ui::IsHelpWindow(m_hHelpWnd)) ui::CloseHelpWindow(m_hHelpWnd);
  store::WriteCommNameToIniFile(m_strCommunityAtOpen);
  EndDialog(ui::IDCANCEL);
}
