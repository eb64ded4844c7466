// The three small windows of the control tools: the paragraph filter of the
// editbox's paragraph tools, the options of a table export, and the window
// in which the spell check shows a misspelled word. Each is a Dialog (a
// window with a form) that its caller runs modally and reads back.
//
// Nobody can answer a window without a display: a test hook set with
// tool_dialog_test_hook_set runs just before each of them would wait and
// may answer it (through the window's routes, or by ending it); headless,
// a dialog that is still open after the hook (or without one) ends at once
// as cancelled (the spell-check window as stopped), so it never waits.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/forms/tw_dialog.h"

class ButtonControl;
class CheckboxControl;
class Combobox;
class Editbox;
class Listbox;
class Menu;
class RadioControl;
class TextControl;

// ---- Discard Paragraphs Containing ----

// The text tests of the method list (its data words).
enum class ParagraphTest : int32_t {
  Contains = 0,
  DoesNotContain = 1,
  HasPrefix = 2,
  HasSuffix = 3,
  ContainsMember = 4,
};

class DiscardParagraphsDialog : public Dialog {
 public:
  // selected_only: only the selected paragraphs are affected (the intro
  // says so).
  explicit DiscardParagraphsDialog(bool selected_only);

  // The limits of the two length boxes.
  static constexpr int32_t kLengthMinimum = 1;
  static constexpr int32_t kLengthMaximum = 999999;

  TextControl* intro = nullptr;
  RadioControl* text_radio = nullptr;      // "Discard if paragraph"
  Combobox* method = nullptr;              // the test of the text
  Editbox* search_text = nullptr;          // UTF-16, at most 4096 characters
  CheckboxControl* case_sensitive = nullptr;
  CheckboxControl* whole_word = nullptr;
  RadioControl* longer_radio = nullptr;    // "Discard if longer than:"
  Editbox* longer_limit = nullptr;
  RadioControl* shorter_radio = nullptr;   // "Discard if shorter than:"
  Editbox* shorter_limit = nullptr;

  // The chosen test's data word, or -1 when none is chosen.
  int32_t method_get() const;
  // Chooses the test by its data word.
  void method_set(int32_t data);
  // A length box's number (0 when it holds none).
  static int32_t limit_get(const Editbox* box);

 protected:
  // Whole word means nothing for "Contains member": it is disabled then.
  void control_dependencies_apply() override;
  void before_loop() override;
};

// ---- Table export options ----

// The encodings of an export (the data words of the encoding list).
enum class ExportEncoding : int32_t {
  Ansi = 0,
  Utf8 = 1,
  Utf16LittleEndian = 2,
  Utf16BigEndian = 3,
};

class TableExportWindow : public Dialog {
 public:
  TableExportWindow();

  Listbox* columns = nullptr;                 // a check list of the table's columns
  ButtonControl* check_all = nullptr;         // "Check all" (11360)
  ButtonControl* uncheck_all = nullptr;       // "Uncheck all" (11157)
  CheckboxControl* selected_rows = nullptr;  // "Export only selected rows"
  Combobox* encoding = nullptr;              // "Encoding: "
  ButtonControl* action = nullptr;           // command 11349; caption and balloon set by the caller

  static constexpr int32_t kCommandExport = 11349;

  // The columns' names (UTF-16), each checked.
  void columns_set(const std::vector<String>& names);
  // The indices of the checked columns.
  std::vector<int32_t> columns_checked() const;
  // The chosen encoding's data word (-1 when none is chosen) and whether it
  // writes a byte-order mark (the entries without "(no BOM)").
  int32_t encoding_get() const;
  bool byte_order_mark_get() const;

 protected:
  // Check all (11360) and Uncheck all (11157) of the column list; their
  // buttons leave the window open. The action button ends the window with
  // its command.
  void command(int id) override;
  bool button_pressed(ButtonControl* button) override;
  void before_loop() override;
};

// ---- Spell Check ----

// The answers of the spell-check window (also what the spell check run
// returns for itself: 12915 could not run, 12916 completed).
enum class SpellAnswer : int32_t {
  Add = 12910,
  IgnoreAll = 12911,
  Ignore = 12912,
  Change = 12913,
  Stop = 12914,
  NotRun = 12915,
  Completed = 12916,
  Lookup = 12917,  // handled inside the window
};

class SpellCheckWindow : public Dialog {
 public:
  SpellCheckWindow();

  Editbox* word = nullptr;         // "Misspelled Word" (UTF-16), with Change and Lookup
  Listbox* suggestions = nullptr;  // "Suggestions"
  ButtonControl* change = nullptr;
  ButtonControl* lookup = nullptr;
  ButtonControl* ignore = nullptr;
  ButtonControl* ignore_all = nullptr;
  ButtonControl* add = nullptr;
  ButtonControl* stop = nullptr;
  // The misspelled word as found (UTF-16): Change is offered only while
  // the edited word differs from it.
  String found;
  // Where the word shows on the screen: the window is placed beside it
  // (while auto-position is on) so that it does not cover it. ask() reads
  // the user's choice (off until the user turns it on).
  Rect placement{0, 0, -1, -1};
  bool auto_position = false;

  // The word and its suggestions (UTF-16) into the window.
  void word_set(const String& wide_word, const std::vector<String>& wide_suggestions);
  // The edited word (UTF-16).
  String word_get() const;
  // The page of the online dictionary a lookup opens (the word is
  // appended percent-encoded).
  static constexpr char kDictionaryAddress[] = "https://en.wiktionary.org/wiki/";

  // Runs it modally over the owner: one of Add, IgnoreAll, Ignore, Change
  // and Stop (any other way of closing it is Stop).
  SpellAnswer ask(WindowBase* owner);

 protected:
  // Typing into the word offers Change once it differs.
  bool key(int32_t key, int32_t flags) override;
  void control_dependencies_apply() override;
  // A suggestion the list moved to becomes the word; a double click on one
  // changes the word to it.
  bool list_event_query(Control* control, int32_t event) override;
  void command(int id) override;
  // Its context menu offers "Auto-position".
  void control_menu_extend(Control* control, Menu& menu) override;
  // With auto-position: beside the word, at the size the user left it
  // (or the default); otherwise where the user left it.
  void size_request_apply() override;
  // Keeps the auto-position choice, the size and (without auto-position)
  // the position in the user's settings.
  void closing() override;
  void before_loop() override;
};

// The test hook: runs just before a tool dialog waits for the user, with
// the dialog (dynamic_cast to its class). Null: none. Returns the previous.
using ToolDialogHook = void (*)(Dialog& dialog);
ToolDialogHook tool_dialog_test_hook_set(ToolDialogHook hook);
