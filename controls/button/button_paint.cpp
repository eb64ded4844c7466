// The push button's look: brightness and glow, its skin background (its
// own, the highlight look or its owner's), the default button's frame,
// progress fill, icon, caption and focus mark.
#include <algorithm>
#include <cmath>

#include "controls/button/tw_button.h"
#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "draw/tw_canvas.h"
#include "draw/tw_glyph.h"
#include "draw/tw_skin_surface.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// The owner types whose transparent buttons take the owner's text colour
// (editbox, combobox, colour control, glyph combobox), and the one whose
// buttons take its normal text element.
bool button_owner_lends_text(int32_t type) { return type == 4 || type == 6 || type == 19 || type == 23; }
constexpr int32_t kButtonOwnerNormalText = 30;

}  // namespace

LookState ButtonControl::look_state_get() const {
  LookState look = Control::look_state_get();
  look.pressed = button_flags.has(ButtonFlag::Pressed);
  // The default button shows its frame while no other push button holds
  // the focus.
  Control* focused = window() ? window()->focused_control() : nullptr;
  // Any focused push button hides the frame, this one included; focus on another type of control,
  // such as an edit box, leaves it.
  look.is_default = is_default() && (!focused || focused->type() != ControlType::Button);
  return look;
}

// Gives the glow's strength from 0 to 1 and also ends a finished fade by setting glow to Hot or
// None, which tick relies on to stop the animation. Fading in takes 200 ms, fading out 400: 50 ms
// in gives 0.25, 100 ms out gives 0.75.
double ButtonControl::glow_fraction(uint32_t now) {
  double elapsed = static_cast<double>(now - glow_start);
  switch (glow) {
    case Glow::None: return 0.0;
    case Glow::Hot: return 1.0;
    case Glow::FadingIn: {
      double f = elapsed * 0.005;
      if (f < 1.0) return f;
      glow = Glow::Hot;
      return 1.0;
    }
    case Glow::FadingOut: {
      double f = 1.0 - elapsed * 0.0025;
      if (f > 0.0) return f;
      glow = Glow::None;
      return 0.0;
    }
  }
  return 0.0;
}

// Turns the glow's strength into a brightness multiplier that is 1.0 at strength 0. A feature
// button fits it to the background it gets from its owner; other buttons brighten by up to 1.14.
double ButtonControl::glow_factor(double fraction) {
  const Control* owner = owner_get();
  double c = 1.14;
  if (owner && button_flags.has(ButtonFlag::FeatureButton)) {
    int element = kSkinNoElement;
    Point offset;
    double owner_brightness = 1.0;
    bool gives = child_background_of(*owner, this, &element, &offset, &owner_brightness);
    Color color = skin_color_get(element);
    // Without an owner background or a colour for it, the background counts as fully light, but
    // the darkening below still needs a background.
    double l = gives && !color.is_none() ? color.perceived_brightness() / 255.0 : 1.0;
    double e = focus_brightness_of(*owner) * l;
    if (gives && l > 0.74) {
      // On a light background the glow darkens.
      double b = e > 0.92 ? 0.81 : 0.9;
      // Runs from 1.0 down to b: at half strength with b = 0.9 the factor is 0.95.
      return (1.0 - fraction) * (1.0 - b) + b;
    }
    // The darker the background, the stronger the glow: e = 0.2 picks 1.71, which at half strength
    // gives 1.355.
    c = e < 0.15 ? 2.052 : e < 0.25 ? 1.71 : e < 0.36 ? 1.482 : e < 0.43 ? 1.254 : 1.14;
  }
  return 1.0 + (c - 1.0) * fraction;
}

Color ButtonControl::caption_color_get(const LookState& look) const {
  const Control* owner = owner_get();
  // A transparent button shows its owner behind the caption, so for these owner types the text
  // colour comes from the owner too.
  if (owner && look.transparent) {
    if (button_owner_lends_text(owner->type_code())) return owner->text_color_get();
    if (owner->type_code() == kButtonOwnerNormalText) return skin_color_get(owner->skin().normal_text);
  }
  return skin_color_get(look_elements_get(skin(), look).text);
}

