// The file and folder prompts and reports, the choice, option and prompt
// windows answered by their test hooks and by the headless policy.
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/tests/controls_test_support.h"
#include "system/tw_person_paths.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_choice_window.h"

namespace {

// The length is passed along with the pointer, so the text is taken by count and not by looking
// for a terminator.
String prompts_wide(const std::u16string& s) {
  String out;
  out.assign_wide(s.data(), static_cast<int>(s.size()));
  return out;
}

// Builds the copy from the stored length, so a NUL inside a message would show up in a comparison
// instead of cutting it short.
std::u16string prompts_u16(const String& s) { return std::u16string(s.w_str(), static_cast<size_t>(s.length_wide())); }

// A path as the messages show it: as a person reads it.
std::u16string prompts_shown(const String& path) { return prompts_u16(path_for_person(path)); }

// What the button-message hook saw, and what it answers next.
struct ButtonMessagesSeen {
  // Copies in the order the messages came. A reference to an element is good only until the next
  // message, because push_back may move the vector's storage.
  std::vector<ButtonMessage> seen;
  // Index of the button to press, counted from 0. In the folder question below, 0 is OK and 1 is
  // Create.
  int answer = 0;
};
// The hooks here are lambdas without captures, so what they record has to live in static storage
// that both hook and test can reach.
ButtonMessagesSeen& button_messages() {
  static ButtonMessagesSeen s;
  return s;
}

// Records each button message and answers it with a preset button, so a test sets the answer,
// makes the call, then reads what was shown. Plain message boxes are recorded separately in
// boxes_seen(), which lets a test tell which of the two ways a report took.
class FilePrompts : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The record is static and outlives a test. Replacing it drops the messages of the test before
    // and sets the answer back to 0.
    button_messages() = ButtonMessagesSeen();
    button_message_hook_set([](const ButtonMessage& m) {
      button_messages().seen.push_back(m);
      // The answer is read when the message arrives, so a test can change it between two calls
      // without setting the hook again.
      return button_messages().answer;
    });
  }
  // Clears the hooks that single tests set as well as the one from SetUp. They are not members of
  // the fixture, so a hook left behind would answer questions in the next test.
  void TearDown() override {
    button_message_hook_set(nullptr);
    choice_answer_hook_set(nullptr);
    prompt_answer_hook_set(nullptr);
    option_answer_hook_set(nullptr);
    WindowTest::TearDown();
  }
  String at(const std::string& name) const { return prompts_wide(linux_path_to_windows(root_ + "/" + name)); }
  // A pattern in the test's folder: the wildcards as typed.
  String pattern(const std::u16string& name) const {
    // Only the folder goes through the path conversion. The name is appended afterwards, so its
    // "*" and "?" are not touched by it.
    return prompts_wide(linux_path_to_windows(root_) + u"\\" + name);
  }
};

