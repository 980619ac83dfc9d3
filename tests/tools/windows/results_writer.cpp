// SPDX-License-Identifier: Apache-2.0
// A Windows program that leaves a discovery's results in the user's settings
// file as the discovery dialog's OK does (store::WriteDiscoveryResults: the
// settings folder made under %USERPROFILE%, the file created owner-only, the
// section named after %USERNAME%), for tests that read the file back the way
// hosts do.
//
//   results_writer    reads the rows from standard input, one a line: name,
//                     address, version, location, model, tab-separated, with
//                     \r, \n, \t and \\ escaped; the first row is the one
//                     chosen. Prints the settings file and the section, one a
//                     line (UTF-8).
// Exit status 0 when the section was written.
#include "platform/windows/windows_api.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "store/discovery_results.h"
#include "store/settings_file.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') {
      fields.emplace_back();
    } else if (line[i] == '\\' && i + 1 < line.size()) {
      const char escaped = line[++i];
      fields.back() += escaped == 'r' ? '\r' : escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    } else {
      fields.back() += line[i];
    }
  }
  return fields;
}

}  // namespace

int main(int argc, char**) {
  if (argc != 1) {
    std::fputs("usage: results_writer < rows\n", stderr);
    return 2;
  }
  _setmode(_fileno(stdin), _O_BINARY);
  std::vector<store::ResultRow> rows;
  for (std::string line; std::getline(std::cin, line);) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() != 5) {
      std::fputs("results_writer: a row needs five fields\n", stderr);
      return 2;
    }
    rows.push_back({f[0], f[1], f[2], f[3], f[4]});
  }
  const util::LanguageLibrary language;
  const store::ResultsWritten written = store::WriteDiscoveryResults(util::CurrentHostContext(), language.handle(), rows, 0);
  if (!written.written) {
    std::fprintf(stderr, "results_writer: %s\n", written.reason.c_str());
    return 1;
  }
  std::string section;
  store::ExpandUserName(section);
  std::printf("%s\n%s\n", store::SettingsFilePath(language.handle()).c_str(), section.c_str());
  return 0;
}
