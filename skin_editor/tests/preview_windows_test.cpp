// The editor's previews headless, through the hosted windows' mouse and
// frame routes on the test clock: the preview area of the editor, a click
// on each sample selecting its skin element, pairs alternating and the
// scrollbar's triple stepping, clicks within 500 ms absorbed, the frame
// parts, and the previews following the settings.
#include <functional>
#include <string>
#include <vector>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"
#include "controls/tree/tw_tree.h"
#include "controls/tree/tw_tree_branches.h"
#include "skin_editor/elements/tw_skin_element_controls.h"
#include "skin_editor/previews/tw_preview_windows.h"
#include "skin_editor/tests/editor_test_support.h"
#include "storage/tw_settings_index.h"
#include "system/tests/fake_ticks.h"
#include "tools/drawers/tw_drawer.h"
#include "tools/pickers/tw_path_bar.h"
#include "tools/small/tw_small_controls.h"
#include "tools/toolbar/tw_toolbar.h"
#include "window/tests/window_test_access.h"
#include "window/tw_caption.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

namespace {

class PreviewWindowsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    g_tick = 100000;
    tick_count_source_set(fake_tick);
  }
  void TearDown() override {
    tick_count_source_set(nullptr);
    EditorTest::TearDown();
  }

  // Moves the clock past the quiet time of a selection.
  static void later() { g_tick += 600; }

  // A left click at the point (the hosted window's client coordinates)
  // through its mouse route.
  static void click_at(Window& w, Point p) {
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | static_cast<uint32_t>(p.x));
    w.button_message(0, true, MK_LBUTTON, at, g_tick);
    w.button_message(0, false, 0, at, g_tick + 20);
  }
  static Point middle_of(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

  // Shows the folder of the first preview's drawer that holds a sample.
  static void folder_show(InterfacePreviewWindow1& p, int folder) {
    ASSERT_TRUE(p.drawer()->select(folder, DrawerSelectFlag::NoSlide));
    p.host_window()->relayout_now();
  }

  // A non-client press on the frame part (a screen point through the
  // window's message route).
  static void frame_press(Window& w, Point window_point) {
    Rect frame;
    ASSERT_TRUE(w.screen_rect_get(&frame));
    const int x = frame.left + window_point.x;
    const int y = frame.top + window_point.y;
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
    SendMessageW(w.hwnd(), WM_NCLBUTTONDOWN, 2, at);
    SendMessageW(w.hwnd(), WM_NCLBUTTONUP, 2, at);
  }
  // The window's hit code at a window point, asked as for the pointer there.
  static int hit_at(Window& w, Point window_point) {
    Rect frame;
    if (!w.screen_rect_get(&frame)) return -1;
    return w.hit_test_screen(frame.left + window_point.x, frame.top + window_point.y);
  }
};

// The system menu's Close never closes a hosted preview window, whatever
// its close state: only its preview control ends it.
TEST_F(PreviewWindowsTest, TheSystemMenusCloseNeverClosesAHostedWindow) {
  open_with([&](InterfaceEditorWindow& w) {
    PreviewHostWindow* host = w.preview1()->host_window();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->hwnd(), nullptr);
    for (bool close_disabled : {false, true}) {
      SCOPED_TRACE(close_disabled);
      WindowTestAccess::close_disabled_set(host, close_disabled);
      SendMessageW(host->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
      pump();
      EXPECT_NE(host->hwnd(), nullptr);
    }
  });
}

