// EditText: the text model of an editbox, free of any window. It holds the
// text (8-bit in a code page, or UTF-16), the caret, the selection (a stream
// between an anchor and the caret, or a block of columns over several
// lines) and the bounded undo history, and carries out every change of the
// text character by character or piece by piece. One code path serves both
// widths: the algorithms are templates on the code unit, chosen by the
// text's width at run time.
//
// A character is one step for the caret, the selection, deletion and undo:
// a CR LF or LF CR pair and a UTF-16 surrogate pair are one character.
// Positions are indices of code units (bytes of 8-bit text, 16-bit units of
// UTF-16 text) from 0 to the text's length.
//
// The model asks its owner (an Editbox) through virtual hooks for what a
// window decides: the rules in force (edit_rules), a veto on a caret move,
// the layout's lines and block rows, and it reports what changed (the text,
// the caret, the selection) so that the owner can lay out, scroll, redraw
// and tell its window. PlainEditText answers the hooks with plain defaults:
// rules set by hand, logical lines, a character grid for block selections.
//
// An input filter (EditboxFilter, a fixed layout of literal and input
// positions) takes over typing, deleting and the caret's positions while it
// has items.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "controls/editbox/tw_edit_filter.h"
#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"

// Whether an editbox's text is 8-bit or UTF-16.
enum class TextWidth : int32_t {
  Narrow = 1,
  Wide = 2,
};

// The shape of the selection.
enum class SelectionMode : int32_t {
  None = 0,
  Characters = 1,  // a stream selection made by characters
  Words = 2,       // a stream selection made by words (kept while it changes)
  Block = 3,       // a rectangle of columns over several lines
};

// Which characters can be typed.
enum class InputKind : int32_t {
  Free = 0,
  Digits = 1,
  Letters = 2,
  LettersDigits = 3,
  Hex = 4,  // 'o' and 'O' are typed as '0'
  DigitsPoint = 5,
  DigitsMinus = 6,
  DigitsMinusPoint = 7,
  Nothing = 8,
};

// The rules a change obeys; the owner answers them from its options.
struct EditRules {
  bool multi_line = false;
  bool tabs = false;         // tab characters are accepted
  bool force_upper = false;  // typed and set text becomes upper case
  bool force_lower = false;  // ... lower case (upper case wins)
  bool crlf_kept = false;    // line breaks are CR LF (else LF)
  bool selection_blocked = false;
  bool drag_select = false;  // an empty selection left by the mouse is dropped
  bool writable = true;      // neither read-only nor disabled
  bool select_on_paste = false;
  InputKind input_kind = InputKind::Free;
  int32_t limit = INT32_MAX;  // characters (code units)
  int32_t code_page = 1252;   // of 8-bit text
};

// Where the caret, the selection and the view stand: what an undo record
// keeps and restores.
struct CaretState {
  int32_t caret = 0;
  SelectionMode mode = SelectionMode::None;
  int32_t anchor = -1;
  Point block_start;
  Point block_end;
  int32_t first_line = 0;
  int32_t horizontal_scroll = 0;
};

enum class UndoKind : int32_t {
  CaretOnly = 0,
  FullText = 1,
  Piece = 2,  // a piece put in at a position (undone by erasing it)
};

// One record of the undo history.
struct EditboxUndo {
  UndoKind kind = UndoKind::CaretOnly;
  String text;  // the whole text (FullText) or the piece (Piece)
  CaretState caret;
  TextWidth width = TextWidth::Narrow;
  int32_t position = 0;  // Piece: where the piece goes
  int32_t count = 0;     // Piece: how many characters it replaces
};

// The bounds of the undo history: the byte total of the texts it keeps,
// and how many records stay at least and at most.
constexpr int32_t kUndoByteLimit = 2097151;
constexpr int kUndoRecordsKept = 11;
constexpr int kUndoRecordsMax = 100;

// One row of a block selection: the characters [first, end) of a line that
// lie under the block, and the line's first character.
struct BlockRow {
  int32_t first = 0;
  int32_t end = 0;
  int32_t line_start = 0;
};

// Flags of text_insert.
enum class InsertFlag : uint32_t {
  None = 0,
  NoNotify = 0x1,     // no change_begin / change_end
  NoUndo = 0x2,       // no undo record
  Wide = 0x4,         // the text is UTF-16 (else 8-bit)
  OwnWidth = 0x8,     // the text has the model's width
  BlankBefore = 0x10, // a blank first when the character before the caret is no white space
};
template <>
struct FlagEnumTraits<InsertFlag> {
  static constexpr bool enabled = true;
};

