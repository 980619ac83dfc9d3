// SPDX-License-Identifier: Apache-2.0
// discovery call: calls one export of libDiscovery.so (Discovery.dll) the
// way a host does. The library is loaded by its file name (from beside the
// tool in a build tree, from the library folder of the installation beside
// it), by the file rule of every library this system loads, and the export
// looked up by name, so the call runs entirely in the library's own state
// (its module configuration and application type), not in the copies this
// tool links for its other subcommands. After a discovery export the
// "Last Selected" keys of the user's settings file are printed, as a host
// would read them, with whether this call chose them (OK) or not.
#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exports/discovery.h"
#include "module/module_model.h"
#include "platform/dynamic_library.h"
#include "platform/environment.h"
#include "platform/locations.h"
#include "platform/named_guard.h"
#include "platform/path_text.h"
#include "platform/printer_handle.h"
#include "platform/profile.h"
#include "store/settings_file.h"
#include "store/snmp_registry.h"
#include "tools/discovery/command.h"
#include "tools/discovery/terminal_text.h"
#include "util/discovery_guard_name.h"
#include "util/language_library.h"

namespace {

// Calls one library export from the command line and prints its result. RunCall finds the export's
// row in the table of Exports, converts the arguments by the row's kinds, loads the library and
// hands the looked-up symbol to the row's call function. For rows marked as discovery it then
// probes the discovery guard and prints the stored selection. The same table supplies the usage
// text and the argument count, so an export is added by adding one row.
constexpr const char* kName = "call";
constexpr const char* kLibraryFile = DISCOVERY_LIBRARY_FILE;
constexpr const char* kNull = "NULL";

constexpr const char* kUsage =
    "usage: discovery call EXPORT [ARGS...]\n"
    "Loads " DISCOVERY_LIBRARY_FILE " (beside this tool, or in the library folder of its\n"
    "installation) as a host does, calls EXPORT with ARGS and prints what it returned. NULL passes a null\n"
    "pointer. Argument kinds:\n"
    "  int      a decimal number (application type, SNMPv3 flag, n)\n"
    "  text     a file path, folder, port name or address\n"
    "  printer  a printer's name: on Linux the CUPS destination, on Windows the printer\n"
    "           whose spooler handle is passed (NULL when there is none)\n"
    "  window   a native window ID, or NULL (no owner)\n"
    "  unused   any text; a null pointer is passed\n"
    "After DoNetworkDiscovery and DoNetworkDiscoveryEx the settings file and section follow,\n"
    "whether this call stored the result (OK) or not (Cancel, or refused: 0), and the\n"
    "\"Last Selected\" keys of the user's section, one KEY=VALUE per line. While the export\n"
    "runs, the section holds a key of the tool's own, which OK removes with the section.\n"
    "Exports:\n";

// One argument kind of an export's signature.
enum class Kind { Int, Text, Printer, Window, Unused };

// One argument as the call passes it: a number or a pointer.
struct Argument {
  int number = 0;
  void* pointer = nullptr;
  std::shared_ptr<platform::PrinterHandle> printer;  // the handle `pointer` is, while the call runs
  const char* text() const { return static_cast<const char*>(pointer); }
};
using Arguments = std::vector<Argument>;

// What a call returned: a number, or the record of the printer address exports.
struct CallResult {
  // Both constructors are there so that each table row can write CallResult{...}: the return type
  // of the export picks the one that runs. A record leaves number at 0, so address has to be
  // tested before number is taken as a result.
  CallResult(int result) : number(result) {}
  CallResult(const PrinterAddressResult& record) : address(record) {}
  int number = 0;
  std::optional<PrinterAddressResult> address;
};

// The parameters and the call function of a row must agree. RunCall checks the argument count
// against parameters, and call then reads a[0], a[1] and so on with no check of its own; a row
// that lists too few kinds would read past the vector.
struct ExportInfo {
  const char* name;
  std::vector<Kind> parameters;
  bool discovery;  // shows the discovery dialog: print the result keys after it
  CallResult (*call)(void* symbol, const Arguments& a);
};

// The symbol as the function the public header declares.
template <auto* Declared>
auto As(void* symbol) {
  // Only the type of Declared is used, so the function called is the one behind symbol, not the
  // copy linked into this tool. The compiler checks each row's arguments against the header, but
  // nothing checks that the loaded library has the same signature.
  return reinterpret_cast<decltype(Declared)>(symbol);
}

const std::vector<ExportInfo>& Exports() {
  using K = Kind;
  using A = const Arguments&;
  // Built on the first call, which comes from the initializer of kFullUsage. Being local to the
  // function, the table is complete by then, and pointers to its rows stay valid afterwards.
  static const std::vector<ExportInfo> exports = {
      {"DoNetworkDiscovery", {K::Int, K::Int}, true,
       [](void* f, A a) { return CallResult{As<&DoNetworkDiscovery>(f)(a[0].number, a[1].number)}; }},
      {"DoNetworkDiscoveryEx", {K::Text}, true,
       [](void* f, A a) { return CallResult{As<&DoNetworkDiscoveryEx>(f)(a[0].text())}; }},
      {"DoNetworkDiscoveryFax", {}, false,
       [](void* f, A) { return CallResult{As<&DoNetworkDiscoveryFax>(f)()}; }},
      {"DoNetworkDiscoveryFaxEx", {K::Text, K::Text, K::Printer}, false,
       [](void* f, A a) {
         // The printer handle receives the address of the destination name's characters, which is
         // why it is passed as pointer and not through text().
         return CallResult{As<&DoNetworkDiscoveryFaxEx>(f)(a[0].text(), a[1].text(), a[2].pointer)};
       }},
      {"DoNetworkDiscoveryInstaller", {}, false,
       [](void* f, A) { return CallResult{As<&DoNetworkDiscoveryInstaller>(f)()}; }},
      {"DoNetworkDiscoveryInstallerEx", {K::Text, K::Text}, false,
       [](void* f, A a) { return CallResult{As<&DoNetworkDiscoveryInstallerEx>(f)(a[0].text(), a[1].text())}; }},
      {"DoNetworkDiscoveryPDEx", {K::Text, K::Text, K::Printer, K::Text}, false,
       [](void* f, A a) {
         return CallResult{As<&DoNetworkDiscoveryPDEx>(f)(a[0].text(), a[1].text(), a[2].pointer, a[3].text())};
       }},
      {"DoNetworkDiscoveryRh", {}, false, [](void* f, A) { return CallResult{As<&DoNetworkDiscoveryRh>(f)()}; }},
      {"DoNetworkDiscoveryRhEx", {K::Unused, K::Unused, K::Text}, false,
       [](void* f, A a) {
         // The first two pointers are null whatever was typed, yet both words count as arguments:
         // "call DoNetworkDiscoveryRhEx x x FILE" is the complete form.
         return CallResult{As<&DoNetworkDiscoveryRhEx>(f)(a[0].pointer, a[1].pointer, a[2].text())};
       }},
      {"CallSNMPSettingsDlg", {K::Int, K::Int}, false,
       [](void* f, A a) { return CallResult{As<&CallSNMPSettingsDlg>(f)(a[0].number, a[1].number)}; }},
      {"CallSNMPSettingsDlgEx", {K::Text, K::Text}, false,
       [](void* f, A a) { return CallResult{As<&CallSNMPSettingsDlgEx>(f)(a[0].text(), a[1].text())}; }},
      {"CallSNMPSettingsDlgEx1", {K::Text, K::Window, K::Text}, false,
       [](void* f, A a) {
         return CallResult{As<&CallSNMPSettingsDlgEx1>(f)(a[0].text(), a[1].pointer, a[2].text())};
       }},
      {"CallSNMPSettingsDlgFaxEx", {K::Text, K::Printer}, false,
       [](void* f, A a) { return CallResult{As<&CallSNMPSettingsDlgFaxEx>(f)(a[0].text(), a[1].pointer)}; }},
      {"CallSNMPSettingsDlgFaxEx1", {K::Text, K::Printer, K::Window}, false,
       [](void* f, A a) {
         return CallResult{As<&CallSNMPSettingsDlgFaxEx1>(f)(a[0].text(), a[1].pointer, a[2].pointer)};
       }},
      {"CallSNMPSettingsDlgPDEx1", {K::Text, K::Printer, K::Window, K::Text}, false,
       [](void* f, A a) {
         return CallResult{
             As<&CallSNMPSettingsDlgPDEx1>(f)(a[0].text(), a[1].pointer, a[2].pointer, a[3].text())};
       }},
      {"GetPrinterAddress", {K::Text, K::Int}, false,
       [](void* f, A a) { return CallResult{As<&GetPrinterAddress>(f)(a[0].text(), a[1].number)}; }},
      {"GetPrinterAddressEx", {K::Text, K::Int, K::Text}, false,
       [](void* f, A a) {
         return CallResult{As<&GetPrinterAddressEx>(f)(a[0].text(), a[1].number, a[2].text())};
       }},
      {"IsControllerCompatible", {K::Text}, false,
       [](void* f, A a) { return CallResult{As<&IsControllerCompatible>(f)(a[0].text())}; }},
  };
  return exports;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Int: return "int";
    case Kind::Text: return "text";
    case Kind::Printer: return "printer";
    case Kind::Window: return "window";
    case Kind::Unused: return "unused";
  }
  // Not reached for the listed kinds. The switch has no default, so a compiler can warn when a new
  // kind lacks its name.
  return "";
}

