// SPDX-License-Identifier: Apache-2.0
// The discovery dialog: construction, opening, animation, help, close box.
#include "dialogs/discovery/discovery_dialog.h"

#include <sys/stat.h>

#include "dialogs/discovery/advanced_settings_handler.h"
#include "dialogs/discovery/discovery_layout.h"
#include "engine/local_network.h"
#include "engine/run_preparation.h"
#include "module/module_model.h"
#include "platform/dynamic_library.h"
#include "resources/string_ids.h"
#include "store/discovery_settings_store.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "util/host_context.h"
#include "util/paths.h"

using namespace discovery_dialog;

CDiscoveryLocal::CDiscoveryLocal(ui::Owner owner) : ui::CDialog(DiscoveryTemplate(), owner) {
  SetLanguageLibrary(std::make_unique<util::LanguageLibrary>());
  session_.m_hLangLib = HasLanguage() ? LanguageLibrary()->handle() : nullptr;
  session_.m_nAppType = g_nAppType;
}

std::string CDiscoveryLocal::HostString(int applicationString, const char* moduleResource) const {
  if (!session_.IsModuleIdentified()) return LoadString(applicationString);
  const LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  if (!module) return "";
  const int number = module->GetResIDs()->GetResID(moduleResource);
  return number >= 0 ? LoadString(number) : std::string();
}

void CDiscoveryLocal::UseV1V2IfV3Unavailable() {
  store::CipherLibrary cipher = store::CipherLibrary::ForHost(util::CurrentHostContext(), session_.m_hLangLib);
  platform::LoadedLibrary support(LoadString(strings::kV3SupportLibrary));
  if (cipher.loaded() && support) return;
  // Without SNMPv3 the host's settings fall back to v1/v2c, as a settings
  // dialog that was never changed would store them.
  store::SnmpSettingsRecord defaults;
  store::WriteToRegistry(defaults, util::CurrentHostContext(0), session_.m_hLangLib);
  store::WriteToIniFile(defaults, session_.m_hLangLib);
}

void CDiscoveryLocal::SaveHostIdFile() {
  const std::string path = CSNMPRegistry(util::CurrentHostContext()).IdFilePath();
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return;
  // Only a file that was read can be put back by Cancel: writing back
  // credentials that were never read would replace the host's file (and its
  // checkpoint copy) with an empty credential set.
  if (!store::ReadIdFile(path, session_.m_savedV3.credentials, Host(), session_.m_hLangLib)) return;
  session_.m_bV3Saved = true;
  session_.m_savedV3.path = path;
}

bool CDiscoveryLocal::OnInitDialog() {
  // Without the language library the dialog does not open.
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return false;
  }
  // The device link starts disabled and empty.
  m_listDevices = ReportListItem(kIdDeviceList);
  EnableItem(kIdDeviceLink, false);
  CollapseLink();

  // SNMPv3 needs the cipher library and the v3 support library.
  UseV1V2IfV3Unavailable();

  // Columns; image lists.
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c)
    m_listDevices->InsertColumn(c, LoadString(kColumns[c].headerString), kColumns[c].width);
  m_imlDevices = ui::ImageList::Bundled(kDeviceImages, kDeviceImageSize, kDeviceImageMask);
  m_imlAnim = ui::ImageList::Bundled(kAnimationImages, kAnimationImageSize, kAnimationImageMask);
  m_listDevices->SetImageList(m_imlDevices);
  m_listDevices->OnItemNotified(
      [this](int row, bool stateChanged, bool selected) { OnItemNotified(row, stateChanged, selected); });
  m_devices.SetObserver([this](engine::DeviceList::Change change, int row) { ShowDeviceChange(change, row); });

  // Where the animation is painted.
  m_ptAnim = ItemRect(kIdAnimationMark).topLeft();

  // The texts shown while the dialog prepares.
  SetItemText(kIdStatus, LoadString(strings::kStatusPreparing));
  SetItemText(kIdLinkCaption, LoadString(strings::kDeviceWebPageLabel));
  SetItemText(kIdStartStop, LoadString(strings::kStart));

  // What the machine offers and what a run searches.
  if (!engine::DetectSearchScope(Host(), session_)) MessageText(store::kLoadFailedText, "", ui::MB_OK);

  // Texts; the controls as the table says for an opened dialog.
  SetWindowTitle(LoadString(strings::kDiscoveryTitle));
  SetItemText(kIdAdvanced, LoadString(strings::kAdvanced));
  SetItemText(kIdManualSelection, LoadString(strings::kManualSelection));
  ShowControlStates(ControlState::kOpened);
  SetItemText(kIdOk, LoadString(strings::kOk));
  SetItemText(kIdCancel, LoadString(strings::kCancel));
  SetItemText(kIdHelp, LoadString(strings::kHelp));

  OnClicked(kIdStartStop, [this] { OnStartStop(); });
  OnClicked(kIdAdvanced, [this] {
    if (m_onAdvanced)
      m_onAdvanced(*this);
    else
      discovery_dialog::OnAdvancedSettings(*this);
  });
  OnClicked(kIdManualSelection, [this] {
    if (m_onManualSelection)
      m_onManualSelection(*this);
    else
      OnManualSelection();
  });
  OnClicked(kIdHelp, [this] { OnHelp(); });

  // The host ID file as it is now, for Cancel; the community too.
  SaveHostIdFile();
  session_.m_strCommunityAtOpen = store::ReadCommNameFromIniFile();
  return true;
}

bool CDiscoveryLocal::DoDataExchange(bool save) {
  if (!save) return true;
  const int kind = store::SettingsLocationKindOf(session_.m_nAppType, session_.m_pModule);
  if (!store::StoreSettings(session_.Scope(), kind)) MessageText(store::kLoadFailedText, "", ui::MB_OK);
  return true;
}

void CDiscoveryLocal::OnAnimationTick() {
  m_nAnimFrame = m_nAnimFrame >= 6 ? 2 : m_nAnimFrame + 1;
  RepaintAnimation();
}

void CDiscoveryLocal::RepaintAnimation() { RepaintNow({m_ptAnim.x, m_ptAnim.y, 32, 32}); }

void CDiscoveryLocal::OnPaint(ui::Painter& painter) { painter.DrawImage(m_imlAnim, m_nAnimFrame, m_ptAnim); }

void CDiscoveryLocal::OnHelp() {
  const std::string file = HostString(strings::kHelpFolder, "HELP");
  m_hHelpWnd = ui::HtmlHelp(this, util::ModuleRelativePath(file), ui::HH_HELP_CONTEXT, kHelpContext);
}

bool CDiscoveryLocal::PreTranslateKey(const ui::KeyPress& key) {
  if (key.key != ui::Key::F1) return false;
  OnHelp();
  return true;
}

void CDiscoveryLocal::OnClose() {
  if (session_.IsDiscovering() || !IsCloseBoxEnabled()) return;
  OnCancel();
}

void CDiscoveryLocal::CollapseLink() { ResizeItem(kIdDeviceLink, 0, kLinkHeight); }

void CDiscoveryLocal::ShowLink(const std::string& text) {
  SetItemText(kIdDeviceLink, text);
  ResizeItem(kIdDeviceLink, ItemTextWidth(kIdDeviceLink) + 2, kLinkHeight);
}

util::HostContext CDiscoveryLocal::Host() const {
  util::HostContext context = util::CurrentHostContext();
  context.appType = session_.m_nAppType;
  return context;
}

bool CDiscoveryLocal::NewerOsTest() const { return engine::RunsIpv6(Host()); }
