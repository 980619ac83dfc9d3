// SPDX-License-Identifier: Apache-2.0
// A Windows program that leaves a discovery's results in a settings file as
// the discovery dialog's OK does (store::WriteResultsSection), for tests
// that read the file back the way hosts do.
//
//   results_writer FILE SECTION    reads the rows from standard input, one a
//                                  line: name, address, version, location,
//                                  model, tab-separated, with \r, \n, \t and
//                                  \\ escaped; the first row is the one chosen
// Arguments and rows are UTF-8. Exit status 0 when the section was written.
#include "platform/windows/windows_api.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/windows/wide_text.h"
#include "store/discovery_results.h"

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

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: results_writer FILE SECTION < rows\n", stderr);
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
  return store::WriteResultsSection(platform::FromWide(argv[1]), platform::FromWide(argv[2]), "", rows, 0) ? 0 : 1;
}
