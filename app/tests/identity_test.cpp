// The welcome window, the tutorial entry, the About box and the product's
// identity fields, headless.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <functional>
#include <string>
#include <vector>

#include "app/identity/identity.h"
#include "controls/button/tw_button.h"
#include "controls/forms/tw_dialog.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "draw/tw_canvas_units.h"
#include "tools/about/tw_about.h"
#include "tools/image/tw_image_control.h"
#include "tools/project/tw_stored_project_window.h"
#include "window/tests/window_test_access.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_window_commands.h"

namespace {

// The script the current test wants played on a dialog. identity_hook calls it with the dialog,
// and the show call (welcome_show, about_show) hands back its exit code only once the dialog has
// ended, so each script both reads what it needs and closes the dialog.
std::function<void(Dialog&)> g_identity_script;
int g_identity_dialogs = 0;

// Counts before looking for a script, so a dialog is counted even when no script is set.
void identity_hook(Dialog& dialog) {
  ++g_identity_dialogs;
  if (g_identity_script) g_identity_script(dialog);
}

// Gives one entry per control in the form's order, blank texts included, so a control keeps its
// index; the welcome test relies on that for entries 0 to 4.
std::vector<std::string> identity_texts(Dialog& dialog) {
  std::vector<std::string> out;
  for (Control* c : dialog.form.controls) {
    String text;
    c->text_get(text);
    out.push_back(text.c_str());
  }
  return out;
}

std::string identity_title(Dialog& dialog) {
  if (dialog.window_identity().title.length) return dialog.window_identity().title.c_str();
  // The narrow title is empty here, so the wide one is cut to one char per UTF-16 unit. That is
  // exact for plain ASCII titles such as "About", not for others.
  std::u16string w(dialog.window_identity().title_wide.w_str(),
                   static_cast<size_t>(dialog.window_identity().title_wide.length_wide()));
  return std::string(w.begin(), w.end());
}

// Looks the button up by its main command, since a button that shows only a picture has no caption
// to find it by. The type is checked before the cast; the first match wins, and nullptr means
// none.
ButtonControl* identity_button(Dialog& dialog, int command) {
  for (Control* c : dialog.form.controls)
    if (c->type() == ControlType::Button && static_cast<ButtonControl*>(c)->commands.main == command)
      return static_cast<ButtonControl*>(c);
  return nullptr;
}

// Passed to welcome_show_at_start without being created as a window first: the test sets only
// has_run and the batch option.
class IdentityProjectWindow : public StoredProjectWindow {};

// The help the windows ask for: "document|topic" lines.
struct IdentityHelpSeen : ControlServices {
  std::string asked;
  // Records the request and reports it as done, so no viewer is started. The line break ends each
  // entry, which lets a test tell one request from two.
  ServiceResult help_show(WindowBase* window, const String& document, const String& topic) override {
    asked += std::string(document.c_str()) + "|" + topic.c_str() + "\n";
    return ServiceResult::Done;
  }
};

class IdentityTest : public WindowTest {
 protected:
  PaintLogWindow owner_;
  IdentityHelpSeen help_;

  void SetUp() override {
    WindowTest::SetUp();
    g_identity_dialogs = 0;
    g_identity_script = nullptr;
    identity_dialog_hook_set(identity_hook);
    // Only a pointer to the member help_ is handed over, so TearDown takes it back before the
    // fixture is destroyed.
    control_services_set(&help_);
    ASSERT_TRUE(owner_.create(kControlsTestStyle));
  }
  void TearDown() override {
    control_services_set(nullptr);
    identity_dialog_hook_set(nullptr);
    // Scripts capture locals of the test body by reference, and those are gone by now; a script
    // left in this global would point at them.
    g_identity_script = nullptr;
    owner_.close(CloseFlag::Forced);
    WindowTest::TearDown();
  }

