// Editbox and the label made of it, TextControl. An editbox is a Control
// and an EditText (controls/editbox/tw_edit_text.h): the text model holds
// the text, caret, selection and undo history, and the editbox answers the
// model's hooks with its options, its layout and its window. This file
// holds their members, copies and the editbox's change reports; feature
// buttons and the remaining editbox concerns come as controls/README.md
// says.
#pragma once

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control.h"
#include "controls/editbox/tw_edit_drop.h"
#include "controls/editbox/tw_edit_numbers.h"
#include "controls/editbox/tw_edit_search.h"
#include "controls/editbox/tw_edit_text.h"
#include "controls/editbox/tw_editbox_flags.h"
#include "controls/editbox/tw_text_tools.h"
#include "controls/input/tw_keystroke.h"
#include "controls/paint/tw_control_caption.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "draw/tw_margins.h"
#include "draw/tw_surface_objects.h"
#include "draw/tw_text_box.h"

class EditMask;
class Menu;
class Picture;
struct PrintJob;

class Editbox : public Control, public EditText {
 public:
  TextBox text_box;
  double helper_factor = 0.1;
  Scrollbar vertical_bar;
  Scrollbar horizontal_bar;
  int32_t length_limit = INT32_MAX;
  double value_minimum = kUnsetLow;
  double value_maximum = kUnsetHigh;
  double value_step = 1.0;
  Margins inner_margins{0.175, 0.09, 0.175, 0.09};
  String file_filter;
  String default_extension;
  FlagWord<EditOption> edit_options = EditOption::SelectOnFocus;
  FlagWord<EditOption2> edit_options2 = EditOption2::Standard;
  // The pen of the editbox's lines; never shared with a copy.
  Pen pen;
  // ---- Looks (controls/editbox/editbox_paint.cpp) ----
  String hint;  // UTF-16; shown in an empty editbox
  int32_t label_justification = 96;  // 96 left, 97 centred, 98 right
  // The strip across the top (above the label and the field); none while
  // its text is empty.
  ControlCaption caption;
  // Painted over the inner rectangle when held; never shared with a copy.
  Brush overlay;
  bool paint_pending = false;  // cleared by each paint

  Editbox();
  Editbox(const Editbox& other);

  bool is_read_only() const { return edit_options.has(EditOption::ReadOnly); }
  bool is_multi_line() const { return edit_options.has(EditOption::MultiLine); }

 protected:
  void do_value_text_get(String& out) const override;
  bool do_text_is_empty() const override { return text.length == 0; }
  bool text_equals(const char* other) const override;
  bool text_equals_nocase(const char* other) const override;
  void subcontrols_register() override;

 public:
  // A programmatic edit begins (with_undo: first an undo record of the
  // text) or ends: this editbox and its owners hear it, then the window.
  void change_begin(bool with_undo) override;
  void change_end() override;

  // ======== The text model at work: caret, selection, editing, text
  // operations, numbers, saving and pasting, values and saved state
  // (controls/editbox/editbox_*.cpp) ========

  InputKind input_kind = InputKind::Free;
  ValueStepKind value_step_kind = ValueStepKind::None;
  FlagWord<EditOption3> edit_options3;
  bool copy_forbidden = false;    // a password field: its text never leaves it
  bool replace_on_paste = false;  // a paste replaces the whole text
  bool tab_distance_explicit = false;
  Picture* leading_picture = nullptr;  // not owned
  int32_t leading_glyph = 0;
  int32_t selection_pulse_start = 0;

  // ---- Options and rules ----
  bool overwrite_never() const { return edit_options.has(EditOption::AlwaysOvertype); }
  bool crlf_kept() const { return edit_options2.has(EditOption2::CrLfBreaks); }
  bool macro_manager_disabled() const { return edit_options2.has(EditOption2::MacroManagerOff); }
  bool integer_step_disabled() const { return edit_options2.has(EditOption2::NoIntegerSteps); }
  // The second option word's bit asked by the drop handling.
  bool drop_option() const { return edit_options2.has(EditOption2::UnicodeItem); }

  // ---- Caret movement (controls/editbox/editbox_caret.cpp) ----
  // The navigation keys' moves. Shift extends the selection (unless
  // selection by keys is blocked); a move without it cancels the
  // selection. Each answers whether it took the key: false lets the key
  // go on to the owner (a table around a cell editor).
  bool caret_left(FlagWord<KeyModifier> modifiers);
  bool caret_right(FlagWord<KeyModifier> modifiers);
  bool caret_word_left(FlagWord<KeyModifier> modifiers);
  bool caret_word_right(FlagWord<KeyModifier> modifiers);
  bool caret_line_up(FlagWord<KeyModifier> modifiers);
  bool caret_line_down(FlagWord<KeyModifier> modifiers);
  bool caret_page_up(FlagWord<KeyModifier> modifiers);
  bool caret_page_down(FlagWord<KeyModifier> modifiers);
  bool caret_line_home(FlagWord<KeyModifier> modifiers);
  bool caret_line_end(FlagWord<KeyModifier> modifiers);
  bool caret_text_home(FlagWord<KeyModifier> modifiers);
  bool caret_text_end(FlagWord<KeyModifier> modifiers);
  // The caret to a line at the remembered x (snap_forward: a position on a
  // surrogate pair's low half moves after the pair, else before it).
  bool caret_to_line(int32_t line, FlagWord<KeyModifier> modifiers, bool snap_forward);
  // The caret to a position, extending or cancelling the selection by
  // Shift; false when the caret stays.
  bool caret_move_select(int32_t position, FlagWord<KeyModifier> modifiers);
  // Where the focus arrives from the keyboard (Tab, a checkbox's move): a
  // usable editbox that selects on focus (SelectOnFocus, selections not
  // blocked), holds text and has nothing selected selects its editable
  // text (the whole text, or an input filter's first to last place), the
  // caret at the start, or at the end when it stood there; an empty
  // editable range at the end of the text only takes the caret.
  void select_on_focus();
  // Keeps a position between the caret minimum and the text length, never
  // on a surrogate pair's low half; true when it changed.
  bool position_clamp(int32_t& position);
  // The bookmark: the caret, the sideways scroll and the first visible
  // line; returning to it answers false when none was saved.
  void bookmark_save();
  bool bookmark_return();
  // Deletes the caret's line with its line break (Ctrl+Q).
  bool line_delete();
  // Single-line (the caret to the start) or multi-line.
  virtual void multiline_set(bool on);
  // "Jump To Line" and "Jump To Offset": a number prompt (through the
  // control services), then the caret there; false when no prompt can be
  // shown here.
  bool jump_to_line_prompt();
  bool jump_to_offset_prompt();

