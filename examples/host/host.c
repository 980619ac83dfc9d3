// SPDX-License-Identifier: Apache-2.0
/* A host of libDiscovery as printer drivers and utilities are: it loads the
 * library with dlopen, asks whether the device at ADDRESS is a compatible
 * controller, runs the discovery dialog for a module-identified host and
 * prints what a host reads afterwards, the "Last Selected" keys that the
 * dialog left in the user's settings file.   usage: host ADDRESS [MODULE.bin] */
#include <discovery.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void *symbol(void *library, const char *name) {
  void *address = dlsym(library, name);
  if (!address) fprintf(stderr, "host: %s has no %s\n", DISCOVERY_LIBRARY_FILE, name);
  return address;
}

/* The keys of the user's section ([login name]) of the settings file. */
static void print_last_selected(void) {
  const char *home = getenv("HOME"), *user = getenv("USER");
  char path[4096], line[1024], section[256];
  snprintf(path, sizeof path, "%s/.config/discovery/discovery.ini", home ? home : "");
  snprintf(section, sizeof section, "[%s]", user ? user : "");
  FILE *file = fopen(path, "r");
  int in_section = 0, found = 0;
  while (file && fgets(line, sizeof line, file)) {
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '[') in_section = strcmp(line, section) == 0;
    else if (in_section && strncmp(line, "Last Selected ", 14) == 0) found = printf("%s\n", line);
  }
  if (file) fclose(file);
  if (!found) printf("no device selected (%s)\n", path);
}

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: host ADDRESS [MODULE.bin]\n");
    return 2;
  }
  const char *module = argc == 3 ? argv[2] : "/usr/share/discovery/sample-module.bin";
  void *library = dlopen(DISCOVERY_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "host: %s\n", dlerror());
    return 1;
  }
  /* The header's prototypes give the pointers their types. */
  __typeof__(&IsControllerCompatible) is_compatible = symbol(library, "IsControllerCompatible");
  __typeof__(&DoNetworkDiscoveryEx) discover = symbol(library, "DoNetworkDiscoveryEx");
  if (!is_compatible || !discover) return 1;
  /* 12: a compatible controller; 11: another device, or none answered. */
  printf("IsControllerCompatible(%s) = %d\n", argv[1], is_compatible(argv[1]));
  /* 1 when the dialog ran and closed; 0 when it could not run (no display). */
  printf("DoNetworkDiscoveryEx(%s) = %d\n", module, discover(module));
  print_last_selected();
  return 0;
}
