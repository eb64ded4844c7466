// The pickers' places: mount points read from a mounts table (pseudo file
// systems left out, escapes decoded), and shared-mime-info's patterns and
// comments giving a file name its type's description.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/places.h"

namespace {

// The parsed list is compared whole, so order and repeats count: places come in table order, and
// the disk listed twice under /media/ann comes once.
TEST(PlatformPlaces, MountPointsLeaveOutPseudoFileSystemsAndDecodeEscapes) {
  // Besides the pseudo file systems, "/" is left out, and so are a device mounted under /dev, a
  // line without fields and a mount point that is not absolute. The last row has neither a line
  // end nor the options and number fields, and still counts.
  const std::string table =
      "proc /proc proc rw 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "/dev/vda / ext4 rw 0 0\n"
      "tmpfs /dev/shm tmpfs rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
      "/dev/sdb1 /media/ann/My\\040Disk vfat rw 0 0\n"
      "/dev/sdc1 /mnt/tab\\011and\\134slash ext4 rw 0 0\n"
      "server:/export /mnt/nfs nfs4 rw 0 0\n"
      "/dev/sdb1 /media/ann/My\\040Disk vfat rw 0 0\n"
      "/dev/sdd1 /dev/odd ext4 rw 0 0\n"
      "broken-line-without-fields\n"
      "/dev/sde1 relative ext4 rw 0 0\n"
      "/dev/sdf1 /mnt/last\\04 ext4";
  // Escapes are three octal digits: \040 is 32, a blank, \011 a tab and \134 a backslash. "\04" at
  // the end of the last path is one digit short, so it stays as written.
  const std::vector<std::string> expected = {"/media/ann/My Disk", "/mnt/tab\tand\\slash", "/mnt/nfs",
                                             "/mnt/last\\04"};
  EXPECT_EQ(mount_points_parse(table), expected);
  // An empty table is no error; it gives an empty list.
  EXPECT_TRUE(mount_points_parse("").empty());
}

TEST(PlatformPlaces, RootsBeginWithTheRootAndTheHomeFolder) {
  std::vector<std::string> roots = file_system_roots();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots[0], "/");
  const char* home = getenv("HOME");
  // The home folder is expected second only when it exists and is not "/" itself, which the list
  // already holds and may not repeat.
  if (home && std::filesystem::is_directory(home) && std::string(home) != "/") {
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots[1], home);
  }
  // Compares each pair once, so a folder reached in two ways may not be listed twice.
  for (size_t i = 0; i < roots.size(); ++i)
    for (size_t j = i + 1; j < roots.size(); ++j) EXPECT_NE(roots[i], roots[j]);
}

TEST(PlatformPlaces, GlobsGiveTheHeaviestThenTheLongestPattern) {
  // Rows read weight:type:pattern, with an optional "cs" that makes the pattern heed case. The
  // last three rows must be dropped: one lacks the fields, one has a weight that is no number, one
  // has too many stars. "thing.bad" and "abc" would match the latter two, so their empty results
  // prove it.
  const std::string table =
      "# generated\n"
      "50:text/plain:*.txt\n"
      "50:application/x-compressed-tar:*.tar.gz\n"
      "50:application/gzip:*.gz\n"
      "80:text/x-makefile:Makefile:cs\n"
      "60:text/x-c:*.C:cs\n"
      "50:text/x-csrc:*.c\n"
      "40:application/x-lowweight:*.dulm\n"
      "55:application/x-pravix:*.dulm\n"
      "50:image/x-nikon:*.[nN][eE][fF]\n"
      "bad line\n"
      "x:text/bad:*.bad\n"
      "50:text/too-starry:*a*b*c*\n";
  std::vector<MimeGlob> globs = mime_globs_parse(table);
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"notes.txt", "text/plain"},
      {"NOTES.TXT", "text/plain"},  // case-insensitive unless marked cs
      {"site.tar.gz", "application/x-compressed-tar"},
      {"site.gz", "application/gzip"},
      {"Makefile", "text/x-makefile"},
      {"makefile", ""},
      {"main.C", "text/x-c"},
      {"main.c", "text/x-csrc"},
      {"site.dulm", "application/x-pravix"},
      {"photo.NeF", "image/x-nikon"},
      {"thing.bad", ""},
      {"abc", ""},
      {"", ""},
  };
  // "site.tar.gz" fits *.tar.gz and *.gz at weight 50, and the longer pattern wins. "site.dulm"
  // fits two patterns of equal length, and 55 beats 40. "main.C" also fits *.c when case is
  // ignored, but *.C weighs 60 against 50.
  for (const Case& c : cases) EXPECT_EQ(mime_type_match(globs, c.name), c.type) << c.name;
}

TEST(PlatformPlaces, CommentIsTheUntranslatedOneWithEntitiesDecoded) {
  struct Case {
    const char* xml;
    const char* comment;
  } cases[] = {
      {"<mime-type type=\"text/html\">\n  <comment xml:lang=\"de\">HTML-Dokument</comment>\n"
       "  <comment>HTML document</comment>\n</mime-type>",
       "HTML document"},
      {"<comment>Tom &amp; Jerry &lt;cartoon&gt; &quot;x&quot; &apos;y&apos; &bogus;</comment>",
       "Tom & Jerry <cartoon> \"x\" 'y' &bogus;"},
      {"<comment>two\nlines</comment>", "two lines"},
      {"<comment>never closed", ""},
      {"no comment at all", ""},
  };
  // A comment with a language mark is passed over even when it comes first, an unknown entity
  // stays as written, and a line break becomes a blank. Without a closing tag the result is empty.
  for (const Case& c : cases) EXPECT_EQ(mime_comment_parse(c.xml), c.comment) << c.xml;
}

TEST(PlatformPlaces, DescriptionComesFromTheUsersMimeFolder) {
  // The process number in the folder name keeps test runs at the same time apart.
  std::filesystem::path home = std::filesystem::temp_directory_path() / ("places-" + std::to_string(getpid()));
  std::filesystem::create_directories(home / "mime" / "application");
  // The lookup goes from the name to a type through globs2, then to the comment in <type>.xml.
  // Both streams are temporaries, closed at the end of their statements, so the files are complete
  // before the first lookup.
  std::ofstream(home / "mime" / "globs2") << "99:application/x-pravix-test:*.pravixtest\n";
  std::ofstream(home / "mime" / "application" / "x-pravix-test.xml")
      << "<mime-type><comment>Pravix test file</comment></mime-type>";
  // The tables are read once per process: this test sets the folder first.
  const char* saved = getenv("XDG_DATA_HOME");
  // Copied because the pointer getenv gave may no longer hold the old value once setenv replaces
  // it.
  std::string before = saved ? saved : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  EXPECT_EQ(file_type_description("a.pravixtest"), "Pravix test file");
  EXPECT_EQ(file_type_description("a.unknown-extension-xyz"), "");
  if (saved) {
    setenv("XDG_DATA_HOME", before.c_str(), 1);
  } else {
    // A variable that was not set is removed again, since set to empty would be a different state.
    unsetenv("XDG_DATA_HOME");
  }
  std::filesystem::remove_all(home);
}

}  // namespace