  // ---- Helpers (controls/editbox/editbox_helpers.cpp) ----
  // The whole text (the value text) to the clipboard as UTF-16; false when
  // it is empty or the editbox is a password field.
  bool copy_all();
  // Takes another editbox's text in its width, its selection and its caret
  // (nothing from a password field into an editbox that is none).
  void copy_from(const Editbox& other);
  // The same text in the other width (8-bit through the code page), the
  // undo history emptied and the caret home; nothing when unchanged.
  void text_width_set(TextWidth width);
  // Sorts the lines of the whole text as one undoable change (a progress
  // window while a long text is sorted); true when the text changed.
  bool lines_sort(bool descending);
  // Borderless with narrow text margins (the calculator and other tool
  // windows).
  void compact_style_set();

  // ---- Pickers (controls/editbox/editbox_pickers.cpp) ----
  // "Calculator": the calculator over the editbox, starting at the number
  // at the caret; its result (at most six decimals) goes in at the caret of
  // a multi-line editbox, or becomes the whole text of any other. False
  // for an unusable editbox or one without the calculator.
  bool calculator_command();
  // "Calendar": the calendar over the editbox on the date its text holds
  // (today when none); the chosen date goes in at the caret. False for an
  // unusable editbox.
  bool calendar_command();
  // "Character map": the Unicode map for UTF-16 text, else the 8-bit map
  // in the code page of the editbox's font, both starting at the character
  // before the caret; they insert into the editbox themselves, and what
  // they hand back goes in at the caret. False for an unusable or
  // read-only editbox or one without the map.
  bool character_map_command();

  // ---- Input filter (controls/editbox/editbox_filter.cpp) ----
  // Gives the editbox a fixed-layout filter (a copy), or the filter a
  // window's edit mask describes: the text is laid into it, the caret goes
  // to the first input position, and pasting, case and encoding
  // conversion, the character map, the calculator, spelling and integer
  // steps are switched off.
  void filter_set(const EditboxFilter& source);
  void filter_set(const EditMask& mask);

  // ---- Hyperlinks (controls/editbox/editbox_links.cpp) ----
  // A link begins at the position of a UTF-16 text.
  bool hyperlink_starts_at(const std::u16string& text, int32_t position, FlagWord<LinkTest> flags) const;
  // The link that holds the position (it ends at a separator or at a
  // character reference that stands for one); false when none.
  bool hyperlink_find(const std::u16string& text, int32_t position, std::u16string* out,
                      FlagWord<LinkTest> flags) const;
  // The link in the selection (a bare host name or e-mail address counts)
  // or at the caret (or just before it).
  bool hyperlink_at_caret(std::u16string* out);
  // Opens a link through url_visit_text; false (with a message unless
  // quiet) when it is not opened.
  bool hyperlink_open(const std::u16string& link, bool quiet);
  // "Visit Hyperlink": the link at the caret, or the whole text when it is
  // one link.
  bool hyperlink_open_at_caret(bool quiet);
  bool bookmark_is_set() const { return bookmark_caret_ >= 0; }

  // ---- Caret (controls/editbox/editbox_model.cpp) ----
  // The character under a point of the control (-1 without a layout); the
  // line is stored through `line` when given.
  int32_t position_at_point(Point point, int32_t* line, bool clamp_line);
  bool caret_to_point(Point point);
  // ---- The caret shown (controls/editbox/editbox_caret_place.cpp) ----
  // The unit at the caret; the code point there (a surrogate pair read as
  // one).
  int32_t char_at_caret() const;
  int32_t code_point_at_caret() const;
  // The point of an index in text coordinates: its x on its line (at
  // least 0), and the top of its line in a multi-line editbox (else 0).
  int32_t caret_x_get(int32_t index);
  int32_t caret_y_get(int32_t index);
  Point caret_point_get(int32_t index);
  Point caret_point_current();
  // Shows the caret at a point of the text (remember_x: its x becomes the
  // x of vertical moves): as tall as a line within the text area, as wide
  // as the setting CaretWidth2 (1 to 99 pixels) and, while overtyping, at
  // least as wide as the character under it, clipped to the field.
  void caret_place(Point point, bool remember_x);
  // The window's caret in a rectangle, only while the editbox has the
  // focus (false: hidden instead).
  bool caret_show(const Rect& rect);
  void caret_hide();
  // Without the focus the caret is hidden; otherwise it is placed at the
  // caret position (focused, displayed editboxes with a caret).
  void caret_refresh(bool remember_x = false);
  // The selection's colours from their skin elements, darkened without the
  // focus (or, while the selection flashes, in its dark phase).
  void selection_colors_update();
  // Scrolls the caret into view; true when the view moved.
  bool caret_scroll_into_view();
  void picture_set(Picture* picture);
  void glyph_set(int32_t glyph);
  // The previous state.
  bool fixed_pitch_set(bool on);
  void fixed_pitch_toggle() { fixed_pitch_set(!fixed_pitch_get()); }
  bool proportional() const { return !fixed_pitch_get(); }
  // The program-wide insert mode (true: insert; the Insert key flips it).
  static bool insert_mode_get();
  static void insert_mode_flip();
  // A typed character as the key handler types it: inserted in insert mode
  // (unless always overtyping), else overtyped except at the end or on a
  // line break.
  bool char_type(int32_t character);

