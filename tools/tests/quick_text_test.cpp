// Quick Text and Insert Date/Time headless: the snippets file read and
// written (damaged records reported, a file that did not load whole never
// written over), the window reached by an editbox's Ctrl+Space and answered
// by its hook, and the date format chosen by Ctrl+Shift+D, remembered and
// used without asking (the list format, or the custom one when it was
// chosen).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_datetime.h"
#include "storage/tw_config.h"
#include "storage/tw_settings_access.h"
#include "tools/named/tw_named_text_list.h"
#include "tools/quicktext/tw_date_time_format.h"
#include "tools/quicktext/tw_quick_text.h"
#include "tools/tw_tools.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// The copy runs by the stored length, not to a terminator, so a comparison covers every unit the
// String counts.
std::u16string qt_units_of(const String& wide) { return std::u16string(wide.w_str(), wide.length_wide()); }

// Binary mode keeps CR LF as two bytes, which the line-ending checks need. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string qt_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The path comes from the program itself, so the tests read and write the very file that the
// window loads.
std::string quick_text_file() {
  String wide;
  quick_text_path_get(&wide);
  String utf8;
  wide_string_to_multibyte(wide, &utf8, 65001, "?", 0);
  // The program's path (drive C: is the root) as the Linux path.
  std::string path(utf8.c_str(), utf8.length);
  // Turns "C:\a\b" into "\a\b", and the loop below makes that "/a/b". A path without a drive
  // letter keeps its start.
  if (path.size() > 2 && path[1] == ':') path = path.substr(2);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// An ofstream does not create directories, so the parent is made first. The stream is a temporary,
// closed at the end of its statement, so the bytes are on file before the caller goes on. Earlier
// content is replaced.
void qt_file_write(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Holds what the running test does with the next Quick Text window. The hook set in SetUp looks
// here at each call, so a test swaps its step by assigning through the reference, without setting
// the hook again.
std::function<void(QuickTextWindow&)>& quick_act() {
  static std::function<void(QuickTextWindow&)> act;
  return act;
}
std::function<void(DateTimeFormatDialog&)>& date_act() {
  static std::function<void(DateTimeFormatDialog&)> act;
  return act;
}

class QuickTextTest : public InputTest {
 protected:
  Editbox field;
  void SetUp() override {
    InputTest::SetUp();
    tools_install();
    quick_act() = nullptr;
    date_act() = nullptr;
    // Calling an empty std::function throws, so a window opened while no step is set is left
    // alone.
    quick_text_window_hook_set([](QuickTextWindow& w) {
      if (quick_act()) quick_act()(w);
    });
    date_time_format_dialog_hook_set([](DateTimeFormatDialog& d) {
      if (date_act()) date_act()(d);
    });
    field.name_set("field");
    field.text_width_set(TextWidth::Wide);
    field.edit_options.add(EditOption::MultiLine);
    place(&field, 20);
    // The key presses in the tests are meant for this field. A fatal failure in SetUp makes the
    // framework skip the test body.
    ASSERT_TRUE(field.focus_request());
  }
  // The hooks go first, then the stored steps, whose captures may refer to locals of a test body
  // that has already ended. The field is a member and outlives this call, so it leaves its window
  // before the base class tears down.
  void TearDown() override {
    quick_text_window_hook_set(nullptr);
    date_time_format_dialog_hook_set(nullptr);
    quick_act() = nullptr;
    date_act() = nullptr;
    field.window_set(nullptr);
    tools_uninstall();
    InputTest::TearDown();
  }
  // Line breaks are read back as a lone LF: "Best,\r\nAnn" put into an entry is expected here as
  // "Best,\nAnn".
  std::u16string field_text() {
    String wide;
    field.text_get_wide(wide);
    return qt_units_of(wide);
  }
  // Gives the first entry with that name, or -1 when there is none. Callers hand the result
  // straight to select, so the name has to be in the list.
  int32_t index_of(QuickTextWindow& w, const std::u16string& name) {
    for (int32_t i = 0; i < w.editor->entry_count(); ++i) {
      if (qt_units_of(w.editor->name_at(i)) == name) return i;
    }
    return -1;
  }
};

TEST_F(QuickTextTest, RecordsReadAndWrittenWithDamagedOnesReported) {
  const std::string path = quick_text_file();
  String wide_path;
  quick_text_path_get(&wide_path);
  std::vector<QuickTextEntry> list;
  QuickTextLoadReport report;

  // No file: an empty list that may be written.
  EXPECT_EQ(quick_text_file_load(wide_path, list, &report), -1);
  EXPECT_TRUE(report.missing);

  // A result of zero or more is the number of entries kept, and a negative one is a failure.
  // bad_line counts from 1 with the version line included, and 0 means no damage.
  struct Case {
    const char* what;
    std::string bytes;
    int32_t result;
    std::vector<std::u16string> names;
    int32_t bad_line;
  };
  const std::vector<Case> cases = {
      {"whole", "version='1.0'\r\nname='a';text='x'\r\nname='b';text='y'\r\n", 2, {u"a", u"b"}, 0},
      {"LF only, a blank line", "version='1.0'\nname='a';text='x'\n\nname='b';text='y'", 2, {u"a", u"b"}, 0},
      {"a record without a name", "version='1.0'\r\nname='';text='x'\r\ntext='y'\r\nname='c';text='z'\r\n", 1,
       {u"c"}, 0},
      {"a damaged record in the middle", "version='1.0'\r\nname='a';text='x'\r\nname='b' text='y'\r\nname='c';text='z'\r\n",
       2, {u"a", u"c"}, 3},
      {"a damaged first record", "=version\r\nname='a';text='x'\r\n", -4, {}, 1},
      {"an empty file", "", 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qt_file_write(path, c.bytes);
    // The list starts with one blank entry, so a load that appended instead of replacing would
    // show up as an extra empty name.
    list.assign(1, QuickTextEntry());
    const int32_t result = quick_text_file_load(wide_path, list, &report);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(report.bad_line, c.bad_line);
    EXPECT_FALSE(report.missing);
    if (result < 0) continue;
    std::vector<std::u16string> names;
    for (const QuickTextEntry& e : list) names.push_back(qt_units_of(e.name));
    EXPECT_EQ(names, c.names);
  }

  // Texts with line breaks, quotes, separators, backslashes and letters
  // beyond ASCII come back as they were; the file is CR LF lines.
  std::vector<QuickTextEntry> written = {
      {wide_of(u"Grüße"), wide_of(u"Line one\r\nLine 'two'; a=b \\ end")},
      {wide_of(u"empty"), String()},
  };
  EXPECT_EQ(quick_text_file_save(wide_path, written), 2);
  const std::string bytes = qt_file_bytes(path);
  // With a start position of 0, rfind can match only at the very beginning, so this is a
  // starts-with test.
  EXPECT_EQ(bytes.rfind("version='1.0'\r\n", 0), 0u) << bytes;
  // Three line feeds are the version line and two records. The break inside the first text has to
  // be stored escaped, or the count would be 4.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3) << bytes;
  ASSERT_EQ(quick_text_file_load(wide_path, list, &report), 2);
  EXPECT_EQ(qt_units_of(list[0].name), u"Grüße");
  EXPECT_EQ(qt_units_of(list[0].text), u"Line one\r\nLine 'two'; a=b \\ end");
  EXPECT_EQ(qt_units_of(list[1].text), u"");

  // An empty list leaves the version line only.
  EXPECT_EQ(quick_text_file_save(wide_path, {}), 0);
  EXPECT_EQ(qt_file_bytes(path), "version='1.0'\r\n");
}

// The four windows build on each other: the file, the field and the remembered selection carry
// over from one key press to the next, so the blocks cannot be reordered.
TEST_F(QuickTextTest, CtrlSpaceInsertsTheChosenEntryAndSavesTheEditsUnlessDiscarded) {
  const std::string path = quick_text_file();
  // No file yet: an empty list, where Insert Text is refused with its
  // message and the window stays.
  quick_act() = [](QuickTextWindow& w) {
    EXPECT_EQ(w.editor->entry_count(), 0);
    EXPECT_TRUE(w.file_writable());
    w.command_message(kCommandOk, 0);
    // Comes before is_closing(), which must not be called on a destroyed window. A failed ASSERT
    // here leaves only the lambda, not the test.
    ASSERT_TRUE(WindowBase::is_alive(&w));
    EXPECT_FALSE(w.is_closing());
    w.command_message(kCommandCancel, 0);
  };
  keys({{' ', kKeyFlagCtrl}});
  EXPECT_FALSE(std::filesystem::exists(path));

  // "sig" chosen after its text was edited.
  qt_file_write(path, "version='1.0'\r\nname='greeting';text='Hello'\r\nname='sig';text='Kind regards,\\nAnn'\r\n");
  quick_act() = [this](QuickTextWindow& w) {
    EXPECT_EQ(w.editor->entry_count(), 2);
    w.editor->select(index_of(w, u"sig"));
    w.editor->editor()->text_set_wide(u"Best,\r\nAnn");
    w.command_message(kCommandOk, 0);
  };
  keys({{' ', kKeyFlagCtrl}});
  // The single box is the refusal from the first window, so the second one raised none.
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Error");
  EXPECT_EQ(boxes_seen()[0].text, u"You must select an entry first.");
  EXPECT_EQ(field_text(), u"Best,\nAnn");
  const std::string saved = qt_file_bytes(path);
  // Only the start of the text is searched for, which leaves the stored form of the line break out
  // of this check.
  EXPECT_NE(saved.find("name='sig';text='Best,"), std::string::npos) << saved;
  String selection;
  // The chosen name is kept as a setting, and the next window is expected to open on it.
  ASSERT_TRUE(global_utf8_string_get("QuickText", "Selection", &selection));
  EXPECT_EQ(qt_units_of(selection), u"sig");

  // The second run opens on "sig"; an edit and a new entry are discarded.
  quick_act() = [this](QuickTextWindow& w) {
    EXPECT_EQ(w.selected_get(), index_of(w, u"sig"));
    w.editor->editor()->text_set_wide(u"changed");
    w.editor->entry_add_wide(u"new", u"text");
    w.button_press(w.discard_button);
  };
  keys({{' ', kKeyFlagCtrl}});
  EXPECT_EQ(field_text(), u"Best,\nAnn");
  // Comparing the whole file catches both the changed text and the added entry.
  EXPECT_EQ(qt_file_bytes(path), saved);

  // Save Changes & Exit writes the new entry and inserts nothing.
  quick_act() = [](QuickTextWindow& w) {
    w.editor->entry_add_wide(u"new", u"text");
    w.button_press(w.save_button);
  };
  keys({{' ', kKeyFlagCtrl}});
  EXPECT_EQ(field_text(), u"Best,\nAnn");
  EXPECT_NE(qt_file_bytes(path).find("name='new';text='text'"), std::string::npos);
}

TEST_F(QuickTextTest, AFileWithADamagedRecordIsReportedAndNeverWrittenOver) {
  const std::string path = quick_text_file();
  const std::string damaged =
      "version='1.0'\r\nname='a';text='first'\r\nname='b';=text\r\nname='c';text='after'\r\n";
  qt_file_write(path, damaged);
  quick_act() = [this](QuickTextWindow& w) {
    EXPECT_FALSE(w.file_writable());
    // What could be read is offered, the records after the damage too.
    EXPECT_EQ(w.editor->entry_count(), 2);
    w.editor->select(index_of(w, u"c"));
    // The added entry gives the window something to save, so the unchanged bytes below show that
    // the save was held back and not merely unneeded.
    w.editor->entry_add_wide(u"new", u"text");
    w.command_message(kCommandOk, 0);
  };
  keys({{' ', kKeyFlagCtrl}});
  EXPECT_EQ(field_text(), u"after");
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_NE(boxes_seen()[0].text.find(u"line 3 is damaged"), std::u16string::npos);
  EXPECT_EQ(qt_file_bytes(path), damaged);

  // Nor is a file that cannot be read at all.
  std::filesystem::permissions(path, std::filesystem::perms::none);
  // A privileged account can open the file despite its permissions, so this part runs only where
  // the open really fails.
  if (!std::ifstream(path).good()) {
    quick_act() = [](QuickTextWindow& w) {
      EXPECT_FALSE(w.file_writable());
      w.editor->entry_add_wide(u"new", u"text");
      w.button_press(w.save_button);
    };
    keys({{' ', kKeyFlagCtrl}});
    // Reading rights return before the comparison, as an unreadable file would come back as an
    // empty string.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(qt_file_bytes(path), damaged);
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(QuickTextTest, TheDateFormatIsChosenRememberedAndUsedWithoutAsking) {
  int dialogs = 0;
  // A variable with static storage needs no capture, so the lambdas can count through it. It
  // points at a local of this test and is of use only while the test runs.
  static int* dialogs_seen;
  dialogs_seen = &dialogs;
  // The list shows the sample in every format, its code in the data text;
  // the dialog starts asking, on the custom field's default.
  date_act() = [](DateTimeFormatDialog& d) {
    ++*dialogs_seen;
    // Fatal, because the next check indexes entry 24.
    ASSERT_EQ(d.formats->entries.size(), static_cast<size_t>(kDateTimeFormatCount));
    EXPECT_STREQ(d.formats->entries[24].text_data.c_str(), "yy-mm-ddTHH:ii:ss");
    ASSERT_NE(d.always_ask, nullptr);
    EXPECT_TRUE(d.always_ask->checked_get());
    EXPECT_FALSE(d.custom_check->checked_get());
    EXPECT_TRUE(d.formats->is_enabled());
    EXPECT_FALSE(d.custom_format->is_enabled());
    // Without a "(default)" row the row number is the format number, so row 25 is stored as 25.
    d.formats->focus_set(25, Listbox::kReasonKey, ListFocusFlag::None);
    d.always_ask->checked_set(false);
    d.command_message(kCommandOk, 0);
  };
  keys({{'D', kKeyFlagCtrl | kKeyFlagShift}});
  EXPECT_EQ(dialogs, 1);
  String today;
  DateTime().format(today, "yy-mm-dd");
  // Each byte is widened to one unit, which is right here because the date holds only ASCII digits
  // and dashes.
  EXPECT_EQ(field_text(), std::u16string(today.c_str(), today.c_str() + today.length));
  EXPECT_FALSE(prompt_date_format_get());
  EXPECT_EQ(global_int_get("Editbox", "InsertDT", -1), 25);

  // Not asking: the same format at once, no dialog.
  field.text_set_wide(u"");
  keys({{'D', kKeyFlagCtrl | kKeyFlagShift}});
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(field_text(), std::u16string(today.c_str(), today.c_str() + today.length));

  // A custom format chosen (asking again) is what later insertions use.
  prompt_date_format_set(true);
  date_act() = [](DateTimeFormatDialog& d) {
    ++*dialogs_seen;
    EXPECT_EQ(d.formats->focus_get(), 25);
    d.custom_check->checked_set(true);
    // The change notice is sent by hand after the box is checked. From then on the list is
    // expected to be disabled and the custom field enabled.
    d.host_notices().checkbox_changed(d.custom_check, true);
    EXPECT_FALSE(d.formats->is_enabled());
    EXPECT_TRUE(d.custom_format->is_enabled());
    d.custom_format->text_set("yy");
    d.always_ask->checked_set(false);
    d.command_message(kCommandOk, 0);
  };
  field.text_set_wide(u"");
  keys({{'D', kKeyFlagCtrl | kKeyFlagShift}});
  EXPECT_EQ(dialogs, 2);
  String year;
  DateTime().format(year, "yy");
  const std::u16string custom(year.c_str(), year.c_str() + year.length);
  EXPECT_EQ(field_text(), custom);
  field.text_set_wide(u"");
  keys({{'D', kKeyFlagCtrl | kKeyFlagShift}});
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(field_text(), custom);

  // Cancel inserts nothing.
  prompt_date_format_set(true);
  date_act() = [](DateTimeFormatDialog& d) { d.command_message(kCommandCancel, 0); };
  field.text_set_wide(u"");
  keys({{'D', kKeyFlagCtrl | kKeyFlagShift}});
  EXPECT_EQ(field_text(), u"");
}

TEST_F(QuickTextTest, TheDialogsOptionsOfferDefaultAndAlwaysShow) {
  DateTime sample;
  sample.set_date(2024, 3, 7);
  // The "(default)" row moves every format down by one: stored format 2 is focused as row 3, and
  // choosing row 0 stores -1.
  global_int_set("Editbox", "InsertDT", 2);
  // Asking is off, yet AlwaysShow still brings up the dialog, and without the checkbox for it.
  prompt_date_format_set(false);
  date_act() = [](DateTimeFormatDialog& d) {
    ASSERT_EQ(d.formats->entries.size(), static_cast<size_t>(kDateTimeFormatCount + 1));
    EXPECT_STREQ(d.formats->entries[0].text.c_str(), "(default)");
    EXPECT_STREQ(d.formats->entries[1].text.c_str(), "3/7/24");
    EXPECT_EQ(d.always_ask, nullptr);
    EXPECT_EQ(d.formats->focus_get(), 3);
    d.formats->focus_set(0, Listbox::kReasonKey, ListFocusFlag::None);
    d.command_message(kCommandOk, 0);
  };
  // Starts non-empty, so a length of 0 afterwards shows that choosing the default cleared it.
  String format("unchanged");
  EXPECT_TRUE(date_time_format_choose(&w, format, sample, nullptr, u"Date Column",
                                      DateTimeChooseOption::AlwaysShow | DateTimeChooseOption::OfferDefault));
  EXPECT_EQ(format.length, 0);
  // The fallback 7 tells a stored -1 from a setting that is absent.
  EXPECT_EQ(global_int_get("Editbox", "InsertDT", 7), -1);
  EXPECT_FALSE(prompt_date_format_get());
}

// The help the controls ask for, taken down in place of the viewer.
struct HelpRequests : ControlServices {
  std::vector<std::string> asked;  // "file|topic"
  ServiceResult help_show(WindowBase* window, const String& file, const String& topic) override {
    asked.push_back(std::string(file.c_str()) + "|" + topic.c_str());
    return ServiceResult::Done;
  }
};

TEST_F(QuickTextTest, TheCustomFormatsHelpButtonShowsTheFormatCodes) {
  DateTime sample;
  sample.set_date(2024, 3, 7);
  HelpRequests help;
  // The helper is a local, so the earlier services must be put back before the test returns. The
  // ASSERTs in the lambda leave only the lambda, so that line is still reached.
  ControlServices* before = &control_services();
  control_services_set(&help);
  std::string tip;
  date_act() = [&](DateTimeFormatDialog& d) {
    // The custom format in use: its field and its button are enabled.
    d.custom_check->checked_set(true);
    d.host_notices().checkbox_changed(d.custom_check, true);
    ButtonControl* button = nullptr;
    for (ButtonControl* b : d.custom_format->feature_buttons) {
      if (b->commands.main == kCommandHelp) button = b;
    }
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->is_enabled());
    tip = button->balloon().text.c_str();
    // Pressed through the window, as the mouse presses it.
    const Rect r = button->rect_get();
    // Packs the button's centre with y in the high 16 bits and x in the low ones. A button from 10
    // to 30 across and 40 to 60 down gives x 20 and y 50, or 0x00320014.
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                          static_cast<uint32_t>((r.left + r.right) / 2));
    d.button_message(0, true, MK_LBUTTON, at, 5000);
    // The release is at the same point as the press, and its key state is 0 because the button is
    // no longer held.
    d.button_message(0, false, 0, at, 5050);
    d.command_message(kCommandCancel, 0);
  };
  String format;
  date_time_format_choose(&w, format, sample, nullptr, nullptr, DateTimeChooseOption::AlwaysShow);
  control_services_set(before);
  EXPECT_EQ(tip, "Display the help file.");
  // Comparing the whole list also shows that one click asks for help exactly once.
  EXPECT_EQ(help.asked, (std::vector<std::string>{"tarnwick.kpxc|date format codes"}));
}

}  // namespace
