// The colour control: the colour and its undo history, the picker, the
// clipboard, the value forms, layout, painting, keys and the menu.
#include <algorithm>
#include <cctype>
#include <string>

#include "controls/control/tw_input_events.h"
#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_var.h"
#include "core/tw_varstore.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_color.h"
#include "tools/color/tw_color_control.h"
#include "window/tw_keys.h"
#include "window/tw_window.h"

namespace {

// Keeps one colour as a number with red in the low byte, together with the earlier colours that
// undo can bring back. The picker, paste, undo and swap all change it through color_set, which
// records the old colour and sends the notices unless its flags say otherwise. Values set by code
// or loaded from a store take the same path with both switched off. Notices and the picker can run
// code that destroys the control, so a ControlRef is checked before members are touched again. The
// parser and the value getters translate between the number and its written forms.
constexpr uint32_t kColorLimit = 0x1000000u;

std::string color_value_ascii(const Var& value) {
  String wide = value.to_wide_string();
  std::string out;
  const char16_t* w = wide.length ? wide.w_str() : u"";
  // Characters outside ASCII become a question mark, which neither text form accepts, so such a
  // value is rejected instead of being misread.
  for (int i = 0; i < wide.length_wide(); ++i) out.push_back(w[i] < 0x80 ? static_cast<char>(w[i]) : '?');
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

uint32_t rgb_word(int r, int g, int b) {
  // Red goes into the low byte: 255, 128, 0 gives 0x0080FF, the reverse of the written order
  // FF8000.
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

}  // namespace

ColorControl::ColorControl() {
  type_set(ControlType::Color);
  cursor_set(ControlCursor::Hand);
  picker_button.icon_set(kColorPickerGlyph);
  picker_button.commands.main = kCommandColorChoose;
  // The button takes no focus, so the keyboard stays with the colour control, whose key_down also
  // opens the picker.
  picker_button.focusable_set(false);
  picker_button.options2_set(ControlOption2::PartOfOwner, true);
  subcontrols_register();
}

ColorControl::ColorControl(const ColorControl& other)
    : Control(other),
      value_format(other.value_format),
      width_units(other.width_units),
      command(other.command),
      picker_button(other.picker_button),
      color_(other.color_),
      history_(other.history_) {
  // The registration refers to the button inside this object, so a copy has to register its own.
  subcontrols_register();
}

void ColorControl::subcontrols_register() { subcontrol_add(&picker_button); }

int ColorControl::window_attach_after(ControlHost* host) {
  // The button is a member and not a child added from outside, so it is passed the host here.
  picker_button.window_set(host);
  return 1;
}

// ---- The colour ----

void ColorControl::history_push(uint32_t color) {
  // A colour is held once, newest first: pushing C onto A, B, C gives C, A, B. When the list is
  // longer than kUndoDepth the oldest entries fall off the end.
  auto found = std::find(history_.begin(), history_.end(), color);
  if (found != history_.end()) history_.erase(found);
  history_.insert(history_.begin(), color);
  if (history_.size() > kUndoDepth) history_.resize(kUndoDepth);
}

void ColorControl::color_set(uint32_t color, FlagWord<ColorSetFlag> flags) {
  // The old colour is recorded before it is overwritten.
  if (!flags.has(ColorSetFlag::NoUndo)) history_push(color_);
  // Only 24 bits are valid; 0x1000000 and above become black.
  color_ = color >= kColorLimit ? 0 : color;
  if (!flags.has(ColorSetFlag::NoNotice)) changed_notice();
}

void ColorControl::changed_notice() {
  // The command and the selection notice can each lead to this control being destroyed, so the
  // reference is asked after both.
  ControlRef self(this);
  // No command is sent for values of 0 or less, nor for 11000; the selection notice goes out
  // regardless.
  if (command > 0 && command != 11000) window_command_send(command, 0);
  if (!self.alive()) return;
  selection_changed_notice();
  if (self.alive()) invalidate();
}

bool ColorControl::undo() {
  if (history_.empty()) return false;
  // The entry is taken off before the colour is set. NoUndo keeps the colour being left out of the
  // history, so repeated undo walks further back and does not flip between two colours. The
  // notices are still sent.
  uint32_t previous = history_.front();
  history_.erase(history_.begin());
  color_set(previous, ColorSetFlag::NoUndo);
  return true;
}

void ColorControl::swap(ColorControl& other) {
  // The other colour is saved first, since the next line overwrites it. Both controls record an
  // undo step and send their notices.
  uint32_t theirs = other.color_;
  other.color_set(color_, ColorSetFlag::None);
  color_set(theirs, ColorSetFlag::None);
}

bool ColorControl::choose() {
  // The flag stops a second picker from opening while one is running. The result tells whether the
  // picker was attempted, not whether the colour changed.
  if (picker_running_ || !is_usable() || !window()) return false;
  balloon_shown_set(false);
  ControlRef self(this);
  picker_running_ = true;
  // The picker starts from the present colour and works on a local copy, so cancelling leaves the
  // control as it was.
  uint32_t chosen = color_;
  bool accepted = false;
  ServiceResult shown = control_services().color_pick(this, rect_screen_get(), chosen, accepted);
  // If the control went away while the picker was open, not even picker_running_ may be written.
  if (!self.alive()) return true;
  picker_running_ = false;
  if (shown == ServiceResult::NotAvailable) {
    if (WindowBase* w = window() ? window()->dialog_owner() : nullptr) w->error_show(kServiceNotAvailableText, "Color");
    return true;
  }
  // Both an undisturbed run and the user's acceptance are needed before the colour changes.
  if (shown == ServiceResult::Done && accepted) color_set(chosen, ColorSetFlag::None);
  return true;
}

bool ColorControl::copy() {
  if (!window()) return false;
  String text;
  Color::from_word(color_).html_format(&text);
  // The colour is stored under the same clipboard format that paste asks for.
  return window()->host_clipboard_data_set(kColorClipboardFormat, text);
}

bool ColorControl::paste() {
  if (!window()) return false;
  String bytes;
  if (!window()->host_clipboard_data_get(kColorClipboardFormat, bytes)) return false;
  // Only the program's own form is taken: "#" and six hexadecimal digits.
  std::string text(bytes.length ? bytes.c_str() : "", bytes.length);
  // The length is checked first, so the digit loop can read positions 1 to 6 without further
  // tests.
  if (text.size() != 7 || text[0] != '#') return false;
  int digits[6];
  for (int i = 0; i < 6; ++i) {
    digits[i] = hex_digit(text[i + 1]);
    if (digits[i] < 0) return false;
  }
  // By now all six digits are valid, so bad text never changes the colour. "#FF8000" gives 255,
  // 128, 0, and the change can be undone.
  color_set(rgb_word(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]),
            ColorSetFlag::None);
  return true;
}

// ---- Values ----

bool ColorControl::color_parse(const Var& value, ColorValueFormat format, uint32_t* color) {
  // On false the caller's colour is left unwritten.
  switch (format) {
    // The number is cut to 32 bits without a range check; color_set then turns anything above 24
    // bits into black, so -1 ends as black.
    case ColorValueFormat::Integer:
      *color = static_cast<uint32_t>(value.to_int64());
      return true;
    case ColorValueFormat::Hex: {
      std::string text = color_value_ascii(value);
      std::string digits;
      for (char c : text) {
        // Blanks and "#" are skipped wherever they stand, so "# FF 80 00" reads like "FF8000".
        if (hex_digit(c) >= 0) {
          digits.push_back(c);
        } else if (c != ' ' && c != '#' && c != '\t') {
          return false;
        }
      }
      if (digits.empty() || digits.size() > 6) return false;
      // Three digits are the short form, each one doubled: 17 times F is 255 and 17 times 8 is
      // 136, so "F80" means FF8800.
      if (digits.size() == 3) {
        *color = rgb_word(hex_digit(digits[0]) * 17, hex_digit(digits[1]) * 17, hex_digit(digits[2]) * 17);
        return true;
      }
      // Other lengths up to six read as one number with leading zeros, so "FF" is 0000FF, a pure
      // blue. The written order has red at the top, and the parts are swapped when the result is
      // put together.
      uint32_t rrggbb = 0;
      for (char c : digits) rrggbb = rrggbb * 16 + static_cast<uint32_t>(hex_digit(c));
      *color = rgb_word((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);
      return true;
    }
    case ColorValueFormat::Decimal: {
      std::string text = color_value_ascii(value);
      int parts[3] = {0, 0, 0};
      int count = 0;
      size_t i = 0;
      while (count < 3) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size() || !isdigit(static_cast<unsigned char>(text[i]))) return false;
        long number = 0;
        while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) {
          // The cap keeps a long run of digits from overflowing while the number still counts as
          // above 255.
          number = std::min(number * 10 + (text[i] - '0'), 100000L);
          ++i;
        }
        parts[count++] = static_cast<int>(number);
        while (i < text.size() && text[i] == ' ') ++i;
        // A comma is required between the numbers but not after the third, where the text must
        // end: "1, 2, 3" passes and "1,2,3," does not.
        if (count < 3) {
          if (i >= text.size() || text[i] != ',') return false;
          ++i;
        }
      }
      if (i != text.size()) return false;
      // A number above 255 gives black, as the stored forms always did.
      if (parts[0] > 255 || parts[1] > 255 || parts[2] > 255) {
        *color = 0;
      } else {
        *color = rgb_word(parts[0], parts[1], parts[2]);
      }
      return true;
    }
  }
  return false;
}

