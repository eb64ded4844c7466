/*
 * Answers the Windows registry calls from a tree of keys held in memory and mirrored in one file,
 * with a few computed keys laid over it. A call turns its handle into a root and a list of name
 * parts, checks the rights it needs, takes the store's mutex, then reads or changes the tree.
 * Reads first compare the file's stamp with the one last loaded; changes also take a file lock,
 * run a callback on the fresh tree and save it. Handles hold names, not tree nodes, so they
 * outlive a reload. The mutex guards the tree, the store's state and the resolv.conf path.
 */
#include "platform/registry.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/file_names.h"
#include "platform/handle.h"
#include "platform/registry_store_file.h"
#include "platform/registry_tree.h"
#include "platform/shell_folders.h"
#include "platform/text_units.h"

using registry_tree::Node;
using registry_tree::Tree;
using registry_tree::Value;
using registry_tree::fold;
using registry_tree::is_text_type;
using registry_tree::kCurrentUser;
using registry_tree::kLocalMachine;
using registry_tree::kMaxKeyName;
using registry_tree::kMaxValueName;
using registry_tree::kRootNames;
using registry_tree::same_name;

namespace {

// ---------------------------------------------------------------------------
// Roots

// The root a predefined handle stands for; -1 for any other value.
int root_of(HKEY key) {
  // The predefined handles are 32-bit values sign-extended to pointer width, so the range test is
  // done on signed numbers. HKEY_LOCAL_MACHINE, 0x80000002, lies 2 above the first and gives root
  // 2.
  intptr_t v = reinterpret_cast<intptr_t>(key);
  intptr_t first = static_cast<int32_t>(0x80000000u);
  if (v < first || v > first + 6) return -1;
  int root = static_cast<int>(v - first);
  // A number inside the range whose kRootNames entry is null is no root either.
  return kRootNames[root] ? root : -1;
}

// ---------------------------------------------------------------------------
// Names

std::u16string wide_of(LPCWSTR text) {
  // Null becomes an empty string, which later stands for the key itself as a path and for the
  // default value as a value name.
  return text ? std::u16string(text, platform_text::length(text)) : std::u16string();
}

// Same rule for null as wide_of; other text is widened from Windows-1252, so the "A" calls can
// share the UTF-16 code below.
std::u16string wide_of_ansi(LPCSTR text) {
  return text ? platform_text::from_cp1252(text, std::strlen(text)) : std::u16string();
}

// Splits a sub-key path into its parts, appended to parts.
LONG split_sub_key(const std::u16string& path, std::vector<std::u16string>* parts) {
  // An empty path adds nothing, so parts keeps naming the key the caller started from.
  if (path.empty()) return ERROR_SUCCESS;
  if (path[0] == u'\\') return ERROR_BAD_PATHNAME;
  size_t start = 0;
  // With "A\B\" the parts are A and B: after B, start becomes 4, the length of the path, and the
  // loop ends, which is how one trailing backslash passes. In "A\\B" the second search finds end
  // equal to start and fails. Parts found before an error stay in the vector, so a caller must
  // drop it then.
  while (start < path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string::npos) end = path.size();
    if (end == start) return ERROR_BAD_PATHNAME;
    if (end - start > kMaxKeyName) return ERROR_INVALID_PARAMETER;
    parts->push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------
// The overlay: keys answered from Linux

std::string g_resolv_conf = "/etc/resolv.conf";

// Appends a REG_SZ value in the form the store uses: raw UTF-16 bytes with the terminator counted.
// "AB" gives 3 units, so 6 bytes.
void text_value(std::vector<Value>* out, const char16_t* name, const std::u16string& text) {
  Value v;
  v.name = name;
  v.type = REG_SZ;
  std::u16string with_zero = text + u'\0';
  v.data.assign(reinterpret_cast<const char*>(with_zero.data()), with_zero.size() * 2);
  out->push_back(std::move(v));
}

// When the shell cannot name the folder the value is left out altogether, so a query for it ends
// in ERROR_FILE_NOT_FOUND instead of giving an empty path.
void folder_value(std::vector<Value>* out, const char16_t* name, int csidl) {
  WCHAR buffer[MAX_PATH];
  if (SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE)) text_value(out, name, buffer);
}

void shell_folder_values(std::vector<Value>* out) {
  folder_value(out, u"AppData", CSIDL_APPDATA);
  folder_value(out, u"Personal", CSIDL_PERSONAL);
}

void current_version_values(std::vector<Value>* out) {
  folder_value(out, u"ProgramFilesDir", CSIDL_PROGRAM_FILES);
  folder_value(out, u"CommonFilesDir", CSIDL_PROGRAM_FILES_COMMON);
}

// The IPv4 "nameserver" entries of resolv.conf, in their order.
void tcpip_values(std::vector<Value>* out) {
  std::ifstream in(g_resolv_conf);
  // The file is read anew each time the values are asked for, so a changed server list shows at
  // the next query. A file that cannot be opened reads as empty text and yields no value.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string servers = resolv_conf_nameservers(text);
  if (!servers.empty()) text_value(out, u"DhcpNameServer", platform_text::from_utf8(servers));
}

// One computed key: its root, its full path in parts, and the function that appends its present
// values to a list. Nothing is cached here.
struct OverlayKey {
  int root;
  std::vector<std::u16string> parts;
  void (*values)(std::vector<Value>*);
};

const std::vector<OverlayKey>& overlay_keys() {
  // Built at the first call and never destroyed, so the references and pointers handed out stay
  // valid until the process ends.
  static const auto* keys = new std::vector<OverlayKey>{
      {kCurrentUser,
       {u"Software", u"Microsoft", u"Windows", u"CurrentVersion", u"Explorer", u"Shell Folders"},
       shell_folder_values},
      {kLocalMachine, {u"Software", u"Microsoft", u"Windows", u"CurrentVersion"}, current_version_values},
      {kLocalMachine, {u"SYSTEM", u"CurrentControlSet", u"Services", u"Tcpip", u"Parameters"}, tcpip_values},
  };
  return *keys;
}

// True when start is a prefix of whole, part by part and without regard to case. The order of the
// arguments matters: overlay_covers passes the overlay key as whole, to ask whether a place lies
// on the way to it. An empty start fits everything.
bool parts_begin_with(const std::vector<std::u16string>& whole, const std::vector<std::u16string>& start) {
  if (start.size() > whole.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    if (!same_name(whole[i], start[i])) return false;
  }
  return true;
}

// The overlay key at exactly this place, or null.
const OverlayKey* overlay_key_at(int root, const std::vector<std::u16string>& parts) {
  for (const auto& k : overlay_keys()) {
    // Equal lengths turn the prefix test into a test for the same path.
    if (k.root == root && k.parts.size() == parts.size() && parts_begin_with(k.parts, parts)) return &k;
  }
  return nullptr;
}

// True when the place is an overlay key or lies above one.
bool overlay_covers(int root, const std::vector<std::u16string>& parts) {
  for (const auto& k : overlay_keys()) {
    // For the local machine root, "Software" is covered because it leads to an overlay key, while
    // "Software\Other" is not. A key below an overlay key is not covered either and lives in the
    // store alone.
    if (k.root == root && parts_begin_with(k.parts, parts)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The store: the tree in memory, kept in step with its file

struct FileStamp {
  // Identifies one state of the store file. Device and inode change when another file is renamed
  // over it, size and time when it is edited in place; the default value stands for a missing
  // file, so appearing and vanishing count as changes too.
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified = {0, 0};
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileStamp stamp_of(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modified = st.st_mtim;
  return s;
}

std::string default_store_path() { return linux_config_folder() + "/pravix/registry"; }

std::string parent_folder(const std::string& path) {
  size_t slash = path.rfind('/');
  // The parent of a path directly below the root is "/", where the recursion in
  // private_folder_make ends.
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the folder (and missing parents) private to the user; an existing
// store folder of the user's that is open to others is closed again.
bool private_folder_make(const std::string& folder, bool is_store_folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    // The root folder has no parent to make, so a failed stat on it ends the recursion.
    if (folder.size() <= 1) return false;
    if (!private_folder_make(parent_folder(folder), false)) return false;
    // EEXIST is accepted because another process may create the folder between the two calls; the
    // stat after it fills st for the tests below and shows what is really there.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (stat(folder.c_str(), &st) != 0) return false;
  }
  if (!S_ISDIR(st.st_mode)) return false;
  // Only the folder that holds the store is checked for owner and mode; parents that already exist
  // are left as they are. A mode of 0755 has 055 set for others and is cut to 0700.
  if (is_store_folder) {
    if (st.st_uid != getuid()) return false;
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), st.st_mode & 0700) != 0) return false;
  }
  return true;
}

// Owns the tree and the record of which file state it came from. Every member but the mutex is to
// be used with the mutex held. A Node pointer is good only until the next refresh, which may clear
// the tree and build it again.
class Store {
 public:
  std::mutex mutex;
  Tree tree;

  void path_set(const char* path) {
    override_path_ = path ? path : "";
    // No store path is empty, so an empty loaded path never matches and the next refresh has to
    // load.
    loaded_path_.clear();
  }
  // The default place is worked out at each call, so a change in the environment moves the store;
  // refresh notices the new path and reloads.
  std::string path() const { return override_path_.empty() ? default_store_path() : override_path_; }
  std::string problem() {
    // Refreshing first makes the answer describe the file as it is now, not as it was at the last
    // registry call.
    refresh();
    return problem_;
  }

  // Brings the tree in step with the file; ERROR_BADDB while the file is
  // damaged, ERROR_CANTREAD when it cannot be read.
  LONG refresh() {
    std::string file = path();
    struct stat st;
    FileStamp now;
    if (stat(file.c_str(), &st) == 0) now = stamp_of(st);
    // An unchanged file costs one stat. The remembered state may be an error, so a damaged file is
    // neither parsed nor reported again until its stamp changes.
    if (file == loaded_path_ && now == stamp_) return state_;
    loaded_path_ = file;
    // The stamp was taken before reading. If the file is replaced while it is being read, the next
    // refresh sees a different stamp and loads again.
    stamp_ = now;
    problem_.clear();
    tree.clear();
    state_ = ERROR_SUCCESS;
    // No file means an empty store, not an error; the first saved change creates it.
    if (!now.exists) return state_;
    std::string text;
    if (!S_ISREG(st.st_mode) || !read_whole(file, &text)) {
      problem_ = file + ": the file cannot be read";
      state_ = ERROR_CANTREAD;
      return state_;
    }
    std::string why;
    if (!tree_from_text(text, &tree, &why)) {
      // Parsing may stop halfway, so whatever was built so far is thrown away and no call can see
      // part of a damaged store.
      tree.clear();
      problem_ = file + ": " + why;
      state_ = ERROR_BADDB;
      // Said once for each damaged file met, so the user learns why settings
      // kept in the registry are not read or written.
      std::fprintf(stderr, "The registry store is damaged and is left as it is until it is repaired or removed:\n%s\n",
                   problem_.c_str());
    }
    return state_;
  }

  // Runs change (which returns a Windows error and leaves the tree as it was
  // when it fails) under the store's file lock, on the newest content, and
  // writes the result. A failed write restores the tree from the file.
  template <class Change>
  LONG modify(Change change) {
    std::string file = path();
    if (!private_folder_make(parent_folder(file), true)) return ERROR_CANTWRITE;
    // The lock sits on a file of its own because save replaces the store by renaming: a lock on
    // the store itself would stay with the old inode while another process locked the new one.
    int lock = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return ERROR_CANTWRITE;
    // A signal can interrupt the wait, in which case it starts again.
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Refreshing has to come after the lock is taken. Otherwise a change saved by another process
    // during the wait would be missing from the tree and be overwritten by this one. A damaged
    // store stops here, before change runs, so it is never saved over.
    LONG result = refresh();
    if (result == ERROR_SUCCESS) {
      bool changed = false;
      result = change(&changed);
      // A change that leaves the flag false, such as creating a key that turns out to exist,
      // writes nothing.
      if (result == ERROR_SUCCESS && changed && !save(file)) {
        // The tree now holds a change the file lacks, while path and stamp may still match.
        // Emptying the loaded path forces refresh to rebuild the tree from the file.
        loaded_path_.clear();
        refresh();
        result = ERROR_CANTWRITE;
      }
    }
    // Closing the descriptor releases the lock. The lock file stays in place for the next writer.
    close(lock);
    return result;
  }

 private:
  std::string override_path_;
  std::string loaded_path_;
  FileStamp stamp_;
  LONG state_ = ERROR_SUCCESS;
  std::string problem_;

  // Appends the file's bytes to text; on a read error text may hold a part of them, and false
  // tells the caller not to use it.
  static bool read_whole(const std::string& file, std::string* text) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      text->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
  }

  bool save(const std::string& file) {
    std::string text = tree_to_text(tree);
    // mkstemp replaces the six X characters in place, so temp holds the real name afterwards for
    // the rename or the unlink.
    std::string temp = file + ".XXXXXX";
    int fd = mkstemp(temp.data());  // created 0600
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0;
    // write may take fewer bytes than offered, so done advances by what was accepted until the
    // whole text is out.
    for (size_t done = 0; ok && done < text.size();) {
      ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        ok = false;
      else
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; after a crash the store's name could
    // otherwise refer to an incomplete file.
    ok = ok && fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even when an earlier
    // step failed, and its own failure also prevents the rename.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
      unlink(temp.c_str());
      return false;
    }
    // Syncing the folder makes the rename itself last through a crash. A failure here is not
    // reported, because the new file is already in place.
    int dir = open(parent_folder(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
    struct stat st;
    // Taking the stamp of the file just written keeps the next refresh from reading back this
    // process's own change. The caller still holds the file lock, so no other writer using that
    // lock can have replaced it yet.
    if (stat(file.c_str(), &st) == 0) stamp_ = stamp_of(st);
    loaded_path_ = file;
    state_ = ERROR_SUCCESS;
    return true;
  }
};

Store& store() {
  // Never destroyed, so registry calls made while the program's static objects are torn down still
  // find the store.
  static auto* s = new Store;
  return *s;
}

// ---------------------------------------------------------------------------
// Key handles

constexpr uint32_t kHandleKindRegistryKey = 0x52474B59u;  // "RGKY"

// What an HKEY from this code points to. It names the key by root and parts, so each call looks
// the node up again; a key deleted after opening is noticed then, and a key made again under the
// same name is found through the old handle.
struct KeyHandle : PlatformHandle {
  int root = 0;
  std::vector<std::u16string> parts;
  REGSAM access = 0;
};

bool key_handle_close(PlatformHandle* self) {
  // The cast back to the full type lets delete release the name parts along with the base.
  delete static_cast<KeyHandle*>(self);
  return true;
}

// The place and access of an open key or a root.
struct Place {
  int root = 0;
  std::vector<std::u16string> parts;
  REGSAM access = KEY_ALL_ACCESS;
};

// Expects a fresh Place: for a root only the root number is written, and the defaults supply the
// empty path and KEY_ALL_ACCESS.
LONG place_of(HKEY key, Place* place) {
  int root = root_of(key);
  if (root >= 0) {
    place->root = root;
    return ERROR_SUCCESS;
  }
  // The kind is checked in the lookup, so the cast to KeyHandle is made only on handles that
  // handle_make created.
  auto* h = static_cast<KeyHandle*>(platform_handle_of(key, kHandleKindRegistryKey));
  if (!h) return ERROR_INVALID_HANDLE;
  place->root = h->root;
  place->parts = h->parts;
  place->access = h->access;
  return ERROR_SUCCESS;
}

// Records the rights as requested; they are tested when the handle is used. The pointer is
// converted to the PlatformHandle base before it becomes an HKEY, matching the base pointer
// place_of casts back from.
HKEY handle_make(const Place& place, REGSAM access) {
  auto* h = new KeyHandle;
  h->kind = kHandleKindRegistryKey;
  h->close = key_handle_close;
  h->root = place.root;
  h->parts = place.parts;
  h->access = access;
  return reinterpret_cast<HKEY>(static_cast<PlatformHandle*>(h));
}

// Whether the key exists; ERROR_SUCCESS, ERROR_FILE_NOT_FOUND or the
// store's error. The caller holds the store's mutex.
LONG key_find(const Place& place) {
  // Overlay places are answered before the store is touched, so they can be opened even while the
  // store file is damaged.
  if (overlay_covers(place.root, place.parts)) return ERROR_SUCCESS;
  LONG state = store().refresh();
  if (state != ERROR_SUCCESS) return state;
  return store().tree.find(place.root, place.parts) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// The values of an open key: the overlay's for its keys, else the store's.
// The caller holds the store's mutex.
LONG values_get(const Place& place, std::vector<Value>* overlay_values, const std::vector<Value>** values) {
  // On success values points either to the caller's overlay_values or into the tree. It is
  // therefore valid only while that vector lives, the mutex is held and no further refresh is
  // made.
  if (const OverlayKey* k = overlay_key_at(place.root, place.parts)) {
    k->values(overlay_values);
    *values = overlay_values;
    return ERROR_SUCCESS;
  }
  LONG state = store().refresh();
  Node* n = state == ERROR_SUCCESS ? store().tree.find(place.root, place.parts) : nullptr;
  if (!n) {
    if (state != ERROR_SUCCESS) return state;
    // No node and no error leaves two cases: a key above an overlay key that was never written to,
    // which exists with no values, or a key that was removed after this handle was opened.
    if (!overlay_covers(place.root, place.parts)) return ERROR_KEY_DELETED;
    overlay_values->clear();
    *values = overlay_values;
    return ERROR_SUCCESS;
  }
  *values = &n->values;
  return ERROR_SUCCESS;
}

// The names of the sub-keys, in order (store and overlay together).
LONG sub_keys_get(const Place& place, std::vector<std::u16string>* names) {
  std::map<std::u16string, std::u16string> found;
  for (const auto& k : overlay_keys()) {
    // The longer path guarantees a part at the index used below. For "Software" on the local
    // machine, one part long, parts[1] of the CurrentVersion key gives "Microsoft".
    if (k.root == place.root && k.parts.size() > place.parts.size() && parts_begin_with(k.parts, place.parts)) {
      const std::u16string& name = k.parts[place.parts.size()];
      // Keyed by the folded name, so a sub-key present in both overlay and store is listed once.
      // emplace keeps the first entry, so the overlay's spelling wins, and the map's order becomes
      // the order of enumeration.
      found.emplace(fold(name), name);
    }
  }
  LONG state = store().refresh();
  Node* n = state == ERROR_SUCCESS ? store().tree.find(place.root, place.parts) : nullptr;
  if (n) {
    for (const auto& [folded, child] : n->children) found.emplace(folded, child->name);
  } else if (!overlay_covers(place.root, place.parts)) {
    return state != ERROR_SUCCESS ? state : ERROR_KEY_DELETED;
  }
  for (auto& [folded, name] : found) names->push_back(std::move(name));
  return ERROR_SUCCESS;
}

// The value's bytes as a caller sees them: unchanged for the "W" calls and for types that are not
// text, converted to Windows-1252 for the "A" calls.
std::string value_bytes(const Value& v, bool ansi) {
  if (!ansi || !is_text_type(v.type)) return v.data;
  std::u16string wide(v.data.size() / 2, u'\0');
  // Copied instead of read through a cast pointer, since the byte string promises no alignment for
  // 16-bit units.
  std::memcpy(wide.data(), v.data.data(), wide.size() * 2);
  std::string out;
  out.reserve(wide.size());
  // Character by character, so embedded zeros (REG_MULTI_SZ) are kept.
  size_t start = 0;
  // For the units a, b, 0, c, d, 0, 0 the passes start at 0, 3, 6 and 7 and give "ab", "cd" and an
  // empty piece, each with its zero, then nothing. The pass at the very end picks up text that has
  // no terminator and adds none.
  while (start <= wide.size()) {
    size_t zero = wide.find(u'\0', start);
    if (zero == std::u16string::npos) zero = wide.size();
    out += platform_text::to_cp1252(wide.substr(start, zero - start));
    if (zero < wide.size()) out.push_back('\0');
    start = zero + 1;
  }
  return out;
}

// The values of an open key that may be queried, read under the store's
// lock, which the view holds for as long as it lives.
struct ValuesView {
  // values may point at the overlay vector in the same object, so a filled view has to stay where
  // it is; readable_values fills the caller's own.
  std::unique_lock<std::mutex> lock;
  std::vector<Value> overlay;
  const std::vector<Value>* values = nullptr;
};

LONG readable_values(HKEY key, ValuesView* view) {
  Place place;
  LONG r = place_of(key, &place);
  if (r != ERROR_SUCCESS) return r;
  if (!(place.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  // The mutex stays locked after returning, also when values_get fails, until the view is
  // destroyed. A caller must not take it again while it holds the view.
  view->lock = std::unique_lock<std::mutex>(store().mutex);
  return values_get(place, &view->overlay, &view->values);
}

LONG query_value(HKEY key, const std::u16string& name, LPDWORD type, LPBYTE data, LPDWORD size, bool ansi) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  ValuesView view;
  LONG r = readable_values(key, &view);
  if (r != ERROR_SUCCESS) return r;
  const std::vector<Value>* values = view.values;
  const Value* found = nullptr;
  for (const Value& v : *values) {
    if (same_name(v.name, name)) found = &v;
  }
  if (!found) return ERROR_FILE_NOT_FOUND;
  // Converting before the size is told makes the "A" calls report converted bytes: "AB" with its
  // terminator is stored as 6 bytes and reported as 3.
  std::string bytes = value_bytes(*found, ansi);
  if (type) *type = found->type;
  if (!size) return ERROR_SUCCESS;
  // The caller's room is saved because *size is overwritten with the needed size before the
  // comparison. When the room is too small the data buffer is left untouched.
  DWORD room = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (!data) return ERROR_SUCCESS;
  if (room < bytes.size()) return ERROR_MORE_DATA;
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

// Runs change on the store node of an open key whose values may be written.
// A key above an overlay key has no store node until a value is first set
// there (create); the overlay's own keys are read-only.
template <class Change>
LONG node_modify(const Place& place, bool create, Change change) {
  // Refused before the store is locked, since no change could succeed on a computed key.
  if (overlay_key_at(place.root, place.parts)) return ERROR_ACCESS_DENIED;
  bool virtual_key = overlay_covers(place.root, place.parts);
  return store().modify([&](bool* changed) -> LONG {
    Node* n = store().tree.find(place.root, place.parts);
    if (!n && virtual_key) {
      // Such a key exists but has no values, so deleting one reports a missing value, not a
      // deleted key, and leaves no node behind.
      if (!create) return ERROR_FILE_NOT_FOUND;
      n = &store().tree.roots[place.root];
      for (const auto& part : place.parts) n = n->child_add(part);
    }
    if (!n) return ERROR_KEY_DELETED;
    return change(n, changed);
  });
}

LONG set_value(HKEY key, const std::u16string& name, DWORD type, const BYTE* data, DWORD size, bool ansi) {
  if (!data && size > 0) return ERROR_NOACCESS;
  if (name.size() > kMaxValueName) return ERROR_INVALID_PARAMETER;
  Place place;
  LONG r = place_of(key, &place);
  if (r != ERROR_SUCCESS) return r;
  if (!(place.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
  // Text from the "A" calls is widened before storing, so both kinds of call read the same data.
  // Three bytes, "AB" and its terminator, become 6.
  if (ansi && is_text_type(type)) {
    std::u16string wide = platform_text::from_cp1252(bytes.data(), bytes.size());
    bytes.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
  }
  std::lock_guard<std::mutex> lock(store().mutex);
  return node_modify(place, true, [&](Node* n, bool* changed) -> LONG {
    *changed = true;
    // An existing value is changed in place, so it keeps its position in the enumeration and the
    // spelling of its name; a new one goes to the end.
    if (Value* old = n->value(name)) {
      old->type = type;
      old->data = std::move(bytes);
    } else {
      n->values.push_back(Value{name, type, std::move(bytes)});
    }
    return ERROR_SUCCESS;
  });
}

LONG delete_value(HKEY key, const std::u16string& name) {
  Place place;
  LONG r = place_of(key, &place);
  if (r != ERROR_SUCCESS) return r;
  if (!(place.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::mutex> lock(store().mutex);
  return node_modify(place, false, [&](Node* n, bool* changed) -> LONG {
    for (auto it = n->values.begin(); it != n->values.end(); ++it) {
      if (same_name(it->name, name)) {
        // Erasing invalidates the iterator, so the function returns at once instead of going on
        // with the loop.
        n->values.erase(it);
        *changed = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

LONG open_key(HKEY key, const std::u16string& sub_key, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Place place;
  LONG r = place_of(key, &place);
  if (r != ERROR_SUCCESS) return r;
  r = split_sub_key(sub_key, &place.parts);
  if (r != ERROR_SUCCESS) return r;
  std::lock_guard<std::mutex> lock(store().mutex);
  r = key_find(place);
  if (r != ERROR_SUCCESS) return r;
  *result = handle_make(place, access);
  return ERROR_SUCCESS;
}

// An empty sub-key names the open key itself, which is then deleted like any other.
LONG delete_key(HKEY key, const std::u16string& sub_key) {
  Place place;
  LONG r = place_of(key, &place);
  if (r != ERROR_SUCCESS) return r;
  r = split_sub_key(sub_key, &place.parts);
  if (r != ERROR_SUCCESS) return r;
  // Roots and covered places are turned away here, which also guarantees a last part for the code
  // below to split off.
  if (place.parts.empty() || overlay_covers(place.root, place.parts)) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::mutex> lock(store().mutex);
  return store().modify([&](bool* changed) -> LONG {
    std::vector<std::u16string> parent_parts(place.parts.begin(), place.parts.end() - 1);
    Node* parent = store().tree.find(place.root, parent_parts);
    Node* n = parent ? parent->child(place.parts.back()) : nullptr;
    if (!n) return ERROR_FILE_NOT_FOUND;
    // Only a leaf may go. Erasing the entry drops the node with its values, and a handle still
    // open on it gets ERROR_KEY_DELETED from then on.
    if (!n->children.empty()) return ERROR_ACCESS_DENIED;
    parent->children.erase(fold(place.parts.back()));
    *changed = true;
    return ERROR_SUCCESS;
  });
}

// Copies a name into a buffer of *size characters (terminator included);
// *size becomes its length.
LONG name_out(const std::u16string& name, LPWSTR buffer, LPDWORD size) {
  if (!buffer || !size) return ERROR_INVALID_PARAMETER;
  // A name of 5 characters needs *size to be at least 6 and leaves 5 in it. When it does not fit,
  // *size and the buffer stay as they were.
  if (*size <= name.size()) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.data(), name.size() * 2);
  buffer[name.size()] = 0;
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace

// ---------------------------------------------------------------------------

LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access, PHKEY result) {
  return open_key(key, wide_of(sub_key), access, result);
}

LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM access, PHKEY result) {
  return open_key(key, wide_of_ansi(sub_key), access, result);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR class_name, DWORD options, REGSAM access,
                     const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Place place;
  LONG r = place_of(key, &place);
  if (r != ERROR_SUCCESS) return r;
  // Kept from the open key, since the rights on the parent decide whether a sub-key may be
  // created, while the new handle gets the rights asked for.
  REGSAM parent_access = place.access;
  r = split_sub_key(wide_of(sub_key), &place.parts);
  if (r != ERROR_SUCCESS) return r;
  std::lock_guard<std::mutex> lock(store().mutex);
  // An existing key is found without taking the file lock, and a store error is returned without
  // trying to create anything. KEY_CREATE_SUB_KEY matters only when the key is missing.
  r = key_find(place);
  DWORD how = REG_OPENED_EXISTING_KEY;
  if (r == ERROR_FILE_NOT_FOUND) {
    if (!(parent_access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    how = REG_CREATED_NEW_KEY;
    r = store().modify([&](bool* changed) -> LONG {
      // The walk starts again from the root because modify may have reloaded the tree. A key below
      // an overlay key also gets nodes for the overlay's path, but the overlay still answers for
      // the values there.
      Node* n = &store().tree.roots[place.root];
      for (const auto& part : place.parts) {
        Node* next = n->child(part);
        if (!next) {
          next = n->child_add(part);
          *changed = true;
        }
        n = next;
      }
      if (!*changed) how = REG_OPENED_EXISTING_KEY;  // another process made it meanwhile
      return ERROR_SUCCESS;
    });
  }
  if (r != ERROR_SUCCESS) return r;
  if (disposition) *disposition = how;
  *result = handle_make(place, access);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (root_of(key) >= 0) return ERROR_SUCCESS;
  // The kind is tested first so that a handle of another sort, passed by mistake, is refused and
  // not closed by CloseHandle.
  if (!platform_handle_of(key, kHandleKindRegistryKey)) return ERROR_INVALID_HANDLE;
  return CloseHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  return query_value(key, wide_of(name), type, data, size, false);
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  return query_value(key, wide_of_ansi(name), type, data, size, true);
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  return set_value(key, wide_of(name), type, data, size, false);
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  return set_value(key, wide_of_ansi(name), type, data, size, true);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) { return delete_value(key, wide_of(name)); }

LONG RegDeleteValueA(HKEY key, LPCSTR name) { return delete_value(key, wide_of_ansi(name)); }

LONG RegDeleteKeyW(HKEY key, LPCWSTR sub_key) {
  // A null would turn into an empty path in wide_of and so name the open key itself; it is refused
  // before that can happen.
  if (!sub_key) return ERROR_INVALID_PARAMETER;
  return delete_key(key, wide_of(sub_key));
}

LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
  if (!sub_key) return ERROR_INVALID_PARAMETER;
  return delete_key(key, wide_of_ansi(sub_key));
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPWSTR class_name,
                   LPDWORD class_size, FILETIME* written) {
  Place place;
  LONG r = place_of(key, &place);
  if (r != ERROR_SUCCESS) return r;
  if (!(place.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  std::vector<std::u16string> names;
  {
    // The names are copies, so the mutex is needed only while they are gathered. The list is built
    // anew at each call: deleting sub-keys between calls shifts the later indexes down.
    std::lock_guard<std::mutex> lock(store().mutex);
    r = sub_keys_get(place, &names);
  }
  if (r != ERROR_SUCCESS) return r;
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  r = name_out(names[index], name, name_size);
  if (r != ERROR_SUCCESS) return r;
  // Classes are not stored, so an empty one is reported. The caller's size has to be tested before
  // the next line sets it to 0.
  if (class_name && class_size && *class_size > 0) class_name[0] = 0;
  if (class_size) *class_size = 0;
  if (written) *written = FILETIME{};
  return ERROR_SUCCESS;
}

LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD name_size) {
  WCHAR wide[kMaxKeyName + 1];
  // Goes in as the buffer's capacity and comes back as the name's length. The buffer fits the
  // longest part split_sub_key accepts, plus the terminator.
  DWORD n = kMaxKeyName + 1;
  LONG r = RegEnumKeyExW(key, index, wide, &n, nullptr, nullptr, nullptr, nullptr);
  if (r != ERROR_SUCCESS) return r;
  std::string narrow = platform_text::to_cp1252(std::u16string(wide, n));
  // The room is compared with the converted name, and the terminator needs one byte more than its
  // size.
  if (!name || name_size <= narrow.size()) return ERROR_MORE_DATA;
  std::memcpy(name, narrow.data(), narrow.size());
  name[narrow.size()] = 0;
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type, LPBYTE data,
                   LPDWORD data_size) {
  if (data && !data_size) return ERROR_INVALID_PARAMETER;
  ValuesView view;
  LONG r = readable_values(key, &view);
  if (r != ERROR_SUCCESS) return r;
  const std::vector<Value>* values = view.values;
  if (index >= values->size()) return ERROR_NO_MORE_ITEMS;
  // Refers into the tree or the view's overlay, and stays valid because the view keeps the mutex
  // until the function returns.
  const Value& v = (*values)[index];
  // The name is delivered first; if it does not fit, neither type nor data size is told. Text data
  // is given here as the stored UTF-16 bytes.
  r = name_out(v.name, name, name_size);
  if (r != ERROR_SUCCESS) return r;
  if (type) *type = v.type;
  if (data_size) {
    DWORD room = *data_size;
    *data_size = static_cast<DWORD>(v.data.size());
    if (data) {
      if (room < v.data.size()) return ERROR_MORE_DATA;
      if (!v.data.empty()) std::memcpy(data, v.data.data(), v.data.size());
    }
  }
  return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR class_name, LPDWORD class_size, LPDWORD reserved, LPDWORD sub_keys,
                      LPDWORD longest_sub_key, LPDWORD longest_class, LPDWORD values, LPDWORD longest_value_name,
                      LPDWORD longest_value_data, LPDWORD security_size, FILETIME* written) {
  Place place;
  LONG r = place_of(key, &place);
  if (r != ERROR_SUCCESS) return r;
  // Held to the end because list may point into the tree.
  std::lock_guard<std::mutex> lock(store().mutex);
  std::vector<std::u16string> names;
  r = sub_keys_get(place, &names);
  if (r != ERROR_SUCCESS) return r;
  std::vector<Value> overlay;
  const std::vector<Value>* list = nullptr;
  r = values_get(place, &overlay, &list);
  if (r != ERROR_SUCCESS) return r;
  // Name lengths leave out the terminator, so a buffer for name_out needs one character more. With
  // only "AppData" and "Personal" the longest value name is 8. An empty key reports 0 throughout.
  size_t key_length = 0, name_length = 0, data_length = 0;
  for (const auto& n : names) key_length = std::max(key_length, n.size());
  for (const Value& v : *list) {
    name_length = std::max(name_length, v.name.size());
    data_length = std::max(data_length, v.data.size());
  }
  if (class_name && class_size && *class_size > 0) class_name[0] = 0;
  if (class_size) *class_size = 0;
  if (sub_keys) *sub_keys = static_cast<DWORD>(names.size());
  if (longest_sub_key) *longest_sub_key = static_cast<DWORD>(key_length);
  if (longest_class) *longest_class = 0;
  if (values) *values = static_cast<DWORD>(list->size());
  if (longest_value_name) *longest_value_name = static_cast<DWORD>(name_length);
  if (longest_value_data) *longest_value_data = static_cast<DWORD>(data_length);
  if (security_size) *security_size = 0;
  if (written) *written = FILETIME{};
  return ERROR_SUCCESS;
}

void registry_store_path_set(const char* linux_path) {
  std::lock_guard<std::mutex> lock(store().mutex);
  store().path_set(linux_path);
}

std::string registry_store_path() {
  std::lock_guard<std::mutex> lock(store().mutex);
  return store().path();
}

std::string registry_store_problem() {
  std::lock_guard<std::mutex> lock(store().mutex);
  return store().problem();
}

std::string resolv_conf_nameservers(const std::string& text) {
  // Fields are split at blanks, so indentation and text after the address do not matter, while a
  // line whose first word is anything but "nameserver" is skipped.
  std::istringstream in(text);
  std::string line;
  std::string servers;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word, address;
    if (!(fields >> word) || word != "nameserver" || !(fields >> address)) continue;
    unsigned char bytes[4];
    // inet_pton accepts only dotted IPv4 here, which drops IPv6 servers and malformed entries. The
    // parsed bytes are not used; the address is added as it was written.
    if (inet_pton(AF_INET, address.c_str(), bytes) != 1) continue;
    if (!servers.empty()) servers += ' ';
    servers += address;
  }
  return servers;
}

void registry_resolv_conf_path_set(const char* linux_path) {
  // The store's mutex also guards this path, because tcpip_values reads it while its callers hold
  // that mutex.
  std::lock_guard<std::mutex> lock(store().mutex);
  g_resolv_conf = linux_path ? linux_path : "/etc/resolv.conf";
}
