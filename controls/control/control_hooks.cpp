// The root's answers to its virtual operations, in the order of the root's
// table. A class that answers otherwise overrides the operation.
#include <algorithm>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "controls/services/tw_control_services.h"
#include "window/tw_window.h"
#include "core/tw_stream.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "system/tw_clipboard.h"

// ---- Life ----

void Control::do_default_value_set(const Var& value) {
  if (value.type == kVarWideString) {
    // Kept as an 8-bit string, converted.
    default_value_.set_string(value.to_string());
  } else {
    default_value_ = value;
  }
}

// A null name is kept as the empty name. The state exchange refuses an empty name, so such a
// control saves nothing.
void Control::do_name_set(const char* name) { name_ = name ? name : ""; }

// ---- Layout ----

void Control::do_border_update() {
  // A borderless or detached control gets a border of 0. window_set therefore calls border_update
  // again once the host is known.
  int border = 0;
  if (!state_has(ControlState::Borderless) && window_) {
    border = options_has(ControlOption::WindowCoordinates) ? window_->host_border_thickness()
                                                            : window_->host_control_border_width();
  }
  border_px_ = border;
}

void Control::borderless_set(bool on) {
  if (!state_change(ControlState::Borderless, on)) return;
  border_update();
}

void Control::do_relayout() {
  // The border comes off all four sides, so border_px_ must be up to date before this runs.
  inner_rect_ = Rect(rect_.left + border_px_, rect_.top + border_px_, rect_.right - border_px_,
                     rect_.bottom - border_px_);
}

bool Control::layout_request() {
  // A control that is not displayed, has no usable rectangle or has no window is refused before
  // any flag is touched.
  if (!is_displayed() || !has_rect() || rect_.is_empty() || !window_) return false;
  // The flag goes on this control and each owner up to the root, and only then is the host asked
  // for the pass.
  for (Control* c = this; c; c = c->owner_) c->options_set(ControlOption::LayoutPending, true);
  window_->host_relayout_request();
  return true;
}

// ---- Paint ----

double Control::focus_brightness_get() const {
  // 1.0 means "leave the colour alone". With the separate-focus setting on, focus_look_get carries
  // the focus look instead, so a control never gets both.
  if (state_has(ControlState::Disabled) || !focus_look_chain() || state_has(ControlState::Highlighted) ||
      options_has(ControlOption::NoFocusBrightness) || setting_bool_get(kSettingSeparateFocus)) {
    return 1.0;
  }
  // The leading :: picks the free function. Without it the method would call itself without end.
  return ::focus_brightness_get();
}

void Control::font_refresh() {
  if (options_has(ControlOption::FontLocked)) return;
  FontDescriptor spec;
  font_spec_get(spec);
  font_spec_apply(spec);
}

// The rectangle's edges are inclusive, hence the + 1. With rect_ from 10 to 29 and a border of 2,
// the inner rectangle runs from 12 to 27 and the height is 16.
int Control::content_height_get() { return inner_rect_.bottom - inner_rect_.top + 1; }

LookState Control::look_state_get() const {
  LookState look;
  look.hot = hot_get();
  look.focused = focus_look_get();
  look.enabled = is_enabled();
  look.highlighted = state_has(ControlState::Highlighted);
  look.keyboard_focus = has_window_focus(false);
  look.transparent = is_transparent();
  look.brightness = focus_brightness_get();
  return look;
}

void Control::paint(Canvas& canvas, const LookState& look) { background_paint(canvas, look, rect_, PaintFlag::None); }

int Control::do_natural_height_get(int width) {
  Canvas* canvas = window_ ? window_->host_canvas() : nullptr;
  // One text line, a padding of 0.09 font units above and below, and both borders. With a line of
  // 16 pixels, a padding of 1 and a border of 2 this gives 16 + 2 + 4 = 22.
  return line_height_ensure() + 2 * font_units_to_pixels(0.09, canvas) + 2 * border_px_;
}

int Control::do_width_max_get() {
  // INT32_MAX stands for "no upper limit".
  return state_has(ControlState::NaturalWidthIsMaximum) ? natural_width_get() : INT32_MAX;
}

int Control::do_natural_width_get() { return 0; }

bool Control::focus_look_get() const {
  if (options_has(ControlOption::NoFocusLook)) return false;
  if (!setting_bool_get(kSettingSeparateFocus)) return false;
  return focus_look_chain();
}

bool Control::focus_look_chain() const {
  // The look is inherited from owners: a part shows it when it or an owner above it has the focus.
  // Each control's own Focused bit is tested before its stop flags, so a focused control marked
  // FocusLookStaysHere still gets the look, while an unfocused one cuts its parts off from the
  // owners above.
  for (const Control* c = this; c; c = c->owner_) {
    if (c->state_has(ControlState::Focused)) return true;
    if (c->options_has(ControlOption::FocusLookStaysHere) || c->state_has(ControlState::NotFocusable)) return false;
  }
  return false;
}

