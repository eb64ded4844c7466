/*
 * Checks reading and writing of ini files at three levels: free functions that get or set one key
 * in a file on disk, IniFile, which parses a whole text into tables of sections and keys, and
 * IniStore, which moves values of one current section in either direction. The IniTest cases use
 * real files and often compare their raw bytes, so line ends, quoting and key order are fixed by
 * them. The IniFileParse cases parse strings in memory and also look into the tables. Steps within
 * a case build on each other, since they share one file or object.
 */
#include "storage/tw_ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "storage/tests/test_support.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"

namespace {

class IniTest : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    path_from_wide(wpath(u"t.ini"), &file_);
  }
  // Binary mode keeps "\r\n" as it is on disk. A file that cannot be opened gives an empty string,
  // not an error.
  std::string content(const std::string& name) {
    std::ifstream f(root_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  String file_;
};

TEST_F(IniTest, StringsRoundTripAndMissingKeysAreToldApart) {
  EXPECT_TRUE(ini_string_set("Main", "Name", "caf\xE9 \x80", file_));
  EXPECT_TRUE(ini_string_set("Main", "Empty", "", file_));
  EXPECT_EQ(content("t.ini"), "[Main]\r\nName=caf\xE9 \x80\r\nEmpty=\r\n");

  String out("untouched");
  EXPECT_TRUE(ini_string_get(&out, "MAIN", "name", file_));
  EXPECT_EQ(bytes_of(out), "caf\xE9 \x80");
  EXPECT_TRUE(ini_string_get(&out, "main", "EMPTY", file_));
  EXPECT_EQ(bytes_of(out), "");
  // The failing calls below must leave the output alone, so it gets a value that no key holds.
  out = "untouched";
  EXPECT_FALSE(ini_string_get(&out, "main", "missing", file_));
  EXPECT_FALSE(ini_string_get(&out, "", "Name", file_));
  EXPECT_FALSE(ini_string_get(&out, "Main", "", file_));
  EXPECT_EQ(bytes_of(out), "untouched");
  // A null output turns the call into a plain test for whether the key exists.
  EXPECT_TRUE(ini_string_get(nullptr, "Main", "Name", file_));

  ini_string_get_default(&out, "Main", "missing", "fallback", file_);
  EXPECT_EQ(bytes_of(out), "fallback");
  ini_string_get_default(&out, "Main", "", "fallback", file_);
  EXPECT_EQ(bytes_of(out), "fallback");
  // An empty section gives an empty string instead of the fallback, unlike the empty key above.
  ini_string_get_default(&out, "", "Name", "fallback", file_);
  EXPECT_EQ(bytes_of(out), "");

  // Characters the ANSI code page lacks read back as "?".
  std::ofstream(root_ + "/u.ini", std::ios::binary) << std::string("\xFF\xFE[\0s\0]\0\n\0k\0=\0\x3B\x04", 16);
  // The file just written is UTF-16LE with a byte-order mark. Its length of 16 is passed
  // explicitly because the text contains zero bytes, which would end a plain C string.
  String u;
  path_from_wide(wpath(u"u.ini"), &u);
  EXPECT_TRUE(ini_string_get(&out, "s", "k", u));
  EXPECT_EQ(bytes_of(out), "?");
  String wide;
  // The wide call gets the character intact, so the loss above comes from the narrow form and not
  // from reading the file.
  EXPECT_TRUE(ini_string_get_w(&wide, u"s", u"k", wpath(u"u.ini").w_str()));
  EXPECT_EQ(wide_of(wide), u"\u043B");

  EXPECT_TRUE(ini_key_delete("main", "name", file_));
  EXPECT_FALSE(ini_string_get(&out, "Main", "Name", file_));
  EXPECT_EQ(content("t.ini"), "[Main]\r\nEmpty=\r\n");
}

TEST_F(IniTest, LongValuesAreCutToTheBuffer) {
  std::string long_value(5000, 'x');
  // Index 4094 is the last character kept, as 4095 characters come back. The different letter
  // there shows a cut that is one too short.
  long_value[4094] = 'y';
  ASSERT_TRUE(ini_string_set("s", "k", long_value.c_str(), file_));
  String out;
  EXPECT_TRUE(ini_string_get(&out, "s", "k", file_));
  EXPECT_EQ(bytes_of(out), long_value.substr(0, 4095));
  ini_string_get_default(&out, "s", "k", "", file_);
  EXPECT_EQ(out.length, 4095);
}

TEST_F(IniTest, BooleansAndIntegers) {
  file("t.ini", "[b]\none=1\ntrue=true\nyes=yes\ntwo=2\nzero=0\n[n]\nv=-17\nh=0x10\n");
  // Only the value 1 reads as true here: "true", "yes" and "2" give false even when the default is
  // true. The default counts only when the key is missing.
  struct Case {
    const char* key;
    bool default_value;
    bool expected;
  } cases[] = {{"one", false, true},  {"true", true, false},   {"yes", true, false},     {"two", true, false},
               {"zero", true, false}, {"missing", true, true}, {"missing", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ini_bool_get("b", c.key, c.default_value, file_), c.expected) << c.key;
  }
  EXPECT_FALSE(ini_bool_get_w(u"b", u"yes", true, wpath(u"t.ini").w_str()));
  EXPECT_EQ(ini_int_get("n", "v", 5, file_), -17);
  EXPECT_EQ(ini_int_get("n", "h", 5, file_), 16);
  EXPECT_EQ(ini_int_get("n", "missing", 5, file_), 5);
  EXPECT_EQ(ini_int_get("n", "", 5, file_), 5);
  EXPECT_EQ(ini_int_get_w(u"n", u"v", 5, wpath(u"t.ini").w_str()), -17);

  ASSERT_TRUE(ini_bool_set("w", "on", true, file_));
  ASSERT_TRUE(ini_bool_set("w", "off", false, file_));
  // Written as a subtraction because the literal 2147483648 does not fit an int.
  ASSERT_TRUE(ini_int_set("w", "n", -2147483647 - 1, file_));
  EXPECT_TRUE(ini_bool_get("w", "on", false, file_));
  EXPECT_FALSE(ini_bool_get("w", "off", true, file_));
  EXPECT_EQ(ini_int_get("w", "n", 0, file_), -2147483647 - 1);
  // Searches for the new section only, since the file still begins with the hand-written sections
  // and their "\n" line ends.
  EXPECT_NE(content("t.ini").find("[w]\r\non=1\r\noff=0\r\nn=-2147483648\r\n"), std::string::npos);
}

TEST_F(IniTest, EscapedValuesRoundTrip) {
  const char* values[] = {
      " 50% off",
      "tab\tinside and trailing\t",
      "line\r\nbreak\n",
      "\"fully quoted\"",
      "'single'",
      "bytes \x7F\x80\xE9\xFF and \x01",
      "%41 is not an escape in the value",
      "",
  };
  // Each pass overwrites the same key, so the file still holds one section with one line when the
  // exact bytes are compared below.
  for (const char* value : values) {
    ASSERT_TRUE(ini_escaped_string_set("e", "k", value, file_));
    String out;
    EXPECT_TRUE(ini_escaped_string_get(&out, "e", "k", file_));
    EXPECT_EQ(bytes_of(out), value);
  }
  // The leading space makes the writer put quotes around the value, and "%" becomes "%25" so that
  // it can't be taken for an escape.
  ASSERT_TRUE(ini_escaped_string_set("e", "k", " 50% off", file_));
  EXPECT_EQ(content("t.ini"), "[e]\r\nk=\" 50%25 off\"\r\n");
  ASSERT_TRUE(ini_escaped_string_set("e", "k", "a'b\"c", file_));
  EXPECT_EQ(content("t.ini"), "[e]\r\nk=a%27b%22c\r\n");

  // Only "%" followed by two hex digits is decoded, in either case: "%4a" gives J and "%41" gives
  // A. "% ", "%4 " and "%zz" stay as they are.
  String text("100% %4 %zz %4a%41");
  ini_value_unescape(&text);
  EXPECT_EQ(bytes_of(text), "100% %4 %zz JA");
  text = "\x1F~\x7F%";
  ini_value_escape(&text);
  EXPECT_EQ(bytes_of(text), "%1F~%7F%25");
}

TEST(IniFileParse, SectionsKeysAndValues) {
  IniFile ini;
  // The text mixes "\r\n", "\n", "\r" and "\n\r" line ends, and parsing has to cope with all of
  // them.
  EXPECT_TRUE(ini.parse(String("ignored=before any section\r\n"
                               "[ Colors ] trailing text\r\n"
                               "Key = value\r\n"
                               "  Back=#fff  \r\n"
                               ";comment=kept as a key\n"
                               "no equals sign\n"
                               " = empty key\n"
                               "dup=first\r"
                               "DUP=second\n\r"
                               "[COLORS]\n"
                               "more=1\n"
                               "[Other]\n"
                               "esc=a%20b\n"),
                        0));
  // The later [COLORS] joins the first section instead of adding a third.
  EXPECT_EQ(ini.count, 2);
  String out;
  // Keys are trimmed on both sides, in the file and in the lookup. Values lose trailing blanks but
  // keep leading ones, so "Key = value" gives " value". For a repeated key the last value wins.
  struct Case {
    const char* section;
    const char* key;
    const char* expected;  // null: missing
  } cases[] = {
      {"colors", "key", " value"},
      {"Colors", " KEY ", " value"},
      {"colors", "back", "#fff"},
      {"colors", ";comment", "kept as a key"},
      {"colors", "dup", "second"},
      {"colors", "more", "1"},
      {"colors", "no equals sign", nullptr},
      {"colors", "", nullptr},
      {"colors", "ignored", nullptr},
      {"other", "esc", "a%20b"},
      {"missing", "esc", nullptr},
  };
  for (const Case& c : cases) {
    // Reset each time so that a value from an earlier case can't pass for this one.
    out = "-";
    EXPECT_EQ(ini.value_get(c.section, c.key, &out), c.expected != nullptr) << c.section << "/" << c.key;
    if (c.expected) {
      EXPECT_EQ(bytes_of(out), c.expected) << c.section << "/" << c.key;
    }
  }
  INI_Section* colors = ini.section_get_or_add(" COLORS ");
  // The five are key, back, ;comment, dup and more. The second dup replaced the first, and the
  // lines without "=" or without a key added nothing.
  EXPECT_EQ(colors->count, 5);
  EXPECT_EQ(bytes_of(colors->oldest->key), "key");

  // Flag 1 unescapes; a byte-order mark changes nothing.
  EXPECT_TRUE(ini.parse(String("\xEF\xBB\xBF[Other]\nesc=a%20b\n"), kIniLoadUnescape));
  EXPECT_TRUE(ini.value_get("other", "esc", &out));
  EXPECT_EQ(bytes_of(out), "a b");
  // Parsing again replaces the old contents, so the colors section is gone.
  EXPECT_EQ(ini.count, 1);
}

TEST(IniFileParse, StopsAtAnUnclosedHeaderAndKeepsCaseWhenAsked) {
  IniFile ini;
  // The unclosed header ends the parsing. What came before it is kept and the result is still
  // true, but j does not fall into section a and [b] is never reached.
  EXPECT_TRUE(ini.parse(String("[a]\nk=1\n[broken\nj=2\n[b]\nm=3\n"), 0));
  String out;
  EXPECT_TRUE(ini.value_get("a", "k", &out));
  EXPECT_FALSE(ini.value_get("a", "j", &out));
  EXPECT_FALSE(ini.value_get("b", "m", &out));
  EXPECT_FALSE(ini.parse(String("[broken\nk=1\n"), 0));
  EXPECT_FALSE(ini.parse(String("k=1\n"), 0));
  EXPECT_EQ(ini.count, 0);

  IniFile exact;
  // Must be set before parsing, since it decides whether Key and key become one entry or two.
  // Section names still match in any case.
  exact.case_sensitive = true;
  EXPECT_TRUE(exact.parse(String("[S]\nKey=upper\nkey=lower\n"), 0));
  EXPECT_TRUE(exact.value_get("s", "Key", &out));
  EXPECT_EQ(bytes_of(out), "upper");
  EXPECT_TRUE(exact.value_get("S", "key", &out));
  EXPECT_EQ(bytes_of(out), "lower");
  EXPECT_FALSE(exact.value_get("s", "KEY", &out));
}

TEST(IniFileParse, TablesGrowWithTheFile) {
  // Many keys in one section and many sections: the chains grow as the
  // tables fill (at most four entries a chain), so parsing stays linear.
  std::string text = "[big]\n";
  for (int i = 0; i < 20000; ++i) text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  for (int i = 0; i < 2000; ++i) text += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  IniFile ini;
  ASSERT_TRUE(ini.parse(String(text.c_str()), 0));
  EXPECT_EQ(ini.count, 2001);
  // Bounds the average chain length: 2001 sections need at least 501 chains, and the 20000 keys
  // below at least 5000.
  EXPECT_LE(ini.count, 4 * ini.chain_count());
  const INI_Section* big = ini.get(String("big"));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->count, 20000);
  EXPECT_LE(big->count, 4 * big->chain_count());
  String out;
  for (int i : {0, 9999, 19999}) {
    EXPECT_TRUE(ini.value_get("big", ("key" + std::to_string(i)).c_str(), &out));
    EXPECT_EQ(bytes_of(out), std::to_string(i));
  }
  EXPECT_TRUE(ini.value_get("s1999", "k", &out));
  EXPECT_EQ(bytes_of(out), "1999");
}

