// SPDX-License-Identifier: Apache-2.0
// The SNMP settings dialog: initialisation, the enable rules on the widgets,
// the field filter, Restore Default, Browse, and OK with its two saves.
#include "dialogs/snmp_settings/snmp_settings_dialog.h"

#include <array>
#include <memory>

#include "dialogs/snmp_settings/snmp_settings_layout.h"
#include "module/module_model.h"
#include "platform/locations.h"
#include "platform/path_text.h"
#include "platform/trace.h"
#include "platform/win_types.h"
#include "resources/string_ids.h"
#include "ui/file_dialog.h"
#include "util/host_context.h"

namespace {

using namespace snmp_settings;

// Runs the SNMP settings dialog around one record, m_record, with the user name, passwords and
// community text held beside it. OnInitDialog loads the libraries, arranges the widgets, connects
// the handlers, sets the defaults and then reads the host's stored values over them. From then on
// changes end in Reevaluate, which copies the widgets into the members, works out which controls
// are enabled and copies the members back. DoDataExchange does the copying in both directions, so
// a member changed by code must reach its widget before the next read or the change is lost. OnOK
// saves the record, puts the ID file in place for v3, and saves again.
constexpr const char* kGenerationFailedText = "Unable to Generate IDFIle";
constexpr const char* kGenerationFailedCaption = "Error";
// The community field is read whole into a text of the buffer's size.
constexpr std::size_t kCommunityTextLength = platform::kTextBufferSize;

constexpr std::array kLabels = {ids::kUserNameLabel, ids::kAuthProtocolLabel, ids::kAuthPasswordLabel,
                                ids::kPrivProtocolLabel, ids::kPrivPasswordLabel};

// Without a discovery module the result is empty, which never equals the check value the full
// layout asks for, so such a host gets the small layout.
std::string ModuleSnmpCheck() {
  const LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  return module ? module->GetCheckValue("SNMP") : std::string();
}

std::string LimitedText(const ui::CDialog& dialog, int id, std::size_t limit) {
  std::string text = dialog.GetItemText(id);
  if (text.size() > limit) text.resize(limit);
  return text;
}

// A password field's text into guarded memory; the passing copy is wiped.
// (The field's own copy belongs to the toolkit, beyond our reach.)
void TakeSecret(platform::SecretText& secret, const ui::CDialog& dialog, int id, std::size_t limit) {
  std::string text = LimitedText(dialog, id, limit);
  secret = text;
  store::WipeText(text);
}

// The community controls, made when the host asks for a community; the
// layout places them.
ui::ControlSpec CommunityControl(ui::ControlKind kind, int id, const char* text = "") {
  ui::ControlSpec control;
  control.kind = kind;
  control.id = id;
  control.templateText = text;
  return control;
}

}  // namespace

CSNMPSettingsDlg::CSNMPSettingsDlg(ui::Owner owner) : ui::CDialog(SnmpSettingsTemplate(), owner) {
  SetLanguageLibrary(std::make_unique<util::LanguageLibrary>());
  m_pickIdFile = &CSNMPSettingsDlg::PickIdFileWithDialog;
}

// The user name is an ordinary string and is wiped explicitly; the passwords clear their own
// guarded memory.
CSNMPSettingsDlg::~CSNMPSettingsDlg() {
  store::WipeText(m_strUserName);
  m_strAuthPassword.clear();
  m_strPrivPassword.clear();
}

std::optional<std::string> CSNMPSettingsDlg::PickIdFileWithDialog(const ui::CDialog& owner) {
  return ui::PickFileToOpen(&owner, {"ID Files", "id"});
}

