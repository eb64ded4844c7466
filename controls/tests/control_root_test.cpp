// The root's own members: links and the owner chain, attachment, fonts and
// size classes, colours, borders, tips and help, hover, the state exchange
// and flashing.
#include <memory>

#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/controls_test_support.h"
#include "core/tw_stream.h"
#include "core/tw_varstore.h"
#include "controls/paint/tw_skin_colors.h"

namespace {

TEST(ControlLinks, TheOwnerChainAndTheSubtree) {
  RecordingControl outer(nullptr, "outer");
  RecordingControl middle(nullptr, "middle");
  RecordingControl inner(nullptr, "inner");
  outer.subcontrol_add(&middle);
  middle.subcontrol_add(&inner);
  // Refused because outer already stands above inner: accepting it would make every walk up the
  // owners endless. The refused calls leave the links as they were, and the checks below rely on
  // that.
  EXPECT_FALSE(inner.subcontrol_add(&outer));  // no rings
  EXPECT_FALSE(outer.subcontrol_add(nullptr));
  EXPECT_TRUE(inner.is_inside(&outer));
  EXPECT_FALSE(outer.is_inside(&inner));
  // The search goes through all levels, since inner is two below outer, but leaves out the control
  // asked. subtree_contains counts that control as well.
  EXPECT_TRUE(outer.subcontrol_contains(&inner));
  EXPECT_FALSE(outer.subcontrol_contains(&outer));
  EXPECT_TRUE(outer.subtree_contains(&outer));
  EXPECT_EQ(inner.focus_root(), &outer);
  // focus_root climbs the owners until it meets an independently focusable control or the top. The
  // option on inner therefore ends the climb at its first step.
  inner.options_set(ControlOption::IndependentlyFocusable, true);
  EXPECT_EQ(inner.focus_root(), &inner);
  // Unlinking cuts just the link above middle. What hangs below it stays attached, so inner still
  // names middle as its owner.
  middle.owner_unlink();
  EXPECT_EQ(middle.owner_get(), nullptr);
  EXPECT_TRUE(outer.subcontrols().empty());
  EXPECT_EQ(inner.owner_get(), &middle);
  outer.subcontrol_add(&inner);  // moves from its old owner
  EXPECT_EQ(inner.owner_get(), &outer);
  EXPECT_TRUE(middle.subcontrols().empty());
}

TEST(ControlLinks, AttachmentTellsTheWindowAndTheSameWindowChangesNothing) {
  // Counts the notices alone. The override does not call the base, so the contains and
  // first_control checks below rest on the host's own list and not on this hook.
  struct Host : RecordingHost {
    using RecordingHost::RecordingHost;
    int added = 0;
    void control_added(Control*) override { ++added; }
  };
  Log log;
  Host a(&log);
  Host b(&log);
  RecordingControl c(&log, "c");
  // The result tells whether the attachment changed: nonzero for a new window, 0 for the one
  // already set. A repeated call must not announce the control twice, hence the count of 1.
  EXPECT_NE(c.window_set(&a), 0);
  EXPECT_EQ(c.window_set(&a), 0);
  EXPECT_EQ(a.added, 1);
  // Moves straight from one window to the other, with no null step between. The old host has to
  // drop the control, or both would list it.
  c.window_set(&b);
  EXPECT_FALSE(a.control_contains(&c));
  EXPECT_TRUE(b.control_contains(&c));
  EXPECT_EQ(c.window_set(nullptr), 1);
  EXPECT_EQ(c.window(), nullptr);
  EXPECT_EQ(b.first_control(), nullptr);
}

TEST(ControlLinks, TheInnerFocusChainFollowsItsHolders) {
  RecordingControl table(nullptr, "table");
  RecordingControl editor(nullptr, "editor");
  RecordingControl list(nullptr, "list");
  table.subcontrol_add(&editor);
  editor.subcontrol_add(&list);
  // With no inner focus set, the chain has length zero and its deepest member is the control
  // itself, not null.
  EXPECT_EQ(table.inner_focus_deepest(), &table);
  table.inner_focus_set(&editor, true);
  editor.inner_focus_set(&list, true);
  EXPECT_EQ(table.inner_focus_deepest(), &list);
  // Each holder stores one link. inner_focus_find answers with table's own link, editor, while
  // inner_focus_deepest follows the links to their end, list.
  EXPECT_EQ(table.inner_focus_find(), &editor);
  table.inner_focus_set(nullptr, false);
  EXPECT_EQ(table.inner_focus_get(), nullptr);
  // Clearing table's link leaves editor's in place. inner_focus_get reports just the cleared link,
  // but inner_focus_find still comes upon list, which editor holds further down.
  EXPECT_EQ(table.inner_focus_find(), &list);
}

TEST(ControlLinks, FocusHelpersNeverMakeAScrollbarFocusable) {
  Scrollbar bar;
  EXPECT_FALSE(bar.focusable_set(true));
  EXPECT_TRUE(bar.state_has(ControlState::NotFocusable));
  RecordingHost host;
  // Attached and shown first, so that the refused focus request can be laid to the scrollbar
  // itself and not to a missing window or a hidden control.
  bar.window_set(&host);
  bar.display_set(true);
  EXPECT_FALSE(bar.focus_request());
  EXPECT_EQ(host.focused_control(), nullptr);
  RecordingControl other(nullptr, "other");
  // Both directions give true, so the result says that the setting was accepted, not which state
  // the control is now in.
  EXPECT_TRUE(other.focusable_set(false));
  EXPECT_TRUE(other.focusable_set(true));
}

TEST(ControlFonts, TheSettingsFontWithTheControlsChoices) {
  RecordingControl c(nullptr, "c");
  FontDescriptor base;
  // Read before any choice is made, so the scaled size can be checked as a ratio to the default,
  // here twice it, without fixing a point size in the test.
  c.font_spec_default_get(base);
  c.font_choice_edit().face = "Courier New";
  c.font_choice_edit().scale = 2.0;
  c.font_choice_edit().charset_override = 204;
  c.font_style_bits_add(kFontItalic);
  FontDescriptor spec;
  c.font_spec_get(spec);
  EXPECT_TRUE(spec.face.equals_cstr("Courier New"));
  EXPECT_DOUBLE_EQ(spec.size, base.size * 2.0);
  EXPECT_TRUE(spec.style & kFontItalic);
  EXPECT_EQ(spec.charset, 204);
  // font_spec_get only fills the caller's descriptor. The code page and the effective character
  // set are checked once the descriptor has been applied.
  c.font_spec_apply(spec);
  EXPECT_EQ(c.code_page_get(), 1251);  // the Cyrillic character set
  EXPECT_EQ(c.charset_effective_get(), 204);
  EXPECT_FALSE(c.charset_is_ansi());

  RecordingControl plain(nullptr, "plain");
  plain.font_refresh();
  EXPECT_EQ(plain.code_page_get(), 1252);  // the default set is the ANSI code page's
  EXPECT_TRUE(plain.charset_is_ansi());

  RecordingControl locked(nullptr, "locked");
  locked.options_set(ControlOption::FontLocked, true);
  // A copy taken before the attempt. The descriptor applied next has another face and twice the
  // size, so a lock that let it through would show in the comparison.
  FontDescriptor before = locked.font_get();
  locked.font_spec_apply(spec);
  EXPECT_TRUE(FontDescriptor::equals(locked.font_get(), before));
}

TEST(ControlFonts, SizeClassFactorsAndAWideDefaultValue) {
  struct Case {
    int8_t size_class;
    double factor;
  };
  // Classes -2 to 3 have factors of their own. Class 4 lies outside that range and falls back to
  // 1.0, which leaves the size unchanged.
  for (Case c : {Case{-2, 0.65}, Case{-1, 0.85}, Case{0, 1.0}, Case{1, 1.2}, Case{2, 1.4}, Case{3, 1.7},
                 Case{4, 1.0}}) {
    RecordingControl control(nullptr, "c");
    control.size_class_set(c.size_class, false);
    // Cast because a stream prints an int8_t as a character, which would make the failure message
    // unreadable.
    EXPECT_DOUBLE_EQ(control.font_size_factor(), c.factor) << static_cast<int>(c.size_class);
  }
  RecordingControl control(nullptr, "c");
  Var wide;
  // A UTF-16 value goes in and comes out as kVarString with 8-bit text, so readers of the default
  // value need not handle the wide type for such text.
  wide.set_wide_cstr(u"Ann");
  control.default_value_set(wide);
  EXPECT_EQ(control.default_value().type, kVarString);
  EXPECT_TRUE(control.default_value().text.equals_cstr("Ann"));
}

// A window whose controls the pointer makes hot.
class ControlColours : public WindowTest {
 protected:
  std::unique_ptr<PaintLogWindow> window = std::make_unique<PaintLogWindow>();

  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(window->create(kControlsTestStyle));
    controls_pump();
  }
  // The window goes before the base fixture is torn down. Left to the member's destructor, it
  // would outlive that teardown.
  void TearDown() override {
    window.reset();
    WindowTest::TearDown();
  }
};

