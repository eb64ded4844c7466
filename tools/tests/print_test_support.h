// The printing tests' fixture: a window with the tools installed, the
// paper of the target, the print options window and the preview answered by
// what a test asks them to do, the PDF file in a private folder.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "draw/tests/pdf_read_support.h"
#include "system/tw_person_paths.h"
#include "system/tw_system_folders.h"
#include "tools/print/tw_print_options.h"
#include "tools/print/tw_print_preview.h"
#include "tools/tw_tools.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"


// A page's text without blanks (the page number's blanks are narrow).
inline std::string page_text_packed(const std::string& pdf, int page) {
  std::string text = text_of_pdf(pdf, page, page), out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

// What the options window does when it opens, as a user would.
inline std::function<void(PrintOptionsWindow&)>& options_act() {
  static std::function<void(PrintOptionsWindow&)> act;
  return act;
}
inline std::function<void(PrintPreview&)>& preview_act() {
  static std::function<void(PrintPreview&)> act;
  return act;
}

class PrintTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    char pattern[] = "/tmp/pravix-print-tools-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    pdf_ = dir_ + "/out.pdf";
    // The options and settings of this test only.
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    options_act() = nullptr;
    preview_act() = nullptr;
    print_options_hook_set([](PrintOptionsWindow& window) {
      if (options_act()) options_act()(window);
    });
    print_preview_hook_set([](PrintPreview& preview) {
      if (preview_act()) preview_act()(preview);
    });
    paper(8.5, 11.0);
    tools_install();
    temporary_folder_make();
  }
  void TearDown() override {
    tools_uninstall();
    print_options_hook_set(nullptr);
    print_preview_hook_set(nullptr);
    print_target_clear();
    InputTest::TearDown();
    std::error_code ec;
    if (!temp_made_.empty()) std::filesystem::remove_all(temp_made_, ec);
    std::string rm = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(rm.c_str()), 0);
  }
  // The program's temporary folder (where a print to a printer writes its
  // PDF) was chosen once, under the runtime folder of whichever test asked
  // first, which may be gone by now: it is made again for this test, and
  // what was made goes again afterwards.
  void temporary_folder_make() {
    std::string folder;
    for (char16_t c : path_for_person(std::u16string(temp_folder_get_w().w_str()))) folder += static_cast<char>(c);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    ASSERT_FALSE(folder.empty());
    std::error_code ec;
    temp_made_.clear();
    for (std::filesystem::path p = folder; p.has_relative_path() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
      temp_made_ = p;
    }
    std::filesystem::create_directories(folder, ec);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  }
  void paper(double width, double height) {
    PrintTarget t;
    t.page_width = width;
    t.page_height = height;
    t.dpi = 72;  // page pixels are PDF points
    print_target_set(t);
  }
  // The user's answer: the PDF file chosen, the preview off or on, Print.
  void print_to_pdf(bool preview, std::function<void(PrintOptionsWindow&)> more = nullptr) {
    std::string path = pdf_;
    options_act() = [path, preview, more](PrintOptionsWindow& window) {
      window.printer->entry_choose(0);
      window.pdf_path->text_set(path.c_str());
      if (window.preview) window.preview->checked_set(preview);
      if (more) more(window);
      window.command_message(kCommandOk, 0);
    };
  }
  std::string dir_;
  std::string pdf_;
  std::filesystem::path temp_made_;
};

inline std::u16string u16_of(const String& s) { return std::u16string(s.length ? s.w_str() : u""); }

inline std::string lines_text(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

