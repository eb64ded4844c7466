// The three small windows of the control tools: their controls, texts and
// defaults, the rules between their controls, and their answers given
// through the window's routes; headless, each ends without waiting.
#include <string>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/list/tw_listbox.h"
#include "controls/tests/controls_test_support.h"
#include "storage/tw_config.h"
#include "window/tw_keys.h"

namespace {

std::u16string dialogs_text(Control* c) {
  String wide;
  c->text_get_wide(wide);
  return std::u16string(wide.length ? wide.w_str() : u"", static_cast<size_t>(wide.length_wide()));
}

void dialogs_click(Dialog& d, Control* c) {
  Rect r = c->rect_get();
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                      static_cast<uint32_t>((r.left + r.right) / 2));
  d.button_message(0, true, MK_LBUTTON, lparam, 2000);
  d.button_message(0, false, 0, lparam, 2010);
}

// What the hooks below saw and do.
struct DialogsProbe {
  std::function<void(Dialog&)> act;
  int runs = 0;
};
DialogsProbe& dialogs_probe() {
  static DialogsProbe probe;
  return probe;
}
void dialogs_hook(Dialog& d) {
  ++dialogs_probe().runs;
  if (dialogs_probe().act) dialogs_probe().act(d);
}

class ToolDialogsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dialogs_probe() = DialogsProbe();
    tool_dialog_test_hook_set(dialogs_hook);
  }
  void TearDown() override {
    tool_dialog_test_hook_set(nullptr);
    dialogs_probe() = DialogsProbe();
    WindowTest::TearDown();
  }
};

TEST_F(ToolDialogsTest, DiscardParagraphsOffersItsTestsAndLimits) {
  // The label shows its line break as one.
  DiscardParagraphsDialog all(false);
  EXPECT_EQ(dialogs_text(all.intro), u"This discards paragraphs that do not meet the specified requirements.");
  DiscardParagraphsDialog d(true);
  EXPECT_EQ(dialogs_text(d.intro),
            u"This discards paragraphs that do not meet the specified requirements.\nOnly the selected paragraphs "
            u"will be affected.");
  const char* names[] = {"Contains", "Contains member", "Doesn't contain", "Has prefix", "Has suffix"};
  const int32_t data[] = {0, 4, 1, 2, 3};
  ASSERT_EQ(d.method->list.entries.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(d.method->list.text_get(i).c_str(), names[i]);
    EXPECT_EQ(d.method->list.entries[i].data, data[i]);
  }
  EXPECT_TRUE(d.search_text->is_wide());
  EXPECT_EQ(d.search_text->length_limit, 4096);
  EXPECT_EQ(d.form.focus_control, d.search_text);
  EXPECT_EQ(d.case_sensitive->balloon().title, String("Case Sensitive"));
  EXPECT_EQ(d.whole_word->balloon().title, String("Whole Word"));

  // The length boxes: digits only, six of them, 1 to 999999 by their steps.
  for (Editbox* box : {d.longer_limit, d.shorter_limit}) {
    box->text_set("1");
    box->caret_set(1);
    EXPECT_FALSE(box->char_insert('x'));
    for (char c : std::string("234567")) box->char_insert(c);
    EXPECT_STREQ(box->text.c_str(), "123456");
    EXPECT_EQ(box->value_maximum, 999999);
    box->text_set("1");
    box->command_run(command_value(CommandId::StepDown), CommandRunFlag::None, 0);
    EXPECT_STREQ(box->text.c_str(), "1");
    box->text_set("999999");
    box->command_run(command_value(CommandId::StepUp), CommandRunFlag::None, 0);
    EXPECT_STREQ(box->text.c_str(), "999999");
  }

  // Each radio the user clicks enables what follows it; whole words mean
  // nothing for a test of single characters.
  dialogs_probe().act = [](Dialog& dialog) {
    auto& w = dynamic_cast<DiscardParagraphsDialog&>(dialog);
    dialogs_click(w, w.text_radio);
    EXPECT_TRUE(w.text_radio->checked_get());
    EXPECT_TRUE(w.search_text->is_enabled());
    EXPECT_FALSE(w.longer_limit->is_enabled());
    const struct {
      ParagraphTest test;
      bool whole_word;
    } cases[] = {{ParagraphTest::ContainsMember, false}, {ParagraphTest::HasSuffix, true}};
    for (const auto& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.test));
      w.method_set(static_cast<int32_t>(c.test));
      dialogs_click(w, w.longer_radio);
      EXPECT_FALSE(w.search_text->is_enabled());
      EXPECT_FALSE(w.whole_word->is_enabled());
      EXPECT_TRUE(w.longer_limit->is_enabled());
      dialogs_click(w, w.text_radio);
      EXPECT_TRUE(w.search_text->is_enabled());
      EXPECT_EQ(w.whole_word->is_enabled(), c.whole_word);
      EXPECT_FALSE(w.longer_limit->is_enabled());
    }
  };
  EXPECT_EQ(d.run(nullptr, "Discard Paragraphs"), Dialog::kExitCancel);
  EXPECT_EQ(dialogs_probe().runs, 1);
}

