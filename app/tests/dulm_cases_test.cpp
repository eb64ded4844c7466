// `pravix /ms` on folders made the way an unlucky or hostile user makes
// them: nested folder pairs, links, relative forms, odd names, unreadable
// folders, over-long paths, a full disk and pages that would grow without
// bound. Each case checks the exit code, that the log is UTF-8, that the
// Input Folder keeps its content, the output, and that a plain rerun ends
// as a clean run would.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/tests/program_test_support.h"
#include "dulm/tests/test_support.h"
#include "platform/tests/unprivileged.h"

namespace {

// Every file below a folder (regular files by content, links by target),
// by path; folders as "path/". Paths of any length are walked through
// folder handles.
void tree_snapshot_at(int dir, const std::string& prefix, std::map<std::string, std::string>* out) {
  int fd = dup(dir);
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    (*out)[prefix + "(unreadable)"] = "";
    return;
  }
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      ssize_t n = readlinkat(dir, name.c_str(), target, sizeof target);
      (*out)[prefix + name] = "-> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      (*out)[prefix + name + "/"] = "";
      int sub = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (sub >= 0) {
        tree_snapshot_at(sub, prefix + name + "/", out);
        close(sub);
      } else {
        (*out)[prefix + name + "/(unreadable)"] = "";
      }
    } else if (S_ISREG(st.st_mode)) {
      std::string content;
      int f = openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC);
      if (f >= 0) {
        content = program_read_all(f);
        close(f);
      }
      (*out)[prefix + name] = content;
    } else {
      (*out)[prefix + name] = "(special)";
    }
  }
  closedir(d);
}

std::map<std::string, std::string> tree_snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return out;
  tree_snapshot_at(dir, "", &out);
  close(dir);
  return out;
}

bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// A chain of folders below base whose last file's path is longer than the
// system takes; made and removed through folder handles.
constexpr int kDeepLevels = 17;
const std::string kDeepName(250, 'd');

void deep_make(const std::string& base) {
  int dir = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < kDeepLevels; ++level) {
    mkdirat(dir, kDeepName.c_str(), 0755);
    int next = openat(dir, kDeepName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(dir);
    dir = next;
  }
  int f = openat(dir, "deep.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (f >= 0) {
    if (write(f, "deep", 4) != 4) ADD_FAILURE();
    close(f);
  }
  close(dir);
}

void deep_remove_at(int dir) {
  int fd = dup(dir);
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return;
  }
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  for (const std::string& name : names) {
    if (unlinkat(dir, name.c_str(), 0) == 0) continue;
    int sub = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (sub >= 0) {
      deep_remove_at(sub);
      close(sub);
    }
    unlinkat(dir, name.c_str(), AT_REMOVEDIR);
  }
}

// A real PNG of exactly n bytes (the image and then zero bytes).
std::string png_of_size(size_t n) { return tiny_png() + std::string(n - tiny_png().size(), '\0'); }

class DulmCases : public ProgramTest {
 public:
  // The cases' fixture makers work through these.
  using ProgramTest::get;
  using ProgramTest::path;
  using ProgramTest::put;
  using ProgramTest::root_;
  using ProgramTest::run;

 protected:
  void TearDown() override {
    if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
    int dir = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      // The over-long chain cannot be removed by path.
      int in = openat(dir, "deep", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (in >= 0) {
        deep_remove_at(in);
        close(in);
      }
      close(dir);
    }
    ProgramTest::TearDown();
  }

  std::string mounted_;

 public:
  std::string& mounted() { return mounted_; }
};

struct Case {
  const char* name;
  std::string folder;  // below the temporary folder: holds in/ and out/
  std::function<void(DulmCases&, RunOptions&, std::vector<std::string>&)> make;
  int code;        // of the first run
  int rerun_code;  // of a plain rerun
  std::vector<std::string> log_has;  // lines of the first run's log (or standard error), in part
  std::function<void(DulmCases&, const std::map<std::string, std::string>& out)> check;  // after the first run
  std::function<void(DulmCases&)> before_rerun;
  // A clean run into another folder makes the same output (not so where a
  // link leads to the Output Folder: into another folder it is followed).
  bool clean_compare = true;
  // Whether a rerun is worth its time (not for a failure that the input
  // itself makes, which a rerun meets again).
  bool rerun = true;
};

