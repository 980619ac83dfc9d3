// SPDX-License-Identifier: Apache-2.0
// Writes a module configuration as its XML form. Entries are written in
// reverse enumeration order: loading adds each key at the head of its bucket,
// so loading the text into an empty module rebuilds every chain as it was,
// and saving that module gives the same bytes as saving `module`. (A module
// just read from a binary file holds each bucket in the reverse of the
// file's order; `discovery module dump` saves and reads it once more first.)
//
// The XML form has no place for the second path or a product's reserved
// integer, holds flags as TRUE/FALSE and lists as ":"-joined text, and
// cannot hold a NUL byte; a module that uses these comes back different.
#pragma once

#include <string>
#include <vector>

#include "module/module_model.h"

namespace LDDM {

// The XML form of `module` (UTF-8, indented, with an XML declaration).
std::string ModuleToXml(const CDiscoveryModule& module);

// A text list as the XML form writes it: the items joined by ":".
std::string JoinTokens(const std::vector<std::string>& list);

}  // namespace LDDM
