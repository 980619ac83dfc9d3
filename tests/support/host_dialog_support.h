// SPDX-License-Identifier: Apache-2.0
// What the tests of dialogs that a host opens share: a private home, the
// built language library, the message boxes a test saw, the host context
// (application type, SNMPv3 flag) put back afterwards, the host's ID files,
// and clicks and texts where a user would make them (tests/support/
// dialog_driver.h, on either toolkit backend).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/string_ids.h"
#include "store/id_file.h"
#include "store/snmp_registry.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_environment.h"
#include "ui/message_box.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace ui_test {

// The string number of the cipher library's file name.

// The host context of one test, set on construction and put back on
// destruction (a plain class, so lab test bodies can make one too).
class HostDialogContext {
 public:
  explicit HostDialogContext(std::int32_t appType) {
    if (!dialog_driver::Prepare()) ADD_FAILURE() << "dialogs cannot be shown";
    if (!language_.loaded()) ADD_FAILURE() << "the language library must be built beside the test";
    previousObserver_ = ui::SetMessageBoxObserver([this](const ui::MessageBoxCall& call) {
      messages_.push_back(call);
      return ui::IDOK;
    });
    g_nAppType = appType;
    g_bSnmpV3Support = 1;
  }
  ~HostDialogContext() {
    ui::SetMessageBoxObserver(previousObserver_);
    g_nAppType = 0;
    g_bSnmpV3Support = 0;
  }
  HostDialogContext(const HostDialogContext&) = delete;
  HostDialogContext& operator=(const HostDialogContext&) = delete;

  std::string Text(int number) const { return language_.text(number); }

  // ID files of the current host.
  static std::string HostIdFile() { return CSNMPRegistry(util::CurrentHostContext()).IdFilePath(); }
  static std::string CheckpointFile() { return CSNMPRegistry(util::CurrentHostContext()).CheckpointFilePath(); }
  void WriteIdFile(const std::string& path, const store::V3Credentials& credentials) const {
    ASSERT_TRUE(testing_support::WriteFile(path, ""));  // makes the folder
    const store::CipherLibrary cipher(Text(strings::kCipherLibrary));
    ASSERT_TRUE(cipher.loaded());
    ASSERT_TRUE(cipher.EncryptIDFile(path, credentials));
  }

  // Clicks button `id` where a user would: a radio button or check box
  // takes the click on its indicator.
  static void Click(const ui::CDialog* dialog, int id) { dialog_driver::Click(*dialog, id); }

  // Puts `text` into field `id` as code does (its change handler runs).
  static void SetText(ui::CDialog* dialog, int id, const std::string& text) {
    ASSERT_TRUE(dialog_driver::HasControl(*dialog, id)) << "no edit " << id;
    dialog->SetItemText(id, text);
  }

  testing_support::TempEnvironment env_;
  util::LanguageLibrary language_{util::kDefaultLibrary};
  std::vector<ui::MessageBoxCall> messages_;

 private:
  ui::MessageBoxObserver previousObserver_;
};

}  // namespace ui_test
