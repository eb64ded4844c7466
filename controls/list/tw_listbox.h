// Listbox and its entries. This file holds the members, copies and the
// list's reports to its owners and window; the entry operations
// (adding, selecting, sorting, moving, renaming) come with the list
// concerns (controls/README.md).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control.h"
#include "controls/paint/tw_control_caption.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/tw_owned.h"
#include "draw/tw_margins.h"
#include "draw/tw_picture.h"
#include "window/tw_keys.h"

enum class ListEntryFlag : uint32_t {
  None = 0,
  Selected = 0x1,
  NotJoined = 0x2,  // left out of the joined value text
};
template <>
struct FlagEnumTraits<ListEntryFlag> {
  static constexpr bool enabled = true;
};

// One entry of a list (also of a combobox's drop-down list and of a table
// column's choices).
struct ListboxEntry {
  FlagWord<ListEntryFlag> flags;
  int32_t data = 0;
  int32_t word = 0;
  String text;       // 8-bit
  String text_wide;  // UTF-16
  String text_data;  // a third text
  OwnedPtr<Picture> picture;
  int32_t glyph = -1;
  // ---- Looks (list/listbox_paint.cpp) ----
  Color swatch = Color::none();  // a colour cell before the text; none: no cell
  int32_t text_x = 0;            // where the last paint put the text (for hit tests)

  ListboxEntry() = default;
  ListboxEntry(const ListboxEntry& other) = default;
  // The texts are taken over; the source's are left empty.
  ListboxEntry(ListboxEntry&& other) noexcept;
  ListboxEntry& operator=(const ListboxEntry& other) = default;
  ListboxEntry& operator=(ListboxEntry&& other) noexcept;
};

enum class ListFlag : uint32_t {
  None = 0,
  Sorted = 0x1,
  MultipleSelection = 0x2,
  CompareExact = 0x8,  // entry texts compare unit by unit; clear: ignoring case
  FocusRecompute = 0x10,
  PickerEntries = 0x80,      // set on a picker combobox's history list
  UserMoves = 0x200,
  DataTextExact = 0x4,  // data texts compare unit by unit; clear: ignoring case
  RenameCancelKeeps = 0x20,  // an entry being renamed stays when the rename is cancelled
  PasteAllowed = 0x2000,
  DropDown = 0x4000,         // the drop-down list of a combobox
  DoubleClickEnds = 0x40000, // a double click on an entry ends the dialog that holds the list
  CheckListLook = 0x80000,   // set with the check boxes of a check list
  CheckBoxes = 0x100000,     // check boxes drawn before the entries
  CheckListClick = 0x200000, // set with the check boxes of a check list
  PickerRemember = 0x400000, // set on a picker combobox's history list
  PickerOrder = 0x800000,    // set on a picker combobox's history list
  KeepOtherSelections = 0x200000,  // the same bit: a plain click keeps the other selections
  FromBlock = 0x1000000,  // the entries came from a block of texts
  KeyMovesSingle = 0x10000000,
  // ---- How the list takes the mouse and the keys (list/listbox_input.cpp, list/listbox_keys.cpp) ----
  DeleteKey = 0x80,           // the same bit as PickerEntries: Delete removes the selected entries
  InsertKey = 0x100,          // Insert creates an entry
  RenameOnEnter = 0x400,      // Enter renames the focused entry
  SelectOnPress = 0x800,      // the press selects (otherwise the click)
  NoDragSelect = 0x1000,      // no selecting or hovering while the pointer moves
  EscapeReported = 0x4000,    // the same bit as DropDown: Escape is reported as list event 8
  RightClickKeeps = 0x8000,   // a right click does not select
  DoubleClickRenames = 0x20000,
  WheelByLines = 0x2000000,   // the wheel scrolls the rows directly
  DoubleClickSelects = 0x8000000,  // a double click on an unselected entry goes on after selecting it
  NoSelectAllKey = 0x40000000,     // Ctrl+A selects nothing
};
template <>
struct FlagEnumTraits<ListFlag> {
  static constexpr bool enabled = true;
};

// What the list's context menu offers beyond its keys.
enum class ListMenuOption : uint32_t {
  None = 0,
  Alphabetize = 0x1,  // "Alphabetize list" (for a list that does not keep itself sorted)
  DeleteAll = 0x2,    // "Delete all"
  NoDeselect = 0x4,   // no "Clear selection" and no "Deselect all"
};
template <>
struct FlagEnumTraits<ListMenuOption> {
  static constexpr bool enabled = true;
};