TEST_F(PreviewWindowsTest, EditorShowsBothPreviewsUnderItsHeadingAndSplitter) {
  open_with([&](InterfaceEditorWindow& w) {
    ASSERT_NE(w.preview1(), nullptr);
    ASSERT_NE(w.preview2(), nullptr);
    ASSERT_NE(w.preview_splitter(), nullptr);
    EXPECT_DOUBLE_EQ(w.preview_splitter()->fraction, 0.6);
    EXPECT_FALSE(w.preview_splitter()->vertical);
    EXPECT_STREQ(w.preview_splitter()->name().c_str(), "HorzSplitter");
    const struct {
      InterfacePreviewWindow* preview;
      const char* window_class;
      const char* title;
    } kPreviews[] = {
        {w.preview1(), "Tarnwick Interface Preview Window 1", "Active Window, Sizable"},
        {w.preview2(), "Tarnwick Interface Preview Window 2", "Inactive Window, Unsizable"},
    };
    for (const auto& p : kPreviews) {
      SCOPED_TRACE(p.title);
      PreviewHostWindow* host = p.preview->host_window();
      ASSERT_NE(host, nullptr);
      ASSERT_NE(host->hwnd(), nullptr) << "the hosted window was not made";
      EXPECT_TRUE(GetWindowLongW(host->hwnd(), GWL_STYLE) & WS_CHILD);
      EXPECT_EQ(GetParent(host->hwnd()), w.hwnd());
      EXPECT_STREQ(host->window_identity().class_name.c_str(), p.window_class);
      EXPECT_STREQ(host->window_identity().title.c_str(), p.title);
      EXPECT_EQ(p.preview->type(), ControlType::EditorPreview);
      // Inside the group box, below the splitter, side by side.
      EXPECT_GT(p.preview->rect_get().top, w.preview_splitter()->rect_get().bottom);
      EXPECT_GT(p.preview->rect_get().height(), 20);
      // On the control's rectangle.
      Rect frame;
      ASSERT_TRUE(host->screen_rect_get(&frame));
      Point origin = w.client_origin_screen_get();
      EXPECT_EQ(frame.left - origin.x, p.preview->rect_get().left);
      EXPECT_EQ(frame.top - origin.y, p.preview->rect_get().top);
    }
    EXPECT_LT(w.preview1()->rect_get().right, w.preview2()->rect_get().left);
    // The second preview's toolbar: seven icon buttons, shown across the
    // top of its client area.
    Toolbar* toolbar = w.preview2()->toolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->core().item_count(), 7);
    EXPECT_EQ(toolbar->window_identity().child_id, kPreviewToolbarId);
    EXPECT_STREQ(toolbar->window_identity().title.c_str(), "Toolbar");
    EXPECT_GT(toolbar->core().toolbar_height(), 10);
    // Its buttons show their pictures at the item height once painted.
    toolbar->invalidate();
    toolbar->update();
    pump();
    for (int i = 0; i < toolbar->core().item_count(); ++i) {
      EXPECT_GE(toolbar->core().item_at(i)->rect.width(), toolbar->core().item_height() / 2) << "button " << i;
    }
    // The first preview's menu bar: Menu1 to Menu9.
    ASSERT_NE(w.preview1()->host_window()->menu_strip().bar, nullptr);
    EXPECT_EQ(w.preview1()->host_window()->menu_strip().bar->count(), 9);
    // The sample tree holds "Sub branch 2-3" once under "Main branch 2",
    // which is its current branch.
    TreeControl* tree = w.preview1()->tree();
    TreeControlBranch* main2 = tree->child_find_narrow("Main branch 2", nullptr);
    ASSERT_NE(main2, nullptr);
    EXPECT_EQ(editor_narrow(tree->focus_branch_name_get()), "Main branch 2");
    TreeControlBranch* sub = tree->child_find_narrow("Sub branch 2-3", main2);
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(tree->child_find_narrow("Sub branch 2-3-2", sub), nullptr);
    EXPECT_EQ(main2->child_count(), 3);
    // The listbox's caption, the editbox's watermark and caption and the table's cell of
    // row 3, column 3 open in edit mode: the focused cell, drawn with the
    // focus pair.
    EXPECT_EQ(editor_narrow(w.preview1()->listbox()->caption.text), "Listbox");
    EXPECT_EQ(editor_narrow(w.preview1()->editbox()->hint), "This is an empty-text watermark.");
    EXPECT_EQ(editor_narrow(w.preview1()->editbox()->caption.text), "Editbox");
    int32_t row = -1;
    int32_t column = -1;
    EXPECT_TRUE(w.preview1()->table()->cell_focus_get(row, column));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);
  });
}

