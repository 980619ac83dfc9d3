// SPDX-License-Identifier: Apache-2.0
// Loading a module file of either form: the form test, a trial load on a
// scratch module so that a failed attempt leaves nothing behind, and the
// loaders' reasons.
#include "module/module_file.h"

#include <memory>
#include <string_view>
#include <vector>

#include "module/binary_form.h"

namespace LDDM {

namespace {

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Loads `bytes` in `form` into a scratch module first and, only when that
// succeeds, into `module`. False with the reason otherwise.
bool LoadAs(CDiscoveryModule& module, std::span<const std::uint8_t> bytes, ModuleForm form, std::string& reason) {
  auto load = [&](CDiscoveryModule& target) {
    return form == ModuleForm::kXml ? target.LoadFromXMLText(AsText(bytes), &reason)
                                    : target.LoadFromBytes(bytes, &reason);
  };
  auto scratch = std::make_unique<CDiscoveryModule>();
  return load(*scratch) == kModuleSuccess && load(module) == kModuleSuccess;
}

}  // namespace

bool LooksLikeXml(std::span<const std::uint8_t> bytes) {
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

ModuleFileLoad LoadModuleBytes(CDiscoveryModule& module, std::span<const std::uint8_t> bytes,
                               std::optional<ModuleForm> form) {
  ModuleFileLoad result;
  result.read = true;
  result.form = form.value_or(LooksLikeXml(bytes) ? ModuleForm::kXml : ModuleForm::kBinary);
  result.loaded = LoadAs(module, bytes, result.form, result.reason);
  std::string binaryReason;
  if (!result.loaded && !form && result.form == ModuleForm::kXml &&
      LoadAs(module, bytes, ModuleForm::kBinary, binaryReason))
    result = {true, true, ModuleForm::kBinary, ""};
  return result;
}

ModuleFileLoad LoadModuleFile(CDiscoveryModule& module, const std::string& path, std::optional<ModuleForm> form) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!ReadModuleFile(path, bytes, &reason)) return {false, false, form.value_or(ModuleForm::kBinary), reason};
  return LoadModuleBytes(module, bytes, form);
}

}  // namespace LDDM
