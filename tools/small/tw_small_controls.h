// Small controls the tool windows share: the meter (the progress window's
// bar), the character-set list, the caption strip of the interface editor,
// the outlined text label of the dialog-layout language and the result box
// that shows an outcome in state colours.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "draw/tw_skin_surface.h"

// ---- MeterControl ----
class MeterControl : public PlainControl {
 public:
  double fraction = 0.0;  // kept within 0..1
  bool vertical = false;  // grows from the bottom instead of from the left
  std::vector<double> markers;  // dotted lines across the meter at these fractions

  MeterControl();
  MeterControl(const MeterControl& other) = default;

  // Stores the value clamped to 0..1 and redraws on a change.
  void fraction_set(double value);
  // The flags of the meter painting: 5 vertical / 1 horizontal, + 2 with
  // the black control edge, + 0x1000 when disabled.
  int32_t paint_style() const;
  // Where the dotted line of a marker stands (x for a horizontal meter, y
  // for a vertical one) inside the rectangle.
  static int marker_position(const Rect& inner, bool vertical, double marker);

 protected:
  void do_border_update() override;
  void paint(Canvas& canvas, const LookState& look) override;
};

// ---- CharsetCombobox ----
// A pick-only list of the offered character sets: each entry's text is the
// set's name and its data the set's number; the default value is 1 (the
// default character set).
constexpr int32_t kCommandCharsetShow = 11383;
inline constexpr char kCharsetShowTip[] = "Display the characters in this character set.";

class CharsetCombobox : public Combobox {
 public:
  CharsetCombobox();
  CharsetCombobox(const CharsetCombobox& other) = default;
  Combobox* clone() const override;

  // Fills the list with the offered sets and selects the default set.
  void fill();
  // The selected entry's set, 1 with nothing selected.
  int32_t value() const;

 protected:
  // Control's hooks this class answers.
  // The show-the-characters command opens the character map on the chosen
  // set.
  bool command_dispatch(int32_t id) override;
};

// ---- CaptionStrip ----
constexpr int32_t kCommandCaptionStripClick = 11240;

class CaptionStrip : public PlainControl {
 public:
  Surface surface;
  int32_t fixed_height = INT_MIN;  // INT_MIN: from the font
  double height_scale = 1.0;
  String caption;                  // UTF-16
  uint32_t caption_color = 0xFFFFFFFFu;  // none: the surface's text colour

  CaptionStrip();
  CaptionStrip(const CaptionStrip& other) = default;

 protected:
  bool do_text_set(const char* text) override;  // code page 1252
  bool do_text_set_wide(const char16_t* text) override;
  void do_value_text_get(String& out) const override { out = caption; }
 public:
  void surface_set(const Surface& value);
  void surface_color_set(Color color);

 protected:
  int do_natural_height_get(int width) override;
  void paint(Canvas& canvas, const LookState& look) override;

  // Control's hooks this class answers.
  bool left_click(const MouseEvent& event) override;
};

// ---- FancyTextLabel ----
class FancyTextLabel : public PlainControl {
 public:
  int32_t outline_width = 1;
  String caption;          // UTF-16
  int32_t alignment = 0;   // 97 centred, 98 right, else left

  FancyTextLabel();
  FancyTextLabel(const FancyTextLabel& other) = default;

  // ceil(the canvas's pixels per point x 0.5), within 1..2000.
  static int32_t outline_width_for(double pixels_per_point);
  // Where the text of that extent starts inside the rectangle.
  static Point text_origin(const Rect& rect, Size extent, int32_t alignment);

 protected:
  bool do_text_set(const char* text) override;
  bool do_text_set_wide(const char16_t* text) override;
  void do_value_text_get(String& out) const override { out = caption; }
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
  int do_width_max_get() override { return INT32_MAX; }
  void paint(Canvas& canvas, const LookState& look) override;

  // Control's hooks this class answers.
  int window_attach_after(ControlHost* host) override;
};

// ---- ResultBox ----
class ResultBox : public Editbox {
 public:
  static constexpr int32_t kEditboxKind = 14;
  enum State : int32_t { kFailure = 0, kNeutral = 1, kSuccess = 2 };

  Surface background;
  Color result_text_color;
  int32_t command = 11000;  // run on a click; 11000 none

  ResultBox();
  ResultBox(const ResultBox& other) = default;

  using Control::state_set;
  void state_set(int32_t state);
  void state_text_set(int32_t state, const char* text);
  void state_text_set_wide(int32_t state, const char16_t* text);
  // Success, failure or "n Succeeded, m Failed".
  void result_set(int32_t succeeded, int32_t failed);
  void result_set_wide(int32_t succeeded, int32_t failed, const char16_t* text);

  int32_t editbox_kind() const { return kEditboxKind; }
  bool background_paint(Canvas& canvas, const LookState& look) override;

 protected:
  // Control's hooks this class answers.
  Color do_background_color_get() const override;
  Color do_text_color_get() const override;
  bool left_click(const MouseEvent& event) override;
};