// The value a list gives (the entry texts joined, the checked entries...).
enum class ListValueKind : int32_t {
  FocusedIndex = 0,   // the focused entry's index (-1 none)
  FocusedData = 1,    // the focused entry's data word
  FocusedDataText = 2,  // the focused entry's text, chosen by text
  FocusedText = 3,    // the focused entry's text, chosen by its index
  JoinedTexts = 4,    // the texts, one a line
  QuotedTexts = 5,    // {"a","b"}
  CheckedEntries = 6, // the selection: "*", "!unselected" or "selected"
};

// Which text of the entries a list's value texts take.
enum class ListTextMode : int32_t {
  Narrow = 0,  // the 8-bit text
  Utf8 = 1,    // the UTF-16 text as UTF-8
  Wide = 2,    // the UTF-16 text
};

// How entry_add and the bulk adds take their texts.
enum class ListAddFlag : uint32_t {
  None = 0,
  SkipSameText = 0x1,  // skip when an equal text exists (with First: that entry moves to the top)
  SkipSameValue = 0x2,
  SkipSameData = 0x4,       // skip when an equal data text exists
  Unique = 0x8,             // count the text's trailing number up until it is unique
  Changed = 0x10,           // entries_changed afterwards
  ClearFirst = 0x40,        // bulk: the list is emptied first
  DataInBraces = 0x80,      // bulk: a trailing "{data}" is the data text
  ValueInBrackets = 0x100,  // bulk: a trailing "[n]" is the value
  CommaLine = 0x200,        // delimited: one comma-separated line
  KeepCommas = 0x400,       // ",," stays as it is
  Selected = 0x800,
  First = 0x1000,
  FirstLine = 0x2000,   // bulk: only the first line of each text
  Wide = 0x4000,        // the text is UTF-16
  Utf8 = 0x8000,        // the text is UTF-8 (taken as UTF-16)
  NotJoined = 0x10000,  // the entry is left out of the joined value text
  TrimLeading = 0x20000,
  TrimTrailing = 0x40000,
};
template <>
struct FlagEnumTraits<ListAddFlag> {
  static constexpr bool enabled = true;
};

// How entry_remove takes an entry away.
enum class ListRemoveFlag : uint32_t {
  None = 0,
  Quiet = 0x1,  // no veto and no notices
  KeepFocus = 0x2,
  NoRedraw = 0x4,
  NoChange = 0x8,
};
template <>
struct FlagEnumTraits<ListRemoveFlag> {
  static constexpr bool enabled = true;
};

// How entry_select changes one entry.
enum class ListSelectFlag : uint32_t {
  None = 0,
  Redraw = 0x8,  // the entry is redrawn when it is in view
};
template <>
struct FlagEnumTraits<ListSelectFlag> {
  static constexpr bool enabled = true;
};

// How select_all and select_none change every entry.
enum class ListSelectAllFlag : uint32_t {
  None = 0,
  Quiet = 0x1,          // no list events
  ClearWhenAll = 0x40,  // select_all: when everything is selected, clears it all
};
template <>
struct FlagEnumTraits<ListSelectAllFlag> {
  static constexpr bool enabled = true;
};

// How focus_set treats the selection.
enum class ListFocusFlag : uint32_t {
  None = 0,
  KeepSelection = 0x10,  // the selection stays
  SelectToo = 0x20,      // the new entry is selected too
};
template <>
struct FlagEnumTraits<ListFocusFlag> {
  static constexpr bool enabled = true;
};

// How rename_begin opens an in-place rename.
enum class ListRenameFlag : uint32_t {
  None = 0,
  RemoveOnCancel = 0x1,  // the entry goes when the rename is cancelled or its text refused
  Wait = 0x2,            // the call returns once the rename ended
};
template <>
struct FlagEnumTraits<ListRenameFlag> {
  static constexpr bool enabled = true;
};

// How rename_finish closes it.
enum class ListRenameEndFlag : uint32_t {
  None = 0,
  NoFocusBack = 0x1,  // the list does not take the focus back
};
template <>
struct FlagEnumTraits<ListRenameEndFlag> {
  static constexpr bool enabled = true;
};

// Two texts a list may own (rule of owned records: a copy owns a copy).
struct ListboxTexts {
  String first;
  String second;
};