// One click on each sample (the quiet time passed before each) selects the
// first element of its pair, or its single element.
TEST_F(PreviewWindowsTest, ClickOnEachSampleSelectsItsElement) {
  open_with([&](InterfaceEditorWindow& w) {
    InterfacePreviewWindow1& p1 = *w.preview1();
    InterfacePreviewWindow2& p2 = *w.preview2();
    // A listed element to start from, unlike every expected one.
    ASSERT_TRUE(w.element_select(2));
    struct Case {
      const char* name;
      InterfacePreviewWindow* preview;
      int folder;  // of the first preview; -1 none
      Control* control;
      int expected;
    };
    const Case kCases[] = {
        {"focus combobox", &p1, 0, p1.focus_combobox(), 13},
        {"static combobox", &p1, 0, p1.static_combobox(), 54},
        {"highlight simple", &p1, 0, p1.highlight_simple(), 10},
        {"highlight complex", &p1, 0, p1.highlight_complex(), 69},
        {"scrollbar", &p1, 0, p1.scrollbar(), 12},
        {"hint", &p1, 0, p1.hint(), 1},
        {"checkbox", &p1, 1, p1.checkboxes()[1], 40},
        {"listbox", &p1, 1, p1.listbox(), 32},
        {"radio", &p1, 2, p1.radios()[0], 42},
        {"tree", &p1, 2, p1.tree(), 36},
        {"meter", &p1, 3, p1.meter(), 79},
        {"disabled checkbox", &p1, 4, p1.disabled()[0], 8},
        {"disabled editbox", &p1, 4, p1.disabled()[3], 8},
        {"drawer text", &p1, 4, p1.drawer_texts()[0], 1},
        {"path bar", &p1, 5, p1.path_bar(), 81},
        {"window text", &p2, -1, p2.window_text(), 1},
        {"window text highlight", &p2, -1, p2.window_text_highlight(), 87},
        {"fixed-pitch editbox", &p2, -1, p2.fixed_editbox(), 54},
        {"checkbox 2", &p2, -1, p2.checkbox(), 40},
        {"radio 2", &p2, -1, p2.radio(), 42},
        {"disabled button 2", &p2, -1, p2.disabled()[1], 8},
        {"divider", &p2, -1, p2.divider(), 19},
        {"regular button", &p2, -1, p2.regular_button(), 23},
        {"default button", &p2, -1, p2.default_button(), 23},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      ASSERT_NE(c.control, nullptr);
      if (c.folder >= 0) folder_show(p1, c.folder);
      ASSERT_TRUE(c.control->is_shown());
      // Start away from the expected element so that the pair's first one
      // is taken.
      later();
      w.element_select(c.expected == 2 ? 3 : 2);
      later();
      click_at(*c.preview->host_window(), middle_of(c.control->rect_get()));
      EXPECT_EQ(w.element_selected(), c.expected);
    }
  });
}