  // Enter in a multi-line editbox inserts a line break; false (not
  // handled) in a single-line one or when the break is refused.
  virtual bool enter_key();
  // The command ids of Enter and Shift+Enter (0 or less: none).
  int32_t enter_command = 0;
  int32_t shift_enter_command = 0;
  // Runs the Enter command (first) or the Shift+Enter command (second)
  // through the control chain to the window, with the control's ordinal
  // as the argument (a table's cell editor says which cell it is); false
  // when none is set or nobody took it.
  bool command_run_first();
  bool command_run_second();

  // The selection's flash (tick reason 2): the phase toggles 200 ms after
  // the marking began, then every 400 ms; it stops once nothing is marked.
  uint32_t selection_pulse_toggled = 0;  // when the phase last toggled; 0 not yet
  // Starts dictation into this editbox, or stops the one that runs.
  void dictation_run();
  static int32_t dictation_state_get();
  // Dictation runs into this editbox.
  bool dictation_target_is() const;

  // ---- Mouse (controls/editbox/editbox_mouse.cpp) ----
  // Starts (capturing the mouse, ticking so that the text keeps scrolling
  // toward a pointer outside it) or ends a drag selection; false when an
  // unusable editbox is asked to start one.
  bool drag_select_set(bool on);
  // Extends the drag selection to the character under a point: by words in
  // word mode, the block's moving corner in block mode.
  void drag_select_to(Point point);
  bool drag_selecting() const { return edit_options.has(EditOption::DragSelect); }

 protected:
  // The I-beam (the no-entry cursor while disabled) over the text only.
  bool cursor_for_point(Point point) override;
 public:
  // The mnemonic (an upper-case letter or digit; 0 none): its key focuses
  // the editbox and selects its editable text.
  int32_t hotkey_char = 0;
 protected:
  void hotkey_set(int32_t character) override { hotkey_char = character; }
  bool hotkey_test(int32_t character) override;
 public:
  // Selects the editable text, caret at its start, when the editbox is
  // reached through its mnemonic (nothing when something is selected).
  void activate_select();

  // ---- Selection geometry (controls/editbox/editbox_selection.cpp) ----
  bool selection_rect_get(Rect& out);
  bool selection_rect_screen_get(Rect& out);
  // The block corners ordered, rows rounded to the line grid.
  void block_rect_get(Point& start, Point& end, FlagWord<BlockRectFlag> flags);
  void text_to_client(Point& point);
  void client_to_text(Point& point);
  void text_rect_to_client(Rect& rect);
  void first_line_set(int32_t line, bool notify);
  void selection_pulse_set(bool on);
  void selection_pulse_phase_set(bool on);
  // Shows the selection also while the editbox does not have the focus.
  void selection_always_show_set(bool on);

 protected:
  // ---- Text operations (controls/editbox/editbox_text.cpp) ----
  bool text_is_blank() const override;
  void do_text_get(String& out) override;
  void do_text_get_wide(String& out) override;
  bool do_text_set(const char* text) override;
  bool do_text_set_wide(const char16_t* text) override;
 public:
  // Width and text from a String, then the text-changed steps.
  void text_assign(const String& narrow);
  void text_assign_wide(const String& wide);
  // Type 1: 8-bit, 2: UTF-16.
  bool text_value_set(int32_t type, const String& value);
  // Sets the text as the editbox itself does, past a class's own setter (a
  // pick-only combobox's choice of an entry).
  bool edit_text_set(const char* text) { return Editbox::do_text_set(text); }
  // Selection cancelled, caret home, the text set in the editbox's own width.
  bool text_set_converted(const char* narrow);
  bool text_set_converted_wide(const char16_t* wide);
  bool text_set_by_width(const char* narrow);
  bool text_set_by_width_wide(const char16_t* wide);
  bool text_set_as_wide(const char* narrow);
  bool text_set_undoable(const char* narrow, bool record_undo);
  bool text_set_undoable_wide(const char16_t* wide, bool record_undo);
  bool text_replace_all(const char* narrow);
  bool text_replace_all_wide(const char16_t* wide);
  bool text_clear();
  // The byte-order mark decides: FF FE UTF-16, FE FF byte-swapped UTF-16,
  // EF BB BF UTF-8, anything else 8-bit text.
  bool text_set_with_bom(const String& bytes);
  bool text_equals_with_bom(const String& bytes);
  const char16_t* text_wide_get() const;
  // The word at the position, or the one just before it (false: none).
  bool word_bounds_at(int32_t position, int32_t& start, int32_t& end);
  void tab_distance_set(double characters);
  void tab_distance_set_units(double units);
  void tab_distance_set_pixels(int32_t pixels);
  void tab_distance_default();
  void word_wrap_set(bool on);
  void word_wrap_toggle();
  bool word_wrap_get() const;
  void word_wrap_option_set(bool off);
  // Stores the text's length limit (characters; negative: none) and cuts a
  // longer text to it, never inside a surrogate pair.
  void limit_set(int32_t limit);
  // The text layout's line spacing: the LineSpacing setting for a
  // multi-line editbox, 1 for a single-line one (a text control keeps its
  // own). Applied when the editbox joins a window, when it changes mode and
  // when the setting changes.
  virtual void line_spacing_apply();
 protected:
  // The text layout takes the spacing and lays out again when it changed.
  void line_spacing_take(double spacing);
 public:
  // The glyphs of the increment and decrement buttons, read again from
  // their settings.
  void step_buttons_glyphs_refresh();
  // The whole-text filters of the classes (8-bit and UTF-16).
  virtual void text_filter(String& narrow);
  virtual void text_filter_wide(String& wide);
  void text_filter_units(String& units, TextWidth width) override;