class Listbox : public Control {
 public:
  std::vector<ListboxEntry> entries;
  Scrollbar scrollbar;
  // The strip across the top (empty text: none).
  ControlCaption caption;
  String texts[3];
  int32_t focus_index = -1;
  int32_t anchor_index = -1;
  FlagWord<ListFlag> list_flags;
  FlagWord<ListMenuOption> menu_options;
  ListValueKind value_kind = ListValueKind::JoinedTexts;
  int32_t value_length_limit = INT32_MAX;
  int32_t list_command = 11000;
  Margins entry_margins;  // cleared
  Margins list_margins{0.15, 0.1, 0.15, 0.1};
  int32_t list_word = 2;
  int32_t rows_visible = 100;
  int32_t hover_index = -32768;
  // ---- Looks and scrolling (list/listbox_paint.cpp, list/listbox_scroll.cpp) ----
  int32_t top_index = 0;       // the first visible entry
  int32_t drop_target = -1;    // the entry a drag would drop on; -1 none
  int32_t dragged_index = -1;  // the entry being moved (not painted); -1 none
  int32_t marker_glyph = 0;    // drawn at the right end of the focused entry; 0 none
  float icon_fraction = 0.1f;  // the margin left around an entry's picture in its cell
  bool icon_column = false;    // always keep a cell for icons
  bool marching_drop = false;  // the drop target's outline marches
  String hint;                 // UTF-16; shown in an empty list
  OwnedPtr<ListboxTexts> owned_texts;
  int32_t columns = 1;

  Listbox();
  Listbox(const Listbox& other);

  // A list of check boxes: multiple selection, boxes before the entries.
  void init_check_list();
  void compact_spacing_set();

 protected:
  // The 8-bit text of the focused entry (empty with none), as UTF-16.
  void do_value_text_get(String& out) const override;
 public:

  // ======== Search (list/listbox_search.cpp) ========
  // Focuses the next entry after the focused one (going round the list
  // once) whose display text holds the search text, ignoring case. Asked
  // anew, or with no text kept yet, a prompt ("Search List") asks for the
  // text first; nothing found says so. False when nothing was focused.
  bool search(bool again);
  // Whether a list search text was kept (the menu then offers to go on).
  static bool search_text_exists();
 protected:
  // Selects the first entry whose 8-bit text is the text (ignoring case
  // unless ListFlag::CompareExact): the focused one of a single-selection
  // list, a selected one of a multiple-selection list. False when no entry
  // has the text.
  bool do_text_set(const char* text) override;
 public:
  // The index of the first entry with the 8-bit text (or the UTF-16 text
  // when wide); -1 when none.
  int entry_find_text(const String& text, bool wide) const;
 protected:
  void subcontrols_register() override;

 public:
  // An entry is about to be removed: this list and its owners hear it,
  // then the window answers (true keeps the entry).
  bool entry_remove_query(int32_t index);
  // An entry was removed: this list, its owners, then the window, whose
  // answer is returned.
  bool entry_removed_notice(int32_t index);
  // A list event told and offered (guarded against re-entry).
  bool event_raise(int32_t event);

  // ======== Painting (list/listbox_paint.cpp) =
  // What a paint works out once for its rows.
  struct RowLook {
    int height = 1;
    Color text;
    Color highlight_text;
    int margin_left = 0;
    int margin_top = 0;
    int box_style = 1;
    Color box_fill;
    Color box_mark;
    int box_inset = 1;
  };
  RowLook row_look;
  // The height of a row: the font's line height and the entry margins.
  int row_height_get(Canvas& canvas);
  // The entries' area: the inner rectangle less the list's padding.
  Rect entries_rect_get(Canvas& canvas);
  // How many rows the content rectangle shows (the last one may be cut).
  int rows_shown_get(Canvas& canvas);
 protected:
  void paint(Canvas& canvas, const LookState& look) override;
  // The list covers its rectangle less the band of feature buttons along
  // its bottom: the window's background shows between the buttons.
  void covered_region_add(Region& region) override;
 public:
  void entries_paint(Canvas& canvas, const LookState& look, const Rect& content);
  // One row; the text colour of the row is passed in.
  virtual void entry_paint(Canvas& canvas, const LookState& look, int32_t index, const Rect& row, Color text);
  // After the row's cells and before its text: the drop target's outline.
  virtual void entry_decorate(Canvas& canvas, int32_t index, const Rect& row, Color text);