// Needs no fixture: filepath_problem hands its report back as text, so no window or hook takes
// part.
TEST(FilepathValidation, ReportsFollowThePathRulesOfThisSystem) {
  // Starts with the quote that closes the path. A row that adds nothing after it expects a report
  // ending in the blank line, with no reason given.
  const std::u16string invalid = u"\" is invalid.\n\n";
  struct Case {
    std::u16string path;
    PathCheck flags;
    std::u16string report;  // empty: valid
  };
  // Several paths appear twice so that only the flag decides: "file?.txt" fails plainly and passes
  // with WildcardsAllowed, and "D:\x" fails for its missing drive but passes with NoDriveCheck.
  // Near neighbours differ too: a trailing blank and tab are accepted while a trailing period is
  // not, and "a:b:c" gets a reason while "Cx:\x" gets none.
  const Case cases[] = {
      {u"C:\\data\\file?.txt", PathCheck::None,
       u"The filepath \"C:\\data\\file?.txt" + invalid +
           u"It cannot contain any of the following characters:\r\n\"<>;|*?"},
      {u"C:\\data\\file?.txt", PathCheck::WildcardsAllowed, u""},
      {u"1:\\x", PathCheck::None, u"The filepath \"1:\\x" + invalid},
      {u"Cx:\\x", PathCheck::None, u"The filepath \"Cx:\\x" + invalid},
      {u"a:b:c", PathCheck::None, u"The filepath \"a:b:c" + invalid + u"It cannot contain more than one colon."},
      {u"C:\\data\\x \t", PathCheck::None, u""},
      {u"C:\\data\\x.", PathCheck::None, u"The filepath \"C:\\data\\x." + invalid + u"It cannot end with a period."},
      {u"  ", PathCheck::None, u"The filepath cannot be blank."},
      {u"", PathCheck::EmptyValid, u""},
      {u"D:\\x", PathCheck::None, u"The filepath \"D:\\x" + invalid + u"Drive D: does not exist."},
      {u"D:\\x", PathCheck::NoDriveCheck, u""},
      {u"c:\\x", PathCheck::None, u""},
      {u"C:/home/ann/site", PathCheck::None, u""},
      {u"C:\\x", PathCheck::Relative, u"The filepath \"C:\\x" + invalid + u"It cannot contain drive information."},
      {u"sub\\x", PathCheck::Relative, u""},
      {u"\\x", PathCheck::RelativeNoRoot, u"The filepath \"\\x" + invalid + u"The path cannot begin with a backslash."},
      {u"/x", PathCheck::RelativeNoRoot, u"The filepath \"/x" + invalid + u"The path cannot begin with a backslash."},
      {u"data\\x", PathCheck::Absolute,
       u"The filepath \"data\\x" + invalid + u"It must begin with a drive letter or the \\\\ network prefix."},
      {u"/home/ann", PathCheck::Absolute, u""},
      {u"C:\\<site>\\x", PathCheck::PlaceholdersRemoved, u""},
      {u"a|b", PathCheck::None,
       u"The filepath \"a|b" + invalid + u"It cannot contain any of the following characters:\r\n\"<>;|*?"},
  };
  for (const Case& c : cases) {
    // Narrows each UTF-16 unit to a char, which loses nothing because the paths in the table are
    // ASCII.
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    // The report names the path as a person reads it.
    std::u16string expected = c.report;
    // Rows that expect no report, and the one for a blank path, do not contain their path and stay
    // as written. The empty path is found at position 0, where the replacement inserts the shown
    // form of an empty path.
    size_t named = expected.find(c.path);
    if (named != std::u16string::npos) expected.replace(named, c.path.size(), prompts_shown(prompts_wide(c.path)));
    EXPECT_EQ(prompts_u16(filepath_problem(prompts_wide(c.path), nullptr, c.flags)), expected);
  }
  // The caller's name for the path takes the place of "The filepath". Without EmptyValid an empty
  // path is a problem, unlike in the table's EmptyValid row.
  EXPECT_EQ(prompts_u16(filepath_problem(String(), u"The Output Folder", PathCheck::None)),
            u"The Output Folder cannot be blank.");
}

TEST_F(FilePrompts, AnInvalidPathIsReportedInAnErrorBox) {
  EXPECT_FALSE(filepath_validate(nullptr, prompts_wide(u"C:\\x."), nullptr, PathCheck::None, nullptr));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Error");
  EXPECT_TRUE(filepath_validate(nullptr, at("x"), nullptr, PathCheck::None, nullptr));
  // Still the one box from the refused path: a valid path returns true without showing anything.
  EXPECT_EQ(boxes_seen().size(), 1u);
}

