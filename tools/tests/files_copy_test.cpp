// Copying files headless: the common root of a list, and a run over a
// temporary tree with one file the running user cannot read (as root the
// run is made as nobody in a child process), a link out of its folder, the
// folder structure kept, the modification time kept, the replacement modes
// on a second run, a file copied onto itself, an abort, and the report.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/tests/settings_test_support.h"
#include "tools/copy/tw_files_copy.h"

namespace {

namespace fs = std::filesystem;

// Roots end at whole folder names: "/a/b/x" and "/a/bc/y" share the text "/a/b" but give "/a". A
// single file gives its own folder, files that share only the top give "/", and an empty list
// gives an empty root.
TEST(FilesCopyRootTest, CommonRootOfLists) {
  struct Case {
    std::vector<std::string> files;
    const char* root;
  };
  const Case cases[] = {
      {{"/a/x.txt", "/a/b/y.txt"}, "/a"},
      {{"/a/b/x", "/a/bc/y"}, "/a"},
      {{"/a/b/x"}, "/a/b"},
      {{"/x", "/y/z"}, "/"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(files_common_root(c.files), c.root) << c.files.size();
}

// Each test works in a tree below root_. Tests that need a file the copy cannot read go through
// run_unprivileged; the others call files_copy_run directly.
class FilesCopyTest : public SettingsHome {
 protected:
  std::string path(const std::string& relative) { return root_ + "/" + relative; }
  void write(const std::string& relative, const std::string& text) {
    // An output stream does not create folders, so without this a nested path would silently write
    // nothing.
    fs::create_directories(fs::path(path(relative)).parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next step looks at the file.
    std::ofstream(path(relative)) << text;
  }
  static std::string read(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The run, as a user who cannot read "secret.txt": as root in a child
  // process that has become nobody.
  FilesCopyResult run_unprivileged(const std::vector<std::string>& files, const std::string& destination,
                                   CopyReplaceMode mode, bool keep) {
    // Permission bits already bind an ordinary user, so no child is needed and the full result
    // comes back.
    if (::geteuid() != 0) return files_copy_run(files, destination, mode, keep);
    constexpr uid_t kNobody = 65534;
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
      // The child must be able to enter the tree and write its output there, while secret.txt
      // keeps its root owner and stays unreadable to it. lchown changes a link itself, not the
      // file it points to.
      if (e.path().filename() != "secret.txt") (void)!::lchown(e.path().c_str(), kNobody, kNobody);
    }
    (void)!::chown(root_.c_str(), kNobody, kNobody);
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_fds[0]);
      // The group goes first, because after setuid the process may no longer change it. Exit code
      // 3 fails the status check in the parent.
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
      FilesCopyResult r = files_copy_run(files, destination, mode, keep);
      // Only these two counts and the report cross the pipe, as in "3 1\n" and then the report. As
      // root, the other counts and the abort flag keep their defaults in the returned result.
      const std::string out = std::to_string(r.counts.copied) + " " + std::to_string(r.counts.errors) + "\n" + r.report;
      (void)!::write(pipe_fds[1], out.data(), out.size());
      ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string out;
    char buffer[4096];
    // The pipe is drained before waitpid, since a child with a report larger than the pipe holds
    // would block in write. The loop ends only once every write end is closed, the parent's own
    // included.
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FilesCopyResult r;
    // The report has line ends of its own, so the split is at the first one.
    const size_t line = out.find('\n');
    if (line == std::string::npos) return r;
    std::sscanf(out.c_str(), "%d %d", &r.counts.copied, &r.counts.errors);
    r.report = out.substr(line + 1);
    return r;
  }
};

TEST_F(FilesCopyTest, AnUnreadableFileIsReportedAndTheRunGoesOn) {
  write("src/a/x.txt", "x");
  write("src/a/b/y.txt", "y");
  write("src/a/secret.txt", "secret");
  write("elsewhere/z.txt", "z");
  fs::create_symlink(path("elsewhere/z.txt"), path("src/a/out.txt"));
  ::chmod(path("src/a/secret.txt").c_str(), 0600);
  // Mode 0 shuts out even the owner. As root the 0600 set above is enough, because the child runs
  // as another user.
  if (::geteuid() != 0) ::chmod(path("src/a/secret.txt").c_str(), 0);
  // An old modification time, which the copy keeps.
  const auto old = fs::last_write_time(path("src/a/x.txt")) - std::chrono::hours(48);
  fs::last_write_time(path("src/a/x.txt"), old);
  fs::create_directories(path("out"));
  const std::vector<std::string> files = {path("src/a/x.txt"), path("src/a/b/y.txt"), path("src/a/secret.txt"),
                                          path("src/a/out.txt")};

  FilesCopyResult r = run_unprivileged(files, path("out"), CopyReplaceMode::IfNewer, true);
  // The three are x.txt, y.txt and the file behind the link; secret.txt is the one error.
  EXPECT_EQ(r.counts.copied, 3) << r.report;
  EXPECT_EQ(r.counts.errors, 1) << r.report;
  EXPECT_EQ(read(path("out/x.txt")), "x");
  EXPECT_EQ(read(path("out/b/y.txt")), "y");
  EXPECT_EQ(read(path("out/out.txt")), "z");
  // Passes when the target is missing or holds anything but the secret text.
  EXPECT_FALSE(fs::exists(path("out/secret.txt")) && read(path("out/secret.txt")) == "secret");
  const auto kept = std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(path("out/x.txt")) - old);
  // A copy stamped with the current time would be about 172800 seconds off, far outside this
  // tolerance.
  EXPECT_LE(std::abs(kept.count()), 2);
  // The report does not follow the order of the list: folder b comes before its parent, and
  // out.txt and secret.txt come before x.txt.
  const std::string head = "File Copy Operation\r\n\r\nDestination: " + path("out") + "\r\nCommon Root: " + path("src/a") +
                           "\r\n\r\nFolder: " + path("src/a/b") + "/\r\ny.txt: ok\r\n\r\nFolder: " + path("src/a") +
                           "/\r\nout.txt: ok (a link to " + path("elsewhere/z.txt") +
                           ")\r\nsecret.txt: COPY FAILED!\r\n";
  EXPECT_EQ(r.report.substr(0, head.size()), head) << r.report;
  EXPECT_NE(r.report.find("x.txt: ok\r\n\r\n\r\nFiles copied: 3\r\nErrors: 1\r\n"), std::string::npos) << r.report;
}

TEST_F(FilesCopyTest, ReplacementModesSameFileFlatCopyAndAbort) {
  write("src/x.txt", "x");
  write("src/sub/y.txt", "y");
  fs::create_directories(path("out"));
  const std::vector<std::string> files = {path("src/x.txt"), path("src/sub/y.txt")};
  // Without the folder structure, src/sub/y.txt lands directly in out, and the report names no
  // common root.
  FilesCopyResult first = files_copy_run(files, path("out"), CopyReplaceMode::Always, false);
  EXPECT_EQ(first.counts.copied, 2);
  EXPECT_TRUE(fs::exists(path("out/y.txt")));
  EXPECT_EQ(first.report.find("Common Root"), std::string::npos);

  // Both files count as unchanged only if the first run gave the copies the times of their
  // sources.
  FilesCopyResult same_dates = files_copy_run(files, path("out"), CopyReplaceMode::IfNewer, false);
  EXPECT_EQ(same_dates.counts.unchanged, 2);
  EXPECT_NE(same_dates.report.find("Files copied: 0\r\nTotal unchanged: 2\r\n"), std::string::npos)
      << same_dates.report;
  // A newer target is left alone.
  fs::last_write_time(path("out/x.txt"), fs::last_write_time(path("src/x.txt")) + std::chrono::hours(1));
  FilesCopyResult older = files_copy_run({path("src/x.txt")}, path("out"), CopyReplaceMode::IfNewer, false);
  EXPECT_NE(older.report.find("x.txt: source file is older\r\n"), std::string::npos) << older.report;
  EXPECT_NE(older.report.find("Target file was newer: 1\r\n"), std::string::npos);
  FilesCopyResult never = files_copy_run(files, path("out"), CopyReplaceMode::Never, false);
  EXPECT_EQ(never.counts.already_exists, 2);
  EXPECT_NE(never.report.find("File already exists: 2\r\n"), std::string::npos);

  // The destination is the source's own folder, so source and target are one file, which even
  // Always must not copy.
  FilesCopyResult onto_itself = files_copy_run({path("src/x.txt")}, path("src"), CopyReplaceMode::Always, false);
  EXPECT_NE(onto_itself.report.find("x.txt: SAME FILE!\r\n"), std::string::npos);
  EXPECT_EQ(onto_itself.counts.copied, 0);

  int asked = 0;
  // The callback answers true on its second call, which has to end the run as aborted.
  FilesCopyResult stopped = files_copy_run(files, path("out2"), CopyReplaceMode::Always, false,
                                           [&](double, const std::string&) { return ++asked == 2; });
  EXPECT_TRUE(stopped.aborted);
  EXPECT_NE(stopped.report.find("ABORTED BY USER\r\n"), std::string::npos);
}

}  // namespace
