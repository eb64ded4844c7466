// The editbox at work on a host: the window's veto of caret moves, the text
// box kept in step with the text, change notices, the commands, pasting
// with its filters, saving to a file, Normalize Spaces with its report, and
// password fields, which refuse to let their text out on every path.
#include <cstdio>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/message_buttons_test_support.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_file_query.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// A host with a clipboard of its own and a say over caret moves.
class EditHost : public RecordingHost {
 public:
  // Held in memory for this host alone, so a test reads back exactly what the editbox handed over.
  String clipboard;  // UTF-16
  // Goes true on the first write and is not reset by the host. Tests that expect no copy check
  // this flag, since a clipboard that is still empty could also have been written with an empty
  // text.
  bool clipboard_set = false;
  // Counted down by one for each refused move, so a test sets the number of refusals and later
  // moves pass again.
  int veto_moves = 0;       // moves to refuse
  // Zero is a valid caret position, so a negative value stands for no redirection.
  int32_t redirect = -1;    // a position the window puts the caret at instead
  int caret_moves_heard = 0;
  int width_vetoes = 0;

  using RecordingHost::RecordingHost;
  bool host_clipboard_text_set(const String& wide) override {
    clipboard = wide;
    clipboard_set = true;
    return true;
  }
  bool host_clipboard_text_get(String& wide) override {
    wide = clipboard;
    return true;
  }
  // Kept apart from clipboard, so a test can tell which of the two the editbox wrote to or pasted
  // from.
  String primary;  // UTF-16
  void host_primary_text_set(const String& wide) override { primary = wide; }
  bool host_primary_text_get(String* wide) override {
    *wide = primary;
    // False tells the editbox that there is no primary text to paste.
    return !primary.is_empty();
  }
  // Returning true refuses the move. Returning false lets it go on to whatever position holds by
  // then, which is how a redirection works. The veto is looked at first, so a refused move leaves
  // position untouched.
  bool editbox_caret_moving(Editbox*, int32_t& position) override {
    if (veto_moves > 0) {
      --veto_moves;
      return true;
    }
    if (redirect >= 0) position = redirect;
    return false;
  }
  void editbox_caret_moved(Editbox*) override { ++caret_moves_heard; }
  bool editbox_width_veto(Editbox*, int32_t) override { return width_vetoes > 0; }
  void control_edit_ends(Control* c) override { note("window edit ends " + log_name(c)); }
};

// The length is counted in UTF-16 units and passed along, so a zero unit inside the text does not
// cut the comparison short.
std::u16string wide_text(const String& s) { return std::u16string(s.w_str(), static_cast<size_t>(s.length_wide())); }

TEST(EditboxTest, TheWindowMayVetoOrRedirectCaretMoves) {
  EditHost host;
  Editbox box;
  box.window_set(&host);
  box.text_set("abcdef");
  box.caret_set(1);
  // One refusal only: the move to 4 uses it up, so the later move to 5 reaches the redirection and
  // ends at 2.
  host.veto_moves = 1;
  EXPECT_FALSE(box.caret_set(4));  // vetoed, although the position differed
  EXPECT_EQ(box.caret, 1);
  host.redirect = 2;
  box.caret_set(5);
  EXPECT_EQ(box.caret, 2);
  EXPECT_GT(host.caret_moves_heard, 0);
}