  // ---- Numbers (controls/editbox/editbox_numbers.cpp) ----
  void value_range_set(double minimum, double maximum);
  void numeric_set(double minimum, double maximum);
  void numeric_with_buttons_set(double minimum, double maximum);
  double number_at(int32_t position) const { return edit_number_at(text, text_width, position); }
  double number_at_caret() const { return number_at(caret); }
  int32_t integer_get(int32_t start) const { return edit_integer_get(text, text_width, start); }
  // Steps the value the editbox shows (the value-step kind says how).
  bool value_step_apply(double step);
  void integer_step(int32_t delta);
  // "Normalize Spaces": the number of changes (-1 when it could not run);
  // the report goes to the window's message box.
  int normalize_spaces();
  void date_time_insert();
  void input_kind_set(InputKind kind);

  // ---- Saving, pasting and password fields (controls/editbox/editbox_files.cpp) ----
  bool save_command();
  // "Open From File": the file chosen in the open dialog goes in at the
  // caret, or replaces the text when the user says so (asked unless the
  // editbox is blank or its whole text is selected).
  bool open_from_file();
  // Reads a file whole into the editbox (its byte-order mark decides the
  // encoding); false, with a message unless quiet, when it cannot be read.
  bool file_load(const char16_t* path, FlagWord<FileLoadFlag> flags);
  bool save_to_file(const char16_t* path, FlagWord<SaveFlag> flags);
  // The bytes a save writes (the selection when the flags say so); true
  // ends the save without writing.
  virtual bool save_text_get(const char16_t* path, FlagWord<SaveFlag> flags, String* out);
  bool paste();
  // The text units hold a character the code page cannot (UTF-16 text).
  static bool text_beyond_code_page(const String& wide, int code_page);
  bool paste_text(String text);
  bool paste_text_wide(String text);
  void quick_text_insert();
 protected:
  void do_clear() override;
 public:
  void text_reset();
  void text_reset_wide();
  // Makes the editbox a password field: its text never leaves it (no copy,
  // cut, drag, statistics or speech), it is saved only encrypted, masked
  // when painted and at most 1024 characters long.
  void password_set();
  bool is_password() const { return copy_forbidden; }

  // ---- Files dropped or pasted (controls/editbox/editbox_drop.cpp) ----
  // How dropped files go in; Ask shows the question.
  DropMode drop_mode = DropMode::Ask;
  // Where a drop points (a text position), -1 for none: the drop goes in
  // there instead of at the caret.
  int32_t drop_caret = -1;
  bool files_accepted() const { return edit_options.has(EditOption::AcceptsFiles); }
  // Takes dropped files or not; a window shown already becomes a drop
  // target for them.
  void files_accept_set(bool on);
  // A dropped folder stands for the files in it and below it.
  bool dropped_folders_expand() const { return edit_options2.has(EditOption2::Standard); }
  // Puts the drop caret in force: inside the selection it is only
  // forgotten, elsewhere the selection goes and the caret moves there.
  void drop_caret_apply();
  // Files (UTF-16 paths in the program's form) dropped or pasted: their
  // contents, names, paths or file links go in by the drop mode (or the
  // question, with the title, the intro text and the picture). False when
  // the editbox takes no files; true when it dealt with them, also when
  // the question was cancelled.
  bool files_drop(const std::vector<String>& wide_paths, const char16_t* title, const char16_t* intro,
                  Picture* picture, FlagWord<DropFlag> flags);
  // ---- Keystroke macros (controls/editbox/editbox_macros.cpp) ----
  // Starts recording macro n (the status bar says how to stop), or stops
  // the running recording and saves it (as n, or the recorded macro for
  // 0); nothing for a negative n or without a window. True when the
  // window's status line showed what happened.
  bool macro_record(int n);
  // Plays macro n into the focused control (ending a running recording
  // first, without the closing message).
  void macro_play(int n);
  // "Macro manager": the window over the editbox; afterwards the slot it
  // asked for is played or recorded into (a window without a status line
  // says in a message that recording started). A running recording is
  // saved first. False when the editbox has the manager switched off, is
  // read-only or unusable.
  bool macro_manager_command();
  // Each keystroke through the window's key routing (command 11223), one
  // undo step for all of them.
  void macro_keystrokes_play(const std::vector<Keystroke>& keystrokes);

