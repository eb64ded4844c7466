// The popup menu window and the popup machinery, headless: measuring
// (separators, the shrink passes), placing, choosing through the test hook,
// the guards of a popup, the menu bar's opening rules, and a popup whose
// window or owner goes away while it runs.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "system/tw_user.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_menu_window.h"
#include "window/tw_window_private.h"

namespace {

// Leaves out WindowStyle::Show; tests that paint the menu bar or need a caret add it.
constexpr WindowStyle kMenuWindowPlain = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MaximizeBox |
                                         WindowStyle::MinimizeBox | WindowStyle::Sizable;

// What the hook does with each popup shown: its steps run in order, one
// per popup.
std::vector<std::function<void(MenuWindow*)>>& menu_window_steps() {
  static std::vector<std::function<void(MenuWindow*)>> steps;
  return steps;
}
// The menu title of each popup shown, in order, so a test can tell which menus opened and that
// none did.
std::vector<std::string>& menu_window_seen() {
  static std::vector<std::string> seen;
  return seen;
}

// With no step left the popup is closed at once, so a test that queues nothing sees a cancelled
// popup instead of waiting for input.
void menu_window_hook(MenuWindow* window) {
  menu_window_seen().push_back(window->menu ? window->menu->title.c_str() : "?");
  if (menu_window_steps().empty()) {
    menu_popup_close_current();
    return;
  }
  // The step is copied and removed before it runs. It may lead to another popup, which calls this
  // hook again and must find the next step at the front, and erasing it while it runs would
  // destroy the function being executed.
  auto step = menu_window_steps().front();
  menu_window_steps().erase(menu_window_steps().begin());
  step(window);
}

// The option of the text in the window's menu.
MenuOption* menu_window_option_named(MenuWindow* w, const char* text) {
  for (int i = 0; i < w->menu->count(); ++i) {
    if (std::string(w->menu->at(i)->text_get()) == text) return w->menu->at(i);
  }
  return nullptr;
}

// Shows separators as "-", which keeps them visible in the expected lists.
std::vector<std::string> menu_window_texts(const Menu& menu) {
  std::vector<std::string> out;
  for (int i = 0; i < menu.count(); ++i) out.push_back(menu.at(i)->is_separator() ? "-" : menu.at(i)->text_get());
  return out;
}

// Installs the hook for each test and clears the two shared lists, which are static and would
// otherwise carry steps and titles over from the test before.
class MenuWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    menu_window_steps().clear();
    menu_window_seen().clear();
    menu_popup_test_hook_set(menu_window_hook);
  }
  void TearDown() override {
    // The hook is taken out first, so a popup closing during the base teardown cannot run a
    // leftover step.
    menu_popup_test_hook_set(nullptr);
    WindowTest::TearDown();
  }
};

// A window whose menu client records what the popup hooks hear.
class MenuWindowOwner : public ProbeWindow {
 public:
  // client_ is a member, so it is already constructed when this body runs.
  MenuWindowOwner() { menu_client_set(&client_); }

  // What the client answers to a choice. True means that the choice has been dealt with, and
  // menu_popup_at then returns null.
  bool take_choice = false;
  std::vector<std::string> choices;
  int shown = 0;

 private:
  class Client : public MenuClient {
   public:
    explicit Client(MenuWindowOwner* owner) : MenuClient(owner), owner_(owner) {}
    // Records the choice, or "(none)" when the popup was cancelled and the option is null. The
    // base call carries the option out when RunChoice is set; its answer is dropped in favour of
    // take_choice.
    bool menu_choice(Menu* menu, MenuOption* option, FlagWord<PopupFlag> flags, Control* control) override {
      owner_->choices.push_back(option ? option->text_get() : "(none)");
      MenuClient::menu_choice(menu, option, flags, control);
      return owner_->take_choice;
    }
    void menu_popup_opened(MenuWindow* window, Menu* menu) override {
      ++owner_->shown;
      MenuClient::menu_popup_opened(window, menu);
    }

   private:
    MenuWindowOwner* owner_;
  };
  // Declared last, so it is destroyed before the lists it writes to and before the window it
  // serves.
  Client client_{this};
};

// ---- Measuring ----

