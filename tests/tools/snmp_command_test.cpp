// SPDX-License-Identifier: Apache-2.0
// `discovery probe` and `discovery get` as administrators and lab scripts run them.
#include <cstdio>
#include <set>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/lab/device_lab.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"
#include "tests/support/terminal_program.h"

namespace {

// Runs the built discovery program against simulated devices and checks what probe, get and idfile
// check print and how they exit. Discovery() goes through a shell and keeps only standard output;
// tests that need standard error or input use RunProgram, and those that answer prompts use
// TerminalProgram. The expected exit codes form one scheme: 0 for success, 1 when no answer came
// or the request could not be tried, 2 for bad arguments or input, 3 for an answer that holds an
// error.
struct Result {
  // No program can exit with -1, so a run that never started or did not end normally matches none
  // of the expected codes.
  int exitCode = -1;
  std::string output;
};

// The shell splits the arguments and interprets any special characters in them, so pass only plain
// words. Standard input is empty: a command that reads it meets the end at once instead of waiting
// on the test's own input.
Result Discovery(const std::string& arguments) {
  Result result;
  const std::string command = testing_support::BinaryDir() + "/discovery " + arguments + " 2>/dev/null </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
  // The output has been read to its end by now; closing the pipe earlier could stop a tool that is
  // still writing. pclose also waits for the exit status.
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A set, because devices may answer in any order; a repeated line counts once, and empty text
// gives an empty set.
std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

LAB_TEST(DiscoveryCommand, ProbePrintsEveryAnsweringAddress, lab::Devices(3)) {
  std::set<std::string> expectedV4, expectedAll;
  // Each device is expected once per address family, the IPv6 address in brackets before the port:
  // three devices make six lines in the full probe and three with --ipv4.
  for (std::size_t i = 0; i < lab.size(); ++i) {
    expectedV4.insert(lab.DeviceIpv4(i) + "/161");
    expectedAll.insert(lab.DeviceIpv4(i) + "/161");
    expectedAll.insert("[" + lab.DeviceIpv6LinkLocal(i) + "]/161");
  }
  Result all = Discovery("probe --timeout 2");
  EXPECT_EQ(all.exitCode, 0);
  EXPECT_EQ(Lines(all.output), expectedAll);
  Result v3 = Discovery("probe --ipv4 --v3 --timeout 2");
  EXPECT_EQ(v3.exitCode, 0);
  EXPECT_EQ(Lines(v3.output), expectedV4);
  EXPECT_EQ(Discovery("probe --timeout soon").exitCode, 2);
}

// probe asks with the community a discovery of the host would send: the
// sample module's host sends the user's stored community name, an explicit
// host and no host at all "public"; --community wins over both.
LAB_TEST(DiscoveryCommand, ProbeSendsTheHostsCommunity, ([] {
           // Only the second device gets the stored name; the first keeps the default, which the
           // cases expect to answer to "public". Which address answers therefore shows which
           // community was sent.
           auto devices = lab::Devices(2);
           devices[1].community = "stored-7f3a";
           return devices;
         }())) {
  testing_support::TempEnvironment env;
  // The user's name selects the section of the ini file, so it must match [tester] below.
  env.set("USER", "tester");
  ASSERT_TRUE(testing_support::WriteFile(env.home() + "/.config/discovery/discovery.ini",
                                         "[tester]\nSNMPCommunityName=stored-7f3a\n"));
  const std::string module = " --module " + testing_support::BinaryDir() + "/sample-module.bin";
  const std::set<std::string> publicOnly{lab.DeviceIpv4(0) + "/161"}, storedOnly{lab.DeviceIpv4(1) + "/161"};
  struct Case {
    std::string options;
    std::set<std::string> answering;
  };
  // The options are appended straight to the command, hence their leading spaces. The third and
  // last rows belong together: the module alone reaches the second device, and adding --community
  // public moves the answer to the first.
  const Case cases[] = {
      {"", publicOnly},
      {" --app-type 141", publicOnly},
      {module, storedOnly},
      {" --community stored-7f3a", storedOnly},
      {module + " --community public", publicOnly},
  };
  for (const Case& c : cases) {
    Result probe = Discovery("probe --ipv4 --timeout 2" + c.options);
    EXPECT_EQ(probe.exitCode, 0) << c.options;
    EXPECT_EQ(Lines(probe.output), c.answering) << c.options;
  }
  EXPECT_EQ(Discovery("probe --app-type x").exitCode, 2);
  // The arguments are well formed here and the module cannot be loaded, so this is a failure (1)
  // and not a usage error (2).
  EXPECT_EQ(Discovery("probe --module /nonexistent").exitCode, 1);
}

LAB_TEST(DiscoveryCommand, GetPrintsTheValueOrFails, ([] {
           auto devices = lab::Devices(1);
           devices[0].name = "Name\twith\ncontrols";
           return devices;
         }())) {
  const std::string address = lab.DeviceIpv4(0);
  Result v1 = Discovery("get " + address + " 1.3.6.1.2.1.1.5.0");
  EXPECT_EQ(v1.exitCode, 0);
  // The tab and the line break in the name come out as a backslash and a letter, which keeps one
  // value on one line; only the last line break is real.
  EXPECT_EQ(v1.output, "Name\\twith\\ncontrols\n");
  EXPECT_EQ(Discovery("get " + address + " 1.3.6.1.2.1.1.5.0 --community wrong --timeout 1").exitCode, 1);

  // Passwords from the environment stay out of the argument list.
  Result v3 = Discovery("get " + address +
                        " 1.3.6.1.2.1.1.2.0 --v3 --user md5des --auth md5 --priv des --context MFP");
  EXPECT_EQ(v3.exitCode, 1);  // no passwords given
  // Created only after the run without passwords: that run sees the environment of the test
  // process, which must not hold these two variables, or it would not fail.
  testing_support::TempEnvironment env;
  env.set("DISCOVERY_AUTH_PASS", lab::kAuthPassword);
  env.set("DISCOVERY_PRIV_PASS", lab::kPrivPassword);
  v3 = Discovery("get " + address + " 1.3.6.1.2.1.1.2.0 --v3 --user md5des --auth md5 --priv des --context MFP");
  EXPECT_EQ(v3.exitCode, 0);
  EXPECT_EQ(v3.output, lab.device(0).sysObjectId + "\n");

  EXPECT_EQ(Discovery("get " + address).exitCode, 2);
  EXPECT_EQ(Discovery("get " + address + " 1.3.6.1.2.1.1.5.0 --v3 --user u --auth md4").exitCode, 2);
}

// SNMPv3 passwords come from standard input, the environment or the
// terminal, never from the arguments, where every user can read them
// (/proc/PID/cmdline). --auth-pass and --priv-pass used to be taken.
LAB_TEST(DiscoveryCommand, GetReadsSnmpv3PasswordsFromStandardInputNeverFromTheArguments, lab::Devices(1)) {
  const std::string v3 = "1.3.6.1.2.1.1.2.0 --v3 --user md5des --auth md5 --priv des --context MFP --timeout 2";
  const std::string passwords = std::string(lab::kAuthPassword) + "\n" + lab::kPrivPassword + "\n";
  struct Case {
    const char* what;
    std::string arguments;
    std::string input;
    int exitCode;
    const char* message;  // part of stderr
  };
  // The authentication password is always the first line and the privacy password the second.
  // Input that ends too early is a usage error (2), while a complete but wrong password is sent
  // and refused by the device (3). In the CRLF row a carriage return kept in the password would
  // make it wrong.
  const Case cases[] = {
      {"one line each", v3 + " --password-stdin", passwords, 0, ""},
      {"lines ending in CRLF", v3 + " --password-stdin",
       std::string(lab::kAuthPassword) + "\r\n" + lab::kPrivPassword + "\r\n", 0, ""},
      {"input ends before the privacy password", v3 + " --password-stdin", std::string(lab::kAuthPassword) + "\n", 2,
       "before the privacy password"},
      {"wrong password", v3 + " --password-stdin", "wrongpassword\n" + std::string(lab::kPrivPassword) + "\n", 3,
       "usmStatsWrongDigests"},
      {"authentication password as an argument", v3 + " --auth-pass " + lab::kAuthPassword, passwords, 2,
       "every user can read"},
      {"privacy password as an argument", v3 + " --priv-pass " + lab::kPrivPassword, passwords, 2,
       "every user can read"},
      {"no source and no terminal", v3, "", 1, ""},
      {"standard input with SNMPv1", "1.3.6.1.2.1.1.2.0 --password-stdin", passwords, 2, "SNMPv3 only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {testing_support::BinaryDir() + "/discovery", "get", lab.DeviceIpv4(0)};
    // Splitting at white space means no argument in the table, the lab passwords included, may
    // contain a space.
    std::istringstream words(c.arguments);
    for (std::string word; words >> word;) argv.push_back(word);
    const testing_support::ProgramResult result = testing_support::RunProgram(argv, &c.input);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // An empty message is found in any text, so rows with "" put no demand on standard error.
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(result.out, lab.device(0).sysObjectId + "\n");
    }
  }
}

// Typed at the terminal: a prompt for each password, and what is typed is
// not echoed back.
LAB_TEST(DiscoveryCommand, GetPromptsForSnmpv3PasswordsOnTheTerminalWithoutEcho, lab::Devices(1)) {
  const std::string address = lab.DeviceIpv4(0);
  testing_support::TerminalProgram tool({testing_support::BinaryDir() + "/discovery", "get", address,
                                         "1.3.6.1.2.1.1.2.0", "--v3", "--user", "md5des", "--auth", "md5", "--priv",
                                         "des", "--context", "MFP", "--timeout", "2"});
  ASSERT_TRUE(tool.started());
  EXPECT_TRUE(tool.readUntil("authentication password of md5des: ")) << tool.seen();
  // Typed only after the prompt has appeared: text sent before the tool turns echo off would be
  // echoed by the terminal itself.
  tool.type(lab::kAuthPassword);
  EXPECT_TRUE(tool.readUntil("privacy password of md5des: ")) << tool.seen();
  tool.type(lab::kPrivPassword);
  EXPECT_EQ(tool.exitCode(), 0) << tool.seen();
  const std::string& seen = tool.seen();
  // The value must be in the captured text, or the two checks below would pass on a capture that
  // is empty.
  EXPECT_NE(seen.find(lab.device(0).sysObjectId), std::string::npos) << seen;
  EXPECT_EQ(seen.find(lab::kAuthPassword), std::string::npos) << "echoed: " << seen;
  EXPECT_EQ(seen.find(lab::kPrivPassword), std::string::npos) << "echoed: " << seen;
}

// As SNMP command-line tools do, the exit code and the message tell a value,
// a device that did not answer, and an answer that holds an error apart.
LAB_TEST(DiscoveryCommand, GetTellsNoAnswerFromAnErrorInTheAnswer, lab::Devices(1)) {
  const std::string address = lab.DeviceIpv4(0);
  testing_support::TempEnvironment env;
  env.set("DISCOVERY_AUTH_PASS", lab::kAuthPassword);
  env.set("DISCOVERY_PRIV_PASS", lab::kPrivPassword);
  const std::string v3 = " --v3 --user md5des --auth md5 --priv des --context MFP";
  struct Case {
    const char* what;
    std::string arguments;
    int exitCode;
    const char* message;  // part of stderr
  };
  // SNMPv1 reports a missing object as the error noSuchName; SNMPv3 puts noSuchObject or
  // noSuchInstance in place of the value, so that row asks only for their common beginning.
  const Case cases[] = {
      {"value", "1.3.6.1.2.1.1.5.0", 0, ""},
      {"no such object (v1)", "1.3.6.1.2.1.1.99.0", 3, "noSuchName"},
      {"no such object (v3)", "1.3.6.1.2.1.1.99.0" + v3, 3, "noSuch"},
      {"wrong community: no answer", "1.3.6.1.2.1.1.5.0 --community wrong --timeout 1", 1, "no answer"},
      {"nobody there", "1.3.6.1.2.1.1.5.0 --timeout 1", 1, "no answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {testing_support::BinaryDir() + "/discovery", "get",
                                     std::string(c.what) == "nobody there" ? "127.0.0.1/1" : address};
    std::istringstream words(c.arguments);
    for (std::string word; words >> word;) argv.push_back(word);
    const testing_support::ProgramResult result = testing_support::RunProgram(argv);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out.empty(), c.exitCode != 0) << result.out;
  }
}

// The device's SNMPv3 agent refuses wrong credentials with a REPORT, which
// is an error answer that names its reason, as snmpget names it; a wrong
// privacy password or protocol that the agent cannot tell from garbage gets
// no answer at all, after the device has named its engine.
LAB_TEST(DiscoveryCommand, GetNamesWhySnmpv3CredentialsWereRefused, lab::Devices(1)) {
  struct Case {
    const char* what;
    // An empty priv means no privacy: --priv is left out and only one password line is sent.
    std::string user, auth, priv, authPassword, privPassword;
    int exitCode;
    std::string message;  // part of stderr
  };
  const std::string a = lab::kAuthPassword, p = lab::kPrivPassword;
  // Rows that look alike end differently. AES tried on the DES user is reported as a decryption
  // error (3), but DES tried on the AES user gets silence (1), as a wrong privacy password does.
  const Case cases[] = {
      {"right credentials", "md5des", "md5", "des", a, p, 0, ""},
      {"right credentials without privacy", "shanone", "sha", "", a, "", 0, ""},
      {"wrong user", "nosuchuser", "md5", "des", a, p, 3, "unknown user name (usmStatsUnknownUserNames)"},
      {"wrong authentication password", "md5des", "md5", "des", "wrongauthpass", p, 3,
       "wrong authentication password or protocol (usmStatsWrongDigests)"},
      {"wrong authentication protocol", "md5des", "sha", "des", a, p, 3, "(usmStatsWrongDigests)"},
      {"wrong privacy protocol, AES for a DES user", "md5des", "md5", "aes", a, p, 3,
       "wrong privacy protocol or password (usmStatsDecryptionErrors)"},
      {"privacy for a user without it", "md5none", "md5", "des", a, p, 3, "(usmStatsUnsupportedSecLevels)"},
      {"wrong privacy password", "md5des", "md5", "des", a, "wrongprivpass", 1,
       "no answer from " + lab.DeviceIpv4(0) + " for 1.3.6.1.2.1.1.5.0 (the device named its SNMPv3 engine"},
      {"wrong privacy protocol, DES for an AES user", "md5aes", "md5", "des", a, p, 1, "named its SNMPv3 engine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {testing_support::BinaryDir() + "/discovery", "get", lab.DeviceIpv4(0),
                                     "1.3.6.1.2.1.1.5.0", "--v3", "--user", c.user, "--auth", c.auth,
                                     "--timeout", "1", "--password-stdin"};
    if (!c.priv.empty()) argv.insert(argv.end(), {"--priv", c.priv});
    const std::string input = c.authPassword + "\n" + (c.priv.empty() ? "" : c.privPassword + "\n");
    const testing_support::ProgramResult result = testing_support::RunProgram(argv, &input);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, c.exitCode == 0 ? "Lab device 1\n" : "");
  }
}

}  // namespace

