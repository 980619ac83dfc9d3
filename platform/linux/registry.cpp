// SPDX-License-Identifier: Apache-2.0
// Registry hives in SQLite files.
//
// Schema: `keys` holds one row per key with its full path, case-folded, as the
// unique lookup name (the hive's root is key 0 and has no row); `reg_values`
// holds the values, each with its key, its name as written, the case-folded
// name that lookups use, its type and its bytes. Values enumerate in the
// order of their row ids, which is the order they were first written (an
// overwrite keeps the row, so keeps the place).
//
// Every write is one IMMEDIATE transaction (the write lock is taken before
// anything is read, so a writer waits in the busy handler instead of failing
// on a lock upgrade); with a busy time-out, writers in several processes
// queue up and none loses a value. Reads never create anything: opening a
// missing key of a missing hive leaves no file behind.
#include "platform/registry.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>

#include <mutex>
#include <optional>

#include <sqlite3.h>
#include <unistd.h>

#include <sys/stat.h>

#include "platform/checked_file.h"
#include "platform/locations.h"
#include "platform/registry_read.h"
#include "platform/trace.h"

namespace platform {

enum class Hive { User, Machine };

struct RegKey {
  constexpr RegKey(Hive h, bool isPredefined) : hive(h), predefined(isPredefined) {}
  Hive hive;
  bool predefined;
  std::string file;  // the hive file of an opened key (predefined keys resolve it per call)
  std::string path;  // full key path, case-folded; "" is the root
  std::mutex mutex;  // one statement sequence at a time on `db`
  sqlite3* db = nullptr;
};

namespace {

// Constant-initialised (where the compiler can), so they are usable from any
// other static initialiser.
DISCOVERY_CONSTINIT_STRING RegKey g_userRoot(Hive::User, true);
DISCOVERY_CONSTINIT_STRING RegKey g_machineRoot(Hive::Machine, true);

constexpr int kBusyTimeoutMs = 15000;

std::string Fold(const std::string& text) {
  std::string folded = text;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// "A\\b\\\\C\\" -> "A\\b\\C": empty parts (doubled or edge separators) drop out.
std::string NormalisePath(const std::string& path) {
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(path, start, end - start);
    }
    start = end + 1;
  }
  return out;
}

std::string JoinPath(const std::string& parent, const std::string& child) {
  if (parent.empty()) return child;
  if (child.empty()) return parent;
  return parent + "\\" + child;
}

std::string HiveFileOf(const RegKey* key) {
  if (!key->predefined) return key->file;
  return key->hive == Hive::User ? UserHiveFile() : MachineHiveFile();
}

LONG MapError(int rc, bool writing) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return ERROR_SUCCESS;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // tables of another shape: not one of our hives
    case SQLITE_SCHEMA:
      return ERROR_BADDB;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    default:
      return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
  }
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepareResult() const { return rc_; }
  void bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bind(int index, sqlite3_int64 number) { sqlite3_bind_int64(stmt_, index, number); }
  void bindBlob(int index, const BYTE* data, DWORD size) {
    // A zero-length blob must still be a blob, not NULL.
    static const BYTE empty = 0;
    sqlite3_bind_blob(stmt_, index, size ? data : &empty, static_cast<int>(size), SQLITE_TRANSIENT);
  }
  int step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
  sqlite3_int64 integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) const {
    const unsigned char* data = sqlite3_column_text(stmt_, column);
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
  }
  std::vector<BYTE> blob(int column) const {
    const BYTE* data = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    return data && size > 0 ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

int Execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The schema, made inside a write transaction when missing.
int EnsureSchema(sqlite3* db) {
  return Execute(db,
                 "CREATE TABLE IF NOT EXISTS keys ("
                 " id INTEGER PRIMARY KEY,"
                 " path TEXT NOT NULL UNIQUE,"
                 " name TEXT NOT NULL);"
                 "CREATE TABLE IF NOT EXISTS reg_values ("
                 " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                 " key_id INTEGER NOT NULL,"
                 " name TEXT NOT NULL,"
                 " folded TEXT NOT NULL,"
                 " type INTEGER NOT NULL,"
                 " data BLOB NOT NULL,"
                 " UNIQUE (key_id, folded));");
}

// True when the hive has our tables; an empty database file has none.
// `foreign`: the database holds tables of something else, which a hive never
// does (a link may lead to another program's database).
int HasSchema(sqlite3* db, bool* has, bool* foreign = nullptr) {
  Statement s(db,
              "SELECT coalesce(sum(name IN ('keys', 'reg_values')), 0), count(*) FROM sqlite_master"
              " WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  int rc = s.step();
  *has = rc == SQLITE_ROW && s.integer(0) == 2;
  if (foreign) *foreign = rc == SQLITE_ROW && s.integer(1) > s.integer(0);
  return rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// Who may read a hive and its folder when they are made here: the machine's
// hive is read by every user (request time-out, shared settings) and written
// by its owner; the user's hive is its owner's alone. SQLite gives its
// journal files the mode of the database.
struct HiveModes {
  mode_t folder, file;
};
HiveModes ModesOf(Hive hive) { return hive == Hive::Machine ? HiveModes{0755, 0644} : HiveModes{0700, 0600}; }

// Makes the empty hive file with its mode (whatever the umask), unless one
// appeared meanwhile.
bool CreateHiveFile(const std::string& file, mode_t mode) {
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return errno == EEXIST;
  const bool ok = fchmod(fd, mode) == 0;
  close(fd);
  return ok;
}

// Opens a hive file by the rule of checked_file.h (a link is followed to a
// file of the user's or root's that nobody else may write, and SQLite opens
// the file it leads to without following any link). Without `create` a
// missing file is ERROR_FILE_NOT_FOUND and nothing is made; with it the
// folder and the file are created with the modes of `hive`, never through a
// dangling link.
LONG OpenHive(const std::string& given, bool create, Hive hive, sqlite3** out) {
  *out = nullptr;
  if (given.empty()) return ERROR_BADDB;
  const FileUse use = create ? FileUse::Write : FileUse::Read;
  CheckedPath checked = CheckFile(given, use);
  if (checked.state == CheckedPath::State::Missing) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    const HiveModes modes = ModesOf(hive);
    size_t slash = checked.path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !CreateFolders(checked.path.substr(0, slash), modes.folder))
      return ERROR_CANTWRITE;
    // The folders are there now: the file's place is checked once more.
    checked = CheckFile(given, use);
    if (checked.state == CheckedPath::State::Missing && !CreateHiveFile(checked.path, modes.file))
      return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
    if (!checked.refused()) checked = CheckFile(given, use);
  }
  if (checked.refused()) {
    Trace("registry: refused %s", checked.refusal.c_str());
    return checked.notRegular ? ERROR_BADDB : ERROR_ACCESS_DENIED;
  }
  if (!checked.accepted()) return ERROR_CANTWRITE;
  const std::string& file = checked.path;

  int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return rc == SQLITE_CANTOPEN && !create ? ERROR_FILE_NOT_FOUND : MapError(rc, create);
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db, 1);
  // The first read of the header tells a database from any other file.
  bool has = false;
  bool foreign = false;
  rc = HasSchema(db, &has, &foreign);
  if (rc == SQLITE_OK && foreign) {
    Trace("registry: refused %s: it is another program's database, not a hive", file.c_str());
    sqlite3_close(db);
    return ERROR_BADDB;
  }
  if (rc != SQLITE_OK) {
    Trace("registry: %s is not usable (%s)", file.c_str(), sqlite3_errmsg(db));
    sqlite3_close(db);
    return MapError(rc, false);
  }
  *out = db;
  return ERROR_SUCCESS;
}

