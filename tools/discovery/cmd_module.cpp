// SPDX-License-Identifier: Apache-2.0
// discovery module: compile, dump and check module configuration files.
//
//   compile IN.xml OUT.bin   the XML form to the binary form
//   dump IN.bin              the binary form as XML on stdout; compiling the
//                            dump gives the same bytes (a warning says when
//                            the file holds what the XML form cannot carry)
//   check FILE               loads either form, prints what it holds
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "module/binary_form.h"
#include "module/module_file.h"
#include "module/module_model.h"
#include "module/xml_writer.h"
#include "tools/discovery/command.h"

namespace {

constexpr const char* kName = "module";

int Fail(const std::string& message) {
  std::cerr << "discovery module: " << message << "\n";
  return tool::kExitFailed;
}

const char* FormName(LDDM::ModuleForm form) { return form == LDDM::ModuleForm::kXml ? "XML" : "binary"; }

// Module texts come from files of unknown origin: control bytes are shown
// as \xNN so they cannot rewrite the terminal or fake lines.
std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void PrintResIDs(const LDDM::CResIDs& ids, const std::string& indent) {
  ids.Table().ForEach([&](const std::string& key, std::int32_t id) {
    std::cout << indent << Printable(key) << "\t" << id << "\n";
  });
}

void PrintModule(const LDDM::CDiscoveryModule& module) {
  std::cout << "module key: " << Printable(module.ModuleKey) << "\n"
            << "language library: " << Printable(module.LangDLLPath32) << "\n"
            << "second path: " << Printable(module.SecondPath) << "\n"
            << "generic resource IDs: " << module.GetResIDs()->Table().Size() << "\n";
  PrintResIDs(*module.GetResIDs(), "  ");
  std::vector<LDDM::COID*> products;
  module.Products.GetAllProducts(products);
  std::cout << "products: " << products.size() << "\n";
  for (const LDDM::COID* p : products) {
    std::cout << "  ID " << Printable(p->ID) << "\tKey " << Printable(p->Key) << "\tModelType " << p->ModelType
              << "\tReserved " << p->Reserved << "\tEnabled " << int(p->Enabled) << "\tDefChecked "
              << int(p->DefChecked) << "\tChecked " << int(p->Checked) << "\tFound " << int(p->Found)
              << "\tPriority " << p->Priority << "\tFamily " << p->Family << "\tDriverTypes "
              << Printable(LDDM::JoinTokens(p->DriverTypes)) << "\tSupportedDriversResIDs "
              << Printable(LDDM::JoinTokens(p->SupportedDriversResIDs)) << "\n";
    PrintResIDs(p->SpecificResIDs, "    ");
  }
  std::cout << "check values: " << module.GetChecks()->Table().Size() << "\n";
  module.GetChecks()->Table().ForEach([](const std::string& key, const std::string& value) {
    std::cout << "  " << Printable(key) << "\t" << Printable(value) << "\n";
  });
}

int Compile(const std::string& in, const std::string& out) {
  LDDM::CDiscoveryModule module;
  const LDDM::ModuleFileLoad load = LDDM::LoadModuleFile(module, in, LDDM::ModuleForm::kXml);
  if (!load.loaded) return Fail(in + " not loaded: " + load.reason);
  std::vector<std::uint8_t> bytes;
  if (module.SaveToBytes(bytes) != LDDM::kModuleSuccess) return Fail("cannot encode the module");
  std::string reason;
  if (!LDDM::WriteModuleFile(out, bytes, &reason)) return Fail(reason);
  return tool::kExitOk;
}

int Dump(const std::string& in) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!LDDM::ReadModuleFile(in, bytes, &reason)) return Fail(reason);
  LDDM::CDiscoveryModule loaded;
  LDDM::ModuleFileLoad load = LDDM::LoadModuleBytes(loaded, bytes, LDDM::ModuleForm::kBinary);
  if (!load.loaded) return Fail(in + " not loaded: " + load.reason);
  // Loading adds each entry at the head of its bucket, so a module read from
  // a file holds every bucket's entries in the reverse of the file's order;
  // saving and reading it once more restores the file's order, which is the
  // order the XML form must rebuild.
  std::vector<std::uint8_t> reversed;
  LDDM::CDiscoveryModule module;
  if (loaded.SaveToBytes(reversed) != LDDM::kModuleSuccess) return Fail("cannot encode the module");
  load = LDDM::LoadModuleBytes(module, reversed, LDDM::ModuleForm::kBinary);
  if (!load.loaded) return Fail(in + " not loaded: " + load.reason);
  const std::string xml = LDDM::ModuleToXml(module);
  std::cout << xml;

  // Compile the dump back and compare, so that a lossy dump never passes
  // for an exact one.
  LDDM::CDiscoveryModule again;
  std::vector<std::uint8_t> recompiled;
  const std::span<const std::uint8_t> xmlBytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size());
  if (!LDDM::LoadModuleBytes(again, xmlBytes, LDDM::ModuleForm::kXml).loaded ||
      again.SaveToBytes(recompiled) != LDDM::kModuleSuccess || recompiled != bytes)
    std::cerr << "discovery module dump: warning: compiling this XML does not give the bytes of " << in
              << " (the XML form has no second path or reserved integers, holds flags as TRUE/FALSE and lists as "
                 "':'-joined text; bytes after the module are not kept)\n";
  return tool::kExitOk;
}

int Check(const std::string& path, bool forceBinary) {
  LDDM::CDiscoveryModule module;
  const LDDM::ModuleFileLoad load =
      LDDM::LoadModuleFile(module, path, forceBinary ? std::optional(LDDM::ModuleForm::kBinary) : std::nullopt);
  if (!load.read) return Fail("not loaded: " + load.reason);
  if (!load.loaded) return Fail(std::string("not loaded (") + FormName(load.form) + " form): " + load.reason);
  std::cout << "form: " << FormName(load.form) << "\n";
  PrintModule(module);
  return tool::kExitOk;
}

int RunModule(std::span<char*> args) {
  std::vector<std::string> words(args.begin() + 1, args.end());
  if (words.empty()) return tool::UsageError(kName, "missing operation");
  const std::string& operation = words[0];
  if (operation == "compile" && words.size() == 3) return Compile(words[1], words[2]);
  if (operation == "dump" && words.size() == 2) return Dump(words[1]);
  if (operation == "check" && words.size() == 2) return Check(words[1], false);
  if (operation == "check" && words.size() == 3 && words[1] == "--binary") return Check(words[2], true);
  return tool::UsageError(kName, "unexpected arguments for '" + operation + "'");
}

const tool::Registration registration{
    kName, "compile, dump and check module configuration files",
    "usage: discovery module compile IN.xml OUT.bin   XML form to binary form\n"
    "       discovery module dump IN.bin              binary form as XML on stdout\n"
    "       discovery module check [--binary] FILE    load either form and print it\n"
    "check takes a file that begins with '<' for the XML form unless --binary is given;\n"
    "such a file that does not load as XML but does as the binary form is taken as binary.\n"
    "Exit codes: 0 done (check: loaded), 1 failed (check: not loaded, with the reason), 2 usage.",
    RunModule};

}  // namespace
