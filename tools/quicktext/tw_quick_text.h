// Quick Text: named text snippets the user keeps in "quick_text.txt" (the
// framework's user folder) and inserts into editboxes, and the window that
// edits them and picks one.
//
// The file is text, one record a line ended by CR LF, each record a
// name/value list: the first holds version='1.0', every following one
// name='...';text='...' (UTF-8 inside, line breaks escaped). A file that
// did not load whole (a record that does not parse, an unreadable file) is
// never written over: the window says so and keeps its edits to itself.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_string.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class NamedTextList;
class WindowBase;

struct QuickTextEntry {
  String name;  // UTF-16
  String text;  // UTF-16
};

// What a load found beyond its entries.
struct QuickTextLoadReport {
  int32_t bad_line = 0;     // the first line (from 1) whose record does not parse; 0 none
  int32_t bad_records = 0;  // how many records did not parse
  bool missing = false;     // there is no file (an empty list, nothing lost by writing one)
};

// Reads the file at `path` (UTF-16): -1 when it cannot be read (a missing
// file too, with report.missing), -4 when its first record does not parse;
// otherwise the list is cleared and filled with one entry per following
// record with a name, and the result is the entry count. A record that
// does not parse is skipped and counted in the report; the records after
// it are still read.
int32_t quick_text_file_load(const String& path, std::vector<QuickTextEntry>& list, QuickTextLoadReport* report);
// Writes the version record and one record per entry (through a temporary
// file beside it): the entry count, or -1 when the file cannot be written.
int32_t quick_text_file_save(const String& path, const std::vector<QuickTextEntry>& list);
// The text of one record line (without its CR LF), and the entry a line
// holds (false when it does not parse; an empty name when it has none).
String quick_text_record(const QuickTextEntry& entry);
bool quick_text_record_parse(const char* line, int32_t length, QuickTextEntry& entry);

// The Quick Text window (section "QuickText" of "globals.ini"): the named
// text list, "Insert Text" (OK), "Save Changes & Exit" and "Discard
// Changes & Exit" (Cancel).
class QuickTextWindow : public ToolDialog {
 public:
  QuickTextWindow();
  ~QuickTextWindow() override;

  String file_path;  // UTF-16
  NamedTextList* editor = nullptr;
  ButtonControl* insert_button = nullptr;
  ButtonControl* save_button = nullptr;
  ButtonControl* discard_button = nullptr;
  QuickTextLoadReport load_report;
  int32_t load_result = 0;

  // The exit code of "Save Changes & Exit".
  int32_t save_exit() const;
  // Whether the file may be written: it loaded whole, or there was none.
  bool file_writable() const;
  // The editor's entries, in list order.
  std::vector<QuickTextEntry> entries_get() const;
  // The selected entry's index (-1 none).
  int32_t selected_get() const;

 protected:
  // The splitter's position under "Text" of "Splitter".
  void own_settings_exchange(VarStore& store) override;
  // Insert Text needs a selected entry.
  bool ok_veto() override;
  void before_loop() override;
};

// Runs the Quick Text window over the owner: true with the chosen entry
// when the user pressed Insert Text. Any exit but Discard saves the entries
// (unless the file did not load whole) and remembers the selection.
bool quick_text_choose(WindowBase* owner, QuickTextEntry& chosen);

// Test hook: runs with the window open, before it waits (a window it
// leaves open is cancelled when headless). Returns the previous hook.
using QuickTextWindowHook = void (*)(QuickTextWindow& window);
QuickTextWindowHook quick_text_window_hook_set(QuickTextWindowHook hook);