// The id of a key path (0 for the root); none when the key does not exist.
int FindKey(sqlite3* db, const std::string& foldedPath, std::optional<sqlite3_int64>* id) {
  *id = std::nullopt;
  if (foldedPath.empty()) {
    *id = 0;
    return SQLITE_OK;
  }
  bool has = false;
  int rc = HasSchema(db, &has);
  if (rc != SQLITE_OK || !has) return rc;
  Statement s(db, "SELECT id FROM keys WHERE path = ?1");
  s.bind(1, foldedPath);
  rc = s.step();
  if (rc == SQLITE_ROW) {
    *id = s.integer(0);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A write transaction that rolls back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(sqlite3* db) : db_(db) {
    rc_ = Execute(db_, "BEGIN IMMEDIATE");
    if (rc_ == SQLITE_OK) rc_ = EnsureSchema(db_);
  }
  ~WriteTransaction() {
    if (open_) Execute(db_, "ROLLBACK");
  }
  int begun() const { return rc_; }
  int commit() {
    int rc = Execute(db_, "COMMIT");
    if (rc == SQLITE_OK) open_ = false;
    return rc;
  }

 private:
  sqlite3* db_;
  int rc_;
  bool open_ = true;
};

// Runs `work(db)` on the connection of `key` under its lock. Predefined keys
// open their hive for the one call (their file follows the environment);
// opened keys keep a connection from their first use.
template <typename Work>
LONG WithHive(HKEY key, bool forWrite, Work&& work) {
  if (!key) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(key->mutex);
  sqlite3* db = key->db;
  sqlite3* temporary = nullptr;
  if (!db) {
    LONG status = OpenHive(HiveFileOf(key), forWrite, key->hive, &temporary);
    if (status != ERROR_SUCCESS) return status;
    db = temporary;
    if (!key->predefined) {
      key->db = temporary;
      temporary = nullptr;
    }
  }
  LONG status = work(db);
  if (temporary) sqlite3_close(temporary);
  return status;
}

// The id of the key a value reader looks in: ERROR_FILE_NOT_FOUND when the
// key does not exist; none (and ERROR_SUCCESS) when the hive has no tables
// yet, so the key has no values.
LONG FindKeyOfValues(sqlite3* db, const std::string& foldedPath, std::optional<sqlite3_int64>* id) {
  int rc = FindKey(db, foldedPath, id);
  if (rc != SQLITE_OK) return MapError(rc, false);
  if (!*id) return ERROR_FILE_NOT_FOUND;
  bool has = false;
  rc = HasSchema(db, &has);
  if (rc != SQLITE_OK) return MapError(rc, false);
  if (!has) id->reset();
  return ERROR_SUCCESS;
}

LONG ReadValue(HKEY key, const std::string& valueName, DWORD* type, std::vector<BYTE>* data) {
  return WithHive(key, false, [&](sqlite3* db) -> LONG {
    std::optional<sqlite3_int64> id;
    const LONG status = FindKeyOfValues(db, key->path, &id);
    if (status != ERROR_SUCCESS) return status;
    if (!id) return ERROR_FILE_NOT_FOUND;
    Statement s(db, "SELECT type, data FROM reg_values WHERE key_id = ?1 AND folded = ?2");
    s.bind(1, *id);
    s.bind(2, Fold(valueName));
    const int rc = s.step();
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return MapError(rc, false);
    *type = static_cast<DWORD>(s.integer(0));
    *data = s.blob(1);
    return ERROR_SUCCESS;
  });
}

// Writes one value of the key with id `id`; an existing value of that name
// keeps its row, so its place. SQLITE_DONE on success.
int UpsertValue(sqlite3* db, sqlite3_int64 id, const std::string& name, DWORD type, const BYTE* data, DWORD size) {
  Statement s(db,
              "INSERT INTO reg_values (key_id, name, folded, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
              "ON CONFLICT (key_id, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
  s.bind(1, id);
  s.bind(2, name);
  s.bind(3, Fold(name));
  s.bind(4, static_cast<sqlite3_int64>(type));
  s.bindBlob(5, data, size);
  return s.step();
}

// Runs `write(db, keyId)` on the values of `key` in one write transaction,
// committed when it returns SQLITE_DONE and rolled back otherwise.
template <typename Write>
LONG WriteValues(HKEY key, Write&& write) {
  return WithHive(key, true, [&](sqlite3* db) -> LONG {
    WriteTransaction transaction(db);
    int rc = transaction.begun();
    if (rc != SQLITE_OK) return MapError(rc, true);
    std::optional<sqlite3_int64> id;
    rc = FindKey(db, key->path, &id);
    if (rc != SQLITE_OK) return MapError(rc, true);
    if (!id) return ERROR_FILE_NOT_FOUND;  // the key's hive was replaced under it
    rc = write(db, *id);
    if (rc != SQLITE_DONE) return MapError(rc, true);
    return MapError(transaction.commit(), true);
  });
}

LONG OpenOrCreate(HKEY parent, const std::string& subKey, HKEY* result, bool create) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!parent) return ERROR_INVALID_HANDLE;
  // Lookups use the folded path; the stored name keeps the caller's spelling.
  const std::string spelled = JoinPath(parent->path, NormalisePath(subKey));
  const std::string full = Fold(spelled);
  const std::string file = HiveFileOf(parent);

  sqlite3* db = nullptr;
  LONG status = OpenHive(file, create, parent->hive, &db);
  if (status == ERROR_FILE_NOT_FOUND && !create && full.empty()) {
    // The root of a hive that has no file yet: it exists, and holds nothing.
    status = ERROR_SUCCESS;
  }
  if (status != ERROR_SUCCESS) return status;

  int rc = SQLITE_OK;
  if (db && create && !full.empty()) {
    WriteTransaction transaction(db);
    rc = transaction.begun();
    // Each missing ancestor gets its row, then the key itself.
    size_t start = 0;
    while (rc == SQLITE_OK && start <= full.size()) {
      size_t end = full.find('\\', start);
      if (end == std::string::npos) end = full.size();
      Statement s(db, "INSERT OR IGNORE INTO keys (path, name) VALUES (?1, ?2)");
      s.bind(1, full.substr(0, end));
      s.bind(2, spelled.substr(0, end));
      int step = s.step();
      rc = step == SQLITE_DONE ? SQLITE_OK : step;
      start = end + 1;
    }
    if (rc == SQLITE_OK) rc = transaction.commit();
  } else if (db) {
    std::optional<sqlite3_int64> id;
    rc = FindKey(db, full, &id);
    if (rc == SQLITE_OK && !id) status = ERROR_FILE_NOT_FOUND;
  }
  if (rc != SQLITE_OK) status = MapError(rc, create);
  if (status != ERROR_SUCCESS) {
    sqlite3_close(db);
    return status;
  }
  RegKey* key = new RegKey(parent->hive, false);
  key->file = file;
  key->path = full;
  key->db = db;
  *result = key;
  return ERROR_SUCCESS;
}

}  // namespace

