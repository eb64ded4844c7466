// RichTextControl: shows a rich-text (RTF) document. The document is read
// by the program's own RTF reader (tools/richtext/tw_rtf_reader.h) and laid
// out into words drawn with their fonts and colours, wrapped to the width,
// with a vertical scrollbar. Links (link fields, and web and mail addresses
// in the text) open on a click, only as the controls' "Visit" allows. A
// read-only control's menu has "Copy", "Print" and "Save as"; an editable
// one takes typing, deleting, Enter and Tab at its caret, moves the caret
// by the keys and the mouse, and undoes with Ctrl+Z.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/tw_string.h"
#include "tools/richtext/tw_rtf_reader.h"

constexpr int32_t kCommandRichCopy = 14900;
constexpr int32_t kCommandRichPrint = 14901;
constexpr int32_t kCommandRichSaveAs = 14902;

class RichTextControl : public Control {
 public:
  // One laid-out piece: a word (with the blanks after it) of one run.
  struct Piece {
    int32_t run = 0;
    std::u16string text;
    std::u16string link;  // empty: no link
    Rect rect;            // in document coordinates (top 0 is the first line)
    size_t start = 0;     // the document position of its first unit
  };
  // One laid-out line: its document positions from `start` up to `end`
  // (the break that ends it, or the first position of the next line).
  struct Line {
    int32_t top = 0;
    int32_t height = 0;
    size_t start = 0;
    size_t end = 0;
    bool broken = false;  // ended by a break run (else wrapped or the last)
    // Positions (offset, x) the words do not give: the line's start and
    // the two sides of each tab.
    std::vector<std::pair<size_t, int32_t>> marks;
  };

  bool read_only = false;
  double preferred_height = 4.5;  // interface units
  double left_margin = 0.3;
  double right_margin = 0.3;
  Scrollbar scrollbar;

  RichTextControl();
  RichTextControl(const RichTextControl& other);

  // Replaces the document; false (and an empty document) when the text is
  // not RTF the reader takes.
  bool rtf_set(const char* rtf);
  const RtfDocument& document() const { return document_; }
  // The document as RTF: as it was set, or written anew after an edit.
  std::string rtf() const;
  const std::vector<Piece>& pieces() const { return pieces_; }
  const std::vector<Line>& lines() const { return lines_; }
  int32_t scroll_top() const { return scroll_top_; }
  void scroll_top_set(int32_t pixels);

  // The three menu actions. Print (tools/richtext/rich_text_print.cpp)
  // goes through the print options window and, when asked for, the
  // preview, as the other controls print; a print that fails says so
  // ("Failed to print."), a cancelled one says nothing.
  bool copy();
  bool print();
  void save_as();
  // The name the printed document carries (UTF-16, "Document" at first);
  // the window may change it before a print.
  String print_name;
  // Writes the document's RTF to the path; reports a failure.
  bool save_to(const String& wide_path);
  // The link under a point of the window, empty for none.
  std::u16string link_at(Point point) const;

  // ---- Selection by whole words (tools/richtext/rich_text_selection.cpp) ----
  // A press and a drag select the words between, Shift with the arrows,
  // Home and End extends, Ctrl+A selects all; Copy (and Ctrl+C) copies
  // the selected words as text, the breaks and tabs between them
  // included, or the whole document without a selection.
  bool has_selection() const { return selection_first() >= 0; }
  // The first and last selected pieces (-1 without a selection).
  int32_t selection_first() const;
  int32_t selection_last() const;
  void select(int32_t anchor, int32_t caret);
  void selection_clear();
  std::u16string selected_text() const;
  // The piece at the point, else the last one before it in reading order
  // (-1 above the first).
  int32_t piece_at_or_before(Point point) const;

  // Lays the document out on the canvas (its fonts and units) in lines of
  // the width, words starting at x = left and the first line at y = 0;
  // the height of all lines.
  int32_t document_lay_out(Canvas& canvas, int32_t left, int32_t width, std::vector<Piece>* pieces,
                           std::vector<Line>* lines) const;
  // Draws a piece with its run's font and colour at (x, y), clipped.
  void piece_draw(Canvas& canvas, const Piece& piece, int32_t x, int32_t y, const Rect& clip) const;

  // ---- Editing (tools/richtext/rich_text_editing.cpp) ----
  // The caret's document position, and where it is drawn in the window
  // (empty while read-only or not laid out).
  size_t caret_position() const { return edit_caret_; }
  void caret_position_set(size_t position);
  Rect caret_rect() const;
  // The document position nearest a point of the window.
  size_t position_at(Point point) const;
  // Types text at the caret (over the selected words); false read-only.
  bool text_type(std::u16string_view text);
  bool undo();
  bool modified() const { return modified_; }

 protected:
  bool do_text_set(const char* text) override { return rtf_set(text); }
  void do_value_text_get(String& out) const override;

  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;
  void do_relayout() override;
  int do_natural_height_get(int width) override;
  void paint(Canvas& canvas, const LookState& look) override;
  bool left_click(const MouseEvent& event) override;
  bool left_press(const MouseEvent& event) override;
  bool left_release(const MouseEvent& event) override;
  bool mouse_moved(const MouseEvent& event) override;
  bool key_down(const KeyEvent& event) override;
  bool cursor_for_point(Point point) override;
  void focus_changed(bool gained) override;
  bool vwheel(const MouseEvent& event, double amount) override;
  void notice_scrollbar_changed(Scrollbar* bar) override;
  bool context_menu_build(Control* origin, int x, int y) override;

 private:
  void layout(Canvas& canvas);
  Rect text_area() const;
  // Pushes a run's font on the canvas (underlined for a link); null when
  // the canvas has none.
  FontData* run_font_push(Canvas& canvas, const RtfRun& run, bool link, bool measure) const;
  // Editing.
  bool edit_key(const KeyEvent& event);
  void edit_begin(bool typing);
  void edited(size_t caret);
  void caret_reveal();
  bool selection_erase();
  size_t line_of(size_t position) const;
  int32_t x_of(size_t position) const;
  size_t position_on_line(size_t line, int32_t x) const;
  size_t line_last(size_t line) const;

  std::string source_;
  RtfDocument document_;
  std::vector<Piece> pieces_;
  int32_t content_height_ = 0;
  int32_t scroll_top_ = 0;
  int32_t laid_width_ = -1;
  int32_t anchor_ = -1;  // the selection's pieces, from the anchor to the caret
  int32_t caret_ = -1;
  bool dragging_ = false;
  bool drag_moved_ = false;
  std::vector<Line> lines_;
  size_t edit_caret_ = 0;
  int32_t caret_x_wanted_ = -1;  // Up and Down keep the caret's column
  bool modified_ = false;
  bool typing_ = false;  // the last edit was typing: more typing joins its undo step
  struct UndoStep {
    RtfDocument document;
    size_t caret = 0;
  };
  std::vector<UndoStep> undo_steps_;

 protected:
  // Control's hooks this class answers.
  bool command_dispatch(int32_t id) override;
};
