// SPDX-License-Identifier: Apache-2.0
// Starting, stopping and finishing a discovery run, and Cancel.
//
// Rows and the end of a run come from the worker threads through the sink,
// which posts each one to the GUI thread (CDialog::Post): rows arrive in
// the order the query thread added them, and the end after the last row.
// Stop ends the threads first (their posts stay queued), then delivers what
// they posted, then runs Completion once.
#include "dialogs/discovery/discovery_dialog.h"
#include "dialogs/discovery/discovery_layout.h"
#include "engine/run_plan.h"
#include "engine/run_preparation.h"
#include "module/module_model.h"
#include "resources/string_ids.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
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
    post([](CDiscoveryLocal& dialog, int) { dialog.m_listDevices->Refresh(); });
  }
  void OnMessage(const std::string& text, const std::string& caption) override {
    post([text, caption](CDiscoveryLocal& dialog, int) { dialog.MessageText(text, caption, ui::MB_OK); });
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
    dialog->Post([dialog, run, call] { call(*dialog, run); });
  }

  std::mutex mutex_;
  CDiscoveryLocal* dialog_;
  int run_ = 0;
};

engine::DiscoverySink& CDiscoveryLocal::RunSink() {
  if (!sink_) sink_ = std::make_shared<Sink>(this);
  return *sink_;
}

CDiscoveryLocal::~CDiscoveryLocal() {
  // The threads use this object: end them before any member goes.
  if (sink_) sink_->detach();
  session_.StopWorker();
  // The list outlives this part of the dialog: it must not call back into it.
  if (m_listDevices) m_listDevices->OnItemNotified({});
}

void CDiscoveryLocal::ClearDeviceList() { m_devices.Clear(); }

void CDiscoveryLocal::AddDeviceRow(const engine::DiscoveredDevice& device) {
  m_devices.Append(device, engine::VersionLabel(device.nSnmpVersion, session_.m_hLangLib));
}

void CDiscoveryLocal::ShowDeviceChange(engine::DeviceList::Change change, int row) {
  switch (change) {
    case engine::DeviceList::Change::kAppended: {
      const engine::DeviceList::Row& shown = m_devices.At(row);
      const engine::DiscoveredDevice& device = shown.device;
      m_listDevices->InsertItem(row, device.strName, device.Image());
      m_listDevices->SetItemText(row, engine::kColumnAddress, device.strAddress);
      m_listDevices->SetItemText(row, engine::kColumnVersion, shown.versionLabel);
      m_listDevices->SetItemText(row, engine::kColumnLocation, device.strLocation);
      m_listDevices->SetItemText(row, engine::kColumnModel, device.strModel);
      break;
    }
    case engine::DeviceList::Change::kRemoved:
      m_listDevices->DeleteItem(row);
      break;
    case engine::DeviceList::Change::kCleared:
      m_listDevices->DeleteAllItems();
      break;
  }
}

std::vector<store::ResultRow> CDiscoveryLocal::Rows() const {
  std::vector<store::ResultRow> rows;
  for (const engine::DeviceList::Row& row : m_devices.Rows()) {
    const engine::DiscoveredDevice& d = row.device;
    rows.push_back({d.strName, d.strAddress, row.versionLabel, d.strLocation, d.strModel});
  }
  return rows;
}

