// SPDX-License-Identifier: Apache-2.0
// The SNMP settings dialog: initialisation, the enable rules on the widgets,
// the field filter, Restore Default, Browse, and OK with its two saves.
#include "dialogs/snmp_settings/snmp_settings_dialog.h"

#include <sys/stat.h>

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QValidator>
#include <array>
#include <cerrno>
#include <memory>

#include "module/module_model.h"
#include "platform/path_text.h"
#include "platform/trace.h"
#include "platform/win_types.h"
#include "dialogs/snmp_settings/snmp_settings_layout.h"
#include "resources/string_ids.h"
#include "ui/control_labels.h"
#include "util/host_context.h"

namespace {

using namespace snmp_settings;

constexpr const char* kGenerationFailedText = "Unable to Generate IDFIle";
constexpr const char* kGenerationFailedCaption = "Error";
// The community field is read whole into a text of the buffer's size.
constexpr std::size_t kCommunityTextLength = platform::kTextBufferSize;

constexpr std::array kLabels = {ids::kUserNameLabel, ids::kAuthProtocolLabel, ids::kAuthPasswordLabel,
                                ids::kPrivProtocolLabel, ids::kPrivPasswordLabel};

std::string ModuleSnmpCheck() {
  const LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  return module ? module->GetCheckValue("SNMP") : std::string();
}

std::string LimitedText(const QLineEdit* edit, std::size_t limit) {
  if (!edit) return {};
  std::string text = edit->text().toStdString();
  if (text.size() > limit) text.resize(limit);
  return text;
}

// A password field's text into guarded memory; the passing copy is wiped.
// (The field's own QString is Qt's, beyond our reach.)
void TakeSecret(platform::SecretText& secret, const QLineEdit* edit, std::size_t limit) {
  std::string text = LimitedText(edit, limit);
  secret = text;
  store::WipeText(text);
}

// The field filter applied while the user types or pastes, so a character
// outside 7-bit ASCII is gone before the field shows it and the cursor stays
// where the typing left it.
class AsciiFieldValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override {
    input = KeepPrintableAscii(input, position);
    return Acceptable;
  }
};

}  // namespace

CSNMPSettingsDlg::CSNMPSettingsDlg(QWidget* owner) : ui::CDialog(SnmpSettingsTemplate(), owner) {
  SetLanguageLibrary(std::make_unique<util::LanguageLibrary>());
  m_pickIdFile = &CSNMPSettingsDlg::PickIdFileWithDialog;
}

CSNMPSettingsDlg::~CSNMPSettingsDlg() {
  store::WipeText(m_strUserName);
  m_strAuthPassword.clear();
  m_strPrivPassword.clear();
}

