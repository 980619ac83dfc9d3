// SPDX-License-Identifier: Apache-2.0
// The SNMP settings dialog driven by control ID as a user drives it, on
// either toolkit backend: the real language, cipher and v3 support
// libraries, the real registry and settings file in a temporary home.
#include "tests/dialogs/snmp_settings/snmp_settings_dialog_support.h"

namespace {

using namespace snmp_settings_test;

// ---------------------------------------------------------------------------
// Controls and texts

TEST_F(SnmpSettingsDialogTest, ControlsCarryTheirIdsAndLanguageTexts) {
  // The fixture's default host is the registry one, which asks for no community. MakeDialog also
  // replaces the file picker with one that returns `pick_`, so a Browse click in these tests opens
  // no window.
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(d.WindowTitle(), language_->text(213));
    // Each pair ties a control ID to the number of its string in the language library. A failed
    // ASSERT in the loop leaves only this script, not the test, so the checks below it are skipped
    // but the dialog still gets closed.
    const std::pair<int, int> texts[] = {{ids::kVersionV1V2c, 192}, {ids::kVersionV3, 193}, {ids::kVersionBoth, 194},
                                         {ids::kOptionIdFile, 197}, {ids::kOptionUserName, 198}, {ids::kBrowse, 212},
                                         {ids::kRestoreDefault, 204}, {ids::kOk, 4}, {ids::kCancel, 3}};
    for (const auto& [id, string] : texts) {
      ASSERT_TRUE(dialog_driver::HasControl(d, id)) << id;
      EXPECT_EQ(d.GetItemText(id), language_->text(string)) << id;
    }
    EXPECT_EQ(d.GetItemText(ids::kUserNameLabel), language_->text(199));
    EXPECT_EQ(d.GetItemText(ids::kVersionGroup), language_->text(191));
    EXPECT_EQ(d.GetItemText(ids::kSnmpV3Group), language_->text(196));

    // Item order matters here because the other tests choose protocols by index: 0 and 1 for
    // authentication, 0 to 2 for privacy, where 0 means no privacy. The size is asserted before
    // the last item is read, so a short list fails instead of being indexed out of range.
    const std::vector<std::string> auth = dialog_driver::ComboItems(d, ids::kAuthProtocol);
    const std::vector<std::string> privacy = dialog_driver::ComboItems(d, ids::kPrivProtocol);
    ASSERT_EQ(auth.size(), 2u);
    EXPECT_EQ(auth[1], language_->text(208));
    ASSERT_EQ(privacy.size(), 3u);
    EXPECT_EQ(privacy[2], language_->text(310));

    for (int id : {ids::kAuthPassword, ids::kPrivPassword}) EXPECT_TRUE(dialog_driver::EditTraitsOf(d, id).password) << id;
    for (int id : {ids::kUserName, ids::kAuthPassword, ids::kPrivPassword})
      EXPECT_EQ(dialog_driver::EditTraitsOf(d, id).maxLength, snmp_settings::kMaxFieldLength) << id;
    // The path cannot be typed. It gets into the field through Browse or from stored settings, so
    // a path shown there has not necessarily been accepted by the cipher library.
    EXPECT_TRUE(dialog_driver::EditTraitsOf(d, ids::kIdFilePath).readOnly);
    // No community field for a host that does not ask for one.
    EXPECT_FALSE(dialog_driver::HasControl(d, ids::kCommunityName));
  });
}

// Only the dialog's own library fails to load. The fixture keeps its separate `language_`, and the
// expected texts are literals because the dialog has no language strings to show. With no library
// the dialog still opens, but OK stays off, so nothing can be stored from it.
TEST_F(SnmpSettingsDialogTest, MissingLanguageLibraryIsReportedAndTheTemplateStays) {
  // Members left out of the braces keep their ModuleHost defaults, here module key "NC", no
  // community and an available cipher library.
  UseModuleHost({.languageLibrary = "NoSuchLanguage.dll"});
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(d.WindowTitle(), "SNMP Setting");
    EXPECT_FALSE(IsEnabled(&d, ids::kOk));
  });
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "Could not load language library");
  EXPECT_EQ(messages_[0].caption, "");
}

// ---------------------------------------------------------------------------
// Without the cipher library

class CipherMissing : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<StoreCase> {};

