/*
 * Builds zip archives with ZipWriter and has Python's zipfile, an independent reader, list and
 * unpack them, so a mistake shared by writing and reading code cannot hide. Test paths start as
 * UTF-8 and pass through wide_path() to reach the writer as UTF-16. A writer is opened, given
 * files or data, and closed; only the close puts the archive at its final path. The second test
 * checks the CRC and inflate helpers against a known checksum and zlib's own output.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "core/tests/test_support.h"
#include "net/tests/mail_test_support.h"
#include "net/tw_zip.h"

namespace {

using mail_test::file_write;
using mail_test::python_run;
using test_servers::TempFolder;

// Decodes UTF-8 by hand, taking each sequence's length from its first byte. The input must be well
// formed, as neither lengths nor continuation bytes are checked.
String wide_path(const std::string& utf8) {
  String s = string_of(utf8);
  String w;
  // The tests' paths are UTF-8; the writer takes UTF-16.
  std::u16string u;
  for (size_t i = 0; i < utf8.size();) {
    // Unsigned, because a plain char may be negative from 0x80 up and would then pass the ASCII
    // test below.
    unsigned char c = utf8[i];
    char32_t cp;
    int n;
    if (c < 0x80)
      cp = c, n = 1;
    else if (c < 0xE0)
      cp = c & 0x1F, n = 2;
    else if (c < 0xF0)
      cp = c & 0x0F, n = 3;
    else
      cp = c & 0x07, n = 4;
    // Each further byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC, the
    // euro sign.
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      // Code points beyond 16 bits need a surrogate pair: 0x1F600 leaves 0xF600, which splits into
      // 0xD83D and 0xDE00.
      cp -= 0x10000;
      u += static_cast<char16_t>(0xD800 + (cp >> 10));
      u += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      u += static_cast<char16_t>(cp);
    }
  }
  return wide_string(u);
}

// Prints name, encryption flag (bit 0), UTF-8 name flag (bit 11), method and content for each
// entry. Reading an entry also checks its CRC, so damaged data raises an error instead of being
// listed.
const char kListScript[] = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
pwd = sys.argv[2].encode() if len(sys.argv) > 2 else None
for i in z.infolist():
    data = z.read(i, pwd=pwd)
    print("%s|%d|%d|%d|%s" % (i.filename, i.flag_bits & 1, (i.flag_bits >> 11) & 1, i.compress_type, data.decode("utf-8", "replace").strip()))
)";

TEST(Zip, WriterArchivesReadBack) {
  TempFolder folder;
  std::string base = folder.file("base");
  std::filesystem::create_directories(base + "/sub dir");
  file_write(base + "/na\xC3\xAFve file.txt", "first file\n");
  file_write(base + "/sub dir/b.txt", "second\n");
  file_write(folder.file("outside.txt"), "out");

  // Both rows expect the same entries, all deflated (method 8); only the encryption flag differs.
  // OUTSIDE holds the place of a name that depends on the temporary folder.
  struct Case {
    const char* password;
    const char* expected;
  } cases[] = {
      {"",
       "na\xC3\xAFve file.txt|0|1|8|first file\nsub dir/b.txt|0|1|8|second\n"
       "folder/b.txt|0|1|8|second\nexact/name.txt|0|1|8|second\nOUTSIDE|0|1|8|out\n"
       "donn\xC3\xA9"
       "es.csv|0|1|8|a;b\n"},
      {"s\xC3\xA9same",
       "na\xC3\xAFve file.txt|1|1|8|first file\nsub dir/b.txt|1|1|8|second\n"
       "folder/b.txt|1|1|8|second\nexact/name.txt|1|1|8|second\nOUTSIDE|1|1|8|out\n"
       "donn\xC3\xA9"
       "es.csv|1|1|8|a;b\n"},
  };
  for (const Case& c : cases) {
    std::string archive = folder.file(std::string("archive \xE2\x82\xAC ") + (c.password[0] ? "p" : "n") + ".zip");
    ZipWriter zip;
    zip.password = string_of(c.password);
    String archive_wide = wide_path(archive);
    String base_wide = wide_path(base);
    ASSERT_TRUE(zip.open_wide(archive_wide.w_str(), base_wide.w_str(), 0));
    EXPECT_TRUE(zip.add_file(wide_path(base + "/na\xC3\xAFve file.txt"), kZipWidePaths | kZipNameOnly, String()));
    EXPECT_TRUE(zip.add_file(wide_path("sub dir/b.txt"), kZipWidePaths, String()));  // relative to the base
    // The third argument is a folder put before the file's name here, but the whole entry name in
    // the next call, where kZipNameAsGiven is set.
    EXPECT_TRUE(zip.add_file(wide_path(base + "/sub dir/b.txt"), kZipWidePaths, wide_path("folder")));
    EXPECT_TRUE(
        zip.add_file(wide_path(base + "/sub dir/b.txt"), kZipWidePaths | kZipNameAsGiven, wide_path("exact/name.txt")));
    // A missing file is refused without spoiling the archive: later additions succeed, and the
    // count of 6 leaves it out.
    EXPECT_FALSE(zip.add_file(wide_path(base + "/missing.txt"), kZipWidePaths, String()));
    // A file outside the base folder is named by its whole path, its drive
    // becoming a first folder.
    EXPECT_TRUE(zip.add_file(wide_path("C:" + folder.file("outside.txt")), kZipWidePaths, String()));
    EXPECT_TRUE(zip.add_data(String("a;b"), u"donn\u00e9es.csv"));
    EXPECT_EQ(zip.entry_count, 6);
    // Nothing is at the final path until the writer closes.
    EXPECT_FALSE(std::filesystem::exists(archive));
    ASSERT_TRUE(zip.close());
    ASSERT_TRUE(std::filesystem::exists(archive));
    int files = 0;
    // Without a password the folder holds `base` and one archive, hence 2; the second round adds
    // its own archive, hence 3. Anything more is a leftover.
    for (auto& e : std::filesystem::directory_iterator(folder.path))
      files += e.path().extension() != ".py" && e.path().extension() != ".txt";
    EXPECT_EQ(files, c.password[0] ? 3 : 2) << "the temporary file is left behind";
    std::vector<std::string> args = {archive};
    if (c.password[0]) args.push_back(c.password);
    std::string expected = c.expected;
    // For a folder /tmp/x the entry is named "drive C/tmp/x/outside.txt".
    expected.replace(expected.find("OUTSIDE"), 7, "drive C" + folder.path + "/outside.txt");
    EXPECT_EQ(python_run(folder, kListScript, args), expected);
  }
  // Closing a writer that was never opened counts as success, while adding to it fails.
  ZipWriter never_opened;
  EXPECT_TRUE(never_opened.close());
  EXPECT_FALSE(never_opened.add_data(String("x"), u"x"));
}

TEST(Zip, CrcAndInflate) {
  uint32_t crc = 0;
  crc32_bytes("123456789", 9, &crc);
  // This is the standard CRC-32 check value for the digits 1 to 9.
  EXPECT_EQ(crc, 0xCBF43926u);
  TempFolder folder;
  file_write(folder.file("nine.txt"), "123456789");
  // Reset so that the first result cannot pass for the file's.
  crc = 0;
  ASSERT_TRUE(crc32_file(string_of(folder.file("nine.txt")), &crc));
  EXPECT_EQ(crc, 0xCBF43926u);
  EXPECT_FALSE(crc32_file(string_of(folder.file("none.txt")), &crc));

  std::string original;
  // Repetitive text of about 200 KB packs very small, so inflating it needs far more room than the
  // input's size suggests.
  for (int i = 0; i < 20000; ++i) original += "line " + std::to_string(i) + "\n";
  uLongf size = compressBound(original.size());
  std::string packed(size, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(original.data()),
                     original.size()),
            Z_OK);
  // compress() has replaced the upper bound in `size` with the real length; without the cut,
  // padding zeros would follow the stream.
  packed.resize(size);

  String s = string_of(packed);
  ASSERT_TRUE(zlib_inflate_string(&s, nullptr, nullptr));
  EXPECT_EQ(bytes_of(s), original);

  String empty;
  EXPECT_TRUE(zlib_inflate_string(&empty, nullptr, nullptr));
  EXPECT_EQ(empty.length, 0);

  // Damaged and cut streams fail and leave the input as it was.
  std::string damaged = packed;
  // XOR with a nonzero value is certain to change the byte. The header stays intact, so the damage
  // must be found in the data or by the closing checksum.
  damaged[damaged.size() / 2] ^= 0x55;
  damaged[damaged.size() / 2 + 1] ^= 0xAA;
  std::string cut = packed.substr(0, packed.size() / 2);
  for (const std::string& bad : {damaged, cut, std::string("not a zlib stream at all")}) {
    String t = string_of(bad);
    EXPECT_FALSE(zlib_inflate_string(&t, nullptr, nullptr));
    // Inflating works in place, so a failure must not leave partial output in the caller's string.
    EXPECT_EQ(bytes_of(t), bad);
  }
  int32_t stream_size = 0;
  // Text and structure size must both agree with the zlib header this test is compiled with.
  EXPECT_STREQ(zlib_version_text(&stream_size), ZLIB_VERSION);
  EXPECT_EQ(stream_size, static_cast<int32_t>(sizeof(z_stream)));
}

}  // namespace