std::string FullUsage() {
  std::string usage = kUsage;
  for (const ExportInfo& info : Exports()) {
    usage += "  ";
    usage += info.name;
    for (Kind kind : info.parameters) usage += std::string(" ") + KindName(kind);
    usage += "\n";
  }
  // Drops the newline after the last row. The string cannot be empty here, as it starts with
  // kUsage.
  usage.pop_back();
  return usage;
}

// The whole text must be the number: "12x" stops at the x and is refused, as are an empty text, a
// leading space or plus sign, and a value beyond long long.
std::optional<long long> ParseInteger(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || rest != end) return std::nullopt;
  return value;
}

std::optional<Argument> ParseArgument(Kind kind, char* text, std::string* problem) {
  Argument argument;
  const std::string value = text;
  switch (kind) {
    case Kind::Int: {
      std::optional<long long> number = ParseInteger(value);
      if (!number || *number < INT32_MIN || *number > INT32_MAX) {
        *problem = "'" + value + "' is not a 32-bit number";
        return std::nullopt;
      }
      argument.number = static_cast<int>(*number);
      return argument;
    }
    case Kind::Text:
      if (value != kNull) argument.pointer = text;
      return argument;
    case Kind::Printer:
      if (value != kNull) {
        argument.printer = platform::PrinterHandle::Open(value);
        if (!argument.printer)
          std::cerr << "discovery call: no printer " << tool::TerminalText(value) << ": NULL passed\n";
        argument.pointer = argument.printer ? argument.printer->get() : nullptr;
      }
      return argument;
    case Kind::Window: {
      if (value == kNull) return argument;
      std::optional<long long> id = ParseInteger(value);
      if (!id || *id < 0) {
        *problem = "'" + value + "' is not a window ID";
        return std::nullopt;
      }
      argument.pointer = reinterpret_cast<void*>(static_cast<std::uintptr_t>(*id));
      return argument;
    }
    case Kind::Unused:
      return argument;
  }
  return std::nullopt;
}

