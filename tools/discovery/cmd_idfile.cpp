// SPDX-License-Identifier: Apache-2.0
// discovery idfile: SNMPv3 ID files made, shown and tried without a window,
// for servers without a display (the CUPS backend's ID file above all).
// Files are sealed and opened by the cipher library, through the same calls
// the SNMP settings dialog makes, so a file made here opens there and back.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/atomic_file_names.h"
#include "platform/checked_file.h"
#include "platform/environment.h"
#include "platform/file_access.h"
#include "platform/secret_text.h"
#include "platform/terminal_input.h"
#include "platform/text_case.h"
#include "snmp/snmp_get.h"
#include "store/cipher/key_file.h"
#include "store/id_file.h"
#include "tools/discovery/command.h"
#include "tools/discovery/get_answer.h"
#include "tools/discovery/terminal_text.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace {

constexpr const char* kUsage =
    "usage: discovery idfile create FILE --user NAME [--auth MD5|SHA] [--priv none|DES|AES]\n"
    "                        [--key machine|user|KEYFILE] [--password-stdin] [--force]\n"
    "       discovery idfile show FILE [--key machine|user|KEYFILE]\n"
    "       discovery idfile check FILE ADDRESS [--key machine|user|KEYFILE] [--timeout S]\n"
    "create seals an SNMPv3 ID file as the SNMP settings dialog does (context MFP; authentication\n"
    "SHA and no privacy unless given). The passwords never come from the arguments or the\n"
    "environment: typed twice at a prompt without echo, or with --password-stdin one line each\n"
    "from standard input, authentication first, then privacy (with --priv DES or AES); 8 to 31\n"
    "characters each. An existing FILE is kept unless --force is given.\n"
    "--key chooses the key that seals or opens the file: machine (the machine key\n"
    "/var/lib/discovery/idfile.key, which must exist), user (~/.config/discovery/idfile.key,\n"
    "made when missing) or a key file (made when missing); without --key the key rules of the\n"
    "library (DISCOVERY_ID_KEY_FILE, else the machine key when readable, else the user's key).\n"
    "A file sealed by the machine key gets mode 0640 and the key file's group (root:lp for the\n"
    "CUPS backend; on Windows the key's access list); any other, owner-only (mode 0600).\n"
    "show prints the user name, the protocols and the context, never a password.\n"
    "check sends one SNMPv3 GET of sysObjectID.0 (1.3.6.1.2.1.1.2.0) with the file's credentials\n"
    "and prints the value; time-out S seconds (default 3). Exit codes as discovery get: 0 the\n"
    "value was printed; 1 no answer (agents drop a wrong privacy password without a word), or the\n"
    "file did not open; 2 bad arguments; 3 the device answered with an error (its SNMPv3 report\n"
    "names an unknown user name, a wrong authentication password or protocol, and the like).";

constexpr const char* kSubcommand = "idfile";
// USM derives its keys from passwords of at least 8 characters (RFC 3414).
constexpr std::size_t kMinPasswordLength = 8;
// What the SNMP settings dialog's fields take.
constexpr std::size_t kMaxTypedLength = 31;
constexpr const char* kCheckOid = "1.3.6.1.2.1.1.2.0";  // sysObjectID.0: every agent answers it

// Protocol codes of an ID file and their names on the command line.
struct Protocol {
  int code;
  const char* name;
};
constexpr Protocol kAuthProtocols[] = {{1, "MD5"}, {2, "SHA"}};
constexpr Protocol kPrivProtocols[] = {{1, "none"}, {2, "DES"}, {4, "AES"}};
constexpr int kNoPrivacy = 1;

// The code of a protocol named in any case; none for an unknown name.
std::optional<int> CodeOf(std::span<const Protocol> protocols, const std::string& name) {
  for (const Protocol& protocol : protocols)
    if (platform::EqualsIgnoringCase(protocol.name, name)) return protocol.code;
  return std::nullopt;
}

std::string NameOf(std::span<const Protocol> protocols, int code) {
  for (const Protocol& protocol : protocols)
    if (protocol.code == code) return protocol.name;
  return "code " + std::to_string(code);
}

struct Options {
  std::vector<std::string> operands;  // FILE, ADDRESS
  std::string user, auth = "SHA", priv = "none", key;
  bool passwordStdin = false, force = false;
  int timeout = 3;
};

// Parses the arguments after the action; `allowed` lists the options the
// action takes. An error message in `whyNot` when they do not parse.
bool ParseOptions(std::span<char*> args, std::initializer_list<std::string_view> allowed, Options& options,
                  std::string& whyNot) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    if (arg.empty() || arg[0] != '-') {
      options.operands.push_back(arg);
      continue;
    }
    if (arg == "--auth-pass" || arg == "--priv-pass") {
      whyNot = arg + " is not accepted: every user can read a password in the arguments; "
                     "type it at the prompt or use --password-stdin";
      return false;
    }
    if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
      whyNot = "unknown option '" + arg + "'";
      return false;
    }
    if (arg == "--password-stdin") options.passwordStdin = true;
    else if (arg == "--force") options.force = true;
    else {
      if (i + 1 >= args.size()) {
        whyNot = "missing value for " + arg;
        return false;
      }
      const std::string value = args[++i];
      if (arg == "--user") options.user = value;
      else if (arg == "--auth") options.auth = value;
      else if (arg == "--priv") options.priv = value;
      else if (arg == "--key") options.key = value;
      else if (arg == "--timeout" && !tool::ParseTimeout(value, options.timeout)) {
        whyNot = "bad value for --timeout: '" + value + "'";
        return false;
      }
    }
  }
  return true;
}

