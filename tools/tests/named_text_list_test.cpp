// The named text list: the editor kept in step with the selected entry, the
// saved entries (count, names, texts) and their loading, UTF-16 names and
// texts with characters the code page cannot hold; the window's saved state,
// the settings broadcast and the list's rename ended by the editor's focus
// or by hiding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/window/tw_window.h"
#include "core/tw_var.h"
#include "core/tw_varstore.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "tools/named/tw_named_text_list.h"
#include "tools/tests/path_box_test_support.h"
#include "window/tests/window_test_support.h"

namespace {

std::string named_test_text(const NameValueList& store, const char* name) {
  String text;
  return store.get_string(name, &text) ? std::string(text.c_str(), text.length) : std::string("<none>");
}

std::string named_editor_text(NamedTextList& named) {
  String text;
  named.editor()->text_get(text);
  return text.c_str();
}

class NamedTextListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
    named.window_set(&w);
    named.rect_set(Rect(0, 0, 399, 199));
    named.display_set(true);
    named.layout_apply();
  }
  void TearDown() override {
    named.window_set(nullptr);
    window_.reset();
    WindowTest::TearDown();
  }
  std::unique_ptr<Window> window_ = std::make_unique<Window>();
  Window& w = *window_;
  NamedTextList named;
};

TEST_F(NamedTextListTest, AnEditStaysWithItsEntryWhenTheSelectionMoves) {
  named.entry_add("Greeting", "Hello");
  named.entry_add("Farewell", "Bye");
  // Nothing selected: the editor is empty and cannot be used.
  EXPECT_FALSE(named.editor()->is_enabled());
  ASSERT_TRUE(named.select(0));
  EXPECT_EQ(named_editor_text(named), "Hello");
  EXPECT_TRUE(named.editor()->is_enabled());
  named.editor()->text_set("Hello, world");
  ASSERT_TRUE(named.select(1));
  EXPECT_EQ(named_editor_text(named), "Bye");
  EXPECT_STREQ(named.text_at(0).c_str(), "Hello, world");
  // The list's own selection change does the same.
  named.editor()->text_set("Goodbye");
  ASSERT_TRUE(named.list.focus_set(0, Listbox::kReasonSelectAll, ListFocusFlag::None));
  EXPECT_EQ(named_editor_text(named), "Hello, world");
  EXPECT_STREQ(named.text_at(1).c_str(), "Goodbye");
  EXPECT_EQ(named.text_at(5).length, 0);
  EXPECT_EQ(named.name_at(-1).length, 0);
  // Removing every entry empties and disables the editor.
  ASSERT_TRUE(named.list.entry_remove(1, ListRemoveFlag::None));
  ASSERT_TRUE(named.list.entry_remove(0, ListRemoveFlag::None));
  EXPECT_EQ(named_editor_text(named), "");
  EXPECT_FALSE(named.editor()->is_enabled());
}

TEST_F(NamedTextListTest, EntriesAreSavedAsNumberedKeysAndLoadedBack) {
  named.entry_add("a", "one");
  named.entry_add("b", "two\r\nlines");
  named.entry_add("c", "");
  ASSERT_TRUE(named.select(2));
  named.editor()->text_set("three");  // saving commits the editor first
  NameValueList store;
  store.writing = true;
  ASSERT_TRUE(named.entries_exchange(store));
  EXPECT_EQ(named_test_text(store, "NumEntries"), "3");
  const char* expected[][2] = {{"N0", "a"}, {"V0", "one"}, {"N1", "b"}, {"V1", "two\r\nlines"}, {"N2", "c"}, {"V2", "three"}};
  for (auto& e : expected) EXPECT_EQ(named_test_text(store, e[0]), e[1]) << e[0];
  EXPECT_EQ(named_test_text(store, "N3"), "<none>");

  NamedTextList loaded;
  loaded.entry_add("old", "gone");
  store.writing = false;
  ASSERT_TRUE(loaded.entries_exchange(store));
  ASSERT_EQ(loaded.entry_count(), 3);
  EXPECT_STREQ(loaded.name_at(1).c_str(), "b");
  EXPECT_STREQ(loaded.text_at(1).c_str(), "two\r\nlines");
  // The first entry is selected and in the editor.
  EXPECT_EQ(loaded.list.focus_get(), 0);
  EXPECT_EQ(named_editor_text(loaded), "one");

  // Without a count nothing is loaded, whatever else the store holds.
  NameValueList no_count;
  no_count.set_cstr("N0", "a");
  no_count.set_cstr("V0", "b");
  EXPECT_FALSE(loaded.entries_exchange(no_count));
  EXPECT_EQ(loaded.entry_count(), 0);
}

TEST_F(NamedTextListTest, WideNamesAndTextsGoThroughUtf8AndTheTextsCodePage) {
  named.wide_names_set(true);
  named.editor()->text_width_set(TextWidth::Wide);
  named.text_code_page = 1252;
  named.entry_add_wide(u"Gr\u00FC\u00DFe", u"caf\u00E9 \u4E16");
  NameValueList store;
  store.writing = true;
  ASSERT_TRUE(named.entries_exchange(store));
  EXPECT_EQ(named_test_text(store, "N0"), "Gr\xC3\xBC\xC3\x9F" "e");
  // 1252 holds the é but not the CJK character.
  EXPECT_EQ(named_test_text(store, "V0"), "caf\xE9 ?");
  store.writing = false;
  NamedTextList loaded;
  loaded.wide_names_set(true);
  loaded.editor()->text_width_set(TextWidth::Wide);
  loaded.text_code_page = 1252;
  ASSERT_TRUE(loaded.entries_exchange(store));
  String name = loaded.name_at(0);
  EXPECT_EQ(std::u16string(name.w_str(), name.length_wide()), u"Gr\u00FC\u00DFe");
  String text = loaded.text_at(0);
  EXPECT_EQ(std::u16string(text.w_str(), text.length_wide()), u"caf\u00E9 ?");
}