TEST_F(DulmCases, EachCaseEndsWithItsInputKeptAndARerunThatRepairs) {
  const bool root = geteuid() == 0;
  std::vector<Case> cases = {
      {"input inside the output", "nest1",
       [](DulmCases& t, RunOptions&, std::vector<std::string>& args) {
         t.put("nest1/out/in/a.txt", "a");
         args = {"/ms", "nest1/out/in", "nest1/out"};
       },
       255, 255, {"Error", "The Input Folder cannot be inside the Output Folder."},
       [](DulmCases&, const std::map<std::string, std::string>& out) {
         EXPECT_EQ(out, (std::map<std::string, std::string>{{"in/", ""}, {"in/a.txt", "a"}}));
       },
       nullptr},
      {"output inside the input through a link", "nest2",
       [](DulmCases& t, RunOptions&, std::vector<std::string>& args) {
         t.put("nest2/in/a.txt", "a");
         std::filesystem::create_directories(t.path("nest2/in/sub/deeper"));
         std::filesystem::create_directory_symlink(t.path("nest2/in/sub"), t.path("nest2/out"));
         args = {"/ms", "nest2/in", "nest2/out/deeper"};
       },
       255, 255, {"Error", "The Output Folder cannot be inside the Input Folder."}, nullptr, nullptr},
      {"a link in the input that leads to the output", "link",
       [](DulmCases& t, RunOptions&, std::vector<std::string>& args) {
         t.put("link/in/a.htm", "<p> a </p>");
         t.put("link/in/b.txt", "b");
         std::filesystem::create_directory_symlink("../out", t.path("link/in/dist"));
         // A link to a folder it is in, and one out of the folder, which is
         // copied as it is placed.
         std::filesystem::create_directory_symlink(".", t.path("link/in/loop"));
         t.put("link/elsewhere/e.txt", "e");
         std::filesystem::create_directory_symlink("../elsewhere", t.path("link/in/ext"));
         args = {"/ms", t.path("link/in"), t.path("link/out")};
       },
       0, 0, {"a.htm: no dulms", "b.txt: updated", "ext/e.txt: updated", "Total files: 3"},
       [](DulmCases&, const std::map<std::string, std::string>& out) {
         EXPECT_EQ(out, (std::map<std::string, std::string>{
                            {"a.htm", "<p>a</p>"}, {"b.txt", "b"}, {"ext/", ""}, {"ext/e.txt", "e"}}));
       },
       nullptr, false},
      {"relative folders with \"/\", \".\", \"..\" and a trailing \"/\"", "rel",
       [](DulmCases& t, RunOptions& o, std::vector<std::string>& args) {
         t.put("rel/in/site/public/p.htm", "<p> p </p>");
         t.put("rel/in/site/public/s/x.txt", "x");
         std::filesystem::create_directories(t.path("rel/out/sub"));
         o.directory = t.path("rel");
         args = {"/ms", "in/site/./public/", "out/../out/sub/"};
       },
       0, 0,
       {"\r\nInput folder: " + path("rel/in/site/public") + "\r\nOutput folder: " + path("rel/out/sub") + "\r\n",
        "p.htm: no dulms", "s/x.txt: updated"},
       [](DulmCases&, const std::map<std::string, std::string>& out) {
         EXPECT_EQ(out, (std::map<std::string, std::string>{
                            {"sub/", ""}, {"sub/p.htm", "<p>p</p>"}, {"sub/s/", ""}, {"sub/s/x.txt", "x"}}));
       },
       nullptr},
      {"a page that would grow past the limit", "big",
       [](DulmCases& t, RunOptions&, std::vector<std::string>& args) {
         t.put("big/in/i.png", png_of_size(99990));
         std::string page;
         for (int k = 0; k < 2100; ++k) page += "<img src=i.png>";
         t.put("big/in/big.htm", page);
         t.put("big/in/ok.htm", "<img src=i.png>");
         args = {"/ms", t.path("big/in"), t.path("big/out")};
       },
       1, 1, {"big.htm: FAILED!  The page would be larger than 256 MB with the files it embeds.", "ok.htm: 1 images "},
       [](DulmCases& t, const std::map<std::string, std::string>& out) {
         EXPECT_EQ(out.count("big.htm"), 0u);
         EXPECT_EQ(out.at("i.png"), png_of_size(99990));
         EXPECT_EQ(out.at("ok.htm").substr(0, 31), "<img src=data:image/png;base64,");
       },
       nullptr, true, false},
      {"names Windows forbids, private-use characters, bytes that are no UTF-8, folders that differ in case",
       "names",
       [](DulmCases& t, RunOptions&, std::vector<std::string>& args) {
         const char* files[] = {"e:f.txt", "e\xEF\x80\xBA" "f.txt", "a\xFF" "b.txt", "a\xEF\x83\xBF" "b.txt",
                                "back\\slash", "back\xEF\x81\x9C" "slash", "nl\nname.txt", "Sub/x.txt", "sub/x.txt",
                                "sub/X.txt", "Sub/sub/y.txt", "sub/Sub/y.txt"};
         for (const char* f : files) t.put(std::string("names/in/") + f, std::string("content of ") + f);
         args = {"/ms", t.path("names/in"), t.path("names/out")};
       },
       0, 0, {"nl\\x0Aname.txt: updated", "a\\xFFb.txt: updated", "a\xEF\x83\xBF" "b.txt: updated", "Total files: 12"},
       [](DulmCases& t, const std::map<std::string, std::string>& out) {
         EXPECT_EQ(out, tree_snapshot(t.path("names/in")));
       },
       nullptr},
      {"a folder that cannot be read", "locked",
       [root](DulmCases& t, RunOptions& o, std::vector<std::string>& args) {
         t.put("locked/in/a.txt", "a");
         t.put("locked/in/closed/secret.txt", "s");
         std::filesystem::create_directories(t.path("locked/out"));
         std::filesystem::create_directories(t.path("locked/home/run"));
         chmod(t.path("locked/home/run").c_str(), 0700);
         if (root) {
           // Root reads every folder: the run is made as nobody.
           chmod(t.root_.c_str(), 0755);
           for (const auto& e : std::filesystem::recursive_directory_iterator(t.path("locked")))
             lchown(e.path().c_str(), kNobodyUser, kNobodyUser);
           lchown(t.path("locked").c_str(), kNobodyUser, kNobodyUser);
           o.user = kNobodyUser;
         }
         o.home = t.path("locked/home");
         chmod(t.path("locked/in/closed").c_str(), 0);
         args = {"/ms", t.path("locked/in"), t.path("locked/out")};
       },
       1, 0, {"closed: FAILED!  Permission denied.", "a.txt: updated"},
       [](DulmCases&, const std::map<std::string, std::string>& out) {
         EXPECT_EQ(out, (std::map<std::string, std::string>{{"a.txt", "a"}}));
       },
       [](DulmCases& t) { chmod(t.path("locked/in/closed").c_str(), 0755); }},
      {"a path longer than the system takes", "deep",
       [](DulmCases& t, RunOptions&, std::vector<std::string>& args) {
         t.put("deep/in/a.txt", "a");
         deep_make(t.path("deep/in"));
         args = {"/ms", t.path("deep/in"), t.path("deep/out")};
       },
       1, 1, {": FAILED!  File name too long.", "a.txt: updated"},
       [](DulmCases& t, const std::map<std::string, std::string>& out) {
         EXPECT_EQ(out.at("a.txt"), "a");
         // The chain is made as far as it goes; no file is missing silently.
         EXPECT_EQ(out.count("deep.txt"), 0u);
       },
       nullptr},
      {"a full disk", "full",
       [](DulmCases& t, RunOptions& o, std::vector<std::string>& args) {
         t.put("full/in/page.htm", "<p> old </p>");
         t.put("full/in/small.txt", "small");
         // Older than the change below by more than the two seconds within
         // which dates count as equal.
         std::filesystem::last_write_time(t.path("full/in/page.htm"),
                                          std::filesystem::file_time_type::clock::now() - std::chrono::seconds(100));
         std::filesystem::create_directories(t.path("full/out"));
         // Where the test may mount a file system, a small one; else a limit
         // of the file size for the program.
         if (mount("tmpfs", t.path("full/out").c_str(), "tmpfs", 0, "size=64k") == 0) {
           t.mounted() = t.path("full/out");
         }
         EXPECT_EQ(t.run({"/ms", t.path("full/in"), t.path("full/out"), "/q"}).code, 0);
         // The page grows beyond what fits, and a large file comes.
         t.put("full/in/page.htm", "<p> new </p>" + std::string(200000, 'x'));
         t.put("full/in/large.bin", std::string(300000, 'L'));
         if (t.mounted().empty()) o.file_size_limit = 65536;
         args = {"/ms", t.path("full/in"), t.path("full/out")};
       },
       1, 0, {"page.htm: FAILED!  No space left on device.", "large.bin: FAILED!  No space left on device."},
       [](DulmCases&, const std::map<std::string, std::string>& out) {
         // The old page is still whole; nothing half-written is left.
         EXPECT_EQ(out, (std::map<std::string, std::string>{{"page.htm", "<p>old</p>"}, {"small.txt", "small"}}));
       },
       [](DulmCases& t) {
         if (!t.mounted().empty()) mount("tmpfs", t.mounted().c_str(), "tmpfs", MS_REMOUNT, "size=4m");
       }},
      {"a nested site: each page embeds what its browser loads", "site",
       [](DulmCases& t, RunOptions&, std::vector<std::string>& args) {
         t.put("site/in/style/a.css", "p { color : red }");
         t.put("site/in/a.css", "p { color : blue }");
         t.put("site/in/img/b.png", tiny_gif());
         t.put("site/in/docs/img/b.png", tiny_png());
         t.put("site/in/docs/page.htm", "<link rel=stylesheet href=../style/a.css><img src=img/b.png>");
         t.put("site/in/docs/rooted.htm", "<link rel=stylesheet href=/a.css><img src=/img/b.png>");
         t.put("site/in/index.htm", "<link rel=stylesheet href=a.css><img src=img/b.png>");
         args = {"/ms", t.path("site/in"), t.path("site/out")};
       },
       0, 0, {"docs/page.htm: 1 images 1 stylesheets ", "index.htm: 1 images 1 stylesheets "},
       [](DulmCases&, const std::map<std::string, std::string>& out) {
         std::string png = "<img src=\"data:image/png;base64," + base64(tiny_png()) + "\">";
         std::string gif = "<img src=\"data:image/gif;base64," + base64(tiny_gif()) + "\">";
         EXPECT_EQ(out.at("docs/page.htm"), "<style>p{color:red}</style> " + png);
         EXPECT_EQ(out.at("docs/rooted.htm"), "<style>p{color:blue}</style> " + gif);
         EXPECT_EQ(out.at("index.htm"), "<style>p{color:blue}</style> " + gif);
       },
       nullptr},
  };

  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(path(c.folder));
    RunOptions options;
    std::vector<std::string> args;
    c.make(*this, options, args);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path(c.folder + "/out"), ec)))
      std::filesystem::create_directories(path(c.folder + "/out"));
    std::map<std::string, std::string> input = tree_snapshot(path(c.folder + "/in"));
    Outcome o = run(args, options);
    EXPECT_EQ(o.code, c.code) << o.out << o.err;
    EXPECT_TRUE(valid_utf8(o.out));
    std::string shown = o.code == 255 ? o.err : o.out;
    for (const std::string& line : c.log_has) EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    EXPECT_EQ(tree_snapshot(path(c.folder + "/in")), input);
    if (c.check) c.check(*this, tree_snapshot(path(c.folder + "/out")));
    // A plain rerun: the failures that were the run's own are repaired, and
    // a third run finds nothing to do.
    if (!c.rerun) continue;
    if (c.before_rerun) c.before_rerun(*this);
    options.file_size_limit = -1;
    Outcome again = run(args, options);
    EXPECT_EQ(again.code, c.rerun_code) << again.out << again.err;
    EXPECT_EQ(tree_snapshot(path(c.folder + "/in")), input);
    if (c.rerun_code == 0 && c.clean_compare) {
      Outcome third = run(args, options);
      EXPECT_EQ(third.code, 0);
      EXPECT_NE(third.out.find("\r\nTotal updates: 0\r\n"), std::string::npos) << third.out;
      // The output is now what a clean run into an empty folder makes.
      std::map<std::string, std::string> repaired = tree_snapshot(path(c.folder + "/out"));
      std::string clean = c.folder + "/clean";
      std::filesystem::create_directories(path(clean));
      if (options.user >= 0) lchown(path(clean).c_str(), static_cast<uid_t>(options.user), static_cast<gid_t>(options.user));
      std::vector<std::string> to_clean = args;
      to_clean.back() = path(clean);
      if (c.folder == "rel") {
        std::filesystem::create_directories(path(clean + "/sub"));
        to_clean.back() = path(clean + "/sub");
      }
      EXPECT_EQ(run(to_clean, options).code, 0);
      EXPECT_EQ(tree_snapshot(path(clean)), repaired);
    }
    if (!mounted_.empty()) {
      umount2(mounted_.c_str(), MNT_DETACH);
      mounted_.clear();
    }
  }
}

}  // namespace
