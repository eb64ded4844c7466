// HexView: a read-only hex dump of a block of bytes: an optional offset
// column, the bytes in hexadecimal and the same bytes as characters, one
// line per row of bytes, with a vertical scrollbar.
#pragma once

#include <cstdint>
#include <string>

#include "controls/control/tw_control.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/tw_string.h"

class HexView : public Control {
 public:
  // What the layout makes of a text area: the bytes a line shows and
  // whether the offset column fits.
  struct Geometry {
    int32_t bytes_per_line = 0;
    bool show_offsets = false;
  };

  Scrollbar scrollbar;

  HexView();
  HexView(const HexView& other);

  // Replaces the bytes; the view goes back to the first line.
  void data_set(const String& bytes);
  const String& data() const { return data_; }
  int32_t top_line() const { return top_line_; }
  // Clamped to the lines there are beyond a page (never below 0).
  void top_line_set(int32_t line);
  void scrollbar_update();

  int32_t bytes_per_line() const { return bytes_per_line_; }
  bool show_offsets() const { return show_offsets_; }
  int32_t visible_lines() const { return visible_lines_; }
  // (bytes per line + length) / bytes per line: a length that fills its
  // last line exactly has one more, empty, line; 0 without a line width.
  int32_t line_count() const;

  // The geometry of a text area `width` pixels wide in characters
  // `char_width` pixels wide.
  static Geometry geometry_for(int width, int char_width);
  // The text of one line: "%08X:" with offsets, a 3-character cell per
  // byte of the line, then the bytes as characters (below 32 a blank).
  static std::string line_text(const String& data, int32_t line, int32_t bytes_per_line, bool offsets);

 protected:
  bool do_text_set(const char* text) override;
  int text_length() const override { return data_.length; }

  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;
  void do_relayout() override;
  void paint(Canvas& canvas, const LookState& look) override;
  void notice_scrollbar_changed(Scrollbar* bar) override;
  bool vwheel(const MouseEvent& event, double amount) override;

 private:
  String data_;
  int32_t top_line_ = 0;
  int32_t char_width_ = 0;
  int32_t bytes_per_line_ = 0;
  int32_t line_height_ = 0;
  int32_t visible_lines_ = 0;
  bool show_offsets_ = false;
  Rect text_area_;
};