void ColorControl::do_value_get(Var& out) const {
  Color c = Color::from_word(color_);
  String text;
  // The integer form is returned as a number, the two others as text.
  switch (value_format) {
    case ColorValueFormat::Integer:
      out.set_int(static_cast<int32_t>(color_));
      return;
    case ColorValueFormat::Hex:
      c.hex_format(&text);
      break;
    case ColorValueFormat::Decimal:
      c.decimal_format(&text);
      break;
  }
  out.string_take(text);
}

bool ColorControl::do_value_set(const Var& value) {
  uint32_t parsed = 0;
  if (!color_parse(value, value_format, &parsed)) return false;
  // A value set by code leaves no undo step and sends no notice. The repaint that a notice would
  // bring is therefore asked for separately.
  color_set(parsed, ColorSetFlag::NoUndo | ColorSetFlag::NoNotice);
  invalidate();
  return true;
}

void ColorControl::do_value_text_get(String& out) const {
  String narrow;
  // The text is in hexadecimal form whatever value_format says.
  Color::from_word(color_).hex_format(&narrow);
  out.free();
  out.assign_wide(std::u16string(narrow.c_str(), narrow.c_str() + narrow.length).c_str());
}

bool ColorControl::do_value_exchange(VarStore& store) {
  // The name is the key in the store, so a control without one is neither saved nor loaded.
  if (name().is_empty()) return false;
  int stored = static_cast<int>(color_);
  bool found = store.int_exchange(name().c_str(), &stored);
  if (!store.writing) {
    if (found) color_set(static_cast<uint32_t>(stored), ColorSetFlag::NoUndo | ColorSetFlag::NoNotice);
    // Loading starts a new history even when the store had no entry, so undo cannot go back to a
    // colour from before the load.
    history_.clear();
    invalidate();
  }
  return found;
}

