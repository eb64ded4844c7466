// Replicate's report when the server refuses files, as a person meets it:
// the real `pravix` on an X server of its own (Xvfb, 1600 x 1000), bare and
// under openbox, F7 and Return against pure-ftpd whose folder "ro" its user
// may not write. Three files go up, thirty are refused. The report is a
// framed window inside the screen, its first lines say what happened (how
// many files went up, how many the server refused and its reason), its
// details scroll, and Ctrl+C copies all of it. Then Browse of the Remote
// path: a folder made in "ro" with Create Folder is refused, and the
// report says that the server refused it and why. Screenshots in
// test/journey/ of the build tree: replicate-report-<bare|wm>.png (the
// report), -end.png (scrolled to its end), -picker-ro.png and
// -refused-folder.png.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "app/tests/journey_x11_support.h"
#include "net/tests/ftp_servers.h"

namespace {

class ReplicateReportUnderX : public JourneyDesktopTest {
 protected:
  std::string cannot_run() {
    if (!skip_.empty()) return skip_;
    if (test_servers::PureFtpd::program().empty()) {
      if (test_servers::server_required()) ADD_FAILURE() << "pure-ftpd is missing; scripts/install-deps installs it";
      return "pure-ftpd is not installed (scripts/install-deps installs it)";
    }
    return "";
  }

  // The report of the upload. The upload's progress window has the same
  // title and goes before the report comes: the report is an "Upload"
  // window after another one, or the first one once it stays unchanged
  // for three seconds (a progress window changes with every file).
  XObserver::Id report_wait() {
    XObserver::Id first = 0;
    std::vector<uint32_t> last;
    int still = 0;
    for (int i = 0; i < 1200; ++i) {
      std::vector<XObserver::Id> ids = windows_named("Upload");
      if (ids.empty()) {
        settle(100);
        continue;
      }
      const XObserver::Id now = ids.back();
      if (first == 0) first = now;
      if (now != first) return now;
      const JourneyRect r = rect_of(now);
      std::vector<uint32_t> pixels = observer_->pixels(r.x, r.y, r.width, r.height);
      if (!pixels.empty() && pixels == last) {
        if (++still >= 6) return now;
      } else {
        still = 0;
        last = std::move(pixels);
      }
      settle(500);
    }
    return 0;
  }

