// The waiting windows under Xvfb: the busy window appears as a small box
// around its line of text (and its Abort button, at any width) and
// disappears when the operation ends; the progress window takes a worker's fractions until
// Abort; a choice answered by its test hook; the message with buttons of
// its own showing its UTF-16 captions whole.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "controls/button/tw_button.h"
#include "controls/messages/tw_message_window.h"
#include "controls/tests/message_buttons_test_support.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_choice_window.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tests/x11_window_test_support.h"

namespace {

class BusyUnderX : public X11WindowTest {};

TEST_F(BusyUnderX, TheBusyWindowIsABoxAroundItsLineAndGoes) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  // cairo keeps a block of its X11 drawing of an owned window for the
  // display's life (the X presenter does not finish cairo's device when the
  // test puts the headless presenter back); it is not ours to free.
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window owner;
  owner.title_set("Pravix");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  owner.client_size_set(Size(600, 400));
  x11_messages_pump();

  BusyWindow* busy = busy_open(&owner, "Connecting", "Connecting to ftp.example.com...", BusyFlag::None, nullptr);
  ASSERT_NE(busy, nullptr);
  ASSERT_NE(busy->hwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(busy->hwnd()));
  EXPECT_EQ(busy->owner(), &owner);
  // A small box around its one line, not the window system's default size.
  const Size size = busy->client_size_get();
  EXPECT_LT(size.width, 600) << size.width << "x" << size.height;
  EXPECT_LT(size.height, 200) << size.width << "x" << size.height;
  // Centred in the work area, as dialogs open.
  Rect placed;
  busy->screen_rect_get(&placed);
  const Rect work = owner.work_area_get();
  EXPECT_NEAR((placed.left + placed.right) / 2, (work.left + work.right) / 2, 2) << placed.left << "," << placed.top;
  EXPECT_NEAR((placed.top + placed.bottom) / 2, (work.top + work.bottom) / 2, 2) << placed.left << "," << placed.top;
  const Rect line = busy->text.rect_get();
  ASSERT_FALSE(line.is_empty());

  const std::string shot = root_ + "/busy.xwd";
  const std::string xwd = "xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'";
  auto screenshot = [&]() {
    std::string data;
    if (std::system(xwd.c_str()) != 0) return data;
    std::ifstream in(shot, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  // The dark pixels of the text in the line's rectangle.
  auto text_pixels = [&](const std::string& image, const Rect& r, POINT origin) {
    int found = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) {
        const int pixel = xwd_pixel(image, origin.x + x, origin.y + y);
        if (pixel >= 0 && ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 100) ++found;
      }
    return found;
  };
  POINT origin{0, 0};
  ClientToScreen(busy->hwnd(), &origin);
  // The X server shows the painting a moment after it was made.
  std::string image;
  bool shown = false;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       !shown && std::chrono::steady_clock::now() < end;) {
    x11_messages_pump();
    message_queue_pump_for(50);
    image = screenshot();
    shown = text_pixels(image, line, origin) > 20;
  }
  EXPECT_TRUE(shown) << "no text in the busy window";

  busy_close();
  x11_messages_pump();
  message_queue_pump_for(100);
  owner.invalidate();
  bool gone = false;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       !gone && std::chrono::steady_clock::now() < end;) {
    x11_messages_pump();
    message_queue_pump_for(50);
    gone = text_pixels(screenshot(), line, origin) == 0;
  }
  EXPECT_TRUE(gone) << "the busy window's text stays on the screen";
  owner.close(CloseFlag::None);
}

TEST_F(BusyUnderX, TheProgressWindowTakesAWorkersFractionsAndStopsItOnAbort) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window owner;
  owner.title_set("Pravix");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  x11_messages_pump();
  ProgressWindow* w = progress_open(&owner, "Replicate", "Uploading files", nullptr, ProgressFlag::LargeHeading);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->hwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(w->hwnd()));
  std::atomic<bool> stopped{false};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 1; i <= 100000 && !stopped; ++i) {
      if (w->fraction_set(i / 100000.0)) stopped = true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done = true;
  });
  // The window takes the fractions while the user looks on, then Abort.
  message_queue_pump_for(600);
  const double seen = w->bar.fraction;
  w->command_message(kCommandAbort, 0);
  while (!done) message_queue_pump_for(20);
  worker.join();
  EXPECT_GT(seen, 0.0);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(progress_is_cancelled());
  progress_close();
  EXPECT_EQ(progress_global(), nullptr);

  // A choice answered by its test hook on a window system too.
  choice_answer_hook_set([](ChoiceWindow& c) {
    c.check_set(0, false);
    return true;
  });
  std::vector<String> list = {String("a.html"), String("b.css")};
  ChoiceWindow check_list(true);
  EXPECT_TRUE(
      check_list.list_edit(&owner, u"Upload", u"Files:", &list, ChoiceFlag::AllChecked | ChoiceFlag::RemoveUnchecked));
  choice_answer_hook_set(nullptr);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(std::string(list[0].c_str()), "b.css");
  owner.close(CloseFlag::None);
}

std::vector<MessageButtonSeen>& box_buttons_seen() {
  static std::vector<MessageButtonSeen> seen;
  return seen;
}

