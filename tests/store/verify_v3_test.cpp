// SPDX-License-Identifier: Apache-2.0
// VerifyV3Credentials against real SNMPv3 agents of the device lab: the host
// ID file's credentials are tried on the device's printer name object.
#include <gtest/gtest.h>

#include "store/id_file.h"
#include "store/snmp_registry.h"
#include "tests/lab/device_lab.h"
#include "tests/support/temp_environment.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace {

using store::CipherLibrary;
using store::V3Credentials;

constexpr std::int32_t kDeviceHost = 134;

// Device 0 keeps the lab's own printer name, while 1 and 2 answer with names that start with a
// space and a punctuation mark. The tests address the devices by these same indexes.
std::vector<lab::LabDevice> VerificationDevices() {
  auto devices = lab::Devices(3);
  devices[1].extraOids[lab::kPrinterNameOid] = " Printer with a leading space";
  devices[2].extraOids[lab::kPrinterNameOid] = "#1 printer";
  return devices;
}

// Writes the host ID file of application type 134 with these credentials.
void WriteHostIdFile(const V3Credentials& credentials) {
  const util::LanguageLibrary language(util::kDefaultLibrary);
  // Takes the host from g_nAppType, so a test must set that, and its TempEnvironment, before
  // calling this helper.
  const auto cipher = CipherLibrary::ForHost(util::CurrentHostContext(), language.handle());
  // A failed ASSERT leaves only this helper, not the calling test, which then goes on without a
  // new ID file.
  ASSERT_TRUE(cipher.loaded());
  const CSNMPRegistry registry(util::CurrentHostContext(kDeviceHost));
  ASSERT_TRUE(testing_support::WriteFile(registry.IdFilePath(), ""));  // makes the folder
  ASSERT_TRUE(cipher.EncryptIDFile(registry.IdFilePath(), credentials));
}

V3Credentials Credentials(const char* user, int auth, int priv, const char* authPassword = lab::kAuthPassword) {
  V3Credentials c;
  c.context = store::kGeneratedContext;
  c.userName = user;
  c.authPassword = authPassword;
  // A priv of 1 stands for no privacy, so there is no privacy password to store.
  c.privPassword = priv == 1 ? "" : lab::kPrivPassword;
  c.authProtocol = auth;
  c.privProtocol = priv;
  return c;
}

LAB_TEST(VerifyV3Credentials, AnswersOnlyToTheRightCredentials, VerificationDevices()) {
  testing_support::TempEnvironment env;
  g_nAppType = kDeviceHost;
  CSNMPRegistry registry(util::CurrentHostContext(kDeviceHost));
  std::string why;
  EXPECT_FALSE(registry.VerifyV3Credentials(lab.DeviceIpv4(0), &why)) << "no host ID file yet";
  EXPECT_EQ(why, "no host ID file");

  // The reason is the device's own: its REPORT names what it refused.
  struct Case {
    V3Credentials credentials;
    bool verified;
    const char* why;  // part of the reason
  };
  V3Credentials wrongPrivacy = Credentials("md5aes", 1, 4);
  wrongPrivacy.privPassword = "wrongprivpass";
  const Case cases[] = {
      {Credentials("md5none", 1, 1), true, ""},   // authentication without privacy
      {Credentials("shades", 2, 2), true, ""},
      {Credentials("md5aes", 1, 4), true, ""},
      {Credentials("shaaes", 2, 4, "wrongpassword"), false, "(usmStatsWrongDigests)"},
      {Credentials("nosuchuser", 1, 1), false, "unknown user name (usmStatsUnknownUserNames)"},
      {Credentials("md5none", 1, 2), false, "(usmStatsUnsupportedSecLevels)"},
      {wrongPrivacy, false, "no answer: the device named its SNMPv3 engine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.credentials.userName + " " + std::string(c.credentials.authPassword.view()));
    WriteHostIdFile(c.credentials);
    why = "not set";
    EXPECT_EQ(registry.VerifyV3Credentials(lab.DeviceIpv4(0), &why), c.verified);
    if (c.verified) {
      EXPECT_EQ(why, "");
    }
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

LAB_TEST(VerifyV3Credentials, AnswerMustStartWithALetterOrDigit, VerificationDevices()) {
  testing_support::TempEnvironment env;
  g_nAppType = kDeviceHost;
  WriteHostIdFile(Credentials("shaaes", 2, 4));
  CSNMPRegistry registry(util::CurrentHostContext(kDeviceHost));
  EXPECT_TRUE(registry.VerifyV3Credentials(lab.DeviceIpv4(0)));
  std::string why;
  EXPECT_FALSE(registry.VerifyV3Credentials(lab.DeviceIpv4(1), &why)) << "answer starts with a space";
  EXPECT_EQ(why, "the answer does not start with a letter or a digit");
  EXPECT_FALSE(registry.VerifyV3Credentials(lab.DeviceIpv4(2))) << "answer starts with a punctuation mark";
}

}  // namespace
