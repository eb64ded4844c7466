// Renaming a listbox entry in place: Enter commits, Escape cancels, a text
// the box refuses keeps the old one, and the window can refuse or adjust.
#include <string>
#include <vector>

#include "controls/list/tw_listbox.h"
#include "controls/rename/tw_rename.h"
#include "controls/tests/controls_test_support.h"
#include "window/tw_keys.h"

namespace {

// Runs in-place renames on a three-entry listbox that sits in a live window, and checks what the
// entry, the focus and the window's log show afterwards. The window class overrides the listbox's
// rename callbacks, writes each one to a log and answers from public fields that a test sets
// beforehand. A test opens the editor with rename_begin, replaces its text directly and sends the
// closing key through the window, so the key reaches the editor by way of the focus. The list
// joins the window after the window is created and leaves it before the window closes.
class RenameWindow : public PaintLogWindow {
 public:
  std::vector<std::string> heard;
  bool refuse_start = false;
  int refuse_end = 0;  // how many ends to refuse
  // Empty means no adjustment, so this field cannot make the window hand back an empty text.
  std::u16string adjust_to;
  bool cancel_end = false;

  // True refuses: rename_begin then returns false and no editor opens.
  bool listbox_rename_starting(Control*, int32_t index) override {
    heard.push_back("starting " + std::to_string(index));
    return refuse_start;
  }
  void listbox_rename_started(Control*, int32_t index) override { heard.push_back("started " + std::to_string(index)); }
  // A refusal returns before text and cancel are touched, so adjust_to and cancel_end count just
  // for an end that is let through. cancel is set here but not cleared, so a value passed in as
  // true stays true.
  bool listbox_rename_ending(Control*, int32_t index, String& text, bool wide, bool& cancel) override {
    heard.push_back("ending " + std::to_string(index));
    if (refuse_end > 0) {
      // Each refusal uses up one: with refuse_end at 1 the first end is turned down and the next
      // goes through.
      --refuse_end;
      return true;
    }
    if (!adjust_to.empty()) text = wide_of(adjust_to);
    if (cancel_end) cancel = true;
    return false;
  }
  void listbox_rename_ended(Control*, int32_t index, bool cancel) override {
    heard.push_back(std::string("ended ") + std::to_string(index) + (cancel ? " cancel" : " commit"));
  }
};

class ListRenameTest : public WindowTest {
 protected:
  RenameWindow w;
  Listbox list;

  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(w.create(kControlsTestStyle));
    list.entries_add_args({"alpha", "beta", "gamma"}, ListAddFlag::None);
    list.window_set(&w);
    list.rect_set(Rect(10, 10, 200, 150));
    list.display_set(true);
  }
  void TearDown() override {
    // The list leaves while the window is still open; the base class tears down last.
    list.window_detach();
    w.close(CloseFlag::Forced);
    WindowTest::TearDown();
  }

  // An unchecked cast, so it relies on the rename editor being an Editbox. The list keeps the
  // pointer; fetch it afresh instead of holding it past the end of a rename.
  Editbox* editor() { return static_cast<Editbox*>(list.rename_editor.get()); }
  void type_over(const std::u16string& text) {
    // A fatal assertion in a helper returns from the helper alone; the calling test runs on.
    ASSERT_NE(editor(), nullptr);
    editor()->text_set_wide(text.c_str());
  }
  // The key goes to the window and not to the editor, so a wrong focus makes the rename tests fail
  // too.
  void key(int32_t k) { w.key_route(k, 0); }
  std::string text(int i) { return list.text_get(i).c_str(); }
  // Needs an open rename, since the editor is used without a null check. The explicit length keeps
  // the copy from stopping at an embedded zero.
  std::u16string editor_text() {
    String out;
    editor()->value_text_get(out);
    return std::u16string(out.w_str(), out.length_wide());
  }
};

