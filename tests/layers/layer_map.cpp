// SPDX-License-Identifier: Apache-2.0
#include "tests/layers/layer_map.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace layers {
namespace {

namespace fs = std::filesystem;

// Lowest first. Equal ranks are siblings that may not use each other.
const std::vector<Layer>& AllLayers() {
  // A higher rank may use a lower one, never the reverse, and the two dialogs of rank 10 may not
  // use each other. The table is built once and returned by reference, so iterators taken from
  // separate calls belong to the same vector.
  static const std::vector<Layer> table = {
      {"resources", 0, true, "strings", ""},
      {"platform", 1, false, "platform", ""},
      {"module", 2, false, "LDDM", ""},
      {"util", 3, false, "util", ""},
      {"snmp", 4, false, "snmp", ""},
      {"store/cipher", 5, true, "store::cipher", "platform"},
      {"store", 6, false, "store", ""},
      {"engine", 7, false, "engine", ""},
      {"ui", 8, false, "ui", ""},
      {"dialogs/snmp_settings", 9, false, "snmp_settings", ""},
      {"dialogs/manual_selection", 10, false, "manual_selection", ""},
      {"dialogs/discovery_settings", 10, false, "discovery_settings", ""},
      {"dialogs/discovery", 11, false, "discovery_dialog", ""},
      {"exports", 12, false, "exports", ""},
      {"tools", 13, false, "tool", ""},
  };
  return table;
}

// The character after the folder name must be '/', so "storeroom/box.h" is not in "store". The
// size test comes first: it keeps the index in range and leaves the bare folder "engine" outside
// itself.
bool InFolder(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

// The generic form separates with '/' on each platform, which is what InFolder compares against.
std::string Relative(const fs::path& file, const fs::path& root) {
  return fs::relative(file, root).generic_string();
}

bool IsSourceFile(const fs::path& file) {
  static const std::array<std::string_view, 5> extensions = {".cpp", ".h", ".hpp", ".c", ".cc"};
  const std::string ext = file.extension().string();
  return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

// The files below each layer folder that `keep` accepts, sorted, each once.
template <typename Keep>
std::vector<fs::path> LayerFiles(const fs::path& root, Keep keep) {
  std::vector<fs::path> files;
  for (const Layer& layer : AllLayers()) {
    const fs::path dir = root / layer.folder;
    // A layer folder that is absent is passed over, so a small fixture tree needs only the folders
    // it tests.
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file() && keep(entry.path())) files.push_back(entry.path());
    }
  }
  // The walk of store/ also reaches store/cipher/, which has its own entry in the table, so its
  // files are collected twice. Sorting puts the equal paths side by side for unique and gives the
  // violations a fixed order.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

// The text of a source file with comments, string and character literals
// blanked (newlines kept, so lines still count), for reading its braces.
std::string CodeOnly(const std::string& text) {
  // Works on a copy of the same length, replacing characters and never removing them, so offsets
  // and line numbers fit the original text.
  std::string code = text;
  enum class State { kCode, kLineComment, kBlockComment, kString, kChar } state = State::kCode;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    const char next = i + 1 < code.size() ? code[i + 1] : '\0';
    switch (state) {
      case State::kCode:
        // A character that opens nothing is kept by the `continue`. An opening one only changes
        // the state here and is blanked after the switch.
        if (c == '/' && next == '/') state = State::kLineComment;
        else if (c == '/' && next == '*') state = State::kBlockComment;
        else if (c == '"') state = State::kString;
        else if (c == '\'') state = State::kChar;
        else continue;
        break;
      case State::kLineComment:
        // The newline ends the comment and skips the blanking, so it stays in the text.
        if (c == '\n') {
          state = State::kCode;
          continue;
        }
        break;
      case State::kBlockComment:
        // Both characters of the end mark go at once. If the '/' were left for the next round, it
        // would be read as code and could open another comment.
        if (c == '*' && next == '/') {
          code[i] = code[i + 1] = ' ';
          ++i;
          state = State::kCode;
          continue;
        }
        break;
      case State::kString:
      case State::kChar:
        // An escaped character is blanked along with its backslash, so \" does not end the string.
        // A backslash before a newline is left to the code below, which keeps the newline.
        if (c == '\\' && next != '\n') {
          code[i] = code[i + 1] = ' ';
          ++i;
          continue;
        }
        // The state decides which quote closes: a ' inside a string, or a " inside a character
        // literal, changes nothing.
        if (c == (state == State::kString ? '"' : '\'')) state = State::kCode;
        break;
    }
    if (code[i] != '\n') code[i] = ' ';
  }
  return code;
}

std::string Describe(const Layer& from, const Layer& to) {
  // Isolation is named first because rank does not explain such a refusal: store/cipher (5) may
  // not include util (3), though util is lower. With equal ranks handled next, a refused pair that
  // gets past both tests has the higher rank in `to`.
  if (from.isolated)
    return from.folder + "/ may include only its own files" + (from.alsoUses.empty() ? "" : " and " + from.alsoUses + "/");
  if (from.rank == to.rank) return from.folder + "/ and " + to.folder + "/ sit side by side and may not use each other";
  return to.folder + "/ is a layer above " + from.folder + "/";
}

}  // namespace