TEST(EditboxTest, TheTextBoxFollowsTheTextAndChangesAreAnnounced) {
  Log log;
  EditHost host(&log);
  Editbox box;
  box.name_set("box");
  box.window_set(&host);
  box.text_set_wide(u"a\U0001F600");
  // The text is three units long, the letter and a surrogate pair, so the caret goes to 3, behind
  // the whole pair and not between its halves.
  box.caret_set(box.text_units());
  EXPECT_TRUE(box.char_insert('b'));
  EXPECT_EQ(box.text_box.text_mode, TextBox::kWide);
  // The text box holds its own copy of the text for layout. The copy is compared after the
  // insertion and again after the undo, because both have to bring it up to date.
  EXPECT_TRUE(box.text_box.text.equals(box.text));
  // Compares the whole log, so a second pair of notices for the one typed character would fail
  // here, as would the two in the wrong order.
  EXPECT_EQ(log, (Log{"window edit begins box", "window edit ends box"}));
  EXPECT_TRUE(box.options_has(ControlOption::Modified));
  EXPECT_TRUE(box.undo());
  EXPECT_TRUE(box.text_box.text.equals(box.text));
  EXPECT_EQ(wide_text(box.text), u"a\U0001F600");
  box.width_toggle();
  EXPECT_EQ(box.text_box.text_mode, TextBox::kNarrow);
  // The pair has no 8-bit form and turns into a single question mark, not one for each of its two
  // units.
  EXPECT_STREQ(box.text.c_str(), "a?");
}

TEST(EditboxTest, CommandsActOnTheText) {
  EditHost host;
  Editbox box;
  box.window_set(&host);
  box.numeric_set(0, 10);
  // With this step and the range 0 to 10, three steps up from 9.00 give 9.50, then 10.00, then
  // 10.00 again because the maximum holds the value.
  box.value_step = 0.5;
  box.text_set("9.00");
  EXPECT_TRUE(box.command_run(command_value(CommandId::StepUp), CommandRunFlag::None, 0));
  EXPECT_STREQ(box.text.c_str(), "9.50");
  box.command_run(command_value(CommandId::StepUp), CommandRunFlag::None, 0);
  box.command_run(command_value(CommandId::StepUp), CommandRunFlag::None, 0);
  EXPECT_STREQ(box.text.c_str(), "10.00");  // held at the maximum
  // Each of the three steps up left an undo step, including the last one, which did not change the
  // text. The first undo takes back that last step and still shows 10.00; the second one reaches
  // 9.50.
  EXPECT_TRUE(box.command_run(command_value(CommandId::Undo), CommandRunFlag::None, 0));
  EXPECT_STREQ(box.text.c_str(), "10.00");  // the step at the maximum changed nothing visible
  box.command_run(command_value(CommandId::Undo), CommandRunFlag::None, 0);
  EXPECT_STREQ(box.text.c_str(), "9.50");
  EXPECT_TRUE(box.command_run(command_value(CommandId::Redo), CommandRunFlag::None, 0));
  EXPECT_STREQ(box.text.c_str(), "10.00");

  Editbox words;
  words.window_set(&host);
  words.text_set("count 41 items");
  // Position 7 lies between the 4 and the 1, so the command has to find the whole number around
  // the caret to turn 41 into 42.
  words.caret_set(7);
  EXPECT_TRUE(words.command_run(command_value(CommandId::IntegerIncrement), CommandRunFlag::None, 0));
  EXPECT_STREQ(words.text.c_str(), "count 42 items");
  EXPECT_TRUE(words.command_run(command_value(CommandId::SelectAll), CommandRunFlag::None, 0));
  EXPECT_TRUE(words.selection_is_whole_text());
  EXPECT_TRUE(words.command_run(command_value(CommandId::CopyText), CommandRunFlag::None, 0));
  EXPECT_EQ(wide_text(host.clipboard), u"count 42 items");
  // The selection made by SelectAll survives the copy, so the cut takes the whole text and leaves
  // the editbox empty.
  EXPECT_TRUE(words.command_run(command_value(CommandId::Cut), CommandRunFlag::None, 0));
  EXPECT_EQ(words.text.length, 0);
  // A table's id goes on to the root, which does not run it.
  EXPECT_FALSE(words.command_run(command_value(CommandId::WidthRule1), CommandRunFlag::None, 0));
}