TEST_F(MenuWindowTest, SeparatorsAndShrinkPassesAsMeasured) {
  // The separator's size follows from the height of an ordinary item, so it shrinks along with the
  // font.
  MenuSeparatorMetrics m20 = menu_separator_metrics(20);
  EXPECT_EQ(m20.pad, 3);
  EXPECT_EQ(m20.height, 10);
  MenuSeparatorMetrics m5 = menu_separator_metrics(5);
  EXPECT_EQ(m5.pad, 1);
  EXPECT_EQ(m5.height, 3);

  ProbeWindow owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  Rect monitor;
  WindowTestAccess::monitor_rect_get(&owner, &monitor);
  // Expected outcome of one layout. passes counts the measurements made, and scale is the font
  // scale the last of them used.
  struct Case {
    const char* name;
    std::vector<const char*> options;  // "" is a separator
    int extra_rows;                    // plain options added to make it tall
    bool shrink;
    std::vector<std::string> shown;    // empty: not checked
    int passes;
    double scale;
    bool scrolls;
  };
  // 200 extra rows do not fit on the monitor. Without shrinking the menu is measured once and
  // scrolls. With it the font is reduced by 0.95 after each of the first two passes, which gives
  // 0.95 * 0.95 = 0.9025 on the third; the menu is still too tall then and scrolls as well.
  const Case cases[] = {
      {"stray separators go", {"", "A", "", "", "B", ""}, 0, false, {"A", "-", "B"}, 1, 1.0, false},
      {"a plain menu", {"One", "", "Two"}, 0, true, {"One", "-", "Two"}, 1, 1.0, false},
      {"too tall, not shrinking", {"A"}, 200, false, {}, 1, 1.0, true},
      {"too tall, shrinking three times", {"A"}, 200, true, {}, 3, 0.9025, true},
  };
  for (const Case& c : cases) {
    Menu menu;
    menu.presentation = c.shrink ? 1 : 0;
    for (const char* text : c.options) {
      if (*text) {
        menu.option_add(text, 17001);
      } else {
        // Added directly to the list because separator_add would merge neighbouring separators,
        // and the stray ones must be there for prepare to remove.
        menu.options.add_new();
      }
    }
    for (int i = 0; i < c.extra_rows; ++i) menu.option_add("Row", 17002 + i);
    MenuWindow* w = new MenuWindow();
    // prepare creates and measures the menu window without running a popup, so the test can look
    // at the result in peace.
    ASSERT_TRUE(w->prepare(&owner, &menu, MenuWindowFlag::NoShownHook)) << c.name;
    if (!c.shown.empty()) {
      // The caller's own menu is read here: prepare removes leading, trailing and repeated
      // separators from it, not from a copy.
      EXPECT_EQ(menu_window_texts(menu), c.shown) << c.name;
    }
    EXPECT_EQ(w->layout_passes, c.passes) << c.name;
    EXPECT_NEAR(w->font_scale, c.scale, 1e-9) << c.name;
    // The item height is that of the last pass, so the padding must fit the shrunken font.
    EXPECT_EQ(w->separator_pad, menu_separator_metrics(w->item_height).pad) << c.name;
    // An empty rectangle stands for a point. It must be set before place, which works out the
    // frame from it.
    w->anchor = Rect(100, 100, 100, 100);
    w->place();
    EXPECT_EQ(w->menu_flags.has(MenuWindowFlag::Scrolls), c.scrolls) << c.name;
    if (c.scrolls) {
      EXPECT_LE(w->frame.height(), monitor.height()) << c.name;
      // The frame was cut to the monitor's height, so some content must be left to scroll to.
      EXPECT_GT(w->scroll_range, 0) << c.name;
    }
    // Menu windows made with new are given back through this call and not with delete.
    menu_window_release(w);
  }
}

TEST_F(MenuWindowTest, TheIconColumnFollowsChecksPicturesAndTheGutter) {
  ProbeWindow owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  Menu plain;
  plain.option_add("Plain", 17001);
  Menu checks;
  checks.check_option_add("Check", 17001);
  Menu glyphs;
  glyphs.item_add("Glyph", 17001, 21);
  // The column is either absent or one item height wide. A check option reserves it even while
  // unchecked, so the texts do not shift when it gets checked.
  for (auto [menu, columns] : {std::pair{&plain, 0}, std::pair{&checks, 1}, std::pair{&glyphs, 1}}) {
    MenuWindow* w = new MenuWindow();
    ASSERT_TRUE(w->prepare(&owner, menu, MenuWindowFlag::NoShownHook));
    EXPECT_EQ(w->icon_column, columns * w->item_height) << menu->at(0)->text_get();
    menu_window_release(w);
  }
}

