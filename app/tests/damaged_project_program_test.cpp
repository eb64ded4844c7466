// Projects that cannot be read whole, given to the program as a user gives
// them: a valid project written by the main window (in a second process),
// then cut short at several places or damaged in a length, a count, a
// string or its blocks. /mp and /rp refuse each with its reason and exit
// code 255 and leave the file byte for byte as it was; the window says so
// when it opens one and never offers to save over it (under an X server of
// its own, driven by xdotool).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/main_window_test_support.h"
#include "platform/tests/x_driver.h"

namespace {

struct DamagedProject {
  std::string what;
  std::string bytes;
};

int32_t damaged_i32(const std::string& s, size_t at) {
  int32_t v = 0;
  if (at + 4 <= s.size()) std::memcpy(&v, s.data() + at, 4);
  return v;
}

std::string damaged_put32(std::string s, size_t at, int32_t v) {
  if (at + 4 <= s.size()) std::memcpy(&s[at], &v, 4);
  return s;
}

// The damaged forms of a project file. Its layout: a 10-byte file header,
// the first block (17-byte head, then the store header {u16 magic, i32
// index block, i32 slot count}), the index block, and record 0's block
// (its head, then the entry count and the entries).
std::vector<DamagedProject> damaged_projects(const std::string& good) {
  const size_t store_header = 10 + 17;
  const int32_t index = damaged_i32(good, store_header + 2);
  const int32_t record = damaged_i32(good, static_cast<size_t>(index));
  const size_t record_head = static_cast<size_t>(record) - 17;
  // The largest length or count a 32-bit field can claim: far past any file.
  constexpr int32_t kHuge = INT32_MAX;
  std::vector<DamagedProject> out;
  for (size_t cut : {size_t{75}, static_cast<size_t>(record), static_cast<size_t>(record) + 20, good.size() / 2,
                     good.size() - 1})
    out.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
  out.push_back({"store header block's length 0", damaged_put32(good, 11, 0)});
  out.push_back({"store header block's length 0x7fffffff", damaged_put32(good, 11, kHuge)});
  out.push_back({"record block's length 0", damaged_put32(good, record_head + 1, 0)});
  out.push_back({"record block's length 0x7fffffff", damaged_put32(good, record_head + 1, kHuge)});
  out.push_back({"entry count cut to 0", damaged_put32(good, static_cast<size_t>(record), 0)});
  out.push_back({"entry count 0x7fffffff", damaged_put32(good, static_cast<size_t>(record), kHuge)});
  out.push_back({"record slot past the end", damaged_put32(good, static_cast<size_t>(index), kHuge)});
  // SourcePath's text: key length, key, the code byte, then the u16 length.
  std::string bad_string = good;
  size_t key = bad_string.find("SourcePath");
  if (key != std::string::npos) {
    bad_string[key + 11] = '\xFE';
    bad_string[key + 12] = '\xFF';
  }
  out.push_back({"a string's length past the end", bad_string});
  std::string garbage = good;
  for (size_t i = 10; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 11);
  out.push_back({"garbage after the header", garbage});
  return out;
}

class DamagedProjectProgram : public MainWindowProgramTest {
 protected:
  // A good project written by the main window: the damaged forms' source.
  std::string good_project() {
    site_make();
    EXPECT_EQ(peer("write", path("good.dulm"), dulm_settings())["saved"], "1");
    return get("good.dulm");
  }
};

TEST_F(DamagedProjectProgram, BatchModesRefuseAProjectTheyCannotReadWhole) {
  std::string good = good_project();
  ASSERT_GT(good.size(), 200u);
  const std::string reason = "The file \"" + path("p.dulm") +
                             "\" is not a valid project file.  Either this file is not a project file or the "
                             "contents have been corrupted.";
  for (const DamagedProject& d : damaged_projects(good)) {
    SCOPED_TRACE(d.what);
    ASSERT_NE(d.bytes, good);
    for (const char* mode : {"/mp", "/rp"}) {
      SCOPED_TRACE(mode);
      put("p.dulm", d.bytes);
      Outcome o = run({mode, "p.dulm"});
      EXPECT_EQ(o.code, 255) << o.err << o.out;
      // One report: the reason, and no question asked on the way.
      EXPECT_EQ(o.err, "Error\n" + reason + "\n");
      EXPECT_EQ(get("p.dulm"), d.bytes);
      // The next run finds the same file and says the same.
      o = run({mode, "p.dulm", "/q"});
      EXPECT_EQ(o.code, 255);
      EXPECT_EQ(get("p.dulm"), d.bytes);
    }
  }
  // Nothing was dulmed.
  EXPECT_FALSE(std::filesystem::exists(path("out")) && !std::filesystem::is_empty(path("out")));
}

TEST_F(DamagedProjectProgram, TheWindowSaysSoAndNeverOffersToSaveOverIt) {
  XDriver driver;
  std::string shot = std::filesystem::path(PRAVIX_PROGRAM).parent_path().string() + "/damaged-project.xwd";
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  auto xdo = [&](const std::string& arguments) {
    std::string command = "DISPLAY=" + driver.server.display + " timeout 60 xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  };
  std::string good = good_project();
  std::vector<DamagedProject> all = damaged_projects(good);
  std::string program = program_here();
  bool photographed = false;
  // A cut file, a damaged length and a damaged string.
  for (const DamagedProject& d : {all[2], all[7], all[12]}) {
    SCOPED_TRACE(d.what);
    put("p.dulm", d.bytes);
    RunOptions options;
    options.program = "/usr/bin/timeout";
    options.environment = {"DISPLAY=" + driver.server.display};
    Outcome window;
    std::atomic<bool> ended{false};
    std::thread run_window([&] {
      window = run({"90", program, "p.dulm"}, options);
      ended = true;
    });
    // The error box names the reason; the window holds no project.
    EXPECT_TRUE(xdo("search --sync --name '^Error$'"));
    if (!photographed) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      EXPECT_EQ(std::system(driver.xwd.c_str()), 0);
      photographed = true;
    }
    // OK closes the box: a click gives it the keyboard (there is no window
    // manager), Return presses its default button; again until it is gone.
    bool box_gone = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !box_gone && std::chrono::steady_clock::now() < end;) {
      xdo("search --name '^Error$' mousemove --window %1 20 40 click 1 sleep 0.2 key Return sleep 0.3");
      box_gone = !xdo("search --name '^Error$'");
    }
    EXPECT_TRUE(box_gone) << "the error box is still shown";
    // No question about saving was ever shown.
    EXPECT_FALSE(xdo("search --name '^Save changes'"));
    // Alt+F4 closes the window, and asks nothing. On a busy machine the
    // window may not be on the screen yet when the box goes: the keys are
    // given to the shown window, again until the program has ended.
    EXPECT_TRUE(xdo("search --sync --onlyvisible --name '^Pravix$'"));
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !ended && std::chrono::steady_clock::now() < end;) {
      xdo("search --onlyvisible --name '^Pravix$' mousemove --window %1 400 320 click 1 sleep 0.2 key alt+F4");
      for (int i = 0; i < 20 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(xdo("search --name '^Save changes'"));
    run_window.join();
    EXPECT_EQ(window.code, 0) << window.err;
    EXPECT_EQ(get("p.dulm"), d.bytes);
  }
}

}  // namespace