void ButtonControl::paint(Canvas& canvas, const LookState& look) {
  const Rect& whole = rect_get();
  if (whole.is_empty()) return;
  const int border = border_px();

  // 1. Brightness: focus, the button's own, the glow or the press.
  const bool animated = look.enabled && (glow != Glow::None || look.hot);
  double fraction = 0.0;
  // A look that is hot without a running glow counts as full strength.
  if (animated) fraction = glow != Glow::None ? glow_fraction(window() ? window()->host_clock_now() : 0) : 1.0;
  double bright = look.brightness * brightness;
  if (!look.pressed) {
    if (animated) bright *= glow_factor(fraction);
  } else {
    // While pressed, a partial fade has no effect: a fully hot button gets 1.14 * 0.96 = 1.0944,
    // others 0.96.
    if (animated && fraction >= 1.0) bright *= 1.14;
    bright *= 0.96;
  }
  Color caption_color = caption_color_get(look);
  if (!caption_color.is_none() && bright != 1.0) caption_color = caption_color.lightness_scaled(bright);

  // 2. Background.
  const bool wants_background = button_flags.has(ButtonFlag::Embedded);
  // A transparent button normally leaves its owner's background alone; an embedded one draws its
  // own while hot or glowing.
  if (!look.transparent || (animated && wants_background)) {
    FlagWord<PaintFlag> pressed_flags;
    pressed_flags.set(PaintFlag::Sunken, look.pressed);
    pressed_flags.set(PaintFlag::Round, options_has(ControlOption::RoundEnded));
    if (button_flags.has(ButtonFlag::HighlightStyle)) {
      // The highlight look goes from brightness 2.0 without glow to 1.0 at full glow, and the
      // caption colour blends by the same fraction.
      paint_element(canvas, whole, kSkinHighlight2Background, border, pressed_flags, 2.0 - fraction);
      caption_color = Color::blend(fraction, Color::from_rgb(0, 0, 0), skin_color_get(kSkinHighlight2Text));
    } else {
      int element = kSkinNoElement;
      Point offset;
      double owner_brightness = 1.0;
      const Control* owner = owner_get();
      if (button_flags.has(ButtonFlag::FeatureButton) && owner &&
          child_background_of(*owner, this, &element, &offset, &owner_brightness)) {
        // The button's position is added to the offset the owner gave. The background and the
        // caption here use the button's own brightness without glow or press; a picture drawn
        // later still gets both through bright.
        offset.x += whole.left;
        offset.y += whole.top;
        paint_element(canvas, whole, element, 0, PaintFlag::None, owner_brightness * brightness, offset);
        caption_color = caption_color_get(look);
        if (!caption_color.is_none() && brightness != 1.0f) caption_color = caption_color.lightness_scaled(brightness);
      } else {
        // The look is copied as not transparent so that an embedded button's background is filled,
        // and it carries the combined brightness. If background_paint returns false, painting ends
        // here, with no frame, icon, caption or focus mark.
        LookState lit = look;
        lit.transparent = false;
        lit.brightness = bright;
        if (!background_paint(canvas, lit, whole, pressed_flags)) return;
      }
    }
  }

  // 3. The default button's frame.
  int text_element = look_elements_get(skin(), look).text;
  // Drawn after the background so that the frame lies on top of it. A button whose look uses
  // another text element, or that has no border, gets no frame.
  if (look.is_default && (text_element == kSkinButtonText || text_element == kSkinMeterFG) && border > 0) {
    if (const Surface* frame = skin_element_get(kSkinDefaultButtonBorder)) {
      FlagWord<PaintFlag> flags;
      flags.set(PaintFlag::Sunken, look.pressed);
      flags.set(PaintFlag::Round, options_has(ControlOption::RoundEnded));
      flags.set(PaintFlag::BlackEdge, setting_bool_get(kSettingBlackControlEdge));
      canvas.surface_border_draw(whole, *frame, border, static_cast<int>(flags.word()), bright);
    }
  }

  // 4. Inside the border; the progress fill.
  Rect inner = whole;
  inner.deflate(border);
  Rect filled = inner;
  if (fill_fraction > 0.0 && !inner.is_empty()) {
    // The right edge is inclusive: an inner width of 100 from x = 2 at 0.25 fills 2 to 26. A
    // fraction above 1 fills no more than the inner width.
    filled.right = inner.left + static_cast<int>(inner.width() * std::min(1.0, fill_fraction)) - 1;
    canvas.rect_fill(filled, skin_color_get(skin().highlight_background));
  }

  // 5. Icon.
  const int shift = look.pressed ? 1 : 0;
  if (!icon_rect.is_empty()) {
    Rect box = icon_rect;
    if (picture.get()) {
      int m = static_cast<int>(std::lround(box.height() * icon_margin));
      // With icon_square at 1 the margin is taken off the height alone, as make_square then
      // settles the sides; otherwise it comes off all four sides.
      if (icon_square == 1.0f) {
        box.deflate_y(m);
        box.make_square();
      } else {
        box.deflate(m);
      }
      box.offset(shift, shift);
      // Unless pressed, the brightness is rounded to steps of 0.05, so 1.14 becomes 1.15 and a
      // fade moves the picture through a few distinct levels.
      double picture_bright = look.pressed ? bright : std::round(bright / 0.05) * 0.05;
      int flags = Canvas::kDrawTransparent | (look.enabled ? 0 : Canvas::kDrawDisabled);
      canvas.picture_draw(*picture.get(), box, flags, setting_int_get(kSettingControlIconQuality), picture_bright);
    } else if (icon != 0) {
      box.deflate_x(static_cast<int>(std::lround(box.width() * icon_margin)));
      box.deflate_y(static_cast<int>(std::lround(box.height() * icon_margin)));
      box.offset(shift, shift);
      glyph_draw(canvas, static_cast<unsigned>(icon), box, caption_color);
    }
  }

  // 6. Caption.
  Rect area = caption_rect.is_empty() ? inner : caption_rect;
  // A successful font_select is paired with the font_pop below, so nothing in between may return
  // early.
  if (font_select(canvas)) {
    if (paint_text_box_ready(caption_box, canvas, font_get(), caption)) {
      area.offset(shift, shift);
      paint_text_box(canvas, caption_box, area, caption_color, false, font_center_correction(canvas));
      if (fill_fraction > 0.0 && !filled.is_empty()) {
        // The filled part again, in the highlight text colour.
        canvas.clip_push_rect(filled);
        // Uses the same shifted area as the first pass, so the letters coincide and change colour
        // exactly at the edge of the fill.
        paint_text_box(canvas, caption_box, area, skin_color_get(skin().highlight_text), false,
                       font_center_correction(canvas));
        canvas.clip_pop();
      }
    }
    canvas.font_pop();
  }

  // 7. Focus mark.
  if (look.keyboard_focus && (picture.get() || icon != 0 || !setting_bool_get(kSettingSeparateFocus))) {
    // A button with a caption alone gets no mark here while kSettingSeparateFocus is on.
    Rect focus = inner;
    focus.deflate(1);
    if (options_has(ControlOption::RoundEnded)) {
      double r = whole.height() / 2.0;
      // Pulls the mark in from the rounded ends by about 0.41 of their radius: a height of 20
      // gives r = 10 and 14.14 - 10, cut to 4 pixels.
      focus.deflate_x(static_cast<int>(std::sqrt(2 * r * r) - r));
    }
    paint_focus_rect(canvas, focus, caption_color);
  }
}
