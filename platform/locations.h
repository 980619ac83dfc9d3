// SPDX-License-Identifier: Apache-2.0
// Where this library keeps files. The comments give the Linux folders. Tests
// and tools point HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and
// DISCOVERY_MACHINE_DIR at temporary folders; nothing else is needed to
// isolate a run.
//
// On Windows: the home folder is %USERPROFILE%, the user name %USERNAME%,
// the config folder %APPDATA%\Discovery, the runtime folder
// %LOCALAPPDATA%\Discovery, the machine data folder %ALLUSERSPROFILE%, the
// hives are the system's; the companions lie beside Discovery.dll. Each is
// read from the environment first (so tests move them the same way), then
// from the system.
#pragma once

#include <string>

namespace platform {

std::string HomeFolder();          // $HOME, else the password database entry
std::string UserName();            // $USER, else the login name of the real user id
std::string UserConfigFolder();    // $XDG_CONFIG_HOME/discovery, default ~/.config/discovery
std::string MachineDataFolder();   // $DISCOVERY_MACHINE_DIR, default /var/lib/discovery
std::string RuntimeFolder();       // $XDG_RUNTIME_DIR, else /tmp/discovery-<uid>
// RuntimeFolder(), made when missing (mode 0700) and checked as a private
// folder (MakePrivateFolder of checked_file.h: not a link, the user's or
// root's, nobody else may enter it). When the fallback /tmp/discovery-<uid>
// fails the check (another user made it first), UserConfigFolder()/runtime
// takes its place, so that nobody can hold another user's folder. Empty,
// with the reasons traced, when no private folder can be had.
std::string PrivateRuntimeFolder();
std::string UserHiveFile();        // $DISCOVERY_USER_HIVE, else UserConfigFolder()/registry.db
std::string MachineHiveFile();     // $DISCOVERY_MACHINE_HIVE, else MachineDataFolder()/registry.db

// The folder that holds libDiscovery.so (or the program that links the
// library code statically, as tests do): the folder of the shared object or
// executable that contains this function. No trailing "/".
std::string ModuleFolder();

// Where the library's companions lie. An installed module sits in
// <prefix>/<libdir> (libDiscovery.so) or <prefix>/<bindir> (the tool); its
// companion libraries (language, cipher, SNMPv3 support) then lie in the
// private folder <prefix>/<libdir>/discovery and its data (help pages, sample
// module) in <prefix>/<datadir>/discovery. A module anywhere else, as in a
// build tree, finds both beside itself. The folder names below the prefix are
// compiled in; the prefix is read from the module's own place, so a relocated
// installation works as well.
struct CompanionFolders {
  std::string libraries;  // the companion libraries loaded by name
  std::string data;       // help pages and the sample module
  std::string library;    // the folder of libDiscovery.so itself
};
CompanionFolders CompanionFoldersOf(const std::string& moduleFolder);
CompanionFolders Companions();  // CompanionFoldersOf(ModuleFolder()), worked out once

// Creates a folder and its missing parents, each with `mode` whatever the
// umask; true when it exists afterwards. Existing folders keep their mode.
bool CreateFolders(const std::string& path, unsigned mode = 0700);

}  // namespace platform
