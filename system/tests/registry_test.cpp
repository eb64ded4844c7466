/*
 * Exercises a registry key class and the helpers built on it against a private store, so that no
 * test sees another's keys. The fixture points the registry at a file in a new temporary folder
 * before each test and lets go of it afterwards. Values are often planted or inspected through the
 * plain registry calls, which keeps the class's reading apart from its writing. The later tests
 * cover functions that read fixed keys for versions, file types and folders, and the reports made
 * when an open or a required value fails.
 */
#include "core/tests/test_support.h"
#include "system/tw_registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/tw_list.h"
#include "platform/kernel.h"
#include "system/tw_cmdline.h"
#include "system/tw_known_folders.h"
#include "system/tw_os_version.h"

namespace {

// A fresh registry store in a temporary folder.
class RegistryKeyTest : public ::testing::Test {
 protected:
  // The store path has to be set before the first registry call of a test. Only the folder exists
  // at this point; the store inside it starts out with none of the test's keys.
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char templ[] = "/tmp/pravix-regkey-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    registry_store_path_set((root_ + "/registry").c_str());
  }
  // The store is let go before its folder is deleted, so the registry does not keep a path into a
  // folder that is gone.
  void TearDown() override {
    registry_store_path_set(nullptr);
    std::filesystem::remove_all(root_);
  }
  // Stores a value as another program would, straight through the API.
  static void put(HKEY root, const char16_t* key, const char16_t* name, DWORD type, const void* data, DWORD size) {
    // This call opens the key when it is already there, so several puts to one key add values side
    // by side.
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  static void put_text(HKEY root, const char16_t* key, const char16_t* name, const std::u16string& text) {
    // The terminating zero is stored as part of the data, and the size is in bytes: "abc" becomes
    // four units and is passed as 8.
    std::u16string with_zero = text + u'\0';
    put(root, key, name, REG_SZ, with_zero.data(), static_cast<DWORD>(with_zero.size() * 2));
  }
  // The stored type and bytes of a value (8-bit view of texts).
  static std::string stored(HKEY key, const char* name, DWORD* type) {
    BYTE data[256];
    DWORD size = sizeof data;
    if (RegQueryValueExA(key, name, nullptr, type, data, &size) != ERROR_SUCCESS) return "<none>";
    return std::string(reinterpret_cast<char*>(data), size);
  }

  std::string root_;
};

// Follows one object through opening, failing and closing. The steps build on each other: keys
// made by earlier opens decide whether later ones report new or existing.
TEST_F(RegistryKeyTest, OpeningCreatesNestsAndClosesBackToTheParent) {
  RegistryKey k;
  EXPECT_EQ(k.open(HKEY_CURRENT_USER, "Software\\X", 0, kRegistryWriteAccess), kRegistryOpenedNew);
  k.close_all();
  EXPECT_EQ(k.key, nullptr);
  // The key outlives the object's handle, so the same call now finds what the first one created.
  EXPECT_EQ(k.open(HKEY_CURRENT_USER, "Software\\X", 0, kRegistryWriteAccess), kRegistryOpenedExisting);
  k.close();

  // Open-only must fail without creating anything, which the existence check below confirms, and
  // the object must be left without a key.
  EXPECT_EQ(k.open(HKEY_CURRENT_USER, "Software\\Missing", kRegistryOpenOnly, kRegistryReadAccess),
            kRegistryOpenFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(k.key, nullptr);
  EXPECT_FALSE(registry_key_exists_w(HKEY_CURRENT_USER, u"Software\\Missing", kRegistryReadOnly));
  EXPECT_EQ(k.open(HKEY_CURRENT_USER, "Software\\X", kRegistryCreateNew, kRegistryWriteAccess), kRegistryOpenFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(k.open(nullptr, "Software", 0, kRegistryWriteAccess), kRegistryOpenFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The failed opens left no current key, so there is nothing for a child to be opened under.
  EXPECT_EQ(k.open_child("B", 0, kRegistryWriteAccess), kRegistryOpenFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  ASSERT_EQ(k.open(HKEY_CURRENT_USER, "A", 0, kRegistryWriteAccess), kRegistryOpenedNew);
  // The child is opened relative to A, and A is remembered as its parent. The path grows by one
  // part and keeps its closing backslash.
  ASSERT_EQ(k.open_child("B", 0, kRegistryWriteAccess), kRegistryOpenedNew);
  EXPECT_EQ(wide_of(k.key_path), u"HKEY_CURRENT_USER\\A\\B\\");
  String path;
  k.path_get(&path);
  EXPECT_EQ(bytes_of(path), "HKEY_CURRENT_USER\\A\\B\\");
  // One close undoes one open: the path drops "B\" and the current key is A again, still open.
  // close_all then unwinds the remaining levels and leaves no parents behind.
  k.close();
  EXPECT_EQ(wide_of(k.key_path), u"HKEY_CURRENT_USER\\A\\");
  EXPECT_NE(k.key, nullptr);
  k.close_all();
  EXPECT_EQ(k.key, nullptr);
  EXPECT_EQ(k.parent_keys.count, 0);
  EXPECT_TRUE(registry_key_exists_w(HKEY_CURRENT_USER, u"A\\B", kRegistryReadOnly));
  // An empty key name is refused as a bad parameter; it does not stand for the root.
  EXPECT_FALSE(registry_key_exists_w(HKEY_CURRENT_USER, u"", kRegistryReadOnly));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // A key opened without remembering its parent is closed by close_all.
  ASSERT_EQ(k.open(HKEY_CURRENT_USER, "A", kRegistryNoPush, kRegistryWriteAccess), kRegistryOpenedExisting);
  k.close_all();
  EXPECT_EQ(k.key, nullptr);
}

// The root's name, long or short and in either case, must follow a leading backslash and end at
// the next backslash or at the end of the text. Thus "\HKCUSoftware" fails although it begins with
// a known root.
TEST_F(RegistryKeyTest, RootedPathsNameTheirRoot) {
  // A null key_path marks a row that must fail. The order of rows matters: the first creates
  // Software\X, so the second, naming the same key by its long root, finds it existing.
  struct Case {
    const char* path;
    int result;
    const char16_t* key_path;
  } cases[] = {
      {"\\hkcu\\Software\\X", kRegistryOpenedNew, u"HKEY_CURRENT_USER\\Software\\X\\"},
      {"\\HKEY_CURRENT_USER\\Software\\X", kRegistryOpenedExisting, u"HKEY_CURRENT_USER\\Software\\X\\"},
      {"\\HKLM", kRegistryOpenedExisting, u"HKEY_LOCAL_MACHINE\\"},
      {"\\HKEY_CLASSES_ROOT", kRegistryOpenedExisting, u"HKEY_CLASSES_ROOT\\"},
      {"\\HKEY_CURRENT_USERX", kRegistryOpenFailed, nullptr},
      {"\\HKCUSoftware", kRegistryOpenFailed, nullptr},
      {"HKCU\\Software", kRegistryOpenFailed, nullptr},
      {"\\HKXX\\Software", kRegistryOpenFailed, nullptr},
  };
  for (const Case& c : cases) {
    // A new object for each row, so that a failed open can be checked for leaving the key null.
    RegistryKey k;
    EXPECT_EQ(k.open_path(c.path, 0, kRegistryWriteAccess), c.result) << c.path;
    if (c.key_path) {
      EXPECT_EQ(wide_of(k.key_path), c.key_path) << c.path;
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME)) << c.path;
      EXPECT_EQ(k.key, nullptr);
    }
  }
}

// Each value is planted with an exact type and size, then read back through the narrow, wide and
// typed readers.
TEST_F(RegistryKeyTest, ValuesReadByTheirTypes) {
  const char16_t* key = u"Software\\Read";
  put_text(HKEY_CURRENT_USER, key, u"abc", u"abc");
  put_text(HKEY_CURRENT_USER, key, u"long", u"a text longer than thirty-two bytes");
  // Three bytes are one too few for this type, so the read below must fail instead of making up a
  // number.
  put(HKEY_CURRENT_USER, key, u"dword3", REG_DWORD, "\x01\x02\x03", 3);
  // The zero at index 5 would cut the data to five bytes if it were handled as a C string; all
  // forty must come back.
  std::string forty(40, 'z');
  forty[5] = 0;
  put(HKEY_CURRENT_USER, key, u"binary", REG_BINARY, forty.data(), 40);
  // Too large for 32 bits, so a reader that cut it down would be caught. In decimal it is
  // 4886718345, the text expected from string_get further down.
  int64_t big = 0x123456789LL;
  put(HKEY_CURRENT_USER, key, u"qword", REG_QWORD, &big, 8);
  int32_t minus = -7;
  put(HKEY_CURRENT_USER, key, u"dword", REG_DWORD, &minus, 4);
  put(HKEY_CURRENT_USER, key, u"none", REG_NONE, "x", 1);

  RegistryKey k;
  ASSERT_EQ(k.open(HKEY_CURRENT_USER, "Software\\Read", kRegistryOpenOnly, kRegistryReadAccess),
            kRegistryOpenedExisting);
  Var v;
  ASSERT_TRUE(k.value_read("abc", &v, 0));
  EXPECT_EQ(v.type, kVarString);
  EXPECT_EQ(bytes_of(v.text), "abc");
  // The stored zero is normally dropped; with this flag it stays and the text is four characters
  // long.
  ASSERT_TRUE(k.value_read("abc", &v, kRegistryKeepZero));
  EXPECT_EQ(bytes_of(v.text), std::string("abc\0", 4));
  ASSERT_TRUE(k.value_read("abc", &v, kRegistryWide));
  EXPECT_EQ(v.type, kVarWideString);
  EXPECT_EQ(wide_of(v.text), u"abc");
  // 35 characters and a zero take 72 bytes as stored and 36 as narrow text, so both forms are over
  // the thirty-two bytes the text speaks of.
  ASSERT_TRUE(k.value_read_w(u"long", &v, 0));
  EXPECT_EQ(wide_of(v.text), u"a text longer than thirty-two bytes");
  ASSERT_TRUE(k.value_read("long", &v, 0));
  EXPECT_EQ(bytes_of(v.text), "a text longer than thirty-two bytes");
  EXPECT_FALSE(k.value_read("dword3", &v, 0));
  ASSERT_TRUE(k.value_read("binary", &v, 0));
  EXPECT_EQ(bytes_of(v.text), forty);
  ASSERT_TRUE(k.value_read("qword", &v, 0));
  EXPECT_EQ(v.type, kVarInt64);
  EXPECT_EQ(v.integer, big);
  EXPECT_EQ(k.int_read("dword", 0, 0), -7);
  EXPECT_EQ(k.int_read("missing", 42, 0), 42);
  EXPECT_TRUE(k.bool_read("dword", false, 0));
  // The value exists, but its type has no form to be read as, so the read fails just as for a
  // missing one.
  EXPECT_FALSE(k.value_read("none", &v, 0));
  EXPECT_FALSE(k.value_read("missing", &v, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Value names match without regard to case: it was stored as "abc".
  EXPECT_TRUE(k.value_exists("ABC"));
  EXPECT_FALSE(k.value_exists_w(u"missing"));
  String text;
  EXPECT_EQ(bytes_of(*k.string_get(&text, "qword", "", 0)), "4886718345");
  EXPECT_EQ(bytes_of(*k.string_get(&text, "missing", "fallback", 0)), "fallback");
  // The fallback is passed as narrow text but comes back wide, so the flag governs the result
  // whichever source it came from.
  EXPECT_EQ(wide_of(*k.string_get(&text, "missing", "fallback", kRegistryWide)), u"fallback");
  ASSERT_TRUE(k.text_read_w(u"abc", &text, 0));
  EXPECT_EQ(wide_of(text), u"abc");
  k.close();
  // Reading through a closed key gives a different error from a missing value, which lets a caller
  // tell the two apart.
  EXPECT_FALSE(k.value_read("abc", &v, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The kind held by the variable picks the stored type unless a flag overrides it. Results are
// checked through the plain query and not through the class's own reader.
TEST_F(RegistryKeyTest, VarsAreWrittenByTheirKind) {
  RegistryKey k;
  ASSERT_EQ(k.open(HKEY_CURRENT_USER, "Software\\Write", 0, kRegistryWriteAccess), kRegistryOpenedNew);
  Var v;
  DWORD type = 0;
  v.set_int(5);
  ASSERT_TRUE(k.var_write("int", v, 0));
  // The length is given because the expected bytes contain zeros: 5 is stored low byte first as 05
  // 00 00 00.
  EXPECT_EQ(stored(k.key, "int", &type), std::string("\x05\0\0\0", 4));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // The kind decides, not the content: the text "5" stays text. Comparing whole strings also shows
  // that the query reports one byte, with no terminating zero.
  v.set_cstr("5");
  ASSERT_TRUE(k.var_write("text", v, 0));
  EXPECT_EQ(stored(k.key, "text", &type), "5");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  v.set_int64(-2);
  ASSERT_TRUE(k.var_write("large", v, 0));
  // Minus two in eight bytes, low byte first, is FE followed by seven FF.
  EXPECT_EQ(stored(k.key, "large", &type), std::string(8, '\xff').replace(0, 1, "\xfe"));
  EXPECT_EQ(type, static_cast<DWORD>(REG_QWORD));
  v.set_cstr("%HOME%");
  ASSERT_TRUE(k.var_write("expand", v, kRegistryAsExpandable));
  stored(k.key, "expand", &type);
  EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
  ASSERT_TRUE(k.var_write("binary", v, kRegistryAsBinary));
  stored(k.key, "binary", &type);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  v.set_cstr("new");
  // Finding the value already there counts as success, so the return value does not tell whether
  // anything was written; the old "5" remains.
  ASSERT_TRUE(k.var_write("text", v, kRegistryIfMissing));
  EXPECT_EQ(stored(k.key, "text", &type), "5");
  // Both characters lie above U+00FF, so they survive only if the text is kept wide.
  v.set_wide_cstr(u"\u0436\u20ac");
  ASSERT_TRUE(k.var_write("wide", v, kRegistryWide));
  String wide;
  ASSERT_TRUE(k.text_read_w(u"wide", &wide, 0));
  EXPECT_EQ(wide_of(wide), u"\u0436\u20ac");

  v.set_cstr("");
  // With this flag an empty text removes the value and still returns true. A variable that holds
  // nothing does the same below without any flag.
  ASSERT_TRUE(k.var_write("text", v, kRegistryEmptyDeletes));
  EXPECT_FALSE(k.value_exists("text"));
  ASSERT_TRUE(k.var_write("int", Var(), 0));
  EXPECT_FALSE(k.value_exists("int"));
  EXPECT_EQ(k.value_delete("large"), kRegistryValueDeleted);
  EXPECT_EQ(k.value_delete("large"), kRegistryValueMissing);
  k.close();
  // "wide" is still stored, yet a closed key also answers missing. Only the last error shows that
  // nothing was looked up.
  EXPECT_EQ(k.value_delete("wide"), kRegistryValueMissing);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(k.var_write("x", v, 0));
}

// Writes settings through one object and reads them back through another. The same exchange calls
// serve both directions, and the writing flag chooses which.
TEST_F(RegistryKeyTest, TheStoreWalksKeysAsAVarStore) {
  {
    RegistryKey w;
    // Must be set before go_to and the exchanges: it makes go_to create the keys on its way and
    // the exchanges store the variables instead of filling them.
    w.writing = true;
    ASSERT_EQ(w.open(HKEY_CURRENT_USER, "Software\\Pravix", 0, kRegistryWriteAccess), kRegistryOpenedNew);
    ASSERT_TRUE(w.go_to("Windows\\Main\\"));
    int left = 120;
    String caption("Main window");
    ASSERT_TRUE(w.int_exchange("left", &left));
    ASSERT_TRUE(w.value_exchange("caption", &caption));
    // go_to remembered each level it passed, so a single close climbs from Main to Windows and not
    // back to the key first opened.
    w.close();
    EXPECT_EQ(wide_of(w.key_path), u"HKEY_CURRENT_USER\\Software\\Pravix\\Windows\\");
    // Paths here are relative to the current key; one that starts with a backslash is refused even
    // while writing.
    EXPECT_FALSE(w.go_to("\\Other\\"));
  }
  RegistryKey r;
  ASSERT_EQ(r.open(HKEY_CURRENT_USER, "Software\\Pravix", kRegistryOpenOnly, kRegistryReadAccess),
            kRegistryOpenedExisting);
  // While reading, a missing key makes go_to fail and is not created, as checked further down. The
  // object stays where it was, since the next go_to still works from the same key, in another
  // case.
  EXPECT_FALSE(r.go_to("Missing\\"));
  ASSERT_TRUE(r.go_to("windows\\main\\"));
  // Starts at a value other than the stored one, so 120 can only have come from the store.
  int left = 0;
  String caption;
  ASSERT_TRUE(r.int_exchange("left", &left));
  ASSERT_TRUE(r.value_exchange("caption", &caption));
  EXPECT_EQ(left, 120);
  EXPECT_EQ(bytes_of(caption), "Main window");
  r.close_all();
  EXPECT_FALSE(registry_key_exists_w(HKEY_CURRENT_USER, u"Software\\Pravix\\Missing", kRegistryReadOnly));

  ASSERT_EQ(r.open(HKEY_CURRENT_USER, "Software\\Pravix\\Windows", kRegistryOpenOnly, kRegistryReadAccess),
            kRegistryOpenedExisting);
  // Opening Tools on top of Windows keeps Windows as the parent, so the close below returns to it
  // and the enumeration lists its two children.
  ASSERT_EQ(r.open(HKEY_CURRENT_USER, "Software\\Pravix\\Windows\\Tools", 0, kRegistryWriteAccess), kRegistryOpenedNew);
  r.close();
  List<String> names;
  EXPECT_EQ(r.subkeys_enumerate(&names), 2);
  // A cleared error means the listing ran to its end and did not stop on a failure.
  EXPECT_EQ(GetLastError(), 0u);
  ASSERT_EQ(names.count, 2);
  EXPECT_EQ(bytes_of(*names.first()), "Main");
  EXPECT_EQ(bytes_of(*names.last()), "Tools");
}

TEST_F(RegistryKeyTest, OneCallReadersNeverCreateKeys) {
  // An empty value name addresses the key's default value.
  put_text(HKEY_LOCAL_MACHINE, u"Software\\Flags", u"", u"the default");
  int32_t one = 1;
  put(HKEY_LOCAL_MACHINE, u"Software\\Flags", u"On", REG_DWORD, &one, 4);
  String out;
  EXPECT_TRUE(RegistryKey::text_read_at(HKEY_LOCAL_MACHINE, "Software\\Flags", "", &out, 0));
  EXPECT_EQ(bytes_of(out), "the default");
  // The part after the last backslash is the value's name. Here it is empty, so the default value
  // is read.
  EXPECT_EQ(bytes_of(*RegistryKey::text_read_path(&out, HKEY_LOCAL_MACHINE, "Software\\Flags\\", "x", 0)),
            "the default");
  EXPECT_EQ(bytes_of(*RegistryKey::text_read_path(&out, HKEY_LOCAL_MACHINE, "Software\\Nowhere\\V", "dflt", 0)),
            "dflt");
  // Without a backslash the path cannot be split into key and value, so the fallback is returned.
  EXPECT_EQ(bytes_of(*RegistryKey::text_read_path(&out, HKEY_LOCAL_MACHINE, "NoSlash", "dflt", 0)), "dflt");
  EXPECT_TRUE(RegistryKey::bool_read_at(HKEY_LOCAL_MACHINE, "Software\\Flags", "On", false, 0));
  // A missing key gives false here even though true is passed, unlike the text reader above, which
  // hands back its fallback.
  EXPECT_FALSE(RegistryKey::bool_read_at(HKEY_LOCAL_MACHINE, "Software\\Nowhere", "On", true, 0));
  EXPECT_FALSE(RegistryKey::text_read_at(HKEY_LOCAL_MACHINE, "Software\\Nowhere", "V", &out, 0));
  EXPECT_FALSE(registry_key_exists_w(HKEY_LOCAL_MACHINE, u"Software\\Nowhere", kRegistryReadOnly));
}

TEST_F(RegistryKeyTest, ProbesReadTheirKeys) {
  String out, release("unchanged");
  // With nothing registered the version comes back empty, the release text is left alone, and the
  // probe does not create the key.
  word_version_get(&out, &release);
  EXPECT_EQ(bytes_of(out), "");
  EXPECT_FALSE(registry_key_exists_w(HKEY_CLASSES_ROOT, u"Word.Application", kRegistryReadOnly));
  // The version is the part after the last dot. 13 yields no release name, so the caller's text
  // stays; 16 gives "2016".
  put_text(HKEY_CLASSES_ROOT, u"Word.Application\\CurVer", u"", u"Word.Application.13");
  word_version_get(&out, &release);
  EXPECT_EQ(bytes_of(out), "13");
  EXPECT_EQ(bytes_of(release), "unchanged");
  put_text(HKEY_CLASSES_ROOT, u"Word.Application\\CurVer", u"", u"Word.Application.16");
  word_version_get(&out, &release);
  EXPECT_EQ(bytes_of(out), "16");
  EXPECT_EQ(bytes_of(release), "2016");

  browser_version_get(&out);
  EXPECT_EQ(bytes_of(out), "");
  put_text(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Internet Explorer", u"Version", u"9.11.19041.0");
  browser_version_get(&out);
  EXPECT_EQ(bytes_of(out), "9.11.19041.0");
  // Once both values are present, svcVersion wins over Version.
  put_text(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Internet Explorer", u"svcVersion", u"11.789.19041.0");
  browser_version_get(&out);
  EXPECT_EQ(bytes_of(out), "11.789.19041.0");
  EXPECT_NE(bytes_of(system_description_text()).find(", IE 11.789.19041.0"), std::string::npos);

  windows_release_id_get(&out, 0);
  EXPECT_EQ(bytes_of(out), "");
  // Taken before the release id is stored, so the later comparison shows that the id is appended
  // and nothing else changes.
  std::string plain = bytes_of(os_description_text(0));
  put_text(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows NT\\CurrentVersion", u"ReleaseId", u"2009");
  windows_release_id_get(&out, 0);
  EXPECT_EQ(bytes_of(out), "2009");
  EXPECT_EQ(bytes_of(os_description_text(0)), plain + " 2009");

  EXPECT_FALSE(is_remote_session());
}

TEST_F(RegistryKeyTest, FileTypeDescriptionsAreLookedUpOnceAndFallBackToTheExtension) {
  // The lookup takes two steps: the extension's key names a class, and that class's default value
  // is the description. The extension is stored in capitals and asked for in small letters.
  put_text(HKEY_CLASSES_ROOT, u".PRVXDOC", u"", u"prvx.document");
  put_text(HKEY_CLASSES_ROOT, u"prvx.document", u"", u"Pravix Test Document");
  const String* registered = file_type_description_get(u"prvxdoc");
  EXPECT_EQ(wide_of(*registered), u"Pravix Test Document");
  const String* plain = file_type_description_get(u"qqz");
  EXPECT_EQ(wide_of(*plain), u"QQZ File");
  // Compares pointers, not texts: case and a leading dot are ignored, so both spellings share one
  // remembered entry.
  EXPECT_EQ(file_type_description_get(u".QQZ"), plain);
  // Remembered: a later change of the registry is not seen.
  put_text(HKEY_CLASSES_ROOT, u"prvx.document", u"", u"Changed");
  EXPECT_EQ(wide_of(*file_type_description_get(u".prvxdoc")), u"Pravix Test Document");
  EXPECT_EQ(file_type_description_get(u"")->length, 0);
}

TEST_F(RegistryKeyTest, ShellFoldersComeFromTheOverlay) {
  String documents, value;
  documents_folder_get_w(&documents);
  // The test plants nothing here, so the value has to be supplied by the registry code itself and
  // must agree with the folder function.
  RegistryKey::text_read_path(&value, HKEY_CURRENT_USER,
                              "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\Personal", "",
                              kRegistryWide);
  EXPECT_EQ(wide_of(value), wide_of(documents));
}

TEST_F(RegistryKeyTest, AFailedOpenIsShownOnlyWhenAsked) {
  RegistryKey k;
  testing::internal::CaptureStderr();
  EXPECT_EQ(k.open(HKEY_CURRENT_USER, "Software\\Missing", kRegistryOpenOnly, kRegistryReadAccess),
            kRegistryOpenFailed);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(k.open(HKEY_CURRENT_USER, "Software\\Missing", kRegistryOpenOnly | kRegistryShowError, kRegistryReadAccess),
            kRegistryOpenFailed);
  std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("Registry Error"), std::string::npos) << shown;
  // Showing the message must not disturb the error code the caller is about to read.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryKeyTest, AMissingRequiredValueEndsTheProgram) {
  RegistryKey k;
  ASSERT_EQ(k.open(HKEY_CURRENT_USER, "Software\\Req", 0, kRegistryWriteAccess), kRegistryOpenedNew);
  Var v;
  // The wide reader only returns false for a required value; it is the narrow one that ends the
  // program.
  EXPECT_FALSE(k.value_read_w(u"Missing", &v, kRegistryRequired));
  // The call runs in a child process, so the test survives the exit. The message is a regular
  // expression, hence the backslashes doubled twice.
  EXPECT_EXIT(
      k.value_read("Missing", &v, kRegistryRequired), testing::ExitedWithCode(255),
      "required by Pravix, but is invalid or does not exist:\n\nHKEY_CURRENT_USER\\\\Software\\\\Req\\\\Missing");
}

}  // namespace
