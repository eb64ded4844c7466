// Listbox and its entries. This file holds the members, copies and the
// list's reports to its owners and window; the entry operations
// (adding, selecting, sorting, moving, renaming) come with the list
// concerns (controls/README.md).
#pragma once

#include <vector>

#include "controls/control/tw_control.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/tw_owned.h"
#include "draw/tw_margins.h"
#include "draw/tw_picture.h"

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
  CompareNoCase = 0x8,
  FocusRecompute = 0x10,
  PickerEntries = 0x80,      // set on a picker combobox's history list
  UserMoves = 0x200,
  PasteAllowed = 0x2000,
  DropDown = 0x4000,         // the drop-down list of a combobox
  CheckListLook = 0x80000,   // set with the check boxes of a check list
  CheckBoxes = 0x100000,     // check boxes drawn before the entries
  CheckListClick = 0x200000, // set with the check boxes of a check list
  PickerRemember = 0x400000, // set on a picker combobox's history list
  PickerOrder = 0x800000,    // set on a picker combobox's history list
  KeyMovesSingle = 0x10000000,
};
template <>
struct FlagEnumTraits<ListFlag> {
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

// Two texts a list may own (rule of owned records: a copy owns a copy).
struct ListboxTexts {
  String first;
  String second;
};

class Listbox : public Control {
 public:
  std::vector<ListboxEntry> entries;
  Scrollbar scrollbar;
  String texts[3];
  int32_t focus_index = -1;
  int32_t anchor_index = -1;
  FlagWord<ListFlag> list_flags;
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

  // The 8-bit text of the focused entry (empty with none), as UTF-16.
  void value_text_get(String& out) const override;
  // Selects the first entry whose 8-bit text is the text (ignoring case
  // with ListFlag::CompareNoCase): the focused one of a single-selection
  // list, a selected one of a multiple-selection list. False when no entry
  // has the text.
  bool text_set(const char* text) override;
  // The index of the first entry with the 8-bit text (or the UTF-16 text
  // when wide); -1 when none.
  int entry_find_text(const String& text, bool wide) const;
  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;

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
  void paint(Canvas& canvas, const LookState& look) override;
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
  // position the first shown entry.
  void scrollbar_sync();
  // The view follows the scrollbar.
  void notice_scrollbar_changed(Scrollbar* bar) override;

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
  int natural_height_get(int width) override;
  // The root switches the scrollbars on with the control; they stay off
  // until the control's own layout shows them.
  void displayed_after(bool on) override;

  // ---- Value (list/listbox_values.cpp) ----
  ListTextMode text_mode = ListTextMode::Narrow;
  void value_get(Var& out) const override;
  bool value_is_default() const override;
  bool value_reset() override;
  bool value_set(const Var& value) override;

 private:
  bool event_guard_ = false;
};