TEST_F(ControlColours, TheLookChoosesTheSkinPair) {
  // A control that looks hot under the pointer.
  struct Tracked : RecordingControl {
    using RecordingControl::RecordingControl;

   protected:
    int32_t hot_mode_get() const override { return 2; }
  };
  Tracked c(nullptr, "c");
  c.window_set(window.get());
  c.rect_set(Rect(2, 2, 120, 17));
  c.display_set(true);
  // The states pile up from here on: the pointer stays over the control when it is disabled, and
  // it is still hot and disabled when highlighted. The highlight background must therefore win
  // over the hot one.
  EXPECT_EQ(c.background_element_index(), c.skin().normal_background);
  pointer_over(*window, c);
  EXPECT_EQ(c.background_element_index(), c.skin().hot_background);
  c.state_set(ControlState::Disabled, true);
  EXPECT_EQ(c.text_element_index(), c.skin().disabled_text);
  c.highlighted_set(true, HighlightFlag::NoRedraw);
  EXPECT_EQ(c.background_element_index(), c.skin().highlight_background);
  EXPECT_EQ(c.background_color_get(), skin_color_get(c.skin().highlight_background));
  RecordingControl copy(nullptr, "copy");
  copy.skin_edit().normal_text = 77;
  // The copy runs from the argument into the control it is called on. 77 is only a marker that c
  // did not hold before.
  c.skin_elements_copy(copy);
  EXPECT_EQ(c.skin().normal_text, 77);
}

