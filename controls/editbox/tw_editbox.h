// Editbox and the label made of it, TextControl. This file holds their
// members, copies and the editbox's change reports; the text model (caret,
// selection, undo, filters, feature buttons) and the editbox commands come
// with the editbox concerns (controls/README.md).
#pragma once

#include <cfloat>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "draw/tw_margins.h"
#include "draw/tw_surface_objects.h"
#include "draw/tw_text_box.h"

// The first option word of an editbox.
enum class EditOption : uint32_t {
  None = 0,
  SelectOnFocus = 0x1,
  Tabs = 0x4,
  LabelOnTop = 0x8,      // the label stands above the field, not beside it
  NoCaret = 0x10,
  LabelWordWrap = 0x20,  // set on labels
  ForceLower = 0x40,
  ForceUpper = 0x80,
  DragSelect = 0x100,
  MultiLine = 0x200,
  ReadOnly = 0x400,
  LabelLayout = 0x800,   // set on labels
  WordWrapOff = 0x1000,
  AlwaysOvertype = 0x2000,
  NextButtonGroup = 0x4000,  // the next feature button starts a group
  LabelText = 0x8000,        // set on labels
  ComboPart = 0x40000,       // the edit part of a combobox
  NoCaseConversion = 0x80000,
  NoCharacterMap = 0x100000,
  LabelStatic = 0x200000,    // set on labels
  SelectionBlocked = 0x800000,
  FixedGlyphs = 0x1000000,   // set on the glyph chooser
  BrowsePending = 0x2000000,
  AcceptsFiles = 0x8000000,
  PastingBlocked = 0x10000000,
  NoFixedPitchChoice = 0x40000000,
  NoEncodingConversion = 0x80000000,
};
template <>
struct FlagEnumTraits<EditOption> {
  static constexpr bool enabled = true;
};

// The second option word of an editbox.
enum class EditOption2 : uint32_t {
  None = 0,
  NoCalculator = 0x4,
  KeepUnitSuffix = 0x10,
  NoStatistics = 0x20,
  Calendar = 0x80,
  NoSpellCheck = 0x100,
  NoSearch = 0x400,
  CrLfBreaks = 0x1000,
  MacroManagerOff = 0x8000,
  UnicodeItem = 0x10000,
  NoIntegerSteps = 0x40000,
  PasteTrimmed = 0x80000,
  NoSpeech = 0x100000,
  LabelWrap = 0x4000000,  // set on labels
  Standard = 0x80000000,  // set on every editbox at construction
};
template <>
struct FlagEnumTraits<EditOption2> {
  static constexpr bool enabled = true;
};

// Whether an editbox's text is 8-bit or UTF-16.
enum class TextWidth : int32_t {
  Narrow = 1,
  Wide = 2,
};

class Editbox : public Control {
 public:
  TextBox text_box;
  double helper_factor = 0.1;
  String text;
  TextWidth text_width = TextWidth::Narrow;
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

  Editbox();
  Editbox(const Editbox& other);

  bool is_read_only() const { return edit_options.has(EditOption::ReadOnly); }
  bool is_multi_line() const { return edit_options.has(EditOption::MultiLine); }

  void value_text_get(String& out) const override;
  bool text_is_empty() const override { return text.length == 0; }
  bool text_equals(const char* other) const override;
  bool text_equals_nocase(const char* other) const override;
  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;
  bool command_dispatch(int32_t id) override;

  // A programmatic edit begins (with_undo: first an undo record of the
  // text) or ends: this editbox and its owners hear it, then the window.
  void change_begin(bool with_undo);
  void change_end();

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
  // The number of text lines a multi-line editbox shows.
  int32_t line_count = 1;
  // The feature buttons (filled by the feature-button concern), where they
  // stand and how many rows a band holds; with the corner option the first
  // one sits in the corner between the scrollbars.
  std::vector<ButtonControl*> feature_buttons;
  ButtonPlacement button_placement = ButtonPlacement::RowRight;
  int32_t band_rows = 1;
  bool corner_button = false;
  // A leading picture (not owned) or stock glyph (0: none) before the text.
  Picture* leading_picture = nullptr;
  int32_t leading_glyph = 0;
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
  // The rectangle without the label's room (above or beside the field).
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

  int natural_width_get() override;
  int natural_height_get(int width) override;
  void relayout() override;
  void font_apply(bool from_fit) override;
  void displayed_after(bool on) override;

 protected:
  // The natural height of n text lines with the bars, the label, the
  // margins and the border.
  int lines_height_get(int lines);
  // The text box measures on the window's canvas in the control's font;
  // false without a canvas.
  bool text_measure_prepare();

 private:
  int32_t label_width_cache_ = -1;
};

class TextControl : public Editbox {
 public:
  int32_t text_options = 0;

  TextControl();
  TextControl(const TextControl& other);

  // ======== Metrics (editbox/editbox_layout.cpp) ========
  // The option bit of a text kept on one line.
  static constexpr int32_t kTextSingleLine = 0x1;
  int natural_width_get() override;
  int natural_height_get(int width) override;
};
