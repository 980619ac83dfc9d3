// SPDX-License-Identifier: Apache-2.0
// The file helpers of temp_environment.h that every OS shares.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_environment.h"

namespace testing_support {

namespace fs = std::filesystem;

bool WriteFile(const std::string& path, const std::string& contents) {
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string SourceDir() {
  if (const char* dir = std::getenv("DISCOVERY_SOURCE_DIR")) return dir;
  return fs::current_path().string();
}

std::string TraceOf(TempEnvironment& env, const std::function<void()>& action) {
  // A new name each time: the trace keeps a file open for as long as
  // DISCOVERY_TRACE names it.
  static int calls = 0;
  const std::string file = env.root() + "/trace-" + std::to_string(++calls) + ".log";
  env.set("DISCOVERY_TRACE", file);
  action();
  env.set("DISCOVERY_TRACE", std::nullopt);
  return ReadFile(file);
}

}  // namespace testing_support