// Stores a v3 setting while the cipher library is available, then opens the dialog for the same
// host without it. SNMPv3 cannot work then, so the dialog must fall back to v1/v2c, and OK must
// replace the stored code 3 instead of leaving a version the host cannot use.
TEST_P(CipherMissing, OpensOnV1V2cWhateverIsStoredAndOkStoresCode1) {
  UseModuleHost({.moduleKey = GetParam().moduleKey, .cipher = true});
  const std::string picked = MakeIdFile("stored.id");
  StoreSettings(store::kVersionIndexV3, store::kOptionIdFile, picked, picked);
  // Proves that the v3 setting really is in the store. Without it the v1/v2c radio button could be
  // checked below merely because nothing was stored.
  ASSERT_EQ(StoredSettings()->first, store::kCodeV3);

  // The module key stays the same, so the dialog reads the store that was just written. Only the
  // cipher entry changes, to a language string that names no library.
  UseModuleHost({.moduleKey = GetParam().moduleKey, .cipher = false});
  auto dialog = MakeDialog();
  const int result = dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_FALSE(d.IsCipherLibraryLoaded());
    EXPECT_TRUE(Checked(&d, ids::kVersionV1V2c));
    EXPECT_FALSE(IsEnabled(&d, ids::kVersionV3));
    EXPECT_FALSE(IsEnabled(&d, ids::kVersionBoth));
    EXPECT_FALSE(IsEnabled(&d, ids::kBrowse));
    Click(&d, ids::kOk);
  });
  EXPECT_EQ(result, ui::IDOK);
  // StoredSettings returns nullopt when nothing is stored, so the value is asserted before it is
  // dereferenced.
  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, store::kCodeV1V2c);
}

// The module key decides the store: "NC" keeps its settings in the registry, "FAX" in the settings
// file. The fallback has to work with either reader.
INSTANTIATE_TEST_SUITE_P(Stores, CipherMissing,
                         ::testing::Values(StoreCase{"Registry", "NC"}, StoreCase{"SettingsFile", "FAX"}),
                         NameOf);

// ---------------------------------------------------------------------------
// SNMPv3 with a picked ID file

TEST_F(SnmpSettingsDialogTest, IdFileOptionNeedsAPickedFileTheCipherLibraryReads) {
  // The good file is written through the cipher library itself. The bad one holds plain text, so
  // it exists and can be opened but does not decrypt, which separates "unreadable as an ID file"
  // from "missing".
  const std::string good = MakeIdFile("good.id");
  const std::string bad = MakeUnreadableIdFile("bad.id");
  auto dialog = MakeDialog();
  const int result = dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    EXPECT_TRUE(Checked(&d, ids::kOptionIdFile));
    EXPECT_TRUE(IsEnabled(&d, ids::kBrowse));
    EXPECT_FALSE(IsEnabled(&d, ids::kUserName));
    EXPECT_FALSE(IsEnabled(&d, ids::kOk));

    // Cancelling the file dialog changes nothing.
    pick_.reset();
    // With `pick_` empty the picker returns nullopt, which is how a cancelled file dialog reaches
    // the dialog under test.
    Click(&d, ids::kBrowse);
    EXPECT_TRUE(Text(&d, ids::kIdFilePath).empty());
    EXPECT_FALSE(IsEnabled(&d, ids::kOk));

    // A rejected file: string 206, shown and remembered, OK as it was.
    pick_ = bad;
    Click(&d, ids::kBrowse);
    EXPECT_TRUE(ShowedMessage(206, strings::kErrorCaption));
    EXPECT_EQ(Text(&d, ids::kIdFilePath), bad);
    EXPECT_FALSE(IsEnabled(&d, ids::kOk));
    // ... and not accepted later either.
    Click(&d, ids::kVersionV1V2c);
    // Switching the version away and back makes the dialog work out the state of OK again. The
    // rejected path is still in the field, so this shows that a path that is merely present does
    // not count as an accepted file.
    Click(&d, ids::kVersionV3);
    EXPECT_FALSE(IsEnabled(&d, ids::kOk));

    pick_ = good;
    Click(&d, ids::kBrowse);
    EXPECT_TRUE(IsEnabled(&d, ids::kOk));

    // A rejected pick after a good one leaves OK enabled, but OK refuses it.
    messages_.clear();
    pick_ = bad;
    Click(&d, ids::kBrowse);
    EXPECT_TRUE(ShowedMessage(206, strings::kErrorCaption));
    // OK keeps the state it got from the good file although the field now shows the bad one. The
    // state of the button is therefore no proof that the shown file is readable, and the click on
    // OK has to check the file again.
    EXPECT_TRUE(IsEnabled(&d, ids::kOk));
    // Cleared so that the message found next can only come from OK, not from the Browse just
    // before it.
    messages_.clear();
    Click(&d, ids::kOk);
    EXPECT_TRUE(ShowedMessage(206, strings::kErrorCaption));
    EXPECT_TRUE(dialog_driver::IsOpen(d));
  });
  // OK was refused and the script ends with the dialog still open, so the run ends as a cancel and
  // not as IDOK.
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_FALSE(StoredSettings()) << "a refused OK stores nothing";
  // The refusal has to come before any copying, otherwise an unreadable file would already have
  // replaced the host's ID file.
  EXPECT_FALSE(fs::exists(HostIdFile()));
}