TEST_F(FilePrompts, AMissingFolderIsCreatedOnlyWhenCreateIsChosen) {
  // Neither "new" nor "deeper" exists yet, so choosing Create has to make both levels.
  const std::string folder = root_ + "/new/deeper";
  button_messages().answer = 0;  // OK
  EXPECT_FALSE(folder_create_prompt(nullptr, at("new/deeper"), nullptr, PathCheck::None, nullptr));
  EXPECT_FALSE(std::filesystem::exists(folder));
  ASSERT_EQ(button_messages().seen.size(), 1u);
  // Refers into the recorded vector, so it must not be used after the next call that asks, which
  // may move the messages.
  const ButtonMessage& m = button_messages().seen[0];
  EXPECT_EQ(prompts_u16(m.title), u"Error");
  EXPECT_EQ(prompts_u16(m.text), u"The folder does not exist:\r\n" + prompts_shown(at("new/deeper")));
  ASSERT_EQ(m.buttons.size(), 2u);
  EXPECT_EQ(prompts_u16(m.buttons[1]), u"`Create~!~Create the folder.");
  // The question went through the button message alone; a plain box as well would mean the problem
  // was reported twice.
  EXPECT_TRUE(boxes_seen().empty());

  button_messages().answer = 1;  // Create
  EXPECT_TRUE(folder_create_prompt(nullptr, at("new/deeper"), nullptr, PathCheck::None, nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // An existing folder needs no question.
  EXPECT_TRUE(folder_create_prompt(nullptr, at("new/deeper"), nullptr, PathCheck::None, nullptr));
  // One question for each of the first two calls and none for the third, which found the folder in
  // place.
  EXPECT_EQ(button_messages().seen.size(), 2u);
  // Exploring a missing folder without the offer reports it.
  EXPECT_FALSE(folder_explore(nullptr, at("absent"), OpenFlag::ExploreNoCreate));
  // This report comes as a plain box, since there is no Create button to offer.
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"The folder \"" + prompts_shown(at("absent")) + u"\" does not exist.");
}

TEST_F(FilePrompts, TheDeleteQuestionDescribesTheFileAndOnlyOkAgrees) {
  // Exactly 2048 bytes, so the size line reads "2 KB" without any rounding.
  file_write(root_ + "/old.txt", std::string(2048, 'a'));
  struct Case {
    int answer;
    bool declined;
  };
  // The result is inverted against the usual sense: true means do not delete. The function only
  // asks, so the same file serves both rounds and the call after them.
  for (Case c : {Case{0, false}, Case{1, true}}) {
    button_messages().answer = c.answer;
    EXPECT_EQ(file_delete_declined(nullptr, at("old.txt"), nullptr, nullptr, DeleteFlag::None), c.declined);
  }
  const std::u16string text = prompts_u16(button_messages().seen[0].text);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix. The folder that follows depends on where the test runs and is left out.
  EXPECT_EQ(text.rfind(u"Do you want to delete this file?\r\n\r\nFilename: old.txt\r\nFolder: ", 0), 0u);
  EXPECT_NE(text.find(u"\r\nDate modified: "), std::u16string::npos);
  EXPECT_NE(text.find(u"\r\nSize: 2 KB"), std::u16string::npos);
  // Button 1 is the one that declined above, so accepting the default keeps the file.
  EXPECT_EQ(button_messages().seen[0].default_button, 1);
  // Nobody answering deletes nothing.
  button_message_hook_set(nullptr);
  EXPECT_TRUE(file_delete_declined(nullptr, at("old.txt"), nullptr, nullptr, DeleteFlag::None));

  // A missing file is reported unless asked not to; either way declined.
  EXPECT_TRUE(file_delete_declined(nullptr, at("gone.txt"), nullptr, nullptr, DeleteFlag::None));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"The file \"" + prompts_shown(at("gone.txt")) + u"\" does not exist.");
  EXPECT_TRUE(file_delete_declined(nullptr, at("gone.txt"), nullptr, nullptr, DeleteFlag::MissingSilent));
  // The count has not moved: MissingSilent drops the box but not the refusal.
  EXPECT_EQ(boxes_seen().size(), 1u);
}

