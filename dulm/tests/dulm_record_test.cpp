// The record a run keeps of its pages for the next run: an unchanged page is
// not read again, every page that a run without the record would redo is
// redone, and a record that is missing, damaged or stale changes nothing a
// run writes or logs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dulm/tests/fuzz_loop.h"
#include "dulm/tests/test_support.h"
#include "dulm/tw_dulm_record.h"
#include "dulm/tw_dulm_run.h"
#include "dulm/tw_page_dulmer.h"

#define LLVMFuzzerTestOneInput dulm_record_fuzz_one
#include "dulm/fuzz/dulm_record_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

String record_wide(const char16_t* text) {
  String s;
  s.assign_wide(text);
  return s;
}

DulmRecord record_sample() {
  DulmRecord record;
  record.word = kDulmNoCss;
  record.page_add(u"index.html", 77, kPageUnchanged, {u"style\\s.css", u"img\\a.png"});
  record.page_add(u"docs\\meta.htm", 78, kPageDisabled, {u"img\\a.png"});
  record.page_add(u"plain.htm", 79, kPageUnchanged, {});
  return record;
}

TEST(DulmRecordBytes, RoundTripAndEveryDamageRefused) {
  const String in = record_wide(u"C:\\site"), out = record_wide(u"C:\\out");
  DulmRecord record = record_sample();
  std::string bytes = record.serialize(in, out);
  DulmRecord back;
  ASSERT_TRUE(back.parse(bytes.data(), bytes.size(), in, out));
  EXPECT_EQ(back.word, kDulmNoCss);
  ASSERT_EQ(back.pages.size(), 3u);
  const DulmRecordPage* page = back.find(u"index.html");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->identity, 77u);
  EXPECT_EQ(page->end, kPageUnchanged);
  const std::vector<uint32_t>& files = back.lists[page->files];
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(back.names[files[0]], u"style\\s.css");
  EXPECT_EQ(back.names[files[1]], u"img\\a.png");
  EXPECT_EQ(back.find(u"docs\\meta.htm")->end, kPageDisabled);
  EXPECT_EQ(back.find(u"docs\\meta.htm")->identity, 78u);
  EXPECT_TRUE(back.lists[back.find(u"plain.htm")->files].empty());
  EXPECT_EQ(back.find(u"missing.html"), nullptr);

  // Another folder pair's record is none of this pair's.
  EXPECT_FALSE(back.parse(bytes.data(), bytes.size(), in, record_wide(u"C:\\other")));
  EXPECT_TRUE(back.pages.empty());
  // Every cut and every changed byte is refused, and leaves nothing behind.
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(back.parse(bytes.data(), n, in, out)) << "cut at " << n;
    EXPECT_TRUE(back.pages.empty() && back.names.empty());
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    EXPECT_FALSE(back.parse(damaged.data(), damaged.size(), in, out)) << "byte " << at;
  }
}

TEST(DulmRecordBytes, Fuzz) {
  std::vector<std::string> fragments = {std::string("PRAVIXDR\1\0\0\0", 12), std::string("\0\0\0\0", 4),
                                        std::string("\xff\xff\xff\xff", 4), std::string("\1\0\0\0", 4),
                                        std::string("\x07\0\0\0C\0:\0\\\0s\0i\0t\0e\0", 18)};
  long runs = fuzz_loop_run(dulm_record_fuzz_one, fuzz_corpus_read("dulm/fuzz/corpus/dulm_record"), fragments);
  EXPECT_GT(runs, 0);
}

// A site with one page for each way a page is redone, and the runs over it.
class DulmRecordRun : public DulmFolders {
 protected:
  // Runs over in/ and out/; keeps the lines of the pages and files (no
  // header, no totals) and how many pages the run read.
  int run(int32_t word) {
    DulmFileList files;
    dulm_files_list(files, input_);
    Streng log;
    int64_t before = dulm_pages_read();
    int result = dulm_folders(word | kDulmNoProgress, input_, output_, files, log, nullptr);
    read = dulm_pages_read() - before;
    std::string text = U8(log.buffer);
    lines.clear();
    size_t start = text.find("\r\n\r\n", text.find("Output folder: ")) + 4;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos && at > start; start = at + 2)
      lines.push_back(text.substr(start, at - start));
    return result;
  }
  void site() {
    put("in/same.html", "<link rel=stylesheet href=s.css><img src=img/a.png><script src=x.js></script><p> x </p>");
    put("in/edited.html", "<p> old </p>");
    put("in/image.html", "<p><img src=img/b.png></p>");
    put("in/sheet.html", "<link rel=stylesheet href=t.css><p>t</p>");
    put("in/script.html", "<script src=u.js></script><p>u</p>");
    put("in/gone.html", "<p> gone </p>");
    put("in/dated.html", "<p> dated </p>");
    put("in/meta.html", "<meta name=pravix content=none><img src=img/a.png><p> m </p>");
    put("in/late_meta.html", "<img src=img/c.png><meta name=pravix content=none><p> l </p>");
    put("in/swapped.html", "<img src=img/d.png><p> s </p>");
    put("in/s.css", "p { color : red }");
    put("in/t.css", "p { color : blue }");
    put("in/x.js", "var x = 1;");
    put("in/u.js", "var u = 1;");
    for (const char* image : {"a", "b", "c", "d", "e"}) put(std::string("in/img/") + image + ".png", tiny_png());
    // Every page must have settled (see FileInfo::identity) before the
    // first run, or no run could remember it.
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  }
  // A file given new bytes and a date a minute later than it had.
  void change(const std::string& name, const std::string& content) {
    int64_t old = mtime(name);
    put(name, content);
    date_set(name, old + 60 * int64_t{1000000000});
  }
  // Sets a file's modification time (nanoseconds since 1970).
  void date_set(const std::string& name, int64_t ns) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)}};
    ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, 0), 0) << name;
  }
  std::string record_file() {
    String wide;
    EXPECT_TRUE(dulm_record_path(input_, output_, &wide));
    std::string p = U8(wide);
    for (char& c : p)
      if (c == '\\') c = '/';
    return p.substr(2);  // without the drive
  }

  std::vector<std::string> lines;
  int64_t read = 0;
};

