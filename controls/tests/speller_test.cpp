// The spell checker: the speller library (built over Hunspell) loaded from
// a folder beside the test program with a dictionary of ten words made
// here; its words, suggestions, ignore list and user words; its languages
// and error texts; the refusal of a library others could replace; the
// editbox's spell check answered through the spell-check window's routes,
// with its report; the check of a window's balloon texts; and speaking.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/editbox/tw_speller.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/list/tw_listbox.h"
#include "controls/tests/controls_test_support.h"
#include "storage/tw_path.h"
#include "system/tw_speech.h"
#include "window/tw_keys.h"

namespace {

// A Linux path as the program sees it (drive C: is the root).
String speller_wide_path(const std::string& linux_path) {
  // Expects an absolute Linux path: "/tmp/a" becomes "C:/tmp/a". The slashes stay as they are;
  // only the drive is put in front.
  String out;
  out.assign_widened_cstr(("C:" + linux_path).c_str());
  return out;
}

// The program's folder as a Linux path.
std::string speller_program_folder() {
  String windows;
  program_folder_get(&windows);
  // The first two characters, the drive letter and its colon, are cut off, so "C:\build\tests"
  // ends up as "/build/tests". This undoes what speller_wide_path adds, and the folder must
  // therefore begin with a drive.
  std::string path(windows.c_str() + 2, static_cast<size_t>(windows.length - 2));
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// The temporary output stream is destroyed at the end of its statement, so the copy is complete
// and closed before chmod runs. The mode is set separately because a newly created file gets
// whatever the umask leaves, while the tests need exact permissions.
void speller_copy(const std::string& from, const std::string& to, mode_t mode) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream(to, std::ios::binary) << in.rdbuf();
  chmod(to.c_str(), mode);
}

std::u16string speller_u16(const String& wide) {
  return std::u16string(wide.length ? wide.w_str() : u"", static_cast<size_t>(wide.length_wide()));
}

// What the spell-check window is told and answers.
struct SpellStep {
  // Selects how spell_hook closes the window: the Enter key for Change, a mouse press on the
  // matching button for the others. With edited left null the word stays as the window found it.
  SpellAnswer answer;
  const char16_t* edited = nullptr;  // typed over the word first
};
// Step i answers the i-th window shown. The other two lists grow by one entry per window, also
// when no step is left for it.
struct SpellScript {
  std::vector<SpellStep> steps;
  std::vector<std::u16string> words;  // the words the window showed
  std::vector<size_t> suggestion_counts;
};
// The hook is handed nothing but the dialog, so script and records are shared through this one
// object. SetUp and SpellCheckTest::check replace it whole, or an earlier run's words would shift
// the step index.
SpellScript& spell_script() {
  static SpellScript script;
  return script;
}

// Presses and releases the left button at the control's centre. The position is packed as y in the
// high 16 bits and x in the low ones: a rectangle with left 10, right 70, top 20 and bottom 40
// gives x 40 and y 30, so 0x001E0028. The centre must not be negative, as a negative x would spill
// into the y half.
void spell_press(Dialog& d, Control* c) {
  Rect r = c->rect_get();
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                      static_cast<uint32_t>((r.left + r.right) / 2));
  d.button_message(0, true, MK_LBUTTON, lparam, 3000);
  d.button_message(0, false, 0, lparam, 3010);
}

// Runs for each spell-check window while the hook is set. It records first and answers afterwards,
// so words.size() - 1 is the index of the step for this window: 0 at the first showing. The cast
// is to a reference, so any other kind of dialog would throw std::bad_cast.
void spell_hook(Dialog& d) {
  auto& w = dynamic_cast<SpellCheckWindow&>(d);
  SpellScript& s = spell_script();
  s.words.push_back(speller_u16(w.found));
  s.suggestion_counts.push_back(w.suggestions->entries.size());
  size_t i = s.words.size() - 1;
  if (i >= s.steps.size()) return;  // nobody answers: it stops
  const SpellStep& step = s.steps[i];
  // The whole word is selected before typing, so the first character replaces the found word
  // instead of being inserted into it. The answer below then applies to the edited text, for Add
  // as well as for Change.
  if (step.edited) {
    w.word->focus_request();
    w.word->select_all(true);
    for (const char16_t* p = step.edited; *p; ++p) w.key_route(*p, 0);
  }
  switch (step.answer) {
    case SpellAnswer::Change:
      w.word->focus_request();
      w.key_route(kKeyEnter, 0);
      break;
    case SpellAnswer::Ignore: spell_press(w, w.ignore); break;
    case SpellAnswer::IgnoreAll: spell_press(w, w.ignore_all); break;
    case SpellAnswer::Add: spell_press(w, w.add); break;
    default: spell_press(w, w.stop); break;
  }
}