// What text_insert does with the caret afterwards.
enum class InsertSelect : int32_t {
  CaretAfter = 0,
  SelectIfSetting = 1,  // select the text when the rules ask to select pasted text
  Select = 2,
};

// Flags of text_append.
enum class AppendFlag : uint32_t {
  None = 0,
  LineBreakFirst = 0x1,  // a multi-line text that does not end with a break gets one first
  Reset = 0x2,           // caret home and the undo history cleared afterwards
};
template <>
struct FlagEnumTraits<AppendFlag> {
  static constexpr bool enabled = true;
};

class EditText {
 public:
  String text;
  TextWidth text_width = TextWidth::Narrow;
  int32_t caret = 0;
  SelectionMode selection_mode = SelectionMode::None;
  int32_t anchor = -1;
  // The corners of a block selection, in text coordinates (the owner's
  // units: pixels in an editbox, columns and lines in the plain model).
  Point block_start;
  Point block_end;
  int32_t caret_minimum = 0;  // the lowest position the caret may take
  int32_t preferred_x = 0;    // the remembered horizontal position of vertical moves
  // The undo history, oldest first; undo_index is the record the next undo
  // applies (-1: none).
  std::vector<EditboxUndo> undo_list;
  int32_t undo_index = -1;
  int32_t undo_suppression = 0;

  EditText() = default;
  // The text, its width and the caret minimum; no selection, no history.
  EditText(const EditText& other);
  EditText& operator=(const EditText&) = delete;
  virtual ~EditText() = default;

  // ======== Units and characters ========
  bool is_wide() const { return text_width == TextWidth::Wide; }
  int32_t text_units() const { return is_wide() ? text.length / 2 : text.length; }
  // The code unit at an index (a byte as 0..255); 0 outside the text.
  int32_t unit_at(int32_t index) const;
  // The position one character on (or back) from a position; the text's
  // ends stop it.
  int32_t char_next(int32_t position) const;
  int32_t char_previous(int32_t position) const;
  // In UTF-16 text, a position on the low half of a surrogate pair moves
  // one unit forward or backward; true when it moved.
  bool surrogate_step(int32_t& position, bool forward) const;
  // The units of a String of another width (or of this width) in this
  // model's width: 8-bit text in the code page, characters that 8-bit text
  // cannot hold as "?".
  void units_from(const String& source, TextWidth source_width, String& out) const;
  // The text (or a range of it) as 8-bit text in the code page / as UTF-16.
  void units_to_narrow(int32_t first, int32_t end, String& out) const;
  void units_to_wide(int32_t first, int32_t end, String& out) const;
  // The text ends with CR or LF.
  bool ends_with_line_break() const;

  // ======== Lines ========
  // Lines as the owner lays them out; the plain model's are the logical
  // lines between line breaks.
  virtual int32_t line_count();
  // The line holding a position (a position at a line's end belongs to that line).
  virtual int32_t line_of(int32_t position);
  // The first position of a line; -1 for a line that does not exist.
  virtual int32_t line_start(int32_t line);
  // The characters of the line without its line break.
  virtual int32_t line_shown(int32_t line);

  // ======== Caret ========
  // The central caret move: a position on the low half of a surrogate pair
  // moves after the pair; the result is kept between the caret minimum and
  // the text length; the owner may veto or change it. True when the asked
  // position differed from the caret (also when vetoed: then false).
  bool caret_set(int32_t position, bool refresh = true);
  // The caret on an explicit line, between the line's start and the end of
  // its shown characters; false for a line that does not exist.
  bool caret_set_on_line(int32_t line, int32_t position, bool refresh);
  // Cancels the selection and puts the caret at the end.
  bool caret_to_end();
  // After the whole text was replaced: the selection cancelled and the
  // caret at its minimum.
  void caret_home_after_text();
  // Moves by delta characters when the target stays in the caret's line.
  bool caret_move_in_line(int32_t delta);
  int32_t caret_column();
  bool caret_at_end() const { return caret >= text_units(); }
  int32_t caret_line();
  // Re-applies the position rules to the caret.
  void caret_clamp();
  bool position_valid(int32_t position) const { return position >= 0 && position <= text_units(); }
  bool caret_valid() const { return position_valid(caret); }
  bool selection_contains(int32_t position) const;
  // The first and last editable positions: 0 and the text length, or
  // the filter's first and last caret positions.
  int32_t filter_first_position() const;
  int32_t filter_last_position() const;