TEST(EditboxTest, APasswordFieldNeverLetsItsTextOut) {
  EditHost host;
  Editbox password;
  password.window_set(&host);
  password.password_set();
  password.text_set("s3cret");
  // With everything selected, copy and cut have text to take, so a refusal below comes from the
  // password setting and not from an empty selection.
  password.select_all(true);
  // The commands that would carry the text out by clipboard, report, speech or file. A new command
  // that hands out the text belongs in this list too.
  const CommandId leaks[] = {CommandId::CopyText, CommandId::Cut, CommandId::Statistics, CommandId::Speak,
                             CommandId::SaveToFile};
  for (CommandId id : leaks) {
    SCOPED_TRACE(command_value(id));
    // Taken (and refused) by the field itself, through the dispatch and
    // through the command road.
    EXPECT_TRUE(password.command_run(command_value(id), CommandRunFlag::None, 0));
    EXPECT_TRUE(password.command_run(command_value(id), CommandRunFlag::None, 0));
  }
  // The direct calls report false, whereas the commands above report true: a command counts as
  // handled even when the field refuses it, while these methods say whether anything was copied,
  // cut or saved.
  EXPECT_FALSE(password.copy_to_clipboard());
  EXPECT_FALSE(password.copy(CopyFlag::WholeText | CopyFlag::EmptyToo));
  EXPECT_FALSE(password.cut_to_clipboard());
  EXPECT_FALSE(password.save_to_file(u"/tmp/never-written", SaveFlag::None));
  // The host's flag covers all the attempts above at once: none of them wrote to the clipboard,
  // not even an empty text.
  EXPECT_FALSE(host.clipboard_set);
  EXPECT_STREQ(password.text.c_str(), "s3cret");
  // From here on the checks cover what password_set alone brought about: the masked text box, the
  // encrypted value, the length limit, the fixed pitch and the ban on statistics.
  EXPECT_TRUE(password.text_box.password);
  EXPECT_TRUE(password.value_encrypted());
  EXPECT_EQ(password.length_limit, 1024);
  EXPECT_TRUE(password.fixed_pitch_get());
  EXPECT_TRUE(password.edit_options2.has(EditOption2::NoStatistics));
}

// What a person selects in a focused editbox becomes the primary
// selection (never a password's), and a middle click in a writable
// editbox pastes it there, leaving the clipboard alone.
// The middle click a window's route gives the editbox, on a host that is
// no window.
struct MiddleClickEditbox : Editbox {
  using Editbox::middle_click;
};

TEST(EditboxTest, ASelectionIsThePrimarySelectionThatAMiddleClickPastes) {
  EditHost host;
  MiddleClickEditbox source, password, target, read_only;
  for (Editbox* box : {&source, &password, &target, &read_only}) {
    box->window_set(&host);
    box->display_set(true);
  }
  source.text_set_wide(u"/home/ann/site");
  ASSERT_TRUE(source.focus_request());
  EXPECT_TRUE(source.command_run(command_value(CommandId::SelectAll), CommandRunFlag::None, 0));
  EXPECT_EQ(wide_text(host.primary), u"/home/ann/site");

  password.password_set();
  password.text_set("s3cret");
  ASSERT_TRUE(password.focus_request());
  password.select_all(true);
  // The primary selection still holds the path from the source editbox, which shows that selecting
  // in the password field neither replaced nor cleared it.
  EXPECT_EQ(wide_text(host.primary), u"/home/ann/site");

  MouseEvent click;
  click.buttons = MouseButton::Middle;
  click.flags = MouseFlag::Click;
  // The target has not been given the focus. The middle click has to bring it there as well as
  // paste, which the has_focus check below confirms.
  target.text_set_wide(u"x");
  target.caret_set(1);
  EXPECT_TRUE(target.middle_click(click));
  String wide;
  target.text_get_wide(wide);
  // Looks for the path anywhere in the text, because the click event carries no position that the
  // test could rely on.
  EXPECT_NE(wide_text(wide).find(u"/home/ann/site"), std::u16string::npos);
  EXPECT_TRUE(target.has_focus());
  EXPECT_FALSE(host.clipboard_set);

  read_only.text_set_wide(u"fixed");
  read_only.edit_options.add(EditOption::ReadOnly);
  // False means the click was not taken, so the primary text, which is still set, leaves the fixed
  // text as it was.
  EXPECT_FALSE(read_only.middle_click(click));
  read_only.text_get_wide(wide);
  EXPECT_EQ(wide_text(wide), u"fixed");
}