TEST_F(FilePrompts, ReportsOfExportsAndFailures) {
  // The file was never written, and that alone makes the export count as failed.
  EXPECT_FALSE(export_result_show(nullptr, at("none.csv"), nullptr, nullptr, nullptr, kExportNoCompression,
                                  kExportNoCount, ExportFlag::None));
  ASSERT_EQ(button_messages().seen.size(), 1u);
  EXPECT_EQ(prompts_u16(button_messages().seen[0].text), u"The export failed.");
  EXPECT_EQ(button_messages().seen[0].buttons.size(), 1u);

  file_write(root_ + "/out.csv", "a\nb\nc\n");
  // Size and lines come from the file: three times a letter and a line feed make 6 bytes and 3
  // lines. The record count and the compression are the caller's figures, which is why 1,234
  // records can stand beside 3 lines.
  EXPECT_TRUE(export_result_show(nullptr, at("out.csv"), nullptr, nullptr, nullptr, 12.5, 1234, ExportFlag::Lines));
  ASSERT_EQ(button_messages().seen.size(), 2u);
  const ButtonMessage& m = button_messages().seen[1];
  EXPECT_EQ(prompts_u16(m.title), u"Export");
  EXPECT_EQ(prompts_u16(m.text), u"The export was successful.\r\n\r\nFilename:  out.csv\r\nFolder:  " +
                                     prompts_shown(at("")) +
                                     u"/\r\nSize:  6 bytes\r\nRecords: 1,234\r\nLines: 3\r\nCompression: 12.5%");
  // A successful export offers four buttons, where the failed one above had a single button.
  EXPECT_EQ(m.buttons.size(), 4u);

  struct Case {
    FileResult result;
    OpenFailureFlag flags;
    std::u16string text;
  };
  // The reason texts are fetched rather than spelled out, so the cases check how the message is
  // put together and not the wording of each result.
  String not_found_text;
  file_result_text_w(&not_found_text, kFileNotFound);
  String folder_text;
  file_result_text_w(&folder_text, kFileIsFolder);
  // The report follows the result code passed in and not the disk: out.csv exists here, yet the
  // first row reports it as not found. That row splits the path into name and folder; the second
  // says "create" and shows the path whole.
  const Case cases[] = {
      {kFileNotFound, OpenFailureFlag::None,
       u"Failed to open file.  " + prompts_u16(not_found_text) + u"\r\n\r\nFilename: out.csv\r\nFolder: " +
           prompts_shown(at("")) + u"/"},
      {kFileIsFolder, OpenFailureFlag::WasCreate,
       u"Failed to create file.  " + prompts_u16(folder_text) + u"\r\n\r\nFilepath: " + prompts_shown(at("out.csv"))},
  };
  for (const Case& c : cases) {
    // Emptied each round so that the box at index 0 belongs to the current case.
    boxes_seen().clear();
    EXPECT_FALSE(file_open_failure_show(nullptr, at("out.csv"), c.result, nullptr, c.flags));
    ASSERT_EQ(boxes_seen().size(), 1u);
    EXPECT_EQ(boxes_seen()[0].text, c.text);
  }
  // A success code returns true, the opposite of the failures above.
  EXPECT_TRUE(file_open_failure_show(nullptr, at("out.csv"), kFileSuccess, nullptr, OpenFailureFlag::None));
}

TEST_F(FilePrompts, LoadingCheckedRefusesAnEmptyFileUnlessAllowed) {
  file_write(root_ + "/empty.txt", "");
  file_write(root_ + "/full.txt", "text");
  String out;
  EXPECT_FALSE(file_load_checked(nullptr, at("empty.txt"), &out, PathCheck::None, nullptr, nullptr));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"The file \"" + prompts_shown(at("empty.txt")) + u"\" is empty.");
  EXPECT_TRUE(file_load_checked(nullptr, at("empty.txt"), &out, PathCheck::EmptyFileAccepted, nullptr, nullptr));
  EXPECT_TRUE(file_load_checked(nullptr, at("full.txt"), &out, PathCheck::None, nullptr, nullptr));
  // Compared by the stored length, so extra bytes after the text would be noticed.
  EXPECT_EQ(std::string(out.c_str(), static_cast<size_t>(out.length)), "text");
  EXPECT_FALSE(file_load_checked(nullptr, at("missing.txt"), &out, PathCheck::None, nullptr, nullptr));
  // One box for the refused empty file and one for the missing file; the two successful loads
  // added none.
  EXPECT_EQ(boxes_seen().size(), 2u);
}