TEST_F(ToolDialogsTest, TableExportOffersColumnsRowsAndEncodings) {
  TableExportWindow t;
  const char* labels[] = {"8-bit ASCII",
                          "UTF-8",
                          "UTF-8 (no BOM)",
                          "16-bit Unicode (little endian)",
                          "16-bit Unicode (little endian) (no BOM)",
                          "16-bit Unicode (big endian)",
                          "16-bit Unicode (big endian) (no BOM)"};
  const int32_t data[] = {0, 1, 1, 2, 2, 3, 3};
  ASSERT_EQ(t.encoding->list.entries.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(t.encoding->list.text_get(i).c_str(), labels[i]);
    EXPECT_EQ(t.encoding->list.entries[i].data, data[i]);
  }
  EXPECT_EQ(t.encoding_get(), -1);  // none chosen at first
  t.encoding->entry_select(4);
  EXPECT_EQ(t.encoding_get(), 2);
  EXPECT_FALSE(t.byte_order_mark_get());
  t.encoding->entry_select(5);
  EXPECT_TRUE(t.byte_order_mark_get());
  EXPECT_EQ(dialogs_text(t.selected_rows), u"Export only selected rows");
  EXPECT_EQ(t.action->commands.main, TableExportWindow::kCommandExport);

  t.columns_set({wide_of(u"Name"), wide_of(u"Size"), wide_of(u"Date")});
  EXPECT_EQ(t.columns_checked(), (std::vector<int32_t>{0, 1, 2}));
  t.columns->entry_select(1, false, ListSelectFlag::None);
  EXPECT_EQ(t.columns_checked(), (std::vector<int32_t>{0, 2}));
  // The action button ends the window with its command.
  dialogs_probe().act = [](Dialog& d) {
    auto& w = dynamic_cast<TableExportWindow&>(d);
    dialogs_click(w, w.uncheck_all);
    EXPECT_TRUE(w.columns_checked().empty());
    dialogs_click(w, w.check_all);
    dialogs_click(w, w.action);
  };
  EXPECT_EQ(t.run(nullptr, "Export to CSV file"), TableExportWindow::kCommandExport);
  EXPECT_EQ(t.columns_checked(), (std::vector<int32_t>{0, 1, 2}));
  // Nobody answers: it ends as cancelled at once.
  TableExportWindow unanswered;
  dialogs_probe().act = nullptr;
  EXPECT_EQ(unanswered.run(nullptr, "Export to HTML file"), Dialog::kExitCancel);
}