// The key file that seals or opens the file, by --key or, without it, by the
// cipher library's own rules. Handed to the cipher library through its key
// variable, so that it uses exactly this file.
struct Key {
  std::string path;
  bool machine = false;  // the machine key: the file is for every user of its group
};

Key UseKey(const std::string& option) {
  const std::string machineKey = store::cipher::MachineKeyFilePath();
  Key key;
  if (option == "machine") key.path = machineKey;
  else if (option == "user") key.path = store::cipher::UserKeyFilePath();
  else if (option.empty()) key.path = store::cipher::KeyFilePath();
  else key.path = option;
  key.machine = key.path == machineKey;
  platform::SetEnvironmentValue(store::cipher::kKeyFileVariable, key.path);
  return key;
}

// The cipher library of a host without a module (language string 224), as
// the SNMP settings dialog loads it.
class Cipher {
 public:
  Cipher() : library_(store::CipherLibrary::ForHost(host_, language_.handle())) {}
  bool loaded() const { return language_.loaded() && library_.loaded(); }
  const store::CipherLibrary& library() const { return library_; }

 private:
  const util::HostContext host_{};
  util::LanguageLibrary language_;
  store::CipherLibrary library_;
};

int Failed(const std::string& message) {
  std::cerr << "discovery " << kSubcommand << ": " << message << "\n";
  return tool::kExitFailed;
}

int CipherMissing() {
  return Failed("the cipher library (" + util::CurrentLanguageLibraryName() + ", string 224) could not be loaded");
}

// Something is there, a link that leads nowhere or a file the file rule
// refuses among them.
bool Exists(const std::string& path) {
  return platform::CheckFile(path, platform::FileUse::Read).state != platform::CheckedPath::State::Missing;
}

bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// One password: a line of standard input, or typed twice at the terminal.
// False with the reason in `whyNot`.
bool ReadPassword(bool fromStdin, const std::string& what, const std::string& user, platform::SecretText& password,
                  std::string& whyNot) {
  if (fromStdin) {
    if (!platform::ReadSecretLine(stdin, password)) {
      whyNot = "--password-stdin: standard input ended before the " + what + " password";
      return false;
    }
  } else {
    const std::string prompt = "SNMPv3 " + what + " password of " + tool::TerminalText(user) + ": ";
    platform::SecretText again;
    if (!platform::ReadSecretFromTerminal(prompt.c_str(), password) ||
        !platform::ReadSecretFromTerminal("again: ", again)) {
      whyNot = "the " + what + " password could not be read from the terminal";
      return false;
    }
    if (!(password == again)) {
      whyNot = "the two " + what + " passwords typed differ";
      return false;
    }
  }
  if (password.size() < kMinPasswordLength || password.size() > kMaxTypedLength) {
    whyNot = "the " + what + " password must have " + std::to_string(kMinPasswordLength) + " to " +
             std::to_string(kMaxTypedLength) + " characters (SNMPv3 USM)";
    return false;
  }
  return true;
}

// Seals `credentials` into `file`: into a temporary file beside it first
// (owner-only, as the cipher library writes every file), which for the
// machine key is then shared with whoever may read the key (user lp for the
// CUPS backend) and then put in place, so that `file` never holds a
// half-written file or one readable by more than it should. Without
// `replace` an existing `file` is kept.
bool Seal(const store::CipherLibrary& cipher, const std::string& file, const store::V3Credentials& credentials,
          const Key& key, bool replace, std::string& whyNot) {
  const std::string temporary = platform::RandomTemporaryNameOf(file);
  if (Exists(temporary)) {
    whyNot = "cannot write beside " + file + ": " + temporary + " is in the way";
    return false;
  }
  bool ok = cipher.EncryptIDFile(temporary, credentials);
  if (!ok) whyNot = "the cipher library could not seal the file with the key " + key.path;
  else if (key.machine) ok = platform::ShareReadingLike(temporary, key.path, whyNot);
  if (ok) {
    ok = platform::MoveFileAtomically(temporary, file,
                                      replace ? platform::ExistingFile::Replace : platform::ExistingFile::Keep);
    if (!ok) whyNot = !replace && Exists(file) ? file + " exists; --force replaces it" : "cannot write " + file;
  }
  if (!ok) platform::RemoveFile(temporary);
  return ok;
}

