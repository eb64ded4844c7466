// The colour picker window: its controls, applying colours, the fields, the
// map, undo, pasting, sampling the screen, and running it.
#include <algorithm>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_clipboard.h"
#include "system/tw_ticks.h"
#include "tools/pickers/tw_color_picker.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

constexpr double kClientWidthUnits = 98.8;
constexpr double kClientHeightUnits = 20.0;
// The two minimums are applied only when a stored width is taken back from the settings.
constexpr int kClientMinimumWidth = 250;
constexpr int kClientMinimumHeight = 100;
constexpr int32_t kCommandUndo = 11222;

ColorPickAnswerHook g_answer_hook = nullptr;
ColorPickerWindowHook g_window_hook = nullptr;

struct FieldText {
  const char* caption;
  const char16_t* balloon_title;
  const char16_t* balloon_text;
};

// The order must match the fields array in controls_make, which pairs the two by index. RGB and
// HSL entries alternate because each row of the form holds one of each.
constexpr FieldText kFieldTexts[6] = {
    {"Red:", u"Red",
     u"This is the red component of the color, represented as a number from 0-255.  It combines with the blue and "
     u"green components to form the color."},
    {"Hue:", u"Hue",
     u"This is the hue component of the color, represented as a number from 0-255.  It combines with the "
     u"saturation and luminosity components to form the color."},
    {"Green:", u"Green",
     u"This is the green component of the color, represented as a number from 0-255.  It combines with the blue "
     u"and red components to form the color."},
    {"Saturation:", u"Saturation",
     u"This is the saturation component of the color, represented as a number from 0-255.  It combines with the "
     u"hue and luminosity components to form the color.  High saturation makes colors vivid, low saturation makes "
     u"colors gray."},
    {"Blue:", u"Blue",
     u"This is the blue component of the color, represented as a number from 0-255.  It combines with the red and "
     u"green components to form the color."},
    {"Luminosity:", u"Luminosity",
     u"This is the luminosity component of the color, represented as a number from 0-255.  It combines with the "
     u"hue and saturation components to form the color.  Luminosity is a synonym for brightness.  The lumnosity "
     u"can also be controlled by the scrollbar to the right of the Color Map."},
};

// Gives -1 for an empty field or a number outside 0 to 255, such as 300. Callers take -1 as "not
// usable yet", so a half-typed field does not change the colour.
int field_int(Editbox* field) {
  String text;
  field->text_get(text);
  text.trim_left_whitespace();
  text.trim_right_whitespace();
  if (text.is_empty()) return -1;
  int value = text.to_int();
  return value < 0 || value > 255 ? -1 : value;
}

// The field is written only when its text differs from the plain decimal form, so a field that
// already shows the value is left alone, while "007" becomes "7".
void field_int_show(Editbox* field, int value) {
  String text;
  text.append_format("%d", value);
  String old;
  field->text_get(old);
  if (old != text) field->text_set(text.c_str());
}

}  // namespace

ColorPicker::ColorPicker() {
  title_set("Color Picker");
  settings_section = "ColorPicker";
  settings_parts = ToolSettingsPart::Options | ToolSettingsPart::ControlStates;
  help_file_set("tarnwick.kpxc");
  help_topic_set("color picker");
  icon_set(&g_picture_color_picker);
  state_words().flags2 |= kState2EscCloses;
  hotkey_add(kKeyF6, KeyModifier::None, kCommandColorBuildCopy);
  help_hotkey_add();
  controls_make();
}

ColorPicker::~ColorPicker() { dialog_clear(); }