  void walk(Desktop desktop, const std::string& name) {
    test_servers::PureFtpd server;
    ASSERT_NE(server.port, 0) << "pure-ftpd did not start";
    // "www" belongs to the server's user; "ro" in it does not and is
    // read-only, so the server refuses to store there.
    const test_servers::ServedUser user = test_servers::served_user(false);
    const std::string www = server.root + "/www", ro = www + "/ro";
    std::filesystem::create_directories(ro);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(www.c_str(), user.uid, user.gid), 0);
    }
    ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);

    for (const char* page : {"a.html", "b.html", "c.html"}) put(std::string("out/") + page, page);
    for (int i = 1; i <= 30; ++i) put("out/ro/page " + std::to_string(100 + i) + ".html", "refused");
    const std::string project = path(name + ".dulm");
    ASSERT_EQ(peer("write", project,
                   {"TargetPath=" + stored("out"), "Server=127.0.0.1", "Port=" + std::to_string(server.port),
                    "User=" + std::string(test_servers::kFtpTestUser),
                    "Password=" + std::string(test_servers::kFtpTestPassword), "RemotePath=" + www})["saved"],
              "1");

    ASSERT_TRUE(display_start(1600, 1000, 96, desktop)) << "Xvfb or openbox did not start";
    program_ = program_here();
    shot_prefix_ = "replicate-report-" + name;
    launch({project});
    XObserver::Id main = window_wait("Pravix - .*" + name + ".dulm");
    ASSERT_NE(main, 0u) << "the project did not open: " << last_run_.err;
    settle();
    keys("F7");
    XObserver::Id list = replicate_list_wait();
    if (list == 0) shot("-no-list");
    ASSERT_NE(list, 0u) << "no Replicate list: " << last_run_.err;
    settle();
    keys("Return");
    EXPECT_TRUE(window_gone(list));

    XObserver::Id report = report_wait();
    ASSERT_NE(report, 0u) << "no report of the upload";
    for (const char* page : {"a.html", "b.html", "c.html"})
      EXPECT_TRUE(std::filesystem::exists(www + "/" + page)) << page;
    EXPECT_TRUE(std::filesystem::is_empty(ro));
    pointer_away();
    settle(1000);
    shot("");
    expect_painted(report, "the report");

    // Inside the screen, and no taller than it.
    const JourneyRect r = rect_of(report);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.width, width_) << "the report runs past the screen's right edge";
    EXPECT_LE(r.y + r.height, height_) << "the report runs past the screen's bottom";
    EXPECT_LT(r.height, height_ * 9 / 10) << "the report is the screen's height";
    EXPECT_GE(r.width, 500) << "the report is a narrow strip";
    // Framed: a caption bar across its top, in a colour of its own.
    const std::vector<uint32_t> caption = observer_->pixels(r.x + r.width / 3, r.y + 8, r.width / 3, 1);
    const std::vector<uint32_t> face = observer_->pixels(r.x + 8, r.y + r.height - 8, 1, 1);
    ASSERT_FALSE(caption.empty());
    ASSERT_FALSE(face.empty());
    EXPECT_GT(std::count(caption.begin(), caption.end(), caption.front()), static_cast<long>(caption.size() * 9 / 10))
        << "no caption bar across the report's top";
    EXPECT_NE(caption.front(), face.front()) << "no caption bar across the report's top";

    // Ctrl+C copies the whole report: what happened first, then every
    // refused file with the server's words.
    keys("ctrl+c");
    std::string copied;
    for (int i = 0; i < 100 && copied.empty(); ++i) {
      copied = observer_->selection_text("CLIPBOARD");
      if (copied.empty()) settle(100);
    }
    EXPECT_EQ(copied.rfind("Errors occurred while uploading files.\r\n"
                           "3 of 33 files were uploaded.  The server refused 30: 553 ",
                           0),
              0u)
        << copied;
    EXPECT_NE(copied.find("ro/page 130.html"), std::string::npos) << copied;
    EXPECT_NE(copied.find("Permission denied"), std::string::npos) << copied;

    // The details scroll: the last refused file comes into view.
    const JourneyRect details{r.x + r.width / 4, r.y + r.height / 2 - 40, r.width / 2, 80};
    const std::vector<uint32_t> top = observer_->pixels(details.x, details.y, details.width, details.height);
    xdo("mousemove " + std::to_string(details.centre_x()) + " " + std::to_string(details.centre_y()) + " click 1");
    keys("ctrl+End");
    bool scrolled = false;
    for (int i = 0; i < 50 && !scrolled; ++i) {
      settle(100);
      scrolled = observer_->pixels(details.x, details.y, details.width, details.height) != top;
    }
    EXPECT_TRUE(scrolled) << "the details did not scroll";
    pointer_away();
    settle(500);
    shot("-end");

    keys("Escape");
    EXPECT_TRUE(window_gone(report));

    // Browse of the Remote path: the remote folder picker at "www"; a
    // folder made in "ro" is refused, and the report says so.
    pointer_away();
    std::vector<JourneyRect> boxes = field_boxes_when(main, 8);
    ASSERT_EQ(boxes.size(), 8u) << "the fields: Input, Output, Server, Port, Encryption, User, Password, Remote path";
    const JourneyRect remote = boxes[7];
    xdo("mousemove " + std::to_string(remote.x + remote.width + 30) + " " + std::to_string(remote.centre_y()) +
        " click 1");
    XObserver::Id picker = window_wait("Choose Folder");
    ASSERT_NE(picker, 0u) << "no remote folder picker";
    settle();
    keys("Right Down");
    settle(500);
    shot("-picker-ro");
    // Create Folder: the first of the buttons above OK and Cancel.
    const JourneyRect p = rect_of(picker);
    xdo("mousemove " + std::to_string(p.x + p.width / 6) + " " + std::to_string(p.y + p.height - 55) + " click 1");
    settle(500);
    type("new folder");
    keys("Return");
    XObserver::Id refused = window_wait("Error");
    ASSERT_NE(refused, 0u) << "no report of the refused folder";
    pointer_away();
    settle(1000);
    shot("-refused-folder");
    keys("ctrl+c");
    copied.clear();
    for (int i = 0; i < 100 && copied.find("refused") == std::string::npos; ++i) {
      copied = observer_->selection_text("CLIPBOARD");
      settle(100);
    }
    EXPECT_EQ(copied.rfind("An FTP error occurred.\r\nThe server refused to create the folder \"" + ro +
                               "/new folder\": 550 ",
                           0),
              0u)
        << copied;
    keys("Escape");
    EXPECT_TRUE(window_gone(refused));
    EXPECT_FALSE(std::filesystem::exists(ro + "/new folder"));
    keys("Escape");
    EXPECT_TRUE(window_gone(picker));
    keys("alt+F4");
    // The replication did not succeed: closing asks nothing of a state
    // that did not change.
    EXPECT_TRUE(window_gone(main));
    runs_join();
  }
};

TEST_F(ReplicateReportUnderX, WithoutAWindowManagerTheReportOfRefusedFilesFitsScrollsAndCopies) {
  if (std::string why = cannot_run(); !why.empty()) GTEST_SKIP() << why;
  walk(Desktop::Bare, "bare");
}

TEST_F(ReplicateReportUnderX, UnderAWindowManagerTheReportOfRefusedFilesIsFramedFitsScrollsAndCopies) {
  if (std::string why = cannot_run(); !why.empty()) GTEST_SKIP() << why;
  walk(Desktop::WindowManager, "wm");
}

}  // namespace
