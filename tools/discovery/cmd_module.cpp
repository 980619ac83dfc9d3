// discovery module: compile, dump and check module configuration files.
//
//   compile IN.xml OUT.bin   the XML form to the binary form
//   dump IN.bin              the binary form as XML on stdout; compiling the
//                            dump gives the same bytes (a warning says when
//                            the file holds what the XML form cannot carry)
//   check FILE               loads either form, prints what it holds
#include <cstdio>
#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "module/module_model.h"
#include "module/binary_form.h"
#include "module/xml_writer.h"
#include "platform/message_box.h"
#include "tools/discovery/command.h"

namespace {

constexpr const char* kName = "module";

// Catches the XML loader's message boxes, so that the tool prints their text
// as the reason instead of opening a window.
class MessageCatcher {
 public:
  MessageCatcher()
      : previous_(platform::SetMessageBoxObserver([this](const platform::MessageBoxCall& call) {
          if (!text_.empty()) text_ += "; ";
          text_ += call.text;
          return platform::IDOK;
        })) {}
  ~MessageCatcher() { platform::SetMessageBoxObserver(previous_); }
  MessageCatcher(const MessageCatcher&) = delete;
  MessageCatcher& operator=(const MessageCatcher&) = delete;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  platform::MessageBoxObserver previous_;
};

int Fail(const std::string& message) {
  std::cerr << "discovery module: " << message << "\n";
  return tool::kExitFailed;
}

bool LoadXml(LDDM::CDiscoveryModule& module, const std::string& path, std::string& reason) {
  std::vector<std::uint8_t> bytes;
  if (!LDDM::ReadModuleFile(path, bytes, &reason)) return false;
  MessageCatcher messages;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (module.LoadFromXMLText(text) == LDDM::kModuleSuccess) return true;
  reason = messages.text();
  return false;
}

bool LoadBinary(LDDM::CDiscoveryModule& module, const std::vector<std::uint8_t>& bytes, std::string& reason) {
  return module.LoadFromBytes(bytes, &reason) == LDDM::kModuleSuccess;
}

// True when the bytes begin, after a byte order mark and blanks, with '<'
// (UTF-8, or UTF-16 in either byte order).
bool LooksLikeXml(const std::vector<std::uint8_t>& bytes) {
  std::size_t i = 0;
  std::size_t step = 1;
  std::size_t charOffset = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    i = 3;
  } else if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    step = 2;
    charOffset = bytes[0] == 0xFF ? 0 : 1;
    i = 2;
  }
  for (; i + step <= bytes.size(); i += step) {
    if (step == 2 && bytes[i + 1 - charOffset] != 0) return false;
    std::uint8_t c = bytes[i + charOffset];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    return c == '<';
  }
  return false;
}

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
  std::string reason;
  if (!LoadXml(module, in, reason)) return Fail(in + " not loaded: " + reason);
  std::vector<std::uint8_t> bytes;
  if (module.SaveToBytes(bytes) != LDDM::kModuleSuccess) return Fail("cannot encode the module");
  if (!LDDM::WriteModuleFile(out, bytes, &reason)) return Fail(reason);
  return tool::kExitOk;
}

int Dump(const std::string& in) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!LDDM::ReadModuleFile(in, bytes, &reason)) return Fail(reason);
  LDDM::CDiscoveryModule loaded;
  if (!LoadBinary(loaded, bytes, reason)) return Fail(in + " not loaded: " + reason);
  // Loading adds each entry at the head of its bucket, so a module read from
  // a file holds every bucket's entries in the reverse of the file's order;
  // saving and reading it once more restores the file's order, which is the
  // order the XML form must rebuild.
  std::vector<std::uint8_t> reversed;
  LDDM::CDiscoveryModule module;
  if (loaded.SaveToBytes(reversed) != LDDM::kModuleSuccess || !LoadBinary(module, reversed, reason))
    return Fail(in + " not loaded: " + reason);
  const std::string xml = LDDM::ModuleToXml(module);
  std::cout << xml;

  // Compile the dump back and compare, so that a lossy dump never passes
  // for an exact one.
  LDDM::CDiscoveryModule again;
  std::vector<std::uint8_t> recompiled;
  MessageCatcher messages;
  if (again.LoadFromXMLText(xml) != LDDM::kModuleSuccess || again.SaveToBytes(recompiled) != LDDM::kModuleSuccess ||
      recompiled != bytes)
    std::cerr << "discovery module dump: warning: compiling this XML does not give the bytes of " << in
              << " (the XML form has no second path or reserved integers, holds flags as TRUE/FALSE and lists as "
                 "':'-joined text; bytes after the module are not kept)\n";
  return tool::kExitOk;
}

int Check(const std::string& path, bool forceBinary) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!LDDM::ReadModuleFile(path, bytes, &reason)) return Fail("not loaded: " + reason);
  auto module = std::make_unique<LDDM::CDiscoveryModule>();
  bool xml = !forceBinary && LooksLikeXml(bytes);
  bool loaded = xml ? LoadXml(*module, path, reason) : LoadBinary(*module, bytes, reason);
  if (!loaded && xml) {
    // A binary file begins with the module key's length byte, so a key of
    // 60 bytes (or of 9, 10, 13 or 32 bytes starting with '<') looks like
    // XML too: a file that is not XML is tried as the binary form.
    auto binary = std::make_unique<LDDM::CDiscoveryModule>();
    std::string binaryReason;
    if (LoadBinary(*binary, bytes, binaryReason)) {
      module = std::move(binary);
      xml = false;
      loaded = true;
    }
  }
  if (!loaded) return Fail(std::string("not loaded (") + (xml ? "XML" : "binary") + " form): " + reason);
  std::cout << "form: " << (xml ? "XML" : "binary") << "\n";
  PrintModule(*module);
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