class SpellerTest : public WindowTest {
 protected:
  std::string folder_;
  std::string dictionary_;
  // Must be declared before w, which is bound to the object it owns. TearDown resets this pointer,
  // and from then on w must not be used.
  std::unique_ptr<PaintLogWindow> window = std::make_unique<PaintLogWindow>();
  PaintLogWindow& w = *window;

  // The base fixture goes first, since root_ is used for the dictionary's path. Without the
  // library the skip leaves only this function: folder_ stays empty, and TearDown still runs and
  // uses that to know there is nothing to remove.
  void SetUp() override {
    WindowTest::SetUp();
#ifndef PRAVIX_SPELLER_LIBRARY
    GTEST_SKIP() << "the speller library is not built (no Hunspell)";
#else
    // A folder of its own beside the program: tests run side by side, and
    // a library once loaded stays in memory under its path, so each test
    // loads a file of a path of its own.
    static int tests_run = 0;
    // The process id keeps test programs running at the same time apart, and the counter does so
    // for the tests within one process, giving names such as "speller-test-4321-1" and
    // "speller-test-4321-2".
    folder_ = speller_program_folder() + "/speller-test-" + std::to_string(getpid()) + "-" +
              std::to_string(++tests_run);
    mkdir(folder_.c_str(), 0755);
    chmod(folder_.c_str(), 0755);
    speller_copy(PRAVIX_SPELLER_LIBRARY, folder_ + "/libpravix-speller.so", 0755);
    // A path without extension: Hunspell's pair of files, .aff for the rules and .dic for the
    // words, is made from it, and the ini names the language by this common stem.
    dictionary_ = root_ + "/test";
    // The TRY line lists the letters Hunspell tries when it looks for suggestions; UTF-8 is the
    // encoding of both files.
    std::ofstream(dictionary_ + ".aff") << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n";
    // The first line is the word count and has to be there: the language test shows that a file
    // starting with a word is reported as corrupt.
    std::ofstream(dictionary_ + ".dic") << "10\nhello\nworld\nthe\ncat\nsat\non\nmat\nspelling\ncheck\ntest\n";
    // Language 0 is well formed, 1 has no colon and must fail, and 2 has blanks around its name,
    // which are to be trimmed. The languages test relies on these three places.
    ini_write("[Languages]\nNumLanguages=3\nLanguage0=Test:" + dictionary_ + "\nLanguage1=Broken\nLanguage2= Spaced :" +
              dictionary_ + "\n");
    speller_folder_set(speller_wide_path(folder_));
    spell_script() = SpellScript();
    tool_dialog_test_hook_set(spell_hook);
#endif
  }
  // Also runs after a skipped SetUp. The hook, the speller folder and the hidden voice are global
  // state and are put back for the next test. The files go before rmdir, which removes only an
  // empty folder.
  void TearDown() override {
    tool_dialog_test_hook_set(nullptr);
    speller_library().close();
    speller_folder_set(String());
    speech_engine_hidden_set(false);
    window.reset();
    if (!folder_.empty()) {
      unlink((folder_ + "/libpravix-speller.so").c_str());
      unlink((folder_ + "/speller.ini").c_str());
      rmdir(folder_.c_str());
    }
    WindowTest::TearDown();
  }
  // Replaces the whole file. The stream is a temporary, so the text is on disk before the next
  // call reads it.
  void ini_write(const std::string& text) { std::ofstream(folder_ + "/speller.ini") << text; }
  std::u16string last_box() const { return boxes_seen().empty() ? u"" : boxes_seen().back().text; }
};

