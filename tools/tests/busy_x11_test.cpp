// The waiting windows under Xvfb: the busy window appears as a small box
// around its line of text and disappears when the operation ends; the busy
// dots over a window of controls, moving and gone when taken off; the progress window takes a worker's fractions until
// Abort; a choice answered by its test hook; the message with buttons of
// its own showing its UTF-16 captions whole; a busy window shown again after
// it closed lays out its new Abort button.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "controls/button/tw_button.h"
#include "controls/messages/tw_message_window.h"
#include "controls/table/tw_table.h"
#include "controls/tests/message_buttons_test_support.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_choice_window.h"
#include "tools/waiting/tw_overlay_animation.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"

namespace {

class BusyUnderX : public X11WindowTest {
 protected:
  // The waiting windows' owner, shown on the display, its client area of
  // the size given (when one is given); false when it could not be made.
  static bool owner_show(Window& owner, Size client = Size()) {
    owner.title_set("Pravix");
    if (!owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return false;
    if (client.width > 0) owner.client_size_set(client);
    x11_messages_pump();
    return true;
  }
};

// The whole screen of the display as xwd writes it (through a file); empty
// when xwd failed.
std::string busy_screen_image(const std::string& display, const std::string& file) {
  const std::string command = "xwd -root -silent -display " + display + " > '" + file + "'";
  if (std::system(command.c_str()) != 0) return std::string();
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The dark pixels (text) of the image in a rectangle of a window whose
// client area starts at origin on the screen.
int busy_dark_pixels(const std::string& image, const Rect& r, POINT origin) {
  int found = 0;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) {
      const int64_t pixel = xwd_pixel(image, origin.x + x, origin.y + y);
      if (pixel >= 0 && ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 100) ++found;
    }
  return found;
}

// Lets the messages through until seen() answers yes: the X server shows
// the painting a moment after it was made. Whether it did in time.
bool busy_screen_wait(const std::function<bool()>& seen) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);;) {
    x11_messages_pump();
    message_queue_pump_for(50);
    if (seen()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}

TEST_F(BusyUnderX, TheBusyWindowIsABoxAroundItsLineAndGoes) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  // cairo keeps a block of its X11 drawing of an owned window for the
  // display's life (the X presenter does not finish cairo's device when the
  // test puts the headless presenter back); it is not ours to free.
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window owner;
  ASSERT_TRUE(owner_show(owner, Size(600, 400)));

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
  auto screenshot = [&]() { return busy_screen_image(xvfb_.display, shot); };
  POINT origin{0, 0};
  ClientToScreen(busy->hwnd(), &origin);
  EXPECT_TRUE(busy_screen_wait([&] { return busy_dark_pixels(screenshot(), line, origin) > 20; }))
      << "no text in the busy window";

  busy_close();
  x11_messages_pump();
  message_queue_pump_for(100);
  owner.invalidate();
  const bool gone = busy_screen_wait([&] { return busy_dark_pixels(screenshot(), line, origin) == 0; });
  EXPECT_TRUE(gone) << "the busy window's text stays on the screen";
  owner.close(CloseFlag::None);
}