 protected:
  // ---- Drag and drop of text (controls/editbox/editbox_drag.cpp) ----
  // Takes files when it accepts them, and text dragged inside the program
  // unless read-only.
  bool accepts_drop() const override;
  bool drag_over(DropEvent& event) override;
  void drag_left() override;
  // Drags the selected text out (as a copy, or a move by the setting
  // "EditboxTextDragable"; never from a password field); a move dropped
  // elsewhere deletes the selection afterwards.
  bool drag_start(Point press, int32_t button) override;
 public:
  // The drag image: the selection's first line in the highlight colours,
  // else the default image.
  virtual void drag_image_make(DragData& data);
 protected:
  bool files_drop_event(DropEvent& event, const std::vector<String>& wide_paths) override;
  // Text dropped at the event's point: refused strictly inside the range
  // being dragged from here, a copy at its edges, a move within the
  // editbox done here in one step.
  bool text_drop(DropEvent& event, const String& text, const String& wide) override;
 public:
  // A class's own handling of dropped files, asked first; true ends the drop.
  virtual bool files_dropped_hook(const std::vector<String>& wide_paths, FlagWord<DropFlag> flags) { return false; }
  // The files on the clipboard, pasted: the question titled "Paste Files".
  virtual bool files_pasted();
  // A text in the editbox's own width: at the caret (as typed, over the
  // selection), appended (a multi-line text not ending in a line break
  // gets one first) or in place of the whole text, caret at the end. A
  // single-line editbox makes each line break a blank (and, unless at the
  // caret, drops the trailing ones). False for an empty text.
  virtual bool text_put(const String& units, PutMode mode);

  // ---- Text tools (controls/editbox/text_tools.cpp) ----
  // Runs a tool on the selection (or the whole text) as one undoable
  // change; the tool's answer goes to `result`. True when the text changed
  // (with ToolRun::SameIsSuccess also when the tool ran and changed nothing);
  // false for an empty or unwritable editbox, a condition of the flags that
  // does not hold, or a tool that failed (the text stays).
  bool text_tool_apply(const EditTool& tool, FlagWord<ToolRun> flags, int32_t* result = nullptr);
  // The working text cut out by the flags; false when there is none.
  bool tool_text_fetch(ToolText& out, FlagWord<ToolRun> flags);
  // A tool's result (in the editbox's width) put in place of the range.
  void tool_text_store(ToolText& in, FlagWord<ToolRun> flags);
  // The tools of the context menu and the keys; each answers whether the
  // text changed.
  bool lower_case_convert();
  bool upper_case_convert();
  bool sentence_case_convert();
  bool title_case_convert();
  bool case_toggle();
  bool indent_with_tab();
  bool indent_with_space();
  bool unindent();
  bool lines_shuffle();
  bool paragraphs_alphabetize();
  bool paragraphs_reverse();
  bool characters_reverse();
  // Reports the count in a message box ("Trim Trailing Spaces"); false only
  // when the tool could not run.
  bool trailing_spaces_trim();
  bool mime_header_decode();
  bool mime_header_encode();
  // A transfer encoding one way or the other; a failure beeps (except
  // UTF-7 and UTF-8, which leave the text silently).
  bool encoding_convert(bool decode, TextEncoding encoding);

  // ---- Paragraph tools (controls/editbox/paragraph_tools.cpp) ----
  // Discards repeated paragraphs (the first stays) and reports the count.
  bool duplicate_paragraphs_discard();
  // Asks for the test ("Discard Paragraphs Containing") and discards the
  // paragraphs that meet it.
  void paragraphs_containing_discard();
  // Comparison 6: longer than the limit; 5: shorter. The number discarded.
  int paragraphs_discard_by_length(int comparison, int limit);
  // Methods 0 contains, 1 does not contain, 2 prefix, 3 suffix, 4 any one
  // of the characters. The number discarded.
  int paragraphs_discard_by_text(const char* text, FlagWord<ParagraphTextFlag> flags, int method);
  int paragraphs_discard_by_text_wide(const char16_t* text, FlagWord<ParagraphTextFlag> flags, int method);
  // The Encode/Decode submenu's items.
  static void encode_decode_menu_build(Menu* menu);

  // ---- Spell check (controls/editbox/editbox_speller.cpp) ----
  // Checks the spelling from the caret (run flags: 2 no report at the end,
  // 4 no wrapping round to the start, 8 the counts of an earlier run go
  // on). Answers 12916 completed, 12914 stopped by the user, 12915 could
  // not run (no speller, a read-only editbox or a password field).
  int32_t spell_check(int32_t run_flags);
  int32_t spell_check_run(int32_t run_flags);
  bool spell_check_disabled() const;

  // ---- Searching (controls/editbox/editbox_search.cpp) ----
  // Opens the search and replace window for this editbox with the initial
  // text (UTF-16): find only for a read-only editbox; when it ends asking to
  // search, the search runs forwards. Nothing for an unusable editbox or
  // one that does not offer search.
  void search_open(const String& initial_wide);
  // The same with the selected text, the replace request recorded.
  void search_open_with_selection(bool replace);
  // Finds the next (or previous) occurrence of the program's search text
  // from the selection and selects it; wildcards and regular expressions
  // refuse the reverse direction. False when nothing was found.
  bool search_again(bool reverse);
  // A one-off search for a text (UTF-16) from the caret, selecting the hit.
  bool find(const String& wide_text, FlagWord<SearchOption> flags);
  bool search_disabled() const;

