// Searching inside controls: the engine over a text (plain, wildcards and
// regular expressions, forwards, backwards and round the end, a runaway
// pattern stopped), an editbox's search through its commands and keys
// (the window or the prompt, continuing both ways, the refusals), and a
// listbox's search round its entries.
#include <string>

#include "controls/editbox/tw_edit_search.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"
#include "window/tw_keys.h"

namespace {

// Answers the prompts and records the search window's requests.
class SearchServices : public ControlServices {
 public:
  std::u16string answer;  // the prompt's answer; empty: cancelled
  int prompts = 0;
  std::u16string last_title;
  bool window = false;  // the search and replace window exists
  std::vector<int32_t> window_modes;

  // A cancelled prompt also returns Done. Only accepted tells the two apart, and value is left
  // untouched when it is false.
  ServiceResult text_prompt(WindowBase*, const char16_t* title, const char16_t*, String& value, int,
                            bool& accepted) override {
    ++prompts;
    last_title = title;
    accepted = !answer.empty();
    if (accepted) value = wide_of(answer);
    return ServiceResult::Done;
  }
  ServiceResult search_replace_run(Control*, SearchState& state, int32_t mode, bool, const String& initial,
                                   bool& search) override {
    // NotAvailable is what sends a control back to text_prompt. That is how the first editbox test
    // gets its prompt.
    if (!window) return ServiceResult::NotAvailable;
    window_modes.push_back(mode);
    // The window has merely been opened: with search false the caller is not told to look for
    // anything yet.
    search = false;
    return ServiceResult::Done;
  }
  bool search_replace_offered() override { return window; }
};

// One search and its expected outcome. from is the offset the search sets out from, and a search
// without a match expects start -1 and length 0.
struct SearchCase {
  const char* name;
  std::u16string text;
  std::u16string find;
  SearchMode mode;
  FlagWord<SearchOption> options;
  int32_t from;
  bool reverse;
  SearchResult result;
  int32_t start;
  int32_t length;
};

TEST(EditSearch, TheEngineFindsForwardsBackwardsAndRound) {
  // In "one two one" the matches stand at 0 and 8. Forwards from 1 the first has already begun, so
  // 8 is found. Backwards from 2 the match at 0 would reach to 3, past the start point, so the
  // search goes round to 8. The wildcard takes the shortest run, "hello", not "hello wo". The
  // runaway pattern can split 40 letters in exponentially many ways before the b defeats each of
  // them.
  const SearchCase cases[] = {
      {"forwards", u"one two one", u"one", SearchMode::Plain, SearchOption::None, 1, false, SearchResult::Found, 8, 3},
      {"round the end", u"one two one", u"one", SearchMode::Plain, SearchOption::None, 9, false, SearchResult::Found, 0,
       3},
      {"backwards", u"one two one", u"ONE", SearchMode::Plain, SearchOption::None, 8, true, SearchResult::Found, 0, 3},
      {"backwards round", u"one two one", u"one", SearchMode::Plain, SearchOption::None, 2, true, SearchResult::Found, 8,
       3},
      {"case", u"One one", u"one", SearchMode::Plain, SearchOption::MatchCase, 0, false, SearchResult::Found, 4, 3},
      {"whole word", u"ones one", u"one", SearchMode::Plain, SearchOption::WholeWord, 0, false, SearchResult::Found, 5,
       3},
      {"missing", u"abc", u"x", SearchMode::Plain, SearchOption::None, 0, false, SearchResult::NotFound, -1, 0},
      {"wildcard", u"say hello world", u"h*o", SearchMode::Wildcards, SearchOption::None, 0, false,
       SearchResult::Found, 4, 5},
      {"regex", u"a1 b22 c333", u"[0-9]{2,}", SearchMode::RegularExpression, SearchOption::None, 0, false,
       SearchResult::Found, 4, 2},
      {"regex backwards", u"a1 b22", u"[0-9]+", SearchMode::RegularExpression, SearchOption::None, 6, true,
       SearchResult::NotFound, -1, 0},
      {"bad regex", u"abc", u"(a", SearchMode::RegularExpression, SearchOption::None, 0, false,
       SearchResult::BadPattern, -1, 0},
      {"runaway regex", std::u16string(40, u'a') + u"b", u"(a+)+$", SearchMode::RegularExpression,
       SearchOption::None, 0, false, SearchResult::TooMuchWork, -1, 0},
  };
  // Each case runs over both storage widths. The texts are ASCII, so offsets and lengths come out
  // the same in bytes and in UTF-16 units.
  for (bool wide : {false, true}) {
    for (const SearchCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (wide ? ", UTF-16" : ", 8-bit"));
      PlainEditText text;
      String units = wide_of(c.text);
      if (!wide) units = units.narrow_bytes_copy();
      // The width must describe the units just made: narrowed bytes with Narrow, untouched ones
      // with Wide. The find text stays wide in both passes.
      text.text_replace_whole(std::move(units), wide ? TextWidth::Wide : TextWidth::Narrow);
      SearchState state;
      state.text = wide_of(c.find);
      state.mode = c.mode;
      state.options = c.options;
      int32_t start = -1, length = 0;
      EXPECT_EQ(edit_search_find(text, state, c.from, c.reverse, &start, &length), c.result);
      EXPECT_EQ(start, c.start);
      EXPECT_EQ(length, c.length);
    }
  }
}