// Parts of samples, the drawers and the client areas: one click each.
TEST_F(PreviewWindowsTest, ClickOnEachPartSelectsItsElement) {
  open_with([&](InterfaceEditorWindow& w) {
    InterfacePreviewWindow1& p1 = *w.preview1();
    InterfacePreviewWindow2& p2 = *w.preview2();
    // A cell's middle, found through the table's own hit test.
    auto cell_point = [&](int row, int column) {
      TableControl* t = p1.table();
      const Rect r = t->rect_get();
      for (int y = r.top; y <= r.bottom; y += 2) {
        for (int x = r.left; x <= r.right; x += 4) {
          int32_t at_row = -1, at_column = -1;
          if (t->cell_at_point(Point(x, y), at_row, at_column) && at_row == row && at_column == column)
            return Point(x + 8, y + 2);
        }
      }
      return Point(-1, -1);
    };
    // A point in the heading of the column divider right of the column, as
    // the table last painted it.
    auto divider_point = [&](int column) {
      TableControl* t = p1.table();
      p1.host_window()->update();
      const Rect r = t->column_get(column)->divider_rect;
      if (r.is_empty() || t->rows_top() <= r.top) return Point(-1, -1);
      return Point(r.left, (r.top + t->rows_top()) / 2);
    };
    auto client_of = [](Window& host, WindowBase& child) {
      Rect r;
      child.screen_rect_get(&r);
      host.rect_screen_to_client(r);
      return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    struct Case {
      const char* name;
      Window* host;
      int folder;  // of the first preview; -1 none
      std::function<Point()> point;
      int expected;
    };
    const Case kCases[] = {
        {"table cell in edit mode", p1.host_window(), 3, [&] { return cell_point(2, 2); }, 13},
        {"table static column", p1.host_window(), 3, [&] { return cell_point(1, 0); }, 88},
        {"table cell", p1.host_window(), 3, [&] { return cell_point(1, 1); }, 52},
        // The cell in edit mode is in column 3: the dividers either side of
        // it are drawn in the focus colour.
        {"table divider left of the edit column", p1.host_window(), 3, [&] { return divider_point(1); }, 63},
        {"table divider right of the edit column", p1.host_window(), 3, [&] { return divider_point(2); }, 63},
        {"table divider elsewhere", p1.host_window(), 3, [&] { return divider_point(0); }, 61},
        {"listbox caption", p1.host_window(), 1,
         [&] { return middle_of(p1.listbox()->caption.rect_get(*p1.listbox())); }, 34},
        {"tree caption", p1.host_window(), 2,
         [&] { return middle_of(p1.tree()->caption.rect_get(*p1.tree())); }, 38},
        {"editbox caption", p1.host_window(), 5,
         [&] { return middle_of(p1.editbox()->caption.rect_get(*p1.editbox())); }, 84},
        // The field below the caption keeps the editbox's own pair (the
        // middle of the whole editbox may fall on its caption strip).
        {"editbox field", p1.host_window(), 5, [&] { return middle_of(p1.editbox()->inner_rect_get()); }, 54},
        {"drawer page", p1.host_window(), 0,
         [&] {
           const Rect r = p1.drawer()->rect_get();
           return Point((r.left + r.right) / 2, r.bottom - 4);
         },
         17},
        {"tabbed drawer", p1.host_window(), 5,
         [&] {
           const Rect r = p1.tabs()->rect_get();
           return Point((r.left + r.right) / 2, r.bottom - 4);
         },
         17},
        {"group box frame", p1.host_window(), 4,
         [&] {
           const Rect r = p1.groupbox()->rect_get();
           return Point((r.left + r.right) / 2, r.top + 2);
         },
         20},
        {"second group box frame", p2.host_window(), -1,
         [&] {
           const Rect r = p2.groupbox()->rect_get();
           return Point((r.left + r.right) / 2, r.top + 2);
         },
         20},
        {"balloon sample", p2.host_window(), -1, [&] { return client_of(*p2.host_window(), *p2.balloon()); }, 15},
        {"toolbar", p2.host_window(), -1, [&] { return client_of(*p2.host_window(), *p2.toolbar()); }, 30},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      if (c.folder >= 0) folder_show(p1, c.folder);
      const Point p = c.point();
      ASSERT_GE(p.x, 0);
      later();
      w.element_select(c.expected == 0 ? 1 : 0);
      later();
      click_at(*c.host, p);
      EXPECT_EQ(w.element_selected(), c.expected);
    }
  });
}

TEST_F(PreviewWindowsTest, RepeatedClicksAlternatePairsAndStepTheScrollbarTriple) {
  open_with([&](InterfaceEditorWindow& w) {
    InterfacePreviewWindow1& p1 = *w.preview1();
    folder_show(p1, 0);
    struct Case {
      const char* name;
      Control* control;
      std::vector<int> steps;
    };
    const Case kCases[] = {
        {"checkbox pair", p1.highlight_simple(), {10, 11, 10, 11}},
        {"scrollbar triple", p1.scrollbar(), {12, 44, 45, 12}},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      later();
      w.element_select(0);
      for (int expected : c.steps) {
        later();
        click_at(*p1.host_window(), middle_of(c.control->rect_get()));
        EXPECT_EQ(w.element_selected(), expected);
      }
    }
    // Two clicks within 500 ms select once.
    later();
    w.element_select(0);
    later();
    click_at(*p1.host_window(), middle_of(p1.highlight_simple()->rect_get()));
    EXPECT_EQ(w.element_selected(), 10);
    g_tick += 200;
    click_at(*p1.host_window(), middle_of(p1.highlight_simple()->rect_get()));
    EXPECT_EQ(w.element_selected(), 10) << "a second click within 500 ms selected again";
  });
}

TEST_F(PreviewWindowsTest, SelectionRulesOfPairAndCycle) {
  open_with([&](InterfaceEditorWindow& w) {
    // An element that is not listed (a blank slot) is never selected; the
    // pair takes its other element.
    later();
    EXPECT_TRUE(w.element_select(0));
    later();
    EXPECT_FALSE(w.element_select(0)) << "the current element selected again";
    later();
    EXPECT_FALSE(w.element_select(-1));
    later();
    EXPECT_TRUE(w.element_select_pair(-1, 1));
    EXPECT_EQ(w.element_selected(), 1);
    // The selection switches the tree to the Skin branch.
    w.tree_pages()->path_select(u"Controls", TreePathFlag::OneStep, 0);
    later();
    EXPECT_TRUE(w.element_select(19));
    EXPECT_TRUE(w.current_branch_path() == u"Skin");
  });
}

TEST_F(PreviewWindowsTest, FramePartsSelectTheirElements) {
  open_with([&](InterfaceEditorWindow& w) {
    struct Case {
      const char* name;
      InterfacePreviewWindow* preview;
      std::vector<int> steps;
    };
    const Case kCases[] = {
        {"first caption", w.preview1(), {4, 6, 4}},
        {"second caption", w.preview2(), {5, 7, 5}},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      PreviewHostWindow& host = *c.preview->host_window();
      // A point of the caption: the middle of the window's top band, found
      // by the window's own hit test.
      Point caption(-1, -1);
      const Size size = host.window_size_get();
      for (int y = 0; y < size.height / 2 && caption.x < 0; ++y) {
        if (hit_at(host, Point(size.width / 2, y)) == kHitCaption) caption = Point(size.width / 2, y);
      }
      ASSERT_GE(caption.x, 0) << "no caption found";
      later();
      w.element_select(0);
      for (int expected : c.steps) {
        later();
        frame_press(host, caption);
        EXPECT_EQ(w.element_selected(), expected);
      }
      // The border.
      later();
      frame_press(host, Point(0, size.height / 2));
      EXPECT_EQ(w.element_selected(), c.preview == w.preview1() ? 2 : 3);
    }
  });
}

// A menu-bar scroll button of a narrowed preview selects the button
// elements and still scrolls the menu bar.
TEST_F(PreviewWindowsTest, MenuBarButtonSelectsButtonElementsAndStillScrolls) {
  open_with([&](InterfaceEditorWindow& w) {
    PreviewHostWindow& host = *w.preview1()->host_window();
    Rect frame;
    ASSERT_TRUE(host.screen_rect_get(&frame));
    Rect narrow(0, 0, 160, frame.height() - 1);
    host.frame_rect_set(narrow, 1);
    host.frame_changed(true);
    // The menu bar finds its overflow when it is painted.
    host.invalidate();
    host.update();
    pump();
    const Size size = host.window_size_get();
    Point right(-1, -1);
    for (int y = 0; y < size.height / 2 && right.x < 0; ++y) {
      for (int x = size.width - 1; x >= size.width / 2 && right.x < 0; --x) {
        if (hit_at(host, Point(x, y)) == kHitMenuBarRight) right = Point(x, y);
      }
    }
    ASSERT_GE(right.x, 0) << "the narrowed menu bar shows no scroll button";
    later();
    w.element_select(0);
    later();
    const int offset = host.menu_strip().scroll_offset;
    frame_press(host, right);
    EXPECT_EQ(w.element_selected(), 23);
    EXPECT_GT(host.menu_strip().scroll_offset, offset) << "the frame's own handling did not run";
  });
}

TEST_F(PreviewWindowsTest, PreviewsFollowTheSettings) {
  open_with([&](InterfaceEditorWindow& w) {
    InterfacePreviewWindow1& p1 = *w.preview1();
    const struct {
      bool separate;
      int background;
      int text;
    } kFocus[] = {{true, 13, 14}, {false, 54, 55}, {true, 13, 14}};
    for (const auto& f : kFocus) {
      Var v;
      v.set_int(f.separate ? 1 : 0);
      setting_store(kSettingSeparateFocus, v, 0);
      pump();
      EXPECT_EQ(p1.focus_combobox()->skin().normal_background, f.background);
      EXPECT_EQ(p1.focus_combobox()->skin().normal_text, f.text);
    }
    // The balloon sample stands beside the "Radio" sample.
    InterfacePreviewWindow2& p2 = *w.preview2();
    pump();
    ASSERT_NE(p2.balloon(), nullptr);
    ASSERT_NE(p2.balloon()->hwnd(), nullptr);
    EXPECT_FALSE(p2.balloon_pending());
    Rect balloon;
    ASSERT_TRUE(p2.balloon()->screen_rect_get(&balloon));
    const Rect radio = p2.radio()->rect_screen_get();
    EXPECT_GT(balloon.left, radio.right);
    // Its text shows whole: the text part, without a border of its own,
    // stands on the area its measure gave it.
    Control& text = p2.balloon()->text_control;
    EXPECT_EQ(text.border_px(), 0);
    EXPECT_EQ(text.rect_get(), p2.balloon()->text_area);
    // A setting with a preview flag opens it anew beside the sample's new
    // place: the font size moves the sample.
    const Tarnwick_Setting* size = setting_find(kSettingControlFontSize);
    ASSERT_NE(size, nullptr);
    ASSERT_NE(size->flags & 0xC004u, 0u);
    const int openings = p2.balloon_openings();
    Var bigger;
    bigger.set_double(size->value.to_double() + 6);
    setting_store(kSettingControlFontSize, bigger, 0);
    pump();
    EXPECT_EQ(p2.balloon_openings(), openings + 1) << "not opened anew";
    ASSERT_TRUE(p2.balloon()->screen_rect_get(&balloon));
    EXPECT_GT(balloon.left, p2.radio()->rect_screen_get().right);
    EXPECT_EQ(balloon.top, p2.radio()->rect_screen_get().top);
  });
}

// The editor lays itself out again after each change; the previews keep
// their place and size (their hosted windows' heights are not taken back
// as what they need).
TEST_F(PreviewWindowsTest, PreviewsKeepTheirPlaceAcrossChanges) {
  open_with([&](InterfaceEditorWindow& w) {
    pump();
    const Rect first = w.preview1()->rect_get();
    const Rect second = w.preview2()->rect_get();
    const Rect splitter = w.preview_splitter()->rect_get();
    for (int change = 1; change <= 3; ++change) {
      SCOPED_TRACE("change " + std::to_string(change));
      w.refresh();
      w.command_send(kCommandArrange, 0);
      pump();
      EXPECT_EQ(w.preview1()->rect_get(), first);
      EXPECT_EQ(w.preview2()->rect_get(), second);
      EXPECT_EQ(w.preview_splitter()->rect_get(), splitter);
    }
  });
}

}  // namespace