// Prints what a call returned.
void PrintResult(const ExportInfo& info, CallResult result) {
  if (result.address) {
    // The record holds a fixed-size array that the export may have filled to its last byte, so a
    // terminator is forced before printing. The result came by value, and only this copy changes.
    result.address->strAddress[sizeof result.address->strAddress - 1] = '\0';
    std::cout << info.name << " returned strAddress=\"" << result.address->strAddress
              << "\" nResult=" << result.address->nResult << "\n";
  } else {
    std::cout << info.name << " returned " << result.number << "\n";
  }
}

// The language library whose strings 226 and 227 name the settings file:
// the one the module file names (DoNetworkDiscoveryEx), else the default.
// The module file is read into a module of this tool's own; the library's
// state is not touched.
std::string LanguageLibraryOf(const ExportInfo& info, const std::vector<Argument>& args) {
  // The name is tested first because the other discovery export takes numbers and has no module
  // file. A NULL argument, a file that does not load and an empty path in it all lead to the
  // default library.
  if (std::string(info.name) == "DoNetworkDiscoveryEx" && args[0].text()) {
    LDDM::CDiscoveryModule module;
    if (module.LoadFromFile(args[0].text()) == 0 && !module.GetLangDLLPath().empty()) return module.GetLangDLLPath();
  }
  return util::kDefaultLibrary;
}

// The user's section of the settings file, where a discovery leaves its outcome.
struct ResultSection {
  std::string file;     // empty when the language library or the profile folder is not known
  std::string section;  // the login name
  bool marked = false;  // the pending key was written
};

// A key of this tool's own in the user's section while a discovery export
// runs: OK rewrites the section as a whole, so the key is gone after OK and
// still there after Cancel or a refused call.
constexpr const char* kPendingKey = "discovery call pending";

ResultSection MarkPending(const std::string& languageLibrary) {
  util::LanguageLibrary strings(languageLibrary);
  ResultSection where;
  if (!strings.loaded() || !platform::ExpandEnvironmentStrings("%USERNAME%", where.section)) return where;
  where.file = store::SettingsFileInMadeFolder(strings.handle());
  where.marked =
      !where.file.empty() && platform::WritePrivateProfileString(where.section.c_str(), kPendingKey, "1", where.file);
  return where;
}

