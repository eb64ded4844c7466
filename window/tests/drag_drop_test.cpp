// Drags inside the program through the platform's input: when a press and
// a move become a drag, the drag loop between two windows with its image
// following the pointer, the loop's refusals, and the drop menu answered
// through the popup's test door.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/presenter.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_drag_drop.h"
#include "window/tw_menu_window.h"

namespace {

constexpr WindowStyle kDragPlain = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show;

// Stands still unless a test adds to it, so the waiting time of a drag is exact however slowly the
// test runs. The fixture resets it and installs it before each test.
DWORD g_drag_now = 200000;
DWORD drag_test_clock() { return g_drag_now; }

void drag_pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The screen place of the client area's first pixel. Input is injected in screen coordinates,
// while the armed rectangle and the reported press are in client coordinates; adding this point
// converts between them.
Point origin_of(const WindowBase& w) {
  POINT p{0, 0};
  ClientToScreen(w.hwnd(), &p);
  return Point{p.x, p.y};
}

class DragWindow : public ProbeWindow {
 public:
  std::vector<std::string> begun;
  // Only notes the press point and the button, as in "10,12 b0", and starts no drag loop, so the
  // step from press to drag can be tested alone.
  void drag_begin(Point press, int32_t button, Control* control) override {
    begun.push_back(std::to_string(press.x) + "," + std::to_string(press.y) + " b" + std::to_string(button));
  }
};

// A drop target that notes what reaches it and takes text with the effect
// it is told.
class NotingTarget : public DropTarget {
 public:
  HWND handle = nullptr;
  DWORD answer = DROPEFFECT_COPY;
  std::vector<std::string> calls;
  std::function<void()> on_enter;
  // Hands on to drag_over so that the effect is already set on entry, even if no further move
  // follows.
  void drag_entered(DropEvent& event) override {
    calls.push_back("enter b" + std::to_string(event.button));
    if (on_enter) on_enter();
    drag_over(event);
  }
  // Not noted in the calls: how often the loop asks depends on timing, and the tests compare the
  // whole list.
  bool drag_over(DropEvent& event) override {
    event.effect_set(answer);
    return true;
  }
  std::function<void()> on_drop;
  // The hook runs before the effect is set and while the drag loop is still going, so a test can
  // look at things that exist only during a drag.
  bool text_dropped(DropEvent& event, const String& text, const String&) override {
    calls.push_back("text " + std::string(text.c_str(), text.length));
    if (on_drop) on_drop();
    event.effect_set(answer);
    return true;
  }
  HWND window_handle() override { return handle; }
};

// Gives up after 4000 sleeps of 5 ms, at least 20 seconds. The tests then go on to release the
// button, so a drag that never reaches its target still ends.
bool drag_wait_until(const std::function<bool()>& done) {
  for (int i = 0; i < 4000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class DragDropTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_drag_now = 200000;
    user_clock_set(drag_test_clock);
  }
  void TearDown() override {
    // Both buttons are released and the messages handled even if a test stopped halfway, so that
    // no button stays down for the next one. The hooks are removed only after that.
    user_input_mouse_button(0, false, 0, 0);
    user_input_mouse_button(1, false, 0, 0);
    drag_pump();
    menu_popup_test_hook_set(nullptr);
    user_clock_set(nullptr);
    WindowTest::TearDown();
  }
};

TEST_F(DragDropTest, APressBecomesADragOutsideItsRectangleAfter200Ms) {
  // The wait is added to the clock before the move is sent. In the first row the pointer is
  // outside after 150 ms, which is too early; the second move comes at 150 + 60 = 210 ms and
  // starts the drag.
  struct Move {
    DWORD wait;
    int x, y;
  };
  struct Case {
    const char* what;
    Rect armed;
    std::vector<Move> moves;
    bool release_first;  // the button goes up before the moves
    std::vector<std::string> begun;
  };
  const Case cases[] = {
      {"out after 150 ms: not yet; moved again after 200 ms: the drag starts at the press",
       Rect(5, 5, 30, 30),
       {{150, 60, 20}, {60, 64, 20}},
       false,
       {"10,12 b0"}},
      {"moves inside the rectangle never drag, however late", Rect(5, 5, 30, 30), {{300, 20, 20}, {300, 25, 25}},
       false, {}},
      {"released before leaving: never", Rect(5, 5, 30, 30), {{300, 60, 20}}, true, {}},
      {"an empty rectangle disarms", Rect(30, 5, 5, 30), {{300, 60, 20}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragWindow w;
    ASSERT_TRUE(w.create(kDragPlain));
    Point o = origin_of(w);
    user_input_mouse_move(o.x + 10, o.y + 12);
    user_input_mouse_button(0, true, o.x + 10, o.y + 12);
    drag_pump();
    // Armed only after the press was dispatched. The last row's rectangle has its left edge 30
    // beyond its right edge 5, so it is empty and arming with it leaves nothing pending.
    WindowTestAccess::drag_arm(&w, 0, c.armed, nullptr);
    if (c.release_first) {
      user_input_mouse_button(0, false, o.x + 10, o.y + 12);
      drag_pump();
    }
    for (const Move& m : c.moves) {
      g_drag_now += m.wait;
      user_input_mouse_move(o.x + m.x, o.y + m.y);
      drag_pump();
    }
    EXPECT_EQ(w.begun, c.begun);
    // The sum is 0, the button still waiting, only in the row whose moves stay inside the
    // rectangle. In the others it is -1, for nothing pending: the drag has begun, the button went
    // up first, or the rectangle was empty.
    EXPECT_EQ(WindowTestAccess::drag_pending(&w).button,
              -1 + (c.begun.empty() && !c.release_first && !c.armed.is_empty()));
    user_input_mouse_button(0, false, o.x, o.y);
    drag_pump();
    g_drag_now += 5000;
  }
}

TEST_F(DragDropTest, TheLoopCarriesTheDataToTheWindowUnderThePointerWithItsImage) {
  ProbeWindow source, target_window;
  ASSERT_TRUE(source.create(kDragPlain));
  ASSERT_TRUE(target_window.create(kDragPlain));
  // The two windows are 200 x 200 pixels and do not overlap (50 to 249 and 400 to 599 across), so
  // the point used below belongs to the target alone.
  source.frame_rect_set(Rect(50, 50, 249, 249), 1);
  target_window.frame_rect_set(Rect(400, 50, 599, 249), 1);
  drag_pump();
  NotingTarget target;
  target.handle = target_window.hwnd();
  target.answer = DROPEFFECT_MOVE;
  ASSERT_EQ(RegisterDragDrop(target_window.hwnd(), &target), S_OK);

  DragData data;
  data.part_add(kDragFormatText, String("dragged"));
  // The target answers with a move, one of the two effects allowed here, and that is what the
  // source finds in performed afterwards.
  data.allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_TRUE(data.image.create(40, 10, 32));
  // Over the target the image window lies under the pointer; the loop
  // still finds the target below it.
  Rect image_seen;
  bool image_shown = false;
  // Looks at the image window during the drop, because it no longer exists once the loop has
  // returned.
  target.on_drop = [&] {
    WindowBase* image = drag_image_window_get();
    ASSERT_NE(image, nullptr);
    image_shown = IsWindowVisible(image->hwnd());
    image->screen_rect_get(&image_seen);
  };
  Point inside = origin_of(target_window);
  inside.x += 30;
  inside.y += 30;
  Point start = origin_of(source);
  start.x += 20;
  start.y += 20;
  user_input_mouse_move(start.x, start.y);
  // The button is already down when the loop starts, because it is the release that ends the drag.
  user_input_mouse_button(0, true, start.x, start.y);
  // The drag loop keeps this thread busy until the drop, so a second thread plays the user. It
  // waits until the target was entered before it releases, or the drop could come before the
  // target was found.
  std::thread user([&] {
    user_input_mouse_move(inside.x, inside.y);
    drag_wait_until([&] { return !target.calls.empty(); });
    user_input_mouse_move(inside.x + 5, inside.y);
    user_input_mouse_button(0, false, inside.x + 5, inside.y);
  });
  bool dropped = drag_run(data, nullptr);
  // The thread uses local variables by reference, so it has to end before they are checked or go
  // out of scope.
  user.join();
  EXPECT_TRUE(dropped);
  EXPECT_EQ(data.performed, static_cast<DWORD>(DROPEFFECT_MOVE));
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter b0", "text dragged"}));
  // Held at its centre: (20, 5) of the 40 x 10 image under the pointer.
  EXPECT_TRUE(image_shown);
  // (The release may come before the loop saw the last move.)
  EXPECT_TRUE(image_seen.left == inside.x + 5 - 20 || image_seen.left == inside.x - 20) << image_seen.left;
  EXPECT_EQ(image_seen.top, inside.y - 5);
  // Edges are inclusive, hence the + 1 to get the image's width of 40.
  EXPECT_EQ(image_seen.right - image_seen.left + 1, 40);
  EXPECT_FALSE(drag_is_running());
  EXPECT_EQ(drag_image_window_get(), nullptr);
  // Ends the registration while the target still exists: it is declared after the window and so is
  // destroyed first.
  EXPECT_EQ(RevokeDragDrop(target_window.hwnd()), S_OK);
}

TEST_F(DragDropTest, TheLoopRefusesWithoutEffectsFormatsOrPermissionAndWhileOneRuns) {
  DragData none_allowed;
  none_allowed.part_add(kDragFormatText, String("x"));
  none_allowed.allowed = 0;
  EXPECT_FALSE(drag_run(none_allowed, nullptr));
  DragData empty;
  EXPECT_FALSE(drag_run(empty, nullptr));
  DragData text;
  text.part_add(kDragFormatText, String("x"));
  // A switch for the whole program, so it is turned on again at once; the drag further down needs
  // it.
  drag_enabled_set(false);
  EXPECT_FALSE(drag_run(text, nullptr));
  drag_enabled_set(true);

  // A second drag asked for from inside the running one is refused at once.
  ProbeWindow w;
  ASSERT_TRUE(w.create(kDragPlain));
  drag_pump();
  NotingTarget target;
  target.handle = w.hwnd();
  // Starts as true, so the check at the end passes only if the callback really ran and the inner
  // drag was refused.
  bool nested = true;
  target.on_enter = [&] {
    DragData again;
    again.part_add(kDragFormatText, String("y"));
    nested = drag_run(again, nullptr);
  };
  ASSERT_EQ(RegisterDragDrop(w.hwnd(), &target), S_OK);
  Point at = origin_of(w);
  at.x += 15;
  at.y += 15;
  user_input_mouse_move(at.x - 1, at.y);
  user_input_mouse_button(0, true, at.x - 1, at.y);
  std::thread user([&] {
    user_input_mouse_move(at.x, at.y);
    drag_wait_until([&] { return !target.calls.empty(); });
    user_input_mouse_button(0, false, at.x, at.y);
  });
  // The same data that was refused while drags were switched off now goes through, and the refused
  // inner drag has not disturbed the running one.
  EXPECT_TRUE(drag_run(text, nullptr));
  user.join();
  EXPECT_FALSE(nested);
  EXPECT_EQ(RevokeDragDrop(w.hwnd()), S_OK);
}

// What the drop menu's test door chooses: the option with the text, or
// nothing (the popup is cancelled); the texts it showed.
std::string& drop_menu_choice() {
  static std::string choice;
  return choice;
}
std::vector<std::string>& drop_menu_shown() {
  static std::vector<std::string> shown;
  return shown;
}
// Takes the user's place when the popup opens: it notes every text in order, with "-" for a
// separator, then chooses the matching option or, if none matches, closes the popup. The list is
// cleared first, so it describes the latest menu only.
void drop_menu_answer(MenuWindow* window) {
  drop_menu_shown().clear();
  MenuOption* chosen = nullptr;
  for (int i = 0; i < window->menu->count(); ++i) {
    MenuOption* o = window->menu->at(i);
    drop_menu_shown().push_back(o->is_separator() ? std::string("-") : std::string(o->text_get()));
    if (!o->is_separator() && drop_menu_choice() == o->text_get()) chosen = o;
  }
  if (chosen) {
    window->choose(chosen);
  } else {
    menu_popup_close_current();
  }
}

TEST_F(DragDropTest, TheDropMenuSetsTheChosenEffect) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kDragPlain));
  drag_pump();
  menu_popup_test_hook_set(drop_menu_answer);
  // The effects are bit masks: 1 copy, 2 move, 4 link. A choice replaces these three bits and
  // keeps the others, so 0x13 with the shortcut chosen becomes 0x10 + 4 = 0x14. Choosing Cancel
  // clears the effect, while closing the menu leaves it as it was; both report true for cancelled.
  struct Case {
    const char* choose;
    bool shortcut;
    DWORD effect_before;
    bool cancelled;
    DWORD effect_after;
  };
  const Case cases[] = {
      {"&Move here", false, 0x7, false, 0x2},
      {"&Copy here", true, 0x2, false, 0x1},
      {"Create &shortcut", true, 0x13, false, 0x14},
      {"Cancel\tEsc", false, 0x3, true, 0x0},
      {"", false, 0x3, true, 0x3},  // closed without a choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choose);
    drop_menu_choice() = c.choose;
    DWORD effect = c.effect_before;
    EXPECT_EQ(WindowTestAccess::drop_menu_run(&w, Point(10, 10), &effect, c.shortcut), c.cancelled);
    EXPECT_EQ(effect, c.effect_after);
    const std::vector<std::string> four = {"&Copy here", "&Move here", "-", "Cancel\tEsc"};
    const std::vector<std::string> five = {"&Copy here", "&Move here", "Create &shortcut", "-", "Cancel\tEsc"};
    EXPECT_EQ(drop_menu_shown(), c.shortcut ? five : four);
  }
  // The event's form writes the effect back.
  drop_menu_choice() = "&Copy here";
  DWORD word = DROPEFFECT_MOVE | DROPEFFECT_COPY;
  DropEvent event;
  // The event holds only a pointer, so the chosen effect lands in the variable above: 2 + 1 goes
  // in and 1, copy alone, comes out.
  event.effect = &word;
  Point s = origin_of(w);
  event.x = s.x + 5;
  event.y = s.y + 5;
  EXPECT_FALSE(WindowTestAccess::drop_menu_run_event(&w, event, false));
  EXPECT_EQ(word, static_cast<DWORD>(DROPEFFECT_COPY));
}

}  // namespace