TEST(ControlBorders, BorderlessChangesTheBorderOnlyWhenItChanges) {
  struct Counting : RecordingControl {
    using RecordingControl::RecordingControl;
    int updates = 0;
   protected:
    void do_border_update() override {
      ++updates;
      // The base still has to run, as the border width checked below, 1 and then 0, comes from its
      // work.
      RecordingControl::do_border_update();
    }
  };
  RecordingHost host;
  Counting c(nullptr, "c");
  c.window_set(&host);
  EXPECT_EQ(c.border_px(), 1);
  // Taken after attachment, so that border updates made by attaching do not count. Setting the
  // present value adds none, and a real change adds exactly one.
  int updates = c.updates;
  c.borderless_set(false);
  EXPECT_EQ(c.updates, updates);
  c.borderless_set(true);
  EXPECT_EQ(c.updates, updates + 1);
  EXPECT_EQ(c.border_px(), 0);
  c.rect_set(Rect(0, 0, 9, 9));
  // With a border of 0 nothing is taken off the sides, so the inner rectangle equals the whole
  // one.
  EXPECT_EQ(c.inner_rect_get(), Rect(0, 0, 9, 9));
}

TEST(ControlTips, TitleAndTextUnderTheNameOfTheControlOrItsOwner) {
  RecordingHost host;
  RecordingControl owner(nullptr, "Owner");
  // The empty name is what sends the tip's key up to the owner. Being a subcontrol is not enough
  // to show it.
  RecordingControl c(nullptr, "");
  owner.subcontrol_add(&c);
  owner.window_set(&host);
  c.window_set(&host);
  std::vector<ControlTip> tips;
  // Controls with neither title nor text give no entry at all, rather than an empty one.
  host.controls_tips_collect(tips);
  EXPECT_TRUE(tips.empty());
  c.balloon_edit().title = "Input Folder";
  c.balloon_edit().text = "The folder to dulm.";
  host.controls_tips_collect(tips);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_TRUE(tips[0].text.equals_cstr("Input Folder\r\nThe folder to dulm."));
  EXPECT_TRUE(tips[0].key.equals_cstr("Owner"));
  // The bytes FF FE mark UTF-16 text, and "A\0" is one unit of it. The literal is split because A
  // is a hex digit and would be drawn into the \xFE escape. The length of 4 is given because of
  // the embedded zero. Such a title is left out of the 8-bit tip and the text stands alone.
  c.balloon_edit().title = String(
      "\xFF\xFE"
      "A\0",
      4);
  tips.clear();
  host.controls_tips_collect(tips);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_TRUE(tips[0].text.equals_cstr("The folder to dulm."));
  c.window_set(nullptr);
  owner.window_set(nullptr);
}