std::optional<Layer> LayerOf(std::string_view path) {
  const Layer* best = nullptr;
  for (const Layer& layer : AllLayers()) {
    // "store/cipher/key_file.cpp" lies in both "store" and "store/cipher"; the longer name wins
    // whatever the order of the table.
    if (InFolder(path, layer.folder) && (!best || layer.folder.size() > best->folder.size())) best = &layer;
  }
  if (!best) return std::nullopt;
  return *best;
}

bool MayUse(const Layer& from, const Layer& to) {
  // The own folder is tested before isolation, otherwise an isolated layer could not use its own
  // files. The strict comparison at the end refuses siblings of equal rank.
  if (from.folder == to.folder) return true;
  if (from.isolated) return false;
  return to.rank < from.rank;
}

bool MayInclude(const Layer& from, const Layer& to) {
  // The extra folder counts for includes only. UpwardLinks and ForeignNamespaces ask MayUse, so
  // store/cipher may include a platform header but may neither name platform's library nor open
  // its namespace.
  return MayUse(from, to) || (from.isolated && !from.alsoUses.empty() && to.folder == from.alsoUses);
}

std::string Violation::ToString() const {
  // Gives, for example, "engine/worker.cpp:3: ui/layout.h: ui/ is a layer above engine/".
  return file + ":" + std::to_string(line) + ": " + target + ": " + reason;
}

std::vector<Violation> UpwardIncludes(const fs::path& root) {
  // The pattern is anchored to the start of the line, so an include after "//" does not match,
  // while blanks around the '#' do. Only the quoted form is looked at.
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Violation> found;
  for (const fs::path& file : LayerFiles(root, IsSourceFile)) {
    const std::string name = Relative(file, root);
    // LayerFiles returns only files below a layer folder, so this has a value and may be
    // dereferenced further down.
    const std::optional<Layer> from = LayerOf(name);
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch match;
      if (!std::regex_search(text, match, include)) continue;
      const std::string target = match[1];
      // A bare file name is the including file's neighbour.
      if (target.find('/') == std::string::npos) continue;
      // The target is read as a path from the source root, the way the tree writes its includes.
      const std::optional<Layer> to = LayerOf(target);
      if (!to) {
        found.push_back({name, line, target, "outside every layer; no source may include it"});
      } else if (!MayInclude(*from, *to)) {
        found.push_back({name, line, target, Describe(*from, *to)});
      }
    }
  }
  return found;
}

std::vector<Violation> ForeignNamespaces(const fs::path& root) {
  // Name and brace must stand on one line. An anonymous namespace has no name, an alias has '='
  // before any brace and a using-directive does not begin with "namespace", so none of them match.
  // The colon in the name lets store::cipher match as one.
  static const std::regex opening(R"(^namespace\s+([A-Za-z_][A-Za-z0-9_:]*)\s*\{)");
  static const std::vector<std::string> libraries = {"pugi"};
  std::vector<Violation> found;
  for (const fs::path& file : LayerFiles(root, IsSourceFile)) {
    const std::string name = Relative(file, root);
    const Layer from = *LayerOf(name);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Braces inside literals and comments would upset the depth count, so they are blanked first.
    const std::string code = CodeOnly(text.str());
    int depth = 0;
    int line = 1;
    for (size_t i = 0; i < code.size(); ++i) {
      const char c = code[i];
      if (c == '\n') {
        ++line;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}') {
        --depth;
      } else if (depth == 0 && c == 'n' && (i == 0 || code[i - 1] == '\n' || code[i - 1] == ' ')) {
        // Reached only at depth 0, at an 'n' that begins a word, so nested namespaces are not
        // examined. The scan then goes on one character at a time and counts the opening brace
        // itself, whether or not the name was accepted.
        std::smatch match;
        // On a last line without a newline find returns npos; the length is then far too large and
        // substr cuts it at the end of the text.
        const std::string rest = code.substr(i, code.find('\n', i) - i);
        if (!std::regex_search(rest, match, opening)) continue;
        const std::string ns = match[1];
        if (ns == from.ns || std::find(libraries.begin(), libraries.end(), ns) != libraries.end()) continue;
        // A name that no layer owns, such as "discovery", finds nothing and is reported, just like
        // that of a layer this one may not use.
        const auto lower = std::find_if(AllLayers().begin(), AllLayers().end(),
                                        [&](const Layer& layer) { return layer.ns == ns; });
        if (lower != AllLayers().end() && MayUse(from, *lower)) continue;
        found.push_back({name, line, "namespace " + ns, from.folder + "/ code lives in namespace " + from.ns});
      }
    }
  }
  return found;
}