TEST(EditboxTest, PastingFiltersTheClipboardText) {
  EditHost host;
  struct Case {
    std::u16string clipboard;
    bool wide;
    bool trimmed;
    std::u16string after;
  };
  // In the first case the tab stays and the form feed goes. In the last one the accented letter
  // fits the 8-bit text, but the Chinese character does not and becomes a question mark.
  const Case cases[] = {
      {u"a\tb\fc", false, false, u"a\tbc"},
      {u"\x01\x02\x1F", false, false, u""},
      {u"  padded  ", false, true, u"padded"},
      {u"\uFEFFmarked", true, false, u"marked"},
      {u"x\x0By\x0Cz\x1D", true, false, u"xyz"},
      {u"caf\u00E9 \u4E2D", false, false, u"caf\u00E9 ?"},
  };
  for (const Case& c : cases) {
    Editbox box;
    box.window_set(&host);
    box.edit_options.add(EditOption::MultiLine);
    // Setting the text through the wide call is what makes this editbox UTF-16; without it the box
    // stays 8-bit.
    if (c.wide) box.text_set_wide(u"");
    if (c.trimmed) box.edit_options2.add(EditOption2::PasteTrimmed);
    host.clipboard = wide_of(c.clipboard);
    box.command_run(command_value(CommandId::Paste), CommandRunFlag::None, 0);
    String wide;
    // Read back as UTF-16 whatever the box's own width, so one expected text serves both kinds.
    box.text_get_wide(wide);
    EXPECT_EQ(wide_text(wide), c.after);
  }

  // An empty 8-bit editbox that offers Unicode becomes UTF-16 for a text
  // it could not hold.
  Editbox offering;
  offering.window_set(&host);
  // Without this option the characters are replaced by question marks, as in the last case of the
  // table above.
  offering.edit_options2.add(EditOption2::UnicodeItem);
  host.clipboard = wide_of(u"\u4E2D\u6587");
  EXPECT_TRUE(offering.paste());
  EXPECT_TRUE(offering.is_wide());
  EXPECT_EQ(wide_text(offering.text), u"\u4E2D\u6587");

  Editbox read_only;
  read_only.window_set(&host);
  read_only.edit_options.add(EditOption::ReadOnly);
  host.clipboard = wide_of(u"no");
  read_only.command_run(command_value(CommandId::Paste), CommandRunFlag::None, 0);
  EXPECT_EQ(read_only.text.length, 0);

  Editbox replacing;
  replacing.window_set(&host);
  // Nothing is selected here, so an ordinary paste would insert beside the old text; this flag
  // makes the paste replace all of it.
  replacing.replace_on_paste = true;
  replacing.text_set("old");
  host.clipboard = wide_of(u"new");
  replacing.paste();
  EXPECT_STREQ(replacing.text.c_str(), "new");
}

class EditboxWindowTest : public WindowTest {};