class ControlSearchTest : public WindowTest {
 protected:
  std::unique_ptr<PaintLogWindow> window = std::make_unique<PaintLogWindow>();
  // Bound to *window, so it has to be declared after it, and it may not be used once TearDown has
  // reset the pointer.
  PaintLogWindow& w = *window;
  SearchServices services;
  Editbox box;

  void SetUp() override {
    WindowTest::SetUp();
    control_services_set(&services);
    // The search state is shared by the whole program, not kept in the editbox. It is cleared
    // before and after each test so that no text or mode carries over.
    edit_search_state() = SearchState();
    ASSERT_TRUE(w.create(kControlsTestStyle));
    box.window_set(&w);
    box.edit_options.add(EditOption::MultiLine);
    box.rect_set(Rect(2, 2, 300, 80));
    box.display_set(true);
  }
  void TearDown() override {
    // The box is a member and outlives the window, so it is detached first. The services are a
    // member too, and the global pointer to them is cleared before the fixture goes.
    box.window_set(nullptr);
    window.reset();
    control_services_set(nullptr);
    edit_search_state() = SearchState();
    WindowTest::TearDown();
  }
  std::u16string selected() {
    String wide;
    box.selected_text_get_wide(wide);
    // An empty selection takes u"" rather than asking an empty string for its units. The count
    // comes from length_wide, so no terminator is relied on.
    return std::u16string(wide.length ? wide.w_str() : u"", static_cast<size_t>(wide.length_wide()));
  }
};