// Starts with a checkpoint already in place and picks a new file. OK must replace the host's ID
// file but leave the checkpoint, because the opening dialog's Cancel restores from it. Overwriting
// it here would make that Cancel put back the new credentials.
TEST_F(SnmpSettingsDialogTest, OkCopiesThePickedFileIntoPlaceAndKeepsAnExistingCheckpoint) {
  const std::string picked = MakeIdFile("picked.id", "new-user");
  // The temporary home does not have this folder yet, and the checkpoint file cannot be written
  // without it.
  fs::create_directories(fs::path(CheckpointFile()).parent_path());
  ASSERT_TRUE(WriteFile(CheckpointFile(), "earlier checkpoint"));
  auto dialog = MakeDialog();
  const int result = dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionBoth);
    pick_ = picked;
    Click(&d, ids::kBrowse);
    Click(&d, ids::kOk);
  });
  EXPECT_EQ(result, ui::IDOK);
  // Compared byte for byte: a picked file is copied as it is, not decrypted and written anew.
  EXPECT_EQ(ReadFile(HostIdFile()), ReadFile(picked));
  EXPECT_EQ(ReadFile(CheckpointFile()), "earlier checkpoint") << "the dialog that opened this one took it";
  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, store::kCodeBoth);
  // Two different paths are kept. The settings point at the host's own copy, so the picked file
  // may later be moved or deleted, while the last selected path remembers where the user picked
  // it.
  EXPECT_EQ(StoredSettings()->second, HostIdFile());
  std::string lastSelected;
  ASSERT_TRUE(CSNMPRegistry(util::CurrentHostContext()).ReadLastSelectedIdFilePath(lastSelected));
  EXPECT_EQ(lastSelected, picked);
}

// ---------------------------------------------------------------------------
// SNMPv3 with typed credentials

struct CredentialCase {
  const char* name;
  // Index in the privacy combo box: 0 is no privacy, 1 and 2 are the two protocols.
  int privacyIndex;
  const char* user;
  const char* auth;
  const char* priv;
  // Whether OK is enabled once the texts are in and the privacy protocol is chosen.
  bool ok;
  bool privEnabled;
};

class CredentialRules : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<CredentialCase> {};

// OK needs a user name and an authentication password in each case, and a privacy password only
// when a privacy protocol is chosen. The dialog must apply this again when the protocol changes,
// not just when a text does, which is why the protocol is selected last.
TEST_P(CredentialRules, FollowThePrivacyProtocol) {
  const CredentialCase& c = GetParam();
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    EXPECT_FALSE(IsEnabled(&d, ids::kBrowse));
    EXPECT_TRUE(IsEnabled(&d, ids::kUserNameLabel));
    // Texts go in while a privacy protocol is chosen, then the case's one.
    Select(&d, ids::kPrivProtocol, 1);
    // The fields take input only after the user name option is chosen, and the privacy password
    // only with a privacy protocol, so both selections have to come before the typing.
    dialog_driver::Type(d, ids::kUserName, c.user);
    dialog_driver::Type(d, ids::kAuthPassword, c.auth);
    dialog_driver::Type(d, ids::kPrivPassword, c.priv);
    Select(&d, ids::kPrivProtocol, c.privacyIndex);
    EXPECT_EQ(IsEnabled(&d, ids::kOk), c.ok);
    EXPECT_EQ(IsEnabled(&d, ids::kPrivPassword), c.privEnabled);
    if (!c.privEnabled) {
      EXPECT_TRUE(Text(&d, ids::kPrivPassword).empty()) << "no privacy empties the password";
    }
  });
}

// In NoPrivacyUserAndAuth "privpass" is typed under protocol 1, then index 0 switches the field
// off and empties it, and OK stays on because "user" and "authpass" are enough.
// FirstPrivacyWithoutPriv has the same two texts but keeps protocol 1, so the empty privacy
// password turns OK off.
INSTANTIATE_TEST_SUITE_P(
    Cases, CredentialRules,
    ::testing::Values(CredentialCase{"NoPrivacyUserAndAuth", 0, "user", "authpass", "privpass", true, false},
                      CredentialCase{"NoPrivacyWithoutAuth", 0, "user", "", "privpass", false, false},
                      CredentialCase{"FirstPrivacyWithoutPriv", 1, "user", "authpass", "", false, true},
                      CredentialCase{"FirstPrivacyAllThree", 1, "user", "authpass", "privpass", true, true},
                      CredentialCase{"SecondPrivacyWithoutUser", 2, "", "authpass", "privpass", false, true},
                      CredentialCase{"SecondPrivacyAllThree", 2, "user", "authpass", "privpass", true, true}),
    NameOf);

struct GenerationCase {
  const char* name;
  std::int32_t appType;
  int version;  // radio ID
  int authIndex;
  int privacyIndex;
  // Protocol code expected inside the ID file, not a combo index: authentication index 0 is
  // written as 1 and index 1 as 2.
  int authCode;
  // Privacy indexes 0, 1 and 2 are written as 1, 2 and 4, so the code is not simply the index plus
  // one.
  int privCode;
  // Version code expected in the settings store: 3 for v3 alone and 13 for both versions.
  int storedCode;
};

class IdFileGeneration : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<GenerationCase> {};

