/*
 * Serves the registry calls from text hives: a handle is resolved to a hive, a key path and an
 * access mask, and the key is then looked up in a parsed Hive. Reads share a constant hive from
 * one process-wide cache. Changes go through EditHive, which locks the hive file, edits a private
 * copy, replaces the file and puts the result into the cache. Handles hold paths, not pointers
 * into a hive, so they outlive rewrites; a value read through a handle whose key was deleted gives
 * ERROR_FILE_NOT_FOUND.
 */
#include "platform/registry/registry.h"

#include "platform/folders/folders.h"
#include "platform/profile/file_store.h"
#include "platform/profile/validated_cache.h"
#include "platform/registry/hive.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

using qbx::registry::Hive;
using qbx::registry::NormalizePath;
using qbx::registry::RegKey;
using qbx::registry::RegValue;

// Rights tested before an edit. KEY_WRITE (0x20006) contains both bits, 0x2 and 0x4; KEY_READ
// (0x20019) contains neither, so a handle opened with it can neither set values nor create
// subkeys.
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;

enum class HiveId { ClassesRoot, CurrentUser, LocalMachine };

const char* HiveName(HiveId id) {
  switch (id) {
    case HiveId::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case HiveId::CurrentUser: return "HKEY_CURRENT_USER";
    case HiveId::LocalMachine: return "HKEY_LOCAL_MACHINE";
  }
  return "";
}

// Only its address matters: it gives ModuleFolder a pointer into this module's own code.
std::string ThisLibraryAnchor() { return {}; }

std::string HiveFolder(HiveId id) {
  if (id == HiveId::CurrentUser) {
    std::string config = ConfigFolder();
    // With no configuration folder the empty result travels up through HiveFile: reads then see an
    // empty hive and edits are refused.
    return config.empty() ? std::string() : config + "quillbox-registry/";
  }
  // The installation's hives sit beside the programs that use them.
  if (const char* dir = std::getenv("QBX_MACHINE_REGISTRY_DIR"); dir != nullptr && *dir != '\0') {
    std::string folder = dir;
    // HiveFile appends the file name directly, so the folder must end in a slash: "/srv/hives"
    // becomes "/srv/hives/".
    if (folder.back() != '/') folder.push_back('/');
    return folder;
  }
  return ModuleFolder(reinterpret_cast<const void*>(&ThisLibraryAnchor)) + "registry/";
}

std::string HiveFile(HiveId id) {
  std::string folder = HiveFolder(id);
  return folder.empty() ? std::string() : folder + HiveName(id) + ".txt";
}

qbx::file_store::ValidatedCache<Hive>& Cache() {
  static qbx::file_store::ValidatedCache<Hive> cache(
      [](const std::string& bytes) { return Hive::Parse(bytes); });
  return cache;
}

// The state behind a handle. The path is normalized and is empty for the root of a hive; the
// access mask is the one given when the handle was opened.
struct OpenKey {
  HiveId hive;
  std::string path;
  REGSAM access;
};

std::mutex& HandlesMutex() {
  static std::mutex m;
  return m;
}
// The open handles, to be touched only while holding HandlesMutex. Membership here is what makes a
// handle valid.
std::unordered_set<OpenKey*>& Handles() {
  static std::unordered_set<OpenKey*> handles;
  return handles;
}

bool Predefined(HKEY key, HiveId* id) {
  if (key == HKEY_CLASSES_ROOT) *id = HiveId::ClassesRoot;
  else if (key == HKEY_CURRENT_USER) *id = HiveId::CurrentUser;
  else if (key == HKEY_LOCAL_MACHINE) *id = HiveId::LocalMachine;
  else return false;
  return true;
}

// The hive and key path a handle stands for; false for an unknown or closed handle.
bool Resolve(HKEY key, OpenKey* out) {
  HiveId id;
  if (Predefined(key, &id)) {
    *out = OpenKey{id, "", KEY_ALL_ACCESS};
    return true;
  }
  std::lock_guard<std::mutex> guard(HandlesMutex());
  auto* open = reinterpret_cast<OpenKey*>(key);
  // The pointer is looked up before it is dereferenced, since a closed handle points to freed
  // memory. The copy is also made under the lock, so a concurrent RegCloseKey cannot free the
  // object halfway through.
  if (Handles().count(open) == 0) return false;
  *out = *open;
  return true;
}