  // ======== Scrolling (list/listbox_scroll.cpp) ========
  // The rows the content rectangle shows whole (0 without a window canvas).
  int rows_fitting_get();
  // Scrolls so that the entry shows (RevealMode: 0 least, 1 centred, 2 at
  // the top, 3 at the bottom); nothing unless the list is displayed and
  // shows a row. True when it scrolled.
  bool entry_reveal(int32_t index, int32_t mode);
  void focus_reveal() { focus_reveal_mode(1); }
  void focus_reveal_mode(int32_t mode);
  // The scrollbar in step: range 0 .. entries - 1, page the rows shown,
  // position the first shown entry; the list is laid out again when the
  // entries came to need the scrollbar or stopped needing it.
  void scrollbar_sync();

 protected:
  // ======== Layout (list/listbox_layout.cpp) ========
  // The feature buttons' strip along the bottom, the scrollbar along the
  // right edge while the entries do not fit, the text area left over.
  void do_relayout() override;
 public:
  // The entries are more than the rows the text area shows.
  bool scrollbar_needed();
  // The feature buttons in one row, left to right, in the strip.
  void feature_buttons_place(const Rect& strip);

  // ======== Measures (list/listbox_measures.cpp) ========
  // The height of one entry: the line height and the entry margins (0
  // without a canvas).
  int entry_height_get(Canvas* canvas);
  // The height of the feature-button row: its first feature button's
  // natural height, or 0 when there is none or the list is less than twice
  // that tall.
  int feature_row_height_get();
  // How many entries a list of that height shows: whole ones (rounded
  // down) or including a cut one (rounded up); 0 when an entry has no
  // height. The page forms take the list's own height.
  int entries_fitting(int height);
  int entries_fitting_up(int height);
  int page_entries();
  int page_entries_up();
  // The widest entry text on the canvas (the window's, or the screen's
  // without a window), plus one entry height for the icon when any entry
  // has a picture or a word after its data; 0 when the font cannot be
  // selected.
  int widest_entry_on(Canvas* canvas);
  // The widest entry with the margins and borders, at least the width of
  // the feature-button row.
  int preferred_width(Canvas* canvas);
  // Replaces an entry's 8-bit text and redraws it; false for a bad index.
  bool entry_text_set(int32_t index, const char* text8);

  // ======== Metrics (list/listbox_metrics.cpp) ========
  // The width of the widest entry text in the list's font (0 without a
  // window canvas).
  int widest_entry();
 protected:
  int do_natural_height_get(int width) override;

 public:
  // ======== Entries (list/list_entries.cpp) ========
  // What a text must hold to become an entry: 0 a character other than
  // blanks, 1 anything not empty, 2 anything.
  int32_t text_rule = 2;
  // Asked of every 8-bit text after the rule (it may change the text);
  // false refuses it.
  bool (*text_check)(String& text) = nullptr;

  // Adds one entry (text 8-bit, or UTF-16 / UTF-8 by the flags); the new
  // entry, or null when nothing was added.
  ListboxEntry* entry_add(const void* text, int32_t value, const char* data_text, FlagWord<ListAddFlag> flags);
  ListboxEntry* entry_add_wide(const char16_t* text, int32_t value, const char* data_text,
                               FlagWord<ListAddFlag> flags) {
    return entry_add(text, value, data_text, flags.with(ListAddFlag::Wide));
  }
  // Bulk adds; each runs entries_changed once at the end. Texts are 8-bit
  // unless the flags say UTF-16 (ListAddFlag::Wide, the pointers then point at
  // char16_t) or UTF-8. Without ValueInBrackets the values run on from
  // the entry count; with it the bracketed number sets the value and the
  // run goes on from there.
  void entries_add(const void* const* texts, int32_t count, FlagWord<ListAddFlag> flags);
  void entries_add_list(const std::vector<String>& texts, FlagWord<ListAddFlag> flags);
  void entries_add_args(std::initializer_list<const char*> texts, FlagWord<ListAddFlag> flags) {
    std::vector<const void*> pointers(texts.begin(), texts.end());
    entries_add(pointers.data(), static_cast<int32_t>(pointers.size()), flags);
  }
  // Texts separated by a zero byte (a zero unit with ListAddFlag::Wide), ended by two.
  void entries_add_multistring(const void* block, FlagWord<ListAddFlag> flags);
  // One entry a line (CR, LF, CR LF, LF CR; empty lines too), or with
  // CommaLine the fields of one comma-separated line ("" quotes).
  void entries_add_delimited(const String& text, FlagWord<ListAddFlag> flags);
  // After a change of the entries: the focus is recomputed later, a sorted
  // list sorts, and the list is laid out again and redrawn.
  void entries_changed();
  // A new entry was added (nothing here).
  virtual void entry_added(int32_t index) {}
 protected:
  // Empties the list: no entries, no focus, scrolled to the top.
  void do_clear() override;
  // An item is an entry: its row while it is in view.
  Rect do_item_rect_get(int32_t item) override;
 public:

