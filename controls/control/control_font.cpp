// A control's font and text encoding: the control font setting with the
// control's own choices (face, scale, style, character set, size class),
// the font-size groups, the line height and the code page of its 8-bit
// text. The ANSI code page is 1252; nothing here asks the system.
#include <algorithm>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"
#include "storage/tw_settings_access.h"
#include "system/tw_codepage.h"

namespace {

constexpr int32_t kFontDefaultCharset = 1;
constexpr int32_t kFontAnsiCharset = 0;
constexpr uint32_t kFontStyleFromSetting = 0x3;  // bold and italics

}  // namespace

void Control::font_spec_default_get(FontDescriptor& out) const {
  String face;
  uint32_t style = 0;
  if (options_has(ControlOption::FixedPitch)) {
    fixed_control_font_face_get(&face);
    // Only bold and italics are taken from the setting; its other style bits are dropped.
    style = static_cast<uint32_t>(fixed_control_font_style_get()) & kFontStyleFromSetting;
  } else {
    control_font_face_get(&face);
    style = static_cast<uint32_t>(control_font_style_get()) & kFontStyleFromSetting;
  }
  out.face = face;
  // The limit applies to the setting alone. font_spec_get multiplies afterwards, so 200 with size
  // class 3 can still become 340.
  out.size = std::clamp(control_font_size_get(), 2.0, 200.0);
  out.style = style;
  out.charset = control_font_charset_get();
  out.orientation = 0;
  out.escapement = 0;
}

double Control::font_size_factor() const {
  double factor = 1.0;
  switch (size_group_.size_class) {
    case -2: factor = 0.65; break;
    case -1: factor = 0.85; break;
    case 1: factor = 1.2; break;
    case 2: factor = 1.4; break;
    case 3: factor = 1.7; break;
    default: break;
  }
  // The control's own scale and its class multiply: a scale of 1.4 in class 2 gives 1.96, so a 10
  // point setting becomes 19.6. Class 0 and unlisted classes count as 1.
  return font_choice_.scale * factor;
}

// Starts from the settings and lays the control's own choices over them; an empty face, a zero
// style mask and a character set of -1 each mean no choice. It only fills `out`; font_spec_apply
// makes it the control's font.
void Control::font_spec_get(FontDescriptor& out) const {
  font_spec_default_get(out);
  if (!font_choice_.face.is_empty()) out.face = font_choice_.face;
  out.size *= font_size_factor();
  if (font_choice_.style_mask != 0) {
    // The mask says which bits the control decides; the rest follow the setting. With mask 1, bits
    // 0 and a setting of 3 the result is 2: the first bit is forced off and the second kept.
    out.style = (font_choice_.style_mask & font_choice_.style_bits) | (~font_choice_.style_mask & out.style);
  }
  if (font_choice_.charset_override != -1) out.charset = font_choice_.charset_override;
}

void Control::font_spec_apply(const FontDescriptor& spec) {
  // An equal font returns early, which spares the control the work of font_apply.
  if (options_has(ControlOption::FontLocked) || FontDescriptor::equals(spec, font_)) return;
  font_ = spec;
  // The cached code page belongs to the old font's character set and must be worked out again.
  code_page_ = -1;
  font_apply(false);
}

void Control::font_copy_from(const Control* other) {
  if (other) font_spec_apply(other->font_);
}

uint32_t Control::font_style_bits_add(uint32_t bits) {
  font_choice_.style_bits |= bits;
  // Setting the mask along with the bits makes these styles hold against the setting.
  font_choice_.style_mask |= bits;
  return bits;
}

void Control::fixed_pitch_set(bool on) { options_set(ControlOption::FixedPitch, on); }

void Control::heavy_font_set() {
  font_choice_.face = "Arial Black";
  font_style_bits_add(kFontHeavy);
  font_choice_.scale = 1.4;
}

// Pushes the font on the canvas, so the caller has to pop it when done.
FontData* Control::font_select(Canvas& canvas) { return canvas.font_push(font_, true); }

int32_t Control::charset_effective_get() const {
  // The default character set is the ANSI code page's, and that is 1252.
  return font_.charset == kFontDefaultCharset ? kFontAnsiCharset : font_.charset;
}

int32_t Control::code_page_get() const {
  // -1 marks a code page not yet worked out. Whatever changes the font or its character set must
  // put it back, or text would be converted with the old one.
  if (code_page_ != -1) return code_page_;
  int32_t code_page = -1;
  if (font_.charset != kFontDefaultCharset && font_.charset != -1) code_page = charset_code_page_get(font_.charset);
  // The default set, an unset one or one without a code page falls back to the control font
  // setting's code page.
  if (code_page <= 0) code_page = control_font_code_page_get();
  code_page_ = code_page;
  return code_page_;
}

bool Control::charset_override_set(int32_t charset) {
  // True tells the caller that the choice changed. The font itself keeps its old character set
  // until a new spec is applied.
  if (font_choice_.charset_override == charset) return false;
  font_choice_.charset_override = charset;
  code_page_ = -1;
  return true;
}

void Control::line_height_measure(Canvas& canvas) {
  FontData* data = canvas.font_push(font_, true);
  // A failed push left nothing to pop; the height of 1 keeps line_height_ from being zero for code
  // that divides by it.
  if (!data) {
    line_height_ = 1;
    return;
  }
  line_height_ = std::max(1, static_cast<int>(data->height));
  canvas.font_pop();
}

// ---- Size classes and font-size groups ----

void Control::size_class_set(int8_t size_class, bool refresh) {
  // A member hands the change to its living leader, which spreads it to the whole group; a control
  // without one starts with itself.
  Control* target = Control::is_alive(size_group_.leader) ? size_group_.leader : this;
  target->size_class_apply(size_class, refresh);
}

void Control::size_class_apply(int8_t size_class, bool refresh) {
  // This test also ends the spreading when a control is reached twice, as member and as part,
  // because the class is stored before going on.
  if (size_group_.size_class == size_class) return;
  size_group_.size_class = size_class;
  // Copies of both lists are walked, as size_class_changed and font_refresh run in the members and
  // may alter them.
  std::vector<Control*> members = size_group_.members;
  for (Control* member : members) {
    if (Control::is_alive(member)) member->size_class_apply(size_class, refresh);
  }
  if (!options_has(ControlOption::SizeClassStaysHere)) {
    std::vector<Control*> parts = subcontrols_;
    for (Control* part : parts) {
      if (Control::is_alive(part)) part->size_class_apply(size_class, refresh);
    }
  }
  if (refresh) font_refresh();
  size_class_changed();
}

void control_group_link(Control* leader, std::initializer_list<Control*> members) {
  if (!leader) return;
  leader->options_set(ControlOption::FontSizeMenu, true);
  leader->size_group_.members.clear();
  for (Control* member : members) {
    // The first null ends the list; members after it are not linked.
    if (!member) break;
    member->options_set(ControlOption::FontSizeMenu, true);
    member->size_group_.leader = leader;
    leader->size_group_.members.push_back(member);
  }
}