std::vector<Violation> UpwardLinks(const fs::path& root) {
  static const std::regex definition(R"((?:discovery_library|add_library)\s*\(\s*([A-Za-z0-9_]+))");
  const auto isCMakeLists = [](const fs::path& file) { return file.filename() == "CMakeLists.txt"; };
  // Two passes over the same lists: engine/CMakeLists.txt is read before ui/CMakeLists.txt, so all
  // definitions must be known before any mention is judged.
  const std::vector<fs::path> lists = LayerFiles(root, isCMakeLists);

  // Each library target's layer: the folder whose CMakeLists.txt defines it.
  std::map<std::string, Layer> libraries;
  for (const fs::path& file : lists) {
    const std::optional<Layer> layer = LayerOf(Relative(file, root));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The regex iterators point into this string, so it has to outlive the loop. Searching the
    // whole text also finds a name written on the line after the bracket.
    const std::string all = text.str();
    for (std::sregex_iterator it(all.begin(), all.end(), definition), end; it != end; ++it) {
      // If two folders define the same target, emplace keeps the first in path order.
      libraries.emplace((*it)[1], *layer);
    }
  }

  std::vector<Violation> found;
  // The colon belongs to a word, so Threads::Threads is looked up whole and not as two names.
  static const std::regex word(R"([A-Za-z0-9_:]+)");
  for (const fs::path& file : lists) {
    const std::string name = Relative(file, root);
    const Layer from = *LayerOf(name);
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      // Cuts off a CMake comment; without a '#', find gives npos and the whole line stays.
      text = text.substr(0, text.find('#'));
      for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it) {
        const auto library = libraries.find(it->str());
        // Any mention counts, not only one in a link command. The line that defines a library
        // names it too, but there both layers are the same.
        if (library == libraries.end() || MayUse(from, library->second)) continue;
        found.push_back({name, line, library->first, Describe(from, library->second)});
      }
    }
  }
  return found;
}

std::vector<Violation> QtBelowTheWindows(const fs::path& root) {
  // The case of the Q matters: <queue> does not match, <QThread> and <QtCore/QString> do.
  static const std::regex include(R"(^\s*#\s*include\s*[<"](Q[A-Za-z][^>"]*)[>"])");
  static const std::regex target(R"(\bQt[0-9]*(::[A-Za-z]+)?\b)");
  // From platform/ up to engine/; resources/ only builds the images of the
  // dialogs (with Qt, at build time) and the string tables.
  const int lowest = LayerOf("platform/x")->rank;
  // The "x" stands for any file, since LayerOf finds no layer for a bare folder name. With the
  // ranks of the table, 1 to 7 are checked, which leaves out resources at 0 and everything from ui
  // at 8 upwards.
  const int windows = LayerOf("ui/x")->rank;
  const auto below = [&](const fs::path& file) {
    const std::optional<Layer> layer = LayerOf(Relative(file, root));
    return layer && layer->rank >= lowest && layer->rank < windows;
  };
  const auto isCMakeLists = [](const fs::path& file) { return file.filename() == "CMakeLists.txt"; };
  std::vector<Violation> found;
  const auto checked = [&](const fs::path& file) { return below(file) && (IsSourceFile(file) || isCMakeLists(file)); };
  for (const fs::path& file : LayerFiles(root, checked)) {
    const std::string name = Relative(file, root);
    const bool cmake = isCMakeLists(file);
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch match;
      if (cmake) {
        text = text.substr(0, text.find('#'));
        // Only the first match of a line is reported, so a line with several Qt targets gives one
        // violation.
        if (std::regex_search(text, match, target))
          found.push_back({name, line, match.str(), "Qt in a layer below ui/, which draws no window"});
      } else if (std::regex_search(text, match, include)) {
        found.push_back({name, line, match[1], "a Qt header in a layer below ui/, which draws no window"});
      }
    }
  }
  return found;
}

