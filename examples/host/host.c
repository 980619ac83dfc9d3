// SPDX-License-Identifier: Apache-2.0
/* A host of libDiscovery as printer drivers and utilities are: it loads the
 * library with dlopen, asks whether the device at ADDRESS is a compatible
 * controller, runs the discovery dialog for a module-identified host and
 * prints what a host reads afterwards, the "Last Selected" keys that the
 * dialog left in the user's settings file, saying whether this call chose
 * them.   usage: host ADDRESS [MODULE.bin]
 *
 * The settings file and its section follow the library's rule (see
 * <discovery.h>): the file is $HOME/.config/discovery/discovery.ini, the
 * section the login name, $USER; without HOME or USER (root shells, services,
 * `ip netns exec`) both come from the password entry of the user. Section
 * and key names compare without letter case (A-Z as a-z). */
#include <discovery.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/stat.h>

/* A key of this host's own: OK rewrites the user's section as a whole, so
 * the key is gone after OK and still there after Cancel. */
#define PENDING_KEY "Example Host Pending"

static void *symbol(void *library, const char *name) {
  void *address = dlsym(library, name);
  if (!address) fprintf(stderr, "host: %s has no %s\n", DISCOVERY_LIBRARY_FILE, name);
  return address;
}

/* $NAME, or the password entry's field when NAME is unset or empty. */
static const char *account(const char *name, int home) {
  const char *value = getenv(name);
  if (value && *value) return value;
  const struct passwd *entry = getpwuid(getuid());
  return entry ? (home ? entry->pw_dir : entry->pw_name) : "";
}

/* Whether `line` (without its line end) is the header of `section`; the
 * value of `line` when it is "KEY=VALUE" of `key` (blanks around the name do
 * not count), else NULL. */
static int is_section(const char *line, const char *section) {
  size_t length = strlen(section);
  return line[0] == '[' && strncasecmp(line + 1, section, length) == 0 && line[length + 1] == ']';
}
static const char *value_of(const char *line, const char *key) {
  while (*line == ' ' || *line == '\t') ++line;
  size_t length = strlen(key);
  if (strncasecmp(line, key, length) != 0) return NULL;
  for (line += length; *line == ' ' || *line == '\t'; ++line) {}
  return *line == '=' ? line + 1 : NULL;
}

/* Copies the settings file with PENDING_KEY removed from the user's section,
 * and with `pending` set, added at its top; replaces the file atomically
 * under the write lock that the library's writers take ("<file>.lock"). */
static int mark_pending(const char *home, const char *path, const char *section, int pending) {
  char lock_path[4200], temporary[4200], line[1024];
  snprintf(lock_path, sizeof lock_path, "%s/.config", home);
  mkdir(lock_path, 0700);
  snprintf(lock_path, sizeof lock_path, "%s/.config/discovery", home);
  mkdir(lock_path, 0700);
  snprintf(lock_path, sizeof lock_path, "%s.lock", path);
  snprintf(temporary, sizeof temporary, "%s.host-XXXXXX", path);
  int lock = open(lock_path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return 0;
  int out_fd = flock(lock, LOCK_EX) == 0 ? mkstemp(temporary) : -1;
  FILE *out = out_fd >= 0 ? fdopen(out_fd, "w") : NULL;
  if (!out) {
    if (out_fd >= 0) close(out_fd), unlink(temporary);
    close(lock);
    return 0;
  }
  FILE *in = fopen(path, "r");
  int in_section = 0, seen = 0;
  while (in && fgets(line, sizeof line, in)) {
    char bare[1024];
    snprintf(bare, sizeof bare, "%.*s", (int)strcspn(line, "\r\n"), line);
    if (bare[0] == '[') in_section = is_section(bare, section);
    if (in_section && value_of(bare, PENDING_KEY)) continue;
    fputs(line, out);
    size_t length = strlen(line);
    if (line[length - 1] != '\n' && length < sizeof line - 1) fputc('\n', out); /* a last line without one */
    if (in_section && bare[0] == '[') {
      seen = 1;
      if (pending) fprintf(out, "%s=1\n", PENDING_KEY);
    }
  }
  if (!seen && pending) fprintf(out, "[%s]\n%s=1\n", section, PENDING_KEY);
  if (in) fclose(in);
  int written = fclose(out) == 0 && rename(temporary, path) == 0;
  if (!written) unlink(temporary);
  close(lock);
  return written;
}

/* Reads the user's section: returns whether PENDING_KEY is there, and with
 * `print` prints its "Last Selected" keys. */
static int read_section(const char *path, const char *section, int print) {
  char line[1024];
  FILE *file = fopen(path, "r");
  int in_section = 0, found = 0, pending = 0;
  while (file && fgets(line, sizeof line, file)) {
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '[') in_section = is_section(line, section);
    else if (in_section && value_of(line, PENDING_KEY)) pending = 1;
    else if (in_section && print && strncasecmp(line, "Last Selected ", 14) == 0) found = printf("%s\n", line);
  }
  if (file) fclose(file);
  if (print && !found) printf("no device selected ([%s] of %s)\n", section, path);
  return pending;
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

  char path[4200];
  const char *home = account("HOME", 1), *section = account("USER", 0);
  snprintf(path, sizeof path, "%s/.config/discovery/discovery.ini", home);
  int marked = mark_pending(home, path, section, 1);
  /* 1 when the dialog ran and closed (OK or Cancel); 0 when it could not
   * run (module not loaded, another discovery open, no display). */
  int ran = discover(module);
  printf("DoNetworkDiscoveryEx(%s) = %d\n", module, ran);
  if (!marked) {
    printf("%s could not be written: OK and Cancel cannot be told apart\n", path);
  } else if (!read_section(path, section, 0)) {
    printf("OK: these keys are this call's\n");
  } else {
    printf(ran ? "Cancel: nothing was chosen; these keys, if any, are from an earlier discovery\n"
               : "refused: nothing was chosen; these keys, if any, are from an earlier discovery\n");
    mark_pending(home, path, section, 0);
  }
  read_section(path, section, 1);
  return 0;
}
