#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dulm/tests/test_support.h"
#include "dulm/tw_dulm_run.h"
#include "dulm/tw_page_dulmer.h"
#include "platform/tests/sync_forbid.h"
#include "storage/tw_file.h"
#include "system/tw_person_paths.h"

namespace {

// A progress display that records what it was shown and stops the run at
// the fraction call number `stop_at` (0: never).
class RecordingProgress : public DulmProgress {
 public:
  void text_set(const String& text) override { texts.push_back(U8(text)); }
  bool fraction_set(double fraction) override {
    fractions.push_back(fraction);
    if (stop_at && static_cast<int>(fractions.size()) >= stop_at) stopped = true;
    return stopped;
  }
  bool cancelled() const override { return stopped; }

  std::vector<std::string> texts;
  std::vector<double> fractions;
  int stop_at = 0;
  bool stopped = false;
};

class DulmRunTest : public DulmFolders {
 protected:
  // Runs over in/ and out/; keeps the log's lines with the date lines
  // checked and left out.
  int run(int32_t word, DulmProgress* progress = nullptr) {
    DulmFileList files;
    dulm_files_list(files, input_);
    Streng log;
    int result = dulm_folders(word, input_, output_, files, log, progress, &failed);
    output_files = static_cast<int>(files.items.size());
    raw_log = log.buffer;
    std::string text = U8(log.buffer);
    lines.clear();
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
      lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    EXPECT_EQ(lines[0], "Pravix 2.0 ");
    EXPECT_EQ(lines[1].rfind("Dulm performed on ", 0), 0u) << lines[1];
    lines.erase(lines.begin(), lines.begin() + 2);
    if (result != kDulmRunAllDisabled) {
      EXPECT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[lines.size() - 2].rfind("Operation completed: ", 0), 0u);
      EXPECT_EQ(lines.back().rfind("Elapsed time: ", 0), 0u);
      lines.resize(lines.size() - 2);
    }
    return result;
  }
  std::vector<std::string> expected(std::vector<std::string> body) {
    // The folders as a person reads them: Linux paths.
    std::vector<std::string> all = {"", "Input folder: " + U8(path_for_person(input_)),
                                    "Output folder: " + U8(path_for_person(output_)), ""};
    all.insert(all.end(), body.begin(), body.end());
    return all;
  }
  void site() {
    put("in/index.htm", "<html> <body> <img src=img/a.png> <p> x </p> </body> </html>", 100);
    put("in/docs/page.HTML", "<link rel=stylesheet href=s.css><p>  y  </p>", 100);
    put("in/docs/s.css", "p { color : red }", 100);
    put("in/docs/plain.php", "<p>plain</p>", 100);
    put("in/img/a.png", tiny_png(), 100);
    put("in/notes.shtml", "<p>  not a page  </p>", 100);
    put("in/thumbs.db", "x", 100);
  }

  int failed = 0;
  int output_files = 0;
  String raw_log;
  std::vector<std::string> lines;
};

