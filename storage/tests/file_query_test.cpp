/*
 * Checks the queries on files, folders and drives, and the making of temporary file names. Files
 * are set up under the fixture's root_ and then asked about through the wide and 8-bit forms,
 * which have to agree, with stat as the independent witness for modes. Names that are missing,
 * blank or null are tried beside valid ones to pin down the failure values. The current folder
 * belongs to the whole process, so the test that changes it also puts it back, and temporary files
 * made outside root_ are deleted by hand.
 */
#include "storage/tw_file_query.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/file.h"
#include "platform/tests/unprivileged.h"
#include "storage/tests/test_support.h"
#include "storage/tw_path.h"
#include "storage/tw_temp_name.h"
#include "system/tw_system_folders.h"

namespace {

using FileQueryTest = TempFolder;

TEST_F(FileQueryTest, ExistenceSizeAndAttributes) {
  if (test_rerun_unprivileged()) return;  // to root nothing is read-only
  file("a.txt", "12345");
  file(".hidden", "");
  folder("sub");
  String a = wpath(u"a.txt"), sub = wpath(u"sub"), missing = wpath(u"missing.txt");

  EXPECT_TRUE(file_exists_w(a.w_str()));
  EXPECT_FALSE(file_exists_w(sub.w_str()));
  EXPECT_FALSE(file_exists_w(missing.w_str()));
  EXPECT_FALSE(file_exists_w(u""));
  EXPECT_FALSE(file_exists_w(nullptr));
  String narrow;
  path_from_wide(a, &narrow);
  EXPECT_TRUE(file_exists(narrow));
  EXPECT_EQ(file_size(narrow), 5);
  EXPECT_EQ(file_size32(narrow), 5);
  EXPECT_EQ(file_size_w(a.w_str()), 5);
  // -1 means that there is no size to report, for a missing file as for a folder, and so stays
  // distinct from 0 for an empty file.
  EXPECT_EQ(file_size_w(missing.w_str()), -1);
  EXPECT_EQ(file_size_w(sub.w_str()), -1);
  EXPECT_EQ(file_size(String()), -1);

  EXPECT_EQ(file_attributes_get_w(missing.w_str()), -1);
  EXPECT_EQ(file_attributes_get_w(u""), -1);
  EXPECT_TRUE(file_attributes_get_w(sub.w_str()) & FILE_ATTRIBUTE_DIRECTORY);
  // A leading dot in the Linux name is reported as the hidden attribute.
  EXPECT_TRUE(file_attributes_get_w(wpath(u".hidden").w_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(file_attributes_get(narrow), file_attributes_get_w(a.w_str()));

  // Read-only round trip, through each layer of the family.
  EXPECT_FALSE(file_is_read_only_w(a.w_str()));
  EXPECT_TRUE(file_read_only_set_w(a.w_str(), true));
  struct stat st;
  ASSERT_EQ(stat((root_ + "/a.txt").c_str(), &st), 0);
  // Read-only takes the write bit from owner, group and others alike, not just from the owner.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_TRUE(file_is_read_only_w(a.w_str()));
  EXPECT_TRUE(file_is_read_only(narrow));
  // Set through the wide form and cleared through the 8-bit one, so both must act on the same
  // permission bits.
  EXPECT_TRUE(file_attribute_flag_set(narrow, FILE_ATTRIBUTE_READONLY, false));
  EXPECT_FALSE(file_is_read_only_w(a.w_str()));
  // Nothing to change is success without a write; a missing file fails.
  EXPECT_TRUE(file_attributes_change_w(a.w_str(), 0, FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(file_attributes_change_w(missing.w_str(), 0, FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(file_read_only_set_w(missing.w_str(), true));
  EXPECT_FALSE(file_is_read_only_w(missing.w_str()));
  EXPECT_FALSE(file_attributes_set_w(u"  ", FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FileQueryTest, FoldersAndTheCurrentFolder) {
  folder("sub");
  folder("empty");
  file("sub/x.txt", "x");
  EXPECT_TRUE(folder_exists_w(wpath(u"sub").w_str()));
  EXPECT_TRUE(folder_exists_w(wpath(u"SUB").w_str()));  // found without regard to case
  EXPECT_FALSE(folder_exists_w(wpath(u"sub\\x.txt").w_str()));
  EXPECT_FALSE(folder_exists_w(wpath(u"nothing").w_str()));
  EXPECT_FALSE(folder_exists_w(u" "));
  EXPECT_FALSE(folder_exists(String()));
  EXPECT_TRUE(folder_exists(String("C:\\")));

  // A folder that may not be entered still exists.
  folder("closed");
  chmod((root_ + "/closed").c_str(), 0);
  EXPECT_TRUE(folder_exists_w(wpath(u"closed").w_str()));

  EXPECT_FALSE(folder_is_empty_w(wpath(u"sub").w_str()));
  EXPECT_TRUE(folder_is_empty_w(wpath(u"empty").w_str()));
  // An empty name counts as an empty folder, although the existence test treats a blank name as no
  // folder.
  EXPECT_TRUE(folder_is_empty_w(u""));

  // The current folder is not touched by the existence test.
  String before;
  current_folder_get_w(&before);
  // The test cannot go on without this path, because its last line returns to it.
  ASSERT_FALSE(before.is_empty());
  folder_exists_w(wpath(u"sub").w_str());
  String now;
  current_folder_get_w(&now);
  EXPECT_EQ(wide_of(now), wide_of(before));

  // Set and get, also for a folder path longer than the first buffer.
  std::u16string deep = u"a123456789012345678901234567890123456789\\b123456789012345678901234567890123456789";
  // Two nested names of 40 characters give at least 81 with the separator, before root_ is added.
  ASSERT_TRUE(std::filesystem::create_directories(root_ + "/a123456789012345678901234567890123456789/"
                                                          "b123456789012345678901234567890123456789"));
  EXPECT_TRUE(current_folder_set_w(wpath(deep).w_str()));
  current_folder_get_w(&now);
  EXPECT_EQ(wide_of(now), wtext(deep));
  String narrow;
  current_folder_get(&narrow);
  // The 8-bit path is turned back into a wide one, so the comparison would notice characters lost
  // on the way.
  String back;
  path_to_wide(narrow, &back);
  EXPECT_EQ(wide_of(back), wtext(deep));
  EXPECT_FALSE(current_folder_set_w(u""));
  EXPECT_FALSE(current_folder_set(String()));
  EXPECT_FALSE(current_folder_set_w(wpath(u"nothing").w_str()));
  EXPECT_TRUE(current_folder_set_w(before.w_str()));
}

TEST(FileQueryDrives, OnlyDriveCExistsAsAFixedDrive) {
  EXPECT_TRUE(drive_letter_is_valid('c'));
  EXPECT_TRUE(drive_letter_is_valid('Z'));
  EXPECT_FALSE(drive_letter_is_valid('1'));
  EXPECT_FALSE(drive_letter_is_valid(':'));
  EXPECT_TRUE(drive_exists("C"));
  EXPECT_TRUE(drive_exists("c:"));
  EXPECT_FALSE(drive_exists("Q"));
  EXPECT_FALSE(drive_exists(""));
  EXPECT_FALSE(drive_exists(nullptr));
  EXPECT_TRUE(drive_exists_w(u'C'));
  EXPECT_FALSE(drive_exists_w(u'Q'));
  // The result is a set of bits: C is both present and fixed, while a drive that does not exist
  // gives 0.
  EXPECT_EQ(drive_type_bits("C"), kDriveExists | kDriveFixed);
  EXPECT_EQ(drive_type_bits("D"), 0);

  std::string seen;
  // A lambda without captures can serve as a plain callback, so the result string travels through
  // the user pointer.
  drives_enumerate([](char letter, void* user) { static_cast<std::string*>(user)->push_back(letter); }, kDriveExists,
                   &seen);
  EXPECT_EQ(seen, "C");
  seen.clear();
  drives_enumerate([](char letter, void* user) { static_cast<std::string*>(user)->push_back(letter); }, kDriveRemovable,
                   &seen);
  EXPECT_EQ(seen, "");
}

TEST_F(FileQueryTest, TemporaryNamesAreNewPrivateUnguessableFiles) {
  std::set<std::u16string> names;
  for (int i = 0; i < 3; ++i) {
    String name;
    // The folder made\here does not exist on the first round and has to be created by the call.
    ASSERT_TRUE(temp_file_name_w(&name, wpath(u"made\\here").w_str(), u".dat", 0));
    String folder, file_name;
    path_split_w(name, &folder, &file_name);
    EXPECT_EQ(wide_of(folder), wtext(u"made\\here\\"));
    std::u16string n = wide_of(file_name);
    // "TWT", 16 hex digits, ".dat".
    ASSERT_EQ(n.size(), 3u + 16u + 4u) << P(n);
    EXPECT_EQ(n.substr(0, 3), u"TWT");
    // The extension starts at 3 + 16 = 19, after the prefix and the hex digits.
    EXPECT_EQ(n.substr(19), u".dat");
    for (char16_t c : n.substr(3, 16)) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    // A repeated name would collapse in the set and leave fewer than three entries at the end.
    names.insert(n);
    std::string linux_path;
    ASSERT_TRUE(windows_path_to_linux(name.w_str(), &linux_path));
    struct stat st;
    // The name alone is not enough: the call must also have created an empty file that its owner
    // alone can read and write.
    ASSERT_EQ(stat(linux_path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
  }
  EXPECT_EQ(names.size(), 3u);

  // No extension: ".tmp" in the temporary folder.
  String name;
  ASSERT_TRUE(temp_file_name_w(&name, nullptr, nullptr, 0));
  String folder, file_name;
  path_split_w(name, &folder, &file_name);
  String temp = temp_folder_get_w();
  path_append_w(&temp, u"");
  // The folder part from path_split_w ends in a backslash, so one is added to the expected text if
  // it lacks it.
  EXPECT_EQ(wide_of(folder), wide_of(temp) + (wide_of(temp).back() == u'\\' ? u"" : u"\\"));
  EXPECT_EQ(wide_of(file_name).substr(19), u".tmp");
  DeleteFileW(name.w_str());

  // The 8-bit forms.
  String narrow_folder, narrow;
  path_from_wide(wpath(u""), &narrow_folder);
  // The extension is given without a dot here and with one in the next call.
  ASSERT_TRUE(temp_file_name(&narrow, narrow_folder, String("txt"), 0));
  EXPECT_EQ(bytes_of(narrow).substr(0, bytes_of(narrow_folder).size()), bytes_of(narrow_folder));
  ASSERT_TRUE(temp_file_name_ext(&narrow, String(".log")));
  EXPECT_EQ(bytes_of(narrow).substr(bytes_of(narrow).size() - 4), ".log");
  String wide;
  path_to_wide(narrow, &wide);
  DeleteFileW(wide.w_str());
}

TEST_F(FileQueryTest, TemporaryNamesFailInAFolderThatCannotBeMade) {
  if (test_rerun_unprivileged()) return;  // root writes in every folder
  file("plain", "x");
  // Starts filled so that the check after the failure proves that the name is cleared.
  String name("junk");
  // Below a file, no folder can exist; flag 1 keeps the call from moving on
  // to the temporary folder.
  EXPECT_FALSE(temp_file_name_w(&name, wpath(u"plain\\sub").w_str(), u"txt", kTempNameNoOtherFolder));
  EXPECT_TRUE(name.is_empty());
  // An unwritable folder: after 200 failures the temporary folder is used.
  folder("ro");
  chmod((root_ + "/ro").c_str(), 0555);
  EXPECT_FALSE(temp_file_name_w(&name, wpath(u"ro").w_str(), u"txt", kTempNameNoOtherFolder));
  // Same folder, but without the flag the call may move on, so the name has to start with the
  // temporary folder's path.
  ASSERT_TRUE(temp_file_name_w(&name, wpath(u"ro").w_str(), u"txt", 0));
  String temp = temp_folder_get_w();
  EXPECT_EQ(wide_of(name).substr(0, temp.length_wide()), wide_of(temp));
  DeleteFileW(name.w_str());
}

}  // namespace
