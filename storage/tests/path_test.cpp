/*
 * Checks the path functions against literal inputs and expected results, for wide UTF-16 paths and
 * for 8-bit paths, which hold code-page text or, after a leading bar, UTF-8. A table row becomes a
 * String, goes through a function that edits it or fills an output String, and is read back with
 * wide_of or bytes_of to be compared. Each row builds its own String, so table rows do not depend
 * on each other, while single checks after a table may go on with what an earlier call left. The
 * disk tests first create the folders and files that their paths name, and the last test works
 * from the path of the running program.
 */
#include "storage/tw_path.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "storage/tests/test_support.h"

namespace {

TEST(PathConversion, NarrowUsesTheCodePageOrTheBarForm) {
  struct Case {
    std::u16string wide;
    int code_page;
    std::string narrow;
  } cases[] = {
      {u"c:\\plain\\a.txt", 0, "c:\\plain\\a.txt"},
      {u"c:\\caf\u00E9\u20AC", 0, "c:\\caf\xE9\x80"},  // Windows-1252
      {u"c:\\caf\u00E9", -1, "|c:\\caf\xC3\xA9"},
      {u"c:\\\u0436\u0443\u043A", 0, "|c:\\\xD0\xB6\xD1\x83\xD0\xBA"},  // Cyrillic: not in 1252
      {u"c:\\\u0436\u0443\u043A", 1251, "c:\\\xE6\xF3\xEA"},            // the Cyrillic code page
      {u"", 0, ""},
  };
  for (const Case& c : cases) {
    String narrow;
    path_from_wide(wide_string(c.wide), &narrow, c.code_page);
    EXPECT_EQ(bytes_of(narrow), c.narrow) << P(c.wide);
    String back;
    // -1 has a meaning for narrowing only, so the way back passes 0; the bar at the front of the
    // text already says that the rest is UTF-8.
    EXPECT_TRUE(path_to_wide(narrow, &back, c.code_page == -1 ? 0 : c.code_page));
    EXPECT_EQ(wide_of(back), c.wide);
  }
  // The length 5 counts the bar, "c:\" and the byte FF, which can't occur in UTF-8. The conversion
  // reports false but still fills the output, with U+FFFD in place of the bad byte.
  String bad("|c:\\\xFF", 5), wide;
  EXPECT_FALSE(path_to_wide(bad, &wide));
  EXPECT_EQ(wide_of(wide), u"c:\\\uFFFD");

  // Entries are converted one by one, so only the one with the Cyrillic letter gets a bar, while
  // "d" and "c:\e" stay plain. The semicolon and the line break between them must survive both
  // directions.
  String list = wide_string(u"c:\\\u0436;d\r\nc:\\e");
  path_list_narrow_text(&list);
  EXPECT_EQ(bytes_of(list), "|c:\\\xD0\xB6;d\r\nc:\\e");
  path_list_widen_text(&list);
  EXPECT_EQ(wide_of(list), u"c:\\\u0436;d\r\nc:\\e");
}

// Joining leaves exactly one backslash between the parts, whether the path, the name or neither
// brings it. None is added after a bare "c:", since "c:\b" would be another file than "c:b", nor
// when one side is empty.
TEST(PathJoin, AppendFollowsTheSeparatorRules) {
  struct Case {
    const char* path;
    const char* name;
    const char* result;
  } cases[] = {
      {"c:", "b", "c:b"},
      {"c:\\a\\", "b", "c:\\a\\b"},
      {"c:\\a\\", "\\b", "c:\\a\\b"},
      {"c:\\a", "\\b", "c:\\a\\b"},
      {"c:\\a", "b", "c:\\a\\b"},
      {"", "b", "b"},
      {"c:\\a", "", "c:\\a"},
      {"c:\\a", "|\xD0\xB6", "|c:\\a\\\xD0\xB6"},            // a UTF-8 name turns the path to the bar form
      {"|c:\\\xD0\xB6", "\xE9", "|c:\\\xD0\xB6\\\xC3\xA9"},  // an ANSI name joins as UTF-8
      {"c:\\caf\xE9", "|\xD0\xB6", "|c:\\caf\xC3\xA9\\\xD0\xB6"},
  };
  for (const Case& c : cases) {
    String path(c.path);
    path_append(&path, c.name);
    EXPECT_EQ(bytes_of(path), c.result) << c.path << " + " << c.name;
    // Turns each byte into one UTF-16 unit, which is right for ASCII alone; the condition below
    // therefore keeps bar forms and ANSI letters away from the wide check.
    String wide = wide_string(std::u16string(c.path, c.path + strlen(c.path)));
    // The last byte of the path is looked at through an index that steps back only when the path
    // has characters; an empty path reads its closing zero instead of the byte before the string.
    if (c.path[0] != '|' && c.name[0] != '|' && (unsigned char)c.name[0] < 0x80 &&
        (unsigned char)c.path[strlen(c.path) - (strlen(c.path) ? 1 : 0)] < 0x80) {
      std::u16string name(c.name, c.name + strlen(c.name));
      path_append_w(&wide, name.c_str());
      EXPECT_EQ(wide_of(wide), std::u16string(c.result, c.result + strlen(c.result)));
    }
  }
  // The same String takes all three joins, so each must replace the old content rather than append
  // to it.
  String out;
  path_join3_w(&out, u"c:\\a", u"b", u"c.txt");
  EXPECT_EQ(wide_of(out), u"c:\\a\\b\\c.txt");
  path_join_w(&out, u"", u"x");
  EXPECT_EQ(wide_of(out), u"x");
  // A null name counts as an empty one: the path comes back as it was, trailing backslash
  // included.
  path_join(&out, "c:\\a\\", nullptr);
  EXPECT_EQ(bytes_of(out), "c:\\a\\");
}

TEST(PathParts, SplitsAsDescribed) {
  struct Case {
    std::u16string path;
    // Has no trailing backslash unless the folder is a root: "c:\x.txt" gives "c:\" and "\top.ini"
    // gives "\", but "c:\dir.d\name" gives "c:\dir.d".
    std::u16string folder;        // path_folder_w
    std::u16string name;          // path_name_w
    std::u16string title;         // path_title_w
    std::u16string ext;           // path_extension_w
    // Index of the last dot of the name, or -1. In "c:name.tar.gz" that is 10, the dot before
    // "gz"; the dot in "c:\dir.d\name" belongs to the folder and does not count.
    int ext_dot;                  // path_extension_find_w
    // Keeps its backslash, unlike the folder above, so that this part followed by the name gives
    // the whole path again: "\\srv\share\" and "x".
    std::u16string split_folder;  // path_split_w
  } cases[] = {
      {u"c:\\x.txt", u"c:\\", u"x.txt", u"x", u"txt", 4, u"c:\\"},
      {u"x.txt", u"", u"x.txt", u"x", u"txt", 1, u""},
      {u"\\\\srv\\share\\x", u"\\\\srv\\share", u"x", u"x", u"", -1, u"\\\\srv\\share\\"},
      {u"c:\\dir.d\\name", u"c:\\dir.d", u"name", u"name", u"", -1, u"c:\\dir.d\\"},
      {u"c:name.tar.gz", u"c:", u"name.tar.gz", u"name.tar", u"gz", 10, u"c:"},
      {u"\\top.ini", u"\\", u"top.ini", u"top", u"ini", 4, u"\\"},
      {u"a\\b;c\\d", u"a", u"d", u"d", u"", -1, u"a\\b;c\\"},
  };
  for (const Case& c : cases) {
    // One output String serves all the calls, so each result has to be compared before the next
    // call overwrites it.
    String p = wide_string(c.path), out, out2;
    path_folder_w(p, &out);
    EXPECT_EQ(wide_of(out), c.folder) << P(c.path);
    path_name_w(p, &out);
    EXPECT_EQ(wide_of(out), c.name) << P(c.path);
    path_title_w(p, &out);
    EXPECT_EQ(wide_of(out), c.title) << P(c.path);
    path_extension_w(p, &out);
    EXPECT_EQ(wide_of(out), c.ext) << P(c.path);
    EXPECT_EQ(path_extension_find_w(p), c.ext_dot) << P(c.path);
    path_split_w(p, &out, &out2);
    EXPECT_EQ(wide_of(out), c.split_folder) << P(c.path);
    EXPECT_EQ(wide_of(out2), c.name) << P(c.path);
  }
  // The 8-bit forms keep the bar with the name.
  String bar("|c:\\d\\\xD0\xB6.txt"), out;
  path_name_get(bar, &out);
  EXPECT_EQ(bytes_of(out), "|\xD0\xB6.txt");
  path_title_get(bar, &out);
  EXPECT_EQ(bytes_of(out), "|\xD0\xB6");
  path_folder_get(bar, &out);
  EXPECT_EQ(bytes_of(out), "|c:\\d");
  // The letter is found behind the bar and comes back in upper case; the second argument is what
  // the caller gets when the path has no drive, as with "\x" below.
  EXPECT_EQ(path_drive_letter(bar, '?'), 'C');
  EXPECT_EQ(path_drive_letter_w(wide_string(u"\\x"), u'?'), u'?');
  String folder;
  // The name stays in the first String and the folder moves to the second. Both halves carry the
  // bar, even "|c:\d", which is pure ASCII.
  path_folder_split(&bar, &folder);
  EXPECT_EQ(bytes_of(bar), "|\xD0\xB6.txt");
  EXPECT_EQ(bytes_of(folder), "|c:\\d");
  String root = wide_string(u"c:\\x"), none = wide_string(u"\\x");
  path_folder_split_w(&root, &folder);
  EXPECT_EQ(wide_of(folder), u"c:\\");
  EXPECT_EQ(wide_of(root), u"x");
  // Such a path is not split: it stays whole, and the folder, which still held "c:\" from the call
  // before, is emptied.
  path_folder_split_w(&none, &folder);  // a separator at position 0
  EXPECT_EQ(wide_of(none), u"\\x");
  EXPECT_EQ(folder.length, 0);
  // The result is 1, the backslash before the semicolon, and not 5, the one after it. This matches
  // the table row where path_folder_w gives "a" for the same text although path_split_w cuts at
  // the last backslash.
  EXPECT_EQ(path_separator_find_w(wide_string(u"a\\b;c\\d")), 1);

  // The dot before the wanted extension is optional and case is ignored, but the extension must
  // match to its end: "txt2" is not "txt".
  EXPECT_TRUE(path_extension_is_w(wide_string(u"c:\\A.HTM"), u".htm"));
  EXPECT_TRUE(path_extension_is(String("x.Txt"), "txt"));
  EXPECT_FALSE(path_extension_is(String("x.txt2"), "txt"));
  EXPECT_TRUE(extension_equals(".PHP", "php"));
  // The nullptr marks the end of the candidates; each of them may come with or without its dot.
  EXPECT_TRUE(extension_in_list("html", "htm", ".HTML", "php", nullptr));
  EXPECT_FALSE(extension_in_list("css", "htm", "html", nullptr));

  // The reverse of path_folder_split_w: here the folder stays in the first String and the name
  // goes to the second.
  String cut = wide_string(u"c:\\dir\\f.txt"), name;
  path_name_cut_w(&cut, &name);
  EXPECT_EQ(wide_of(cut), u"c:\\dir");
  EXPECT_EQ(wide_of(name), u"f.txt");
  cut = wide_string(u"c:\\f.txt");
  path_name_cut_w(&cut, &name);
  EXPECT_EQ(wide_of(cut), u"c:\\");  // a root of 3 characters keeps its "\"
}

TEST(PathEdit, InPlaceEditsAndTheirRefusals) {
  struct Case {
    std::u16string path;
    bool (*edit)(String*);
    // Tells whether the edit changed the path; in each row with false the text after the call
    // equals the text before it.
    bool result;
    std::u16string after;
  } cases[] = {
      {u"c:\\a\\b", path_parent_w, true, u"c:\\a"},
      {u"c:\\a", path_parent_w, true, u"c:\\"},
      {u"c:\\", path_parent_w, false, u"c:\\"},
      {u"\\\\srv\\share", path_parent_w, true, u"\\\\srv"},
      {u"\\\\srv", path_parent_w, false, u"\\\\srv"},
      {u"\\a", path_parent_w, true, u"\\"},
      {u"c:\\a\\b\\", path_parent_w, true, u"c:\\a"},
      {u"c:\\a\\f.txt", path_file_name_remove_w, true, u"c:\\a\\"},
      {u"c:\\a\\", path_file_name_remove_w, false, u"c:\\a\\"},
      {u"f.txt", path_file_name_remove_w, false, u"f.txt"},
      {u"c:\\a\\f.txt", path_folder_remove_w, true, u"f.txt"},
      {u"f.txt", path_folder_remove_w, false, u"f.txt"},
      {u"c:\\a.b\\f", path_extension_remove_w, false, u"c:\\a.b\\f"},
      {u"c:\\a\\f.tar.gz", path_extension_remove_w, true, u"c:\\a\\f.tar"},
  };
  // Parents go up one level at a time and stop at "c:\" and "\\srv"; a trailing backslash is no
  // level of its own, so "c:\a\b\" goes to "c:\a". Removing a file name keeps the backslash before
  // it and is refused when there is no name or no folder.
  for (const Case& c : cases) {
    String p = wide_string(c.path);
    EXPECT_EQ(c.edit(&p), c.result) << P(c.path);
    EXPECT_EQ(wide_of(p), c.after) << P(c.path);
  }
  struct ExtCase {
    std::u16string path;
    void (*edit)(String*, const char16_t*);
    // The new extension, with or without its dot; for the two name functions in the last rows it
    // is the new name instead.
    const char16_t* ext;
    std::u16string after;
  } ext_cases[] = {
      {u"c:\\f", path_extension_append_w, u"txt", u"c:\\f.txt"},
      {u"c:\\f", path_extension_append_w, u".txt", u"c:\\f.txt"},
      {u"c:\\f.htm", path_extension_replace_w, u"bak", u"c:\\f.bak"},
      {u"c:\\f", path_extension_replace_w, u"bak", u"c:\\f.bak"},
      {u"  ", path_extension_replace_w, u"bak", u"  "},
      {u"c:\\f", path_extension_add_if_missing_w, u"dulm", u"c:\\f.dulm"},
      {u"c:\\f.x", path_extension_add_if_missing_w, u"dulm", u"c:\\f.x"},
      {u"c:\\", path_extension_add_if_missing_w, u"dulm", u"c:\\"},
      {u"c:\\d\\f.htm", path_name_replace_w, u"g", u"c:\\d\\g.htm"},
      {u"c:\\d\\f.htm", path_name_ext_replace_w, u"g.css", u"c:\\d\\g.css"},
  };
  // These edits return nothing, so a refusal shows only as an unchanged path: blanks alone get no
  // extension, "c:\" has no name to extend, and "f.x" already has an extension. Replacing a
  // missing extension adds it. path_name_replace_w keeps ".htm", while path_name_ext_replace_w
  // swaps it too.
  for (const ExtCase& c : ext_cases) {
    String p = wide_string(c.path);
    c.edit(&p, c.ext);
    EXPECT_EQ(wide_of(p), c.after) << P(c.path);
  }
}

TEST(PathTests, ValidityAbsolutenessAndNames) {
  struct Case {
    std::u16string path;
    // Each kPathAllow flag lifts one ban and no other: kPathAllowStar admits "*" but still refuses
    // "?". kPathMustBeAbsolute works the other way and adds a demand.
    uint32_t flags;
    bool valid;
  } cases[] = {
      {u"c:\\a\\b.txt", 0, true},
      {u"c:\\a:b", 0, false},           // a second colon
      {u"c:\\a\\\\b", 0, false},        // a double backslash inside
      {u"\\\\srv\\share\\x", 0, true},  // a network path
      {u"c:\\a\\", 0, false},           // a trailing backslash
      {u"c:\\a\\", kPathAllowTrailingBackslash, true},
      {u" c:\\a", 0, false},
      {u" c:\\a ", kPathAllowBlanks, true},
      {u"c:\\*.txt", 0, false},
      {u"c:\\*.txt", kPathAllowStar, true},
      {u"c:\\a?.txt", kPathAllowStar, false},
      {u"c:\\a?.txt", kPathAllowQMark, true},
      {u"\"c:\\a b\"", 0, true},
      {u"a\\b", kPathMustBeAbsolute, false},
      {u"1:\\a", 0, false},
      {u"c:\\a|b", 0, false},
      {u"c:\\a;b", 0, false},
      {u"c:/a", 0, false},
      {u"", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_is_valid_w(wide_string(c.path), c.flags), c.valid) << P(c.path) << " " << c.flags;
  }
  // With this flag the slash works as a separator; without it, it is a forbidden character, as the
  // next check shows.
  EXPECT_TRUE(path_is_valid(String("c:/a/b"), kPathSlashSeparates));
  EXPECT_FALSE(path_is_valid(String("c:/a/b"), 0));
  // A bar at the very front marks the UTF-8 form and is accepted, whereas a bar inside the path,
  // as in "c:\a|b" above, is refused.
  EXPECT_TRUE(path_is_valid(String("|c:\\\xD0\xB6"), 0));
  EXPECT_FALSE(path_is_valid(String("|c:\\\xD0\xB6"), kPathRefuseBarForm));

  // Absolute means a drive with its backslash, or a network path; blanks before either, and before
  // a bar, are skipped.
  EXPECT_TRUE(path_is_absolute_w(u"  c:\\x"));
  EXPECT_TRUE(path_is_absolute(" |\\\\srv\\x"));
  EXPECT_FALSE(path_is_absolute_w(u"\\x"));
  EXPECT_FALSE(path_is_absolute_w(u"c:x"));
  // Relative is not the opposite of absolute: "\x" and "c:x" are neither, because they lack a
  // drive or a folder but still fix a part of the place. Don't replace one test by the negation of
  // the other.
  EXPECT_TRUE(path_is_relative_w(u"x\\y"));
  EXPECT_FALSE(path_is_relative_w(u"\\x"));
  EXPECT_FALSE(path_is_relative_w(u"c:x"));
  EXPECT_FALSE(path_is_relative_w(u""));
  // Looks at how the path begins, so text after the root doesn't matter.
  EXPECT_TRUE(path_is_drive_root_w(u"c:\\anything"));
  // Accepts the trailing backslash that path_is_valid_w refuses without a flag, but refuses a part
  // that ends in a dot or a blank, also when a backslash follows the blank.
  EXPECT_TRUE(path_is_usable_w(u"c:\\a\\"));
  EXPECT_FALSE(path_is_usable_w(u"c:\\a."));
  EXPECT_FALSE(path_is_usable_w(u"c:\\a \\"));
  EXPECT_TRUE(path_is_usable("c:\\a"));

  struct NameCase {
    std::u16string name;
    uint32_t flags;
    bool valid;
  } names[] = {
      {u"a.txt", 0, true},
      {u"", 0, false},
      {u" a", 0, false},
      {u" a", kPathAllowBlanks, true},
      {u"a;b", 0, false},
      {u"a:b", 0, false},
      {u"a\\b", 0, false},
      {u"*.x", 0, false},
      {u"*.x", kPathAllowStar, true},
      {u"a?", kPathAllowQMark, true},
      {u"a\r", kPathAllowBlanks, false},
  };
  // A single name may hold no backslash, colon or semicolon. The last row shows that a carriage
  // return is no blank: kPathAllowBlanks does not let it through.
  for (const NameCase& c : names) {
    EXPECT_EQ(file_name_is_valid_w(c.name.c_str(), c.flags), c.valid) << P(c.name);
  }
}

TEST(PathTests, ComparisonsIgnoreCase) {
  EXPECT_TRUE(paths_equal_w(u"C:\\Caf\u00C9", u"c:\\caf\u00E9"));
  EXPECT_TRUE(paths_equal("C:\\Caf\xC9", "c:\\caf\xE9"));  // ANSI text
  // Null compares as empty text, which sorts before other text. Results are exactly -1, 0 or 1,
  // not just a sign.
  EXPECT_EQ(path_compare_w(nullptr, u""), 0);
  EXPECT_EQ(path_compare_w(nullptr, u"a"), -1);
  EXPECT_EQ(path_compare_w(u"B", u"a"), 1);
  EXPECT_EQ(path_compare("a", "B"), -1);
  EXPECT_TRUE(path_in_list_w(u"c:\\X", u"c:\\y", u"C:\\x", nullptr));
  EXPECT_FALSE(path_in_list("c:\\x", "c:\\y", nullptr));
  EXPECT_TRUE(paths_equal_trimmed(String("C:\\A\\"), String("c:\\a")));
  EXPECT_TRUE(paths_equal_trimmed_w(wide_string(u"C:\\A\\"), wide_string(u"c:\\a")));
  // More forgiving than the trimmed comparison above: outer blanks go and ".." is resolved, so the
  // left side becomes "C:\tmp" before case is ignored.
  EXPECT_TRUE(folders_equal_w(wide_string(u" C:\\tmp\\x\\..\\ "), wide_string(u"c:\\TMP")));
}

TEST(PathAbsolute, MadeAbsoluteAgainstABase) {
  struct Case {
    std::u16string path;
    std::u16string base;
    uint32_t flags;
    // True when the path was completed. False leaves the text as it was, both for a path that is
    // already absolute and for a base that can't serve.
    bool result;
    std::u16string after;
  } cases[] = {
      {u"..\\..\\f", u"c:\\a\\b\\c", 0, true, u"c:\\a\\f"},
      {u"\\f", u"d:\\x", 0, true, u"d:\\f"},
      {u"f.txt", u"c:\\a\\", 0, true, u"c:\\a\\f.txt"},
      {u"f.txt", u"c:\\a", 0, true, u"c:\\a\\f.txt"},
      {u"c:f.txt", u"c:\\a", 0, true, u"c:\\a\\f.txt"},
      {u"c:\\f.txt", u"c:\\a", 0, false, u"c:\\f.txt"},
      {u"\\\\srv\\f", u"c:\\a", 0, false, u"\\\\srv\\f"},
      {u"f", u"rel", 0, false, u"f"},
      {u"f", u"rel", kPathRelativeBaseOk, true, u"rel\\f"},
      {u"..\\f", u"rel", kPathRelativeBaseOk, true, u"f"},
      {u"..\\..\\f", u"a\\b", kPathRelativeBaseOk, true, u"f"},
      {u"\\f", u"\\\\srv\\x", 0, false, u"\\f"},
      {u"  f ", u"c:\\", 0, true, u"c:\\f"},
      {u"", u"c:\\", 0, false, u""},
  };
  // Each ".." removes one level of the base: "..\..\f" on "c:\a\b\c" drops "c" and "b" and gives
  // "c:\a\f". A path that starts with a backslash takes only the drive of the base, so a network
  // base, which has none, is refused. With kPathRelativeBaseOk the result may stay relative.
  for (const Case& c : cases) {
    String p = wide_string(c.path);
    EXPECT_EQ(path_make_absolute_w(&p, wide_string(c.base), c.flags), c.result) << P(c.path);
    EXPECT_EQ(wide_of(p), c.after) << P(c.path);
  }
  String p("f.txt");
  // The ANSI path takes over the bar form of its base, since the Cyrillic folder has no place in
  // code page 1252.
  EXPECT_TRUE(path_make_absolute(&p, String("|c:\\\xD0\xB6"), 0));
  EXPECT_EQ(bytes_of(p), "|c:\\\xD0\xB6\\f.txt");

  // The question also edits: on success the folder and its backslash are cut from the path, so
  // callers that still need the full path must keep a copy.
  String rel = wide_string(u"C:\\Site\\sub\\x.htm");
  EXPECT_TRUE(path_is_in_folder_w(&rel, wide_string(u" c:\\site ")));
  EXPECT_EQ(wide_of(rel), u"sub\\x.htm");
  // A shared beginning is not enough; after "c:\site" a separator has to follow, and here it is an
  // "X".
  String other = wide_string(u"c:\\siteX\\a");
  EXPECT_FALSE(path_is_in_folder_w(&other, wide_string(u"c:\\site")));
  // Each line is a path of its own. The result 2 counts the shortened lines; the one on drive d:
  // and the line breaks stay.
  String text = wide_string(u"c:\\s\\a\r\nd:\\b\r\nc:\\S\\c");
  EXPECT_EQ(text_paths_make_relative_w(&text, wide_string(u"c:\\s")), 2);
  EXPECT_EQ(wide_of(text), u"a\r\nd:\\b\r\nc");
  String narrow("|c:\\\xD0\xB6\\f");
  EXPECT_TRUE(path_make_relative(&narrow, String("|c:\\\xD0\xB6")));
  EXPECT_EQ(bytes_of(narrow), "f");  // pure ASCII needs no bar

  TestList<String> list;
  // An item without a folder takes the folder of the item before it, so "y.txt" lands in "c:\a"
  // and "s" in "d:\q". Quotes and outer blanks are removed, and the empty piece between the two
  // semicolons is skipped, leaving 5 items of 6 pieces.
  String spec = wide_string(u" c:\\a\\x.txt ; y.txt;\"z z.txt\";;d:\\q\\r;s");
  EXPECT_EQ(path_list_split_w(&spec, &list), 5);
  std::u16string expect[] = {u"c:\\a\\x.txt", u"c:\\a\\y.txt", u"c:\\a\\z z.txt", u"d:\\q\\r", u"d:\\q\\s"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(wide_of(list.items[i]), expect[i]);

  String canon = wide_string(u"c:\\a\\.\\b\\..\\c");
  EXPECT_TRUE(path_canonicalize_w(&canon));
  EXPECT_EQ(wide_of(canon), u"c:\\a\\c");
  // The result tells whether something changed, so a second run on the clean path gives false.
  EXPECT_FALSE(path_canonicalize_w(&canon));

  // Carries the result from call to call: an empty String takes the folder of the first file, each
  // further file can only shorten it, and the spelling of the first file is kept. A file on
  // another drive leaves nothing in common.
  String common;
  common_folder_w(wide_string(u"c:\\a\\b\\c\\f.txt"), &common);
  EXPECT_EQ(wide_of(common), u"c:\\a\\b\\c");
  common_folder_w(wide_string(u"C:\\A\\x\\g.txt"), &common);
  EXPECT_EQ(wide_of(common), u"c:\\a");
  common_folder_w(wide_string(u"d:\\g.txt"), &common);
  EXPECT_EQ(common.length, 0);
  TestList<String> files;
  files.add_from(nullptr)->assign_wide(u"c:\\w\\a\\1.txt");
  files.add_from(nullptr)->assign_wide(u"c:\\w\\b\\2.txt");
  common_folder_of_list_w(files, &common);
  EXPECT_EQ(wide_of(common), u"c:\\w");
}

TEST(PathNumbering, NumbersCountUpKeepingTheirWidth) {
  struct Case {
    std::u16string path;
    uint32_t flags;
    // The returned number is the one now in the name. A path without a number gets the second
    // argument, 2, while "f7" goes on to 8 whatever that argument is. Leading zeros keep the
    // width, so "09" becomes "10", and "99" grows to "100".
    int number;
    std::u16string after;
  } cases[] = {
      {u"c:\\f.txt", 0, 2, u"c:\\f2.txt"},
      {u"c:\\f7.txt", 0, 8, u"c:\\f8.txt"},
      {u"c:\\f09.txt", 0, 10, u"c:\\f10.txt"},
      {u"c:\\f99", 0, 100, u"c:\\f100"},
      {u"c:\\f.txt", kNumberInParentheses, 2, u"c:\\f(2).txt"},
      {u"c:\\f(2).txt", kNumberInParentheses, 3, u"c:\\f(3).txt"},
      {u"c:\\f.7", kNumberWholePath, 8, u"c:\\f.8"},
  };
  // By default digits are sought in the title, before the extension; kNumberWholePath also counts
  // those at the very end, turning "f.7" into "f.8".
  for (const Case& c : cases) {
    String p = wide_string(c.path);
    EXPECT_EQ(path_number_next_w(&p, 2, c.flags), c.number) << P(c.path);
    EXPECT_EQ(wide_of(p), c.after) << P(c.path);
  }
}

class PathOnDisk : public TempFolder {};

TEST_F(PathOnDisk, TrueCaseExistingFolderAndUniqueNames) {
  folder("Site");
  folder("Site/Images");
  file("Site/Images/Logo.PNG", "png");
  String p = wide_string(wroot_ + u"\\site\\IMAGES\\logo.png");
  path_true_case_w(&p, 0);
  EXPECT_EQ(wide_of(p), u"c" + wroot_.substr(1) + u"\\Site\\Images\\Logo.PNG");  // drive lower-cased
  // One part missing on disk leaves the whole path alone, even "SITE", whose folder exists as
  // "Site".
  String missing = wide_string(wroot_ + u"\\SITE\\none.png");
  path_true_case_w(&missing, 0);
  EXPECT_EQ(wide_of(missing), wroot_ + u"\\SITE\\none.png");
  missing = wide_string(u"relative\\X");
  path_true_case_w(&missing, kTrueCaseLowerUnmatched);
  EXPECT_EQ(wide_of(missing), u"relative\\x");

  // Walks up until a folder exists; true means the path was changed, false that it exists already
  // or is relative.
  String deep = wide_string(wroot_ + u"\\Site\\Images\\no\\such\\folder");
  EXPECT_TRUE(path_to_existing_folder_w(&deep));
  EXPECT_EQ(wide_of(deep), wroot_ + u"\\Site\\Images");
  String exists = wide_string(wroot_ + u"\\Site");
  EXPECT_FALSE(path_to_existing_folder_w(&exists));
  EXPECT_EQ(wide_of(exists), wroot_ + u"\\Site");
  // A name ending in a dot is not usable, and the path is emptied while the result is still true.
  // Callers therefore have to check the length after true as well.
  String bad = wide_string(wroot_ + u"\\Site\\bad.");
  EXPECT_TRUE(path_to_existing_folder_w(&bad));
  EXPECT_EQ(bad.length, 0);
  String rel = wide_string(u"x\\y");
  EXPECT_FALSE(path_to_existing_folder_w(&rel));

  file("Site/page.htm", "");
  file("Site/page2.htm", "");
  String unique = wide_string(wroot_ + u"\\Site\\page.htm");
  // The search begins at 2; "page.htm" and "page2.htm" are taken, so the first free name has 3. A
  // path that is free from the start gives false.
  EXPECT_TRUE(path_make_unique_w(&unique, 0, 2));
  EXPECT_EQ(wide_of(unique), wroot_ + u"\\Site\\page3.htm");
  String fresh = wide_string(wroot_ + u"\\Site\\new.htm");
  EXPECT_FALSE(path_make_unique_w(&fresh, 0, 2));

  // Same file despite another case and a ".." in the path. The temporary Strings live until the
  // end of the whole expression, so their w_str pointers hold during the call.
  EXPECT_TRUE(file_same_w(wide_string(wroot_ + u"\\Site\\page.htm").w_str(),
                          wide_string(wroot_ + u"\\site\\..\\Site\\PAGE.htm").w_str()));
  EXPECT_FALSE(file_same_w(wide_string(wroot_ + u"\\Site\\page.htm").w_str(),
                           wide_string(wroot_ + u"\\Site\\page2.htm").w_str()));
}

TEST(PathProgram, ProgramFolderIsTheExecutablesFolder) {
  String folder;
  program_folder_get_w(&folder);
  std::u16string exe = program_file_path();
  // An empty folder would pass the prefix comparison below, so it is ruled out first.
  ASSERT_GT(folder.length, 0);
  // The folder must be the beginning of the program's own path. It has no trailing backslash,
  // which is why the checks below add one.
  EXPECT_EQ(exe.compare(0, folder.length_wide(), wide_of(folder)), 0);
  String in;
  path_in_program_folder_w(&in, u"dulm.log");
  EXPECT_EQ(wide_of(in), wide_of(folder) + u"\\dulm.log");
  String rel = wide_string(u"x.ini");
  EXPECT_TRUE(path_from_program_folder_w(&rel));
  EXPECT_EQ(wide_of(rel), wide_of(folder) + u"\\x.ini");
}

}  // namespace