TEST_F(DulmRunTest, FirstSecondAndForcedRuns) {
  site();
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(lines, expected({
                       "docs/page.HTML: 1 stylesheets ",
                       "docs/plain.php: no dulms",
                       "index.htm: 1 images ",
                       "docs/s.css: updated",
                       "img/a.png: updated",
                       "notes.shtml: updated",
                       "",
                       "Total files: 6",
                       "Total updates: 6",
                       "Total pages dulmed: 3",
                       "Total stylesheets dulmed: 1",
                       "Total images dulmed: 1",
                       "Total scripts dulmed: 0",
                       "",
                       "",
                   }));
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(output_files, 6);
  EXPECT_FALSE(exists("out/thumbs.db"));
  EXPECT_EQ(get("out/notes.shtml"), get("in/notes.shtml"));
  EXPECT_EQ(get("out/docs/plain.php"), "<p>plain</p> ");
  EXPECT_EQ(get("out/index.htm").rfind("<html><body><img src=\"data:image/png;base64,", 0), 0u);

  // An unchanged site: nothing is written and no line is logged.
  std::vector<int64_t> times;
  const char* outputs[] = {"out/index.htm", "out/docs/page.HTML", "out/docs/plain.php", "out/docs/s.css",
                           "out/img/a.png", "out/notes.shtml"};
  for (const char* o : outputs) times.push_back(mtime(o));
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(lines, expected({
                       "",
                       "Total files: 6",
                       "Total updates: 0",
                       "Total pages dulmed: 0",
                       "Total unchanged pages: 3",
                       "Total stylesheets dulmed: 0",
                       "Total images dulmed: 0",
                       "Total scripts dulmed: 0",
                       "",
                       "",
                   }));
  for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(mtime(outputs[i]), times[i]) << outputs[i];

  // Forced: every page is done again, with the same result as before.
  ASSERT_EQ(run(kDulmForce), kDulmRunDone);
  EXPECT_EQ(lines, expected({
                       "docs/page.HTML: same as before",
                       "docs/plain.php: same as before",
                       "index.htm: same as before",
                       "",
                       "Total files: 6",
                       "Total updates: 0",
                       "Total pages dulmed: 0",
                       "Total dulmed again but no difference: 3",
                       "Total stylesheets dulmed: 0",
                       "Total images dulmed: 0",
                       "Total scripts dulmed: 0",
                       "",
                       "",
                   }));

  // A changed file is copied again; a changed page is done again.
  put("in/notes.shtml", "new", 50);
  put("in/docs/plain.php", "<p>plain too</p>", 50);
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(lines, expected({
                       "docs/plain.php: no dulms",
                       "notes.shtml: updated",
                       "",
                       "Total files: 6",
                       "Total updates: 2",
                       "Total pages dulmed: 1",
                       "Total unchanged pages: 2",
                       "Total stylesheets dulmed: 0",
                       "Total images dulmed: 0",
                       "Total scripts dulmed: 0",
                       "",
                       "",
                   }));
}

TEST_F(DulmRunTest, ALogNobodyReadsKeepsOnlyItsTotals) {
  // Without its file lines the run does the same work and counts the same;
  // what it returns is the Output Folder's listing, sorted, with the files
  // the output held before among the ones the run added.
  site();
  put("out/old.txt", "left from before", 100);
  put("out/img/b.png", tiny_png(), 100);
  DulmFileList files;
  dulm_files_list(files, input_);
  Streng log;
  ASSERT_EQ(dulm_folders(kDulmNoFileLines, input_, output_, files, log, nullptr, &failed), kDulmRunDone);
  EXPECT_EQ(failed, 0);
  std::string text = U8(log.buffer);
  EXPECT_EQ(text.find(": updated"), std::string::npos) << text;
  EXPECT_EQ(text.find("index.htm"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n\r\nTotal files: 8\r\nTotal updates: 6\r\nTotal pages dulmed: 3\r\n"
                      "Total stylesheets dulmed: 1\r\nTotal images dulmed: 1\r\n"),
            std::string::npos)
      << text;
  std::vector<std::string> names;
  for (const FileInfo& file : files.items) names.push_back(U8(path_for_person(file.name)));
  const std::string out = U8(path_for_person(output_));
  std::vector<std::string> want;
  for (const char* rest : {"/docs/page.HTML", "/docs/plain.php", "/docs/s.css", "/img/a.png", "/img/b.png",
                           "/index.htm", "/notes.shtml", "/old.txt"})
    want.push_back(out + rest);
  EXPECT_EQ(names, want);
  EXPECT_EQ(get("out/docs/plain.php"), "<p>plain</p> ");
  EXPECT_EQ(get("out/notes.shtml"), get("in/notes.shtml"));

  // The same run with its lines logs them.
  ASSERT_EQ(run(kDulmForce), kDulmRunDone);
  EXPECT_EQ(lines[4], "docs/page.HTML: same as before");
}

