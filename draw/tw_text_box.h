// TextBox: the framework's text model with line layout. The text of
// editboxes and text controls, button captions, balloon texts and printed
// text is held in one. The text is 8-bit (the ANSI code page) or UTF-16; it
// is laid out into TextBoxLines on demand (word wrap at a width, hard line
// breaks, tab stops, inline format codes that switch the font style and
// size, justification), with the pixel advance of every text unit kept for
// caret placement, hit testing and drawing.
//
// Layout is lazy and incremental: a query lays out only as far as it needs,
// and an edit re-lays out only the lines it touches; the lines after it are
// kept (moved by the edit's length) from the first line whose start the new
// layout meets in the same format state.
//
// Format codes: with an escape character E set, E followed by B, b, I, i, U,
// u (bold, italic, underline on and off), F, f (the base size x 0.75 or x
// 1.25) or L, C, R (the line left, centred or right) changes the format from
// there on, across lines; EE stands for one E. Codes take no width.
//
// The text box's window side (scrolling a window, the caret) belongs to
// the controls that hold one.
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"
#include "draw/tw_canvas.h"
#include "draw/tw_color.h"
#include "draw/tw_margins.h"


// One laid-out line.
struct TextBoxLine {
  int32_t start = 0;   // text unit index
  int32_t count = 0;   // characters and format-code characters shown
  int32_t length = 0;  // text units up to the next line's start, the line break included
  int32_t width = 0;   // pixels, the trailing overhang included
  int32_t leading_overhang = 0;  // pixels added at the left for a first character with a negative A
  int32_t flags = 0;      // style bits at the start, plus kLineCentred / kLineRight
  int32_t end_style = 0;  // style bits at the end
  // The format state at the start and at the end of the line (it carries
  // across lines): style bits, size code (0 the base size, 'F' smaller, 'f'
  // larger) and alignment code (0 the box's own, 1 left, 2 centred, 3
  // right).
  int32_t start_style = 0;
  int32_t start_size = 0;
  int32_t start_align = 0;
  int32_t end_size = 0;
  int32_t end_align = 0;
};
TW_ELEMENT_TYPE_NAME(TextBoxLine, "struct TextBoxLine");

class TextBox {
 public:
  // Text modes.
  static constexpr int kNarrow = 1;
  static constexpr int kWide = 2;
  // Alignments.
  static constexpr int kAlignLeft = 96;
  static constexpr int kAlignCentre = 97;
  static constexpr int kAlignRight = 98;
  static constexpr int kAlignJustifyAll = 99;     // over all characters
  static constexpr int kAlignJustifySpaces = 100;  // at the spaces
  // Line flags beyond the style bits.
  static constexpr int32_t kLineCentred = 0x100;
  static constexpr int32_t kLineRight = 0x200;
  // Tab modes.
  static constexpr int kTabPixels = 0;
  static constexpr int kTabDevicePixels = 1;
  static constexpr int kTabInches = 2;
  static constexpr int kTabAverageChars = 3;
  // Texts shorter than this are laid out anew after an edit.
  static constexpr int kIncrementalMin = 400;
  // Drawing limits: characters (UTF-16 units) and pixels per text call, and
  // the right and bottom end of the drawing area.
  static constexpr int kBatchChars = 500;
  static constexpr int kBatchUnits = 512;
  static constexpr int kBatchPixels = 30000;
  static constexpr int kAreaLimit = 32700;

  // ---- Layout fields ----
  Margins margins;
  String text;
  bool layout_busy = false;
  int32_t text_mode = kNarrow;
  Canvas* canvas = nullptr;
  FontDescriptor font;  // the base font
  int32_t alignment = kAlignLeft;
  int32_t line_limit = INT_MAX;
  int32_t box_height = INT_MAX;
  int32_t wrap_width = INT_MAX;
  bool password = false;
  bool single_line = false;
  double line_spacing = 1.0;
  uint8_t escape = 0;
  double tab_value = 100.0;
  int32_t tab_mode = kTabPixels;
  int32_t first_visible_line = 0;
  bool word_wrap = true;
  bool (*word_break)(int c) = word_break_standard;
  bool scrolling_enabled = false;
  int32_t last_line = -1;
  int32_t font_height = -1;
  int32_t line_height = -1;
  int32_t half_leading = 0;
  ValueVector<int16_t> advances;
  ValueVector<TextBoxLine> lines;

