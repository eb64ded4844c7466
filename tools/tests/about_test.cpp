// The About window's buttons and web pages: which addresses open, that the
// browser is started with the address as one argument, and the commands an
// About window hands its owner.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "controls/button/tw_button.h"
#include "controls/forms/tw_dialog.h"
#include "controls/tests/controls_test_support.h"
#include "tools/about/tw_about.h"
#include "window/tests/window_test_access.h"

namespace {

// Tests the opening of web addresses and the buttons of an About window without a browser or a
// user. A shell script named xdg-open is put first on PATH; url_open starts it, and the test reads
// back the arguments it wrote down. The dialog runs a script of the test just before its loop
// waits, which presses a button or Escape. The fixture saves the product identity and PATH and
// puts them back, since the tests change both for the whole process.
class AboutScriptedDialog : public Dialog {
 public:
  std::function<void(AboutScriptedDialog&)> script;
  void before_loop() override {
    // An empty std::function throws when called, so a dialog without a script skips it.
    if (script) script(*this);
  }
};

class AboutTest : public WindowTest {
 protected:
  ProductIdentity saved_;
  std::string old_path_;

  void SetUp() override {
    WindowTest::SetUp();
    saved_ = product_identity();
    // Copied into a string, as a later setenv may invalidate getenv's pointer; an unset PATH gives
    // null, which std::string must not be built from.
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  void TearDown() override {
    product_identity() = saved_;
    setenv("PATH", old_path_.c_str(), 1);
    WindowTest::TearDown();
  }

  // A stand-in for the desktop's opener first on PATH: it writes how many
  // arguments it got and each of them, one a line.
  std::string fake_opener() {
    std::string bin = root_ + "/bin";
    std::filesystem::create_directories(bin);
    std::string out = root_ + "/opened.txt";
    // The script writes the argument count and then each argument to a .part file and renames it
    // at the end. The final name therefore appears only with its whole content, and wait_for can
    // go by its existence.
    file_write(bin + "/xdg-open", "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + out +
                                      ".part' && mv '" + out + ".part' '" + out + "'\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    // The old PATH stays behind the new directory, because the script itself needs mv from it.
    setenv("PATH", (bin + ":" + old_path_).c_str(), 1);
    return out;
  }

  static std::string wait_for(const std::string& file) {
    // Up to 500 waits of 10 ms, about 5 seconds. A file that never comes gives an empty string, so
    // the caller's comparison fails instead of hanging.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(file) ? file_text(file) : std::string();
  }
};

TEST(AboutUrl, OnlyHttpsAddressesOfPrintableAsciiOpen) {
  struct Case {
    const char* url;
    bool openable;
  } cases[] = {
      {"https://www.example.com/pravix", true},
      {"HTTPS://example.com/a?b=c&d=%20", true},
      {"http://example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nx", false},
      {"https://ex\xe4mple.com/", false},
      {"-https://example.com/", false},
      {"", false},
  };
  // The scheme is matched without regard to case, a host must follow it, and a space, a line break
  // or a byte above ASCII anywhere refuses the address.
  for (const Case& c : cases) EXPECT_EQ(url_is_openable(c.url), c.openable) << c.url;
  EXPECT_FALSE(url_is_openable(nullptr));
}

TEST_F(AboutTest, TheBrowserGetsTheAddressAsOneArgument) {
  std::string out = fake_opener();
  // The semicolon, $IFS, the quotes and the ampersand would split or change this address if a
  // shell read it. The count of 1 and the unchanged text show that it went through as a single
  // argument.
  const char* url = "https://example.com/a;touch$IFS/tmp/x?q='1'&r=\"2\"";
  EXPECT_TRUE(url_open(nullptr, url, u"Test", nullptr));
  EXPECT_EQ(wait_for(out), std::string("1\n") + url + "\n");
  EXPECT_TRUE(boxes_seen().empty());
}

TEST_F(AboutTest, AnEmptyAddressIsSilentAndARefusedOneIsReported) {
  std::string out = fake_opener();
  // An empty or null address fails without a message; the http one below fails with a box under
  // the caller's caption.
  EXPECT_FALSE(url_open(nullptr, "", u"Test", nullptr));
  EXPECT_FALSE(url_open(nullptr, nullptr, u"Test", nullptr));
  EXPECT_TRUE(boxes_seen().empty());
  EXPECT_FALSE(url_open(nullptr, "http://example.com/", u"Vostrelin Website", nullptr));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Vostrelin Website");
  EXPECT_EQ(boxes_seen()[0].text, u"Failed to open URL in the system default browser.");
  // The opener runs as a process of its own, so one started by mistake gets time to write its file
  // before the check that there is none.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(out));
  // The identity's addresses are empty until the maker names them.
  EXPECT_FALSE(website_open(nullptr));
  EXPECT_FALSE(product_website_open(nullptr));
  // Still the one box from before: both website calls failed silently on their empty addresses.
  EXPECT_EQ(boxes_seen().size(), 1u);
}

TEST_F(AboutTest, TheButtonsFollowTheAddressesAndHandTheirCommandToTheOwner) {
  struct Case {
    const char* name;
    bool addresses;
    const char* press;  // the caption of the button pressed; null: Escape
    std::vector<std::string> buttons;
    int command;  // posted to the owner; 0: none
  } cases[] = {
      {"no addresses: OK alone", false, "OK", {"OK"}, 0},
      {"Update", true, "Update", {"OK", "Update", "Contact Us"}, kCommandUpdateCheck},
      {"Contact Us", true, "Contact Us", {"OK", "Update", "Contact Us"}, kCommandFeedback},
      {"Escape", true, nullptr, {"OK", "Update", "Contact Us"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The addresses decide which buttons appear: with both empty only OK is there, with both set
    // Update and Contact Us follow it.
    product_identity().update_address = c.addresses ? "https://example.com/pravix.txt" : "";
    product_identity().feedback_address = c.addresses ? "https://example.com/feedback" : "";
    PaintLogWindow owner;
    ASSERT_TRUE(owner.create(kControlsTestStyle));
    AboutScriptedDialog about;
    about.state_words().flags2 |= kState2EscCloses;
    std::vector<std::string> buttons;
    // Runs inside about_buttons_add, before the dialog waits. It notes the captions in the form's
    // order and remembers the button to press; a null press matches none, which leads to Escape.
    about.script = [&](AboutScriptedDialog& d) {
      ButtonControl* pressed = nullptr;
      for (Control* control : d.form.controls) {
        if (control->type() != ControlType::Button) continue;
        String caption;
        control->text_get(caption);
        buttons.push_back(caption.c_str());
        if (c.press && caption.equals_cstr(c.press)) pressed = static_cast<ButtonControl*>(control);
      }
      // Pressed only after the walk over the controls, since the press can close the dialog that
      // holds them.
      if (pressed)
        d.button_press(pressed);
      else
        WindowTestAccess::key_down_message(&d, VK_ESCAPE);
    };
    int result = about_buttons_add(&owner, &about, nullptr, nullptr);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(about.hwnd(), nullptr);  // closed before the command runs
    // Gives the last of the two commands the owner received, or 0; other commands in its log are
    // ignored.
    auto handed = [&owner] {
      int seen = 0;
      for (int id : owner.commands)
        if (id == kCommandUpdateCheck || id == kCommandFeedback) seen = id;
      return seen;
    };
    // For Update this is 0 here and kCommandUpdateCheck after the pump, which shows that the
    // command waits in the queue until the dialog is gone.
    EXPECT_EQ(handed(), 0);  // posted: it runs from the owner's queue
    controls_pump();
    EXPECT_EQ(handed(), c.command) << result;
    owner.close(CloseFlag::Forced);
  }
}

TEST_F(AboutTest, TheMissingServicesSaySo) {
  PaintLogWindow owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  update_check_show(&owner);
  support_feedback_show(&owner);
  // An assertion, because the two boxes are read by index next, in the order of the calls.
  ASSERT_EQ(boxes_seen().size(), 2u);
  EXPECT_EQ(boxes_seen()[0].text, u"The update check is not available in this build of Pravix.");
  EXPECT_EQ(boxes_seen()[1].text, u"Contacting Vostrelin from the program is not available in this build of Pravix.");
  owner.close(CloseFlag::Forced);
}

}  // namespace