bool CSNMPSettingsDlg::OnInitDialog() {
  // The three libraries the dialog keeps while it is open.
  SetLanguageLibrary(std::make_unique<util::LanguageLibrary>());
  const util::HLANG language = LanguageHandle();
  m_cipherLibrary = store::CipherLibrary::ForHost(util::CurrentHostContext(), language);
  m_v3SupportLibrary = platform::LoadedLibrary(LoadString(strings::kV3SupportLibrary));
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return true;
  }

  if (store::HostChecksCommunity(g_nAppType, LDDM::GetDiscoveryModule())) {
    CreateCommunityControls();
    m_bFullCommunityLayout =
        UseFullCommunityLayout(ModuleSnmpCheck(), m_cipherLibrary.loaded(), static_cast<bool>(m_v3SupportLibrary));
    if (!m_bFullCommunityLayout) platform::Trace("Small UI");
    ApplyCommunityLayout(m_bFullCommunityLayout ? FullCommunityLayout() : SmallCommunityLayout());
  }

  UpdateData(false);
  EnableItem(ids::kVersionBoth, m_record.m_bBothAllowed != 0);
  if (HasCommunityField()) {
    SetItemText(ids::kCommunityGroup, LoadString(strings::kCommunityGroup));
    SetItemText(ids::kCommunityLabel, LoadString(strings::kCommunityLabel));
  }
  FillProtocolLists();
  for (int label : kLabels) EnableItem(label, false);
  ComputeLocations(m_record, util::CurrentHostContext(m_nAppType), language);
  ConnectHandlers();

  UpdateData(true);
  OnRestoreDefault();
  if (HasCommunityField()) {
    m_strCommunityName = store::ReadCommNameFromIniFile();
    SetItemText(ids::kCommunityName, m_strCommunityName);
  }

  if (!m_cipherLibrary.loaded()) {
    // Without the cipher library the dialog offers v1/v2c only.
    EnableItem(ids::kVersionV3, false);
    EnableItem(ids::kVersionBoth, false);
    return true;
  }
  ReadStoredSettings();
  Reevaluate();
  return true;
}

void CSNMPSettingsDlg::ConnectHandlers() {
  if (m_bHandlersConnected) return;
  m_bHandlersConnected = true;
  OnClicked(ids::kBrowse, [this] { OnBrowse(); });
  OnClicked(ids::kRestoreDefault, [this] { OnRestoreDefault(); });
  for (int radio : {ids::kVersionV1V2c, ids::kVersionV3, ids::kVersionBoth})
    OnClicked(radio, [this] { Reevaluate(); });
  OnClicked(ids::kOptionIdFile, [this] {
    m_record.m_nSNMPV3Option = store::kOptionIdFile;
    Reevaluate();
  });
  OnClicked(ids::kOptionUserName, [this] {
    m_record.m_nSNMPV3Option = store::kOptionUserName;
    Reevaluate();
  });
  OnChanged(ids::kPrivProtocol, [this] { Reevaluate(); });
  // The filter goes first, so the fields' handlers read the filtered text.
  for (int id : {ids::kUserName, ids::kAuthPassword, ids::kPrivPassword, ids::kCommunityName}) {
    SetTextLimit(id, kMaxFieldLength);
    SetTextFilter(id, &KeepPrintableAscii);
    OnChanged(id, [this] { Reevaluate(); });
  }
}

void CSNMPSettingsDlg::CreateCommunityControls() {
  m_bCommunityField = true;
  AddControl(CommunityControl(ui::ControlKind::StaticText, ids::kCommunityLabel));
  AddControl(CommunityControl(ui::ControlKind::GroupBox, ids::kCommunityGroup));
  // The community field comes after the version group in the tab order.
  AddControl(CommunityControl(ui::ControlKind::Edit, ids::kCommunityName, " "), ids::kVersionBoth);
  SetTextLimit(ids::kCommunityName, kMaxFieldLength);
  LabelItem(ids::kCommunityLabel, ids::kCommunityName);
  SendItemToBack(ids::kCommunityGroup);
}