TEST_F(ListRenameTest, EnterCommitsEscapeCancelsAndRefusedTextsKeepTheOldOne) {
  struct Case {
    const char* what;
    std::u16string typed;
    int32_t end_key;
    FlagWord<ListRenameFlag> flags;
    std::vector<std::string> after;
    // True also where Enter was pressed but the box refused the text: such an end is reported as a
    // cancel.
    bool cancelled;
  } cases[] = {
      {"commit", u"delta", kKeyEnter, ListRenameFlag::None, {"alpha", "delta", "gamma"}, false},
      {"escape", u"delta", kKeyEsc, ListRenameFlag::None, {"alpha", "beta", "gamma"}, true},
      {"empty refused", u"", kKeyEnter, ListRenameFlag::None, {"alpha", "beta", "gamma"}, true},
      {"control character refused", u"de\tlta", kKeyEnter, ListRenameFlag::None, {"alpha", "beta", "gamma"}, true},
      {"refused new entry goes", u"", kKeyEnter, ListRenameFlag::RemoveOnCancel, {"alpha", "gamma"}, true},
      {"cancelled new entry goes", u"x", kKeyEsc, ListRenameFlag::RemoveOnCancel, {"alpha", "gamma"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A commit changes the entry and RemoveOnCancel takes it out, so each case needs the three
    // entries rebuilt.
    list.clear();
    list.entries_add_args({"alpha", "beta", "gamma"}, ListAddFlag::None);
    w.heard.clear();
    ASSERT_TRUE(list.rename_begin(1, c.flags, Listbox::kReasonKey));
    EXPECT_TRUE(list.is_renaming());
    // This is the list's own focused entry; the window's focused control is checked next.
    EXPECT_EQ(list.focus_get(), 1);
    EXPECT_EQ(w.focused_control(), editor()) << "the box takes the keys";
    EXPECT_EQ(editor_text(), u"beta");
    EXPECT_FALSE(list.scrollbar.is_enabled());
    type_over(c.typed);
    key(c.end_key);
    EXPECT_FALSE(list.is_renaming());
    // -1 stands for no rename in progress.
    EXPECT_EQ(list.rename_index, -1);
    EXPECT_TRUE(list.scrollbar.is_enabled());
    std::vector<std::string> texts;
    // Reads as many entries as are left, so a removed "beta" shows up as a two-element vector.
    for (int i = 0; i < static_cast<int>(list.entries.size()); ++i) texts.push_back(text(i));
    EXPECT_EQ(texts, c.after);
    // back() on an empty vector is undefined, hence the fatal check.
    ASSERT_FALSE(w.heard.empty());
    EXPECT_EQ(w.heard.back(), std::string("ended 1") + (c.cancelled ? " cancel" : " commit"));
    EXPECT_EQ(w.focused_control(), &list) << "the list has the focus back";
  }
}

TEST_F(ListRenameTest, TheWindowRefusesStartsAndEndsOrAdjustsTheText) {
  w.refuse_start = true;
  EXPECT_FALSE(list.rename_begin(0, ListRenameFlag::None, 0));
  EXPECT_FALSE(list.is_renaming());
  w.refuse_start = false;

  // A refused end keeps the box open with what was typed; Escape then ends it.
  ASSERT_TRUE(list.rename_begin(0, ListRenameFlag::None, 0));
  type_over(u"omega");
  // Enter uses up this one refusal, so nothing stands in the way of the Escape that follows.
  w.refuse_end = 1;
  key(kKeyEnter);
  EXPECT_TRUE(list.is_renaming());
  EXPECT_EQ(text(0), "alpha");
  key(kKeyEsc);
  EXPECT_FALSE(list.is_renaming());
  EXPECT_EQ(text(0), "alpha");

  // The window's adjusted text is what the entry gets; its cancel wins.
  w.adjust_to = u"Omega";
  ASSERT_TRUE(list.rename_begin(0, ListRenameFlag::None, 0));
  type_over(u"omega");
  key(kKeyEnter);
  EXPECT_EQ(text(0), "Omega");
  // With the adjustment still set, a commit would write "Omega" over "Omega", and the text check
  // below could not tell it from a cancel.
  w.adjust_to.clear();
  w.cancel_end = true;
  ASSERT_TRUE(list.rename_begin(0, ListRenameFlag::None, 0));
  type_over(u"psi");
  key(kKeyEnter);
  EXPECT_EQ(text(0), "Omega");
  EXPECT_EQ(w.heard.back(), "ended 0 cancel");
}

TEST_F(ListRenameTest, ANewRenameCommitsTheOpenOneAndAFocusMoveCancelsIt) {
  ASSERT_TRUE(list.rename_begin(0, ListRenameFlag::None, 0));
  type_over(u"first");
  // No key is pressed in between: opening the second editor is what commits "first" to entry 0.
  ASSERT_TRUE(list.rename_begin(2, ListRenameFlag::None, 0));
  EXPECT_EQ(text(0), "first");
  EXPECT_EQ(list.rename_index, 2);
  type_over(u"third");
  // Moving the list's focus to another entry drops "third", unlike the new rename above, which
  // kept the typed text.
  list.focus_set(1, Listbox::kReasonKey, ListFocusFlag::None);
  EXPECT_FALSE(list.is_renaming());
  EXPECT_EQ(text(2), "gamma");
  EXPECT_EQ(list.focus_get(), 1);
  EXPECT_EQ(w.heard.back(), "ended 2 cancel");

  // UTF-16 entries stay UTF-16.
  list.entry_add_wide(u"\u00e9t\u00e9", 0, nullptr, ListAddFlag::None);
  // The added entry follows the three from SetUp, so its index is 3.
  ASSERT_TRUE(list.rename_begin(3, ListRenameFlag::None, 0));
  EXPECT_EQ(editor_text(), u"\u00e9t\u00e9");
  type_over(u"\u0436\u0443\u043a");
  key(kKeyEnter);
  // Compared as UTF-16, without the narrow text that text() reads.
  EXPECT_EQ(std::u16string(list.wide_text_get(3).w_str()), u"\u0436\u0443\u043a");
  EXPECT_FALSE(list.rename_begin(9, ListRenameFlag::None, 0)) << "no such entry";
}

TEST_F(ListRenameTest, TheFocusComingBackToTheListGoesOnToItsOpenEditor) {
  Editbox other;
  other.window_set(&w);
  other.rect_set(Rect(10, 160, 200, 180));
  other.display_set(true);
  ASSERT_TRUE(list.rename_begin(1, ListRenameFlag::None, 0));
  ASSERT_TRUE(editor()->has_focus());
  // The focus goes to another control and comes back to the list.
  ASSERT_TRUE(other.focus_request());
  EXPECT_FALSE(editor()->has_focus());
  // Losing the focus to another control leaves the rename open, whereas a focus move inside the
  // list cancels it.
  ASSERT_TRUE(list.is_renaming());
  list.focus_request();
  EXPECT_EQ(w.focused_control(), editor()) << "the editor, not the list, has the keys";
  type_over(u"second");
  key(kKeyEnter);
  EXPECT_EQ(text(1), "second");
  // The box is a local and dies before the fixture's window, so it has to leave the window first.
  other.window_set(nullptr);
}

}  // namespace