bool CarriesLicenceLine(std::string_view path, std::string_view firstLine) {
  static const std::array<std::string_view, 12> endings = {
      ".c", ".cc", ".cpp", ".h", ".hpp", ".cmake", ".sh", ".py", ".in", ".map", "Makefile", ".bash-completion"};
  // Tested before the name, so a script without a known ending, such as debian/rules, counts too.
  if (firstLine.substr(0, 2) == "#!") return true;
  const std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  // Needs its own test because ".txt" is not among the endings: other text files carry no licence
  // line.
  if (name == "CMakeLists.txt") return true;
  return std::any_of(endings.begin(), endings.end(), [&](std::string_view ending) {
    return name.size() >= ending.size() && name.substr(name.size() - ending.size()) == ending;
  });
}

std::vector<Violation> MissingLicenceLines(const fs::path& root, const std::vector<std::string>& files) {
  static constexpr std::string_view kLine = "SPDX-License-Identifier: Apache-2.0";
  std::vector<Violation> found;
  for (const std::string& name : files) {
    std::ifstream in(root / name, std::ios::binary);
    std::string first, second;
    std::getline(in, first);
    if (!CarriesLicenceLine(name, first)) continue;
    const bool shebang = first.substr(0, 2) == "#!";
    if (shebang) std::getline(in, second);
    if ((shebang ? second : first).find(kLine) != std::string::npos) continue;
    found.push_back({name, shebang ? 2 : 1, std::string(kLine),
                     shebang ? "the line after \"#!\" names no licence" : "the first line names no licence"});
  }
  return found;
}

std::vector<std::string> TreeFiles(const fs::path& root) {
  std::vector<std::string> files;
  // Written with an explicit iterator because only the iterator can be told not to enter a folder.
  // The call must come before the increment, which is what would descend. Files whose names start
  // with "." or "build" are kept; only folders are skipped.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.starts_with(".") || name.starts_with("build"))) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files.push_back(Relative(it->path(), root));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<Violation> QtOutsideTheBackend(const fs::path& root) {
  // Group 2 holds the name from the angle brackets and group 5 the quoted ui/qt/ path. One match
  // sets just one of them, so the report below asks which.
  static const std::regex qtInclude(R"re(^\s*#\s*include\s*(<(Qt?[A-Za-z]\w*(/\w+)?(\.h)?)>|"(ui/qt/[^"]+)"))re");
  // A class name needs Q, a capital and a small letter: QPoint matches, QX7735 does not.
  static const std::regex qtName(R"(\b(Q[A-Z][a-z]\w*|Qt::\w*|Q_[A-Z_]+|qobject_cast|qApp|slots|signals|emit)\b)");
  const auto speaksTheToolkit = [](const fs::path& file, const std::string& name) {
    if (!IsSourceFile(file)) return false;
    if (InFolder(name, "dialogs")) return true;
    if (!InFolder(name, "ui") || InFolder(name, "ui/qt")) return false;
    const std::string stem = file.stem().string();
    // The ending is taken from the name without its extension: image_list_qt.cpp has the stem
    // "image_list_qt" and belongs to the backend.
    return !(stem.size() > 3 && stem.compare(stem.size() - 3, 3, "_qt") == 0);
  };
  std::vector<Violation> found;
  for (const fs::path& file : LayerFiles(root, IsSourceFile)) {
    const std::string name = Relative(file, root);
    if (!speaksTheToolkit(file, name)) continue;
    const std::string folder = InFolder(name, "dialogs") ? "dialogs/" : "ui/ outside ui/qt/";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string original = text.str();
    std::istringstream lines(original);
    // CodeOnly keeps each newline, so the two streams step through the same lines together.
    // Includes are searched in the original line, where the quoted path is still present, and
    // names in the blanked one.
    std::istringstream codeLines(CodeOnly(original));
    std::string line;
    std::string code;
    for (int number = 1; std::getline(lines, line) && std::getline(codeLines, code); ++number) {
      std::smatch match;
      if (std::regex_search(line, match, qtInclude)) {
        const std::string target = match[2].matched ? match[2].str() : match[5].str();
        found.push_back({name, number, target, folder + " includes no Qt header: it speaks the toolkit of ui/"});
        continue;
      }
      // Any other include is passed over, so that words in its path are not taken for Qt names.
      if (code.find("#") != std::string::npos && code.find("include") != std::string::npos) continue;
      if (std::regex_search(code, match, qtName))
        found.push_back({name, number, match[1], folder + " names no Qt type or macro: it speaks the toolkit of ui/"});
    }
  }
  return found;
}

}  // namespace layers