void CSNMPSettingsDlg::ApplyCommunityLayout(const CommunityLayout& layout) {
  const ui::DialogUnits& units = Units();
  auto place = [&](int id, const ui::Rect& classic) { SetItemRect(id, ScaleClassicPixels(classic, units)); };
  // Moves a group and the controls inside it so the frame lands on `target`.
  auto moveGroup = [&](const std::vector<int>& controls, const ui::Rect& target) {
    const ui::Rect scaled = ScaleClassicPixels(target, units);
    const ui::Point offset = scaled.topLeft() - ItemRect(controls.front()).topLeft();
    for (int id : controls) MoveItem(id, ItemRect(id).topLeft() + offset);
    ResizeItem(controls.front(), scaled.width, scaled.height);
  };

  SetClientSize(ScaleClassicPixels(layout.dialogSize, units));
  place(ids::kCommunityGroup, layout.communityGroup);
  place(ids::kCommunityLabel, layout.communityLabel);
  place(ids::kCommunityName, layout.communityField);
  if (layout.full) {
    moveGroup(VersionGroupControls(), layout.versionGroup);
    moveGroup(SnmpV3GroupControls(), layout.snmpV3Group);
    if (m_placement) SetPlacement(*m_placement);
  } else {
    for (int id : VersionGroupControls()) ShowItem(id, false);
    for (int id : SnmpV3GroupControls()) ShowItem(id, false);
    SetPlacement(layout.position);
  }
  place(ids::kRestoreDefault, layout.restoreDefault);
  place(ids::kOk, layout.ok);
  place(ids::kCancel, layout.cancel);
}

void CSNMPSettingsDlg::FillProtocolLists() {
  const std::pair<int, std::vector<int>> lists[] = {
      {ids::kAuthProtocol, {strings::kAuthHmacMd5, strings::kAuthHmacSha}},
      {ids::kPrivProtocol, {strings::kPrivNone, strings::kPrivDes, strings::kPrivAes128}}};
  for (const auto& [list, texts] : lists) {
    ClearComboItems(list);
    for (int text : texts) AddComboItem(list, LoadString(text));
    SetComboSelection(list, 0);
  }
}

// The fields are read first so the members match the screen, then the store's values replace those
// in the record, and the last step shows the result.
void CSNMPSettingsDlg::ReadStoredSettings() {
  UpdateData(true);
  const util::HLANG language = LanguageHandle();
  ReadSettingsRecord(m_record, util::CurrentHostContext(m_nAppType), language);
  UpdateData(false);
}

bool CSNMPSettingsDlg::DoDataExchange(bool save) {
  if (save) {
    m_strUserName = LimitedText(*this, ids::kUserName, kMaxFieldLength);
    TakeSecret(m_strAuthPassword, *this, ids::kAuthPassword, kMaxFieldLength);
    TakeSecret(m_strPrivPassword, *this, ids::kPrivPassword, kMaxFieldLength);
    m_record.m_nSNMPVersion = GetRadioGroupValue(ids::kVersionV1V2c);
    m_record.m_nSNMPV3Option = GetRadioGroupValue(ids::kOptionIdFile);
    m_record.m_strLastSelectedIDFilePath = GetItemText(ids::kIdFilePath);
    return true;
  }
  // Putting the fields back raises no change handler: a handler would read
  // the fields half put back and undo the rest.
  SetEditTextQuietly(ids::kUserName, m_strUserName);
  SetEditTextQuietly(ids::kAuthPassword, m_strAuthPassword.view());
  SetEditTextQuietly(ids::kPrivPassword, m_strPrivPassword.view());
  if (GetItemText(ids::kIdFilePath) != m_record.m_strLastSelectedIDFilePath)
    SetItemText(ids::kIdFilePath, m_record.m_strLastSelectedIDFilePath);
  SetRadioGroupValue(ids::kVersionV1V2c, m_record.m_nSNMPVersion);
  SetRadioGroupValue(ids::kOptionIdFile, m_record.m_nSNMPV3Option);
  return true;
}

void CSNMPSettingsDlg::Reevaluate() {
  if (m_bEvaluating) return;
  m_bEvaluating = true;
  // The option radios are not read: the option changes only by their clicks.
  const int option = m_record.m_nSNMPV3Option;
  UpdateData(true);
  m_record.m_nSNMPV3Option = option;

  SnmpDialogValues values;
  values.version = m_record.m_nSNMPVersion;
  values.option = m_record.m_nSNMPV3Option;
  values.hasCommunityField = HasCommunityField();
  values.hasCommunityText = HasCommunityField() && !GetItemText(ids::kCommunityName).empty();
  values.hasPickedIdFile = !m_record.m_strLastSelectedIDFilePath.empty();
  values.pickedFileRejected = m_bPickedFileRejected;
  values.hasUserName = !m_strUserName.empty();
  values.hasAuthPassword = !m_strAuthPassword.empty();
  values.hasPrivPassword = !m_strPrivPassword.empty();
  values.privacyIndex = ComboSelection(ids::kPrivProtocol);

  const SnmpControlStates states = EvaluateSnmpControls(values);
  if (states.clearPrivPassword) m_strPrivPassword.clear();
  ApplyControlStates(states);
  UpdateData(false);
  m_bEvaluating = false;
}

