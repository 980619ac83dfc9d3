// SPDX-License-Identifier: Apache-2.0
// Turns a language table (one string per line, NUMBER<TAB>TEXT, with \n, \t
// and \\ escapes; "#" lines and blank lines ignored) into the C++ source of a
// language library: a sorted table and the exported lookup
//   extern "C" const char* DiscoveryLanguageString(int number);
// A named table (--named, --ids) has NUMBER<TAB>NAME<TAB>TEXT lines; with
// --ids it becomes a header that gives each number its name,
//   namespace strings { inline constexpr int NAME = NUMBER; ... }
// so that code names strings only through one generated list. With --rc the
// table becomes the resource script of a Windows language library instead:
// a STRINGTABLE that windres compiles and LoadStringW reads (an empty text
// is left out: LoadStringW cannot tell it from a missing one).
// A malformed line, an unknown escape, a bad name, or a number or name given
// twice stops the build with the file and line named.
//
// usage: generate_language_table [--named] [--rc] TABLE OUTPUT
//        generate_language_table --ids TABLE HEADER
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr long kMaxNumber = 65535;  // string numbers are 16-bit

bool Unescape(const std::string& text, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (i + 1 == text.size()) {
      error = "a lone backslash ends the text (write \\\\ for a backslash)";
      return false;
    }
    switch (text[++i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default:
        error = std::string("unknown escape \\") + text[i] + " (write \\\\ for a backslash)";
        return false;
    }
  }
  return true;
}

// A C++ string literal holding exactly the bytes of `text`.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      out += static_cast<char>(c);
    } else {
      // Octal escapes take at most three digits, so the next byte never joins them.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    }
  }
  return out + "\"";
}