TEST_F(EditboxWindowTest, SavingWritesTheTextWithItsLineBreaksAndMark) {
  PaintLogWindow w;
  std::string folder = root_ + "/saved";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  Editbox narrow;
  narrow.window_set(&w);
  narrow.edit_options.add(EditOption::MultiLine);
  narrow.text_set("one\ntwo");
  String path = path_string(folder + "/narrow.txt");
  String wide_path;
  path_to_wide(path, &wide_path);
  EXPECT_TRUE(narrow.save_to_file(wide_path.w_str(), SaveFlag::Quiet));
  // The editbox keeps a bare LF, and the file gets CR LF. The 8-bit file starts straight with the
  // text, without a mark.
  EXPECT_EQ(file_text(folder + "/narrow.txt"), "one\r\ntwo");

  Editbox wide;
  wide.window_set(&w);
  wide.edit_options.add(EditOption::MultiLine);
  wide.text_set_wide(u"\u00E9\n\U0001F600");
  path = path_string(folder + "/wide.txt");
  path_to_wide(path, &wide_path);
  EXPECT_TRUE(wide.save_to_file(wide_path.w_str(), SaveFlag::None));
  // Six units: the byte order mark, the accented letter, CR, LF and the surrogate pair. The file
  // is compared byte for byte, two bytes to a unit, so it must hold exactly 12 bytes.
  std::u16string expected = u"\uFEFF\u00E9\r\n\U0001F600";
  EXPECT_EQ(file_text(folder + "/wide.txt"),
            std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));
  ASSERT_FALSE(boxes_seen().empty());
  // This save was made without Quiet, so the success message appears.
  EXPECT_EQ(boxes_seen().back().text, u"The contents of the editbox were saved to the file successfully.");
  EXPECT_EQ(boxes_seen().back().caption, u"Save To File");

  // The selection alone; a save whose file cannot be written says so.
  wide.selection_set(0, 1);
  EXPECT_TRUE(wide.save_to_file(wide_path.w_str(), SaveFlag::SelectionOnly | SaveFlag::Quiet));
  // Two bytes of mark and two for the one selected letter. The same file held 12 bytes before, so
  // the size also shows that a save replaces the old contents.
  EXPECT_EQ(file_text(folder + "/wide.txt").size(), 4u);
  String missing;
  path_to_wide(path_string(folder + "/no/such/folder/x.txt"), &missing);
  EXPECT_FALSE(wide.save_to_file(missing.w_str(), SaveFlag::Quiet));
}

// An open dialog that answers a path (UTF-16) and counts its calls.
class OpenAnswer : public ControlServices {
 public:
  String path;
  String title;
  // Answers as if the user had picked the path, and keeps the title so that the test can check
  // what the dialog was asked to show.
  ServiceResult file_open_pick(WindowBase*, const String& asked_title, const String&, String& out) override {
    title = asked_title;
    out = path;
    return ServiceResult::Done;
  }
};