TEST_F(SpellerTest, ItKnowsTheWordsOfItsDictionary) {
  ASSERT_TRUE(speller_open(&w, 0));
  SpellerLibrary& library = speller_library();
  EXPECT_EQ(library.language_get(), 0);
  EXPECT_TRUE(library.takes_wide());
  EXPECT_FALSE(speller_word_is_misspelled(wide_of(u"hello")));
  EXPECT_TRUE(speller_word_is_misspelled(wide_of(u"helo")));
  std::vector<String> suggestions;
  speller_suggestions_get(wide_of(u"helo"), suggestions);
  ASSERT_FALSE(suggestions.empty());
  EXPECT_EQ(speller_u16(suggestions[0]), u"hello");

  // A search counts the words it read and the unknown one it found.
  speller_counters_reset();
  String text = wide_of(u"hello wrld, the cat");
  // The position goes in and out: the search starts at it and leaves it at the start of the
  // unknown word, while the return value is that word's length. In this text "wrld" begins at 6
  // and has 4 letters; only "hello" and "wrld" have been read by then, hence two checked.
  int position = 0;
  EXPECT_EQ(speller_find_wide(text, text.length_wide(), &position), 4);
  EXPECT_EQ(position, 6);
  EXPECT_EQ(speller_counters().checked, 2);
  EXPECT_EQ(speller_counters().found, 1);
  // Ignored, the word is known from now on; added, it is kept for the user.
  EXPECT_TRUE(speller_word_ignore(wide_of(u"wrld")));
  position = 0;
  // With "wrld" ignored nothing is left to find: the result is 0 and the position has moved to the
  // end of the text, 19.
  EXPECT_EQ(speller_find_wide(text, text.length_wide(), &position), 0);
  EXPECT_EQ(position, text.length_wide());
  EXPECT_TRUE(speller_word_add(wide_of(u"zork")));
  EXPECT_FALSE(speller_word_is_misspelled(wide_of(u"zork")));
  // The file is named after the language number, here 0.
  std::ifstream kept(std::string(std::getenv("XDG_DATA_HOME")) + "/pravix/speller/0.txt");
  std::string line;
  ASSERT_TRUE(std::getline(kept, line));
  EXPECT_EQ(line, "zork");
  // Closing and opening again separates what is stored for the user from what lasts only as long
  // as the library is open.
  library.close();
  ASSERT_TRUE(speller_open(&w, 0));
  EXPECT_FALSE(speller_word_is_misspelled(wide_of(u"zork")));   // the user's word stays
  EXPECT_TRUE(speller_word_is_misspelled(wide_of(u"wrld")));    // the ignore list does not
  // A word the code page cannot hold is never added or ignored.
  EXPECT_FALSE(speller_word_add(wide_of(u"h\u2603llo")));
  EXPECT_FALSE(speller_word_ignore(wide_of(u"h\u2603llo")));
  EXPECT_TRUE(speller_word_is_misspelled(wide_of(u"h\u2603llo")));
}

TEST_F(SpellerTest, LanguagesAndTheirErrors) {
  std::vector<std::u16string> names;
  speller_languages_enumerate([&](const String& name) {
    String wide;
    wide.assign_widened_cstr(name.c_str());
    names.push_back(speller_u16(wide));
  });
  // "Broken" is left out of the list, so a place in the list is not a language ID: "Spaced" comes
  // second here but is opened with ID 2 below.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Test", u"Spaced"}));

  EXPECT_FALSE(speller_open(&w, 1));
  EXPECT_EQ(last_box(), u"Failed to load the spell checker language.\r\nThe language configuration string must contain "
                        u"a colon.");
  EXPECT_FALSE(speller_open(&w, 7));
  EXPECT_EQ(last_box(), u"Failed to load the spell checker language.\r\nThe spell checking language ID does not exist.");
  EXPECT_TRUE(speller_open(&w, 2));
  // Language 2 has just been opened, yet the next call fails: opening a language reads the ini
  // again and does not rely on an earlier success.
  unlink((folder_ + "/speller.ini").c_str());
  EXPECT_FALSE(speller_open(&w, 0));
  std::u16string expected = u"Failed to load the spell checker language.\r\nSpeller.ini is missing.\r\n";
  expected += speller_u16(speller_ini_path_get());
  EXPECT_EQ(last_box(), expected);
  // A dictionary that does not begin with its word count.
  ini_write("[Languages]\nNumLanguages=1\nLanguage0=Bad:" + dictionary_ + "-bad\n");
  std::ofstream(dictionary_ + "-bad.aff") << "SET UTF-8\n";
  std::ofstream(dictionary_ + "-bad.dic") << "hello\n";
  EXPECT_FALSE(speller_open(&w, 0));
  EXPECT_EQ(last_box(), u"Failed to load the spell checker language.\r\nThe dictionary file is corrupt.");

  // The texts are asked for by code here, so that messages can be compared without bringing about
  // each failure. A code without a text of its own, such as -9, gives the general one.
  EXPECT_STREQ(speller_error_text(-5).c_str(), "The language configuration does not list any files.");
  EXPECT_STREQ(speller_error_text(-6).c_str(), "The speller.dll function link does not exist.");
  EXPECT_STREQ(speller_error_text(-9).c_str(), "Unknown Error!");
  EXPECT_STREQ(speller_error_text(0).c_str(), "Success.");
  // The values are single code page bytes. 0xD7 and 0xF7 are the multiplication and division
  // signs, which sit among the accented letters of Latin-1, so a plain range test from 0xC0 to
  // 0xFF would wrongly accept them. 0x100 and -1 lie outside a byte. The int{} forms give the list
  // one element type, without which the loop would not compile.
  for (int c : {int{'\''}, int{'-'}, int{'7'}, int{'q'}, int{'Z'}, 0x8A, 0xC0, 0xF8, 0xFF}) EXPECT_TRUE(speller_word_char(c)) << c;
  for (int c : {int{' '}, int{'.'}, 0xD7, 0xF7, 0xA0, 0x100, -1}) EXPECT_FALSE(speller_word_char(c)) << c;
}