// Applies the result of EvaluateSnmpControls and decides nothing itself. The privacy password has
// a flag of its own, because it can be disabled while the other credential fields are enabled.
void CSNMPSettingsDlg::ApplyControlStates(const SnmpControlStates& states) {
  EnableItem(ids::kOptionIdFile, states.optionRadios);
  EnableItem(ids::kOptionUserName, states.optionRadios);
  EnableItem(ids::kIdFilePath, states.idFileControls);
  EnableItem(ids::kBrowse, states.idFileControls);
  for (int id : {ids::kUserName, ids::kAuthPassword, ids::kAuthProtocol, ids::kPrivProtocol})
    EnableItem(id, states.credentialControls);
  for (int label : kLabels) EnableItem(label, states.credentialControls);
  EnableItem(ids::kPrivPassword, states.privPassword);
  if (HasCommunityField()) {
    EnableItem(ids::kCommunityGroup, states.community);
    EnableItem(ids::kCommunityName, states.community);
    EnableItem(ids::kCommunityLabel, states.community);
  }
  EnableItem(ids::kOk, states.ok);
}

void CSNMPSettingsDlg::OnRestoreDefault() {
  UpdateData(true);
  m_record.m_nSNMPVersion = store::kVersionIndexV1V2c;
  m_record.m_nSNMPV3Option = store::kOptionIdFile;
  SetFocusItem(ids::kRestoreDefault);
  for (int list : {ids::kAuthProtocol, ids::kPrivProtocol}) SetComboSelection(list, 0);
  m_strAuthPassword.clear();
  m_record.m_strIDFilePath.clear();
  m_strPrivPassword.clear();
  store::WipeText(m_strUserName);
  // The picked file goes too, before the fields are put back: otherwise the
  // ID file field would hand the old path back at the next change.
  m_record.m_strLastSelectedIDFilePath.clear();
  m_bPickedFileRejected = false;
  UpdateData(false);
  Reevaluate();
  if (HasCommunityField()) SetItemText(ids::kCommunityName, store::kDefaultCommunity);
}

void CSNMPSettingsDlg::OnBrowse() {
  const std::optional<std::string> picked = m_pickIdFile ? m_pickIdFile(*this) : std::nullopt;
  if (!picked) return;
  m_record.m_strLastSelectedIDFilePath = *picked;
  SetItemText(ids::kIdFilePath, *picked);

  store::V3Credentials credentials;
  credentials.authProtocol = 20;
  credentials.privProtocol = 20;
  if (!m_cipherLibrary.DecryptIDFile(*picked, credentials)) {
    // The file stays shown and remembered, OK as it was; it is not accepted.
    m_bPickedFileRejected = true;
    MessageBoxString(strings::kIdFileUnreadable);
    return;
  }
  m_bPickedFileRejected = false;
  Reevaluate();
}

std::string CSNMPSettingsDlg::CommunityFieldText() const {
  return HasCommunityField() ? LimitedText(*this, ids::kCommunityName, kCommunityTextLength) : std::string();
}