TEST_F(EditboxWindowTest, OpenFromFileAsksUnlessBlankOrWhollySelected) {
  std::string file = root_ + "/in.txt";
  // The file starts with a UTF-8 mark. The expected texts begin with "new", so the mark must be
  // consumed and not inserted.
  file_write(file, "\xEF\xBB\xBFnew");
  OpenAnswer open;
  path_to_wide(path_string(file), &open.path);
  control_services_set(&open);
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  struct Case {
    const char* name;
    const char* text;
    int32_t anchor;  // -1: nothing selected
    int32_t caret;
    bool asked;  // the question comes (and is answered Yes: replace)
    const char* after;
  };
  // Selecting 0 to 11 covers all of "hello world" and needs no question; 0 to 9 leaves two
  // characters out, so the question comes, and the answer Yes replaces the whole text, not just
  // the selection. In the blank case the file goes in at position 0 and the old blanks stay behind
  // it.
  const Case cases[] = {
      {"a blank editbox takes the file at the caret", "  \n", -1, 0, false, "new  \n"},
      {"the whole text selected is replaced without a question", "hello world", 0, 11, false, "new"},
      {"a selection two characters short of the end asks", "hello world", 0, 9, true, "new"},
      {"no selection asks", "abc", -1, 1, true, "new"},
  };
  for (const Case& c : cases) {
    Editbox e;
    e.window_set(&w);
    e.edit_options.add(EditOption::MultiLine);
    e.rect_set(Rect(2, 2, 200, 60));
    e.display_set(true);
    e.text_set(c.text);
    if (c.anchor >= 0) {
      e.selection_set(c.anchor, c.caret);
    } else {
      e.caret_set(c.caret);
    }
    // The list of boxes grows across the cases, so a new question shows only as a larger count
    // than before.
    size_t before = boxes_seen().size();
    EXPECT_TRUE(e.command_run(command_value(CommandId::OpenFromFile), CommandRunFlag::None, 0)) << c.name;
    EXPECT_EQ(boxes_seen().size() > before, c.asked) << c.name;
    // The last box is examined only if this case added one; otherwise it would be a box from an
    // earlier case, or there would be none.
    if (c.asked && boxes_seen().size() > before) {
      EXPECT_EQ(boxes_seen().back().caption, u"Open From File") << c.name;
      // Only the beginning is compared, because the file's path follows and changes with the test
      // folder.
      EXPECT_EQ(boxes_seen().back().text.rfind(u"Do you want to discard the editbox's current contents before inserting "
                                               u"the file \"", 0),
                0u)
          << c.name;
    }
    EXPECT_STREQ(e.text.c_str(), c.after) << c.name;
  }
  EXPECT_EQ(wide_text(open.title), u"Open From File");
  // A file that cannot be read says so and changes nothing.
  path_to_wide(path_string(root_ + "/missing.txt"), &open.path);
  // A new, blank editbox, so no question about its contents comes before the file is tried. The
  // services object is still in place and answers with the changed path.
  Editbox e;
  e.window_set(&w);
  e.rect_set(Rect(2, 2, 200, 60));
  e.display_set(true);
  size_t before = boxes_seen().size();
  e.command_run(command_value(CommandId::OpenFromFile), CommandRunFlag::None, 0);
  ASSERT_GT(boxes_seen().size(), before);
  EXPECT_EQ(boxes_seen().back().text.rfind(u"Failed to open file \"", 0), 0u);
  EXPECT_EQ(e.text.length, 0);
  // The registered object is a local of this test, so it is withdrawn before it goes out of scope.
  control_services_set(nullptr);
}

// The save command asks a partial selection's question with buttons that
// say what they save.
class SaveAnswer : public ControlServices {
 public:
  String path;
  ServiceResult file_save_pick(WindowBase*, const String&, const String&, String& out) override {
    out = path;
    return ServiceResult::Done;
  }
};

// The message box callback below captures nothing, so what it sees and what it should answer pass
// through function statics instead of the test's locals.
std::vector<MessageButtonSeen>& save_buttons_seen() {
  static std::vector<MessageButtonSeen> seen;
  return seen;
}

// The index of the button to press, counted from 0 in the order in which the buttons are shown.
int& save_button_answer() {
  static int answer = 0;
  return answer;
}