// Prints the settings file, the section and the "Last Selected" keys, and
// whether this call chose them; takes the pending key away again.
void PrintLastSelected(const ResultSection& where, const std::string& languageLibrary, bool refused) {
  if (where.file.empty()) {
    std::cout << "settings file: unknown (" << util::kLoadFailedText << " " << languageLibrary << ")\n";
    return;
  }
  const std::string missing = std::string(1, '\x01');
  const bool confirmed = platform::ReadProfileString(where.file, where.section, kPendingKey, missing) == missing;
  if (!confirmed) platform::WritePrivateProfileString(where.section.c_str(), kPendingKey, nullptr, where.file);
  std::cout << "settings file: " << where.file << " [" << where.section << "]\n";
  if (!where.marked)
    std::cout << "the settings file could not be written: whose keys these are is not known\n";
  else if (confirmed)
    std::cout << "closed with OK: the keys below are this call's\n";
  else
    std::cout << (refused ? "refused: this call stored nothing" : "closed with Cancel: this call stored nothing")
              << "; the keys below, if any, are from an earlier discovery\n";
  bool any = false;
  for (const char* key : {"Last Selected IP", "Last Selected Name", "Last Selected Location", "Last Selected Model",
                          "Last Selected SNMP Version"}) {
    const std::string value = platform::ReadProfileString(where.file, where.section, key, missing);
    if (value == missing) continue;
    any = true;
    std::cout << key << "=" << tool::TerminalText(value) << "\n";
  }
  if (!any) std::cout << "no device selected\n";
}

// A discovery export refused because another discovery holds the guard
// returns 0 like one that ran: say which it was.
void SayWhetherAnotherDiscoveryRuns(const std::string& languageLibrary) {
  const std::string name = util::DiscoveryGuardName(languageLibrary);
  if (name.empty()) return;
  platform::NamedGuard::Outcome outcome = platform::NamedGuard::Outcome::Failed;
  const std::unique_ptr<platform::NamedGuard> probe = platform::NamedGuard::Acquire(name, &outcome);
  if (outcome == platform::NamedGuard::Outcome::HeldElsewhere)
    std::cerr << "discovery call: another discovery is running (its guard \"" << tool::TerminalText(name)
              << "\" is held): this call was refused and showed nothing\n";
}

// Must stay above kRegistration, which takes a pointer to its characters: objects in one file are
// initialized in the order they are written. The string is const, so the pointer stays good.
const std::string kFullUsage = FullUsage();

int RunCall(std::span<char*> args) {
  if (args.size() < 2) return tool::UsageError(kName, "name the export to call\n" + kFullUsage);
  const std::string exportName = args[1];
  const ExportInfo* info = nullptr;
  for (const ExportInfo& candidate : Exports())
    if (exportName == candidate.name) info = &candidate;
  if (!info) return tool::UsageError(kName, "'" + exportName + "' is not an export of " + kLibraryFile);
  if (args.size() - 2 != info->parameters.size())
    return tool::UsageError(kName, exportName + " takes " + std::to_string(info->parameters.size()) + " argument(s)");

  std::vector<Argument> arguments;
  for (size_t i = 0; i < info->parameters.size(); ++i) {
    std::string problem;
    std::optional<Argument> argument = ParseArgument(info->parameters[i], args[i + 2], &problem);
    if (!argument) return tool::UsageError(kName, problem);
    arguments.push_back(*argument);
  }

  const std::string library = platform::PathIn(platform::Companions().library, kLibraryFile);
  // Kept loaded until the process ends, as in a host that made no
  // QApplication of its own; held by a static, so that it is no leak.
  static platform::HMODULE handle = nullptr;
  handle = platform::LoadLibrary(library);
  if (!handle) {
    std::cerr << "discovery call: cannot load " << library
              << " (missing, not this system's library, or refused by the file rule: DISCOVERY_TRACE tells which)\n";
    return tool::kExitFailed;
  }
  void* symbol = platform::GetProcAddress(handle, info->name);
  if (!symbol) {
    std::cerr << "discovery call: " << library << " has no export " << info->name << "\n";
    return tool::kExitFailed;
  }
  const std::string languageLibrary = info->discovery ? LanguageLibraryOf(*info, arguments) : std::string();
  const ResultSection where = info->discovery ? MarkPending(languageLibrary) : ResultSection{};
  const CallResult result = info->call(symbol, arguments);
  PrintResult(*info, result);
  if (info->discovery) {
    const bool refused = result.number == 0;
    if (refused) SayWhetherAnotherDiscoveryRuns(languageLibrary);
    PrintLastSelected(where, languageLibrary, refused);
  }
  // The library stays loaded until the process ends, as it does in a host
  // that made no QApplication of its own.
  return tool::kExitOk;
}

const tool::Registration kRegistration{kName, "call an export of the product library as a host does", kFullUsage.c_str(),
                                       RunCall};

}  // namespace
