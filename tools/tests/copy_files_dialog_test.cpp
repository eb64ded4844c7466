// The Copy Files dialog headless: "Edit File List" leaves the unchecked
// files out and the dialog comes back, the destination's remembered
// folders are kept across runs, Help is offered only with a help
// document, and the report's window with its result banner.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/tests/input_test_support.h"
#include "system/tw_gdi.h"
#include "tools/copy/tw_copy_files_dialog.h"
#include "tools/copy/tw_copy_files_report.h"
#include "tools/tests/path_box_test_support.h"
#include "tools/waiting/tw_choice_window.h"
#include "window/tw_window_commands.h"

namespace {

namespace fs = std::filesystem;

struct CopyDialogScript {
  int runs = 0;
  std::u16string target;
  std::vector<std::u16string> remembered;  // the destination's list at the last run
  std::vector<std::u16string> listed;   // what "Edit File List" showed
};
CopyDialogScript& script() {
  static CopyDialogScript s;
  return s;
}

class CopyFilesDialogTest : public InputTest {
 protected:
  std::string root_;
  std::vector<String> files_;
  void SetUp() override {
    InputTest::SetUp();
    root_ = std::string(std::getenv("HOME")) + "/copy";
    for (const char* name : {"a.txt", "sub/b.txt", "sub/c.txt"}) {
      fs::create_directories(fs::path(root_ + "/src/" + name).parent_path());
      std::ofstream(root_ + "/src/" + name) << name;
      files_.push_back(pb_wide(pb_drive(root_ + "/src/" + name)));
    }
    fs::create_directories(root_ + "/out");
    script() = CopyDialogScript();
    script().target = pb_drive(root_ + "/out");
  }
  void TearDown() override {
    copy_files_dialog_hook_set(nullptr);
    choice_answer_hook_set(nullptr);
    InputTest::TearDown();
  }
};

TEST_F(CopyFilesDialogTest, EditFileListLeavesUncheckedFilesOutAndTheDestinationIsRemembered) {
  // First run: "Edit File List", where "sub/b.txt" is unchecked; second
  // run: OK into the destination.
  copy_files_dialog_hook_set([](CopyFilesDialog& d) {
    ++script().runs;
    if (script().runs == 1) {
      d.button_press(d.edit_list);
      return;
    }
    d.destination->text_set_wide(script().target.c_str());
    d.keep_structure->checked_set(true);
    d.command_message(kCommandOk, 0);
  });
  choice_answer_hook_set([](ChoiceWindow& choice) {
    for (const auto& entry : choice.entries) script().listed.push_back(pb_units(entry.text));
    for (size_t i = 0; i < choice.entries.size(); ++i) choice.check_set(static_cast<int>(i), i != 1);
    return true;
  });
  std::vector<String> files = files_;
  EXPECT_EQ(files_copy(&w, files, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(script().runs, 2);
  EXPECT_EQ(script().listed.size(), 3u);
  EXPECT_EQ(files.size(), 2u);
  EXPECT_TRUE(fs::exists(root_ + "/out/a.txt"));
  EXPECT_FALSE(fs::exists(root_ + "/out/sub/b.txt"));
  EXPECT_TRUE(fs::exists(root_ + "/out/sub/c.txt"));

  // The next run offers the destination among the remembered folders.
  copy_files_dialog_hook_set([](CopyFilesDialog& d) {
    for (const auto& entry : d.destination->list.entries) {
      script().remembered.push_back(entry.text_wide.length_wide() > 0 ? pb_units(entry.text_wide)
                                                                     : pb_u16(entry.text.c_str()));
    }
    d.command_message(kCommandCancel, 0);
  });
  files = files_;
  EXPECT_EQ(files_copy(&w, files, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(script().remembered, std::vector<std::u16string>{script().target});
}

TEST_F(CopyFilesDialogTest, HelpIsOfferedOnlyWithAHelpDocument) {
  for (const bool with_help : {false, true}) {
    SCOPED_TRACE(with_help);
    CopyFilesDialog dialog(with_help ? "pravix.kpxc" : nullptr, with_help ? "copy files" : nullptr);
    bool help_button = false;
    for (int32_t i = 0; Control* c = dialog.form.control_at(i); ++i) {
      String caption;
      c->text_get(caption);
      if (dynamic_cast<ButtonControl*>(c) && std::string(caption.c_str()) == "Help") help_button = true;
    }
    EXPECT_EQ(help_button, with_help);
    EXPECT_EQ(std::string(dialog.help_topic().c_str()), with_help ? "copy files" : "");
  }
}

// The report's window: the banner stands above the text, tells the counts
// in its colours (or "None Copied"), and is 4 inches wide at the screen's
// density but at most half the screen's work area, the window wide enough
// for it.
TEST_F(CopyFilesDialogTest, TheReportShowsTheOutcomeInABannerAboveTheText) {
  struct Seen {
    std::u16string banner;
    Color text_color;
    bool above = false;
    int width = 0, expected_width = 0;
    bool fits = false;
    int wide_width = 0;
    std::u16string report;
  };
  Seen seen;
  copy_files_report_test_hook_set([&seen](CopyFilesReportWindow& w) {
    String text;
    w.banner->text_get_wide(text);
    seen.banner = pb_units(text);
    seen.text_color = w.banner->text_color_get();
    seen.above = w.banner->rect_get().bottom < w.text_control.rect_get().top;
    seen.width = w.banner->rect_get().width();
    seen.expected_width = std::min(inches_to_pixels_x(4.0), w.work_area_get().width() / 2);
    seen.fits = w.banner->rect_get().left >= 0 && w.banner->rect_get().right < w.client_width_get();
    w.text_control.text_get_wide(text);
    seen.report = pb_units(text);
    // Made wide, the banner keeps its width.
    Rect frame;
    w.frame_rect_get(&frame);
    w.frame_rect_set(Rect(frame.left, frame.top, frame.left + 3 * inches_to_pixels_x(4.0), frame.bottom), 1);
    w.relayout_now();
    seen.wide_width = w.banner->rect_get().width();
  });
  const Color success = Color::from_rgb(255, 255, 255), failure = Color::from_rgb(255, 255, 0),
              neutral = Color::from_rgb(0, 0, 0);
  struct Case {
    int32_t copied, failed;
    std::u16string banner;
    Color text_color;
  } cases[] = {
      {1, 0, u"Success", success},
      {3, 0, u"All 3 Succeeded", success},
      {0, 1, u"Failed", failure},
      {0, 2, u"All 2 Failed", failure},
      {2, 1, u"2 Succeeded, 1 Failed", failure},
      {0, 0, u"None Copied", neutral},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.copied) + " copied, " + std::to_string(c.failed) + " failed");
    seen = Seen{};
    copy_files_report_show(&w, nullptr, pb_wide(u"line one\r\nline two"), c.copied, c.failed);
    EXPECT_EQ(seen.banner, c.banner);
    EXPECT_TRUE(seen.text_color == c.text_color);
    EXPECT_TRUE(seen.above);
    EXPECT_EQ(seen.width, seen.expected_width);
    EXPECT_TRUE(seen.fits);
    EXPECT_EQ(seen.wide_width, seen.expected_width);
    EXPECT_EQ(seen.report, u"line one\r\nline two");
  }
  // A real run hands its counts over: two files copied.
  seen = Seen{};
  copy_files_dialog_hook_set([](CopyFilesDialog& d) {
    d.destination->text_set_wide(script().target.c_str());
    d.command_message(kCommandOk, 0);
  });
  std::vector<String> files(files_.begin(), files_.begin() + 2);
  EXPECT_EQ(files_copy(&w, files, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(seen.banner, u"All 2 Succeeded");
  EXPECT_NE(seen.report.find(u"a.txt"), std::u16string::npos);
  copy_files_report_test_hook_set(nullptr);
}

}  // namespace