  // ======== Selection ========
  bool selection_exists() const;
  bool selection_marked() const;
  bool selection_active() const;
  bool selection_empty() const;
  bool selection_allowed() const { return !edit_rules().selection_blocked; }
  // A stream selection from the first allowed position to the end of the
  // text or to just before a final line break, either way round.
  bool selection_is_whole_text() const;
  // Anchor (-1 without a stream selection) and caret; false in mode None.
  bool selection_range(int32_t& anchor_out, int32_t& caret_out) const;
  bool selection_range_ordered(int32_t& low, int32_t& high) const;
  // The lower / higher end of a non-empty stream selection, else the caret.
  int32_t selection_start() const;
  int32_t selection_end() const;
  int32_t anchor_get() const { return selection_mode == SelectionMode::None ? -1 : anchor; }
  int32_t anchor_line_get();
  // 0 for a block; the text length without a selection; otherwise the
  // number of characters between anchor and caret.
  int32_t selection_length() const;
  // The lines the selection touches (a block's rows); 0 without one.
  int32_t selection_line_count();
  // The selected text in the model's width (a block's rows each followed
  // by CR LF); empty without a selection.
  void selected_text_get(String& out);
  // The selection, or the whole text without one.
  void selection_or_text_get(String& out);
  // The same as 8-bit text in the code page / as UTF-16.
  void selected_text_get_narrow(String& out);
  void selected_text_get_wide(String& out);
  // Sets anchor and caret (anchor < 0: no selection).
  void selection_set(int32_t anchor_position, int32_t caret_position);
  // Selects the whole text, caret at its end or its start; false for an
  // empty text or when selections are blocked.
  bool select_all(bool caret_at_end);
  // Cancels any selection (stream, empty or block).
  void selection_cancel();
  // The caret to the end (or start) of the selection, which is cancelled;
  // false without a selection.
  bool caret_to_selection_edge(bool to_end);
  // Deletes the selected text; false when nothing was deleted.
  bool selection_delete();
  // With drag selection: an empty stream selection is dropped.
  void empty_selection_drop();
  // The rows of the block selection, top to bottom.
  void block_rows_get(std::vector<BlockRow>& rows);

  // ======== Editing ========
  // A typed character at the caret (over the selection); false when
  // refused.
  bool char_insert(int32_t character);
  // Backspace (backward) or Delete.
  bool char_delete(bool backward);
  // One character typed over the one at the caret.
  bool char_overtype(int32_t character);
  // A text at the caret or over the selection (the String is taken over).
  bool text_insert(String&& insert, FlagWord<InsertFlag> flags, InsertSelect select);
  // text_insert over a marked selection; false without one.
  bool selection_replace(const String& narrow);
  bool selection_replace_wide(const String& wide);
  // Deletes the characters first..last (inclusive), clamped to the text.
  bool range_delete(int32_t first, int32_t last, bool notify);
  // Replaces count characters at the position (8-bit or UTF-16 text).
  bool range_replace(const String& narrow, int32_t position, int32_t count, bool notify);
  bool range_replace_wide(const String& wide, int32_t position, int32_t count, bool notify);
  // Appends at the end (the String is taken over).
  bool text_append(String&& narrow, FlagWord<AppendFlag> flags);
  bool text_append_wide(String&& wide, FlagWord<AppendFlag> flags);
  // Cuts the text after that many characters.
  void text_truncate(int32_t length);
  // A copy of the caret's line (or of the selection) after it.
  void line_duplicate();
  // The whole text converted to the other width, as one undoable change.
  bool width_toggle();
  // The whole text replaced by units of the given width (no undo, no
  // notices): the primitive of the text setters.
  void text_replace_whole(String&& units, TextWidth width);

  // ======== Change brackets ========
  // Around every change: begin (recording an undo step first when asked),
  // end. The owner adds its notices.
  virtual void change_begin(bool with_undo);
  virtual void change_end() {}

  // ======== Undo ========
  // A new record of the caret state at the end of the history (the redo
  // side dropped, the history trimmed); null while suppressed.
  EditboxUndo* undo_record();
  // undo_record with the whole text copied into it.
  EditboxUndo* undo_snapshot();
  bool undo();
  bool redo();
  // There is a step to undo / to redo (what undo and redo would take).
  bool undo_possible() const { return undo_index >= 0 && undo_index < static_cast<int32_t>(undo_list.size()); }
  bool redo_possible() const { return undo_index >= -2 && undo_index < static_cast<int32_t>(undo_list.size()) - 2; }
  void undo_clear();
  void undo_suppress() { ++undo_suppression; }
  void undo_resume() {
    if (undo_suppression > 0) --undo_suppression;
  }
  // Drops the newest record (a change that did not happen after all).
  void undo_withdraw();
  CaretState caret_state_get() const;
  void caret_state_set(const CaretState& state);