std::optional<std::string> CSNMPSettingsDlg::PickIdFileWithDialog(QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("ID Files (*.id)"));
  dialog.setDefaultSuffix(QStringLiteral("id"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front().toStdString();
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
  if (m_pCommunityField) {
    SetItemText(ids::kCommunityGroup, LoadString(strings::kCommunityGroup));
    SetItemText(ids::kCommunityLabel, LoadString(strings::kCommunityLabel));
  }
  FillProtocolLists();
  for (int label : kLabels) EnableItem(label, false);
  ComputeLocations(m_record, util::CurrentHostContext(m_nAppType), language);
  ConnectHandlers();

  UpdateData(true);
  OnRestoreDefault();
  if (m_pCommunityField) {
    m_strCommunityName = store::ReadCommNameFromIniFile();
    m_pCommunityField->setText(QString::fromStdString(m_strCommunityName));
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
  if (auto* privacy = Item<QComboBox>(ids::kPrivProtocol))
    connect(privacy, &QComboBox::currentIndexChanged, this, [this] { Reevaluate(); });
  for (int id : {ids::kUserName, ids::kAuthPassword, ids::kPrivPassword, ids::kCommunityName}) {
    if (auto* edit = Item<QLineEdit>(id)) {
      edit->setMaxLength(kMaxFieldLength);
      edit->setValidator(new AsciiFieldValidator(edit));
      connect(edit, &QLineEdit::textChanged, this, [this, id] { OnFieldChanged(id); });
    }
  }
}

void CSNMPSettingsDlg::CreateCommunityControls() {
  const QFont dialogFont = font();
  m_pCommunityLabel = new QLabel(this);
  m_pCommunityLabel->setProperty(ui::kControlIdProperty, ids::kCommunityLabel);
  m_pCommunityLabel->setTextFormat(Qt::PlainText);
  m_pCommunityLabel->setFont(dialogFont);

  m_pCommunityGroup = new QGroupBox(this);
  m_pCommunityGroup->setProperty(ui::kControlIdProperty, ids::kCommunityGroup);
  m_pCommunityGroup->setFont(dialogFont);

  m_pCommunityField = new QLineEdit(QStringLiteral(" "), this);
  m_pCommunityField->setProperty(ui::kControlIdProperty, ids::kCommunityName);
  m_pCommunityField->setFont(dialogFont);
  m_pCommunityField->setMaxLength(kMaxFieldLength);
  m_pCommunityField->setFocusPolicy(Qt::StrongFocus);
  ui::LabelControl(m_pCommunityLabel, m_pCommunityField);

  // The community field comes after the version group in the tab order.
  if (QWidget* lastVersionRadio = GetDlgItem(ids::kVersionBoth))
    QWidget::setTabOrder(lastVersionRadio, m_pCommunityField);
  m_pCommunityGroup->lower();
}

void CSNMPSettingsDlg::ApplyCommunityLayout(const CommunityLayout& layout) {
  const ui::DialogUnits& units = Units();
  auto place = [&](int id, const QRect& classic) {
    if (QWidget* control = GetDlgItem(id)) control->setGeometry(ScaleClassicPixels(classic, units));
  };
  // Moves a group and the controls inside it so the frame lands on `target`.
  auto moveGroup = [&](const std::vector<int>& controls, const QRect& target) {
    const QRect scaled = ScaleClassicPixels(target, units);
    const QPoint offset = scaled.topLeft() - ItemRect(controls.front()).topLeft();
    for (int id : controls) {
      if (QWidget* control = GetDlgItem(id)) control->move(control->pos() + offset);
    }
    ResizeItem(controls.front(), scaled.width(), scaled.height());
  };

  setFixedSize(ScaleClassicPixels(layout.dialogSize, units));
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
  if (auto* auth = Item<QComboBox>(ids::kAuthProtocol)) {
    QSignalBlocker blocker(auth);
    auth->clear();
    for (int text : {strings::kAuthHmacMd5, strings::kAuthHmacSha}) auth->addItem(QString::fromStdString(LoadString(text)));
    auth->setCurrentIndex(0);
  }
  if (auto* privacy = Item<QComboBox>(ids::kPrivProtocol)) {
    QSignalBlocker blocker(privacy);
    privacy->clear();
    for (int text : {strings::kPrivNone, strings::kPrivDes, strings::kPrivAes128})
      privacy->addItem(QString::fromStdString(LoadString(text)));
    privacy->setCurrentIndex(0);
  }
}

void CSNMPSettingsDlg::ReadStoredSettings() {
  UpdateData(true);
  const util::HLANG language = LanguageHandle();
  ReadSettingsRecord(m_record, util::CurrentHostContext(m_nAppType), language);
  UpdateData(false);
}

bool CSNMPSettingsDlg::DoDataExchange(bool save) {
  auto* userName = Item<QLineEdit>(ids::kUserName);
  auto* authPassword = Item<QLineEdit>(ids::kAuthPassword);
  auto* privPassword = Item<QLineEdit>(ids::kPrivPassword);
  auto* idFile = Item<QLineEdit>(ids::kIdFilePath);
  if (save) {
    m_strUserName = LimitedText(userName, kMaxFieldLength);
    TakeSecret(m_strAuthPassword, authPassword, kMaxFieldLength);
    TakeSecret(m_strPrivPassword, privPassword, kMaxFieldLength);
    m_record.m_nSNMPVersion = GetRadioGroupValue(ids::kVersionV1V2c);
    m_record.m_nSNMPV3Option = GetRadioGroupValue(ids::kOptionIdFile);
    if (idFile) m_record.m_strLastSelectedIDFilePath = idFile->text().toStdString();
    return true;
  }
  // Putting the fields back raises no change handler: a handler would read
  // the fields half put back and undo the rest.
  auto put = [](QLineEdit* edit, std::string_view text) {
    if (!edit) return;
    QSignalBlocker blocker(edit);
    const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (edit->text() != value) edit->setText(value);
  };
  put(userName, m_strUserName);
  put(authPassword, m_strAuthPassword.view());
  put(privPassword, m_strPrivPassword.view());
  if (idFile) {
    const QString value = QString::fromStdString(m_record.m_strLastSelectedIDFilePath);
    if (idFile->text() != value) idFile->setText(value);
  }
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
  values.hasCommunityText = HasCommunityField() && !m_pCommunityField->text().isEmpty();
  values.hasPickedIdFile = !m_record.m_strLastSelectedIDFilePath.empty();
  values.pickedFileRejected = m_bPickedFileRejected;
  values.hasUserName = !m_strUserName.empty();
  values.hasAuthPassword = !m_strAuthPassword.empty();
  values.hasPrivPassword = !m_strPrivPassword.empty();
  auto* privacy = Item<QComboBox>(ids::kPrivProtocol);
  values.privacyIndex = privacy ? privacy->currentIndex() : 0;

  const SnmpControlStates states = EvaluateSnmpControls(values);
  if (states.clearPrivPassword) m_strPrivPassword.clear();
  ApplyControlStates(states);
  UpdateData(false);
  m_bEvaluating = false;
}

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

void CSNMPSettingsDlg::OnFieldChanged(int id) {
  // Typing and pasting pass the validator; a text set by code is filtered here.
  if (auto* edit = Item<QLineEdit>(id)) {
    const QString text = edit->text();
    int cursor = edit->cursorPosition();
    const QString kept = KeepPrintableAscii(text, cursor);
    if (kept != text) {
      QSignalBlocker blocker(edit);
      edit->setText(kept);
      edit->setCursorPosition(cursor);
    }
  }
  Reevaluate();
}

void CSNMPSettingsDlg::OnRestoreDefault() {
  UpdateData(true);
  m_record.m_nSNMPVersion = store::kVersionIndexV1V2c;
  m_record.m_nSNMPV3Option = store::kOptionIdFile;
  SetFocusItem(ids::kRestoreDefault);
  for (int list : {ids::kAuthProtocol, ids::kPrivProtocol}) {
    if (auto* combo = Item<QComboBox>(list)) {
      QSignalBlocker blocker(combo);
      combo->setCurrentIndex(0);
    }
  }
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
  if (m_pCommunityField) m_pCommunityField->setText(QString::fromLatin1(store::kDefaultCommunity));
}

void CSNMPSettingsDlg::OnBrowse() {
  const std::optional<std::string> picked = m_pickIdFile ? m_pickIdFile(this) : std::nullopt;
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
  return LimitedText(m_pCommunityField, kCommunityTextLength);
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
  if (!m_record.m_strGeneratedIDFilePath.empty() && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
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
  auto* auth = Item<QComboBox>(ids::kAuthProtocol);
  auto* privacy = Item<QComboBox>(ids::kPrivProtocol);
  credentials.authProtocol = store::AuthProtocolCode(auth ? auth->currentIndex() : 0);
  credentials.privProtocol = store::PrivProtocolCode(privacy ? privacy->currentIndex() : 0);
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

void CSNMPSettingsDlg::ReleaseLibraries() {
  SetLanguageLibrary(nullptr);
  m_cipherLibrary.reset();
  m_v3SupportLibrary.reset();
}

void CSNMPSettingsDlg::OnClose() {
  ReleaseLibraries();
  ui::CDialog::OnClose();
}