void ColorPicker::controls_make() {
  // The controls tell of their first values while they are made.
  updating_ = true;
  map = new ColorMapControl(*this);
  map->balloon_help_set_wide(u"Color Map", u"Click on the Color Map to select a new color.", nullptr);
  form.add(map, LayoutFlag::FixedWidth | LayoutFlag::FillsRowHeight);
  strip = new LuminosityStrip(*this);
  strip->balloon_help_set_wide(u"Luminosity", u"This scrollbar controls the color's brightness.", nullptr);
  form.add(strip, LayoutFlag::FixedWidth | LayoutFlag::FillsRowHeight | LayoutFlag::NoBreak);
  luminosity_bar = form.scrollbar_add(LayoutFlag::FillsRowHeight | LayoutFlag::NoBreak);
  luminosity_bar->vertical_set(true);
  luminosity_bar->state_set(0, 255, 1, 127);
  luminosity_bar->balloon_help_set_wide(u"Luminosity", u"This scrollbar controls the color's brightness.", nullptr);

  form.groupbox_add(LayoutFlag::NoBreak, nullptr, nullptr, nullptr);
  preview = new ColorPreview();
  preview->identifier_set("Color Preview");
  form.add(preview, LayoutFlag::NewRow);
  Editbox** fields[6] = {&red, &hue, &green, &saturation, &blue, &luminosity};
  for (int i = 0; i < 6; ++i) {
    const FieldText& t = kFieldTexts[i];
    // Even indexes start a new row and share label width group 1; odd ones continue the row in
    // group 2. That lines up two columns, RGB on the left and HSL on the right.
    TextControl* label = form.text_add((i % 2 == 0 ? LayoutFlag::NewRow : LayoutFlag::None) | LayoutFlag::FixedWidth |
                                           layout_width_group(i % 2 == 0 ? 1 : 2),
                                       t.caption);
    label->text_style = 'b';
    Editbox* field = form.editbox_add(LayoutFlag::None);
    field->numeric_with_buttons_set(0, 255);
    field->length_limit = 3;
    field->balloon_help_set_wide(t.balloon_title, t.balloon_text, nullptr);
    *fields[i] = field;
  }
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "HTML code:")->text_style = 'b';
  html = form.editbox_add(LayoutFlag::None);
  // Seven characters hold "#" and six hexadecimal digits.
  html->length_limit = 7;
  html->balloon_help_set_wide(u"HTML Code", u"This is the color's hexadecimal representation for HTML or CSS.",
                              nullptr);
  html->feature_button_add("Paste", kCommandColorPaste, "Paste the clipboard into the editbox.", FeatureOption::None,
                           &g_picture_paste, nullptr);
  common = form.drop_list_add(LayoutFlag::NewRow);
  // Sorting means an entry's place says nothing about its colour, so color_changed finds the entry
  // by its data and selection_change_ends reads the colour from there.
  common->list.list_flags.add(ListFlag::Sorted);
  common->colours_fill();
  common->hint.assign_widened_cstr("Common Colors");
  common->balloon_help_set_wide(u"Common Colors", u"Choose from a list of common colors.", nullptr);
  form.container_close();

  form.spacer_add(0.5, LayoutFlag::NewRow | LayoutFlag::NoVerticalGap);
  accept = form.button_add_picture(LayoutFlag::NewRow | LayoutFlag::CentreRow, "Accept", &g_picture_ok);
  accept->commands.main = kCommandOk;
  accept->balloon_help_set_wide(u"Accept", u"Accept this color and close the window.", nullptr);
  cancel = form.button_add_picture(LayoutFlag::None, "Cancel", &g_picture_cancel);
  cancel->commands.main = kCommandCancel;
  cancel->balloon_help_set_wide(u"Cancel", u"Discard this color and close the window.", nullptr);
  undo = form.button_add_picture(LayoutFlag::None, "Undo", &g_picture_undo);
  undo->commands.main = kCommandUndo;
  undo->balloon_help_set_wide(u"Undo", u"Undo the last change.", nullptr);
  help = form.button_add_picture(LayoutFlag::None, "Help", &g_picture_help);
  help->commands.main = kCommandHelp;
  help->balloon_help_set_wide(u"Help", u"Get help on this dialog.", nullptr);
  focus_default_set(accept);
  form.focus_control = red;
  updating_ = false;
}

