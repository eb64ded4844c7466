// The macro manager headless: the slots shown (at least 11, with their
// hotkeys), notes renamed and keystrokes edited and saved by OK, Add and
// Delete (refused for the slots with hotkeys), Play and Record handing the
// slot back, Play without a row keeping the window open, Cancel saving
// nothing; an editbox's Ctrl+Shift+M saving a running recording first and
// recording into the slot chosen, with a message where no status line is.
#include <functional>
#include <string>
#include <vector>

#include "controls/editbox/macros.h"
#include "core/tw_codepage_convert.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/table/tw_table.h"
#include "controls/tests/input_test_support.h"
#include "storage/tw_config.h"
#include "tools/macros/tw_macro_manager.h"
#include "tools/tw_tools.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

String wide(const char16_t* text) {
  String out;
  out.assign_wide(text);
  return out;
}

std::string narrow(const std::u16string& text) {
  String out;
  if (!text.empty()) wide_to_multibyte(text.c_str(), static_cast<int>(text.size()), &out, 65001, nullptr, 0);
  return out.length ? out.c_str() : "";
}

std::function<void(MacroManager&)>& macro_act() {
  static std::function<void(MacroManager&)> act;
  return act;
}

class MacroManagerTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    macro_act() = nullptr;
    macro_manager_hook_set([](MacroManager& m) {
      if (macro_act()) macro_act()(m);
    });
    tools_install();
  }
  void TearDown() override {
    if (macro_recording()) macro_record_stop(0);
    macro_manager_hook_set(nullptr);
    macro_act() = nullptr;
    tools_uninstall();
    InputTest::TearDown();
  }
  static std::string cell(MacroManager& m, int32_t row, int32_t column) {
    return m.table->cell_text_get(row, column).c_str();
  }
  static std::string notes(MacroManager& m, int32_t row) {
    String wide = m.table->cell_display_text_get(row, 4);
    String utf8;
    if (wide.length_wide() > 0) wide_string_to_multibyte(wide, &utf8, 65001, "?", 0);
    return utf8.length ? utf8.c_str() : "";
  }
};

TEST_F(MacroManagerTest, SlotsHotkeysNotesAddAndDeleteSavedByOk) {
  ASSERT_TRUE(macro_text_set(3, String("a,b,Enter"), u"Gr\u00fc\u00dfe"));
  struct Row {
    int32_t row;
    std::string slot, play, record;
  };
  std::vector<Row> seen;
  int32_t rows = 0, rows_after_add = 0, rows_after_delete = 0;
  std::string keys3, notes3, message_title, message_text;
  size_t boxes_after_refused = 0;
  macro_act() = [&](MacroManager& m) {
    rows = m.table->row_count();
    for (int32_t row : {0, 1, 10}) seen.push_back({row, cell(m, row, 0), cell(m, row, 2), cell(m, row, 3)});
    keys3 = cell(m, 3, 1);
    notes3 = notes(m, 3);
    // Notes renamed, keystrokes edited.
    m.table->cell_text_set_wide(3, 4, wide(u"Greeting"));
    m.table->cell_text_set(5, 1, "x,y");
    m.command_message(kCommandMacroAdd, 0);
    m.command_message(kCommandMacroAdd, 0);
    rows_after_add = m.table->row_count();
    seen.push_back({12, cell(m, 12, 0), cell(m, 12, 2), cell(m, 12, 3)});
    m.table->cell_edit_close(false);
    m.table->cell_text_set(11, 1, "Del");
    m.table->cell_text_set(12, 1, "z");
    // Row 10 has hotkeys: refused with the message.
    boxes_seen().clear();
    m.table->row_cell_focus(10);
    m.command_message(kCommandMacroDelete, 0);
    boxes_after_refused = boxes_seen().size();
    if (!boxes_seen().empty()) {
      message_title = narrow(boxes_seen()[0].caption);
      message_text = narrow(boxes_seen()[0].text);
    }
    // Row 11 goes; the last row becomes slot 11.
    m.table->row_cell_focus(11);
    m.command_message(kCommandMacroDelete, 0);
    rows_after_delete = m.table->row_count();
    seen.push_back({11, cell(m, 11, 0), cell(m, 11, 1), cell(m, 11, 2)});
    m.command_message(kCommandOk, 0);
  };
  EXPECT_EQ(macro_manager_run(nullptr), 0);
  EXPECT_EQ(rows, 11);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].slot + seen[0].play + "|" + seen[0].record, "0Ctrl+Shift+P|Ctrl+Shift+R");
  EXPECT_EQ(seen[1].slot + seen[1].play + "|" + seen[1].record, "1Alt+1|Shift+Alt+1");
  EXPECT_EQ(seen[2].slot + seen[2].play + "|" + seen[2].record, "10Alt+0|Shift+Alt+0");
  EXPECT_EQ(seen[3].slot + seen[3].play + "|" + seen[3].record, "12|");
  EXPECT_EQ(keys3, "a,b,Enter");
  EXPECT_EQ(notes3, "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(rows_after_add, 13);
  EXPECT_EQ(boxes_after_refused, 1u);
  EXPECT_EQ(message_title, "Delete Macro");
  EXPECT_EQ(message_text, "The macros with hotkeys cannot be deleted.");
  EXPECT_EQ(rows_after_delete, 12);
  EXPECT_EQ(seen[4].slot + "|" + seen[4].play, "11|z");

  // Saved: the slot count, the edits, the renamed notes.
  EXPECT_EQ(macro_count(), 12);
  String text, name;
  ASSERT_TRUE(macro_text_get(3, text, &name));
  EXPECT_STREQ(text.c_str(), "a,b,Enter");
  EXPECT_EQ(std::u16string(name.w_str(), static_cast<size_t>(name.length_wide())), u"Greeting");
  ASSERT_TRUE(macro_text_get(5, text, nullptr));
  EXPECT_STREQ(text.c_str(), "x,y");
  ASSERT_TRUE(macro_text_get(11, text, nullptr));
  EXPECT_STREQ(text.c_str(), "z");
}