void CSNMPSettingsDlg::OnOK() {
  // Only the enabled OK button confirms (not an accept() from elsewhere).
  if (!IsItemEnabled(ids::kOk)) return;
  m_strCommunityText = CommunityFieldText();
  if (CommunityRefused(m_record.m_nSNMPVersion, m_strCommunityText)) {
    MessageBoxString(strings::kCommunityLeadingSpace, strings::kCommunityCaption);
    SetFocusItem(ids::kCommunityName);
    return;
  }
  const int option = m_record.m_nSNMPV3Option;
  UpdateData(true);
  m_record.m_nSNMPV3Option = option;
  const bool usesV3 = m_record.m_nSNMPVersion == store::kVersionIndexV3 || m_record.m_nSNMPVersion == store::kVersionIndexBoth;
  if (usesV3 && option == store::kOptionIdFile && m_bPickedFileRejected) {
    // A file the cipher library cannot read must not replace the host's
    // credentials.
    MessageBoxString(strings::kIdFileUnreadable);
    return;
  }

  SaveSettingsRecord(true);
  if (m_record.m_nSNMPVersion == store::kVersionIndexV1V2c) {
    EndDialog(ui::IDOK);
    return;
  }

  const std::string folder = platform::FolderOf(m_record.m_strGeneratedIDFilePath);
  if (!m_record.m_strGeneratedIDFilePath.empty() && !platform::CreateFolders(folder, 0700))
    platform::Trace("Cannot create the ID file folder %s", folder.c_str());

  if (option == store::kOptionUserName) {
    if (!GenerateIdFile()) {
      MessageText(kGenerationFailedText, kGenerationFailedCaption, ui::MB_OK | ui::MB_ICONERROR);
      return;
    }
    UpdateData(true);
    m_record.m_nSNMPV3Option = option;
    m_record.m_strIDFilePath = m_record.m_strGeneratedIDFilePath;
    UpdateData(false);
  } else {
    store::CopyIdFile(m_record.m_strLastSelectedIDFilePath, m_record.m_strGeneratedIDFilePath);
  }

  SaveSettingsRecord(false);
  CreateCheckpointCopy();
  EndDialog(ui::IDOK);
}

bool CSNMPSettingsDlg::GenerateIdFile() {
  store::V3Credentials credentials;
  credentials.context = store::kGeneratedContext;
  credentials.userName = m_strUserName;
  credentials.authPassword = m_strAuthPassword;
  credentials.privPassword = m_strPrivPassword;
  credentials.authProtocol = store::AuthProtocolCode(ComboSelection(ids::kAuthProtocol));
  credentials.privProtocol = store::PrivProtocolCode(ComboSelection(ids::kPrivProtocol));
  return m_cipherLibrary.EncryptIDFile(m_record.m_strGeneratedIDFilePath, credentials);
}

void CSNMPSettingsDlg::SaveSettingsRecord(bool withCommunity) {
  const util::HLANG language = LanguageHandle();
  WriteSettingsRecord(m_record, util::CurrentHostContext(m_nAppType), language);
  // The store may have changed the last selected path (typed credentials).
  UpdateData(false);

  if (!withCommunity || !HasCommunityField() || m_record.m_nSNMPVersion == store::kVersionIndexV3) return;
  m_strCommunityName = m_strCommunityText;
  // Hosts that keep their settings in the registry read the community there;
  // this dialog, the discovery and the Advanced exchange read it from the
  // settings file, so it goes to both.
  if (store::CommunityInRegistry(util::CurrentHostContext(m_nAppType)))
    store::WriteCommNameToRegistry(store::CommunityKeyPath(LDDM::GetDiscoveryModule()), m_strCommunityName);
  store::WriteCommNameToIniFile(m_strCommunityName);
}

void CSNMPSettingsDlg::CreateCheckpointCopy() const {
  // The checkpoint belongs to the host whose ID file this dialog wrote, and
  // is made only when there is none: the discovery settings and manual
  // selection dialogs take their own when they open, so that their Cancel
  // puts back what was there before this dialog's OK.
  const std::string& idFile = m_record.m_strGeneratedIDFilePath;
  const std::string extension = store::kIdFileExtension;
  if (idFile.size() < extension.size() || idFile.compare(idFile.size() - extension.size(), extension.size(), extension) != 0)
    return;
  const std::string checkpoint = idFile.substr(0, idFile.size() - extension.size()) + store::kCheckpointSuffix;
  store::CopyIdFile(idFile, checkpoint, false);
}

// The language handle must not be used after this; OnInitDialog loads all three libraries afresh.
void CSNMPSettingsDlg::ReleaseLibraries() {
  SetLanguageLibrary(nullptr);
  m_cipherLibrary.reset();
  m_v3SupportLibrary.reset();
}

void CSNMPSettingsDlg::OnClose() {
  ReleaseLibraries();
  ui::CDialog::OnClose();
}