// What the second run logs over an unchanged site.
const std::vector<std::string> kRecordQuietLines = {"late_meta.html: disabled by meta",
                                                    "meta.html: disabled by meta"};
constexpr int kRecordPages = 10;

TEST_F(DulmRecordRun, UnchangedPagesAreNotReadAndEveryChangeIsRedone) {
  site();
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(read, kRecordPages);
  ASSERT_TRUE(std::filesystem::exists(record_file()));
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(lines, kRecordQuietLines);
  EXPECT_EQ(read, 0) << "an unchanged site is decided without reading a page";

  // One change for each page but same.html and meta.html.
  change("in/edited.html", "<p> new text </p>");
  change("in/img/b.png", tiny_gif());
  change("in/t.css", "p { color : green }");
  change("in/u.js", "var u = 2;");
  std::filesystem::remove(path("out/gone.html"));
  put("out/dated.html", "changed in the Output Folder", 300);
  change("in/img/c.png", tiny_gif());
  // The same size and the same date, another image: only the page's status
  // change tells.
  int64_t swapped = mtime("in/swapped.html");
  put("in/swapped.html", "<img src=img/e.png><p> s </p>");
  date_set("in/swapped.html", swapped);
  change("in/img/e.png", tiny_gif());
  // Settled again, so that each changed page is known by its identity
  // rather than by being too recent to have one.
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "dated.html: no dulms",
                       "edited.html: no dulms",
                       "gone.html: no dulms",
                       "image.html: 1 images ",
                       "late_meta.html: updated but no dulms due to meta",
                       "meta.html: disabled by meta",
                       "script.html: 1 scripts ",
                       "sheet.html: 1 stylesheets ",
                       "swapped.html: 1 images ",
                       "img/b.png: updated",
                       "img/c.png: updated",
                       "img/e.png: updated",
                       "t.css: updated",
                       "u.js: updated",
                   }));
  EXPECT_EQ(read, kRecordPages - 2);
  EXPECT_NE(get("out/sheet.html").find("green"), std::string::npos);
  EXPECT_EQ(get("out/dated.html"), "<p>dated</p>");
  EXPECT_NE(get("out/swapped.html").find(base64(tiny_gif())), std::string::npos);

  // And then all is quiet again.
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(lines, kRecordQuietLines);
}

TEST_F(DulmRecordRun, SwitchesForceAndAnUnusableRecordReadEveryPage) {
  site();
  ASSERT_EQ(run(0), kDulmRunDone);
  const std::string record = record_file();
  ASSERT_TRUE(std::filesystem::exists(record));
  std::ifstream in(record, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 40u);

  // Another switch: the record is not taken (and the one this run makes is
  // of that switch).
  ASSERT_EQ(run(kDulmNoScripts), kDulmRunDone);
  EXPECT_EQ(read, kRecordPages);
  EXPECT_EQ(lines, kRecordQuietLines);
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(read, kRecordPages);
  // "Dulm even if file is unchanged" reads and redoes every page.
  ASSERT_EQ(run(kDulmForce), kDulmRunDone);
  EXPECT_EQ(read, kRecordPages);
  EXPECT_EQ(lines.size(), static_cast<size_t>(kRecordPages));
  EXPECT_EQ(lines[0], "dated.html: same as before");

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 1;
  const Case cases[] = {{"missing", ""},
                        {"empty", std::string()},
                        {"cut", good.substr(0, good.size() - 9)},
                        {"a byte changed", flipped},
                        {"no record at all", std::string(5000, 'x')}};
  for (const Case& c : cases) {
    std::filesystem::remove(record);
    if (std::string(c.what) != "missing") std::ofstream(record, std::ios::binary) << c.bytes;
    ASSERT_EQ(run(0), kDulmRunDone) << c.what;
    EXPECT_EQ(read, kRecordPages) << c.what;
    EXPECT_EQ(lines, kRecordQuietLines) << c.what;
    // The run put a good record in its place.
    ASSERT_EQ(run(0), kDulmRunDone) << c.what;
    EXPECT_EQ(read, 0) << c.what;
  }
  // A record folder that cannot be made costs nothing but the reading.
  std::filesystem::remove_all(path("cache"));
  put("cache", "a file where the folder would be");
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(lines, kRecordQuietLines);
  EXPECT_EQ(read, kRecordPages);
}

}  // namespace