// Escape first leaves a cell being edited (the edit dropped), and only then
// closes the manager, as Cancel: nothing is saved.
TEST_F(MacroManagerTest, EscapeLeavesACellBeingEditedBeforeItClosesTheManager) {
  ASSERT_TRUE(macro_text_set(3, String("a,b"), u"Notes"));
  bool editing = false, still_editing = true, open_after_first = false, closing_after_second = false;
  macro_act() = [&](MacroManager& m) {
    m.table->focus_request();
    editing = m.table->cell_edit(3, 1, CellEditFlag::None) && m.table->cell_editor_is_open();
    m.key_route(kKeyEsc, 0);
    still_editing = m.table->cell_editor_is_open();
    open_after_first = m.hwnd() && !m.is_closing();
    m.key_route(kKeyEsc, 0);
    closing_after_second = !m.hwnd() || m.is_closing();
  };
  macro_manager_run(nullptr);
  EXPECT_TRUE(editing) << "no cell editor opened";
  EXPECT_FALSE(still_editing) << "Escape did not leave the cell";
  EXPECT_TRUE(open_after_first) << "Escape closed the manager while a cell was being edited";
  EXPECT_TRUE(closing_after_second) << "Escape did not close the manager";
  String text;
  ASSERT_TRUE(macro_text_get(3, text, nullptr));
  EXPECT_STREQ(text.c_str(), "a,b");
}

TEST_F(MacroManagerTest, PlayAndRecordHandTheSlotBackAndCancelSavesNothing) {
  struct Case {
    const char* name;
    std::function<void(MacroManager&)> act;
    int32_t result;
  };
  bool stayed_open = false;
  const Case cases[] = {
      {"play slot 2",
       [](MacroManager& m) {
         m.table->row_cell_focus(2);
         m.command_message(kCommandMacroPlay, 0);
       },
       3},
      {"record slot 3",
       [](MacroManager& m) {
         m.table->row_cell_focus(3);
         m.command_message(kCommandMacroRecord, 0);
       },
       -4},
      {"play without a row",
       [&](MacroManager& m) {
         m.table->focus_row_clear();
         m.command_message(kCommandMacroPlay, 0);
         stayed_open = !m.is_closing();
         m.table->cell_text_set(4, 1, "lost");
         m.command_message(kCommandCancel, 0);
       },
       0},
  };
  for (const Case& c : cases) {
    macro_act() = c.act;
    EXPECT_EQ(macro_manager_run(nullptr), c.result) << c.name;
  }
  EXPECT_TRUE(stayed_open);
  String text;
  ASSERT_TRUE(macro_text_get(4, text, nullptr));
  EXPECT_EQ(text.length, 0);
}

TEST_F(MacroManagerTest, AnEditboxRecordsIntoTheSlotChosen) {
  Editbox field;
  place(&field, 20);
  ASSERT_TRUE(field.focus_request());
  // A recording running when the window opens is saved first: the window
  // shows it.
  w.key_route('R', kKeyFlagCtrl | kKeyFlagShift);
  type("qz");
  ASSERT_TRUE(macro_recording());
  std::string quick_shown;
  macro_act() = [&](MacroManager& m) {
    quick_shown = cell(m, 0, 1);
    m.table->row_cell_focus(3);
    m.command_message(kCommandMacroRecord, 0);
  };
  boxes_seen().clear();
  w.key_route('M', kKeyFlagCtrl | kKeyFlagShift);
  EXPECT_EQ(quick_shown, "q,z");
  EXPECT_TRUE(macro_recording());
  EXPECT_EQ(macro_recording_index(), 3);
  // The window has no status line: a message says that recording started.
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(narrow(boxes_seen()[0].caption), "Record Macro");
  EXPECT_EQ(narrow(boxes_seen()[0].text),
            "You are now recording a keystroke macro.  Press Ctrl+Shift+R to stop recording.");
  type("w");
  w.key_route('R', kKeyFlagCtrl | kKeyFlagShift);
  String text;
  ASSERT_TRUE(macro_text_get(3, text, nullptr));
  EXPECT_STREQ(text.c_str(), "w");

  // With a status line the line says it, and no message comes.
  w.status_text_set(String("ready"));
  boxes_seen().clear();
  w.key_route('M', kKeyFlagCtrl | kKeyFlagShift);
  EXPECT_TRUE(macro_recording());
  EXPECT_TRUE(boxes_seen().empty());
  w.key_route('R', kKeyFlagCtrl | kKeyFlagShift);

  // A read-only field does not open the window.
  field.edit_options.add(EditOption::ReadOnly);
  bool opened = false;
  macro_act() = [&](MacroManager& m) {
    opened = true;
    m.command_message(kCommandCancel, 0);
  };
  w.key_route('M', kKeyFlagCtrl | kKeyFlagShift);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(macro_recording());
  field.window_set(nullptr);
}

}  // namespace
