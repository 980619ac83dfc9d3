// SPDX-License-Identifier: Apache-2.0
// The manual selection dialog: opening, the address kind radios, the SNMP
// settings button, OK and Cancel.
#include "dialogs/manual_selection/manual_selection_dialog.h"

#include "dialogs/manual_selection/manual_selection_layout.h"
#include "dialogs/snmp_settings/snmp_settings_dialog.h"
#include "engine/local_network.h"
#include "module/module_model.h"
#include "store/id_file.h"
#include "store/snmp_settings_store.h"
#include "util/host_context.h"

using namespace manual_selection;

namespace {

// Runs the dialog in which a device address is typed by hand. Opening saves a checkpoint of the
// host ID file, enables the controls for the allowed address kinds and remembers the community.
// The radio handlers keep the two selection flags, which OnOK combines with the field texts and
// the IPv4 control and passes to CheckManualEntry. Only an accepted verdict fills the result
// members and closes with IDOK. Cancel undoes what the SNMP settings dialog may have stored in the
// meantime.
constexpr std::uint32_t kPresetAddress = 0xFFFFFFFFu;  // 255.255.255.255

}  // namespace

CManualSelection::CManualSelection(ui::Owner owner) : ui::CDialog(ManualSelectionTemplate(), owner) {
  SetLanguageLibrary(std::make_unique<util::LanguageLibrary>());
}

CManualSelection::~CManualSelection() = default;

bool CManualSelection::Ipv6SupportedBySystem() {
  return engine::Ipv6OsOffered(g_nAppType, LDDM::GetDiscoveryModule(), engine::SystemMajorVersion());
}

AllowedKinds CManualSelection::Allowed() const {
  // The values are matched to the AllowedKinds members by position, so this order must follow the
  // order of their declaration.
  return {m_bTcpIpAllowed != 0, m_bIpv4Allowed != 0, m_bIpv6Allowed != 0, m_bIpxAllowed != 0};
}

void CManualSelection::ShowSnmpSettingsButtonAsHostSays() {
  ShowItem(ids::kSnmpSettings, store::SnmpSettingsOffered(util::CurrentHostContext()));
}

bool CManualSelection::OnInitDialog() {
  // The host ID file as it is at opening, for Cancel: the SNMP settings
  // dialog opened from here may replace it.
  store::SyncLastSelectedIdFile(util::CurrentHostContext(), store::CheckpointMode::Save);
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return false;
  }
  ShowSnmpSettingsButtonAsHostSays();

  // CheckIpv4 refuses this preset, so an IPv4 control left untouched does not pass as an address
  // when OK is pressed.
  SetAddress(ids::kIpv4Address, kPresetAddress);

  // Everything starts disabled, and the blocks below enable only what is allowed; a kind that is
  // not allowed needs no code of its own.
  for (int id : {ids::kIpv4Choice, ids::kIpv4Address, ids::kIpv4Label, ids::kIpv6Choice, ids::kIpv6Address,
                 ids::kIpv6Label})
    EnableItem(id, false);
  if (m_bIpv4Allowed) {
    EnableItem(ids::kIpv4Choice, true);
    CheckDlgButton(ids::kIpv4Choice, 1);
    EnableItem(ids::kIpv4Address, true);
    EnableItem(ids::kIpv4Label, true);
    m_bIpv4Selected = 1;
    m_bIpv6Selected = 0;
  }
  if (m_bIpv6Allowed && Ipv6SupportedBySystem()) {
    EnableItem(ids::kIpv6Choice, true);
    // When both kinds are allowed IPv4 stays selected, and the IPv6 field waits disabled until its
    // radio is clicked.
    if (!m_bIpv4Allowed) {
      CheckDlgButton(ids::kIpv6Choice, 1);
      EnableItem(ids::kIpv6Address, true);
      EnableItem(ids::kIpv6Label, true);
      m_bIpv6Selected = 1;
      m_bIpv4Selected = 0;
    }
  }
  if (!m_bIpxAllowed)
    for (int id : {ids::kIpxNetwork, ids::kIpxNode, ids::kIpxLabel, ids::kIpxSeparator}) EnableItem(id, false);

  OnClicked(ids::kIpv4Choice, [this] { OnChooseIpv4(); });
  OnClicked(ids::kIpv6Choice, [this] { OnChooseIpv6(); });
  OnClicked(ids::kSnmpSettings, [this] { OnSnmpSettings(); });

  // Must be read before the user can open the SNMP settings dialog, which may overwrite the stored
  // community. OnCancel writes this value back, and the flow compares against it after OK.
  m_strCommunityAtOpen = store::ReadCommNameFromIniFile();
  return true;
}