bool ColorPicker::open(WindowBase* owner_window, FlagWord<ColorPickerFlag> flags) {
  flags_ = flags;
  size_set(kClientWidthUnits, kClientHeightUnits);
  String text("Color Picker");
  if (!subtitle.is_empty()) text.append_format(" - %s", subtitle.c_str());
  title_set(text.c_str());
  if (is_tool()) {
    // A free-standing window: a minimise box, not modal to anyone.
    state_words().style.remove(WindowStyle::Modal);
    state_words().style.remove(WindowStyle::MaximizeBox);
    owner_link_set(nullptr);
  } else {
    owner_link_set(owner_window ? owner_window->root_owner() : nullptr);
  }
  // The window is created only when there is none yet, so opening an open picker again just renews
  // its size, title and owner.
  if (!hwnd() && !create(state_words().style.with(WindowStyle::KeepSize))) return false;
  control_dependencies_apply();
  return true;
}

void ColorPicker::after_create_complete() {
  ToolDialog::after_create_complete();
  // map_press measures its quiet period from this moment.
  opened_tick_ = tick_count_now();
  // What the user typed or clicked before the window came is not for it.
  host_input_discard();
  if (hwnd()) timer_set(kColorSamplePeriodMs, kTimerColorSample);
}

// A tool picker does not count as accepted by its exit code. When answer_check is set, it has the
// last word and may turn the answer either way.
bool ColorPicker::run() {
  int32_t code = modal_loop();
  bool accepted = code == kExitOk && !is_tool();
  if (answer_check) accepted = answer_check(accepted);
  return accepted;
}