// Normalizes only the subkey, because the base comes from an already joined path. "Software" with
// "\\A\\" gives "Software\\A"; a null or empty subkey gives the base itself.
std::string Join(const std::string& base, const char* subkey) {
  std::string sub = NormalizePath(subkey != nullptr ? subkey : "");
  if (base.empty()) return sub;
  if (sub.empty()) return base;
  return base + '\\' + sub;
}

// The set of handles owns the new object until RegCloseKey removes and deletes it.
HKEY NewHandle(HiveId hive, std::string path, REGSAM access) {
  auto* open = new OpenKey{hive, std::move(path), access};
  std::lock_guard<std::mutex> guard(HandlesMutex());
  Handles().insert(open);
  return reinterpret_cast<HKEY>(open);
}

// A key path takes one line of the hive file, so a line break inside it would split the entry.
bool ValidName(const std::string& path) { return path.find_first_of("\r\n") == std::string::npos; }

std::shared_ptr<const Hive> Read(HiveId id) {
  std::string file = HiveFile(id);
  if (file.empty()) return std::make_shared<const Hive>();
  return Cache().Get(file);
}

// Changes a hive under its lock: the file is read afresh, edited and replaced atomically.
// `edit` answers ERROR_SUCCESS to have the hive written, anything else to leave it alone.
template <class Edit>
LONG EditHive(HiveId id, Edit&& edit) {
  std::string folder = HiveFolder(id);
  if (folder.empty()) return ERROR_ACCESS_DENIED;
  if (id == HiveId::CurrentUser) {
    // The hive folder lies inside the configuration folder, so the outer one is made first.
    std::string config = ConfigFolder();
    MakeFolder(config);
  }
  MakeFolder(folder);
  std::string file = qbx::file_store::WriteTarget(HiveFile(id));
  qbx::file_store::FileLock lock(file);
  if (!lock.Held()) return ERROR_ACCESS_DENIED;
  auto current = Cache().Get(file);
  // The cached hive is constant and may be in use by readers, so the edit works on a copy. An edit
  // that fails halfway leaves no trace.
  Hive hive = *current;
  bool changed = false;
  LONG result = edit(hive, changed);
  // An edit can succeed without changing anything, for example when another process has just
  // created the same key; the file is then not rewritten.
  if (result != ERROR_SUCCESS || !changed) return result;
  if (current->UnreadableLines() > 0) {
    // Lines we could not read would be lost by the rewrite; keep the damaged file aside.
    std::string bytes;
    qbx::file_store::FileSignature ignored;
    if (qbx::file_store::ReadWholeFile(file, bytes, ignored)) {
      qbx::file_store::ReplaceFile(file + ".damaged", bytes);
    }
  }
  auto written = std::make_shared<const Hive>(std::move(hive));
  std::string bytes = written->Serialize(HiveName(id));
  qbx::file_store::FileSignature signature;
  if (!qbx::file_store::ReplaceFile(file, bytes, &signature)) {
    // The edited hive never reached the disk, so the cache entry is dropped and the caller gets an
    // error.
    Cache().Forget(file);
    return ERROR_ACCESS_DENIED;
  }
  // Stores the new hive with the signature of the file just written. The moves come last because
  // Serialize and ReplaceFile still needed both objects.
  Cache().Put(file, signature, std::move(written), std::move(bytes));
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyEx(HKEY root, const char* subkey, DWORD, REGSAM access, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey base;
  if (!Resolve(root, &base)) return ERROR_INVALID_HANDLE;
  std::string path = Join(base.path, subkey);
  // An empty path is the hive's root, which can be opened even when the hive holds no keys. A null
  // subkey on an ordinary handle therefore opens the same key again with its own access mask.
  if (!path.empty() && Read(base.hive)->FindKey(path) == nullptr) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(base.hive, std::move(path), access);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY root, const char* subkey, DWORD, char*, DWORD, REGSAM access, void*,
                    HKEY* result, DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey base;
  if (!Resolve(root, &base)) return ERROR_INVALID_HANDLE;
  std::string path = Join(base.path, subkey);
  if (!ValidName(path)) return ERROR_INVALID_PARAMETER;
  bool created = false;
  // The right to create subkeys is needed only when the key is absent; an existing key is simply
  // opened.
  if (!path.empty() && Read(base.hive)->FindKey(path) == nullptr) {
    if ((base.access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
    LONG rc = EditHive(base.hive, [&](Hive& hive, bool& changed) {
      // CreateKey runs on the hive as read under the lock. If the key has appeared since the check
      // above, it returns false, nothing is written and the disposition says the key was opened.
      created = changed = hive.CreateKey(path);
      return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) return rc;
  }
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(base.hive, std::move(path), access);
  return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  auto hive = Read(open.hive);
  const RegKey* node = hive->FindKey(open.path);
  if (node == nullptr) return ERROR_FILE_NOT_FOUND;
  const RegValue* value = node->Find(name != nullptr ? name : "");
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  // The type is reported before the size check, so a caller also learns it along with
  // ERROR_MORE_DATA.
  if (type != nullptr) *type = value->type;
  DWORD needed = static_cast<DWORD>(value->data.size());
  if (data != nullptr) {
    // For REG_SZ "abc" the stored data is 4 bytes: a buffer of 3 is left untouched, and the size
    // becomes 4 for the retry.
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    std::memcpy(data, value->data.data(), needed);
  }
  if (size != nullptr) *size = needed;
  return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  if ((open.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (data == nullptr && size > 0) return ERROR_INVALID_PARAMETER;
  std::string bytes(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
  return EditHive(open.hive, [&](Hive& hive, bool& changed) {
    RegKey* node = open.path.empty() ? nullptr : hive.FindKey(open.path);
    // The root of a hive takes no values, so setting one there is refused rather than reported as
    // a missing key.
    if (node == nullptr) return open.path.empty() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    std::string valueName = name != nullptr ? name : "";
    // Replacing in place keeps the value's position and its first spelling; a new value goes to
    // the end. RegEnumValue relies on this order.
    if (RegValue* existing = node->Find(valueName)) {
      existing->type = type;
      existing->data = bytes;
    } else {
      node->values.push_back(RegValue{valueName, type, bytes});
    }
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY key, const char* name) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  if ((open.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  std::string valueName = name != nullptr ? name : "";
  const RegKey* now = Read(open.hive)->FindKey(open.path);
  if (now == nullptr || now->Find(valueName) == nullptr) return ERROR_FILE_NOT_FOUND;
  return EditHive(open.hive, [&](Hive& hive, bool& changed) {
    // The key is looked up again because another process may have removed it before the lock was
    // taken.
    RegKey* node = hive.FindKey(open.path);
    if (node == nullptr) return ERROR_FILE_NOT_FOUND;
    std::string folded = qbx::registry::FoldName(valueName);
    for (auto it = node->values.begin(); it != node->values.end(); ++it) {
      if (qbx::registry::FoldName(it->name) == folded) {
        // Erasing invalidates the iterator, so the loop ends here. Later values move down one
        // index: after deleting index 1 of three, the former index 2 is 1, which matters to
        // callers that delete while enumerating.
        node->values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

namespace {

LONG DeleteKeyPath(HKEY root, const char* subkey, bool withSubkeys) {
  OpenKey base;
  if (!Resolve(root, &base)) return ERROR_INVALID_HANDLE;
  std::string path = Join(base.path, subkey);
  // The subkey itself must name something: with an empty one the joined path would be the handle's
  // own key, or the root of the hive.
  if (path.empty() || NormalizePath(subkey != nullptr ? subkey : "").empty()) {
    return ERROR_INVALID_PARAMETER;
  }
  if (Read(base.hive)->FindKey(path) == nullptr) return ERROR_FILE_NOT_FOUND;
  return EditHive(base.hive, [&](Hive& hive, bool& changed) {
    if (hive.FindKey(path) == nullptr) return ERROR_FILE_NOT_FOUND;
    // Checked under the lock, so a subkey added by another process in the meantime still stops a
    // plain RegDeleteKey.
    if (!withSubkeys && hive.HasSubkeys(path)) return ERROR_ACCESS_DENIED;
    changed = hive.DeleteTree(path);
    return ERROR_SUCCESS;
  });
}

}  // namespace

LONG RegDeleteKey(HKEY root, const char* subkey) { return DeleteKeyPath(root, subkey, false); }

LONG SHDeleteKey(HKEY root, const char* subkey) { return DeleteKeyPath(root, subkey, true); }

LONG SHDeleteValue(HKEY root, const char* subkey, const char* name) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyEx(root, subkey, 0, KEY_ALL_ACCESS, &key);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegDeleteValue(key, name);
  // The temporary handle is closed whether or not the deletion worked.
  RegCloseKey(key);
  return rc;
}

namespace {

LONG CopyName(const std::string& text, char* name, DWORD* nameSize) {
  if (name == nullptr || nameSize == nullptr) return ERROR_INVALID_PARAMETER;
  // The size passed in counts the terminating zero, the size returned does not: "abc" needs at
  // least 4 and reports 3. When the buffer is too small, the size is left as it was.
  if (*nameSize < text.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(name, text.c_str(), text.size() + 1);
  *nameSize = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, char* className,
                  DWORD* classSize, void*) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  auto hive = Read(open.hive);
  if (!open.path.empty() && hive->FindKey(open.path) == nullptr) return ERROR_FILE_NOT_FOUND;
  // The list is built anew for each call, so an index refers to the hive as it is now, and
  // creating or deleting subkeys between calls shifts it.
  const std::vector<std::string> names = hive->SubkeyNames(open.path);
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  // Keys carry no class name here, so an empty one is reported.
  if (className != nullptr && classSize != nullptr && *classSize > 0) className[0] = '\0';
  if (classSize != nullptr) *classSize = 0;
  return CopyName(names[index], name, nameSize);
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, DWORD* type,
                  BYTE* data, DWORD* dataSize) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  auto hive = Read(open.hive);
  const RegKey* node = hive->FindKey(open.path);
  // The root may have no entry of its own; it then counts as a key without values.
  if (node == nullptr) return open.path.empty() ? ERROR_NO_MORE_ITEMS : ERROR_FILE_NOT_FOUND;
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const RegValue& value = node->values[index];
  const DWORD needed = static_cast<DWORD>(value.data.size());
  // Both buffers are checked before any data is copied, so a name that does not fit leaves the
  // data buffer and its size unchanged.
  if (data != nullptr && *dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  if (const LONG named = CopyName(value.name, name, nameSize); named != ERROR_SUCCESS) {
    return named;
  }
  if (type != nullptr) *type = value.type;
  if (data != nullptr) std::memcpy(data, value.data.data(), needed);
  if (dataSize != nullptr) *dataSize = needed;
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  HiveId id;
  if (Predefined(key, &id)) return ERROR_SUCCESS;
  auto* open = reinterpret_cast<OpenKey*>(key);
  {
    std::lock_guard<std::mutex> guard(HandlesMutex());
    // Erasing under the lock decides who frees the object: of two threads closing the same handle,
    // one succeeds and the other gets ERROR_INVALID_HANDLE.
    if (Handles().erase(open) == 0) return ERROR_INVALID_HANDLE;
  }
  delete open;
  return ERROR_SUCCESS;
}

// Accepts any open handle, not just a root; the result is empty for an invalid handle or when
// there is no configuration folder.
std::string RegHiveFile(HKEY root) {
  OpenKey base;
  if (!Resolve(root, &base)) return {};
  return HiveFile(base.hive);
}

RegHiveCheck RegCheckHive(HKEY root) {
  RegHiveCheck check;
  std::string file = RegHiveFile(root);
  // Tested before loading, so that a missing file can be told from one that exists but holds no
  // keys.
  if (file.empty() || !PathFileExists(file)) return check;
  check.exists = true;
  auto hive = Cache().Get(file);
  check.keys = hive->KeyCount();
  check.unreadableLines = hive->UnreadableLines();
  return check;
}