TEST_F(ToolDialogsTest, TheSpellCheckWindowAnswersWithItsButtons) {
  SpellCheckWindow s;
  s.word_set(wide_of(u"speling"), {wide_of(u"spelling"), wide_of(u"spieling")});
  EXPECT_EQ(s.word->label, wide_of(u"Misspelled Word"));
  EXPECT_FALSE(s.change->is_enabled());  // nothing edited yet
  EXPECT_EQ(s.suggestions->entries.size(), 2u);
  struct Case {
    const char* name;
    ButtonControl* SpellCheckWindow::*button;
    SpellAnswer answer;
  } cases[] = {
      {"ignore", &SpellCheckWindow::ignore, SpellAnswer::Ignore},
      {"ignore all", &SpellCheckWindow::ignore_all, SpellAnswer::IgnoreAll},
      {"add", &SpellCheckWindow::add, SpellAnswer::Add},
      {"stop", &SpellCheckWindow::stop, SpellAnswer::Stop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpellCheckWindow w;
    w.word_set(wide_of(u"speling"), {});
    dialogs_probe().act = [&c](Dialog& d) {
      auto& sw = dynamic_cast<SpellCheckWindow&>(d);
      dialogs_click(sw, sw.*(c.button));
    };
    EXPECT_EQ(w.ask(nullptr), c.answer);
  }
  // A suggestion chosen from the list becomes the word and offers Change;
  // Enter in the word changes it.
  SpellCheckWindow chosen;
  chosen.word_set(wide_of(u"speling"), {wide_of(u"spelling"), wide_of(u"spieling")});
  dialogs_probe().act = [](Dialog& d) {
    auto& sw = dynamic_cast<SpellCheckWindow&>(d);
    sw.suggestions->focus_set(1, Listbox::kReasonLeftClick, ListFocusFlag::None);
    EXPECT_EQ(dialogs_text(sw.word), u"spieling");
    EXPECT_TRUE(sw.change->is_enabled());
    sw.word->focus_request();
    sw.key_route(kKeyEnter, 0);
  };
  EXPECT_EQ(chosen.ask(nullptr), SpellAnswer::Change);
  EXPECT_EQ(chosen.word_get(), wide_of(u"spieling"));
  // Escape, and nobody answering, both stop.
  SpellCheckWindow escaped;
  escaped.word_set(wide_of(u"x"), {});
  dialogs_probe().act = [](Dialog& d) { d.key_route(kKeyEsc, 0); };
  EXPECT_EQ(escaped.ask(nullptr), SpellAnswer::Stop);
  SpellCheckWindow unanswered;
  dialogs_probe().act = nullptr;
  EXPECT_EQ(unanswered.ask(nullptr), SpellAnswer::Stop);
}

// The spell-check window comes back where the user left it. With
// auto-position (its context menu's choice, kept with the place) it stands
// beside the word instead, at the size the user left it, and the place kept
// from before is left alone.
TEST_F(ToolDialogsTest, TheSpellCheckWindowComesBackWhereTheUserLeftIt) {
  Rect seen, moved;
  bool auto_seen = true;
  // Each run notes where the window came up, lets the step move it, notes
  // where it went and presses Stop.
  auto stop_after = [&](std::function<void(SpellCheckWindow&)> step) {
    dialogs_probe().act = [&, step](Dialog& d) {
      auto& sw = dynamic_cast<SpellCheckWindow&>(d);
      sw.frame_rect_get(&seen);
      auto_seen = sw.auto_position;
      step(sw);
      sw.frame_rect_get(&moved);
      dialogs_click(sw, sw.stop);
    };
  };
  auto text_of = [](const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };

  // The first time: not beside the word; the user moves it.
  SpellCheckWindow first;
  first.word_set(wide_of(u"speling"), {});
  stop_after([](SpellCheckWindow& sw) { sw.frame_rect_set(Rect(123, 77, 123 + 499, 77 + 299), 0); });
  EXPECT_EQ(first.ask(nullptr), SpellAnswer::Stop);
  EXPECT_FALSE(auto_seen);
  const Rect left_at = moved;
  EXPECT_EQ(left_at.left, 123);
  EXPECT_EQ(left_at.top, 77);
  EXPECT_FALSE(global_bool_get("SpellCheckWindow", "AutoPos", true));
  String stored;
  ASSERT_TRUE(global_string_get("SpellCheckWindow", "Position", &stored));
  EXPECT_EQ(std::string(stored.c_str()), text_of(left_at));

  // The next time it is there again; the user turns auto-position on and
  // moves it elsewhere: the kept place stays.
  SpellCheckWindow second;
  second.word_set(wide_of(u"speling"), {});
  stop_after([](SpellCheckWindow& sw) {
    sw.auto_position = true;
    sw.frame_rect_set(Rect(300, 200, 300 + 449, 200 + 349), 0);
  });
  second.ask(nullptr);
  EXPECT_EQ(seen, left_at) << text_of(seen);
  const Rect resized = moved;
  EXPECT_TRUE(global_bool_get("SpellCheckWindow", "AutoPos", false));
  ASSERT_TRUE(global_string_get("SpellCheckWindow", "Position", &stored));
  EXPECT_EQ(std::string(stored.c_str()), text_of(left_at));

  // Now it goes beside the word, at the size it was left at.
  SpellCheckWindow third;
  third.word_set(wide_of(u"speling"), {});
  third.placement = Rect(600, 400, 680, 420);
  stop_after([](SpellCheckWindow&) {});
  third.ask(nullptr);
  EXPECT_TRUE(auto_seen);
  EXPECT_EQ(seen.width(), resized.width());
  EXPECT_EQ(seen.height(), resized.height());
  EXPECT_FALSE(seen.overlaps(third.placement)) << text_of(seen);
}

}  // namespace