// The busy dots over a window full of a table, on the screen: in the
// middle of the client area over the table's rows, in their own colours,
// moving on with the window's animation timer, and gone when taken off.
TEST_F(BusyUnderX, TheBusyDotsShowOverAWindowsControlsAndGo) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window owner;
  ASSERT_TRUE(owner_show(owner, Size(420, 320)));
  Rect client;
  owner.client_area_canvas_get(&client);
  TableControl table;
  table.column_add("Page", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_add("Size", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  for (int i = 0; i < 30; ++i) {
    const int32_t row = table.row_add();
    table.cell_text_set(row, 0, ("page-" + std::to_string(i) + ".html").c_str());
    table.cell_text_set(row, 1, std::to_string(1000 + i * 37).c_str());
  }
  table.column_width_set(0, 220);
  table.column_width_set(1, 180);
  table.window_set(&owner);
  table.rect_set(client);
  table.display_set(true);

  BusyDots dots;
  dots.place(&owner);
  ASSERT_TRUE(dots.registered());
  const Rect square = dots.rect();
  POINT origin{0, 0};
  ClientToScreen(owner.hwnd(), &origin);
  const std::string shot = root_ + "/dots.xwd";
  // The screen's pixels in the square that show a dot's own colour.
  auto dot_pixels = [&](const std::string& image) {
    int found = 0;
    for (int y = square.top; y <= square.bottom; ++y)
      for (int x = square.left; x <= square.right; ++x) {
        const int64_t pixel = xwd_pixel(image, origin.x + x, origin.y + y);
        for (uint32_t rgb : kBusyDotColors) {
          if (pixel == static_cast<int64_t>(rgb)) {
            ++found;
            break;
          }
        }
      }
    return found;
  };
  std::string image;
  EXPECT_TRUE(busy_screen_wait([&] {
    image = busy_screen_image(xvfb_.display, shot);
    return dot_pixels(image) > 50;
  })) << "no busy dots on the screen";
  // The rows of the table show beside the dots.
  EXPECT_GT(busy_dark_pixels(image, Rect(client.left, client.top, square.left - 1, client.bottom), origin), 50)
      << "no table text beside the dots";
  xwd_png_write(image, origin.x + client.left, origin.y + client.top, origin.x + client.right,
                origin.y + client.bottom, std::string(PRAVIX_TOOLS_BINARY_DIR) + "/busy_dots_under_x.png");
  // The window's timer moves them on.
  const double phase = dots.total;
  EXPECT_TRUE(busy_screen_wait([&] { return dots.total >= phase + 0.05; })) << "the dots stand still";

  dots.unplace();
  const bool gone = busy_screen_wait([&] { return dot_pixels(busy_screen_image(xvfb_.display, shot)) == 0; });
  EXPECT_TRUE(gone) << "the busy dots stay on the screen";
  table.window_set(nullptr);
  owner.close(CloseFlag::None);
}

// A busy window with Abort that was closed (as the end of the session
// closes it) and is shown again lays out the Abort button of its new
// showing, and that button aborts.
TEST_F(BusyUnderX, ABusyWindowShownAgainAfterItClosedTakesItsNewAbortButton) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window owner;
  ASSERT_TRUE(owner_show(owner));
  BusyWindow busy;
  const FlagWord<BusyFlag> flags = BusyFlag::AbortButton | BusyFlag::AbortAtOnce;
  busy.show(&owner, "Self-Diagnostics", "1", flags);
  ASSERT_NE(busy.hwnd(), nullptr);
  busy.close(CloseFlag::Forced);
  message_queue_pump();
  ASSERT_EQ(busy.hwnd(), nullptr);

  busy.show(&owner, "Self-Diagnostics", "2", flags);
  ASSERT_NE(busy.hwnd(), nullptr);
  ASSERT_NE(busy.abort_button, nullptr);
  const Rect button = busy.abort_button->rect_get();
  const Size client = busy.client_size_get();
  EXPECT_FALSE(button.is_empty());
  EXPECT_TRUE(button.left >= 0 && button.top >= 0 && button.right < client.width && button.bottom < client.height)
      << button.left << "," << button.top << " " << button.right << "," << button.bottom;
  EXPECT_FALSE(busy.aborted());
  // Return presses the default button, the new Abort.
  busy.key_route(kKeyEnter, 0);
  message_queue_pump();
  EXPECT_TRUE(busy.aborted());
  busy.close(CloseFlag::Forced);
  owner.close(CloseFlag::None);
}

TEST_F(BusyUnderX, TheProgressWindowTakesAWorkersFractionsAndStopsItOnAbort) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window owner;
  ASSERT_TRUE(owner_show(owner));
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
// The captions of the box's check boxes.
std::vector<std::u16string>& box_checkboxes_seen() {
  static std::vector<std::u16string> seen;
  return seen;
}

// Answers the box titled `caption` with its last button, after noting its
// buttons.
int box_last_button_answer(const std::u16string& caption, const std::u16string&, UINT) {
  std::vector<MessageButtonSeen> buttons = message_box_buttons_seen(caption);
  if (buttons.empty()) return IDCANCEL;
  box_buttons_seen().insert(box_buttons_seen().end(), buttons.begin(), buttons.end());
  for (std::u16string& c : message_box_checkboxes_seen(caption)) box_checkboxes_seen().push_back(c);
  return kMessageAnswerButton + static_cast<int>(buttons.size()) - 1;
}