// The window's saved state: the entries in the control's own section of
// the values, the editor's options under the name + ".edit"; read back into
// a fresh window's control. A window that keeps the parts in a section of
// its own exchanges them under its names.
TEST_F(NamedTextListTest, TheWindowsStateKeepsTheEntriesInTheControlsSectionAndTheEditorsOptions) {
  const std::string ini = root_ + "/named.ini";
  named.name_set("Snippets");
  named.entry_add("a", "one");
  named.entry_add("b", "two");
  named.editor()->fixed_pitch_set(true);
  IniStore store;
  store.file_set_w(pb_wide(pb_u16(ini)).w_str());
  store.section_set("Quick");
  store.writing = true;
  w.state_exchange(store, StateExchangeFlag::SkipOwn | StateExchangeFlag::SkipPosition | StateExchangeFlag::Values);
  const std::string text = pb_read(ini);
  for (const char* wanted : {"[Quick\\States\\Snippets]", "NumEntries=2", "N1=b", "V1=two", "Snippets.editFixedPitch="}) {
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " in\n" << text;
  }

  Window other;
  ASSERT_TRUE(other.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  NamedTextList loaded;
  loaded.name_set("Snippets");
  loaded.window_set(&other);
  store.section_set("Quick");
  store.writing = false;
  other.state_exchange(store, StateExchangeFlag::SkipOwn | StateExchangeFlag::SkipPosition | StateExchangeFlag::Values);
  ASSERT_EQ(loaded.entry_count(), 2);
  EXPECT_STREQ(loaded.text_at(1).c_str(), "two");
  EXPECT_TRUE(loaded.editor()->fixed_pitch_get());
  // Another section without the entries: the list is empty.
  store.section_set("Elsewhere");
  other.state_exchange(store, StateExchangeFlag::SkipOwn | StateExchangeFlag::SkipPosition | StateExchangeFlag::Values);
  EXPECT_EQ(loaded.entry_count(), 0);

  // The parts under the names a window gives them.
  loaded.splitter.fraction = 0.3;
  store.section_set("QuickText");
  store.writing = true;
  loaded.parts_exchange(store, "Text", "Splitter");
  loaded.splitter.fraction = 0.5;
  loaded.editor()->fixed_pitch_set(false);
  store.writing = false;
  loaded.parts_exchange(store, "Text", "Splitter");
  EXPECT_DOUBLE_EQ(loaded.splitter.fraction, 0.3);
  EXPECT_TRUE(loaded.editor()->fixed_pitch_get());
  loaded.window_set(nullptr);
  other.close(CloseFlag::Forced);
}

// A setting that moves controls about, broadcast to the window, gives the
// list the share its names need; a name typed in the list is accepted
// when the editor takes the focus and cancelled when the control hides.
TEST_F(NamedTextListTest, ASettingBroadcastResizesTheListAndTheEditorsFocusEndsARename) {
  named.entry_add("A short name", "text");
  named.splitter.fraction = 0.9;
  w.controls_setting_changed(kBroadcastSettingChanged, kSettingScrollbarSize);
  EXPECT_LE(named.splitter.fraction, 0.5);
  // A setting that moves nothing leaves it alone.
  named.splitter.fraction = 0.9;
  w.controls_setting_changed(kBroadcastSettingChanged, kSettingSC_Language);
  EXPECT_DOUBLE_EQ(named.splitter.fraction, 0.9);

  struct Case {
    bool hide;
    const char* name_after;
  } cases[] = {{false, "Renamed"}, {true, "Renamed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hide);
    named.display_set(true);
    ASSERT_TRUE(named.select(0));
    ASSERT_TRUE(named.list.rename_begin(0, ListRenameFlag::None, 0));
    ASSERT_TRUE(named.list.is_renaming());
    static_cast<Editbox*>(named.list.rename_editor.get())->text_set(c.hide ? "Dropped" : "Renamed");
    if (c.hide) {
      named.display_set(false);
    } else {
      ASSERT_TRUE(named.editor()->focus_request());
    }
    EXPECT_FALSE(named.list.is_renaming());
    EXPECT_STREQ(named.name_at(0).c_str(), c.name_after);
  }
}

class NamedTextButtonsTest : public WindowTest {};

TEST_F(NamedTextButtonsTest, TheListGetsTheButtonsOfItsOptionsAndTheSplitterGivesItTheWidthItsNamesNeed) {
  auto w = std::make_unique<Window>();
  ASSERT_TRUE(w->create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  NamedTextList named;
  named.list.list_flags.add(ListFlag::InsertKey | ListFlag::DeleteKey | ListFlag::RenameOnEnter);
  named.window_set(w.get());
  named.rect_set(Rect(0, 0, 599, 199));
  named.display_set(true);
  named.layout_apply();
  std::vector<std::string> captions;
  for (ButtonControl* b : named.list.feature_buttons) {
    String caption;
    b->text_get(caption);
    captions.push_back(caption.c_str());
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Add", "Delete", "Rename"}));
  // A double click on the bar runs its command: the list gets what its
  // widest name needs, at most half.
  named.entry_add("A short name", "");
  ASSERT_DOUBLE_EQ(named.splitter.fraction, 0.5);
  ASSERT_TRUE(named.splitter.command_run(named.splitter.drag_command, CommandRunFlag::None, 0));
  EXPECT_LT(named.splitter.fraction, 0.5);
  EXPECT_GT(named.splitter.fraction, 0.05);
  named.window_set(nullptr);
  w.reset();
}

}  // namespace