  // ---- Display fields ----
  bool background_fill = false;
  bool vertical_centring = false;
  int32_t horizontal_scroll = 0;
  Color text_color = Color::from_rgb(0, 0, 0);
  Color background_color = Color::from_rgb(255, 255, 255);
  Color selection_text_color = Color::from_rgb(210, 210, 0);
  Color selection_background_color = Color::from_rgb(255, 0, 0);
  int32_t selection_end = INT_MIN;
  int32_t selection_end_line = INT_MIN;
  int32_t selection_start = INT_MIN;
  int32_t selection_start_line = INT_MIN;
  Rect band_first{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  Rect band_middle{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  Rect band_last{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  Point block_corners[2] = {Point(INT_MIN, 0), Point(0, 0)};
  Rect block_rect;

  TextBox();
  TextBox(const TextBox&) = delete;
  TextBox& operator=(const TextBox&) = delete;
  virtual ~TextBox() = default;

  // The standard word-break test: true for the characters of " -;>\t/\\".
  static bool word_break_standard(int c);

  // ---- Text ----
  void text_set(const String& value);
  void text_set_narrow(const char* value);
  void text_set_wide(const char16_t* value);
  void text_append(const char* value);
  void text_append_wide(const char16_t* value);
  // Replaces count units at the position (clamped to the text) by the
  // string, converted to the text mode (ANSI code page; characters it lacks
  // become "?"), then cuts the text to the maximum length.
  void text_insert(const String& value, int position, int count, int maximum_length);
  void text_insert_wide(const String& value, int position, int count, int maximum_length);
  void char_insert(int c, int position);
  void chars_insert_narrow(const char* value, int position);
  void chars_insert_wide(const char16_t* value, int position);
  bool text_erase(int position, int count);
  // The 8-bit text (UTF-16 text converted).
  String text_get() const;
  virtual int length_get() const;
  int char_at(int index) const;
  // Removes trailing blanks, tabs and line breaks; the number removed.
  int trailing_whitespace_trim();
  // Keeps the layout in step with an edit of the text: position and end of
  // the edit (units, before it) and its length change.
  void text_changed(int position, int end, int length_change);

  // ---- Settings ----
  void canvas_set(Canvas* value);
  void font_set(const FontDescriptor& value);
  void font_face_set(const char* face);
  void font_size_set(double points);
  void font_style_set(uint32_t style);
  void line_spacing_set(double value);
  void alignment_set(int value);
  void wrap_width_set(int pixels);
  void tab_set(double value, int mode);
  void first_line_set(int line);
  void scrolling_enable(bool on);
  FontData* font_push(Canvas& on);
  // Over words with the String word operations (flags as they take them).
  void word_next(int& position, uint32_t flags) const;
  void word_previous(int& position, uint32_t flags) const;

  // ---- Layout and queries ----
  bool layout_to(int line, int offset);
  void layout_reset();
  int line_count_get();
  int line_count_visible_get();
  bool line_exists(int line);
  int line_find(int offset);
  int line_start_get(int line);
  int line_end_get(int line);
  int line_char_count_get(int line);
  String line_text_get(int line, bool with_break);
  int font_height_get();
  int line_height_get();
  int line_top_get(int line) { return (line - first_visible_line) * line_height_get(); }
  // n lines: the last one holds its whole font height even where the line
  // spacing packs the lines closer than that.
  int lines_height_get(int n);
  bool line_visible(int line);
  int lines_fit();
  int visible_lines_get();
  int lines_below_get();
  int lines_height_total();
  int height_needed_get();
  int extent_get();
  int extent_needed_get();
  int width_max_get() const;
  int width_max_range(int first, int last) const;
  int width_max_visible();
  int char_at_x(int line, int x);
  int tab_width_get(const FontData* data) const;
  // One format code applied to a format state (B, b, I, i, U, u, F, f, L,
  // C, R); the font codes change the canvas's pushed font.
  struct FormatState {
    uint32_t style = 0;
    int32_t size_code = 0;  // 0, 'F' or 'f'
    int32_t align = 0;      // 0 or kLineCentred / kLineRight
  };
  bool format_code_apply(int letter, FormatState& state, Canvas& on, FontData** current);

  // ---- Drawing (draw/tw_text_box_draw.cpp) ----
  bool draw(Canvas& on, int x, int y);
  void render(Canvas& on, int x, int y, const ValueVector<TextBoxLine>* with_lines,
              const ValueVector<int16_t>* with_advances, Color color, bool plain);
  void lines_draw(Canvas& on, int x, int y, int right_limit, int first, int last,
                  const ValueVector<TextBoxLine>* with_lines, const ValueVector<int16_t>* with_advances, Color color,
                  bool selection);
  bool selection_exists() const;
  // The left edge of a unit in a line: its alignment offset plus the
  // advances before it.
  int unit_x(int line, int index);
  int line_align_offset(const TextBoxLine& l) const;
  // True when the point lies in the block highlight, when there is one;
  // else in one of the selection bands of the last drawing (rectangles with
  // their right and bottom edges); false without a selection.
  bool selection_contains(const Point& point) const;

  // ---- Text positions (the editboxes' caret and mouse hits) ----
  // The character at a unit: the byte of 8-bit text; the UTF-16 unit, or
  // the supplementary code point of a surrogate pair that starts there. 0
  // outside the text and for a box without text.
  int code_point_at(int index) const;
  // The laid-out advances from the start of the index's line up to the
  // index (the line's alignment offset left out); -1 when the layout fails
  // or no line holds it, 0 when the advances do not reach the line. A
  // valid line hint that holds the index saves the search.
  int index_x_get(int index, int line_hint = -1);
  // The laid-out advance of one unit (the overwrite caret's width); -1
  // outside the text or when the layout does not reach it.
  int advance_get(int index);
  // The index's distance from the first unit of its line; -1 when the
  // line is not laid out.
  int column_get(int index);

  // ---- Units (shared by layout and drawing) ----
  // One unit of text as layout sees it: a character (its first UTF-16 unit,
  // a surrogate pair and following combining marks joined to it), a format
  // code (0x10000 + letter), a line break, or a lone escape at the end.
  struct Unit {
    int32_t value = 0;
    int32_t units = 1;
  };
  static constexpr int32_t kUnitBreak = -1;
  static constexpr int32_t kUnitEscapeEnd = -3;
  int unit_raw(int index) const;
  Unit unit_read(int position) const;

 private:
  // The layout was carried to the end of the text.
  bool layout_complete_ = false;

  int wrap_limit() const;
  FontDescriptor state_font(const FormatState& state) const;
  // The format state at a line's start, and at its end with its flags.
  void line_state_open(TextBoxLine& l, const FormatState& state) const;
  void line_state_close(TextBoxLine& l, const FormatState& state) const;
  // The width, overhang and A width of a character unit at a position.
  int unit_width(const Unit& u, int position, FontData* f, int* overhang, int* a_width);
  bool line_break(TextBoxLine& line, int& position, FormatState& state, FontData** current);
  void line_measure(int index, FontData** current);
  void line_justify(int index);
  void advances_fit(int position);
  bool lines_lay(int from_line, int stop_line, int stop_offset, int reuse_from, int length_change, int old_end);
  void layout_drop();
  void text_replace(int position, int count, const String& converted, int maximum_length);
};
