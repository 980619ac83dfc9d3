// SPDX-License-Identifier: Apache-2.0
// The layers of the source tree and the checks that keep them apart: no
// source includes a file of a layer above its own, no library target links
// (or names in its CMakeLists.txt) a library of a layer above its own, and
// each folder's code lives in its layer's namespace.
//
// Folders are the layers, lowest first: resources (generated headers only),
// platform, module, util, snmp, store, engine, ui, dialogs/snmp_settings,
// dialogs/manual_selection and dialogs/discovery_settings (side by side: they
// may not include each other), dialogs/discovery, exports, tools.
// store/cipher builds the cipher and SNMPv3 support libraries, which the
// product loads at run time and which link nothing of ours: they may include
// only store/cipher itself and platform, whose sources they then compile in
// (their link refuses any symbol left undefined), while store and everything
// above may include them.
// tests/, bench/ and fuzz/ sit outside the layers and may include any of them;
// no layer may include them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct Layer {
  std::string folder;     // "engine", "dialogs/discovery", "store/cipher"
  int rank = 0;           // higher is above
  bool isolated = false;  // may include only its own folder
  std::string ns;         // the namespace its code lives in
  std::string alsoUses;   // an isolated layer: the one other folder it may include
};

// The layer that holds `path` (relative to the source root, '/' separated),
// the longest matching folder; nullopt outside every layer (tests/, bench/,
// fuzz/, docs/, ...).
std::optional<Layer> LayerOf(std::string_view path);

// True when a file of layer `from` may use a file of layer `to` (link its
// library, open its namespace).
bool MayUse(const Layer& from, const Layer& to);
// True when a file of layer `from` may include a file of layer `to`: as
// MayUse, and an isolated layer's one other folder.
bool MayInclude(const Layer& from, const Layer& to);

struct Violation {
  std::string file;     // relative to the source root
  int line = 0;         // 1-based
  std::string target;   // the included path or the named library
  std::string reason;

  std::string ToString() const;  // "file:line: reason"
};

// Every `#include "..."` of the layer folders below `root` that points into a
// layer above the including file's, or out of the layers altogether.
std::vector<Violation> UpwardIncludes(const std::filesystem::path& root);

// Every namespace block that a file of a layer folder opens at file level
// other than its layer's namespace, a lower layer's (a forward declaration)
// or a library's it builds on (pugi). Anonymous namespaces, aliases and
// using-directives are not blocks of a namespace of ours.
std::vector<Violation> ForeignNamespaces(const std::filesystem::path& root);

// Every mention, in a layer folder's CMakeLists.txt, of a library target that
// a layer above it defines (with discovery_library or add_library).
std::vector<Violation> UpwardLinks(const std::filesystem::path& root);

// Every mention of Qt in the layers from platform/ to engine/, which draw no
// window: an include of a Qt header in a source, or a Qt target or package
// in a CMakeLists.txt.
std::vector<Violation> QtBelowTheWindows(const std::filesystem::path& root);

// Whether a file (path relative to the source root) is a source, script or
// build file, which carries the licence line: C and C++ sources, CMake files,
// shell and Python scripts, templates (.in), linker scripts (.map), make
// files, bash completions, and any file that starts with "#!".
bool CarriesLicenceLine(std::string_view path, std::string_view firstLine);

// Every file of `files` (relative to `root`) that carries the licence line
// but lacks "SPDX-License-Identifier: Apache-2.0" on its first line, or on
// its second after a "#!" line.
std::vector<Violation> MissingLicenceLines(const std::filesystem::path& root, const std::vector<std::string>& files);

// The regular files below `root` (relative, '/' separated, sorted), leaving
// out folders whose names start with "." or "build": the tree as a copy
// without version control holds it.
std::vector<std::string> TreeFiles(const std::filesystem::path& root);

// Every Qt include (<Q...>, or a header of the Qt backend "ui/qt/...") and
// every Qt name in the code (a Q class such as QString, Qt::, a Q_ macro,
// qobject_cast, slots/signals/emit) of a file in dialogs/, or in ui/ outside
// its Qt backend (ui/qt/, or a file whose name ends in _qt). Comments and
// string literals do not count.
std::vector<Violation> QtOutsideTheBackend(const std::filesystem::path& root);

}  // namespace layers