  // ---- Reading aloud (controls/editbox/editbox_speech.cpp) ----
  // The Speak command: reads the selection, or the text from the caret
  // (from the start when the caret is at the end), aloud; false when
  // nothing was spoken (no window, no text, speech not offered, a password
  // field, no voice: the last says "The operating system is not capable of
  // speaking.").
  bool speak();
  // Starts reading the text aloud; refused (false) for a read-only
  // editbox, a password field and an editbox without speech.
  bool speech_start();
  // The editbox being read, or null.
  static Editbox* speech_control_get();
  // Speaking (1) becomes stop requested (2) and the voice stops; answers
  // the state (0 none).
  static int speech_stop_request();
  // Puts the selection on the clipboard as UTF-16 with CR LF breaks; with
  // nothing selected (and no flag that says otherwise) the setting
  // UnselectedCtrlC decides: 1 the whole text, 2 the caret's line with a
  // CR LF, anything else nothing. False for a password field, without a
  // clipboard or when nothing was copied.
  bool copy(FlagWord<CopyFlag> flags);
  // Copies and deletes the selection (in a multi-line editbox without one,
  // the caret's line).
  bool cut();
  bool copy_to_clipboard();
  bool cut_to_clipboard();
 protected:
  bool text_copy() override;
 public:
  // The class hooks of pasting and saving.
  virtual bool paste_begin_hook() { return false; }
  virtual bool paste_text_hook(String& wide) { return false; }
  virtual void paste_adjust(String& narrow) {}
  virtual void paste_adjust_wide(String& wide) {}
  virtual bool paste_veto(const String& text) { return false; }
  // Whether the clipboard holds something this editbox can paste (the
  // menu's "Paste"): text; a class that takes pasted files says so too.
  virtual bool paste_available() const;
  virtual void after_save(const char16_t* path) {}

 protected:
  // ---- Values and saved state (controls/editbox/editbox_values.cpp) ----
  void do_value_get(Var& out) const override;
  bool do_value_is_default() const override;
  bool do_value_reset() override;
  bool do_value_set(const Var& value) override;
 public:
  // A value given to a UTF-16 editbox loses a leading "|" when this says so.
  virtual bool value_leading_bar_drop() const { return false; }
 protected:
  bool do_options_exchange(VarStore& store) override;
  bool do_value_exchange(VarStore& store) override;
 public:
  using Control::value_exchange;

  // ======== Painting (controls/editbox/editbox_paint.cpp) =
  // The area the text is laid out in (where the layout put the text; the
  // inner rectangle before any layout).
  virtual Rect text_area_get() const;
  // The label beside or above the field.
  void label_paint(Canvas& canvas);
  // The leading picture or glyph.
  void leading_icon_paint(Canvas& canvas, Color text_color);
  // The background of the editbox band; false stops the painting.
  virtual bool background_paint(Canvas& canvas, const LookState& look);
  using Control::background_paint;
  // The text box's highlight set from the selection (or cleared when the
  // selection is not shown); true when a highlight was set.
  bool highlight_apply(const LookState& look);
 protected:
  bool child_background_get(const Control* child, int* element, Point* offset, double* brightness) const override;
  void paint(Canvas& canvas, const LookState& look) override;
  // It covers its field (the inner rectangle and its border); the rest of
  // its rectangle shows the window's background.
  void covered_region_add(Region& region) override;
 public:

  // ======== Scrolling (controls/editbox/editbox_scroll.cpp) ========
  // Scrolls so that the position shows: sideways (not in a wrapping
  // multi-line editbox) and by lines (multi-line). True when it scrolled.
  bool position_reveal(int32_t index);
  bool caret_reveal();
  // While selecting: the anchor, then the caret.
  void selection_reveal();
  bool first_line_scroll(int32_t delta);
  // The key scrolls: a line or a page; with a modifier (1 Shift, 2 Ctrl, 4
  // Alt) to the end or the top.
  void line_down_or_end(int32_t keys);
  void line_up_or_top(int32_t keys);
  void page_down_or_end(int32_t keys);
  void page_up_or_top(int32_t keys);
  void scroll_to_end();
  // Both scrollbars in step with the view, and their steps recomputed.
  void scrollbars_sync();
  void scrollbars_enable(bool on);
  int32_t horizontal_offset_get() const { return text_box.horizontal_scroll; }
  // Through the horizontal scrollbar (with its notice); the view follows.
  void horizontal_offset_set(int32_t offset);