TEST_F(ControlSearchTest, AnEditboxSearchesOnAndBack) {
  // The three matches start at 0, 8 and 17. The anchors and carets below are these offsets.
  box.text_set("cat dog cat bird cat");
  box.caret_set(0);
  // The keys below are routed through the window, which needs a focused control to hand them to.
  ASSERT_TRUE(box.focus_request());
  // Without the window, Ctrl+F asks for the text and finds it.
  services.answer = u"cat";
  w.key_route('F', kKeyFlagCtrl);
  EXPECT_EQ(services.prompts, 1);
  EXPECT_EQ(services.last_title, u"Search");
  EXPECT_EQ(box.anchor_get(), 0);
  EXPECT_EQ(box.caret, 3);
  // F3 goes on, Shift+F3 back, and both go round the ends.
  w.key_route(kKeyF1 + 2, 0);
  // Key codes of the function keys run on from F1, so kKeyF1 + 2 is F3. Each press starts beyond
  // the selected match, otherwise it would find the same one again.
  EXPECT_EQ(box.anchor_get(), 8);
  w.key_route(kKeyF1 + 2, 0);
  EXPECT_EQ(box.anchor_get(), 17);
  w.key_route(kKeyF1 + 2, 0);
  EXPECT_EQ(box.anchor_get(), 0);
  w.key_route(kKeyF1 + 2, kKeyFlagShift);
  EXPECT_EQ(selected(), u"cat");
  // A backward search leaves the caret at the start of the match, 17 here, where a forward one
  // leaves it at the end, as with 3 above. The next backward step can then set out from the caret
  // without meeting the same match.
  EXPECT_EQ(box.caret, 17);
  w.key_route(kKeyF1 + 2, kKeyFlagShift);
  EXPECT_EQ(box.caret, 8);
  EXPECT_EQ(services.prompts, 1);  // continuing asks nothing
  // Nothing found says so.
  edit_search_state().text = wide_of(u"cow");
  // search_again takes its text from the shared state, so changing that state is enough to change
  // what is looked for.
  EXPECT_FALSE(box.search_again(false));
  EXPECT_EQ(boxes_seen().back().text, u"No occurrences of \"cow\" were found.");
  // A one-off find leaves the program's search alone.
  EXPECT_TRUE(box.find(wide_of(u"BIRD"), SearchOption::None));
  // With no options the case is ignored, so BIRD selects "bird". find works from its own arguments
  // and leaves "cow" in place for the next F3.
  EXPECT_EQ(selected(), u"bird");
  EXPECT_EQ(edit_search_state().text, wide_of(u"cow"));
}

TEST_F(ControlSearchTest, ReverseSearchesRefuseWildcardsAndExpressions) {
  box.text_set("a1 b22 c333");
  // Selects "b22". Both ends are checked after the refusal, since a search that had begun would
  // have moved at least one of them.
  box.selection_set(3, 6);
  edit_search_state().text = wide_of(u"[0-9]+");
  edit_search_state().mode = SearchMode::RegularExpression;
  EXPECT_FALSE(box.search_again(true));
  EXPECT_EQ(boxes_seen().back().text, u"Sorry, regular expressions cannot be used in the reverse direction.");
  EXPECT_EQ(box.anchor_get(), 3);  // the caret did not move
  EXPECT_EQ(box.caret, 6);
  edit_search_state().mode = SearchMode::Wildcards;
  // The refusal goes by the mode: the text is still [0-9]+ and holds no asterisk.
  EXPECT_FALSE(box.search_again(true));
  EXPECT_EQ(boxes_seen().back().text, u"Sorry, an asterisk wildcard cannot be used in the reverse direction.");
  // Forwards the expression finds; a runaway one stops and says so.
  edit_search_state().mode = SearchMode::RegularExpression;
  EXPECT_TRUE(box.search_again(false));
  // The search sets out from the end of the selection, 6, and so meets "333" at 8. From the start
  // of the text it would have found "1" at 1.
  EXPECT_EQ(selected(), u"333");
  box.text_set((std::string(40, 'a') + "b").c_str());
  edit_search_state().text = wide_of(u"(a+)+$");
  EXPECT_FALSE(box.search_again(false));
  EXPECT_EQ(boxes_seen().back().text,
            u"The search was stopped: the regular expression needs too much work on this text.");
}

