/*
 * Checks temporary files from creation to removal: their bytes, name, extension and mode, and who
 * deletes them. TempFile holders are tried as owner and as borrower, and one path is recreated and
 * then reset. Files are made through the library's Windows paths and inspected through linux_of,
 * so contents and mode come from the system itself.
 */
#include <gtest/gtest.h>

#include "storage/tests/file_ops_fixture.h"
#include "storage/tw_file_query.h"
#include "storage/tw_temp_file.h"

namespace {

// The Linux path of a path String.
std::string linux_of(const String& path) {
  String wide;
  path_to_wide(path, &wide);
  std::string out;
  windows_path_to_linux(wide.w_str(), &out);
  return out;
}

unsigned mode_of_path(const std::string& linux_path) {
  struct stat st;
  stat(linux_path.c_str(), &st);
  // Keeps the permission bits and drops the file type that st_mode also carries.
  return st.st_mode & 07777;
}

std::string content_of(const std::string& linux_path) {
  std::ifstream f(linux_path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(TempFiles, CreatedWithTheirBytesAndDeletedByTheirHolders) {
  String name;
  ASSERT_TRUE(temp_file_create("abc", 3, &name));
  EXPECT_EQ(content_of(linux_of(name)), "abc");
  String wide_name;
  ASSERT_TRUE(temp_file_create_w("xy", 2, &wide_name));
  EXPECT_TRUE(file_exists_w(wide_name.w_str()));
  EXPECT_NE(wide_of(wide_name).find(u"TWT"), std::u16string::npos);
  EXPECT_TRUE(file_delete_w(wide_name.w_str(), 0));

  {
    // Nothing in this block deletes name, so its absence after the closing brace is the work of
    // this holder's destructor.
    TempFile owned(name, true);
    String empty;
    ASSERT_TRUE(temp_file_create_empty(&empty));
    EXPECT_EQ(file_size(empty), 0);
    TempFile released(empty, true);
    EXPECT_TRUE(released.release());
    EXPECT_FALSE(file_exists(empty));
    EXPECT_FALSE(released.release()) << "nothing left to release";
    ASSERT_TRUE(temp_file_create_empty(&empty));
    TempFile borrowed(empty, false);
    EXPECT_FALSE(borrowed.release()) << "a holder that does not own the file has nothing to release";
    // Releasing a borrowed file empties the holder's path but leaves the file, which the test then
    // deletes itself.
    EXPECT_EQ(borrowed.path.length, 0);
    EXPECT_TRUE(file_exists(empty));
    file_delete(empty, 0);
  }
  EXPECT_FALSE(file_exists(name)) << "the owning holder deleted it when it went";

  String with_ext;
  ASSERT_TRUE(temp_file_with_extension(&with_ext, String("<p>"), "htm"));
  EXPECT_TRUE(path_extension_is(with_ext, "htm"));
  EXPECT_EQ(content_of(linux_of(with_ext)), "<p>");
  EXPECT_EQ(mode_of_path(linux_of(with_ext)), 0600u);
  // temp_path_recreate puts a different path into with_ext, so the earlier one is kept to check
  // that its file is gone.
  String old = with_ext;
  ASSERT_TRUE(temp_path_recreate(&with_ext, "again", 5));
  EXPECT_FALSE(file_exists(old));
  EXPECT_EQ(content_of(linux_of(with_ext)), "again");
  temp_path_reset(&with_ext);
  EXPECT_EQ(with_ext.length, 0);
}

}  // namespace