TEST_F(FilePrompts, AWildcardPathOffersTheMatchesNewestFirst) {
  const char* names[] = {"log-a.txt", "log-b.txt", "log-c.txt"};
  // Chosen so that the order by time, b, c, a, differs from the order of the names and of their
  // creation.
  const time_t times[] = {1600000000, 1700000000, 1650000000};
  for (int i = 0; i < 3; ++i) {
    std::string p = root_ + "/" + names[i];
    file_write(p, names[i]);
    // Sets access and modification time alike. Left alone, files written moments apart could not
    // be told apart to the second.
    struct utimbuf t = {times[i], times[i]};
    utime(p.c_str(), &t);
  }
  static std::vector<std::u16string> offered;
  offered.clear();
  choice_answer_hook_set([](ChoiceWindow& w) {
    for (const ChoiceWindow::Entry& e : w.entries) offered.push_back(prompts_u16(e.text));
    // Checks the second entry offered. Newest first that is log-c.txt, with time 1650000000
    // between the other two.
    w.check_set(1, true);
    return true;
  });
  String path = pattern(u"log-*.txt");
  ASSERT_TRUE(file_match_choose(nullptr, &path, MatchFlag::None, nullptr, nullptr, nullptr));
  EXPECT_EQ(prompts_u16(path), prompts_u16(at("log-c.txt")));
  ASSERT_EQ(offered.size(), 3u);
  // "yyyy/mm/dd HH:ii:ss", a tab and the name.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(offered[i].find(u'\t'), 19u);
  // Skips the 19 characters of date and time (10, a blank, 8) and the tab.
  EXPECT_EQ(offered[0].substr(20), u"log-b.txt");
  EXPECT_EQ(offered[2].substr(20), u"log-a.txt");

  // The newest without asking; a "?" taken as "*".
  offered.clear();
  path = pattern(u"log-?.txt");
  ASSERT_TRUE(
      file_match_choose(nullptr, &path, MatchFlag::Newest | MatchFlag::QuestionAsStar, nullptr, nullptr, nullptr));
  EXPECT_EQ(prompts_u16(path), prompts_u16(at("log-b.txt")));
  // The choice hook is still set and would have filled the list, so an empty list shows that no
  // window was opened.
  EXPECT_TRUE(offered.empty());
  // Cancel and no match both empty the path.
  choice_answer_hook_set([](ChoiceWindow&) { return false; });
  path = pattern(u"log-*.txt");
  EXPECT_FALSE(file_match_choose(nullptr, &path, MatchFlag::None, nullptr, nullptr, nullptr));
  EXPECT_TRUE(path.is_empty());
  path = pattern(u"none-*.txt");
  EXPECT_FALSE(file_match_choose(nullptr, &path, MatchFlag::None, nullptr, nullptr, nullptr));
  EXPECT_TRUE(path.is_empty());
  // Having no match is reported through the button message, so it is the last one recorded there.
  EXPECT_EQ(prompts_u16(button_messages().seen.back().text), u"No files were found.");
  // A plain path is taken as it stands.
  path = at("log-a.txt");
  // The hook still in place cancels each choice, so a true result means that none was offered.
  EXPECT_TRUE(file_match_choose(nullptr, &path, MatchFlag::None, nullptr, nullptr, nullptr));
}

TEST_F(FilePrompts, ACheckListLosesExactlyTheEntriesUncheckedOnOk) {
  std::vector<String> list;
  for (const char* t : {"a.html", "b.css", "c.js", "d.png"}) list.push_back(String(t));
  // list_edit changes the list it is given, so the later rounds start again from this copy.
  const std::vector<String> original = list;
  choice_answer_hook_set([](ChoiceWindow& w) {
    // Checked inside the hook because it sees the window before any change: AllChecked must
    // already have marked the first and the last entry.
    EXPECT_TRUE(w.is_checked(0) && w.is_checked(3));
    w.check_set(1, false);
    w.check_set(3, false);
    return true;
  });
  {
    ChoiceWindow w(true);
    ASSERT_TRUE(w.list_edit(nullptr, u"Edit File List", u"Only files with a checkmark will be copied.", &list,
                            ChoiceFlag::AllChecked | ChoiceFlag::RemoveUnchecked));
  }
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(std::string(list[0].c_str()), "a.html");
  EXPECT_EQ(std::string(list[1].c_str()), "c.js");
  // Cancel, and OK without the removing flag, leave the list as it was.
  for (bool ok : {false, true}) {
    list = original;
    // The two lambdas have different types. The conditional compiles because neither captures
    // anything and both convert to the same function pointer.
    choice_answer_hook_set(ok ? [](ChoiceWindow& w) {
      w.check_set(0, false);
      return true;
    }
                              : [](ChoiceWindow& w) {
                                  w.check_set(0, false);
                                  return false;
                                });
    ChoiceWindow w(true);
    EXPECT_EQ(w.list_edit(nullptr, nullptr, nullptr, &list, ChoiceFlag::AllChecked), ok);
    EXPECT_EQ(list.size(), original.size());
  }
  // With OK always enabled, nothing checked is refused with a message.
  static int answers = 0;
  answers = 0;
  // Without AllChecked the window starts with nothing checked. The first OK is refused with a box
  // and the hook is asked again; the second time it checks index 2, so only "c.js" survives
  // RemoveUnchecked.
  choice_answer_hook_set([](ChoiceWindow& w) {
    ++answers;
    if (answers == 2) w.check_set(2, true);
    return true;
  });
  ChoiceWindow refusing(true);
  list = original;
  EXPECT_TRUE(refusing.list_edit(nullptr, nullptr, nullptr, &list, ChoiceFlag::OkAlways | ChoiceFlag::RemoveUnchecked));
  EXPECT_EQ(answers, 2);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"Nothing is selected.");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(std::string(list[0].c_str()), "c.js");
}

