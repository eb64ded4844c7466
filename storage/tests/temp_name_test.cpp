// Telling the temporary files this program makes from any other path.
#include <gtest/gtest.h>

#include <string>

#include "storage/tw_file_ops.h"
#include "storage/tw_temp_name.h"
#include "system/tw_system_folders.h"

namespace {

// Checks that a path counts as the program's own temporary file only by its exact form: directly
// in the temporary folder, TWT, 16 upper-case hex digits and the expected extension, .tmp when
// none is given.
bool generated(const std::u16string& path, const char16_t* extension = nullptr) {
  return temp_file_path_is_generated_w(path.data(), static_cast<int>(path.size()), extension);
}

TEST(TempNames, OnlyTheNamesTheProgramMakesInItsTemporaryFolderAreItsOwn) {
  String made;
  ASSERT_TRUE(temp_file_name_w(&made, nullptr, nullptr, 0));
  // The length counts bytes, so half of it is the number of UTF-16 units.
  std::u16string path(made.w_str(), static_cast<size_t>(made.length / 2));
  EXPECT_TRUE(generated(path));
  String with_ext;
  ASSERT_TRUE(temp_file_name_w(&with_ext, nullptr, u".htm", 0));
  std::u16string htm(with_ext.w_str(), static_cast<size_t>(with_ext.length / 2));
  EXPECT_TRUE(generated(htm, u"htm"));
  // Without an extension argument only .tmp is accepted, so a generated .htm file is refused.
  EXPECT_FALSE(generated(htm));

  String folder_text = temp_folder_get_w();
  std::u16string folder(folder_text.w_str(), static_cast<size_t>(folder_text.length / 2));
  // Each entry breaks one part of the form, such as 15 or 17 digits instead of 16, or a folder
  // whose name merely begins like the temporary one.
  const std::u16string others[] = {
      u"",
      folder,
      folder + u"\\",
      folder + u"\\TWT0123456789ABCDE.tmp",
      folder + u"\\TWT0123456789ABCDEF0.tmp",
      folder + u"\\TWT0123456789abcdef.tmp",
      folder + u"\\TWX0123456789ABCDEF.tmp",
      folder + u"\\TWT0123456789ABCDEF.TMP",
      folder + u"\\TWT0123456789ABCDEF.tmp\\x",
      folder + u"\\TWT0123456789ABCDEF.tmpx",
      folder + u"\\sub\\TWT0123456789ABCDEF.tmp",
      folder + u"\\..\\TWT0123456789ABCDEF.tmp",
      folder + u"x\\TWT0123456789ABCDEF.tmp",
      u"C:\\home\\TWT0123456789ABCDEF.tmp",
  };
  for (const std::u16string& other : others) EXPECT_FALSE(generated(other)) << std::string(other.begin(), other.end());
  // The control for the list above: the well-formed name passes although the test creates no such
  // file.
  EXPECT_TRUE(generated(folder + u"\\TWT0123456789ABCDEF.tmp"));
  EXPECT_FALSE(temp_file_path_is_generated_w(nullptr, 4, nullptr));
  // A path given with its terminator counted is not one of them either.
  std::u16string terminated = path;
  terminated.push_back(u'\0');
  EXPECT_FALSE(generated(terminated));
  // temp_file_name_w creates the file along with its name, so both are removed here.
  file_delete_w(made.w_str(), 0);
  file_delete_w(with_ext.w_str(), 0);
}

}  // namespace