bool Control::has_window_focus(bool strict) const {
  if (!Control::is_alive(this) || !window_) return false;
  // The state bit alone is not enough: the window must also name this control as its focused one.
  return state_has(ControlState::Focused) && window_->focused_control() == this;
}

bool Control::do_highlighted_set(bool on, FlagWord<HighlightFlag> flags) {
  if (flags.has(HighlightFlag::Subcontrols)) {
    // The walk uses a copy and checks each part, because highlighting one part may change the list
    // or destroy another.
    std::vector<Control*> parts = subcontrols_;
    for (Control* part : parts) {
      if (Control::is_alive(part)) part->highlighted_set(on, flags);
    }
  }
  bool previous = state_has(ControlState::Highlighted);
  // The parts were handled above, so they are brought into line even when this control already has
  // the wanted state. The return value is the state before the call.
  if (previous == on) return previous;
  state_set(ControlState::Highlighted, on);
  if (!flags.has(HighlightFlag::NoRedraw)) invalidate();
  return previous;
}

void Control::hot_set(bool on) {
  if (hot_ == on) return;
  hot_ = on;
  invalidate();
}

// ---- Mouse ----

bool Control::point_inside(Point window_point) {
  // rect_ is in canvas coordinates, so the point is converted, on a local copy, before the test.
  Point p = window_point;
  point_to_canvas(p);
  return rect_.contains_point(p);
}

// ---- Layout: frame and scrollbars ----

void Control::frame_rect_get(Rect& out) { out = rect_; }

void Control::content_rect_get(Rect& out) {
  frame_rect_get(out);
  int margin = window_ ? window_->host_control_margin() : 0;
  // The margin widens the frame outwards on each side. A frame of 10, 10, 50, 30 with a margin of
  // 4 becomes 6, 6, 54, 34.
  out = Rect(out.left - margin, out.top - margin, out.right + margin, out.bottom + margin);
}

int Control::scrollbar_thickness_get() {
  Canvas* canvas = window_ ? window_->host_canvas() : nullptr;
  // The thickness grows linearly with the setting: 1 gives 2.175 font units and 2 gives 4.075.
  // After conversion it is held to at least 5 pixels.
  double units = setting_double_get(kSettingScrollbarSize) * 1.9 + 0.275;
  return std::max(5, font_units_to_pixels(units, canvas));
}

bool Control::focus_pass(Control* control) { return control ? control->focus_request() : false; }

// ---- Commands ----

bool Control::command_dispatch(int32_t id) {
  // The result tells whether the command was taken, not whether it worked. An id that is not live,
  // or that no branch below knows, gives false.
  if (!command_is_live(id, CommandFamily::Root)) return false;
  if (id == command_value(CommandId::LoadDefault)) {
    value_reset();
    return true;
  }
  if (id == command_value(CommandId::ContextMenuOpen)) {
    context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {});
    return true;
  }
  if (id == command_value(CommandId::ContextMenuKeyboard)) {
    context_menu_keyboard();
    return true;
  }
  if (id == command_value(CommandId::ImageToClipboard)) {
    Bitmap image;
    // A failed capture leaves the clipboard as it was, yet the command still counts as taken.
    if (image_capture(image, RenderFlag::None, 1.0)) clipboard_dib_set(image.dib);
    return true;
  }
  if (id == command_value(CommandId::CaptureImage)) {
    if (control_services().control_image_capture(this) == ServiceResult::NotAvailable && window_) {
      if (WindowBase* w = window_->dialog_owner()) w->error_show(kServiceNotAvailableText, "Capture Control Image");
    }
    return true;
  }
  if (id >= kFontSizeCommandFirst && id <= kFontSizeCommandLast) {
    // Taken whether or not the control offers the font sizes.
    if (!options_has(ControlOption::FontSizeMenu)) return true;
    ControlRef self(this);
    // The step is the distance from the FontSizeNormal id, so that id gives 0 and the one before
    // it gives -1. The change may destroy or detach the control, hence the check before window_ is
    // used.
    size_class_set(static_cast<int8_t>(id - command_value(CommandId::FontSizeNormal)), true);
    if (!self.alive() || !window_) return true;
    window_->controls_mark_dirty();
    window_->host_relayout_request();
    return true;
  }
  return false;
}

// ---- Help ----

bool Control::help_topic_resolve(String& file, String& topic) {
  // The root only fills a topic that is still empty, so in the walk of do_help_show the control
  // nearest to the start wins. Returning false lets the walk go on.
  if (topic.is_empty()) topic = help_topic_get();
  return false;
}