void ColorPicker::before_loop() {
  // The hook may drive the picker, close it or even destroy it, which is why the next step first
  // asks whether the window is still alive.
  if (g_window_hook) g_window_hook(*this);
  // Headless nobody can answer: a picker still open is cancelled.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

// ---- Applying colours ----

void ColorPicker::color_set(Color color, bool no_history) {
  // Writing the fields and the list makes them report changes. The updating_ test drops such
  // calls, which would otherwise set the colour again from half-updated fields.
  if (color.is_none() || color == color_ || updating_) return;
  last_set_ = color;
  updating_ = true;
  // The old colour is pushed as well as the new one. Typing and scrolling change color_ without
  // touching the history, so this is where such a colour gets in. After an undo it also puts back
  // the colour on show, which the history's index has already passed.
  if (!no_history) history_.push(color_);
  color_ = color;
  fields_rgb_show();
  fields_hsl_show();
  field_html_show();
  updating_ = false;
  color_changed();
  if (!no_history) history_.push(color_);
}

// Unlike color_set, this neither compares with the current colour nor touches the history: fields
// and listeners are refreshed even when the colour is the same.
void ColorPicker::color_set_direct(Color color) {
  if (color.is_none()) return;
  color_ = color;
  last_set_ = color;
  updating_ = true;
  fields_rgb_show();
  fields_hsl_show();
  field_html_show();
  updating_ = false;
  color_changed();
}

void ColorPicker::fields_rgb_show() {
  if (!red) return;
  field_int_show(red, color_.red);
  field_int_show(green, color_.green);
  field_int_show(blue, color_.blue);
}

void ColorPicker::fields_hsl_show() {
  if (!hue) return;
  ColorHsl hsl = color_hsl_of(color_);
  field_int_show(hue, hsl.hue);
  field_int_show(saturation, hsl.saturation);
  field_int_show(luminosity, hsl.luminosity);
}

void ColorPicker::field_html_show() {
  if (!html) return;
  String text = color_html_text(color_);
  String old;
  html->text_get(old);
  // The colours are compared, not the texts, so a code typed without "#" stays as typed while it
  // means the current colour.
  if (color_html_parse(old) != color_) html->text_set(text.c_str());
}

ColorHsl ColorPicker::fields_hsl_read() {
  return ColorHsl{field_int(hue), field_int(saturation), field_int(luminosity)};
}

// Brings the preview, scrollbar, list and buttons in line with color_. Callers update the
// luminosity field first, because the scrollbar is placed from that field and not from the colour.
void ColorPicker::color_changed() {
  // The caller's value is put back before the changed callback runs. Callers clear updating_
  // first, so the callback may itself call color_set without being ignored.
  const bool was = updating_;
  updating_ = true;
  if (preview) preview->color_set(color_);
  // The scrollbar counts from the top and the brightest value is at the top, so luminosity 200
  // puts it at 55. An unusable field counts as 0.
  if (luminosity_bar) luminosity_bar->position_set(255 - std::max(0, field_int(luminosity)), false);
  if (common) {
    // The list's data holds the colour's low 24 bits. A colour that is not in the list clears both
    // the choice and the shown text.
    int32_t index = common->list.index_of_data(static_cast<int32_t>(color_.word() & 0xFFFFFF));
    if (index != common->entry_focused()) {
      if (index >= 0) {
        common->entry_choose(index);
      } else {
        common->entry_choose(-1);
        common->edit_text_set("");
      }
    }
  }
  updating_ = was;
  if (hwnd()) invalidate();
  control_dependencies_apply();
  if (changed) changed(color_);
}

void ColorPicker::control_dependencies_apply() {
  ToolDialog::control_dependencies_apply();
  // Accept is off in a tool picker, where nobody waits for the answer; command ignores kCommandOk
  // there too.
  if (accept) accept->enable(!is_tool());
  if (undo) undo->enable(!history_.empty());
}

// ---- The fields ----

void ColorPicker::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  // The base class's handler may have destroyed the control, so it is checked before it is
  // compared with the fields.
  if (updating_ || !Control::is_alive(control)) return;
  updating_ = true;
  if (control == red || control == green || control == blue) {
    int r = field_int(red), g = field_int(green), b = field_int(blue);
    // All three fields must be usable. The group being edited is not rewritten, only the other
    // group and the HTML code, so the user's typing is left alone.
    if (r >= 0 && g >= 0 && b >= 0) {
      Color c = Color::from_rgb(r, g, b);
      if (c != color_) {
        color_ = c;
        fields_hsl_show();
        field_html_show();
        updating_ = false;
        color_changed();
      }
    }
  } else if (control == hue || control == saturation || control == luminosity) {
    ColorHsl hsl = fields_hsl_read();
    if (hsl.hue >= 0 && hsl.saturation >= 0 && hsl.luminosity >= 0) {
      // Leaving an HSL field without changing its number must not move the colour, which a plain
      // conversion through rounded values could do.
      Color c = color_of_hsl_keeping(hsl, color_);
      if (c != color_) {
        color_ = c;
        last_set_ = c;
        fields_rgb_show();
        field_html_show();
        updating_ = false;
        color_changed();
      }
    }
  } else if (control == html) {
    String text;
    html->text_get(text);
    Color c = color_html_parse(text);
    // A text that does not parse is left in the field, and the colour stays as it was.
    if (!c.is_none() && c != color_) {
      color_ = c;
      fields_rgb_show();
      fields_hsl_show();
      updating_ = false;
      color_changed();
    }
  }
  updating_ = false;
}

void ColorPicker::scrollbar_changed(Scrollbar* scrollbar) {
  ToolDialog::scrollbar_changed(scrollbar);
  if (scrollbar != luminosity_bar || updating_) return;
  ColorHsl hsl = fields_hsl_read();
  // Position 55 means luminosity 200. Hue and saturation fields that cannot be used count as 0, so
  // the scrollbar works even then.
  hsl.luminosity = 255 - luminosity_bar->position;
  hsl.hue = std::max(0, hsl.hue);
  hsl.saturation = std::max(0, hsl.saturation);
  updating_ = true;
  field_int_show(luminosity, hsl.luminosity);
  updating_ = false;
  // Scrolling changes color_ directly and adds no history entry for the positions passed on the
  // way.
  Color c = color_of_hsl_keeping(hsl, color_);
  if (c == color_) return;
  color_ = c;
  last_set_ = c;
  updating_ = true;
  fields_rgb_show();
  field_html_show();
  updating_ = false;
  color_changed();
}