  // ======== Layout and metrics (editbox/editbox_layout.cpp) ========
  // Where the feature buttons stand.
  enum class ButtonPlacement : int32_t {
    RowRight = 0,  // a row at the right end of the text area
    BandBelow = 1, // a band of rows below the text
    BandAbove = 2, // a band of rows above the text
    RowLeft = 3,   // a row at the left end of the text area
  };
  // The label beside (or, with EditOption::LabelOnTop, above) the field
  // (UTF-16); its width is measured once.
  String label;
  // Replaces the label; a shown editbox is measured and laid out again and
  // asks its window for a new arrangement.
  void label_set(const char16_t* text);
  // The number of text lines a multi-line editbox shows (its height).
  int32_t height_lines = 1;
  // The feature buttons (filled by the feature-button concern), where they
  // stand and how many rows a band holds; with the corner option the first
  // one sits in the corner between the scrollbars.
  std::vector<ButtonControl*> feature_buttons;
  // Marks the editbox as holding UTF-16 text; text already held is not
  // converted, so it is called before any text is set.
  void wide_mode_set() { text_width = TextWidth::Wide; }
  // ---- Feature buttons (editbox/feature_buttons.cpp) ----
  // The buttons this editbox made (feature_buttons lists them in display
  // order).
  std::vector<std::unique_ptr<ButtonControl>> feature_buttons_owned;
  // A button that runs the command on this editbox: attached to its
  // window, its subcontrol; a disabled or hidden editbox passes that on.
  ButtonControl* feature_button_add(const char* caption, int32_t command, const char* balloon_text,
                                    FlagWord<FeatureOption> options, Picture* picture, const char* hotkey_text);
  ButtonControl* feature_button_insert(int32_t index, const char* caption, int32_t command, const char* balloon_text,
                                       FlagWord<FeatureOption> options, Picture* picture, const char* hotkey_text);
  ButtonControl* feature_button_get(int32_t index) const;
  void feature_button_pressed_set(bool on, int32_t index);
  // Each button's enabled state from its options (nothing while the
  // editbox itself is disabled).
  void feature_buttons_enable();
 protected:
  // A point on a shown feature button is the button's, not the editbox's:
  // the window's routing passes the editbox over there.
  bool do_hit_test(Point point, int32_t mode) override;
 public:
  // The standard buttons; `type`: 0 caption, 1 caption and picture, 2
  // caption and glyph, 3 picture alone, others as each says.
  ButtonControl* append_button_add(int32_t type);
  ButtonControl* reset_button_add(int32_t type);
  ButtonControl* copy_button_add(int32_t type, FlagWord<FeatureOption> options);
  ButtonControl* help_button_add(int32_t type);
  ButtonControl* paste_button_add();
  // A captionless button opening the context menu (command 11214).
  ButtonControl* menu_button_add(FlagWord<FeatureOption> options);
  // A borderless menu button; alone, it sits in the scrollbars' corner.
  ButtonControl* corner_menu_button_add();
  // The step buttons of a numeric editbox, once.
  int32_t step_mode = 0;
  void step_buttons_add(int32_t mode);
  ButtonPlacement button_placement = ButtonPlacement::RowRight;
  int32_t band_rows = 1;
  bool corner_button = false;
  // What the layout worked out.
  Rect corner_rect;
  Rect frame_rect;
  Rect text_rect;
  Rect leading_rect;
  bool vertical_bar_used = false;
  bool horizontal_bar_used = false;

  // floor(line height x 1.2) with a non-blank label, else 0.
  int label_height();
  // The label's width in the control's font; 0 without a non-blank label
  // or a window.
  int label_width();
  // The rectangle without the caption strip's and the label's room (the
  // label above or beside the field).
  Rect& rect_without_label(Rect& r);
  // Divides the rectangle among the feature buttons, the scrollbars, the
  // leading picture and the text; false without a window or room.
  bool layout();
  bool corner_button_used() const { return corner_button; }
  // A band holds at least one button besides the corner button.
  bool band_used() const;
  // The first button's natural height (the second's with the corner
  // button), 0 without one.
  int band_row_height();
  // Where the text box's first line starts in the control's coordinates:
  // the inner rectangle's corner moved by what the layout put before the
  // text (text margins, a leading picture, buttons inside the frame).
  Point text_origin() const;

 protected:
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
  void do_relayout() override;
  void font_apply(bool from_fit) override;

  // ---- Mouse hooks (controls/editbox/editbox_mouse.cpp) ----
  bool left_press(const MouseEvent& event) override;
  bool left_release(const MouseEvent& event) override;
  bool left_double_click(const MouseEvent& event) override;
  bool mouse_moved(const MouseEvent& event) override;

  // After every character typed by the key map (the combobox completes
  // the text here); the editbox does nothing.
  virtual void after_typing(int32_t character) {}

  // ---- The model's hooks ----
  EditRules edit_rules() const override;
  bool edit_caret_veto(int32_t& position) override;
  void edit_caret_moved(bool refresh) override;
  void edit_text_replaced(int32_t position, int32_t removed, int32_t inserted) override;
  void edit_text_reset() override;
  void edit_selection_changed() override;
  bool edit_width_veto(TextWidth width) override;
  void edit_modified() override;
  void edit_view_get(int32_t& first_line, int32_t& horizontal_scroll) const override;
  void edit_view_set(int32_t first_line, int32_t horizontal_scroll) override;
  void edit_block_rows(std::vector<BlockRow>& rows) override;

  // The natural height of n text lines with the bars, the label, the
  // margins and the border.
  int lines_height_get(int lines);
  // The text box measures on the window's canvas in the control's font;
  // false without a canvas.
  bool text_measure_prepare();

 public:
  // ---- The statistics report (editbox/editbox_statistics.cpp) ----
  // The report lines (UTF-16): the whole text ("All/"), the caret, the
  // selection ("Selection/"); empty for an editbox not displayed or empty.
  void statistics_text(String& wide_out);
  // Shows a report in the report window (with Copy); a null title is "Editbox
  // Statistics". Nothing for an empty report.
  virtual void statistics_show(const String& wide_text, const char* title);
  // Ctrl+S and the statistics command.
  virtual void statistics();

 public:
  int32_t line_count() override;
  int32_t line_of(int32_t position) override;
  int32_t line_start(int32_t line) override;
  int32_t line_shown(int32_t line) override;