  // Removes one entry (the owners and the window may veto); false for a bad
  // index or a veto, which leaves the list as it was.
  bool entry_remove(int32_t index, FlagWord<ListRemoveFlag> flags);
  // Every entry whose text an earlier entry already has (compared as the
  // list compares texts, by its text mode) goes, quietly; the first of each
  // text stays and the order is kept. The focus stays on its entry (none
  // when that entry went). The number removed.
  int32_t duplicates_remove();
  // Every entry the owners do not veto, last first; the number removed.
  int32_t entries_remove_all();
  // Every selected entry (in a single-selection list the focused one) the
  // owners do not veto; the number removed.
  int32_t entries_remove_selected();
  // Moves an entry; the ones between shift. A focused entry keeps the focus.
  bool entry_move(int32_t from, int32_t to);
  void hover_set(int32_t index);
  // The row of an entry (canvas coordinates) and whether it is in view.
  Rect entry_rect(int32_t index);
  int row_height();
  bool entry_visible(int32_t index);
  // Asks the window to redraw the entry's row only; false (nothing asked)
  // for an index outside the list or an entry out of view.
  bool entry_invalidate(int32_t index);
  // The rows in view: those that fit the list, or rows_visible without a
  // window canvas.
  int visible_rows_get();
  void entries_visit(const std::function<void(const String&)>& visitor) const;
  void entries_copy_from(const Listbox& other);
  // The display texts, each followed by the separator, as Unicode text on
  // the clipboard.
  bool entries_to_clipboard(const char* separator);

  using Control::text_get;
  // Texts of an entry (copies; empty for a bad index). The display text is
  // the UTF-16 text, or the 8-bit text widened with the list's code page.
  String text_get(int32_t index) const;
  String wide_text_get(int32_t index) const;
  String display_text_get(int32_t index) const;
  String data_text_get(int32_t index) const;
  bool data_text_set(int32_t index, const String& text);
  using Control::text_set;
  bool text_set(int32_t index, const char* text);
  bool wide_text_set(int32_t index, const char16_t* text);
  String text_of_data_text(const char* data_text) const { return text_get(index_of_data_text(data_text)); }
  String display_text_of_data_text(const char* data_text) const {
    return display_text_get(index_of_data_text(data_text));
  }
  String text_of_value(int32_t value) const { return text_get(index_of_data(value)); }
  String display_text_of_value(int32_t value) const { return display_text_get(index_of_data(value)); }
  ListboxEntry* entry_at(int32_t index);
  const ListboxEntry* entry_at(int32_t index) const;
  int32_t value_at(int32_t index) const;
  bool index_invalid(int32_t index) const { return index < 0 || index >= static_cast<int32_t>(entries.size()); }
  // 0x80000000 when no entry has the text.
  int32_t value_of_text(const char* text) const;
  // First match after skipping skip_index (-1: none skipped); -1 when none.
  int32_t index_of_text(const char* text, int32_t skip_index = -1) const;
  int32_t index_of_text_wide(const char16_t* text, int32_t skip_index = -1) const;
  int32_t index_of_data_text(const char* data_text) const;
  int32_t index_of_data(int32_t value) const;
  int32_t index_of_number(int32_t n) const;
  // Whether two entry texts are equal by the list's rule.
  bool texts_equal(const String& a, const String& b, bool wide) const;
  // The exact index of an entry text (the drop-down lookups): 8-bit
  // compared exactly; the wide twin compares the UTF-16 text where the
  // entry has one, else the 8-bit text with the argument narrowed.
  int32_t index_of_text_exact(const char* text) const;
  int32_t index_of_text_exact_wide(const char16_t* text) const;
  bool entry_is_selected(int32_t index) const;
  bool value_is_selected(int32_t value) const { return entry_is_selected(index_of_data(value)); }
  int32_t selected_count() const;
  int32_t next_selected(int32_t from) const;
  int32_t previous_selected(int32_t from) const;
  void selection_set_all(bool select, FlagWord<ListSelectAllFlag> flags);