// Moves five text fields between controls and members, the direction given by save. The IPv4
// control and the selection flags are not in the table: OnOK reads the control itself, and the
// radio handlers set the flags.
bool CManualSelection::DoDataExchange(bool save) {
  struct Field {
    int id;
    std::string* value;
  };
  const Field fields[] = {{ids::kLocation, &m_strLocationField},
                          {ids::kName, &m_strNameField},
                          {ids::kIpxNetwork, &m_strIpxNetwork},
                          {ids::kIpxNode, &m_strIpxNode},
                          {ids::kIpv6Address, &m_strIpv6Text}};
  for (const Field& field : fields) {
    if (save)
      *field.value = GetItemText(field.id);
    else
      SetItemText(field.id, *field.value);
  }
  return true;
}

void CManualSelection::OnChooseIpv4() {
  if (!m_bTcpIpAllowed) return;
  // The two flags change together so that at most one is set; CheckManualEntry tests IPv4 first
  // and would ignore IPv6 if both were.
  m_bIpv4Selected = 1;
  m_bIpv6Selected = 0;
  EnableItem(ids::kIpv4Address, true);
  EnableItem(ids::kIpv4Label, true);
  EnableItem(ids::kIpv6Label, false);
  EnableItem(ids::kIpv6Address, false);
}

void CManualSelection::OnChooseIpv6() {
  if (!m_bTcpIpAllowed || !m_bIpv6Allowed) return;
  m_bIpv6Selected = 1;
  m_bIpv4Selected = 0;
  EnableItem(ids::kIpv4Address, false);
  EnableItem(ids::kIpv4Label, false);
  EnableItem(ids::kIpv6Label, true);
  EnableItem(ids::kIpv6Address, true);
}

void CManualSelection::OnSnmpSettings() {
  CSNMPSettingsDlg settings(this);
  settings.SetBothAllowed(false);
  settings.SetApplicationType(g_nAppType);
  settings.SetPlacementPoint(OwnerTopLeft().x, m_nPlacementY);
  // The result is not needed: on OK the settings dialog has already written its settings to the
  // store.
  settings.DoModal();
}

void CManualSelection::FocusField(int id, bool clear) {
  SelectAllText(id);
  if (clear) SetItemText(id, "");
  SetFocusItem(id);
}

void CManualSelection::OnOK() {
  UpdateData(true);
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return;
  }

  ManualEntryFields fields;
  fields.name = m_strNameField;
  fields.location = m_strLocationField;
  fields.ipxNetwork = m_strIpxNetwork;
  fields.ipxNode = m_strIpxNode;
  fields.ipv6Text = m_strIpv6Text;
  fields.ipv4Selected = m_bIpv4Selected != 0;
  fields.ipv6Selected = m_bIpv6Selected != 0;
  std::uint32_t address = 0;
  GetAddress(ids::kIpv4Address, address);
  // The first byte of the address is the highest: 0xC0A80001 becomes 192, 168, 0, 1.
  fields.ipv4 = {static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
                 static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};

  const ManualEntryVerdict verdict = CheckManualEntry(fields, Allowed());
  if (!verdict.accepted()) {
    MessageBoxString(verdict.messageString);
    FocusField(verdict.focusControl, verdict.clearName);
    // FocusField emptied only the control; the member is cleared as well so that the two agree.
    if (verdict.clearName) m_strNameField.clear();
    return;
  }
  // The results are set only after acceptance, so a refused attempt leaves them as they were.
  m_strAddress = verdict.addressText;
  m_strName = m_strNameField;
  m_strLocation = m_strLocationField;
  EndDialog(ui::IDOK);
}

void CManualSelection::OnCancel() {
  store::SyncLastSelectedIdFile(util::CurrentHostContext(), store::CheckpointMode::Restore);
  store::WriteCommNameToIniFile(m_strCommunityAtOpen);
  EndDialog(ui::IDCANCEL);
}