// Answers the box titled `caption` with its last button, after noting its
// buttons.
int box_last_button_answer(const std::u16string& caption, const std::u16string&, UINT) {
  std::vector<MessageButtonSeen> buttons = message_box_buttons_seen(caption);
  if (buttons.empty()) return IDCANCEL;
  box_buttons_seen().insert(box_buttons_seen().end(), buttons.begin(), buttons.end());
  return kMessageAnswerButton + static_cast<int>(buttons.size()) - 1;
}

TEST_F(BusyUnderX, AMessageWithButtonsOfItsOwnShowsItsCaptionsWhole) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window owner;
  owner.title_set("Pravix");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  x11_messages_pump();
  user_test_message_box_answer_set(box_last_button_answer);

  // A missing output folder: "OK" and "Create", and Create makes it.
  const std::string missing = root_ + "/output folder";
  String path;
  const std::u16string wide_path = linux_path_to_windows(missing);
  path.assign_wide(wide_path.data(), static_cast<int>(wide_path.size()));
  box_buttons_seen().clear();
  EXPECT_TRUE(folder_create_prompt(&owner, path, nullptr, PathCheck::Absolute, nullptr));
  ASSERT_EQ(box_buttons_seen().size(), 2u);
  EXPECT_EQ(box_buttons_seen()[0].caption, u"OK");
  EXPECT_EQ(box_buttons_seen()[1].caption, u"`Create");
  EXPECT_EQ(box_buttons_seen()[1].tooltip, u"Create the folder.");
  EXPECT_TRUE(std::filesystem::is_directory(missing));

  // Captions beyond any ANSI code page keep every unit.
  box_buttons_seen().clear();
  EXPECT_EQ(
      button_message_show(&owner, nullptr, u"Choice", String(), {u"\u0414\u0430", u"`\u041D\u0435\u0442~!~\u20AC 5"}),
      1);
  ASSERT_EQ(box_buttons_seen().size(), 2u);
  EXPECT_EQ(box_buttons_seen()[0].caption, u"\u0414\u0430");
  EXPECT_EQ(box_buttons_seen()[1].caption, u"`\u041D\u0435\u0442");
  EXPECT_EQ(box_buttons_seen()[1].tooltip, u"\u20AC 5");
  owner.close(CloseFlag::None);
}

// With Abort the busy window is a box around its line and its button: two
// average characters' widths from the edges, and under the button that
// margin and the button row's gap, not more. A longer text widens it, and
// it shows all of its new width (no part of it black, the colour of what
// was never drawn).
TEST_F(BusyUnderX, WithAbortTheBusyWindowIsABoxAroundLineAndButtonAtEveryWidth) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  Window owner;
  owner.title_set("Pravix");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  owner.client_size_set(Size(600, 400));
  x11_messages_pump();
  BusyWindow busy;
  busy.show(&owner, "Test Server", "Testing 127.0.0.1", BusyFlag::AbortButton | BusyFlag::AbortAtOnce);
  ASSERT_NE(busy.abort_button, nullptr);
  x11_messages_pump();
  const int margin = static_cast<int>(busy.text_units_to_pixels(2.0) + 0.5);
  auto boxed = [&](const char* step) {
    SCOPED_TRACE(step);
    const Size client = busy.client_size_get();
    const Rect line = busy.text.rect_get();
    const Rect button = busy.abort_button->rect_get();
    EXPECT_NEAR(line.top, margin, 2) << client.width << "x" << client.height;
    EXPECT_NEAR(line.left, margin, 2) << client.width << "x" << client.height;
    EXPECT_GT(button.top, line.bottom);
    const int below = client.height - 1 - button.bottom;
    EXPECT_GE(below, margin - 2) << "the button ends at " << button.bottom << " of " << client.height;
    EXPECT_LE(below, margin + busy.gap_get() + 2) << "the button ends at " << button.bottom << " of "
                                                   << client.height;
  };
  boxed("first");
  const int first_width = busy.client_size_get().width;

  busy.text_set("Testing a server whose name is a good deal longer");
  ASSERT_GT(busy.client_size_get().width, first_width);
  boxed("widened");
  Rect frame;
  ASSERT_TRUE(busy.screen_rect_get(&frame));
  // Inside the one-pixel black edge: no solid black block (4 x 4, which
  // the text's strokes are not).
  auto unpainted = [&] {
    const int width = frame.width() - 2, height = frame.height() - 2;
    std::vector<uint32_t> shown = x.pixels(frame.left + 1, frame.top + 1, width, height);
    if (shown.empty()) return -1;
    auto black = [&](int i, int j) { return shown[static_cast<size_t>(j) * width + i] == 0u; };
    int solid = 0;
    for (int j = 0; j + 3 < height; ++j)
      for (int i = 0; i + 3 < width; ++i) solid += black(i, j) && black(i + 3, j) && black(i, j + 3) && black(i + 3, j + 3);
    return solid;
  };
  EXPECT_TRUE(x11_wait_until([&] { return unpainted() == 0; }, kX11WaitMs, [] {
    x11_messages_pump();
    message_queue_pump_for(50);
  })) << unpainted() << " pixels never drawn";
  x.png_write(std::string(PRAVIX_TOOLS_BINARY_DIR) + "/busy_widened_under_x.png", frame.left - 10, frame.top - 10,
              frame.width() + 20, frame.height() + 20);
  owner.close(CloseFlag::None);
}

}  // namespace