  // The tutorial topics opened since the last call.
  int tutorial_notices() {
    int n = 0;
    // The search resumes one character past the start of each match, which ends the loop at npos.
    // With "help52904.kpxc|tutorial\n" recorded once, it matches at 0, resumes at 1 and leaves n
    // at 1. The line break in the pattern keeps longer topic names from counting.
    for (size_t at = 0; (at = help_.asked.find("help52904.kpxc|tutorial\n", at)) != std::string::npos; ++at) ++n;
    help_.asked.clear();
    return n;
  }
};

TEST(ProductIdentity, TheProductWritesItsFields) {
  product_identity_install();
  ProductIdentity& id = product_identity();
  EXPECT_STREQ(id.product_name.c_str(), "Pravix");
  EXPECT_STREQ(id.product_version.c_str(), "2.0");
  EXPECT_EQ(id.product_number, 52904);
  EXPECT_STREQ(id.release_history_file.c_str(), "rh52904.txt");
  EXPECT_STREQ(id.maker_name.c_str(), "Vostrelin");
  EXPECT_TRUE(id.edition.is_empty());
  // No address is made up: they wait for the maker.
  for (const String* address : {&id.maker_website, &id.product_website, &id.support_page, &id.update_address,
                                &id.feedback_address, &id.speller_download})
    EXPECT_TRUE(address->is_empty());
}

TEST_F(IdentityTest, OnlyTheWelcomeWindowsTutorialButtonOpensTheTutorial) {
  struct Case {
    const char* name;
    std::function<void(Dialog&)> close;
    int exit_code;
    int tutorials;
  } cases[] = {
      {"Tutorial", [](Dialog& d) { d.button_press(identity_button(d, kCommandOk)); }, Dialog::kExitOk, 1},
      {"picture-only button", [](Dialog& d) { d.button_press(identity_button(d, kCommandCancel)); },
       Dialog::kExitCancel, 0},
      {"Escape", [](Dialog& d) { WindowTestAccess::key_down_message(&d, VK_ESCAPE); }, Dialog::kExitEscape, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_seen().clear();
    std::vector<std::string> texts;
    std::string title;
    // Texts and title are copied before the closing action, because the dialog is not available to
    // the test once welcome_show has returned.
    g_identity_script = [&](Dialog& d) {
      texts = identity_texts(d);
      title = identity_title(d);
      c.close(d);
    };
    EXPECT_EQ(welcome_show(owner_), c.exit_code);
    EXPECT_EQ(title, "Pravix");
    // Asserted, not just expected: the lines below index up to texts[4].
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "Welcome to Pravix");
    // Searching backwards from position 0 can match only at the start, so this checks the opening
    // words and leaves the rest of the text free.
    EXPECT_EQ(texts[1].rfind("You will soon have an accelerated website", 0), 0u);
    EXPECT_EQ(texts[3], "Tutorial");
    EXPECT_EQ(texts[4], "");  // the closing button shows its picture only
    // The call also empties the record, so each case counts its own requests alone.
    EXPECT_EQ(tutorial_notices(), c.tutorials);
  }
}

TEST_F(IdentityTest, TheWelcomeWindowGreetsOnlyAFirstInteractiveStart) {
  struct Case {
    const char* name;
    bool has_run;
    bool batch;
    bool shown;
  } cases[] = {
      {"first start", false, false, true},
      {"ran before", true, false, false},
      {"batch window", false, true, false},
  };
  g_identity_script = [](Dialog& d) { WindowTestAccess::key_down_message(&d, VK_ESCAPE); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_identity_dialogs = 0;
    IdentityProjectWindow w;
    w.has_run = c.has_run;
    // has_run stays false in the batch case, so the batch option alone must hold the window back.
    if (c.batch) w.project_options |= kProjectWindowBatch;
    EXPECT_EQ(welcome_show_at_start(w), c.shown);
    EXPECT_EQ(g_identity_dialogs, c.shown ? 1 : 0);
  }
}

TEST_F(IdentityTest, TheAboutBoxShowsTheProductAndClosesWithEscape) {
  product_identity_install();
  std::vector<std::string> texts;
  std::string title;
  bool escape_closed = false;
  // The two start values differ on purpose: if the script never runs, -1 against 0 still fails the
  // comparison.
  int picture_height = -1, picture_wanted = 0;
  g_identity_script = [&](Dialog& d) {
    texts = identity_texts(d);
    title = identity_title(d);
    // The product's picture under the name, 7 interface units high.
    for (Control* c = d.first_control(); c; c = c->next()) {
      auto* image = dynamic_cast<ImageControl*>(c);
      if (image && image->picture_source() && !image->is_empty() && !image->image_rect().is_empty())
        picture_height = image->image_rect().height();
    }
    // Converted with the dialog's own units, so the expected height follows its font and scaling
    // instead of a fixed pixel count.
    picture_wanted = font_units_to_pixels(7.0, &d);
    WindowTestAccess::key_down_message(&d, VK_ESCAPE);
    // Accepts either outcome of the key: the window already destroyed, or still there but marked
    // as closing.
    escape_closed = d.hwnd() == nullptr || d.is_closing();
  };
  EXPECT_EQ(about_show(owner_), Dialog::kExitEscape);
  EXPECT_EQ(picture_height, picture_wanted);
  EXPECT_TRUE(escape_closed);
  EXPECT_EQ(title, "About");
  // The product and version; OK alone while the addresses are empty.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Pravix 2.0"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "OK"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Update"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Contact Us"), texts.end());
}

TEST_F(IdentityTest, TheTutorialOpensItsTopicOfTheProductsHelp) {
  tutorial_show(owner_);
  // Compares the whole record, so a second request or another topic would fail too.
  EXPECT_EQ(help_.asked, "help52904.kpxc|tutorial\n");
  EXPECT_TRUE(boxes_seen().empty());
}

// Under an X server: the About box opens over its owner, and Escape typed
// on the display (xdotool) closes it.
class IdentityUnderX : public X11WindowTest {};

// Written by the hook on the thread that runs the dialog and read by the typist thread, hence
// atomic.
std::atomic<HWND> g_identity_about_window{nullptr};
std::atomic<int> g_identity_about_x{0};
std::atomic<int> g_identity_about_y{0};

TEST_F(IdentityUnderX, TheAboutBoxOpensAndEscapeOnTheDisplayClosesIt) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  Window owner;
  owner.title_set("Pravix");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  x11_messages_pump();
  g_identity_about_window = nullptr;
  identity_dialog_hook_set([](Dialog& d) {
    RECT r{};
    GetWindowRect(d.hwnd(), &r);
    g_identity_about_x = (r.left + r.right) / 2;
    g_identity_about_y = (r.top + r.bottom) / 2;
    // Stored last, because the typist takes a non-null handle as the sign that the box is up; by
    // then both coordinates are in place.
    g_identity_about_window = d.hwnd();
  });
  std::atomic<bool> done{false};
  std::atomic<bool> forced{false};
  // about_show blocks this thread until the box ends, so the keys have to come from a second one.
  std::thread typist([&] {
    // Until the box is up and has the focus, then Escape; a box that does
    // not close is closed so that the test ends.
    for (int i = 0; i < kX11WaitMs / 10 && !g_identity_about_window.load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // On a bare X server a click gives the box the focus, and keys go to
    // the window under the pointer.
    const std::string key = "DISPLAY=" + xvfb_.display + " xdotool mousemove " +
                            std::to_string(g_identity_about_x.load()) + " " +
                            std::to_string(g_identity_about_y.load()) + " sleep 0.2 click 1 sleep 0.3 key Escape";
    if (std::system(key.c_str()) != 0) return;
    for (int i = 0; i < kX11WaitMs / 10 && !done.load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!done.load() && g_identity_about_window.load()) {
      // Set before the message is posted, so a box closed this way cannot pass as one closed by
      // Escape.
      forced = true;
      PostMessageW(g_identity_about_window.load(), WM_COMMAND, kCommandCancel, 0);
    }
  });
  int result = about_show(owner);
  // Ends the typist's second wait early. The join must follow before the locals it holds by
  // reference go out of scope.
  done = true;
  typist.join();
  identity_dialog_hook_set(nullptr);
  EXPECT_NE(g_identity_about_window.load(), nullptr);
  EXPECT_FALSE(forced.load());
  EXPECT_EQ(result, Dialog::kExitEscape);
  owner.close(CloseFlag::Forced);
  x11_messages_pump();
}

}  // namespace