TEST_F(DulmRunTest, AllOptionsDisabled) {
  site();
  for (int32_t extra : {0, kDulmQuiet, kDulmNoProgress, kDulmForce}) {
    RecordingProgress progress;
    ASSERT_EQ(run(kDulmAllFeaturesOff | extra, &progress), kDulmRunAllDisabled);
    EXPECT_EQ(lines, expected({"All options are disabled.  No dulming will be performed.", "", ""}));
    EXPECT_TRUE(progress.fractions.empty());
  }
  EXPECT_TRUE(std::filesystem::is_empty(path("out")));
}

TEST_F(DulmRunTest, MetaSwitchLines) {
  put("in/a.htm", "<meta name=pravix content=none><p> a </p>", 100);
  put("in/b.htm", "<meta name=pravix content=no_minify_html><p> b </p>", 100);
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(lines, expected({
                       "a.htm: updated but no dulms due to meta",
                       "b.htm: no dulms",
                       "",
                       "Total files: 2",
                       "Total updates: 1",
                       "Total pages dulmed: 1",
                       "Total stylesheets dulmed: 0",
                       "Total images dulmed: 0",
                       "Total scripts dulmed: 0",
                       "",
                       "",
                   }));
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(lines[4], "a.htm: disabled by meta");
}

TEST_F(DulmRunTest, CancelAndProgress) {
  site();
  RecordingProgress progress;
  progress.stop_at = 2;  // while the second page is under way
  ASSERT_EQ(run(0, &progress), kDulmRunCancelled);
  EXPECT_EQ(lines, expected({
                       "docs/page.HTML: 1 stylesheets ",
                       "",
                       "Aborted by the user.",
                       "",
                       "Total files: 1",
                       "Total updates: 1",
                       "Total pages dulmed: 1",
                       "Total stylesheets dulmed: 1",
                       "Total images dulmed: 0",
                       "Total scripts dulmed: 0",
                       "",
                       "",
                   }));
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"docs/page.HTML", "docs/plain.php"}));
  EXPECT_DOUBLE_EQ(progress.fractions.front(), 0.0);

  // Uninterrupted, pass 0 runs from 0 and pass 1 from 0.5.
  RecordingProgress full;
  std::filesystem::remove_all(path("out"));
  std::filesystem::create_directory(path("out"));
  ASSERT_EQ(run(0, &full), kDulmRunDone);
  ASSERT_EQ(full.fractions.size(), 6u);
  EXPECT_LT(full.fractions[2], 0.5);
  EXPECT_GE(full.fractions[3], 0.5);
  // Without the progress bit nothing is shown.
  RecordingProgress none;
  ASSERT_EQ(run(kDulmNoProgress, &none), kDulmRunDone);
  EXPECT_TRUE(none.fractions.empty());
}