void ColorPicker::selection_change_ends(Control* control, int32_t reason) {
  ToolDialog::selection_change_ends(control, reason);
  if (control != common || updating_) return;
  int32_t index = common->entry_focused();
  if (index < 0 || index >= static_cast<int32_t>(common->list.entries.size())) return;
  // The mask keeps the 24 colour bits of the entry's data, matching the lookup in color_changed.
  color_set(Color::from_word(static_cast<uint32_t>(common->list.entries[static_cast<size_t>(index)].data) & 0xFFFFFF),
            false);
}

// ---- The map ----

bool ColorPicker::map_press(Point relative, int side, uint32_t now_ms) {
  // A side below 2 would make the divisor below zero or negative. The unsigned subtraction still
  // gives the right elapsed time when the tick counter has wrapped.
  if (side < 2 || now_ms - opened_tick_ < kColorMapQuietMs) return false;
  if (relative.x < 0 || relative.y < 0 || relative.x > side - 1 || relative.y > side - 1) return false;
  const double last = side - 1;
  // Hue runs from left to right and saturation from bottom to top, at a fixed luminosity of one
  // half. With side 101, a press at (25, 10) gives hue 0.25 and saturation 0.9.
  color_set(Color::from_hsl(relative.x / last, (last - relative.y) / last, 0.5), false);
  dragging_ = true;
  return true;
}

// Positions outside the map are clamped to its edge, so a drag goes on there. The colours passed
// are set without history; map_release records the last one.
void ColorPicker::map_drag(Point relative, int side) {
  if (!dragging_ || side < 2) return;
  const double last = side - 1;
  const int x = std::clamp(relative.x, 0, side - 1);
  const int y = std::clamp(relative.y, 0, side - 1);
  color_set(Color::from_hsl(x / last, (last - y) / last, 0.5), true);
}

void ColorPicker::map_release() {
  if (!dragging_) return;
  dragging_ = false;
  // The press has already recorded its own colour, so a click without a drag adds nothing here:
  // push ignores a colour equal to the entry at its index.
  history_.push(color_);
  control_dependencies_apply();
}

// ---- Commands ----

void ColorPicker::history_undo() {
  Color c = history_.undo(color_);
  if (c.is_none()) return;
  // Applied without history, even when it equals the current colour.
  color_ = Color::none();
  color_set(c, true);
}

void ColorPicker::html_paste() {
  html->text_set("");
  String text;
  clipboard_utf8_text_get(&text);
  Color c = color_html_parse(text);
  if (c.is_none()) return;
  color_set(c, false);
}

void ColorPicker::command(int id) {
  switch (id) {
    case kCommandUndo:
      history_undo();
      return;
    case kCommandColorBuildCopy: {
      clipboard_text_set(color_build_text(color_), 0, 0);
      return;
    }
    case kCommandColorPaste:
      html_paste();
      return;
    case kCommandColorSampleOutside:
      sample_outside_ = !sample_outside_;
      return;
    case kCommandColorPreviewClick:
      return;
    case kCommandOk:
      // Returning here keeps a tool picker open; otherwise the base class handles the command.
      if (is_tool()) return;
      break;
  }
  ToolDialog::command(id);
}

// The HTML field's Paste button: its command comes to the window first.
bool ColorPicker::control_command(Control* source, int32_t id) {
  if (id == kCommandColorPaste) {
    html_paste();
    return true;
  }
  return ToolDialog::control_command(source, id);
}

void ColorPicker::window_menu_extend(Menu* menu) {
  menu->option_add_with_data("Sample outside", kCommandColorSampleOutside, &sample_outside_);
}