TEST_F(ControlSearchTest, TheWindowFindsOnlyInAReadOnlyEditbox) {
  services.window = true;
  box.text_set("text");
  // An editable box asks for mode 1 and a read-only one for mode 2 by the same command. The Search
  // command on the wide box further down asks for 0x80, even though that box can be edited.
  box.command_run(command_value(CommandId::SearchReplace), CommandRunFlag::None, 0);
  box.edit_options.add(EditOption::ReadOnly);
  box.command_run(command_value(CommandId::SearchReplace), CommandRunFlag::None, 0);
  Editbox wide;
  wide.window_set(&w);
  wide.rect_set(Rect(2, 90, 300, 110));
  wide.display_set(true);
  wide.wide_mode_set();
  wide.text_set_wide(u"x");
  wide.command_run(command_value(CommandId::Search), CommandRunFlag::None, 0);
  EXPECT_EQ(services.window_modes, (std::vector<int32_t>{1, 2, 0x80}));
  // While the window is available it takes the place of the prompt altogether.
  EXPECT_EQ(services.prompts, 0);
  // A search that finds nothing opens the window again to revise it.
  edit_search_state().text = wide_of(u"zzz");
  box.search_again(false);
  // The fourth request comes from the failed search itself; no command was run for it.
  EXPECT_EQ(services.window_modes.size(), 4u);
  // A password field is never searched.
  Editbox password;
  password.window_set(&w);
  password.rect_set(Rect(2, 120, 300, 140));
  password.display_set(true);
  // Set before the text goes in. "sec" does occur in "secret", so the failures below come from the
  // refusal and not from a missing match. Command, continued search and direct find are each
  // barred.
  password.password_set();
  password.text_set("secret");
  password.command_run(command_value(CommandId::Search), CommandRunFlag::None, 0);
  EXPECT_FALSE(password.search_again(false));
  EXPECT_FALSE(password.find(wide_of(u"sec"), SearchOption::None));
  EXPECT_FALSE(password.selection_exists());
  EXPECT_EQ(services.window_modes.size(), 4u);
  password.window_set(nullptr);
  // A field that does not offer search opens nothing.
  wide.edit_options2.add(EditOption2::NoSearch);
  wide.search_open(String());
  EXPECT_EQ(services.window_modes.size(), 4u);
  wide.window_set(nullptr);
}

TEST_F(ControlSearchTest, AListSearchesRoundItsEntries) {
  Listbox list;
  list.window_set(&w);
  list.rect_set(Rect(2, 90, 200, 200));
  list.display_set(true);
  for (const char* t : {"Apple", "banana", "Cherry", "grape"}) list.entry_add(t, 0, nullptr, ListAddFlag::None);
  // The search begins after the focused entry. From "banana" at 1 it passes "Cherry" and finds
  // "ap" inside "grape" at 3, so neither case nor position in the entry matters. "Apple" at 0 has
  // to wait until the search goes round.
  list.focus_set(1, Listbox::kReasonKey, ListFocusFlag::None);
  services.answer = u"AP";
  EXPECT_TRUE(list.command_run(command_value(CommandId::Search), CommandRunFlag::None, 0));
  EXPECT_EQ(services.last_title, u"Search List");
  EXPECT_EQ(list.focus_get(), 3);  // "grape", after the focused entry
  list.command_run(command_value(CommandId::SearchContinue), CommandRunFlag::None, 0);
  EXPECT_EQ(list.focus_get(), 0);  // round the end
  // Continuing reuses the text given before, so the prompt count stays at 1.
  EXPECT_EQ(services.prompts, 1);
  // The only match is the focused entry: found after going round.
  services.answer = u"cherry";
  list.focus_set(2, Listbox::kReasonKey, ListFocusFlag::None);
  // The focused entry is tried last, not left out. Without that final step a sole match under the
  // focus would be reported as missing.
  EXPECT_TRUE(list.search(false));
  EXPECT_EQ(list.focus_get(), 2);
  services.answer = u"melon";
  EXPECT_FALSE(list.search(false));
  EXPECT_EQ(boxes_seen().back().text, u"No occurrences of \"melon\" found.");
  // Cancelled: nothing moves.
  services.answer.clear();
  // Cancelling and finding nothing both return false, so a caller cannot tell them apart by the
  // result.
  EXPECT_FALSE(list.search(false));
  EXPECT_EQ(list.focus_get(), 2);
  list.window_set(nullptr);
}

}  // namespace