  // ======== Focus, insertion and moving by key (list/list_focus.cpp) ========
  // Reasons of focus and selection changes handed to the list events.
  static constexpr int32_t kReasonKey = 2;
  static constexpr int32_t kReasonLeftClick = 3;
  static constexpr int32_t kReasonDrag = 6;        // the focus follows a held button
  static constexpr int32_t kReasonRightClick = 9;  // keeps a selected entry's multiple selection
  static constexpr int32_t kReasonSelectAll = 10;
  static constexpr int32_t kReasonSelectNone = 11;
  // Where entry_create_by_setting puts a new entry: 0 the start, 2 at the
  // focus, 3 after it, else the end.
  int32_t insert_position = 1;
  int32_t focus_get() const { return focus_index; }
  bool focus_set(int32_t index, int32_t reason, FlagWord<ListFocusFlag> flags);
  bool focus_at_point(int x, int y, int32_t reason);
  // The entry under a point (canvas coordinates), or -1.
  int32_t index_at_point(int x, int y);
  void texts_insert_at_focus(const std::vector<String>& texts);
  void texts_insert(const std::vector<String>& texts, int32_t position);
  bool text_insert(const char* text, int32_t position, int32_t value, const char* data);
  // A new empty entry, renamed in place at once (it goes again when the
  // rename is cancelled or cannot start); the window may refuse it.
  bool entry_create(int32_t position);
  bool entry_create_by_setting();
  bool entry_move_to(int32_t from, int32_t to);
  // Alt with Up, Down, Page Up or Page Down moves the focused entry (with
  // Shift or Ctrl to the end); the window may refuse.
  bool focused_entry_move_by_key(int32_t key, FlagWord<KeyModifier> modifiers);
  // Whether the text passes the list's rule and check hook.
  bool text_acceptable(String& text, bool wide) const;

  // ======== Selection, sorting and the top entry (list/list_selection.cpp) ========
  bool entry_select(int32_t index, bool on, FlagWord<ListSelectFlag> flags);
  bool entry_select_notify(int32_t index, bool on, int32_t reason);
  bool entry_select_by_data(int32_t value, bool on) {
    return entry_select(index_of_data(value), on, ListSelectFlag::Redraw);
  }
  bool entry_select_by_data_text(const char* text, bool on) {
    return entry_select(index_of_data_text(text), on, ListSelectFlag::Redraw);
  }
  bool entry_select_by_text(const char* text, bool on) {
    return entry_select(index_of_text(text), on, ListSelectFlag::Redraw);
  }
  bool entry_select_by_text_wide(const char16_t* text, bool on) {
    return entry_select(index_of_text_wide(text), on, ListSelectFlag::Redraw);
  }
  bool entry_select_by_data_notify(int32_t value, bool on, int32_t reason) {
    return entry_select_notify(index_of_data(value), on, reason);
  }
  bool entry_select_by_text_notify(const char* text, bool on, int32_t reason) {
    return entry_select_notify(index_of_text(text), on, reason);
  }
  bool entry_toggle(int32_t index, int32_t reason);
  void select_all(FlagWord<ListSelectAllFlag> flags);
  bool select_none(FlagWord<ListSelectAllFlag> flags);
  bool range_select(int32_t first, int32_t last, bool on);
  bool all_selected() const;
  // Shift extends, Ctrl toggles; the index clicked or -1.
  int32_t click_select(Point point, FlagWord<KeyModifier> modifiers, int32_t reason);
  bool letter_jump(int32_t character);
  bool best_prefix_select(const char* text);
  ListboxEntry* focused_entry();
  void focused_text_get(String& out) const;
  void focused_data_text_get(String& out) const;
  void focused_display_text_get(String& out) const;
  bool focused_display_text_set(const char* text);
  bool focused_display_text_set_wide(const char16_t* text);
  bool focused_wide_text_set(const char16_t* text);
  void sorted_set(bool on);
  void resort();
  void resort_force();
  void sort_scan();
  // Orders two entries: their display texts, ignoring case unless
  // ListFlag::CompareExact.
  int entries_compare(const ListboxEntry& a, const ListboxEntry& b) const;
  int32_t top_index_max();
  void top_index_set(int32_t index);
  // The scrollbar's page recomputed while it is shown.
  void scrollbar_page_update();