bool Control::do_help_show(const String& topic) {
  if (!window_) return false;
  // The window is held in a local, so the final call goes to the host the request began with even
  // if a resolver detaches the control.
  ControlHost* window = window_;
  String file = help().file.is_empty() ? window->host_help_file_get() : help().file;
  String wanted = topic;
  ControlRef self(this);
  for (Control* c = this; c; c = c->owner_) {
    // A resolver that answers true ends the walk, and the host's help is not opened from here.
    if (c->help_topic_resolve(file, wanted)) return false;
    if (!self.alive()) return false;
  }
  // The host's own topic is the last resort, used when neither the caller nor the owner chain gave
  // one.
  if (wanted.is_empty()) wanted = window->host_help_topic_get();
  return window->host_help_show(file, wanted, this);
}

// ---- Paint: state changes ----

void Control::hidden_before(bool hidden) {
  if (hidden) {
    // A control going out of sight under the pointer leaves it and loses
    // its hot look.
    ControlRef self(this);
    hover_leave();
    if (!self.alive()) return;
    hot_set(false);
    if (!self.alive()) return;
  }
  subcontrols_hidden_set(hidden);
}

void Control::enabled_changed(bool enabled) {
  invalidate();
  if (!enabled) {
    // A disabled control under the pointer leaves it (enable took its hot
    // look already).
    ControlRef self(this);
    hover_leave();
    if (!self.alive()) return;
  }
  // A press that holds the mouse on the control being disabled is cancelled.
  if (!enabled && window_ && window_->capture_control() == this) window_->control_capture_set(this, false);
  // The parts follow the owner's enabled state. A copy is walked, as enable may alter the list.
  std::vector<Control*> parts = subcontrols_;
  for (Control* part : parts) {
    if (Control::is_alive(part)) part->enable(enabled);
  }
}

// ---- Mouse: cursor and hit test ----

bool Control::cursor_apply() {
  if (!window_) return false;
  // The disabled test comes first, so a disabled control shows the refusal cursor even when it has
  // one of its own.
  if (state_has(ControlState::Disabled)) {
    window_->host_cursor_show(ControlCursor::NotAllowed);
    return true;
  }
  // With no cursor of its own the control answers false and leaves the present one alone.
  if (cursor_ == ControlCursor::None) return false;
  window_->host_cursor_show(cursor_);
  return true;
}

bool Control::cursor_at_point(Point point) {
  // The control itself is asked first, then its shown subcontrols in list order. The first to
  // answer true ends the search.
  if (hit_test(point, 2) && cursor_for_point(point)) return true;
  for (Control* part : subcontrols_) {
    if (part->is_shown() && part->cursor_at_point(point)) return true;
  }
  return false;
}

bool Control::do_hit_test(Point point, int32_t mode) {
  // The point must also lie in the redraw rectangle, so a spot of rect_ outside that area does not
  // count as a hit.
  return rect_.contains_point(point) && redraw_rect_get().contains_point(point);
}

// ---- Paint: colours ----

Color Control::do_background_color_get() const { return skin_color_get(background_element_index()); }

Color Control::do_text_color_get() const {
  Color color = skin_color_get(text_element_index());
  double brightness = focus_brightness_get();
  // A brightness of exactly 1.0 and an unset colour both skip the scaling.
  if (brightness != 1.0 && !color.is_none()) color = color.lightness_scaled(brightness);
  return color;
}

// ---- Menus and help ----

void Control::help_item_add(Menu& menu) { menu.option_add("Help\tF1", command_value(CommandId::Help)); }

void Control::help_topic_write(OutputStream& stream) {
  // An empty topic writes nothing, not even a blank line. Otherwise the topic's bytes go out as
  // they are, ended by CR LF.
  if (help().topic.is_empty()) return;
  stream.write(help().topic.data, help().topic.length);
  stream.write("\r\n", 2);
}

namespace {

// A text kept as UTF-16 with its byte-order mark is no tip.
bool hooks_tip_usable(const String& text) {
  if (text.is_empty()) return false;
  return !(text.length >= 2 && static_cast<unsigned char>(text.data[0]) == 0xFF &&
           static_cast<unsigned char>(text.data[1]) == 0xFE);
}

}  // namespace

void Control::tips_collect(std::vector<ControlTip>& tips) {
  ControlTip tip;
  // Title and text are judged separately, so either can stand alone. "Save" and "Writes the file"
  // become two lines in one tip, and a lone title keeps its line end.
  if (hooks_tip_usable(balloon().title)) {
    tip.text = balloon().title;
    tip.text.append("\r\n");
  }
  if (hooks_tip_usable(balloon().text)) tip.text.append_string(balloon().text);
  if (tip.text.is_empty()) return;
  // The key is the name of the nearest named control, starting with this one. If the whole chain
  // is unnamed, the tip is still added with its key left unset.
  for (const Control* c = this; c; c = c->owner_) {
    if (!c->name_.is_empty()) {
      tip.key = c->name_;
      break;
    }
  }
  tips.push_back(tip);
}