TEST(IniFileParse, BoundsFailuresNameTheSectionTable) {
  // The block runs in a child process, because the bounds failure ends the program. A small table
  // has 63 chains, so 63 is the first index out of range. The expected text is a regular
  // expression, hence the escaped brackets.
  EXPECT_EXIT(
      {
        IniFile ini;
        ini.parse(String("[a]\n"), 0);
        ini.chains.at(63);
      },
      ::testing::ExitedWithCode(255),
      "Vector<class List<class Bucket<class INI_Section, class String>>>\\[63\\]\r\nmax_index = 62");
}

TEST_F(IniTest, LoadReadsWholeFiles) {
  file("skin.ini", "\xEF\xBB\xBF[Skin]\r\nname=caf%E9\r\n");
  file("empty.ini", "");
  IniFile ini;
  String out;
  // The extension is added when missing.
  EXPECT_TRUE(ini.load_w(wpath(u"skin").w_str(), kIniLoadUnescape));
  EXPECT_TRUE(ini.value_get("skin", "name", &out));
  EXPECT_EQ(bytes_of(out), "caf\xE9");
  String narrow;
  path_from_wide(wpath(u"skin.ini"), &narrow);
  EXPECT_TRUE(ini.load(narrow, 0));
  EXPECT_TRUE(ini.value_get("skin", "name", &out));
  EXPECT_EQ(bytes_of(out), "caf%E9");

  EXPECT_FALSE(ini.load_w(wpath(u"missing.ini").w_str(), 0));
  // A failed load also drops what was loaded before.
  EXPECT_EQ(ini.count, 0);
  EXPECT_TRUE(ini.load_w(wpath(u"empty.ini").w_str(), 0));
  EXPECT_FALSE(ini.load_w(wpath(u"empty.ini").w_str(), kIniLoadEmptyFails));

  // A relative name that is not found is looked for in the program's folder.
  String program_file;
  path_in_program_folder_w(&program_file, u"pravix-ini-test-relative.ini");
  std::string linux_path;
  ASSERT_TRUE(windows_path_to_linux(program_file.w_str(), &linux_path));
  std::ofstream(linux_path, std::ios::binary) << "[r]\nk=from the program folder\n";
  bool loaded = ini.load_w(u"pravix-ini-test-relative", 0);
  // The file lies in the program's folder and not in the temporary one, so it is removed here by
  // hand. The values are already in memory by then.
  unlink(linux_path.c_str());
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(ini.value_get("r", "k", &out));
  EXPECT_EQ(bytes_of(out), "from the program folder");
}