TEST_F(EditboxWindowTest, SavingAPartOfTheTextAsksSaveSelectionSaveAllOrCancel) {
  const std::string file = root_ + "/saved.txt";
  SaveAnswer save;
  path_to_wide(path_string(file), &save.path);
  control_services_set(&save);
  // Takes the place of box_answer_record for this test, so it has to add each box to boxes_seen
  // itself.
  user_test_message_box_answer_set([](const std::u16string& caption, const std::u16string& text, UINT type) {
    boxes_seen().push_back({caption, text, type});
    // The buttons are noted for the question alone, so another message during the same save cannot
    // overwrite them.
    if (text.rfind(u"Do you wish", 0) == 0) save_buttons_seen() = message_box_buttons_seen(caption);
    return kMessageAnswerButton + save_button_answer();
  });
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Editbox e;
  e.window_set(&w);
  e.edit_options.add(EditOption::MultiLine);
  e.rect_set(Rect(2, 2, 200, 60));
  e.display_set(true);
  e.text_set("first line\nsecond");
  struct Case {
    int answer;
    const char* written;  // null: nothing is written
  } cases[] = {{0, "first"}, {1, "first line\r\nsecond"}, {2, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The file from the previous case must be gone, or the Cancel case would find what "Save all"
    // wrote and fail.
    std::remove(file.c_str());
    boxes_seen().clear();
    save_buttons_seen().clear();
    save_button_answer() = c.answer;
    e.selection_set(0, 5);
    e.command_run(command_value(CommandId::SaveToFile), CommandRunFlag::None, 0);
    ASSERT_FALSE(boxes_seen().empty());
    // The question is the first box of the save, so it is read from the front; a message about the
    // result could follow it.
    EXPECT_EQ(boxes_seen()[0].caption, u"Save To File");
    EXPECT_EQ(boxes_seen()[0].text, u"Do you wish to save the current selection or the entire editbox contents?");
    ASSERT_EQ(save_buttons_seen().size(), 3u);
    EXPECT_EQ(save_buttons_seen()[0].caption, u"Save selection");
    EXPECT_EQ(save_buttons_seen()[1].caption, u"Save all");
    EXPECT_EQ(save_buttons_seen()[2].caption, u"Cancel");
    if (c.written) {
      EXPECT_EQ(file_text(file), c.written);
    } else {
      EXPECT_FALSE(file_exists_w(save.path.w_str()));
    }
  }
  // The whole text selected asks nothing.
  boxes_seen().clear();
  e.selection_set(0, e.text_units());
  e.command_run(command_value(CommandId::SaveToFile), CommandRunFlag::None, 0);
  for (const BoxSeen& b : boxes_seen()) {
    EXPECT_NE(b.text.rfind(u"Do you wish", 0), 0u);
  }
  // Puts the usual recording answer back, so that tests run after this one do not get this
  // callback.
  user_test_message_box_answer_set(box_answer_record);
  control_services_set(nullptr);
}

TEST_F(EditboxWindowTest, CopyAndCutFollowTheFlagsAndUnselectedCtrlC) {
  struct Case {
    const char* name;
    int unselected;  // the setting UnselectedCtrlC
    bool multi_line;
    int32_t anchor;  // -1: nothing selected
    // Combined with the stored setting: the flags can ask for more than the setting allows, as
    // WholeText does with setting 0, or for less, as OnlySelection does with setting 1.
    FlagWord<CopyFlag> flags;
    bool copied;
    const char16_t* clipboard;
    const char* text_after;
  };
  // The text "one\ntwo\nthree" with the caret at 5 (in "two").
  const Case cases[] = {
      {"a selection whatever the setting", 0, true, 1, CopyFlag::None, true, u"ne\r\nt", "one\ntwo\nthree"},
      {"setting 1 copies the whole text", 1, true, -1, CopyFlag::None, true, u"one\r\ntwo\r\nthree", "one\ntwo\nthree"},
      {"setting 2 copies the caret's line", 2, true, -1, CopyFlag::None, true, u"two\r\n", "one\ntwo\nthree"},
      {"setting 0 copies nothing", 0, true, -1, CopyFlag::None, false, u"", "one\ntwo\nthree"},
      {"only a selection", 1, true, -1, CopyFlag::OnlySelection, false, u"", "one\ntwo\nthree"},
      {"the whole text by flag", 0, true, 1, CopyFlag::WholeText, true, u"one\r\ntwo\r\nthree", "one\ntwo\nthree"},
      {"cut takes the selection", 0, true, 1, CopyFlag::Cut, true, u"ne\r\nt", "owo\nthree"},
      {"multi-line cut takes the line", 0, true, -1, CopyFlag::Cut | CopyFlag::CurrentLine, true, u"two\r\n",
       "one\nthree"},
  };
  for (const Case& c : cases) {
    Var setting;
    setting.set_int(c.unselected);
    // Stored anew before each case, so no case depends on the setting left by the one before.
    setting_store(kSettingUnselectedCtrlC, setting, 0);
    // A new host for each case starts with an empty clipboard and its flag unset, which the cases
    // that copy nothing rely on.
    EditHost host;
    Editbox e;
    e.window_set(&host);
    if (c.multi_line) e.edit_options.add(EditOption::MultiLine);
    e.text_set("one\ntwo\nthree");
    if (c.anchor >= 0) {
      // Positions 1 to 5 cover "ne", the line break and "t". The clipboard gets the break as CR
      // LF, and a cut joins what is left into "owo".
      e.selection_set(c.anchor, 5);
    } else {
      e.caret_set(5);
    }
    EXPECT_EQ(e.copy(c.flags), c.copied) << c.name;
    EXPECT_EQ(host.clipboard_set, c.copied) << c.name;
    EXPECT_EQ(wide_text(host.clipboard), std::u16string(c.clipboard)) << c.name;
    EXPECT_STREQ(e.text.c_str(), c.text_after) << c.name;
  }
}

TEST_F(EditboxWindowTest, NormalizeSpacesReportsItsCount) {
  PaintLogWindow w;
  Editbox box;
  box.window_set(&w);
  box.edit_options.add(EditOption::MultiLine);
  box.text_set("x   y");
  EXPECT_TRUE(box.command_run(command_value(CommandId::NormalizeSpaces), CommandRunFlag::None, 0));
  EXPECT_STREQ(box.text.c_str(), "x y");
  ASSERT_FALSE(boxes_seen().empty());
  // Two of the three blanks were removed, and each counts as one change.
  EXPECT_EQ(boxes_seen().back().text, u"2 changes were made.");
  EXPECT_EQ(boxes_seen().back().caption, u"Normalize Spaces");
  // Two blanks after a full stop are left alone, so the report says that nothing changed.
  box.text_set("a.  b");
  box.normalize_spaces();
  EXPECT_EQ(boxes_seen().back().text, u"No changes were made.");
  EXPECT_TRUE(box.undo());  // the change was one undo step
  // The undo goes back to the text before the first normalization, so neither text_set nor the run
  // without changes added an undo step of its own.
  EXPECT_STREQ(box.text.c_str(), "x   y");
}

TEST_F(EditboxWindowTest, DictationThatCannotStartSaysSo) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Editbox box;
  box.window_set(&w);
  box.display_set(true);
  box.dictation_run();
  // The state is 0 after the failed start, and the user is told by a message box.
  EXPECT_EQ(Editbox::dictation_state_get(), 0);
  ASSERT_FALSE(boxes_seen().empty());
  EXPECT_EQ(boxes_seen().back().text, u"Failed to start the speech-to-text engine.");
}

TEST_F(EditboxWindowTest, TheStatusTextComesAndGoes) {
  PaintLogWindow w;
  EXPECT_EQ(w.status_text_height(), 0);
  w.status_text_set(String("Ready"));
  // Asserted, because the pointer is used right below and is null while no status text is shown.
  ASSERT_NE(w.status_text_control(), nullptr);
  String shown;
  w.status_text_control()->text_get(shown);
  EXPECT_STREQ(shown.c_str(), "Ready");
  EXPECT_GT(w.status_text_height(), 0);
  // UTF-16 text given as bytes: a two-byte mark and four characters make 10. The length must be
  // passed, since the first zero byte would end a C string. The literal is split because the "d"
  // would otherwise be read as part of the hex escape before it.
  w.status_text_set(String("\xFF\xFE" "d\0o\0n\0e\0", 10));
  String wide;
  w.status_text_control()->text_get_wide(wide);
  EXPECT_EQ(wide_text(wide), u"done");
  // A String without text takes the control away altogether instead of leaving a blank one, so the
  // window gets its height back.
  w.status_text_set(String());
  EXPECT_EQ(w.status_text_control(), nullptr);
  EXPECT_EQ(w.status_text_height(), 0);
}

}  // namespace