// Types credentials, lets OK generate the ID file, then decrypts that file with a separately
// loaded cipher library. This checks the file itself and not what the dialog remembers, and the
// store and the checkpoint are checked against the same file.
TEST_P(IdFileGeneration, OkWritesAnIdFileThatReadsBackWithTheTypedValues) {
  const GenerationCase& c = GetParam();
  UseAppType(c.appType);
  auto dialog = MakeDialog();
  const int result = dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, c.version);
    Click(&d, ids::kOptionUserName);
    Select(&d, ids::kAuthProtocol, c.authIndex);
    Select(&d, ids::kPrivProtocol, c.privacyIndex);
    dialog_driver::Type(d, ids::kUserName, "operator");
    dialog_driver::Type(d, ids::kAuthPassword, "auth secret");
    // Without a privacy protocol the password field is off and cannot take the text. The file must
    // then hold an empty privacy password.
    if (c.privacyIndex != 0) dialog_driver::Type(d, ids::kPrivPassword, "priv secret");
    Click(&d, ids::kOk);
  });
  ASSERT_EQ(result, ui::IDOK);

  const std::string idFile = HostIdFile();
  store::CipherLibrary cipher(language_->text(strings::kCipherLibrary));
  store::V3Credentials read;
  ASSERT_TRUE(cipher.DecryptIDFile(idFile, read)) << idFile;
  EXPECT_EQ(read.context, "MFP");
  EXPECT_EQ(read.userName, "operator");
  EXPECT_EQ(read.authPassword, "auth secret");
  EXPECT_EQ(read.privPassword, c.privacyIndex == 0 ? "" : "priv secret");
  EXPECT_EQ(read.authProtocol, c.authCode);
  EXPECT_EQ(read.privProtocol, c.privCode);
  // Both typed passwords contain "secret", so this one search shows that neither is in the file as
  // plain text.
  EXPECT_EQ(ReadFile(idFile).find("secret"), std::string::npos);

  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, c.storedCode);
  EXPECT_EQ(StoredSettings()->second, idFile);
  // No checkpoint existed before this OK, so the dialog makes one from the new ID file. When one
  // already exists it is kept, as the picked file test above shows.
  EXPECT_EQ(ReadFile(CheckpointFile()), ReadFile(idFile));
}

// Md5SecondPrivacyBoth, for example, selects indexes 0 and 2 with both versions on. The file must
// then read back codes 1 and 4, and the store must hold 13. The last row repeats v3 on a host that
// keeps its settings in the settings file.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdFileGeneration,
    ::testing::Values(GenerationCase{"Md5NoPrivacy", kRegistryHost, ids::kVersionV3, 0, 0, 1, 1, 3},
                      GenerationCase{"ShaFirstPrivacy", kRegistryHost, ids::kVersionV3, 1, 1, 2, 2, 3},
                      GenerationCase{"Md5SecondPrivacyBoth", kRegistryHost, ids::kVersionBoth, 0, 2, 1, 4, 13},
                      GenerationCase{"SettingsFileHost", kIniFileHost, ids::kVersionV3, 1, 2, 2, 4, 3}),
    NameOf);

TEST_F(SnmpSettingsDialogTest, FailedGenerationKeepsTheDialogOpenAfterTheFirstSave) {
  // A file where the ID file's folder should be: the folder cannot be made.
  const fs::path folder = fs::path(HostIdFile()).parent_path();
  // A regular file takes the folder's name, so creating the folder fails whatever rights the test
  // runs with. Removing permissions instead would not stop a test run as root.
  ASSERT_TRUE(WriteFile(folder.string(), "in the way"));
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    dialog_driver::Type(d, ids::kUserName, "operator");
    dialog_driver::Type(d, ids::kAuthPassword, "authpass");
    Click(&d, ids::kOk);
    EXPECT_TRUE(dialog_driver::IsOpen(d));
  });
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "Unable to Generate IDFIle");
  EXPECT_EQ(messages_[0].caption, "Error");
  EXPECT_TRUE(messages_[0].flags & ui::MB_ICONERROR);
  // The version is stored before the ID file is generated, so code 3 stays in the store although
  // the dialog reported an error and is still open. Changing the order of these two steps in the
  // dialog changes this result.
  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, store::kCodeV3);
}

// ---------------------------------------------------------------------------
// Community variant

class CommunityStore : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<StoreCase> {
 protected:
  // Reads the community straight from the registry, not through the store's own reader. It gives
  // an empty string when the key does not exist, which is what the test expects for a host that
  // keeps its settings in the settings file.
  std::string RegistryCommunity() const {
    platform::RegKeyHolder key;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, store::CommunityKeyPath(LDDM::GetDiscoveryModule()), key.out()) != 0)
      return "";
    std::string name;
    platform::RegGetString(key.get(), "SNMPCommunityName", name);
    return name;
  }
};

