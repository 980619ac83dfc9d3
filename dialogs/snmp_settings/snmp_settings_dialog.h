// SPDX-License-Identifier: Apache-2.0
// CSNMPSettingsDlg: the modal dialog in which the user chooses the SNMP
// version the discovery uses (v1/v2c, v3 or both), the SNMPv3 credentials
// (an existing ID file, or a user name and passwords from which an ID file
// is generated) and, for some module-identified hosts, the read community.
//
// The caller constructs it, sets the application type, the both-allowed flag
// and the placement point, and runs DoModal(): IDOK when the settings were
// saved, IDCANCEL otherwise. On OK the dialog
//   1. refuses a community that begins with a space (unless v3 only), and
//      for SNMPv3 from an ID file, a picked file the cipher library rejected;
//   2. saves the settings record in the host's store, and the community in
//      the user's section of the settings file (and, for a host whose
//      settings live in the registry, under its community key as well);
//   3. for SNMPv3, generates the host ID file from the typed credentials or
//      copies the picked ID file into its place, saves again, and makes the
//      checkpoint copy of the host ID file only when there is none yet (the
//      dialogs that open this one take their own when they open).
// Passwords are shown as bullets, never traced, and written only into the ID
// file through the cipher library.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/snmp_settings/snmp_settings_layout.h"
#include "dialogs/snmp_settings/snmp_settings_rules.h"
#include "platform/dynamic_library.h"
#include "platform/secret_text.h"
#include "store/id_file.h"
#include "store/snmp_settings_store.h"
#include "ui/dialog_base.h"

class CSNMPSettingsDlg : public ui::CDialog {
 public:
  // Loads the host's language library already, so that a caller may make the
  // dialog only to have the library loaded while it reads the community.
  explicit CSNMPSettingsDlg(ui::Owner owner = {});
  ~CSNMPSettingsDlg() override;

  // Inputs, set before DoModal.
  void SetApplicationType(std::int32_t appType) { m_nAppType = appType; }
  void SetBothAllowed(bool allowed) { m_record.m_bBothAllowed = allowed ? 1 : 0; }
  // Screen position of the owner's top-left corner; the full community
  // layout opens there.
  void SetPlacementPoint(int x, int y) { m_placement = ui::Point{x, y}; }

  // Shows the file-open dialog for an ID file; nullopt when cancelled.
  using IdFilePicker = std::function<std::optional<std::string>(const ui::CDialog& owner)>;
  void SetIdFilePicker(IdFilePicker picker) { m_pickIdFile = std::move(picker); }
  static std::optional<std::string> PickIdFileWithDialog(const ui::CDialog& owner);

  // The settings record as the dialog holds it.
  const store::SnmpSettingsRecord& SettingsRecord() const { return m_record; }
  bool HasCommunityField() const { return m_bCommunityField; }
  bool IsFullCommunityLayout() const { return m_bFullCommunityLayout; }
  bool IsCipherLibraryLoaded() const { return m_cipherLibrary.loaded(); }

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;
  void OnOK() override;  // OnBnClickedOk
  void OnClose() override;

 private:
  void ConnectHandlers();
  void CreateCommunityControls();
  void ApplyCommunityLayout(const snmp_settings::CommunityLayout& layout);
  void FillProtocolLists();
  void ReadStoredSettings();

  // Handlers.
  void Reevaluate();
  void OnRestoreDefault();
  void OnBrowse();

  void ApplyControlStates(const snmp_settings::SnmpControlStates& states);
  std::string CommunityFieldText() const;
  bool GenerateIdFile();
  // Saves the record in the host's store; with `withCommunity` also the
  // community of a host that has a community field.
  void SaveSettingsRecord(bool withCommunity);
  void CreateCheckpointCopy() const;
  void ReleaseLibraries();

  std::string m_strUserName;
  platform::SecretText m_strAuthPassword;  // guarded memory, out of core dumps
  platform::SecretText m_strPrivPassword;
  std::string m_strCommunityText;
  store::SnmpSettingsRecord m_record;
  // The picked ID file could not be read by the cipher library: it is kept
  // and shown, but never accepted as the host's credentials.
  bool m_bPickedFileRejected = false;

  store::CipherLibrary m_cipherLibrary;
  platform::LoadedLibrary m_v3SupportLibrary;
  std::int32_t m_nAppType = 0;

  bool m_bCommunityField = false;
  bool m_bFullCommunityLayout = false;
  std::optional<ui::Point> m_placement;
  std::string m_strCommunityName;

  IdFilePicker m_pickIdFile;
  bool m_bEvaluating = false;
  bool m_bHandlersConnected = false;
};