// "k" and a capital, then letters and digits: a constant's name in our style.
bool IsStringName(const std::string& name) {
  if (name.size() < 2 || name[0] != 'k' || name[1] < 'A' || name[1] > 'Z') return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string LibrarySource(const std::string& tablePath, const std::map<long, std::string>& strings) {
  std::ostringstream out;
  out << "// Generated from " << tablePath << " by generate_language_table. Do not edit.\n"
      << "#include <algorithm>\n#include <iterator>\n\nnamespace {\n\n"
      << "struct Entry {\n  int number;\n  const char* text;\n};\n\n"
      << "constexpr Entry kStrings[] = {\n";
  for (const auto& [number, text] : strings) out << "    {" << number << ", " << Literal(text) << "},\n";
  if (strings.empty()) out << "    {-1, nullptr},\n";
  out << "};\n\n}  // namespace\n\n"
      << "extern \"C\" __attribute__((visibility(\"default\"))) const char* DiscoveryLanguageString(int number) {\n"
      << "  const Entry* end = std::end(kStrings);\n"
      << "  const Entry* found = std::lower_bound(std::begin(kStrings), end, number,\n"
      << "                                        [](const Entry& e, int n) { return e.number < n; });\n"
      << "  return found != end && found->number == number ? found->text : nullptr;\n"
      << "}\n";
  return out.str();
}

// A wide resource-script literal holding `text` (UTF-8) as UTF-16: printable
// ASCII as it is ("" for a quote), every other unit as a \x escape of
// exactly four digits, so that the next character never joins it.
std::string WideLiteral(const std::string& text) {
  std::string out = "L\"";
  auto unit = [&out](unsigned value) {
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\x%04x", value);
    out += escape;
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    unsigned code = length == 1 ? c : c & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    i += static_cast<size_t>(length);
    if (code == '"') {
      out += "\"\"";
    } else if (code >= 0x20 && code < 0x7F && code != '\\') {
      out += static_cast<char>(code);
    } else if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out + "\"";
}

std::string ResourceScript(const std::string& tablePath, const std::map<long, std::string>& strings) {
  std::ostringstream out;
  out << "// Generated from " << tablePath << " by generate_language_table. Do not edit.\n"
      << "STRINGTABLE\nBEGIN\n";
  for (const auto& [number, text] : strings)
    if (!text.empty()) out << "  " << number << ", " << WideLiteral(text) << "\n";
  out << "END\n";
  return out.str();
}

// The header of string IDs, in the table's order.
std::string IdsHeader(const std::string& tablePath, const std::vector<std::pair<std::string, long>>& names) {
  std::ostringstream out;
  out << "// Generated from " << tablePath << " by generate_language_table. Do not edit.\n"
      << "// The numbers of the language strings, by name: the only place code takes them from.\n"
      << "#pragma once\n\nnamespace strings {\n\n";
  for (const auto& [name, number] : names) out << "inline constexpr int " << name << " = " << number << ";\n";
  out << "\n}  // namespace strings\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  bool named = false;
  bool ids = false;
  bool rc = false;
  bool usage = argc < 3;
  for (int i = 1; i < argc - 2; ++i) {
    const std::string flag = argv[i];
    if (flag == "--named") named = true;
    else if (flag == "--ids") ids = named = true;
    else if (flag == "--rc") rc = true;
    else usage = true;
  }
  if (usage || (ids && rc)) {
    std::cerr << "usage: generate_language_table [--named] [--rc] TABLE OUTPUT\n"
                 "       generate_language_table --ids TABLE HEADER\n";
    return 2;
  }
  const std::string tablePath = argv[argc - 2];
  std::ifstream table(tablePath, std::ios::binary);
  if (!table) {
    std::cerr << tablePath << ": cannot be read\n";
    return 1;
  }
  std::map<long, std::string> strings;
  std::map<long, int> lineOf;
  std::vector<std::pair<std::string, long>> names;
  std::map<std::string, int> lineOfName;
  std::string line;
  int lineNumber = 0;
  int errors = 0;
  auto fail = [&](const std::string& message) {
    std::cerr << tablePath << ":" << lineNumber << ": " << message << "\n";
    ++errors;
  };
  while (std::getline(table, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') continue;
    size_t tab = line.find('\t');
    std::string digits = line.substr(0, tab);
    if (tab == std::string::npos || digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      fail(named ? "expected NUMBER<TAB>NAME<TAB>TEXT" : "expected NUMBER<TAB>TEXT");
      continue;
    }
    long number = std::stol(digits);
    if (number > kMaxNumber) {
      fail("string number " + digits + " is above 65535");
      continue;
    }
    std::string rest = line.substr(tab + 1);
    std::string name;
    if (named) {
      const size_t nameEnd = rest.find('\t');
      name = rest.substr(0, nameEnd);
      if (nameEnd == std::string::npos || !IsStringName(name)) {
        fail("expected NUMBER<TAB>NAME<TAB>TEXT, NAME a constant's name such as kOk");
        continue;
      }
      if (lineOfName.count(name)) {
        fail("name " + name + " is already given on line " + std::to_string(lineOfName[name]));
        continue;
      }
      rest = rest.substr(nameEnd + 1);
    }
    std::string text, error;
    if (!Unescape(rest, text, error)) {
      fail(error);
      continue;
    }
    if (strings.count(number)) {
      fail("string " + digits + " is already given on line " + std::to_string(lineOf[number]));
      continue;
    }
    strings[number] = text;
    lineOf[number] = lineNumber;
    if (named) {
      names.emplace_back(name, number);
      lineOfName[name] = lineNumber;
    }
  }
  if (errors) return 1;

  const std::string generated = ids  ? IdsHeader(tablePath, names)
                                : rc ? ResourceScript(tablePath, strings)
                                     : LibrarySource(tablePath, strings);

  // Rewritten only when it changes, so an unchanged table relinks nothing.
  const std::string outputPath = argv[argc - 1];
  std::ifstream existing(outputPath, std::ios::binary);
  std::ostringstream old;
  if (existing) old << existing.rdbuf();
  if (existing && old.str() == generated) return 0;
  existing.close();
  std::ofstream output(outputPath, std::ios::binary | std::ios::trunc);
  output << generated;
  if (!output) {
    std::cerr << outputPath << ": cannot be written\n";
    return 1;
  }
  return 0;
}