TEST_F(IniTest, StoreExchangesValuesOfOneSection) {
  IniStore store;
  store.file_set_w(wpath(u"t.ini").w_str());
  EXPECT_EQ(bytes_of(store.file), bytes_of(file_));
  EXPECT_TRUE(store.go_to("Picker\\Columns"));
  EXPECT_EQ(bytes_of(store.path), "Picker\\Columns");
  // This flag sets the direction: the same exchange calls write to the file when it is true and
  // read from it when it is false.
  store.writing = true;
  int width = 120;
  String title("Main window");
  EXPECT_TRUE(store.int_exchange("Width", &width));
  EXPECT_TRUE(store.value_exchange("Title", &title));
  EXPECT_TRUE(store.enter("Sub"));
  // An empty name is refused and adds no level, so the one close() below leads back to
  // "Picker\Columns".
  EXPECT_FALSE(store.enter(""));
  bool on = true;
  EXPECT_TRUE(store.bool_exchange("On", &on));
  EXPECT_EQ(content("t.ini"),
            "[Picker\\Columns]\r\nWidth=120\r\nTitle=Main window\r\n[Picker\\Columns\\Sub]\r\nOn=1\r\n");

  store.close();
  EXPECT_EQ(bytes_of(store.path), "Picker\\Columns");
  store.writing = false;
  // Cleared so that the values checked below can only come from the file.
  width = 0;
  title = "";
  EXPECT_TRUE(store.int_exchange("width", &width));
  EXPECT_TRUE(store.value_exchange("TITLE", &title));
  EXPECT_EQ(width, 120);
  EXPECT_EQ(bytes_of(title), "Main window");
  // A missing key leaves the previous value, as text.
  Var v;
  v.set_int(7);
  EXPECT_FALSE(store.exchange("missing", v));
  EXPECT_EQ(v.type, static_cast<uint32_t>(kVarString));
  EXPECT_EQ(bytes_of(v.text), "7");
  // Each close() drops one part of the path: "Picker\Columns" becomes "Picker", then empty.
  store.close();
  store.close();
  EXPECT_EQ(bytes_of(store.path), "");

  // Escaped stores quote and escape, and read back what was given.
  store.section_set("Esc");
  store.escaped = true;
  store.writing = true;
  String odd(" 100% \"odd\"\t");
  EXPECT_TRUE(store.value_exchange("v", &odd));
  EXPECT_NE(content("t.ini").find("[Esc]\r\nv=\" 100%25 %22odd%22%09\"\r\n"), std::string::npos);
  store.writing = false;
  String back;
  EXPECT_TRUE(store.value_exchange("v", &back));
  EXPECT_EQ(bytes_of(back), bytes_of(odd));
}

TEST_F(IniTest, GlobalsStoreUsesTheUserFolder) {
  // The user folder is shared by the whole process, so it is put back right after init_globals().
  // The store goes on using the file it was given then.
  String saved = user_folder_get();
  String folder;
  path_from_wide(wpath(u""), &folder);
  user_folder_set(folder);
  IniStore store;
  // Both fields get leftovers to show that init_globals() resets them.
  store.path = "stale";
  store.writing = true;
  store.init_globals();
  user_folder_set(saved);
  EXPECT_FALSE(store.writing);
  EXPECT_EQ(bytes_of(store.path), "");
  store.section_set("Backup");
  store.writing = true;
  int x = 3;
  EXPECT_TRUE(store.int_exchange("WindowPosition", &x));
  EXPECT_EQ(content("globals.ini"), "[Backup]\r\nWindowPosition=3\r\n");
  struct stat st;
  ASSERT_EQ(stat((root_ + "/globals.ini").c_str(), &st), 0);
  // The mask drops the file type bits. Only the owner may read and write the file.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