void CDiscoveryLocal::ShowControlStates(ControlState state) {
  const bool discovering = state == ControlState::kDiscovering;
  SetItemText(kIdStartStop, LoadString(discovering ? strings::kStop : strings::kStart));
  SetItemText(kIdStatus, LoadString(state == ControlState::kOpened        ? strings::kStatusReady
                                    : discovering ? strings::kStatusSearching
                                                  : strings::kStatusComplete));
  EnableItem(kIdStartStop, true);
  EnableItem(kIdAdvanced, !discovering);
  EnableItem(kIdCancel, !discovering);
  // Manual Selection needs some protocol to type an address of; after a
  // run it is offered as the other way to a device the run did not find.
  const bool anyProtocol = session_.bIpv4Available || session_.bIpxAvailable || session_.bIpv6Available;
  EnableItem(kIdManualSelection, state == ControlState::kFinished || (state == ControlState::kOpened && anyProtocol));
  // OK needs a chosen row; during a run it waits for the row's query
  // (OnItemNotified enables it).
  EnableItem(kIdOk, state == ControlState::kFinished && m_listDevices->GetSelectedRow() >= 0);
  // A run starts without a link; after it the link stays as it was.
  if (state != ControlState::kFinished) {
    EnableItem(kIdDeviceLink, false);
    CollapseLink();
  }
  EnableCloseBox(!discovering);
}

bool CDiscoveryLocal::StopThreads() {
  stoppingThreads_ = true;
  if (!session_.StopWorker()) {
    stoppingThreads_ = false;
    return false;
  }
  // Deliver the rows the threads posted before they ended; the end report
  // among them is left to the caller's Completion.
  DeliverPosted();
  stoppingThreads_ = false;
  return true;
}

void CDiscoveryLocal::OnRunFinished(int run) {
  if (stoppingThreads_ || !session_.IsCurrentRun(run)) return;
  // The threads end right after their report; both have ended before the
  // completion brings back the controls that change the scope.
  session_.AwaitWorker();
  Completion();
}

void CDiscoveryLocal::OnStartStop() {
  // A run in progress: end its threads and deliver what they posted; then
  // bring the dialog to rest.
  if (session_.IsDiscovering()) {
    StopThreads();
    const util::HostContext context = Host();
    g_strCommunityName = engine::RunCommunity(context);
    engine::ApplyModuleSelection(context, session_.families);
    Completion();
    return;
  }

  // The plan of the run, from the scope and families as they are now (the
  // Advanced button may have changed them since the last run); with nothing
  // to search for, or no transport, the list is emptied. The session's
  // families follow the module selection the run makes.
  const util::HostContext context = Host();
  engine::PlannedRun planned =
      engine::PlanRun(context, session_, session_.families, engine::PlanOptions(session_.m_hLangLib));
  g_strCommunityName = planned.community;
  engine::ApplyModuleSelection(context, session_.families);
  if (!planned.CanRun()) {
    ClearDeviceList();
    return;
  }
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return;
  }

  ShowControlStates(ControlState::kDiscovering);
  ClearDeviceList();
  SetTimer(kAnimationTimer, kAnimationPeriodMs, [this] { OnAnimationTick(); });

  RunSink();
  sink_->setRun(session_.BeginRun());
  session_.StartWorker(std::move(*planned.plan), *sink_, m_workerBackend);
}

void CDiscoveryLocal::Completion() {
  KillTimer(kAnimationTimer);
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return;
  }
  const bool wasDiscovering = session_.EndRun();
  ShowControlStates(ControlState::kFinished);
  m_nAnimFrame = 1;
  RepaintAnimation();
  if (wasDiscovering) StoreLastDiscovered();
  SetFocusItem(kIdStartStop);
}

void CDiscoveryLocal::OnCancel() {
  if (session_.m_bV3Saved) {
    store::CipherLibrary cipher = store::CipherLibrary::ForHost(util::CurrentHostContext(), session_.m_hLangLib);
    if (cipher.loaded()) {
      if (cipher.EncryptIDFile(session_.m_savedV3.path, session_.m_savedV3.credentials))
        store::SyncLastSelectedIdFile(util::CurrentHostContext(), store::CheckpointMode::Save);
      else
        MessageText("Unable to Generate IDFIle", "Error", ui::MB_OK | ui::MB_ICONERROR);
    }
  }
  if (ui::IsHelpWindow(m_hHelpWnd)) ui::CloseHelpWindow(m_hHelpWnd);
  store::WriteCommNameToIniFile(session_.m_strCommunityAtOpen);
  EndDialog(ui::IDCANCEL);
}