  // ======== Feature buttons (list/list_feature_buttons.cpp) ========
  std::vector<ButtonControl*> feature_buttons;
  std::vector<std::unique_ptr<ButtonControl>> feature_buttons_owned;
  ButtonControl* feature_button_add(const char* caption, int32_t command, const char* balloon_text,
                                    FlagWord<FeatureOption> options, Picture* picture);
  void feature_buttons_enable();
  // The buttons' natural widths together; the first one's height (0 when
  // the list is less than twice as high, or has none).
  int feature_buttons_width();
  int feature_band_height();
  ButtonControl* add_button_add(int32_t type);
  ButtonControl* check_all_button_add(int32_t type);
  ButtonControl* uncheck_all_button_add(int32_t type);
  ButtonControl* delete_button_add(int32_t type);
  ButtonControl* rename_button_add(int32_t type);
  // Move Up and Move Down; the list's entries may then be moved.
  void move_buttons_add(int32_t type);
  ButtonControl* menu_button_add();

  // ======== In-place rename (controls/rename/listbox_rename.cpp) ========
  // An editbox laid over an entry holds its text; Enter commits, Escape
  // cancels. RemoveOnCancel is for a new entry still to be named.
  std::unique_ptr<Control> rename_editor;  // null when no rename runs
  int32_t rename_index = -1;
  bool rename_remove_on_cancel = false;
  bool rename_guard = false;
  // False without a window, for a bad index or when the window refused.
  bool rename_begin(int32_t index, FlagWord<ListRenameFlag> flags, int32_t focus_reason);
  // True when no rename was open or it ended; false when the window vetoed
  // (the editor stays open) or the call re-entered.
  bool rename_finish(bool cancel, FlagWord<ListRenameEndFlag> flags);
  bool is_renaming() const { return rename_editor != nullptr; }

  // ======== Mouse and keys (list/listbox_input.cpp, list/listbox_keys.cpp) ========
  // List events the mouse and the keys report (event_raise).
  static constexpr int32_t kEventDoubleClick = 4;
  static constexpr int32_t kEventEnter = 7;
  static constexpr int32_t kEventEscape = 8;
  // How entries are dragged; kNoDrag: they cannot be.
  static constexpr int32_t kNoDrag = -0x8000;
  int32_t drag_mode = kNoDrag;
  // The effects a drag of entries allows (1 copy, 2 move).
  uint32_t drag_effect = 1;
  // False: the mouse neither selects nor focuses entries (a list that only
  // shows).
  bool mouse_selects = true;
  // The entry under the pointer becomes the hovered entry (hover_set).
  bool hover_tracking = false;
  // A drag selection runs: the pointer extends the selection.
  bool drag_selecting() const { return drag_anchor_ >= 0; }

  // ======== The balloon of a clipped entry (list/listbox_balloon.cpp) ========
  // Whether the list cuts off an entry's text at its right edge, and then
  // the whole text (8-bit, or UTF-16 after FF FE). False when the text
  // fits, when the entry has none, or for an entry of two columns.
  bool entry_text_clipped(int32_t index, String* text);

 protected:
  // ---- Drag and drop (list/listbox_drag.cpp) ----
  // With a drag format, the selected entries are dragged out (a press on
  // an entry that is not selected in a multiple-selection list starts a
  // drag selection instead); a move takes them away afterwards. CF_TEXT
  // gives one text a line (UTF-16 in wide text mode), CF_HDROP the texts as
  // a list of names.
  bool accepts_drop() const override;
  bool drag_over(DropEvent& event) override;
  bool drag_start(Point press, int32_t button) override;
  void drag_finished(const DragData& data) override;
 public:
  // The selected entries' texts in the drag format; false when none.
  virtual bool drag_text_get(DragData& data);
  // True refuses the drag of the data.
  virtual bool drag_veto(const DragData& data) { return false; }
  // Ctrl+V: the clipboard's lines become entries (empty lines left out) in
  // a list that allows pasting; otherwise, or with nothing to paste, the
  // refusal beep. True (the key is handled either way).
  bool paste_from_clipboard();
  // Puts the entries in alphabetical order (the list's own comparison); the
  // focus stays on its entry. Nothing for a list that keeps itself sorted.
  void alphabetize();