  // ======== The input filter (controls/editbox/edit_filter_editing.cpp) ========
  // The layout in force; empty: none.
  EditboxFilter filter;
  bool filter_active() const { return filter.active(); }
  // The text as the filter sees it: one 16-bit unit per position.
  std::u16string filter_text_get() const;
  // The filter's empty layout in the model's width (empty without one).
  void filter_template(String& out) const;
  // Lays the text into the filter (the filter's empty layout when it does
  // not fit), keeping the caret on an allowed position; no undo record.
  void filter_reapply();
  // The filter's typing (push along, or overtype), then a literal typed
  // jumps past its position; false when refused.
  bool filter_char_type(int32_t character, bool overtype);
  // A piece of text (units of the model's width) typed into the layout
  // character by character; false when none was taken.
  bool filter_units_type(const String& units);
  // Backspace (backward) or Delete; false when nothing was deleted.
  bool filter_char_delete(bool backward);
  // The positions first..last deleted, the caret where the filter says.
  bool filter_range_delete(int32_t first, int32_t last);
  // The sign key toggles the sign; the text is put back without an undo
  // record, the caret stays and the selection is cancelled.
  bool filter_sign_key(int32_t key);
  bool filter_sign_set(bool shown);

  // ======== Filters ========
  // Prepares a whole text for the model: the single-line rule, the forced
  // case and the input kind (the owner may filter otherwise).
  virtual void text_filter_units(String& units, TextWidth width);
  // Whether the input kind lets the character be typed.
  static bool input_kind_accepts(InputKind kind, int32_t character);

 protected:
  // ---- What the owner answers ----
  virtual EditRules edit_rules() const = 0;
  // The owner's veto on a caret move (true vetoes; it may change the
  // position instead).
  virtual bool edit_caret_veto(int32_t& position) { return false; }
  // The caret moved: scroll it into view and show it (refresh: even when
  // nothing scrolled).
  virtual void edit_caret_moved(bool refresh) {}
  // Units [position, position + removed) became `inserted` units.
  virtual void edit_text_replaced(int32_t position, int32_t removed, int32_t inserted) {}
  // The whole text, and perhaps its width, was replaced.
  virtual void edit_text_reset() {}
  virtual void edit_selection_changed() {}
  // Before undo changes the text's width: true refuses.
  virtual bool edit_width_veto(TextWidth width) { return false; }
  virtual void edit_modified() {}
  virtual void edit_view_get(int32_t& first_line, int32_t& horizontal_scroll) const;
  virtual void edit_view_set(int32_t first_line, int32_t horizontal_scroll);
  // The rows under the block corners; the plain model takes x as a column
  // and y as a line.
  virtual void edit_block_rows(std::vector<BlockRow>& rows);

  int32_t caret_line_cache_ = -1;

 private:
  int32_t view_first_line_ = 0;
  int32_t view_scroll_ = 0;

  // The common end of caret_set and caret_set_on_line.
  bool caret_store(int32_t position, bool refresh, int32_t line);
  // Replaces units without undo or notices: the text's length limit cuts
  // the inserted units at a character boundary. False for a bad range.
  bool units_replace(int32_t position, int32_t count, const String& units);
  // Appends units of the model's width (filtered first).
  bool units_append(String&& units, FlagWord<AppendFlag> flags);
  // The selection reset without notices.
  void selection_clear_quiet();
  bool undo_apply(const EditboxUndo& record, bool forward);
  void undo_trim();
  bool block_delete();
  bool block_insert(const String& units);
  // A line break in the model's width: CR LF or LF by the rules.
  void line_break_units(String& out);
  // The filter's result put in as one change (undo: with a record first),
  // the caret at a position.
  void filter_text_put(const std::u16string& after, int32_t caret_after, bool undo);
};

// The model with plain answers: rules set by hand, logical lines, a
// character grid for block selections. Tests and fuzzing use it.
class PlainEditText : public EditText {
 public:
  EditRules rules;

 protected:
  EditRules edit_rules() const override { return rules; }
};
