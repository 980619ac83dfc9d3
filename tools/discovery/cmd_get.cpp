// SPDX-License-Identifier: Apache-2.0
// discovery get: one SNMP GET of one object, as the discovery asks it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/secret_text.h"
#include "platform/terminal_input.h"
#include "snmp/snmp_get.h"
#include "store/id_file.h"
#include "tools/discovery/command.h"
#include "tools/discovery/get_answer.h"

namespace {

constexpr const char* kUsage =
    "usage: discovery get ADDRESS OID [--community C | --v3 --user U --auth md5|sha\n"
    "                     [--priv des|aes] [--context NAME] [--password-stdin]] [--timeout S]\n"
    "Sends one GET (SNMPv1 with community C, default \"public\", or SNMPv3) and prints the value;\n"
    "line breaks, tabs, backslashes and other control bytes are written as \\n, \\t, \\\\ and \\xNN.\n"
    "SNMPv3 passwords never come from the arguments (any user can read those): with\n"
    "--password-stdin, one line each from standard input, authentication first, then privacy\n"
    "(with --priv); else from DISCOVERY_AUTH_PASS and DISCOVERY_PRIV_PASS; else, when standard\n"
    "input is a terminal, typed at a prompt without echo. Time-out S seconds (default 3).\n"
    "Exit codes: 0 the value was printed; 1 no answer (time-out); 2 bad arguments; 3 the device\n"
    "answered with an error instead of a value (such as noSuchObject, or an SNMPv3 report of an\n"
    "unknown user name, a wrong authentication password or an unsupported security level).";

// The SNMPv3 passwords, from the first source that has them: standard input
// (--password-stdin), the environment, the terminal. False (and the reason)
// when --password-stdin was given and the input ends before a password.
bool ReadPasswords(bool fromStdin, bool withPrivacy, const std::string& user, store::V3Credentials& credentials,
                   std::string& whyNot) {
  struct Password {
    platform::SecretText& secret;
    const char* variable;
    const char* what;
  };
  std::vector<Password> passwords = {{credentials.authPassword, "DISCOVERY_AUTH_PASS", "authentication"}};
  if (withPrivacy) passwords.push_back({credentials.privPassword, "DISCOVERY_PRIV_PASS", "privacy"});
  for (const Password& password : passwords) {
    if (fromStdin) {
      if (!platform::ReadSecretLine(stdin, password.secret)) {
        whyNot = std::string("--password-stdin: standard input ended before the ") + password.what + " password";
        return false;
      }
    } else if (const char* fromEnvironment = std::getenv(password.variable)) {
      password.secret = fromEnvironment;
    } else {
      const std::string prompt = std::string("SNMPv3 ") + password.what + " password of " + user + ": ";
      platform::ReadSecretFromTerminal(prompt.c_str(), password.secret);
    }
  }
  return true;
}

int RunGet(std::span<char*> args) {
  std::string address, oid, community = "public", user, auth, priv, context;
  bool v3 = false, communityGiven = false, passwordStdin = false;
  int timeout = 3;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string arg = args[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= args.size()) return false;
      target = args[++i];
      return true;
    };
    bool ok = true;
    if (arg == "--v3") v3 = true;
    else if (arg == "--community") ok = value(community), communityGiven = true;
    else if (arg == "--user") ok = value(user);
    else if (arg == "--auth") ok = value(auth);
    else if (arg == "--priv") ok = value(priv);
    else if (arg == "--password-stdin") passwordStdin = true;
    else if (arg == "--auth-pass" || arg == "--priv-pass")
      return tool::UsageError("get", arg + " is not accepted: every user can read a password in the arguments; "
                                         "use --password-stdin, DISCOVERY_AUTH_PASS/DISCOVERY_PRIV_PASS or the prompt");
    else if (arg == "--context") ok = value(context);
    else if (arg == "--timeout") {
      std::string seconds;
      ok = value(seconds) && tool::ParseTimeout(seconds, timeout);
    } else if (!arg.empty() && arg[0] == '-') return tool::UsageError("get", "unknown option '" + arg + "'");
    else if (address.empty()) address = arg;
    else if (oid.empty()) oid = arg;
    else return tool::UsageError("get", "unexpected argument '" + arg + "'");
    if (!ok) return tool::UsageError("get", "bad or missing value for " + arg);
  }
  if (address.empty() || oid.empty()) return tool::UsageError("get", "give an address and an object identifier");
  if (v3 && communityGiven) return tool::UsageError("get", "--community is for SNMPv1 only");
  if (passwordStdin && !v3) return tool::UsageError("get", "--password-stdin is for SNMPv3 only");

  CDevSnmp request(oid.c_str(), timeout, address.c_str(), v3 ? 3 : 1);
  if (v3) {
    if (user.empty()) return tool::UsageError("get", "--v3 needs --user");
    store::V3Credentials credentials;
    credentials.authProtocol = auth == "md5" ? 1 : auth == "sha" ? 2 : 0;
    credentials.privProtocol = priv.empty() ? 1 : priv == "des" ? 2 : priv == "aes" ? 4 : 0;
    if (credentials.authProtocol == 0) return tool::UsageError("get", "--auth must be md5 or sha");
    if (credentials.privProtocol == 0) return tool::UsageError("get", "--priv must be des or aes");
    credentials.context = context;
    credentials.userName = user;
    std::string whyNot;
    if (!ReadPasswords(passwordStdin, !priv.empty(), user, credentials, whyNot)) return tool::UsageError("get", whyNot);
    store::ApplyV3Credentials(request, credentials);
  } else {
    request.SetReadCommunity(community.c_str());
  }
  return tool::PrintGetAnswer("get", request, address, oid);
}

const tool::Registration registration{"get", "send one SNMP GET and print the value", kUsage, RunGet};

}  // namespace