TEST_F(MenuWindowTest, TheBorderIsTheStaticFrameBorder) {
  ProbeWindow owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  Menu menu;
  menu.option_add("One", 17001);
  menu.option_add("Two", 17002);
  // The thinnest border first: every other one adds its extra pixels on
  // each side of the menu's content.
  int thin_width = 0, thin_height = 0;
  // 0.0 has to come first, because that pass records the sizes the others are compared with.
  for (double thickness : {0.0, 0.25, 2.0, 10.0}) {
    SCOPED_TRACE(thickness);
    Var v;
    v.set_double(thickness);
    // The two flags keep the value out of the stored settings and keep other windows from being
    // told about it.
    setting_store(kSettingStaticBorderThickness, v, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
    // A large sizable border that must not be taken.
    v.set_double(3.0);
    setting_store(kSettingSizableBorderThickness, v, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
    MenuWindow* w = new MenuWindow();
    ASSERT_TRUE(w->prepare(&owner, &menu, MenuWindowFlag::NoShownHook));
    // Read after the settings were changed, so it is the pixel width that belongs to this
    // thickness.
    int border = tws_window_border_thickness_static_get();
    EXPECT_EQ(w->border_get(), border);
    if (thickness == 0.0) {
      // A thickness of 0 still gives a border of one pixel.
      EXPECT_EQ(border, 1);
      thin_width = w->content_width;
      thin_height = w->content_height;
    } else {
      // The border lies on both sides and the thin menu already has one pixel of it on each. A
      // border of 3 therefore adds 2 * (3 - 1) = 4 pixels.
      EXPECT_EQ(w->content_width - thin_width, 2 * (border - 1));
      EXPECT_EQ(w->content_height - thin_height, 2 * (border - 1));
    }
    menu_window_release(w);
  }
}

TEST_F(MenuWindowTest, APointNearTheRightEdgePlacesTheMenuLeftOfIt) {
  ProbeWindow owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  Rect work = owner.work_area_get();
  Menu menu;
  menu.option_add("A long enough option text", 17001);
  // The first point has room on its right; the second is 2 pixels from the edge, so the menu has
  // to go to its left.
  for (int x : {work.left + 10, work.right - 2}) {
    MenuWindow* w = new MenuWindow();
    ASSERT_TRUE(w->prepare(&owner, &menu, MenuWindowFlag::NoShownHook));
    w->anchor = Rect(x, 200, x, 200);
    w->place();
    if (x < work.left + 100) {
      // The menu starts one pixel beside the point on either side, so it does not cover it.
      EXPECT_EQ(w->frame.left, x + 1);
    } else {
      EXPECT_EQ(w->frame.right, x - 1);
    }
    menu_window_release(w);
  }
}

TEST_F(MenuWindowTest, AMenuWithoutSelectableOptionsDoesNotOpen) {
  ProbeWindow owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  Menu menu;
  menu.option_add("Disabled", 17001, nullptr, MenuOptionFlag::Disabled);
  menu.separator_add();
  // Counted before the call, so a menu window created and then left behind would show.
  int windows = user_window_count();
  EXPECT_EQ(owner.menu_popup_at(Point(50, 50), &menu, {}), nullptr);
  // An empty list means that the hook never ran: the popup was refused before it was shown.
  EXPECT_TRUE(menu_window_seen().empty());
  EXPECT_EQ(user_window_count(), windows);
  EXPECT_FALSE(owner.popup_running());
}

// ---- Popping up ----

TEST_F(MenuWindowTest, TheHookChoosesOrCancelsAndTheOwnerHearsTheChoice) {
  MenuWindowOwner owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  Menu menu;
  menu.title_set("Context");
  menu.option_add("First", 17001);
  menu.option_add("Second", 17002);
  // Includes the owner, so the same number afterwards means that the menu window is gone.
  int windows = user_window_count();

  // Steps are queued before menu_popup_at, which returns only when the popup has ended; the hook
  // runs them from inside that call.
  menu_window_steps().push_back([](MenuWindow* w) {
    EXPECT_TRUE(menu_popup_is_open());
    EXPECT_EQ(menu_popup_current(), w);
    EXPECT_EQ(menu_popup_deepest(), w);
    EXPECT_EQ(w->highlighted, 0);  // the first selectable option
    EXPECT_TRUE(w->owner()->popup_running());
    // Choosing ends the popup, and the option becomes the result of menu_popup_at.
    w->choose(menu_window_option_named(w, "Second"));
  });
  MenuOption* chosen = owner.menu_popup_at(Point(40, 40), &menu, {});
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen->text_get(), "Second");
  EXPECT_EQ(owner.choices, std::vector<std::string>{"Second"});
  EXPECT_EQ(owner.shown, 1);
  EXPECT_FALSE(menu_popup_is_open());
  EXPECT_FALSE(owner.popup_running());
  EXPECT_EQ(user_window_count(), windows);
  // The choice was returned, not carried out (no run flag).
  EXPECT_TRUE(owner.commands.empty());

  // Cancelled: nothing chosen.
  EXPECT_EQ(owner.menu_popup_at(Point(40, 40), &menu, {}), nullptr);
  EXPECT_EQ(owner.choices.back(), "(none)");

  // With the run flag the choice hook carries the option out.
  menu_window_steps().push_back([](MenuWindow* w) { w->choose(menu_window_option_named(w, "First")); });
  EXPECT_NE(owner.menu_popup_at(Point(40, 40), &menu, PopupFlag::RunChoice), nullptr);
  // The only command so far is this one; the earlier choice of "Second" was returned without being
  // run.
  EXPECT_EQ(owner.commands, std::vector<int>{17001});

  // A choice hook that takes the choice leaves the caller nothing.
  owner.take_choice = true;
  menu_window_steps().push_back([](MenuWindow* w) { w->choose(menu_window_option_named(w, "First")); });
  // The client still hears of the choice, but the caller gets null, the same answer as for a
  // cancelled popup.
  EXPECT_EQ(owner.menu_popup_at(Point(40, 40), &menu, {}), nullptr);
  EXPECT_EQ(user_window_count(), windows);
}

TEST_F(MenuWindowTest, APopupTakesTheCaretAwayUnlessToldOrMinimized) {
  // caret_during tells whether the caret is expected to stay while the menu is open.
  struct Case {
    const char* name;
    FlagWord<PopupFlag> flags;
    bool minimized;
    bool caret_during;
  };
  const Case cases[] = {
      {"plain", {}, false, false},
      {"keeping the caret", PopupFlag::KeepCaret, false, true},
      {"minimized", {}, true, true},
  };
  for (const Case& c : cases) {
    MenuWindowOwner owner;
    ASSERT_TRUE(owner.create(kMenuWindowPlain | WindowStyle::Show)) << c.name;
    // In Windows the caret belongs to the window with the keyboard focus, so the focus is taken
    // before the caret is created.
    WindowRoutes::focus_take(&owner);
    ASSERT_TRUE(WindowTestAccess::caret_create(&owner, 2, 12)) << c.name;
    // A position other than (0, 0) is needed, since that is what a missing caret reports.
    WindowTestAccess::caret_move(&owner, 5, 6);
    // The state flag is set by hand; the window is not really minimized, and the flag is removed
    // again after the popup.
    if (c.minimized) owner.state_words().flags |= kStateMinimized;
    Menu menu;
    menu.option_add("Only", 17001);
    // Starts as the opposite of the expected value, so the check fails if the step never runs.
    bool caret_during = !c.caret_during;
    menu_window_steps().push_back([&](MenuWindow* w) {
      // Without a caret its position reads as (0, 0).
      POINT p{};
      caret_during = GetCaretPos(&p) && p.x == 5 && p.y == 6;
      menu_popup_close_current();
    });
    owner.menu_popup_at(Point(40, 40), &menu, c.flags);
    EXPECT_EQ(caret_during, c.caret_during) << c.name;
    // Afterwards the caret is back where it was.
    owner.state_words().flags &= ~kStateMinimized;
    POINT after{};
    EXPECT_TRUE(GetCaretPos(&after)) << c.name;
    EXPECT_EQ(after.x, 5) << c.name;
    WindowTestAccess::caret_destroy(&owner);
  }
}

TEST_F(MenuWindowTest, ASecondPopupOfTheSameWindowIsRefusedWhileTheFirstRuns) {
  MenuWindowOwner owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  Menu menu;
  menu.option_add("Only", 17001);
  // A marker that is not null and is never dereferenced. Finding null afterwards proves that the
  // nested call ran and returned null.
  MenuOption* inner = reinterpret_cast<MenuOption*>(1);
  bool first_still_open = false;
  menu_window_steps().push_back([&](MenuWindow* w) {
    // Called from within the first popup, whose owner is still marked as running one.
    inner = w->owner()->menu_popup_at(Point(10, 10), &menu, {});
    first_still_open = menu_popup_current() == w;
    w->choose(menu_window_option_named(w, "Only"));
  });
  EXPECT_NE(owner.menu_popup_at(Point(40, 40), &menu, {}), nullptr);
  EXPECT_EQ(inner, nullptr);
  EXPECT_TRUE(first_still_open);
  // The hook ran once, so the second menu was never shown.
  EXPECT_EQ(menu_window_seen().size(), 1u);
}

// A client that records the menu window's flags of each popup and the
// choices it hears.
class MenuWindowFlagsClient : public MenuClient {
 public:
  using MenuClient::MenuClient;
  // The raw flag words, one for each popup, in order.
  std::vector<uint32_t> flags_seen;
  int choices = 0;
  // Called with a pointer to the flags of the menu window about to open, so a client could change
  // them; this one only records them.
  void menu_popup_flags_adjust(Menu* menu, FlagWord<MenuWindowFlag>* flags) override {
    flags_seen.push_back(flags->word());
  }
  // Counts the choice and leaves the rest to the base class, so options run with RunChoice still
  // reach the window.
  bool menu_choice(Menu* menu, MenuOption* option, FlagWord<PopupFlag> flags, Control* control) override {
    ++choices;
    return MenuClient::menu_choice(menu, option, flags, control);
  }
};

TEST_F(MenuWindowTest, EachPopupFlagGivesTheMenuWindowItsFlags) {
  ProbeWindow owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  // Lives on the stack, so the last line of the test takes it off the window before it is
  // destroyed.
  MenuWindowFlagsClient client(&owner);
  WindowTestAccess::menu_client_set(&owner, &client);
  Menu menu;
  menu.option_add("Only", 17001);
  struct Case {
    const char* name;
    FlagWord<PopupFlag> popup;
    MenuWindowFlag window;
  };
  // Each popup sets NoShownHook. RunChoice and KeepCaret add nothing, as they concern the choice
  // and the caret and not the menu window. FromMenuBar also clips vertically, and ByKeyboard turns
  // on three window flags.
  const Case cases[] = {
      {"none", {}, MenuWindowFlag::NoShownHook},
      {"run choice", PopupFlag::RunChoice, MenuWindowFlag::NoShownHook},
      {"keep caret", PopupFlag::KeepCaret, MenuWindowFlag::NoShownHook},
      {"no key column", PopupFlag::NoKeyColumn, MenuWindowFlag::NoShownHook | MenuWindowFlag::NoKeyColumn},
      {"from the menu bar", PopupFlag::FromMenuBar,
       MenuWindowFlag::NoShownHook | MenuWindowFlag::FromMenuBar | MenuWindowFlag::ClipVertically},
      {"below right", PopupFlag::BelowRight, MenuWindowFlag::NoShownHook | MenuWindowFlag::BelowRight},
      {"prefer above", PopupFlag::PreferAbove, MenuWindowFlag::NoShownHook | MenuWindowFlag::PreferAbove},
      {"by keyboard", PopupFlag::ByKeyboard,
       MenuWindowFlag::NoShownHook | MenuWindowFlag::WholeMonitor | MenuWindowFlag::KeyboardMark |
           MenuWindowFlag::Foreground},
  };
  for (const Case& c : cases) {
    client.flags_seen.clear();
    // No steps are queued, so the hook closes each popup straight away. The list was cleared
    // before, so it must hold exactly one word.
    owner.menu_popup_at(Point(40, 40), &menu, c.popup);
    EXPECT_EQ(client.flags_seen, std::vector<uint32_t>{flag_bits(c.window)}) << c.name;
  }
  // Beside a rectangle the menu lies below it, left-aligned.
  client.flags_seen.clear();
  owner.menu_popup_beside(Rect(40, 40, 80, 60), &menu, {});
  // The position below the rectangle needs no flag: the word is the same as for a popup at a point
  // without flags.
  EXPECT_EQ(client.flags_seen, std::vector<uint32_t>{flag_bits(MenuWindowFlag::NoShownHook)});
  WindowTestAccess::menu_client_set(&owner, nullptr);
}

TEST_F(MenuWindowTest, AClientThatGoesAwayHandsTheWindowBackItsDefault) {
  ProbeWindow owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  // Remembered before the change, so the test can check that the very same client comes back.
  MenuClient* default_client = owner.menu_client();
  Menu menu;
  menu.option_add("First", 17001);
  auto choose_first = [](MenuWindow* w) { w->choose(menu_window_option_named(w, "First")); };
  int heard = 0;
  {
    // Destroyed at the end of this block without being taken off the window first; its destructor
    // has to restore the default client.
    MenuWindowFlagsClient client(&owner);
    WindowTestAccess::menu_client_set(&owner, &client);
    EXPECT_EQ(owner.menu_client(), &client);
    menu_window_steps().push_back(choose_first);
    owner.menu_popup_at(Point(40, 40), &menu, PopupFlag::RunChoice);
    // Copied out because the client does not outlive the block.
    heard = client.choices;
  }
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(owner.menu_client(), default_client);
  // The default client carries the next choice out.
  menu_window_steps().push_back(choose_first);
  owner.menu_popup_at(Point(40, 40), &menu, PopupFlag::RunChoice);
  // The first entry was run through the recording client's base call and the second by the default
  // client.
  EXPECT_EQ(owner.commands, (std::vector<int>{17001, 17001}));
}

TEST_F(MenuWindowTest, HeadlessWithoutAHookAPopupClosesAtOnce) {
  MenuWindowOwner owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  Menu menu;
  menu.option_add("Only", 17001);
  // Removes the hook that SetUp installed. With nobody to answer the menu, the popup must end by
  // itself and report that nothing was chosen.
  menu_popup_test_hook_set(nullptr);
  int windows = user_window_count();
  EXPECT_EQ(owner.menu_popup_at(Point(40, 40), &menu, {}), nullptr);
  EXPECT_EQ(owner.choices, std::vector<std::string>{"(none)"});
  EXPECT_EQ(user_window_count(), windows);
}

TEST_F(MenuWindowTest, AnExceptionInsideThePopupLeavesNoWindowAndNoMarks) {
  MenuWindowOwner owner;
  ASSERT_TRUE(owner.create(kMenuWindowPlain));
  Menu menu;
  menu.option_add("Only", 17001);
  int windows = user_window_count();
  // The exception leaves through menu_popup_at, which must undo on the way out what it set up: the
  // open popup, the owner's running mark, the menu window and the mouse capture. The checks below
  // look at each of them.
  menu_window_steps().push_back([](MenuWindow* w) {
    EXPECT_NE(w->hwnd(), nullptr);
    throw std::runtime_error("out of the loop");
  });
  EXPECT_THROW(owner.menu_popup_at(Point(40, 40), &menu, {}), std::runtime_error);
  EXPECT_FALSE(menu_popup_is_open());
  EXPECT_FALSE(owner.popup_running());
  EXPECT_EQ(user_window_count(), windows);
  // A capture left behind would keep sending mouse input to a window that no longer exists.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuWindowTest, AnOwnerClosedWhileItsPopupRunsLeavesNoMenuWindow) {
  // On the heap because the step deletes it in the middle of its own popup.
  auto* owner = new MenuWindowOwner();
  ASSERT_TRUE(owner->create(kMenuWindowPlain));
  Menu menu;
  menu.option_add("Only", 17001);
  // One less than now, because the owner itself will be gone as well.
  int windows = user_window_count() - 1;
  menu_window_steps().push_back([owner](MenuWindow*) {
    // A timer or a command takes the window away while the menu is open.
    delete owner;
  });
  // The window is destroyed while this call is still running, so after the popup it must not touch
  // the owner and can only return null. Nothing below may use the pointer either.
  EXPECT_EQ(owner->menu_popup_at(Point(40, 40), &menu, {}), nullptr);
  EXPECT_FALSE(menu_popup_is_open());
  EXPECT_EQ(user_window_count(), windows);
}

// ---- The menu bar ----

class MenuWindowBar : public MenuWindowOwner {
 public:
  // The menus get the indexes 0 for File, 1 for Edit and 2 for View, which the tests below use.
  // The bar is handed to the window and not deleted here. It is set in the constructor, so it is
  // in place before create.
  MenuWindowBar() {
    auto* bar = new MenuBar();
    Menu* file = bar->menu_add("&File");
    file->option_add("&Open", 17101);
    file->option_add("E&xit", 17102);
    Menu* edit = bar->menu_add("&Edit");
    edit->option_add("&Copy", 17201);
    Menu* view = bar->menu_add("&View");
    view->option_add("&Zoom", 17301);
    menu_bar_set(bar);
  }
};

TEST_F(MenuWindowTest, BarTitlesOpenWrapAroundAndTheirHotkeyClosesAnOpenMenu) {
  MenuWindowBar w;
  ASSERT_TRUE(w.create(kMenuWindowPlain | WindowStyle::Show));
  WindowTestAccess::nc_paint(&w);  // lays the titles out
  EXPECT_GT(WindowTestAccess::menu_bar_menu_get(&w, 0)->rectangle.width(), 1);
  // A point one pixel inside the second title must be found as index 1.
  EXPECT_EQ(WindowTestAccess::menu_bar_hit_test(
                &w, Point(WindowTestAccess::menu_bar_menu_get(&w, 1)->rectangle.left + 1, w.menu_strip().rect.top + 1)),
            1);

  // Left from the first title opens the last; right from the last the first.
  menu_window_steps().push_back([](MenuWindow* m) { WindowTestAccess::menu_bar_step(m->owner(), -1); });
  menu_window_steps().push_back([](MenuWindow* m) { WindowTestAccess::menu_bar_step(m->owner(), +1); });
  menu_window_steps().push_back([](MenuWindow* m) { m->choose(menu_window_option_named(m, "&Open")); });
  EXPECT_TRUE(WindowTestAccess::menu_bar_open(&w, 0));
  EXPECT_EQ(menu_window_seen(), (std::vector<std::string>{"&File", "&View", "&File"}));
  // Bar menus run their choice as a window command.
  EXPECT_EQ(w.commands, std::vector<int>{17101});
  // Once the last menu has closed, no title stays selected.
  EXPECT_FALSE(WindowTestAccess::menu_bar_has_selection(&w));

  // The hotkey of the title whose menu is open closes it.
  menu_window_seen().clear();
  bool closed = false;
  // Runs while the Edit menu is open and presses the same hotkey, this time in lower case. The key
  // counts as handled, and instead of opening the menu again it closes it.
  menu_window_steps().push_back([&](MenuWindow* m) {
    EXPECT_TRUE(WindowTestAccess::menu_bar_open_hotkey(m->owner(), 'e'));
    closed = !menu_popup_is_open();
  });
  EXPECT_TRUE(WindowTestAccess::menu_bar_open_hotkey(&w, 'E'));
  EXPECT_TRUE(closed);
  EXPECT_EQ(menu_window_seen(), std::vector<std::string>{"&Edit"});
  // No title has Q as its hotkey, so the key is reported as not handled.
  EXPECT_FALSE(WindowTestAccess::menu_bar_open_hotkey(&w, 'Q'));
}

// A menu whose items are all disabled does not open; the keyboard passes
// it: stepping from the menu before it opens the one after, and its
// hotkey leaves its title selected in the bar's keyboard mode, where the
// arrows go on.
TEST_F(MenuWindowTest, TheKeyboardPassesAMenuWhoseItemsAreAllDisabled) {
  MenuWindowBar w;
  Menu* edit = WindowTestAccess::menu_bar_menu_get(&w, 1);
  ASSERT_NE(edit, nullptr);
  // Copy is the only item of Edit, so disabling it leaves that menu with nothing to select.
  edit->enable(17201, false);
  ASSERT_TRUE(w.create(kMenuWindowPlain | WindowStyle::Show));
  WindowTestAccess::nc_paint(&w);
  // From File at 0 the step to the right must skip Edit at 1 and open View at 2, and the step to
  // the left must skip it again on the way back.
  menu_window_steps().push_back([](MenuWindow* m) { WindowTestAccess::menu_bar_step(m->owner(), +1); });
  menu_window_steps().push_back([](MenuWindow* m) { WindowTestAccess::menu_bar_step(m->owner(), -1); });
  menu_window_steps().push_back([](MenuWindow* m) { m->menu_close(); });
  EXPECT_TRUE(WindowTestAccess::menu_bar_open(&w, 0));
  EXPECT_EQ(menu_window_seen(), (std::vector<std::string>{"&File", "&View", "&File"}));

  menu_window_seen().clear();
  // The hotkey counts as handled although no menu opened; the empty list below confirms that.
  EXPECT_TRUE(WindowTestAccess::menu_bar_open_hotkey(&w, 'E'));
  EXPECT_TRUE(menu_window_seen().empty());
  EXPECT_TRUE(WindowTestAccess::menu_bar_keyboard_mode_get(&w));
  EXPECT_EQ(w.menu_strip().selected, 1);
  // Moves on from the disabled title at 1 to View at 2.
  w.key_route(kKeyRight, 0);
  EXPECT_EQ(w.menu_strip().selected, 2);
  menu_window_steps().push_back([](MenuWindow* m) { m->choose(menu_window_option_named(m, "&Zoom")); });
  // Down opens the menu of the selected title. The popup runs inside this call, so the step had to
  // be queued before it.
  w.key_route(kKeyDown, 0);
  EXPECT_EQ(w.commands, std::vector<int>{17301});
}

TEST_F(MenuWindowTest, KeyboardModeSelectsTheFirstTitleAndDownOpensIt) {
  MenuWindowBar w;
  ASSERT_TRUE(w.create(kMenuWindowPlain | WindowStyle::Show));
  WindowTestAccess::nc_paint(&w);
  // Entering the mode selects a title without opening its menu.
  WindowTestAccess::menu_bar_keyboard_mode_toggle(&w);
  EXPECT_TRUE(WindowTestAccess::menu_bar_keyboard_mode_get(&w));
  EXPECT_EQ(w.menu_strip().selected, 0);
  // The key moves the selection, yet the call returns false.
  EXPECT_FALSE(w.key_route(kKeyRight, 0));
  EXPECT_EQ(w.menu_strip().selected, 1);
  menu_window_steps().push_back([](MenuWindow* m) { m->choose(menu_window_option_named(m, "&Copy")); });
  w.key_route(kKeyDown, 0);
  // 17201 belongs to Edit, so Down opened the title that Right had moved to.
  EXPECT_EQ(w.commands, std::vector<int>{17201});
  // The choice ended the keyboard mode.
  EXPECT_FALSE(WindowTestAccess::menu_bar_keyboard_mode_get(&w));
  // Escape leaves it.
  WindowTestAccess::menu_bar_keyboard_mode_toggle(&w);
  w.key_route(kKeyEsc, 0);
  EXPECT_FALSE(WindowTestAccess::menu_bar_keyboard_mode_get(&w));
}

TEST_F(MenuWindowTest, ScrollingTheBarStopsAtItsEnds) {
  MenuWindowBar w;
  ASSERT_TRUE(w.create(kMenuWindowPlain | WindowStyle::Show));
  // Overflow and limit are set directly, so the bounds 0 and 120 hold whatever width the titles
  // have.
  w.state_words().flags2 |= kState2MenuBarOverflow;
  w.menu_strip().scroll_limit = 120;
  // Offsets are held between 0 and the limit however large the step is.
  WindowTestAccess::menu_bar_scroll(&w, -100000);
  EXPECT_EQ(w.menu_strip().scroll_offset, 0);
  WindowTestAccess::menu_bar_scroll(&w, 100000);
  EXPECT_EQ(w.menu_strip().scroll_offset, 120);
  WindowTestAccess::menu_bar_scroll(&w, -20);
  // 120 - 20 = 100: a step that stays within the bounds is taken in full.
  EXPECT_EQ(w.menu_strip().scroll_offset, 100);
  // Without overflow the row does not scroll.
  w.state_words().flags2 &= ~kState2MenuBarOverflow;
  // With the flag cleared the same step does nothing and the offset stays at 100.
  WindowTestAccess::menu_bar_scroll(&w, -20);
  EXPECT_EQ(w.menu_strip().scroll_offset, 100);
}

TEST_F(MenuWindowTest, TheWindowMenuOfTheBarIsBuiltWhenItOpens) {
  MenuWindowBar w;
  // Added behind File, Edit and View, so it has index 3, which is what menu_bar_open is given
  // below.
  w.menu_strip().bar->window_menu_add();
  ASSERT_TRUE(w.create(kMenuWindowPlain | WindowStyle::Show));
  WindowTestAccess::nc_paint(&w);
  std::vector<std::string> shown;
  menu_window_steps().push_back([&](MenuWindow* m) {
    // The texts are copied while the popup is open, since this menu gets its entries when it
    // opens.
    shown = menu_window_texts(*m->menu);
    menu_popup_close_current();
  });
  EXPECT_TRUE(WindowTestAccess::menu_bar_open(&w, 3));
  ASSERT_FALSE(shown.empty());
  // One known entry is enough as proof; the rest of the list is not fixed here.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "&Center window"), shown.end());
}

}  // namespace