// "ClientX" is the client width, measured when storing (not while the
// window is minimised); a stored width is taken back when the picker opens.
void ColorPicker::own_settings_exchange(VarStore& store) {
  int width = 0;
  // The width stays 0 when storing without a window or while minimised, and then "ClientX" is not
  // written.
  if (store.writing && hwnd() && !IsIconic(hwnd())) width = client_size_get().width;
  if (!store.writing || width > 0) store.int_exchange("ClientX", &width);
  store.bool_exchange("SampleOutside", &sample_outside_);
  if (!store.writing && width > 0 && hwnd()) {
    // A stored width of 180 is raised to 250. The height is not stored: the current one is kept,
    // but raised to at least 100.
    client_size_set(Size(std::max(width, kClientMinimumWidth), std::max(client_size_get().height, kClientMinimumHeight)));
  }
}

// ---- Sampling the screen ----

void ColorPicker::timer(uint32_t id) {
  if (id != kTimerColorSample) {
    ToolDialog::timer(id);
    return;
  }
  if (!hwnd() || is_closing()) return;
  POINT p{0, 0};
  GetCursorPos(&p);
  SampleTick tick;
  tick.inside = is_under_cursor();
  // The high bit says that the button is down at this moment.
  tick.button_down = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  tick.foreground = GetForegroundWindow() == hwnd();
  tick.sample_outside = sample_outside_;
  // The screen is read only when the pixel can matter. The device context covers the whole screen
  // and must be released on each tick, or they would pile up with the timer.
  if (!tick.inside && sample_outside_) {
    HDC screen = GetDC(nullptr);
    COLORREF pixel = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    // GetPixel answers CLR_INVALID when it cannot read the point; the tick then keeps its initial
    // pixel.
    if (pixel != CLR_INVALID) tick.pixel = Color::from_word(pixel & 0xFFFFFF);
  }
  sample_tick(tick);
}

void ColorPicker::sample_tick(const SampleTick& tick) {
  SampleAction action = sampler_.tick(tick, color_);
  // The action says whether to record history while color_set asks whether to skip it, hence the
  // negation. Repeated ticks over one colour end in color_set's comparison.
  if (action.apply()) color_set(action.color, !action.with_history);
}

// ---- Asking for a colour ----

bool color_pick(WindowBase* owner, Color& color, FlagWord<ColorPickerFlag> flags, const char* subtitle) {
  // An answer hook replaces the whole window. Without one, a headless run needs the window hook to
  // drive the picker; otherwise the answer is no at once.
  if (g_answer_hook) return g_answer_hook(owner, color);
  if (window_system_is_headless() && !g_window_hook) return false;
  ColorPicker picker;
  if (subtitle) picker.subtitle = String(subtitle);
  if (!picker.open(owner, flags)) return false;
  // The starting colour is set with history so that undo can return to it. No colour starts as
  // black, but the caller's variable is written only on acceptance.
  picker.color_set(color.is_none() ? Color::from_rgb(0, 0, 0) : color, false);
  bool accepted = picker.run();
  if (accepted) color = picker.color_get();
  return accepted;
}

bool color_picker_tool_open(WindowBase* owner, int command) {
  Color black = Color::from_rgb(0, 0, 0);
  // The chosen colour and the answer are dropped: a tool picker is opened for its own use, and the
  // result is true even if it could not open.
  color_pick(owner, black, ColorPickerFlag::Tool);
  return true;
}

// Returns the hook it replaces, so a caller can put that one back afterwards; null removes the
// hook.
ColorPickAnswerHook color_pick_answer_hook_set(ColorPickAnswerHook hook) {
  ColorPickAnswerHook previous = g_answer_hook;
  g_answer_hook = hook;
  return previous;
}

ColorPickerWindowHook color_picker_window_hook_set(ColorPickerWindowHook hook) {
  ColorPickerWindowHook previous = g_window_hook;
  g_window_hook = hook;
  return previous;
}