TEST_F(BusyUnderX, AMessageWithButtonsOfItsOwnShowsItsCaptionsWhole) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  Window owner;
  ASSERT_TRUE(owner_show(owner));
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

  // The abort prompt: Resume and Abort, each with its picture; Abort (the
  // last) aborts.
  box_buttons_seen().clear();
  EXPECT_TRUE(abort_prompt_show(&owner, nullptr));
  ASSERT_EQ(box_buttons_seen().size(), 2u);
  EXPECT_EQ(box_buttons_seen()[0].caption, u"`Resume");
  EXPECT_EQ(box_buttons_seen()[0].tooltip, u"Continue the operation without aborting.");
  EXPECT_TRUE(box_buttons_seen()[0].picture);
  EXPECT_EQ(box_buttons_seen()[1].caption, u"`Abort");
  EXPECT_EQ(box_buttons_seen()[1].tooltip, u"Abort the operation.");
  EXPECT_TRUE(box_buttons_seen()[1].picture);

  // A message with a check box under its text shows it; its state comes
  // back to the caller.
  box_buttons_seen().clear();
  box_checkboxes_seen().clear();
  bool permanently = false;
  ButtonMessage question;
  question.owner = &owner;
  question.title.assign_wide(u"Delete Folder");
  question.text.assign_wide(u"Are you sure that you want to delete the directory \"/tmp/x\" and all of its contents?");
  question.buttons = {String(), String()};
  question.buttons[0].assign_wide(u"`Yes");
  question.buttons[1].assign_wide(u"`No");
  question.default_button = 1;
  question.checkbox_caption = "Delete permanently";
  question.checkbox_state = &permanently;
  EXPECT_EQ(button_message_show(question), 1);
  EXPECT_EQ(box_buttons_seen().size(), 2u);
  EXPECT_EQ(box_checkboxes_seen(), std::vector<std::u16string>{u"Delete permanently"});

  // A busy window's Abort button shows its picture too, and the window is
  // a box around its line and its button: two average characters' widths
  // around them, and not much more below.
  BusyWindow busy;
  busy.show(&owner, "Self-Diagnostics", "Running test cycle 1...", BusyFlag::AbortButton);
  ASSERT_NE(busy.abort_button, nullptr);
  EXPECT_TRUE(busy.abort_button->picture_shown());
  x11_messages_pump();
  const Size client = busy.client_size_get();
  const int margin = static_cast<int>(busy.text_units_to_pixels(2.0) + 0.5);
  auto boxed = [&](const char* step) {
    SCOPED_TRACE(step);
    const Size now = busy.client_size_get();
    const Rect line = busy.text.rect_get();
    const Rect button = busy.abort_button->rect_get();
    EXPECT_NEAR(line.top, margin, 2) << now.width << "x" << now.height;
    EXPECT_NEAR(line.left, margin, 2) << now.width << "x" << now.height;
    EXPECT_GT(button.top, line.bottom);
    // Under the button the margin and the button row's gap.
    const int below = now.height - 1 - button.bottom;
    EXPECT_GE(below, margin - 2) << "the line at " << line.top << ", the button ends at " << button.bottom << " of "
                                 << now.height;
    EXPECT_LE(below, margin + busy.gap_get() + 2) << "the line at " << line.top << ", the button ends at "
                                                  << button.bottom << " of " << now.height;
  };
  boxed("first");

  // A longer text widens the window, and the window is drawn whole at its
  // new width: the caption's last column is the caption's colour, as its
  // first is, not the black of a part never drawn.
  busy.text_set("Running test cycle 1000000000...");
  const std::string shot = root_ + "/busy-wide.xwd";
  Rect frame;
  ASSERT_TRUE(busy.screen_rect_get(&frame));
  ASSERT_GT(busy.client_size_get().width, client.width);
  int first = -1, last = -1;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       std::chrono::steady_clock::now() < end;) {
    x11_messages_pump();
    message_queue_pump_for(50);
    const std::string image = busy_screen_image(xvfb_.display, shot);
    if (image.empty()) continue;
    POINT inside{0, 0};
    ClientToScreen(busy.hwnd(), &inside);
    const int y = (frame.top + inside.y) / 2;  // halfway down the caption
    first = xwd_pixel(image, frame.left + 3, y);
    last = xwd_pixel(image, frame.right - 3, y);
    if (first >= 0 && first == last) break;
  }
  EXPECT_EQ(last, first) << std::hex << "caption colour at the left 0x" << first << ", at the right 0x" << last;
  boxed("widened");
  XObserver x(xvfb_.display);
  if (x.connected()) {
    x.png_write(std::string(PRAVIX_TOOLS_BINARY_DIR) + "/busy_widened_under_x.png", frame.left - 10, frame.top - 10,
                frame.width() + 20, frame.height() + 20);
  }
  owner.close(CloseFlag::None);
}

}  // namespace