TEST_F(SpellerTest, ALibraryOthersCouldReplaceIsRefused) {
  // Writable by anyone, in the program's folder.
  chmod((folder_ + "/libpravix-speller.so").c_str(), 0666);
  EXPECT_FALSE(speller_library().is_installed());
  EXPECT_FALSE(speller_open(&w, 0));
  EXPECT_EQ(last_box(), u"The spell checker module is not installed.");
  // In a folder of the user's, outside the installation.
  chmod((folder_ + "/libpravix-speller.so").c_str(), 0755);
  // The mode is 0755 again, and the outside folder gets a working library and ini, so its location
  // is the only thing left that can cause the refusal.
  std::string outside = root_ + "/speller";
  mkdir(outside.c_str(), 0755);
  speller_copy(folder_ + "/libpravix-speller.so", outside + "/libpravix-speller.so", 0755);
  std::ofstream(outside + "/speller.ini") << "[Languages]\nNumLanguages=1\nLanguage0=Test:" << dictionary_ << "\n";
  speller_folder_set(speller_wide_path(outside));
  EXPECT_FALSE(speller_open(&w, 0));
  EXPECT_FALSE(speller_library().is_open());
  // The right place opens it.
  speller_folder_set(speller_wide_path(folder_));
  // An earlier refusal is not remembered: once the folder is right again the same process can open
  // the library.
  EXPECT_TRUE(speller_open(&w, 0));
}

// Builds a real shared library that has one function and lacks the rest. It loads, but the missing
// entry must make the open fail and leave nothing open. The folder lies beside the program so that
// the location check does not refuse it first.
TEST_F(SpellerTest, ALibraryWithoutItsLanguageEntryIsDropped) {
  std::string half = folder_ + "-half";
  mkdir(half.c_str(), 0755);
  chmod(half.c_str(), 0755);
  std::string source = half + "/half.c";
  std::ofstream(source) << "int sc_get_language(void) { return 0; }\n";
  std::string command = "cc -shared -fPIC -o '" + half + "/libpravix-speller.so' '" + source + "' 2>/dev/null";
  // The result is kept and the skip comes last, because GTEST_SKIP returns at once and would leave
  // the temporary folder behind. Unlinking a library that was not built does no harm.
  int built = std::system(command.c_str());
  unlink(source.c_str());
  if (built == 0) {
    chmod((half + "/libpravix-speller.so").c_str(), 0755);
    speller_folder_set(speller_wide_path(half));
    EXPECT_FALSE(speller_open(&w, 0));
    EXPECT_EQ(last_box(), u"Failed to open the spell checker DLL.");
    EXPECT_FALSE(speller_library().is_open());
  }
  unlink((half + "/libpravix-speller.so").c_str());
  rmdir(half.c_str());
  if (built != 0) GTEST_SKIP() << "no C compiler";
}