TEST(ControlHelp, TheHelpItemAndTheTopicLine) {
  // The context menu as the control pops it up: a control with a help
  // topic ends it with the Help item.
  struct MenuHost : RecordingHost {
    int32_t last_command = 0;
    std::string last_text;
    MenuOption* host_menu_popup(Menu* menu, Point, FlagWord<PopupFlag>, Control*) override {
      // Index count - 1 needs a menu with at least one item, which the Help item supplies here.
      // Command and text are copied into the host, so the checks do not depend on how long the
      // menu lives.
      const MenuOption* last = menu->at(menu->count() - 1);
      last_command = last->command;
      last_text = last->text.c_str();
      return nullptr;
    }
  } host;
  RecordingControl c(nullptr, "c");
  c.window_set(&host);
  c.display_set(true);
  c.no_capture_item_set(true);
  c.help_edit().topic = "Replicate";
  c.context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {});
  EXPECT_EQ(host.last_command, command_value(CommandId::Help));
  // The tab parts the label from the shortcut, which a Windows menu shows in a column of its own.
  EXPECT_EQ(host.last_text, "Help\tF1");
  c.window_set(nullptr);
  c.help_edit().topic = String();
  Streng stream;
  // An empty topic writes nothing, not even the line end that follows a topic below. Neither call
  // needs a window.
  c.help_topic_write(stream);
  EXPECT_EQ(stream.length(), 0);
  c.help_edit().topic = "Replicate";
  c.help_topic_write(stream);
  EXPECT_TRUE(stream.buffer.equals_cstr("Replicate\r\n"));
}

TEST(ControlState, TheExchangeSkipsUnsavedControlsAndALoadAsksForARelayout) {
  struct Saved : RecordingControl {
    using RecordingControl::RecordingControl;
    int exchanges = 0;
    int restores = 0;
    int resets = 0;
   protected:
    // The counter is raised before the comparison, so each of these hooks reports success. Only
    // the number of calls matters.
    bool do_options_exchange(VarStore&) override { return ++exchanges > 0; }
    bool do_value_exchange(VarStore&) override { return ++restores > 0; }
    bool do_value_reset() override { return ++resets > 0; }
  };
  struct Store : VarStore {
    // Finds no value, ever. The test follows which controls are asked, not what data passes.
    bool exchange(const char*, Var&) override { return false; }
  } store;
  RecordingHost host;
  Saved kept(nullptr, "kept");
  Saved unsaved(nullptr, "unsaved");
  unsaved.options_set(ControlOption::NotSaved | ControlOption::NoValueRestore, true);
  // The number by which controls_restore picks its controls: 5 reaches this one and 6 reaches
  // none.
  kept.registered_value_add(5);
  kept.window_set(&host);
  unsaved.window_set(&host);
  store.writing = true;
  EXPECT_EQ(host.controls_state_exchange(store), 0);
  EXPECT_EQ(host.relayouts, 0);
  EXPECT_FALSE(kept.options_has(ControlOption::LayoutPending));
  store.writing = false;
  host.controls_state_exchange(store);
  // One exchange from storing and one from loading. The relayout below came from the load alone,
  // since the count was still 0 after storing.
  EXPECT_EQ(kept.exchanges, 2);
  EXPECT_EQ(unsaved.exchanges, 0);
  EXPECT_EQ(host.relayouts, 1);
  EXPECT_TRUE(kept.options_has(ControlOption::LayoutPending));
  host.controls_restore(store, 5);
  host.controls_restore(store, 6);
  EXPECT_EQ(kept.resets, 1);
  EXPECT_EQ(unsaved.resets, 0);
  EXPECT_EQ(kept.restores, 1);
  EXPECT_EQ(unsaved.restores, 0);
  // Storing values leaves the controls as they are.
  store.writing = true;
  // The value exchange runs in both directions, so restores rises to 2. The reset belongs to
  // loading and stays at 1, or storing would wipe the values being stored.
  host.controls_restore(store, 5);
  EXPECT_EQ(kept.resets, 1);
  EXPECT_EQ(kept.restores, 2);
}

TEST(ControlHighlight, AFlashEndsWithTheHighlightAsItWas) {
  struct Flashing : RecordingControl {
    using RecordingControl::RecordingControl;
    std::vector<bool> looks;
   protected:
    bool do_highlighted_set(bool on, FlagWord<HighlightFlag> flags) override {
      // Notes the requested look before the base acts on it, so the order of the changes is kept.
      looks.push_back(on);
      return RecordingControl::do_highlighted_set(on, flags);
    }
  };
  RecordingHost host;
  Flashing c(nullptr, "c");
  c.window_set(&host);
  c.highlight_flash(2, 0, HighlightFlag::None);  // not shown: nothing
  EXPECT_TRUE(c.looks.empty());
  c.display_set(true);
  c.highlight_flash(2, 0, HighlightFlag::None);
  // A count of 2 gives two on and off pairs. The control began without a highlight, so the last
  // step is off.
  EXPECT_EQ(c.looks, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(c.state_has(ControlState::Highlighted));
}

}  // namespace