// ---- Layout and painting ----

void ColorControl::do_relayout() {
  if (!is_displayed()) return;
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  Rect inner = rect_get();
  inner.deflate(thin_line_width_get(canvas) + border_px() + 1);
  int width = picker_button.natural_width_get();
  Rect button = inner;
  // Edges are inclusive: with an inner area of 0 to 99 and a button 20 wide, the button starts at
  // 80 and the swatch ends at 79. In a narrower control the button takes all the space and the
  // swatch becomes empty.
  button.left = std::max(inner.left, inner.right - width + 1);
  picker_button.rect_set(button);
  picker_button.display_set(true);
  swatch_ = inner;
  swatch_.right = button.left - 1;
  inner_rect_set(swatch_);
}

int ColorControl::do_natural_width_get() {
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  int width = font_units_to_pixels(width_units, canvas);
  // The control's natural height is added to the width as room for the picker button.
  return width + natural_height_get(width);
}

void ColorControl::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  if (r.is_empty()) return;
  Color swatch = Color::from_word(color_);
  // Disabling darkens only the painted swatch; the text below is still made from the stored
  // colour.
  if (!is_enabled()) swatch.brightness_adjust(-0.15);
  Color frame = text_color_get();
  canvas.rect_fill_framed(r, swatch, frame, std::max(1, border_px()));
  // Black or white is chosen against the swatch as painted, after any darkening.
  Color ink = swatch.is_light() ? Color::from_rgb(0, 0, 0) : Color::from_rgb(255, 255, 255);
  String hex;
  Color::from_word(color_).hex_format(&hex);
  // Before the first layout, or with no room beside the button, the text uses the whole rectangle.
  Rect text_area = swatch_.is_empty() ? r : swatch_;
  canvas.text_color_set(ink.word());
  // The font is popped only if selecting it worked, which keeps the canvas's font stack balanced.
  if (font_select(canvas)) {
    canvas.text_draw_aligned(text_area, hex.c_str(), 'a', hex.length, nullptr);
    canvas.font_pop();
  }
  if (has_focus()) {
    Rect outline = text_area;
    outline.deflate(border_px() + 1);
    paint_focus_rect(canvas, outline, ink);
  }
}