 private:
  // The text box is laid out (it has a canvas to measure with).
  bool layout_ready() const { return text_box.canvas != nullptr; }
  // The text-changed steps after the whole text was set.
  void text_changed_steps(bool filter);
  // The text laid out anew (wrapping or the line mode changed), the caret
  // and the view following.
  void text_relayout();
  bool command_text_model(int32_t id);
  // Record Macro and Play Macro (the quick macro).
  bool command_macros(int32_t id);
  bool command_text_tools(int32_t id);
  bool command_speller(int32_t id);
  bool command_search(int32_t id);
  // The engine's run without the busy indicator, and the result put back
  // into the editbox's width (false when it cannot be).
  bool tool_run(const EditTool& tool, FlagWord<ToolRun> flags, int32_t* result);
  bool tool_result_convert(ToolText& result, FlagWord<ToolRun> flags);
  int32_t label_width_cache_ = -1;
  // A position between the two units of a CR LF or LF CR pair moves before
  // the pair.
  int32_t line_break_snap(int32_t position) const;
  // The word around a position that a double click selects.
  bool double_click_word(int32_t position, int32_t& start, int32_t& end);
  // The drag selection's tick: the scroll delay counts down and the
  // selection follows the last pointer position.
  void drag_tick();
  // Caret movement's helpers (controls/editbox/editbox_caret.cpp).
  int32_t word_start_previous(int32_t from) const;
  int32_t word_start_next(int32_t from) const;
  int32_t x_of_position(int32_t position, int32_t line);
  int32_t position_at_x(int32_t line, int32_t x);
  void preferred_x_remember();
  // The rule at the text's limits: true (and a selection without Shift
  // cancelled) when the selection's existence differs from Shift.
  bool caret_limit(bool shift);
  bool keys_extend(FlagWord<KeyModifier> modifiers) const;
  // The caret moved by a key (on a given line when line >= 0), extending
  // or cancelling the selection, and kept in view.
  void caret_moved_by_key(int32_t position, bool extend, int32_t line);
  bool caret_step(bool forward, FlagWord<KeyModifier> modifiers);
  bool caret_vertical(int32_t lines, FlagWord<KeyModifier> modifiers);
  bool caret_page(bool down, FlagWord<KeyModifier> modifiers);
  int32_t visible_line_count();
  bool jump_prompt(bool to_line);
  // A hyperlink message (format with one %s for the link) in the window.
  void hyperlink_message(bool quiet, const char16_t* format, const std::u16string& link);
  int32_t bookmark_caret_ = -1;
  int32_t bookmark_scroll_ = 0;
  int32_t bookmark_line_ = 0;
  int32_t drag_scroll_delay_ = 0;
  // The text drag from here: the dragged range and whether it runs; a drop
  // (its menu) being processed.
  int32_t drag_range_low_ = 0;
  int32_t drag_range_high_ = 0;
  bool dragging_text_ = false;
  bool drop_running_ = false;
  bool drag_had_capture_ = false;
  Point drag_point_;

 protected:
  // Control's hooks this class answers.
  int window_attach_after(ControlHost* host) override;
  bool command_dispatch(int32_t id) override;
  // ---- Keys (editbox/editbox_keys.cpp) ----
  // The editbox's key map: macros, Alt keys, the caret and the selection,
  // the command keys, editing and typing. A refused key beeps and counts
  // as handled.
  bool key_down(const KeyEvent& event) override;
  // Gaining the focus shows the caret (while displayed); losing it hides
  // the caret.
  void focus_changed(bool gained) override;
  // The focus arrived by Tab or by a checkbox's focus move: the editable
  // text is selected (select_on_focus).
  void focus_given_by_checkbox() override { select_on_focus(); }
  // ---- Mouse (editbox/editbox_mouse.cpp) ----
  // A middle click in a writable editbox pastes the primary selection (the
  // text selected last, here or in another program) where it is clicked.
  bool middle_click(const MouseEvent& event) override;
  void tick(uint32_t now) override;
  // ---- The right button, cursor, mnemonic and notices (controls/editbox/editbox_pointer.cpp) ----
  // A right press on the selection arms a drag of the selected text (when
  // the setting lets text be dragged; never from a password field).
  bool right_press(const MouseEvent& event) override;
  // With RightClickMovesCaret, a plain right click without a selection
  // puts the caret there; the context menu opens either way.
  bool right_click(const MouseEvent& event) override;
  // The tab distance follows its settings; the step buttons their glyphs.
  void setting_changed(uint32_t code, int32_t index) override;
  void notice_scrollbar_changed(Scrollbar* scrollbar) override;
  // A click on one of its buttons is its owner's to hear too.
  void button_left_click(ButtonControl* button, const MouseEvent& event) override;
  void button_right_click(ButtonControl* button, const MouseEvent& event) override;
  void displayed_after(bool on) override;
  void enabled_changed(bool enabled) override;

 public:
  // ---- Printing (the pages are tools/print/'s) ----
  // Offers a print job to the class before the print options open: true
  // when the class printed it by itself.
  bool print_by_class(PrintJob& job) { return print_hook(&job); }

 protected:
  // A class that prints its own way (a rich text, a document) takes the
  // job here; the editbox leaves it to the text printing.
  virtual bool print_hook(PrintJob* job) { return false; }
};

class TextControl : public Editbox {
 public:
  int32_t text_options = 0;

  TextControl();
  TextControl(const TextControl& other);

  // ======== Metrics (editbox/editbox_layout.cpp) ========
  // The option bit of a text kept on one line.
  static constexpr int32_t kTextSingleLine = 0x1;
 protected:
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
 public:

  // ======== Looks and value (controls/editbox/editbox_text.cpp) ========
  double font_scale = 1.0;
  char text_style = 'a';  // 'a' normal, 'b' the alternative style
  double line_spacing_factor = 1.0;
  double paragraph_spacing_factor = 1.0;
  void large_set();
  void medium_set();
  // The alternative text style, then the text.
  void text_alt_set(const char* text);
  // A text's spacing is its style's (line_spacing_factor), whatever the
  // setting and the mode.
  void line_spacing_apply() override;
 protected:
  bool do_value_is_default() const override { return true; }

  // Control's hooks this class answers.
  // ---- Keys (editbox/editbox_keys.cpp) ----
  // A read-only text takes navigation, copy, search and its click keys.
  bool key_down(const KeyEvent& event) override;
};