namespace {

// `discovery idfile check` tries an ID file on a device with one SNMPv3 GET
// and ends with the exit codes of `discovery get`.
LAB_TEST(DiscoveryCommand, IdFileCheckTriesTheFileWithTheExitCodesOfGet, lab::Devices(1)) {
  testing_support::TempEnvironment env;
  const std::string tool = testing_support::BinaryDir() + "/discovery";
  const auto create = [&](const std::string& name, const std::string& user, const std::string& authPassword,
                          const std::string& key) {
    const std::string file = env.home() + "/" + name;
    const std::string input = authPassword + "\n" + lab::kPrivPassword + "\n";
    const testing_support::ProgramResult made = testing_support::RunProgram(
        {tool, "idfile", "create", file, "--user", user, "--auth", "SHA", "--priv", "AES", "--password-stdin", "--key",
         key},
        &input);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a lambda
    // that returns the path.
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return file;
  };
  const std::string good = create("good.id", "shaaes", lab::kAuthPassword, "user");
  // create is given no device address, so it seals a wrong password without complaint; only check
  // finds it out.
  const std::string wrongPassword = create("wrong-password.id", "shaaes", "not-the-password", "user");
  // Right credentials under a key of its own. check is run without --key, so it fails on opening
  // the file, before the password could matter.
  const std::string otherKey = create("other-key.id", "shaaes", lab::kAuthPassword, env.home() + "/other.key");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;  // part of stderr
  };
  const std::string address = lab.DeviceIpv4(0);
  const Case cases[] = {
      {"the right credentials", {good, address}, 0, ""},
      {"a wrong password", {wrongPassword, address, "--timeout", "1"}, 3, "(usmStatsWrongDigests)"},
      {"sealed by another key", {otherKey, address}, 1, "cannot open"},
      {"nobody there", {good, "127.0.0.1/1", "--timeout", "1"}, 1, "no answer"},
      {"no address", {good}, 2, "FILE and an ADDRESS"},
      {"bad time-out", {good, address, "--timeout", "soon"}, 2, "--timeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {tool, "idfile", "check"};
    // The arguments are added as whole strings, not split at spaces, so a home path with a space
    // in it stays one argument.
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const testing_support::ProgramResult result = testing_support::RunProgram(argv);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, c.exitCode == 0 ? lab.device(0).sysObjectId + "\n" : "");
  }
}

}  // namespace
