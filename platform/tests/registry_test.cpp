/*
 * Checks the registry calls against a store file in a temporary folder, from creating keys to
 * refusing a damaged file. The fixture points the store and resolv.conf paths into a new folder
 * for each test, so neither the user's own registry nor the machine's name servers matter. Tests
 * act through the fixture's helpers or call the Reg functions directly where an error code is the
 * point. Since handles and store contents live in the process, a test that wants proof of what
 * reached the disk calls reread() between writing and querying.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_names.h"

namespace {

// Copies the UTF-16 units in memory order and adds no terminator: a text that should be stored
// with one must carry it in the string, so u"default\0" with length 8 gives 16 bytes.
std::string bytes_of(const std::u16string& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// A file that cannot be opened gives an empty string, not a failure, so callers compare the
// content with something known.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode keeps the bytes exact, and the stream's destructor flushes and closes the file
// before the caller goes on to read it through the registry.
void registry_write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A fresh store in a temporary folder, and a resolv.conf beside it.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/pravix-registry-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    // The two folders in between are deliberately not created: the store has to make them on its
    // first write.
    store_ = root_ + "/config/pravix/registry";
    resolv_ = root_ + "/resolv.conf";
    registry_store_path_set(store_.c_str());
    registry_resolv_conf_path_set(resolv_.c_str());
  }
  void TearDown() override {
    // Handles are closed while the test's store path is still set; the paths are put back before
    // the folder is removed.
    for (HKEY k : open_) RegCloseKey(k);
    registry_store_path_set(nullptr);
    registry_resolv_conf_path_set(nullptr);
    std::filesystem::remove_all(root_);
  }

  // Uses EXPECT because an ASSERT cannot return from a function with a result; on failure the test
  // goes on with a null key. The handle is recorded for TearDown, so callers do not close it.
  HKEY create(HKEY root, const char16_t* path, DWORD* how = nullptr, REGSAM access = KEY_ALL_ACCESS) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &k, how), ERROR_SUCCESS);
    if (k) open_.push_back(k);
    return k;
  }
  // Hands the error code back instead of checking it, so that tests can expect failures too; a
  // handle is recorded only on success.
  LONG open(HKEY root, const char16_t* path, HKEY* out, REGSAM access = KEY_ALL_ACCESS) {
    LONG r = RegOpenKeyExW(root, path, 0, access, out);
    if (r == ERROR_SUCCESS) open_.push_back(*out);
    return r;
  }
  // The value's type and bytes; "" and REG_NONE when it cannot be read.
  std::string query(HKEY key, const char16_t* name, DWORD* type = nullptr) {
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return "<none>";
    std::string data(size, '\0');
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, type, reinterpret_cast<BYTE*>(data.data()), &size), ERROR_SUCCESS);
    return data;
  }
  // Passes the bytes as they are, with no terminator added even for REG_SZ: "x" stores a single
  // byte.
  LONG set(HKEY key, const char16_t* name, DWORD type, const std::string& data) {
    return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
  }
  // Forgets what was read, so the next call reads the file again.
  void reread() { registry_store_path_set(store_.c_str()); }

  std::string root_, store_, resolv_;
  // Handles that create() and open() obtained, closed in TearDown.
  std::vector<HKEY> open_;
};

TEST_F(Registry, KeysAreCreatedOpenedAndFoundWithoutRegardToCase) {
  DWORD how = 0;
  // The missing keys along the path are created in one call, and the closing backslash is
  // accepted.
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\Pravix Test\\Inner\\", &how);
  EXPECT_EQ(how, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  create(HKEY_CURRENT_USER, u"SOFTWARE\\pravix test\\inner", &how);
  EXPECT_EQ(how, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

  HKEY child = create(k, u"Leaf", &how);
  EXPECT_EQ(how, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  HKEY found = nullptr;
  EXPECT_EQ(open(HKEY_CURRENT_USER, u"software\\PRAVIX TEST\\inner\\leaf", &found), ERROR_SUCCESS);
  // Written through one handle and read through another that was opened with different case: both
  // must reach the same key, and the value name ignores case as well.
  EXPECT_EQ(set(child, u"v", REG_DWORD, std::string("\x07\0\0\0", 4)), ERROR_SUCCESS);
  EXPECT_EQ(query(found, u"V"), std::string("\x07\0\0\0", 4));

  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(none, nullptr);
  // A leading or doubled backslash makes the path malformed, which is told apart from a
  // well-formed path to a missing key.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"\\Software", 0, KEY_READ, &none), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\\\X", 0, KEY_READ, &none), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(0x1234), u"X", 0, KEY_READ, &none), ERROR_INVALID_HANDLE);
  // The roots are separate trees.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Pravix Test", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  // Creating below a key opened for reading is refused.
  HKEY reader = nullptr;
  ASSERT_EQ(open(HKEY_CURRENT_USER, u"Software\\Pravix Test", &reader, KEY_READ), ERROR_SUCCESS);
  EXPECT_EQ(RegCreateKeyExW(reader, u"New", 0, nullptr, 0, KEY_READ, nullptr, &none, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(set(reader, u"x", REG_SZ, "ab"), ERROR_ACCESS_DENIED);
  // A predefined root can be closed without error although no call opened it.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(Registry, EveryValueTypeComesBackAsStoredAfterTheFileIsReadAgain) {
  // Lengths are given explicitly because the data contains zero units that would otherwise end the
  // literal: "one\0two\0\0" is 3 + 1 + 3 + 1 + 1 = 9 units. The last case has a type number
  // outside the REG_ names used here and a name with quotes, a literal %u0041 and a control
  // character, which must not be mistaken for the file's own syntax.
  struct Case {
    const char16_t* name;
    DWORD type;
    std::string data;
  } cases[] = {
      {u"", REG_SZ, bytes_of(std::u16string(u"default\0", 8))},
      {u"text", REG_SZ, bytes_of(std::u16string(u"caf\u00e9 \u20ac\0", 7))},
      {u"expand", REG_EXPAND_SZ, bytes_of(std::u16string(u"%HOME%\\x\0", 9))},
      {u"dword", REG_DWORD, std::string("\x78\x56\x34\x12", 4)},
      {u"qword", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
      {u"binary", REG_BINARY, std::string("\0\x01\xff\n\"%", 6)},
      {u"multi", REG_MULTI_SZ, bytes_of(std::u16string(u"one\0two\0\0", 9))},
      {u"empty", REG_BINARY, std::string()},
      {u"odd \"name\" %u0041 \u00e9\U0001F600\x01", 0x12345678, std::string("x")},
  };
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\Types");
  for (const Case& c : cases) ASSERT_EQ(set(k, c.name, c.type, c.data), ERROR_SUCCESS);
  // Without this the queries could be answered from memory and would not show that the file holds
  // the values. The handle k stays usable across it.
  reread();
  for (const Case& c : cases) {
    DWORD type = 0;
    EXPECT_EQ(query(k, c.name, &type), c.data);
    EXPECT_EQ(type, c.type);
  }
  // Overwriting keeps one value; the 8-bit calls convert texts and names.
  ASSERT_EQ(RegSetValueExA(k, "TEXT", 0, REG_SZ, reinterpret_cast<const BYTE*>("caf\xe9"), 4), ERROR_SUCCESS);
  // The four 8-bit characters came without a terminator, so four UTF-16 units, 8 bytes, are stored
  // and none is added.
  EXPECT_EQ(query(k, u"text"), bytes_of(u"caf\u00e9"));
  char narrow[16] = {};
  // The 8-bit size counts converted characters: the value holds 18 bytes of UTF-16, and the call
  // that finds 2 too small reports 9 as needed.
  DWORD size = 2;
  EXPECT_EQ(RegQueryValueExA(k, "multi", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 9u);
  size = sizeof narrow;
  EXPECT_EQ(RegQueryValueExA(k, "multi", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(narrow, size), std::string("one\0two\0\0", 9));
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // Still the number of cases, since "TEXT" replaced "text" instead of adding a value beside it.
  EXPECT_EQ(values, static_cast<DWORD>(std::size(cases)));
  EXPECT_EQ(query(k, u"missing"), "<none>");
  // A buffer without a size pointer is refused, as the call could not know how much fits.
  EXPECT_EQ(RegQueryValueExW(k, u"text", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, ValuesAndKeysAreDeleted) {
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\Del\\Child");
  HKEY parent = nullptr;
  ASSERT_EQ(open(HKEY_CURRENT_USER, u"Software\\Del", &parent), ERROR_SUCCESS);
  ASSERT_EQ(set(k, u"a", REG_SZ, "x"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(k, u"A"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(k, u"a"), ERROR_FILE_NOT_FOUND);
  // The refusal must leave the tree alone: the next line still finds and deletes the child.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Del"), ERROR_ACCESS_DENIED);  // has a sub-key
  EXPECT_EQ(RegDeleteKeyW(parent, u"child"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(parent, u"child"), ERROR_FILE_NOT_FOUND);
  // The handle k outlives its key; writing through it reports the deletion and does not bring the
  // key back.
  EXPECT_EQ(set(k, u"b", REG_SZ, "x"), ERROR_KEY_DELETED);
  // An empty path names the root itself, which cannot be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);
  reread();
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Del\\Child", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, SubKeysEnumerateInNameOrderAndValuesInTheirOrder) {
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\Enum");
  for (const char16_t* name : {u"beta", u"Alpha", u"gamma"}) create(k, name);
  for (const char16_t* name : {u"z", u"a", u"m"})
    ASSERT_EQ(set(k, name, REG_DWORD, std::string(4, '\0')), ERROR_SUCCESS);
  std::vector<std::u16string> keys, values;
  WCHAR name[64];
  for (DWORD i = 0;; ++i) {
    // Reset on each round, because the call replaces the capacity with the length of the name,
    // without its terminator.
    DWORD n = 64;
    LONG r = RegEnumKeyExW(k, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    keys.emplace_back(name, n);
  }
  for (DWORD i = 0;; ++i) {
    DWORD n = 64, type = 0;
    LONG r = RegEnumValueW(k, i, name, &n, nullptr, &type, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    values.emplace_back(name, n);
  }
  // Keys were created as beta, Alpha, gamma and come back sorted; values keep the order z, a, m in
  // which they were set.
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
  EXPECT_EQ(values, (std::vector<std::u16string>{u"z", u"a", u"m"}));
  DWORD small = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExW(k, 0, name, &small, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  char narrow[8];
  EXPECT_EQ(RegEnumKeyA(k, 1, narrow, sizeof narrow), ERROR_SUCCESS);
  EXPECT_STREQ(narrow, "beta");
  DWORD sub_keys = 0, longest = 0;
  ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &sub_keys, &longest, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(sub_keys, 3u);
  // The longest name, "Alpha" or "gamma", is counted without a terminator, unlike the buffer size
  // that enumeration needs.
  EXPECT_EQ(longest, 5u);
  // The right to query values does not include the right to enumerate sub-keys.
  HKEY no_enum = nullptr;
  ASSERT_EQ(open(HKEY_CURRENT_USER, u"Software\\Enum", &no_enum, KEY_QUERY_VALUE), ERROR_SUCCESS);
  DWORD n = 64;
  EXPECT_EQ(RegEnumKeyExW(no_enum, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
}

TEST_F(Registry, TheStoreAndItsFolderArePrivate) {
  // With this mask, default creation modes would end as 0644 and 0755, so the 0600 and 0700 below
  // can only come from the store's own care.
  umask(022);
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\Private");
  ASSERT_EQ(set(k, u"secret", REG_SZ, "x"), ERROR_SUCCESS);
  struct stat st;
  ASSERT_EQ(stat(store_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((root_ + "/config/pravix").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A store folder that was opened to others is closed again.
  chmod((root_ + "/config/pravix").c_str(), 0755);
  ASSERT_EQ(set(k, u"secret", REG_SZ, "y"), ERROR_SUCCESS);
  ASSERT_EQ(stat((root_ + "/config/pravix").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Reading a store that does not exist creates nothing.
  std::filesystem::remove_all(root_ + "/config");
  // Drops the contents in memory, so the open below has to look for the file that was just
  // removed.
  reread();
  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Private", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/config"));
}

TEST_F(Registry, ADamagedStoreIsReportedAndNeverOverwritten) {
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\Keep");
  ASSERT_EQ(set(k, u"v", REG_SZ, bytes_of(u"precious")), ERROR_SUCCESS);
  const std::string good = read_file(store_);
  ASSERT_EQ(good.rfind("Pravix registry 1\n", 0), 0u);

  std::string flipped = good;
  flipped[flipped.find("v 1")] = 'w';
  std::string changed_digit = good;
  // "precious" starts with the bytes 70 00, the letter p in UTF-16. Changing the second digit
  // gives 71 00, a well-formed q, so the line still parses and the closing sum has to reveal the
  // change.
  changed_digit[changed_digit.find("7000") + 1] = '1';
  const std::string damages[] = {
      good.substr(0, good.size() / 2),  // cut short
      changed_digit,                    // content changed, sum kept
      flipped,
      "Something else entirely\n",
      std::string("\0\0\0\xff", 4),
      "Pravix registry 1\n",
  };
  for (const std::string& damaged : damages) {
    registry_write_file(store_, damaged);
    reread();
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Keep", 0, KEY_READ, &opened), ERROR_BADDB);
    // The handle k was opened while the store was good, and must be refused as well: a write from
    // it would replace the damaged file with whatever is in memory.
    EXPECT_EQ(set(k, u"v", REG_SZ, "x"), ERROR_BADDB);
    EXPECT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
        ERROR_BADDB);
    EXPECT_EQ(read_file(store_), damaged) << "the damaged store was overwritten";
    std::string problem = registry_store_problem();
    EXPECT_NE(problem.find(store_), std::string::npos) << problem;
    // The overlay still answers.
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters", &opened, KEY_READ),
              ERROR_SUCCESS);
  }
  // Damage is not remembered: once the good text is back and read again, the problem text is empty
  // and the old handle works.
  registry_write_file(store_, good);
  reread();
  EXPECT_EQ(registry_store_problem(), "");
  EXPECT_EQ(query(k, u"v"), bytes_of(u"precious"));
}

TEST_F(Registry, AStoreReplacedByAnotherProcessIsReadAgain) {
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\Shared");
  ASSERT_EQ(set(k, u"v", REG_DWORD, std::string("\x01\0\0\0", 4)), ERROR_SUCCESS);
  // Keeps the file as it was with value 1, to stand in later as another writer's version after
  // this process has moved on to 2.
  const std::string first = read_file(store_);
  ASSERT_EQ(set(k, u"v", REG_DWORD, std::string("\x02\0\0\0", 4)), ERROR_SUCCESS);
  // Another writer puts its own file in place, as the store does: a new file
  // renamed over the old one.
  registry_write_file(store_ + ".other", first);
  ASSERT_EQ(rename((store_ + ".other").c_str(), store_.c_str()), 0);
  // No reread() before this: the query itself has to notice that the file was replaced, and answer
  // 1 instead of the 2 it wrote last.
  EXPECT_EQ(query(k, u"v"), std::string("\x01\0\0\0", 4));
}

TEST_F(Registry, TheOverlayAnswersFromLinuxAndCannotBeWritten) {
  const char* saved_home = std::getenv("HOME");
  const char* saved_config = std::getenv("XDG_CONFIG_HOME");
  // Copied because the setenv calls below may invalidate the pointers from getenv; afterwards
  // those serve only to tell whether the variables were set.
  std::string home = saved_home ? saved_home : "";
  std::string config = saved_config ? saved_config : "";
  std::filesystem::create_directories(root_ + "/home/.config");
  setenv("HOME", (root_ + "/home").c_str(), 1);
  // With the variable gone, the configuration folder falls back to .config under HOME, where the
  // next line puts user-dirs.dirs.
  unsetenv("XDG_CONFIG_HOME");
  registry_write_file(root_ + "/home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/My Papers\"\n");
  registry_write_file(resolv_,
                      "# generated\nsearch example.org\nnameserver 10.0.0.1\nnameserver fe80::1\n"
                      "nameserver   192.168.1.53  \noptions edns0\n");

  HKEY folders = nullptr;
  ASSERT_EQ(open(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", &folders,
                 KEY_READ),
            ERROR_SUCCESS);
  std::u16string home_w = linux_path_to_windows(root_ + "/home");
  // $HOME is expanded, the path is given in its Windows form, and the terminator counts as part of
  // the data.
  EXPECT_EQ(query(folders, u"Personal"), bytes_of(home_w + u"\\My Papers" + u'\0'));
  EXPECT_EQ(query(folders, u"appdata"), bytes_of(home_w + u"\\.config" + u'\0'));

  HKEY tcpip = nullptr;
  // Opening with full access succeeds on an overlay key; it is the later write to its value that
  // is refused.
  ASSERT_EQ(open(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Services\\Tcpip\\Parameters", &tcpip), ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(query(tcpip, u"DhcpNameServer", &type), bytes_of(std::u16string(u"10.0.0.1 192.168.1.53") + u'\0'));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  registry_write_file(resolv_, "nameserver ::1\n");
  // The file is consulted again on this query through the same handle. With no IPv4 server left
  // the value is absent, not empty.
  EXPECT_EQ(query(tcpip, u"DhcpNameServer"), "<none>");

  // Read-only: values and keys of the overlay stay as Linux says.
  EXPECT_EQ(set(tcpip, u"DhcpNameServer", REG_SZ, "xx"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(folders, u"Personal"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters"),
            ERROR_ACCESS_DENIED);
  // Keys above and below it live in the store, and enumerate together.
  HKEY services = create(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Services");
  EXPECT_EQ(set(services, u"note", REG_SZ, "ab"), ERROR_SUCCESS);
  EXPECT_EQ(query(services, u"note"), "ab");
  create(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Services\\Alpha");
  // A sub-key can be created under the overlay's key even though the values of that key are
  // read-only.
  create(tcpip, u"Interfaces");
  std::vector<std::u16string> names;
  WCHAR name[64];
  for (DWORD i = 0;; ++i) {
    DWORD n = 64;
    if (RegEnumKeyExW(services, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, n);
  }
  // Alpha comes from the store and Tcpip from the overlay, merged in name order; Interfaces lies a
  // level deeper and is not listed.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"Tcpip"}));
  HKEY interfaces = nullptr;
  EXPECT_EQ(open(tcpip, u"interfaces", &interfaces), ERROR_SUCCESS);

  // The environment belongs to the whole process, so later tests would otherwise see a HOME inside
  // a removed folder.
  if (saved_home)
    setenv("HOME", home.c_str(), 1);
  else
    unsetenv("HOME");
  if (saved_config) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

}  // namespace