TEST_F(DulmRunTest, BadInputIsLoggedAndTheRunGoesOn) {
  put("in/a.htm", "<p>a</p>", 100);
  put("in/z.txt", "z", 100);
  // Names Linux allows: bytes that are no UTF-8, characters Windows
  // forbids, blanks at the ends.
  put("in/bad\xFF\xFEname.txt", "raw", 100);
  put("in/what?.htm", "<p> q </p>", 100);
  put("in/a:b*c.txt", "colon", 100);
  put("in/ lead and trail .txt", "blanks", 100);
  // A folder named like a page holds files of its own.
  put("in/folder.html/inner.txt", "inner", 100);
  // A pipe as a page and as another file.
  ASSERT_EQ(mkfifo(path("in/pipe.htm").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(path("in/pipe.dat").c_str(), 0644), 0);
  // The output of a file is a folder: the copy fails.
  std::filesystem::create_directories(path("out/z.txt"));
  int64_t folder_time = mtime("out/z.txt");

  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(failed, 3);
  std::vector<std::string> failures;
  for (const std::string& line : lines)
    if (line.find("FAILED!  ") != std::string::npos) failures.push_back(line.substr(0, line.find(':')));
  EXPECT_EQ(failures, (std::vector<std::string>{"pipe.htm", "pipe.dat", "z.txt"}));
  EXPECT_EQ(get("out/bad\xFF\xFEname.txt"), "raw");
  EXPECT_EQ(get("out/what?.htm"), "<p>q</p>");
  EXPECT_EQ(get("out/a:b*c.txt"), "colon");
  EXPECT_EQ(get("out/ lead and trail .txt"), "blanks");
  EXPECT_EQ(get("out/folder.html/inner.txt"), "inner");
  // The failed copy did not give the old output the file's date, so the
  // next run tries again.
  EXPECT_EQ(mtime("out/z.txt"), folder_time);
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(failed, 3);
  // The Input Folder is as it was.
  EXPECT_EQ(get("in/a.htm"), "<p>a</p>");
  EXPECT_EQ(get("in/what?.htm"), "<p> q </p>");
}

TEST_F(DulmRunTest, LargePage) {
  // A 50 MB page is dulmed in one linear pass.
  std::string chunk = "<p class=\"c\">  Some   text <b>bold</b>\n <!-- note --> more </p>\n";
  while (chunk.size() < (1u << 20)) chunk += chunk;
  {
    std::ofstream f(path("in/large.htm"), std::ios::binary);
    for (int i = 0; i < 50; ++i) f << chunk;
  }
  age("in/large.htm", 100);
  ASSERT_EQ(run(0), kDulmRunDone);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(lines[4], "large.htm: no dulms");
  char start[48];
  std::ifstream(path("out/large.htm"), std::ios::binary).read(start, sizeof(start));
  EXPECT_EQ(std::string(start, sizeof(start)), "<p class=c>Some text <b>bold</b> more</p><p clas");
}

// A run whose pages are planned by worker threads logs, writes and dates
// exactly what a run of one thread does.
TEST_F(DulmRunTest, WorkersChangeNothing) {
  // Files with fixed dates, so that two sites built at different moments
  // are the same.
  auto stamp = [&](const std::string& name, int64_t seconds) {
    std::filesystem::last_write_time(
        path(name), std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds))));
  };
  const int64_t kBase = 1600000000;
  std::vector<std::string> inputs;
  auto add = [&](const std::string& name, const std::string& content, int64_t seconds) {
    put(name, content);
    stamp(name, seconds);
    inputs.push_back(name);
  };
  auto build = [&] {
    inputs.clear();
    std::filesystem::remove_all(path("in"));
    std::filesystem::remove_all(path("out"));
    std::filesystem::create_directories(path("out"));
    add("in/a.png", tiny_png(), kBase);
    add("in/b.gif", tiny_gif(), kBase);
    add("in/s.css", "p { color : red ; background : url(b.gif) }", kBase);
    for (int d = 0; d < 4; ++d) add("in/sub" + std::to_string(d) + "/j.js", "j();", kBase);
    for (int k = 0; k < 40; ++k) {
      std::string page = "<html><body>  <p> page " + std::to_string(k) + " </p>";
      if (k % 2) page += "<img src=../a.png>";
      if (k % 3) page += "<link rel=stylesheet href=/s.css>";
      if (k % 5 == 0) page += "<script src=j.js></script>";
      if (k % 7 == 0) page += "<meta name=pravix content=none>";
      // A page as another page's resource: done in its turn.
      if (k == 11) page += "<img src=../p12.htm>";
      add("in/sub" + std::to_string(k % 4) + "/p" + std::to_string(k) + ".htm", page + "</body></html>", kBase + 100);
    }
    add("in/p12.htm", "<p>twelve</p>", kBase + 100);
    // Names that differ in case only.
    add("in/Case.htm", "<p>upper</p>", kBase + 100);
    add("in/case.htm", "<p>lower</p>", kBase + 100);
    ASSERT_EQ(mkfifo(path("in/pipe.htm").c_str(), 0644), 0);
  };
  // The log, and for each input file whether it kept its date, and its
  // output with whether that has the input's date.
  auto snapshot = [&](int workers, int32_t word) {
    dulm_workers_set(workers);
    EXPECT_EQ(run(word), kDulmRunDone);
    std::vector<std::string> s = lines;
    for (const std::string& in : inputs) {
      std::string out = "out" + in.substr(2);
      bool kept = mtime(in) / 1000000000 <= kBase + 100;
      bool dated = exists(out) && mtime(out) / 1000000000 == mtime(in) / 1000000000;
      s.push_back(in + (kept ? " kept" : " touched") + " | " + (exists(out) ? get(out) : "(none)") +
                  (dated ? " | dated" : " | undated"));
    }
    return s;
  };
  auto series = [&](int workers) {
    std::vector<std::vector<std::string>> all;
    build();
    all.push_back(snapshot(workers, 0));
    all.push_back(snapshot(workers, 0));
    all.push_back(snapshot(workers, kDulmForce));
    // A resource changes: the pages that link it are done again.
    put("in/a.png", tiny_gif());
    stamp("in/a.png", kBase + 50);
    all.push_back(snapshot(workers, 0));
    return all;
  };
  std::vector<std::vector<std::string>> one = series(1);
  std::vector<std::vector<std::string>> four = series(4);
  dulm_workers_set(0);
  ASSERT_EQ(one.size(), four.size());
  for (size_t k = 0; k < one.size(); ++k) {
    ASSERT_EQ(one[k].size(), four[k].size()) << "run " << k;
    for (size_t line = 0; line < one[k].size(); ++line) EXPECT_EQ(one[k][line], four[k][line]) << "run " << k;
  }
  EXPECT_GT(one[0].size(), 100u);
  // The last run gave the pages that link the changed image a new date.
  EXPECT_NE(std::find(one[3].begin(), one[3].end(),
                      "in/sub1/p1.htm touched | <html><body><p>page 1</p><img src=\"data:image/gif;base64," + base64(tiny_gif()) +
                          "\"><style>p{color:red;background:url(data:image/gif;base64," + base64(tiny_gif()) +
                          ")}</style></body></html> | dated"),
            one[3].end());
}