class SpellCheckTest : public SpellerTest {
 protected:
  Editbox box;
  void SetUp() override {
    SpellerTest::SetUp();
    // GTEST_SKIP in the base SetUp returns only from that function, so the skip has to be asked
    // for here.
    if (IsSkipped()) return;
    box.window_set(&w);
    box.edit_options.add(EditOption::MultiLine);
  }
  void TearDown() override {
    // The box is a member and outlives the window, which the base TearDown destroys, so it is
    // detached first.
    box.window_set(nullptr);
    SpellerTest::TearDown();
  }
  // Runs one check with fresh records. The text is set before the caret, since the caret is a
  // position in the new text. Message boxes are cleared so that the ones seen afterwards belong to
  // this run only.
  int32_t check(const char* text, int32_t caret, std::vector<SpellStep> steps, int32_t flags = 0) {
    box.text_set(text);
    box.caret_set(caret);
    spell_script() = SpellScript();
    spell_script().steps = std::move(steps);
    boxes_seen().clear();
    return box.spell_check(flags);
  }
};

TEST_F(SpellCheckTest, ItReportsWhatItFoundAndDid) {
  struct Case {
    const char* name;
    const char* text;
    int32_t caret;
    std::vector<SpellStep> steps;
    int32_t flags;
    const char* after;
    std::vector<std::u16string> words;
    std::u16string report;
    SpellAnswer result;
  };
  // The word count in a report is the number of words read. In "wrld helo" with the caret at 7,
  // inside "helo", the check goes back to that word's start, wraps round and then shows "wrld":
  // two words. In "wrld cat helo" from 5 with flag 0x4 it reads "cat" and "helo" and never reaches
  // "wrld". Stopping counts the word shown as ignored, and after Ignore All the second "helo" is
  // read but not shown.
  const Case cases[] = {
      {"empty", "", 0, {}, 0, "", {}, u"Spell check completed on 0 words.\r\nNo misspelled words found.",
       SpellAnswer::Completed},
      {"one fixed", "helo world", 0, {{SpellAnswer::Change, u"hello"}}, 0, "hello world", {u"helo"},
       u"Spell check completed on 2 words.\r\n1 misspelled word was fixed.", SpellAnswer::Completed},
      {"two ignored", "helo wrld cat", 0, {{SpellAnswer::Ignore}, {SpellAnswer::Ignore}}, 0, "helo wrld cat",
       {u"helo", u"wrld"}, u"Spell check completed on 3 words.\r\n2 misspelled words were ignored.",
       SpellAnswer::Completed},
      {"stopped", "helo wrld", 0, {{SpellAnswer::Stop}}, 0, "helo wrld", {u"helo"},
       u"Spell check completed on 1 words.\r\n1 misspelled word was ignored.", SpellAnswer::Stop},
      {"from inside a word, wrapping round", "wrld helo", 7, {{SpellAnswer::Ignore}, {SpellAnswer::Ignore}}, 0,
       "wrld helo", {u"helo", u"wrld"}, u"Spell check completed on 2 words.\r\n2 misspelled words were ignored.",
       SpellAnswer::Completed},
      {"from just after a word", "helo cat", 4, {{SpellAnswer::Ignore}}, 0, "helo cat", {u"helo"},
       u"Spell check completed on 2 words.\r\n1 misspelled word was ignored.", SpellAnswer::Completed},
      {"no wrapping", "wrld cat helo", 5, {{SpellAnswer::Ignore}}, 0x4, "wrld cat helo", {u"helo"},
       u"Spell check completed on 2 words.\r\n1 misspelled word was ignored.", SpellAnswer::Completed},
      {"ignore all", "helo cat helo", 0, {{SpellAnswer::IgnoreAll}}, 0, "helo cat helo", {u"helo"},
       u"Spell check completed on 3 words.\r\n1 misspelled word was ignored.", SpellAnswer::Completed},
      {"added", "zorp cat", 0, {{SpellAnswer::Add}}, 0, "zorp cat", {u"zorp"},
       u"Spell check completed on 2 words.\r\n1 word was added to the word list.", SpellAnswer::Completed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t result = check(c.text, c.caret, c.steps, c.flags);
    EXPECT_EQ(result, static_cast<int32_t>(c.result));
    EXPECT_STREQ(box.text.c_str(), c.after);
    EXPECT_EQ(spell_script().words, c.words);
    // An ASSERT, because back() on an empty list in the next lines would be undefined.
    ASSERT_FALSE(boxes_seen().empty());
    EXPECT_EQ(boxes_seen().back().text, c.report);
    EXPECT_EQ(boxes_seen().back().caption, u"Spell Check");
  }
  // The fix was one undo step.
  check("helo world", 0, {{SpellAnswer::Change, u"hello"}});
  EXPECT_TRUE(box.undo());
  EXPECT_STREQ(box.text.c_str(), "helo world");
}

TEST_F(SpellCheckTest, AddingAKnownWordSaysSoAndAsksAgain) {
  // "hello" typed over "helo" is already known, so Add is refused with a box and the window comes
  // up again with the original word. That uses the second step; the closing report accounts for
  // the second box.
  check("helo", 0, {{SpellAnswer::Add, u"hello"}, {SpellAnswer::Ignore}});
  EXPECT_EQ(spell_script().words, (std::vector<std::u16string>{u"helo", u"helo"}));
  ASSERT_GE(boxes_seen().size(), 2u);
  EXPECT_EQ(boxes_seen()[0].text, u"The word \"hello\" is already in the dictionary.");
  EXPECT_EQ(boxes_seen()[0].caption, u"Error");
}

TEST_F(SpellCheckTest, PasswordsAndReadOnlyTextAreNeverChecked) {
  box.password_set();
  EXPECT_EQ(check("helo", 0, {}), static_cast<int32_t>(SpellAnswer::NotRun));
  EXPECT_TRUE(spell_script().words.empty());
  EXPECT_TRUE(boxes_seen().empty());
  // A separate field is needed, as box has been turned into a password field above.
  Editbox read_only;
  read_only.window_set(&w);
  read_only.edit_options.add(EditOption::ReadOnly);
  read_only.text_set("helo");
  EXPECT_EQ(read_only.spell_check(0), static_cast<int32_t>(SpellAnswer::NotRun));
  read_only.window_set(nullptr);
  // The command of a field that does not offer the check does nothing.
  Editbox plain;
  plain.window_set(&w);
  plain.edit_options2.add(EditOption2::NoSpellCheck);
  plain.text_set("helo");
  // The command still returns true: it counts as handled although no window was shown.
  EXPECT_TRUE(plain.command_run(command_value(CommandId::SpellCheck), CommandRunFlag::None, 0));
  EXPECT_TRUE(spell_script().words.empty());
  plain.window_set(nullptr);
}

TEST_F(SpellerTest, TheBalloonTextsOfAWindowAreChecked) {
  ButtonControl button;
  button.name_set("go");
  button.text_set("Helo");
  button.balloon_help_set(nullptr, "Press it wrld", nullptr);
  button.window_set(&w);
  // The check prints its findings to standard output, so they have to be captured around the call.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(window_spell_check_balloon(w));
  std::string shown = testing::internal::GetCapturedStdout();
  // The control's name comes first, then one line with ">" for each word of its text and its
  // balloon. All four words are absent from the ten-word dictionary, "Press" and "it" included.
  EXPECT_NE(shown.find("go\r\n>Helo\r\n>Press\r\n>it\r\n>wrld"), std::string::npos) << shown;
  button.window_set(nullptr);
}

TEST_F(SpellerTest, SpeakingSaysWhenThereIsNoVoice) {
  Editbox box;
  box.window_set(&w);
  box.text_set("hello world");
  // Hiding the engine makes the case without a voice the same on every machine, whether or not it
  // has one.
  speech_engine_hidden_set(true);
  EXPECT_TRUE(box.command_run(command_value(CommandId::Speak), CommandRunFlag::None, 0));
  EXPECT_EQ(last_box(), u"The operating system is not capable of speaking.");
  EXPECT_FALSE(box.speak());
  speech_engine_hidden_set(false);
  boxes_seen().clear();
  // Speaking an empty text serves as a probe: the remaining checks make sense only where a voice
  // can be started.
  if (!speech_speak_w(u"")) GTEST_SKIP() << "no voice here";
  speech_stop();
  EXPECT_TRUE(box.speak());
  speech_stop();
  EXPECT_TRUE(boxes_seen().empty());
  box.password_set();
  EXPECT_FALSE(box.speak());
  box.window_set(nullptr);
}

}  // namespace