HKEY const HKEY_CURRENT_USER = &g_userRoot;
HKEY const HKEY_LOCAL_MACHINE = &g_machineRoot;

LONG RegOpenKeyEx(HKEY parent, const std::string& subKey, HKEY* result) {
  return OpenOrCreate(parent, subKey, result, false);
}

LONG RegCreateKeyEx(HKEY parent, const std::string& subKey, HKEY* result) {
  return OpenOrCreate(parent, subKey, result, true);
}

LONG ReadRegistryValue(HKEY key, const std::string& valueName, DWORD* type, std::vector<BYTE>* data) {
  return ReadValue(key, valueName, type, data);
}

LONG RegCloseKey(HKEY key) {
  if (!key) return ERROR_INVALID_HANDLE;
  if (key->predefined) return ERROR_SUCCESS;
  sqlite3_close(key->db);
  delete key;
  return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data, DWORD cbData) {
  if (!data && cbData) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && cbData != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
  return WriteValues(key,
                     [&](sqlite3* db, sqlite3_int64 id) { return UpsertValue(db, id, valueName, type, data, cbData); });
}

LONG RegReplaceValues(HKEY key, const std::vector<RegValue>& values) {
  for (const RegValue& value : values)
    if (value.type == REG_DWORD && value.data.size() != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
  return WriteValues(key, [&](sqlite3* db, sqlite3_int64 id) {
    Statement clear(db, "DELETE FROM reg_values WHERE key_id = ?1");
    clear.bind(1, id);
    int rc = clear.step();
    if (rc != SQLITE_DONE) return rc;
    for (const RegValue& value : values) {
      rc = UpsertValue(db, id, value.name, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
      if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_DONE;
  });
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data, DWORD* cbData) {
  if ((name && !nameSize) || (data && !cbData)) return ERROR_INVALID_PARAMETER;
  return WithHive(key, false, [&](sqlite3* db) -> LONG {
    std::optional<sqlite3_int64> id;
    const LONG found = FindKeyOfValues(db, key->path, &id);
    if (found != ERROR_SUCCESS) return found;
    if (!id) return ERROR_NO_MORE_ITEMS;
    Statement s(db, "SELECT name, type, data FROM reg_values WHERE key_id = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    s.bind(1, *id);
    s.bind(2, static_cast<sqlite3_int64>(index));
    const int rc = s.step();
    if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
    if (rc != SQLITE_ROW) return MapError(rc, false);
    const std::string storedName = s.text(0);
    const std::vector<BYTE> stored = s.blob(2);
    LONG status = ERROR_SUCCESS;
    if (name) {
      if (*nameSize < storedName.size() + 1) {
        *nameSize = static_cast<DWORD>(storedName.size() + 1);
        return ERROR_MORE_DATA;
      }
      std::memcpy(name, storedName.c_str(), storedName.size() + 1);
      *nameSize = static_cast<DWORD>(storedName.size());
    } else if (nameSize) {
      *nameSize = static_cast<DWORD>(storedName.size());
    }
    if (type) *type = static_cast<DWORD>(s.integer(1));
    const DWORD size = static_cast<DWORD>(stored.size());
    if (data) {
      if (*cbData < size) status = ERROR_MORE_DATA;
      else if (size) std::memcpy(data, stored.data(), size);
    }
    if (cbData) *cbData = size;
    return status;
  });
}

LONG RegDeleteValue(HKEY key, const std::string& valueName) {
  return WithHive(key, false, [&](sqlite3* db) -> LONG {
    bool has = false;
    int rc = HasSchema(db, &has);
    if (rc != SQLITE_OK) return MapError(rc, true);
    if (!has) return ERROR_FILE_NOT_FOUND;
    WriteTransaction transaction(db);
    rc = transaction.begun();
    if (rc != SQLITE_OK) return MapError(rc, true);
    std::optional<sqlite3_int64> id;
    rc = FindKey(db, key->path, &id);
    if (rc != SQLITE_OK) return MapError(rc, true);
    if (!id) return ERROR_FILE_NOT_FOUND;
    Statement s(db, "DELETE FROM reg_values WHERE key_id = ?1 AND folded = ?2");
    s.bind(1, *id);
    s.bind(2, Fold(valueName));
    rc = s.step();
    if (rc != SQLITE_DONE) return MapError(rc, true);
    if (sqlite3_changes(db) == 0) return ERROR_FILE_NOT_FOUND;
    return MapError(transaction.commit(), true);
  });
}

LONG RegListValues(HKEY key, std::vector<RegValue>& values) {
  return WithHive(key, false, [&](sqlite3* db) -> LONG {
    std::optional<sqlite3_int64> id;
    const LONG found = FindKeyOfValues(db, key->path, &id);
    if (found != ERROR_SUCCESS) return found;
    std::vector<RegValue> list;
    if (id) {
      Statement s(db, "SELECT name, type, data FROM reg_values WHERE key_id = ?1 ORDER BY id");
      s.bind(1, *id);
      int rc = SQLITE_OK;
      while ((rc = s.step()) == SQLITE_ROW) list.push_back(RegValue{s.text(0), static_cast<DWORD>(s.integer(1)), s.blob(2)});
      if (rc != SQLITE_DONE) return MapError(rc, false);
    }
    values = std::move(list);
    return ERROR_SUCCESS;
  });
}

std::string RegHiveFile(HKEY key) { return key ? HiveFileOf(key) : std::string(); }

}  // namespace platform
