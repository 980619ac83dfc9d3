// SPDX-License-Identifier: Apache-2.0
// The host options of the subcommands; see host_options.h.
#include "tools/discovery/host_options.h"

#include <cstdio>
#include <cstdlib>

#include "module/module_file.h"
#include "module/module_model.h"
#include "util/host_context.h"

namespace tool {

bool TakeHostOption(std::span<char*> args, std::size_t& i, HostOptions& host, std::string& error) {
  const std::string arg = args[i];
  if ((arg != "--module" && arg != "--app-type") || i + 1 >= args.size()) return false;
  const char* value = args[++i];
  if (arg == "--module") {
    host.modulePath = value;
    return true;
  }
  char* end = nullptr;
  const long number = std::strtol(value, &end, 10);
  if (!end || end == value || *end != '\0') error = "--app-type needs a number";
  host.appType = static_cast<int>(number);
  return true;
}

bool LoadHost(const std::string& subcommand, const HostOptions& host) {
  if (host.modulePath) {
    LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
    const LDDM::ModuleFileLoad load = module ? LDDM::LoadModuleFile(*module, *host.modulePath) : LDDM::ModuleFileLoad{};
    if (!load.loaded) {
      std::fprintf(stderr, "discovery %s: could not load the module file %s: %s\n", subcommand.c_str(),
                   host.modulePath->c_str(), load.reason.c_str());
      return false;
    }
  }
  g_nAppType = host.appType.value_or(util::kModuleIdentified);
  return true;
}

}  // namespace tool
