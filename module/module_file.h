// SPDX-License-Identifier: Apache-2.0
// Loading a module configuration file of either form, binary or XML, with
// one rule for telling them apart, for every caller that accepts both (the
// command-line tool's scan and module check, the benchmark's lab setup).
//
// A file that begins with '<' (after a byte order mark and blanks) is taken
// for the XML form. A binary file begins with the module key's length byte,
// so a key of 60 bytes (or of 9, 10, 13 or 32 bytes that starts with '<')
// looks like XML too: a file that looks like XML but does not load as XML is
// tried as the binary form before the load fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "module/module_model.h"

namespace LDDM {

enum class ModuleForm { kBinary, kXml };

// True when the bytes begin, after a byte order mark and blanks, with '<'
// (UTF-8, or UTF-16 in either byte order).
bool LooksLikeXml(std::span<const std::uint8_t> bytes);

// The outcome of LoadModuleFile.
struct ModuleFileLoad {
  bool read = false;  // the file could be read
  bool loaded = false;
  ModuleForm form = ModuleForm::kBinary;  // the form loaded, or the form that failed
  std::string reason;                     // why the file did not load
};

// Loads the file at `path` into `module` (adding to what it holds, as the
// form's own load does): in the form `form` when one is given, else in the
// form the file has. Nothing is shown: the failed load's reason comes back.
// A file that fails to load leaves `module` as it was.
ModuleFileLoad LoadModuleFile(CDiscoveryModule& module, const std::string& path,
                              std::optional<ModuleForm> form = std::nullopt);
// The same for the bytes of a file already read.
ModuleFileLoad LoadModuleBytes(CDiscoveryModule& module, std::span<const std::uint8_t> bytes,
                               std::optional<ModuleForm> form = std::nullopt);

}  // namespace LDDM