// No choice hook is set here, so the headless policy itself gives the answers.
TEST_F(FilePrompts, HeadlessAChoiceAnswersOkAndPrintsItsPromptAndListUnlessQuiet) {
  std::vector<String> list = {String("one"), String("two")};
  for (bool quiet : {false, true}) {
    waiting_quiet_set(quiet);
    testing::internal::CaptureStdout();
    ChoiceWindow w(true);
    EXPECT_TRUE(w.list_edit(nullptr, u"Upload", u"Files to upload:", &list,
                            ChoiceFlag::AllChecked | ChoiceFlag::RemoveUnchecked));
    std::string out = testing::internal::GetCapturedStdout();
    // Title, prompt and one line for each entry with its check mark. Both entries stay in the list
    // because both are checked when OK is answered.
    EXPECT_EQ(out, quiet ? "" : "Upload\nFiles to upload:\n[x] one\n[x] two\n");
    EXPECT_EQ(list.size(), 2u);
  }
  // The quiet setting is not part of the window and would silence later tests if it stayed on.
  waiting_quiet_set(false);
  // An option choice answers the option given.
  OptionChoiceWindow options;
  int index = 1;
  // "~!~" parts the caption from its tooltip, and a trailing "~~D" gives a disabled option, as the
  // checks below show. The index given is that of the disabled option, and it comes back
  // unchanged.
  std::vector<String> texts = {prompts_wide(u"Import as new rows~!~Rows."), prompts_wide(u"Import as new columns~~D")};
  EXPECT_TRUE(options.choose(nullptr, u"Import From CSV File", u"Rows or columns?", texts, &index,
                              PromptFlag::HeadingLarge | PromptFlag::HeadingStyleA | PromptFlag::HeadingSpaced |
                                  PromptFlag::KeepClose));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(prompts_u16(options.captions[0]), u"Import as new rows");
  EXPECT_EQ(prompts_u16(options.tooltips[0]), u"Rows.");
  EXPECT_EQ(options.enabled, (std::vector<bool>{true, false}));
}

TEST_F(FilePrompts, PromptsTakeTheFirstLineAndTheNumberFormChecksItsRange) {
  // With no prompt hook set, the headless answer is the value given, cut at its first line break.
  String text("first\r\nsecond");
  EXPECT_TRUE(prompt_ask(nullptr, u"Name", u"Enter the name:", &text, 100, PromptFlag::None, nullptr));
  EXPECT_EQ(std::string(text.c_str()), "first");
  // An empty value keeps OK disabled: nobody can answer it.
  String empty;
  EXPECT_FALSE(prompt_ask(nullptr, u"Name", u"Enter the name:", &empty, 100, PromptFlag::None, nullptr));

  struct Case {
    int64_t value;
    std::u16string problem;
  };
  // Both limits belong to the range: 1 and 10 pass, while 0 and 11 are each refused with the limit
  // they break.
  const Case cases[] = {{0, u"The value must be at least 1."},
                        {11, u"The value must be no greater than 10."},
                        {1, u""},
                        {10, u""}};
  for (const Case& c : cases) EXPECT_EQ(prompts_u16(number_range_problem(c.value, 1, 10)), c.problem);
  // The value needs more than 32 bits, and limits this wide leave room for any 64-bit integer.
  EXPECT_TRUE(prompts_u16(number_range_problem(-5000000000LL, -1.7e308, 1.7e308)).empty());

  static std::vector<std::u16string> answers;
  // One entry for each time the prompt asks: 0 lies below the minimum and is refused, then 7 is
  // accepted. The hook takes the front entry without checking for an empty list, so a further
  // question would have nothing to read.
  answers = {u"0", u"7"};
  prompt_answer_hook_set([](PromptDialog& d) {
    d.value = prompts_wide(answers.front());
    answers.erase(answers.begin());
    return true;
  });
  NumberPromptDialog jump;
  jump.minimum = 1;
  jump.maximum = 10;
  int line = 3;
  EXPECT_TRUE(jump.ask_number(nullptr, u"Jump To Line", u"Line:", &line, 10,
                              PromptFlag::HeadingLarge | PromptFlag::HeadingStyleA | PromptFlag::HeadingSpaced |
                                  PromptFlag::KeepClose));
  EXPECT_EQ(line, 7);
  // The refused 0 gave the only box; the 7 replaced the starting value 3 without a message.
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"The value must be at least 1.");
}

}  // namespace