// A run never waits for the disk: not for the pages it writes, not for the
// files it copies, not for the dates it sets (here every page is done again
// because the sheet they share got a new date, and each page gets a new
// date of its own).
TEST_F(DulmRunTest, ARunSyncsNothing) {
  site();
  for (int k = 0; k < 12; ++k)
    put("in/docs/more" + std::to_string(k) + ".htm", "<link rel=stylesheet href=s.css><p> " + std::to_string(k) + "</p>", 100);
  EXPECT_EXIT(
      {
        sync_calls_forbid();
        dulm_workers_set(4);
        bool ok = run(0) == kDulmRunDone && failed == 0;
        put("in/docs/s.css", "p { color : red }", 200);
        ok = ok && run(0) == kDulmRunDone && failed == 0 &&
             mtime("in/docs/more0.htm") / 1000000000 > static_cast<int64_t>(::time(nullptr)) - 50;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DulmRunTest, FolderPairs) {
  std::filesystem::create_directories(path("in/out"));
  std::filesystem::create_directory_symlink(path("in"), path("alias"));
  struct Case {
    std::string input, output;
    const char* problem;
  } cases[] = {
      {"in", "out", nullptr},
      {"in", "in", "The Input Folder cannot be the same as the Output Folder."},
      {"in", "IN", "The Input Folder cannot be the same as the Output Folder."},
      {"alias", "in", "The Input Folder cannot be the same as the Output Folder."},
      {"in", "in/out", "The Output Folder cannot be inside the Input Folder."},
      {"in", "in/new/deeper", "The Output Folder cannot be inside the Input Folder."},
      {"alias", "in/out", "The Output Folder cannot be inside the Input Folder."},
      {"in/out", "in", "The Input Folder cannot be inside the Output Folder."},
      {"alias/out", "in", "The Input Folder cannot be inside the Output Folder."},
      {"in/out/..", "in/out", "The Output Folder cannot be inside the Input Folder."},
      {"in", "inner", nullptr},
  };
  for (const Case& c : cases) {
    const char* problem = dulm_folder_pair_problem(wide(c.input), wide(c.output));
    EXPECT_STREQ(problem, c.problem) << c.input << " -> " << c.output;
  }
}

// A file reached through a link belongs to the site when the link leads to
// a place inside the Input Folder, however it gets there: through "..",
// through other links, through a folder that is itself a link.
TEST_F(DulmRunTest, LinksInsideAndOutsideTheInputFolder) {
  put("in/en/a.htm", "a");
  put("in/img.png", "i");
  put("secret.png", "s");
  put("away/x.png", "x");
  std::filesystem::create_directories(path("in/fr"));
  std::filesystem::create_directories(path("in/deep/er"));
  std::filesystem::create_directory_symlink("../away", path("in/outdir"));
  std::filesystem::create_directory_symlink("en", path("in/alias"));
  struct Case {
    const char* link;
    const char* target;
    bool outside;
  } cases[] = {
      {"in/fr/a.htm", "../en/a.htm", false},
      {"in/b.png", "./deep/er/../../img.png", false},
      {"in/c.png", "../secret.png", true},
      {"in/deep/er/d.png", "../../../secret.png", true},
      {"in/e.png", "c.png", true},                // a link to a link that leads out
      {"in/f.png", "fr/a.htm", false},            // a link to a link that stays in
      {"in/g.png", "outdir/x.png", true},         // through a folder link that leads out
      {"in/h.htm", "alias/a.htm", false},         // through a folder link that stays in
      {"in/deep/i.png", "../../in/img.png", false},  // out of the folder and back in
  };
  for (const Case& c : cases) std::filesystem::create_symlink(c.target, path(c.link));
  DulmFileList files;
  dulm_files_list(files, input_);
  for (const Case& c : cases) {
    String name = wide(c.link);
    const FileInfo* found = nullptr;
    for (const FileInfo& f : files.items)
      if (f.name.length == name.length && std::memcmp(f.name.data, name.data, static_cast<size_t>(name.length)) == 0)
        found = &f;
    ASSERT_NE(found, nullptr) << c.link;
    EXPECT_EQ((found->user & kDulmEntryOutside) != 0, c.outside) << c.link << " -> " << c.target;
  }
  // A file inside a folder link that leads out is outside too.
  String x = wide("in/outdir/x.png");
  bool outdir_listed = false;
  for (const FileInfo& f : files.items)
    if (f.name.length == x.length && std::memcmp(f.name.data, x.data, static_cast<size_t>(x.length)) == 0) {
      outdir_listed = true;
      EXPECT_NE(f.user & kDulmEntryOutside, 0u);
    }
  EXPECT_TRUE(outdir_listed);
}

// Linux folders may hold names that differ only in case: each is copied or
// dulmed to its own output, with its own content, on every run.
TEST_F(DulmRunTest, NamesDifferingOnlyInCaseStayApart) {
  put("in/CaseA.htm", "<p>upper</p>", 100);
  put("in/casea.htm", "<p>lower</p>", 100);
  put("in/Notes.txt", "upper notes", 100);
  put("in/notes.txt", "lower notes", 100);
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(run(0), kDulmRunDone) << pass;
    EXPECT_EQ(failed, 0) << pass;
    EXPECT_EQ(get("out/CaseA.htm"), "<p>upper</p> ") << pass;
    EXPECT_EQ(get("out/casea.htm"), "<p>lower</p> ") << pass;
    EXPECT_EQ(get("out/Notes.txt"), "upper notes") << pass;
    EXPECT_EQ(get("out/notes.txt"), "lower notes") << pass;
  }
  size_t outputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(path("out"))) outputs += entry.is_regular_file();
  EXPECT_EQ(outputs, 4u);
}

TEST_F(DulmRunTest, LogFile) {
  // Pointed at a writable state folder: the log starts with FF FE and holds
  // UTF-16 little-endian text.
  setenv("XDG_STATE_HOME", path("state").c_str(), 1);
  String location;
  ASSERT_TRUE(dulm_log_path_get(&location));
  String log = wide_string(u"Pravix 2.0 \r\n\u00e9\r\n");
  ASSERT_EQ(dulm_log_save(log), kFileSuccess);
  String saved;
  ASSERT_EQ(file_load_w(location.w_str(), &saved), kFileSuccess);
  EXPECT_EQ(bytes_of(saved), std::string("\xFF\xFE", 2) + bytes_of(log));
  unsetenv("XDG_STATE_HOME");
}

}  // namespace
