// SPDX-License-Identifier: Apache-2.0
/* A Windows host of Discovery.dll as printer drivers and utilities are: it
 * loads the DLL with LoadLibraryExW, asks whether the device at ADDRESS is a
 * compatible controller, runs the discovery dialog for a module-identified
 * host and prints what a host reads afterwards with the system's profile
 * functions, the "Last Selected" keys that the dialog left in the user's
 * settings file, saying whether this call chose them.
 *   usage: host ADDRESS MODULE.bin [FOLDER]
 * FOLDER holds Discovery.dll and its companion DLLs (default: the folder of
 * this program).
 *
 * The settings file is the profile folder (%USERPROFILE%) followed by the
 * texts of strings 226 and 227 of the module's language library; with the
 * shipped DSCLANG.dll that is %USERPROFILE%\.config\discovery\discovery.ini.
 * Its section is the user name, %USERNAME%. */
#include <windows.h>
#include <discovery.h>
#include <stdio.h>
#include <string.h>

/* A key of this host's own: OK rewrites the user's section as a whole, so
 * the key is gone after OK and still there after Cancel. */
#define PENDING_KEY "Example Host Pending"

static FARPROC symbol(HMODULE library, const char *name) {
  FARPROC address = GetProcAddress(library, name);
  if (!address) fprintf(stderr, "host: %s has no %s\n", DISCOVERY_LIBRARY_FILE, name);
  return address;
}

/* Whether PENDING_KEY is in the user's section. */
static int pending(const char *path, const char *section) {
  char value[8];
  return GetPrivateProfileStringA(section, PENDING_KEY, "", value, sizeof value, path) > 0;
}

/* Prints the "Last Selected" keys of the user's section. */
static void print_last_selected(const char *path, const char *section) {
  static const char *const keys[] = {"Last Selected IP", "Last Selected Name", "Last Selected Location",
                                     "Last Selected Model", "Last Selected SNMP Version"};
  int found = 0;
  for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
    char value[260];
    if (GetPrivateProfileStringA(section, keys[i], "", value, sizeof value, path) > 0)
      found = printf("%s=%s\n", keys[i], value);
  }
  if (!found) printf("no device selected ([%s] of %s)\n", section, path);
}

int main(int argc, char **argv) {
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: host ADDRESS MODULE.bin [FOLDER]\n");
    return 2;
  }
  /* Loaded by its full path: LOAD_WITH_ALTERED_SEARCH_PATH makes the loader
   * find its companion DLLs beside it rather than beside this program. */
  wchar_t library_path[MAX_PATH];
  if (argc == 4) {
    wchar_t folder[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, argv[3], -1, folder, MAX_PATH);
    _snwprintf(library_path, MAX_PATH, L"%ls\\%hs", folder, DISCOVERY_LIBRARY_FILE);
  } else {
    DWORD length = GetModuleFileNameW(NULL, library_path, MAX_PATH);
    while (length > 0 && library_path[length - 1] != L'\\') --length;
    _snwprintf(library_path + length, MAX_PATH - length, L"%hs", DISCOVERY_LIBRARY_FILE);
  }
  library_path[MAX_PATH - 1] = L'\0';
  HMODULE library = LoadLibraryExW(library_path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) {
    fprintf(stderr, "host: cannot load %ls: error %lu\n", library_path, GetLastError());
    return 1;
  }
  /* The header's prototypes give the pointers their types. */
  typedef int(DISCOVERY_CALL * is_compatible_fn)(const char *);
  typedef int(DISCOVERY_CALL * discover_fn)(const char *);
  is_compatible_fn is_compatible = (is_compatible_fn)(void (*)(void))symbol(library, "IsControllerCompatible");
  discover_fn discover = (discover_fn)(void (*)(void))symbol(library, "DoNetworkDiscoveryEx");
  if (!is_compatible || !discover) return 1;
  /* 12: a compatible controller; 11: another device, or none answered. */
  printf("IsControllerCompatible(%s) = %d\n", argv[1], is_compatible(argv[1]));

  char path[MAX_PATH], section[260];
  if (!ExpandEnvironmentStringsA("%USERPROFILE%\\.config\\discovery\\discovery.ini", path, sizeof path) ||
      !ExpandEnvironmentStringsA("%USERNAME%", section, sizeof section)) {
    fprintf(stderr, "host: no profile folder or user name\n");
    return 1;
  }
  /* The folder of the settings file, made as the library makes it. */
  char folder[MAX_PATH];
  if (ExpandEnvironmentStringsA("%USERPROFILE%\\.config", folder, sizeof folder)) CreateDirectoryA(folder, NULL);
  if (ExpandEnvironmentStringsA("%USERPROFILE%\\.config\\discovery", folder, sizeof folder))
    CreateDirectoryA(folder, NULL);
  int marked = WritePrivateProfileStringA(section, PENDING_KEY, "1", path);
  /* 1 when the dialog ran and closed (OK or Cancel); 0 when it could not
   * run (module not loaded, another discovery open, no desktop). */
  int ran = discover(argv[2]);
  printf("DoNetworkDiscoveryEx(%s) = %d\n", argv[2], ran);
  if (!marked) {
    printf("%s could not be written: OK and Cancel cannot be told apart\n", path);
  } else if (!pending(path, section)) {
    printf("OK: these keys are this call's\n");
  } else {
    printf(ran ? "Cancel: nothing was chosen; these keys, if any, are from an earlier discovery\n"
               : "refused: nothing was chosen; these keys, if any, are from an earlier discovery\n");
    WritePrivateProfileStringA(section, PENDING_KEY, NULL, path);
  }
  print_last_selected(path, section);
  return 0;
}