// ---- Input ----

bool ColorControl::key_down(const KeyEvent& event) {
  if (event.modifiers.word() == 0 && (event.key == ' ' || event.key == kKeyDown)) {
    choose();
    return true;
  }
  // Ctrl must be the only modifier. The three keys count as handled even when there is nothing to
  // paste or undo.
  if (event.modifiers == KeyModifier::Ctrl) {
    switch (event.key) {
      case 'C': copy(); return true;
      case 'V': paste(); return true;
      case 'Z': undo(); return true;
    }
  }
  return Control::key_down(event);
}

bool ColorControl::left_click(const MouseEvent& event) {
  // A click counts as handled even if the picker could not be opened.
  choose();
  return true;
}

bool ColorControl::context_menu_build(Control* origin, int x, int y) {
  bool built = Control::context_menu_build(origin, x, y);
  // A disabled control keeps just the base menu, with no colour commands.
  if (!is_enabled()) return built;
  context_menu().separator_add();
  context_menu().item_add("Choose color\tSpacebar", kCommandColorChoose, nullptr, MenuOptionFlag::None);
  context_menu().item_add("Copy color\tCtrl+C", kCommandColorCopy, nullptr, MenuOptionFlag::None);
  context_menu().item_add("Paste color\tCtrl+V", kCommandColorPaste, nullptr, MenuOptionFlag::None);
  // Undo goes in as its keystroke: the id is the editboxes' too, and the
  // menu offers a registered id only to the families that take it.
  if (!history_.empty()) context_menu().key_item_add("Undo\tCtrl+Z", 'Z', kKeyFlagCtrl, nullptr, MenuOptionFlag::None);
  return built;
}

bool ColorControl::command_dispatch(int32_t id) {
  // The menu and the picker button reach the same methods as the keys through these ids; other ids
  // go on to the base class.
  switch (id) {
    case kCommandColorChoose: choose(); return true;
    case kCommandColorCopy: copy(); return true;
    case kCommandColorPaste: paste(); return true;
    case kCommandColorUndo: undo(); return true;
  }
  return Control::command_dispatch(id);
}