TEST_P(CommunityStore, RefusesALeadingSpaceAndStoresTheCommunity) {
  UseModuleHost({.moduleKey = GetParam().moduleKey, .community = true});
  auto dialog = MakeDialog();
  const int result = dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    ASSERT_TRUE(d.HasCommunityField());
    // Nothing has been stored in this home yet, so the field shows the default community.
    EXPECT_EQ(Text(&d, ids::kCommunityName), "public");
    EXPECT_EQ(d.GetItemText(ids::kCommunityGroup), language_->text(244));
    EXPECT_EQ(d.GetItemText(ids::kCommunityLabel), language_->text(245));
    EXPECT_EQ(dialog_driver::EditTraitsOf(d, ids::kCommunityName).maxLength, snmp_settings::kMaxFieldLength);

    SetText(&d, ids::kCommunityName, "");
    EXPECT_FALSE(IsEnabled(&d, ids::kOk)) << "empty community, v1/v2c";
    Click(&d, ids::kVersionV3);
    // v3 alone uses no community, so the field is off. With both versions it is needed again.
    EXPECT_FALSE(IsEnabled(&d, ids::kCommunityName));
    Click(&d, ids::kVersionBoth);
    EXPECT_TRUE(IsEnabled(&d, ids::kCommunityName));
    Click(&d, ids::kVersionV1V2c);

    dialog_driver::Type(d, ids::kCommunityName, " lead");
    // A leading space does not turn OK off. It is refused only when OK is clicked, with a message,
    // so the click has to be possible first.
    ASSERT_TRUE(IsEnabled(&d, ids::kOk));
    Click(&d, ids::kOk);
    EXPECT_TRUE(ShowedMessage(264, 263));
    EXPECT_TRUE(dialog_driver::IsOpen(d));
    EXPECT_FALSE(StoredSettings()) << "a refused OK stores nothing";

    // The refused OK left the dialog open, so the text can be corrected and confirmed in the same
    // run.
    SetText(&d, ids::kCommunityName, "my community");
    Click(&d, ids::kOk);
  });
  EXPECT_EQ(result, ui::IDOK);
  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, store::kCodeV1V2c);
  // Every host reads its community from the settings file; a host whose
  // settings live in the registry finds it under its community key too.
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "my community");
  EXPECT_EQ(RegistryCommunity(), store::CommunityInRegistry(util::CurrentHostContext()) ? "my community" : "");

  // A new dialog object has to read the community from the store, so the text cannot come from
  // fields kept by the first one.
  auto reopened = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*reopened, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(Text(&d, ids::kCommunityName), "my community") << "the typed community comes back";
    Click(&d, ids::kCancel);
  });
}

// "JOBWATCH" keeps its settings in the registry and "WIA" in the settings file, so the first row
// expects the community in both places and the second only in the file.
INSTANTIATE_TEST_SUITE_P(Stores, CommunityStore,
                         ::testing::Values(StoreCase{"Registry", "JOBWATCH"}, StoreCase{"SettingsFile", "WIA"}),
                         NameOf);

TEST_F(SnmpSettingsDialogTest, V3OnlyLeavesTheStoredCommunityAlone) {
  UseModuleHost({.moduleKey = "PD", .community = true});
  // Written before the dialog opens, so the field starts with "kept" and not with the default.
  store::WriteCommNameToIniFile("kept");
  const std::string picked = MakeIdFile("picked.id");
  auto dialog = MakeDialog();
  const int result = dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(Text(&d, ids::kCommunityName), "kept");
    Click(&d, ids::kVersionV3);
    // The field is off under v3, so the text is set by code. Its leading space would be refused
    // with v1/v2c, so the run also shows that neither the check nor the store touches the
    // community when only v3 is chosen.
    SetText(&d, ids::kCommunityName, " ignored");
    pick_ = picked;
    Click(&d, ids::kBrowse);
    Click(&d, ids::kOk);
  });
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "kept");
}

// A community with a trailing space (a leading one is refused) or quotes
// comes back into the field as typed, and a second OK stores it unchanged.
// It used to come back in the quotes the profile writer put around it, and
// each OK wrapped it once more.
TEST_F(SnmpSettingsDialogTest, CommunityComesBackAsTypedAfterEachOk) {
  // A check value without v3 gives the small layout, where the community is all that OK depends
  // on.
  UseModuleHost({.moduleKey = "PD", .community = true, .snmpCheck = "v1:v2"});
  for (const std::string typed : {"lab ", "\"quoted\"", "a \" b"}) {
    SCOPED_TRACE(typed);
    // Puts the default back, so a value left by the previous text cannot satisfy the checks for
    // this one.
    store::WriteCommNameToIniFile("public");
    for (int round = 0; round < 2; ++round) {
      auto dialog = MakeDialog();
      ASSERT_EQ(dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog,
                                                    [&](CSNMPSettingsDlg& d) {
                                                      // Round 0 enters the text. Round 1 changes nothing
                                                      // and only confirms what the reopened dialog shows,
                                                      // so a quote or space added or lost on the way
                                                      // through the file would appear in the field or in
                                                      // the second stored value.
                                                      if (round == 0)
                                                        SetText(&d, ids::kCommunityName, typed);
                                                      else
                                                        EXPECT_EQ(Text(&d, ids::kCommunityName), typed) << "reopened";
                                                      Click(&d, ids::kOk);
                                                    }),
                ui::IDOK);
      EXPECT_EQ(store::ReadCommNameFromIniFile(), typed) << "round " << round;
    }
  }
}