int Create(std::span<char*> args) {
  Options options;
  std::string whyNot;
  if (!ParseOptions(args, {"--user", "--auth", "--priv", "--key", "--password-stdin", "--force"}, options, whyNot))
    return tool::UsageError(kSubcommand, whyNot);
  if (options.operands.size() != 1) return tool::UsageError(kSubcommand, "create takes one FILE");
  const std::string& file = options.operands[0];
  if (options.user.empty()) return tool::UsageError(kSubcommand, "create needs a user name (--user NAME)");
  if (options.user.size() > kMaxTypedLength || HasControlCharacter(options.user))
    return tool::UsageError(kSubcommand, "the user name must have at most " + std::to_string(kMaxTypedLength) +
                                             " characters and no control characters");
  store::V3Credentials credentials;
  const std::optional<int> auth = CodeOf(kAuthProtocols, options.auth);
  const std::optional<int> priv = CodeOf(kPrivProtocols, options.priv);
  if (!auth) return tool::UsageError(kSubcommand, "unknown authentication protocol '" + options.auth + "' (MD5 or SHA)");
  if (!priv) return tool::UsageError(kSubcommand, "unknown privacy protocol '" + options.priv + "' (none, DES or AES)");
  if (!options.passwordStdin && !platform::StandardInputIsTerminal())
    return tool::UsageError(kSubcommand, "standard input is no terminal: give the passwords with --password-stdin");

  const Key key = UseKey(options.key);
  // The cipher library makes a missing key file, but an administrator
  // installs the machine key (with the group that may read it).
  if (key.machine && !Exists(key.path))
    return Failed("there is no machine key " + key.path + "; install it first (see the user guide, section 6)");
  if (!options.force && Exists(file)) return Failed(file + " exists; --force replaces it");

  credentials.context = store::kGeneratedContext;
  credentials.userName = options.user;
  credentials.authProtocol = *auth;
  credentials.privProtocol = *priv;
  if (!ReadPassword(options.passwordStdin, "authentication", options.user, credentials.authPassword, whyNot) ||
      (*priv != kNoPrivacy &&
       !ReadPassword(options.passwordStdin, "privacy", options.user, credentials.privPassword, whyNot)))
    return tool::UsageError(kSubcommand, whyNot);

  const Cipher cipher;
  if (!cipher.loaded()) return CipherMissing();
  if (!Seal(cipher.library(), file, credentials, key, options.force, whyNot)) return Failed(whyNot);
  std::cout << file << ": user " << options.user << ", " << NameOf(kAuthProtocols, *auth) << ", privacy "
            << NameOf(kPrivProtocols, *priv) << "; sealed with " << key.path << ", "
            << (key.machine ? "readable by the readers of the key" : "owner-only") << "\n";
  return tool::kExitOk;
}

// Opens the ID file named by the first operand with the key of --key.
int Open(const Options& options, store::V3Credentials& credentials) {
  const std::string& file = options.operands[0];
  const Key key = UseKey(options.key);
  const Cipher cipher;
  if (!cipher.loaded()) return CipherMissing();
  if (!cipher.library().DecryptIDFile(file, credentials))
    return Failed("cannot open " + file + " with the key " + key.path +
                  " (no ID file, a damaged one, or one sealed by another key)");
  return tool::kExitOk;
}

int Show(std::span<char*> args) {
  Options options;
  std::string whyNot;
  if (!ParseOptions(args, {"--key"}, options, whyNot)) return tool::UsageError(kSubcommand, whyNot);
  if (options.operands.size() != 1) return tool::UsageError(kSubcommand, "show takes one FILE");
  store::V3Credentials credentials;
  if (const int result = Open(options, credentials); result != tool::kExitOk) return result;
  std::cout << "user: " << tool::TerminalText(credentials.userName) << "\n"
            << "authentication: " << NameOf(kAuthProtocols, credentials.authProtocol) << "\n"
            << "privacy: " << NameOf(kPrivProtocols, credentials.privProtocol) << "\n"
            << "context: " << tool::TerminalText(credentials.context) << "\n";
  return tool::kExitOk;
}

int Check(std::span<char*> args) {
  Options options;
  std::string whyNot;
  if (!ParseOptions(args, {"--key", "--timeout"}, options, whyNot)) return tool::UsageError(kSubcommand, whyNot);
  if (options.operands.size() != 2) return tool::UsageError(kSubcommand, "check takes a FILE and an ADDRESS");
  store::V3Credentials credentials;
  if (const int result = Open(options, credentials); result != tool::kExitOk) return result;
  const std::string& address = options.operands[1];
  constexpr int kSnmpV3 = 3;
  CDevSnmp request(kCheckOid, options.timeout, address.c_str(), kSnmpV3);
  store::ApplyV3Credentials(request, credentials);
  return tool::PrintGetAnswer("idfile check", request, address, kCheckOid);
}

int RunIdFile(std::span<char*> args) {
  if (args.size() < 2) return tool::UsageError(kSubcommand, "give an action: create, show or check");
  const std::string action = args[1];
  const std::span<char*> rest = args.subspan(2);
  if (action == "create") return Create(rest);
  if (action == "show") return Show(rest);
  if (action == "check") return Check(rest);
  return tool::UsageError(kSubcommand, "unknown action '" + action + "' (create, show or check)");
}

const tool::Registration registration{"idfile", "create, show or try an SNMPv3 ID file", kUsage, RunIdFile};

}  // namespace