  // ---- Reports (list/listbox_statistics.cpp) ----
  // The entries and their lengths, in the report window; and the texts that
  // occur more than once, in the text window.
  void statistics_text(String& out8);
  virtual void statistics();
  void duplicates_text(String& wide_out);
  void duplicates_report();

  // ---- Value (list/listbox_values.cpp) ----
  ListTextMode text_mode = ListTextMode::Narrow;
 protected:
  void do_value_get(Var& out) const override;
  bool do_value_is_default() const override;
  bool do_value_reset() override;
  bool do_value_set(const Var& value) override;

  // The list's own keys (list/listbox_keys.cpp); true when handled.
  bool key_down(const KeyEvent& event) override;
  // The mouse (list/listbox_input.cpp).
  bool do_hit_test(Point point, int32_t mode) override;
  bool left_press(const MouseEvent& event) override;
  bool left_release(const MouseEvent& event) override;
  bool left_click(const MouseEvent& event) override;
  bool left_double_click(const MouseEvent& event) override;
  bool right_press(const MouseEvent& event) override;
  bool right_click(const MouseEvent& event) override;
  void mouse_enter(const MouseEvent& event) override;
  void mouse_leave() override;
  bool mouse_moved(const MouseEvent& event) override;
  bool cursor_for_point(Point point) override;
  bool vwheel(const MouseEvent& event, double amount) override;
  // The balloon over an entry whose text is cut off shows that text.
  bool balloon_request_fill(BalloonRequest& request, Point point) override;
  // The list's tick reasons: a drag selection scrolls toward the pointer;
  // the hover ends once the pointer left the list.
  static constexpr uint32_t kTickDragSelect = 1;
  static constexpr uint32_t kTickHover = 2;
  void tick(uint32_t now) override;

 private:
  bool event_guard_ = false;
  // ---- The mouse (list/listbox_input.cpp) ----
  int32_t click_index_ = -1;       // the entry of the last click (for the double click)
  bool focus_moved_ = false;       // the focus followed the held button
  // The press that may start a drag selection: its entry, the entry's row,
  // the time and whether Shift was held; -1: none.
  int32_t press_index_ = -1;
  Rect press_rect_;
  uint32_t press_time_ = 0;
  bool press_shift_ = false;
  // A drag selection: the entry it started on and the entry it was last
  // extended to (-1: none runs); the time of the last auto-scroll step;
  // set when a release ended one (its click selects nothing).
  int32_t drag_range_anchor_ = -1;
  int32_t drag_anchor_ = -1;
  uint32_t drag_step_time_ = 0;
  bool drag_select_ended_ = false;
  bool press_on_part(Point point);
  void drag_select_begin(int32_t current);
  void drag_select_extend(int32_t current);
  void drag_select_end();
  // The entry at a point, clamped to the rows shown (a point above or
  // below the list counts as its first or last shown entry); -1 for an
  // empty list.
  int32_t index_near_point(Point point);
  // The entry last under the pointer, and the entry whose cut-off text
  // the balloon was last asked with (-1: none).
  int32_t balloon_hover_ = -1;
  int32_t balloon_entry_ = -1;
  // The pointer moved to a point: a move onto another entry asks for the
  // balloon again when that entry's text is cut off or the balloon shows
  // the text of the entry left.
  void balloon_entry_track(Point point);
  bool selection_busy_ = false;  // a selection operation runs
  bool focus_busy_ = false;      // focus_set runs
  // Removes the entry at the index with its notices; false when vetoed.
  bool entry_remove_one(int32_t index, bool quiet);
  ListboxEntry* entry_insert_at(int32_t index, ListboxEntry&& entry);

 protected:
  // Control's hooks this class answers.
  // Search (11182) asks for a text, continue (11173) searches again.
  bool command_dispatch(int32_t id) override;
  int window_attach_after(ControlHost* host) override;
  // The view follows the scrollbar.
  void notice_scrollbar_changed(Scrollbar* bar) override;
  // The root switches the scrollbars on with the control; they stay off
  // until the control's own layout shows them.
  void displayed_after(bool on) override;
  // The focus the list gets goes on to an open rename editor; the feature
  // buttons follow the focus and, enabled again, their options.
  void focus_changed(bool gained) override;
  void enabled_changed(bool enabled) override;
};