// ---------------------------------------------------------------------------
// Field filter on the real fields

TEST_F(SnmpSettingsDialogTest, TypedNonAsciiCharactersAreRemovedAtOnce) {
  UseModuleHost({.community = true});
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    // The privacy password field takes input only while a privacy protocol is chosen.
    Select(&d, ids::kPrivProtocol, 1);
    // One key press per character, as a keyboard sends it.
    const char* const typed[] = {"a", "b", "\xC3\xA9", "d", "\xE2\x82\xAC", "e", "\xF0\x9F\x98\x80", "f"};
    for (int id : {ids::kUserName, ids::kAuthPassword, ids::kPrivPassword}) {
      // Typing an empty text only moves the focus to the field; it does not clear it. The key
      // presses below go to whichever control has the focus.
      dialog_driver::Type(d, id, "");
      for (const char* character : typed) {
        dialog_driver::TypeAtFocus(d, character);
        // Checked after each key press, so a filter that ran only on leaving the field or on OK
        // would fail. Each byte below 0x80 also means that no part of a multi-byte UTF-8 character
        // is left behind.
        for (const char kept : Text(&d, id)) EXPECT_LT(static_cast<unsigned char>(kept), 0x80) << id << " after " << character;
      }
      // The eight key presses include characters of two, three and four UTF-8 bytes. Those three
      // are dropped and a, b, d, e and f remain.
      EXPECT_EQ(Text(&d, id), "abdef") << id;
    }
    // A paste in the middle: the cursor stays where the paste ended.
    dialog_driver::Type(d, ids::kUserName, "");
    // The field still holds "abdef". Pasting X, a non-ASCII letter and Y at position 2 leaves
    // "abXYdef", and the cursor belongs after the Y, at 2 + 2 = 4. Counting the removed letter
    // would put it at 5, and setting the text anew without restoring the cursor would lose the
    // place.
    dialog_driver::PlaceCursor(d, 2);
    dialog_driver::PasteAtFocus(d, "X\xC3\xA9Y");
    EXPECT_EQ(Text(&d, ids::kUserName), "abXYdef");
    EXPECT_EQ(dialog_driver::CursorPosition(d), 4);

    Click(&d, ids::kVersionV1V2c);
    SetText(&d, ids::kCommunityName, "");
    // The only character typed is filtered out, so OK must be judged by the filtered text. Judged
    // by the raw input, an empty community could be confirmed.
    dialog_driver::Type(d, ids::kCommunityName, "\xC3\xBC");
    EXPECT_TRUE(Text(&d, ids::kCommunityName).empty());
    EXPECT_FALSE(IsEnabled(&d, ids::kOk)) << "the filtered community is empty";
  });
}

// ---------------------------------------------------------------------------
// Both versions not allowed

struct BothAllowedCase {
  const char* name;
  std::int32_t appType;
  bool bothAllowed;
};

class BothAllowed : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<BothAllowedCase> {};

// Stores "both" and opens the dialog with and without permission to use it. Where it is not
// allowed the radio button is off, and the dialog opens on v1/v2c with the ID file path dropped
// from its record, so no v3 file stays attached to a v1/v2c setting.
TEST_P(BothAllowed, DecidesRadio3022AndHowStoredBothOpens) {
  const BothAllowedCase& c = GetParam();
  UseAppType(c.appType);
  const std::string picked = MakeIdFile("picked.id");
  StoreSettings(store::kVersionIndexBoth, store::kOptionIdFile, picked, picked);
  auto dialog = MakeDialog(c.bothAllowed);
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(IsEnabled(&d, ids::kVersionBoth), c.bothAllowed);
    EXPECT_EQ(Checked(&d, ids::kVersionBoth), c.bothAllowed);
    EXPECT_EQ(Checked(&d, ids::kVersionV1V2c), !c.bothAllowed);
    EXPECT_EQ(d.SettingsRecord().m_strIDFilePath.empty(), !c.bothAllowed);
  });
}

// The refusal runs once per store, because each store has its own reader. The allowed row shows
// that the fallback comes from the flag and not from the stored value.
INSTANTIATE_TEST_SUITE_P(Cases, BothAllowed,
                         ::testing::Values(BothAllowedCase{"RegistryNotAllowed", kRegistryHost, false},
                                           BothAllowedCase{"SettingsFileNotAllowed", kIniFileHost, false},
                                           BothAllowedCase{"RegistryAllowed", kRegistryHost, true}),
                         NameOf);

// ---------------------------------------------------------------------------
// Restore Default, Cancel, close box

TEST_F(SnmpSettingsDialogTest, RestoreDefaultResetsTheFieldsAndStoresNothing) {
  UseModuleHost({.moduleKey = "NC", .community = true});
  const std::string picked = MakeIdFile("picked.id");
  StoreSettings(store::kVersionIndexV3, store::kOptionIdFile, picked, picked);
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    // The registry reader reopens a v3 save on the user-name option.
    ASSERT_TRUE(Checked(&d, ids::kVersionV3));
    EXPECT_TRUE(Checked(&d, ids::kOptionUserName));
    // The field shows the file the user last selected, while the path in the store, checked at the
    // end of this test, is the host's own ID file.
    EXPECT_EQ(Text(&d, ids::kIdFilePath), picked);
    dialog_driver::Type(d, ids::kUserName, "operator");
    dialog_driver::Type(d, ids::kAuthPassword, "authpass");
    Select(&d, ids::kAuthProtocol, 1);
    SetText(&d, ids::kCommunityName, "private");

    // Restore Default changes only what the dialog shows: v1/v2c, the ID file option, empty
    // credentials, the first authentication protocol and the default community. OK is on
    // afterwards, since "public" is enough for v1/v2c.
    Click(&d, ids::kRestoreDefault);
    EXPECT_TRUE(Checked(&d, ids::kVersionV1V2c));
    EXPECT_TRUE(Checked(&d, ids::kOptionIdFile));
    for (int id : {ids::kUserName, ids::kAuthPassword, ids::kPrivPassword, ids::kIdFilePath})
      EXPECT_TRUE(Text(&d, id).empty()) << id;
    EXPECT_EQ(d.ComboSelection(ids::kAuthProtocol), 0);
    EXPECT_EQ(Text(&d, ids::kCommunityName), "public");
    EXPECT_TRUE(IsEnabled(&d, ids::kOk));
    // The picked file is gone too: v3 needs a new pick.
    Click(&d, ids::kVersionV3);
    EXPECT_FALSE(IsEnabled(&d, ids::kOk));
    EXPECT_TRUE(Text(&d, ids::kIdFilePath).empty());
    Click(&d, ids::kCancel);
  });
  ASSERT_TRUE(StoredSettings());
  // The v3 setting from before is still there, because Restore Default takes effect only through
  // an OK and this run ends with Cancel.
  EXPECT_EQ(StoredSettings()->first, store::kCodeV3);
  EXPECT_EQ(StoredSettings()->second, HostIdFile());
}

class Dismissal : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<bool> {};

// The parameter is true for the close box and false for the Cancel button. Both end the dialog
// with IDCANCEL and must leave the settings, the community and the ID file untouched, although
// fields were changed.
TEST_P(Dismissal, CancelAndTheCloseBoxStoreNothing) {
  const bool closeBox = GetParam();
  UseModuleHost({.moduleKey = "FAX", .community = true});
  auto dialog = MakeDialog();
  const int result = dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    dialog_driver::Type(d, ids::kUserName, "operator");
    SetText(&d, ids::kCommunityName, "private");
    if (closeBox)
      dialog_driver::ClickCloseBox(d);
    else
      Click(&d, ids::kCancel);
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_FALSE(StoredSettings());
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "public");
  EXPECT_FALSE(fs::exists(HostIdFile()));
  if (closeBox) {
    // The dialog object outlives its window here, so it can still be asked whether it holds the
    // cipher library.
    EXPECT_FALSE(dialog->IsCipherLibraryLoaded()) << "the close box releases the libraries";
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, Dismissal, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return std::string(param.param ? "CloseBox" : "Cancel"); });

// ---------------------------------------------------------------------------
// Checkpoint of the dialog's own host

TEST_F(SnmpSettingsDialogTest, CheckpointCopyBelongsToTheDialogsHost) {
  // The export that opens the dialog for an explicit host leaves the process
  // context as it was: g_nAppType names no host here.
  g_nAppType = 0;
  // Set directly and not through UseAppType, which would also change g_nAppType. MakeDialog hands
  // this type to the dialog, so the dialog and the process context now name different hosts.
  appType_ = kRegistryHost;
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    dialog_driver::Type(d, ids::kUserName, "operator");
    dialog_driver::Type(d, ids::kAuthPassword, "authpass");
    Click(&d, ids::kOk);
  });
  // The path comes from the dialog's own record, because HostIdFile() asks for the current context
  // without naming this host.
  const std::string idFile = dialog->SettingsRecord().m_strGeneratedIDFilePath;
  // Has to hold before the next step: an empty path would make the size minus three wrap around.
  ASSERT_TRUE(fs::exists(idFile));
  // Drops the last three characters, the length of ".id", and adds the checkpoint suffix, so the
  // checkpoint is expected beside the ID file under the same base name.
  const std::string checkpoint = idFile.substr(0, idFile.size() - 3) + store::kCheckpointSuffix;
  EXPECT_EQ(ReadFile(checkpoint), ReadFile(idFile));
  // A checkpoint made from the process context would land here, where this host's opening dialog
  // would not find it.
  EXPECT_FALSE(fs::exists(CSNMPRegistry(util::CurrentHostContext(0)).CheckpointFilePath()));
}

// ---------------------------------------------------------------------------
// The two community layouts

struct LayoutCase {
  const char* name;
  // The versions the module claims to support. The full layout needs v3 among them.
  std::string snmpCheck;
  bool full;
};

class CommunityLayouts : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<LayoutCase> {};

// Compares the positions of the controls with each other instead of with fixed coordinates, so the
// layout may move or grow as long as its order holds: version group, community, SNMPv3 group, then
// the buttons.
TEST_P(CommunityLayouts, KeepTheirOrderAndAreSavedAsScreenshots) {
  const LayoutCase& c = GetParam();
  UseModuleHost({.moduleKey = "NC", .community = true, .snmpCheck = c.snmpCheck});
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(d.IsFullCommunityLayout(), c.full);
    const dialog_driver::Box community = dialog_driver::ItemBox(d, ids::kCommunityGroup);
    const dialog_driver::Box ok = dialog_driver::ItemBox(d, ids::kOk);
    EXPECT_TRUE(d.IsItemVisible(ids::kCommunityGroup));
    EXPECT_TRUE(community.contains(dialog_driver::ItemBox(d, ids::kCommunityName)));
    EXPECT_TRUE(community.contains(dialog_driver::ItemBox(d, ids::kCommunityLabel)));
    EXPECT_LT(community.bottom(), ok.top());
    // Moving controls to make room for the community must also resize the window, or the buttons
    // would be cut off at the bottom.
    EXPECT_LE(ok.bottom(), dialog_driver::ClientHeight(d));
    EXPECT_EQ(dialog_driver::ItemBox(d, ids::kCancel).top(), ok.top());
    EXPECT_EQ(dialog_driver::ItemBox(d, ids::kRestoreDefault).top(), ok.top());
    EXPECT_LT(dialog_driver::ItemBox(d, ids::kRestoreDefault).right(), ok.left());
    EXPECT_LT(ok.right(), dialog_driver::ItemBox(d, ids::kCancel).left());
    // The small layout hides these groups but keeps the controls, so visibility is checked and not
    // existence.
    for (int id : snmp_settings::VersionGroupControls()) EXPECT_EQ(d.IsItemVisible(id), c.full) << id;
    for (int id : snmp_settings::SnmpV3GroupControls()) EXPECT_EQ(d.IsItemVisible(id), c.full) << id;
    if (c.full) {
      const dialog_driver::Box version = dialog_driver::ItemBox(d, ids::kVersionGroup);
      const dialog_driver::Box v3 = dialog_driver::ItemBox(d, ids::kSnmpV3Group);
      EXPECT_LT(version.bottom(), community.top());
      EXPECT_LT(community.bottom(), v3.top());
      EXPECT_LT(v3.bottom(), ok.top());
      for (int id : snmp_settings::SnmpV3GroupControls())
        EXPECT_TRUE(v3.contains(dialog_driver::ItemBox(d, id))) << id << " stays inside the SNMPv3 group";
      for (int id : {ids::kVersionV1V2c, ids::kVersionV3, ids::kVersionBoth})
        EXPECT_TRUE(version.contains(dialog_driver::ItemBox(d, id))) << id;
      // The full layout opens at the point MakeDialog set. The small one opens 200 further right
      // and down from that same point, at 350, 350.
      EXPECT_EQ(d.WindowTopLeft(), (ui::Point{150, 150}));
    } else {
      EXPECT_EQ(d.WindowTopLeft(), (ui::Point{350, 350}));
    }
    // The name carries the layout, so the two cases do not write over each other's picture.
    EXPECT_FALSE(dialog_driver::SaveScreenshot(d, std::string("snmp_settings_community_") + (c.full ? "full" : "small")).empty());
  });
}

INSTANTIATE_TEST_SUITE_P(Layouts, CommunityLayouts,
                         ::testing::Values(LayoutCase{"Full", "v1:v2:v3", true}, LayoutCase{"Small", "v1:v2", false}),
                         NameOf);

// The layout without a community field, for a host named by its application type. The user name
// option is chosen first so that the picture shows the credential fields switched on.
TEST_F(SnmpSettingsDialogTest, PlainLayoutScreenshot) {
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    for (int id : snmp_settings::SnmpV3GroupControls())
      EXPECT_TRUE(dialog_driver::ItemBox(d, ids::kSnmpV3Group).contains(dialog_driver::ItemBox(d, id))) << id;
    // No community group stands between these two here, so the SNMPv3 group itself has to end
    // above the buttons.
    EXPECT_LT(dialog_driver::ItemBox(d, ids::kSnmpV3Group).bottom(), dialog_driver::ItemBox(d, ids::kOk).top());
    EXPECT_FALSE(dialog_driver::SaveScreenshot(d, "snmp_settings_plain").empty());
  });
}

}  // namespace
