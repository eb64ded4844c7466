// The balloon's window: its parts, fonts, measuring and arrangement, and
// the answers that keep it from ever taking the focus or activation.
#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/layout/tw_interface_units.h"
#include "controls/layout/tw_text_measure.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_skin_table.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "system/tw_gdi_font.h"
#include "system/tw_user.h"

namespace {

// Builds, measures, shapes and paints the balloon window from a main text part and up to three
// optional pieces: title, hotkey line and note, with an icon beside them in kind 1. Measuring
// computes the outer size and stores a rectangle for each part; shaping then cuts the outline
// around a stem and may shift those rectangles, and arranging finally gives them to the parts. The
// order matters: texts and fonts first, then measuring, placing, shaping and layout. Kind 0 is a
// plain box, while kinds 1 and 2 have a stem and paint their own outline.
constexpr double kBalloonTitleScale = 1.2;
constexpr double kBalloonSmallScale = 0.9;
constexpr int kBalloonWrapChars = 65;

double balloon_font_size() {
  double size = setting_double_get(kSettingBalloonHelpFontSize);
  // A size of zero or less falls back to 1.0, so the scales built on it never vanish.
  return size > 0 ? size : 1.0;
}

// The balloon's texts are in the balloon's text colour.
void balloon_part_look(TextControl& part) {
  part.skin_edit().normal_text = kSkinBalloonHelpText;
  part.skin_edit().focus_text = kSkinBalloonHelpText;
}

// The natural size of a one-line part (0 x 0 when there is none).
Size balloon_part_size(TextControl* part) {
  // A missing part counts as 0 x 0, so the width sums in measuring need no extra test for it.
  if (!part) return Size(0, 0);
  int w = part->natural_width_get();
  return Size(w, part->natural_height_get(w));
}

}  // namespace

BalloonWindow::BalloonWindow() {
  window_identity().kind = kWindowKindBalloon;
  window_identity().class_name = "Tarnwick Balloon Help";
  // The window starts disabled; the showing code enables it once it is visible.
  state_words().style = WindowStyle::Popup | WindowStyle::Disabled | WindowStyle::NoDropTarget | WindowStyle::KeepSize;
  window_links().notify_owner_on_close = false;
  // The balloon's outline is its own (shape_build), not a frame's.
  frame_layout().region_kind = 1;
  // The text part is shown, never focused, lets the balloon's surface
  // through and wraps its words at the measured width.
  text_control.state_set(ControlState::NotFocusable | ControlState::Transparent, true);
  text_control.edit_options.add(EditOption::NoCaret);
  text_control.skin_edit().normal_text = kSkinBalloonHelpText;
  text_control.skin_edit().focus_text = kSkinBalloonHelpText;
  text_control.word_wrap_set(true);
  // Text margins of 0.3 units left and right, 0.25 above and below, until
  // a request brings its own.
  text_control.inner_margins = Margins{0.3, 0.25, 0.3, 0.25};
  text_control.display_set(true);
}

BalloonWindow::~BalloonWindow() {
  for (TextControl** part : {&title_part, &hotkey_part, &note_part}) {
    delete *part;
    *part = nullptr;
  }
}

// The pointer is taken by reference because the part is created on its first text and deleted when
// the text is empty. Other methods therefore read a null part as "not wanted".
void BalloonWindow::part_text_set(TextControl*& part, const String& text) {
  if (text.is_empty()) {
    if (part) {
      // The part must leave the window before it is deleted, or the window would keep a dangling
      // pointer to it.
      part->window_detach();
      delete part;
      part = nullptr;
    }
    return;
  }
  if (!part) {
    part = new TextControl();
    balloon_part_look(*part);
    part->state_set(ControlState::NotFocusable | ControlState::Transparent, true);
    part->window_set(this);
    part->display_set(true);
  }
  // An unchanged text is not set again, which spares the part needless work when a request is
  // repeated.
  if (!part->text_equals_with_bom(text)) part->text_set_with_bom(text);
}

void BalloonWindow::text_set(const String& text) {
  text_ = text;
  if (text.is_empty()) {
    text_control.text_set("");
  } else {
    text_control.text_set_with_bom(text);
  }
}

void BalloonWindow::fonts_refresh(bool request_font) {
  if (request_font) return;  // the caller applies the request's font
  double size = balloon_font_size();
  text_control.font_choice_edit().scale = size;
  text_control.font_refresh();
  if (title_part) {
    title_part->font_choice_edit().scale = kBalloonTitleScale * size;
    title_part->heavy_font_set();
    title_part->font_refresh();
  }
  for (TextControl* part : {hotkey_part, note_part}) {
    if (!part) continue;
    part->font_choice_edit().scale = kBalloonSmallScale * size;
    part->font_choice_edit().style_bits |= kFontItalic;
    // The mask marks which style bits this choice decides; the bit and its mask are set together.
    part->font_choice_edit().style_mask |= kFontItalic;
    part->font_refresh();
  }
}

Size BalloonWindow::balloon_measure(FlagWord<BalloonFlag> flags, const Rect& avoid) {
  const double size = balloon_font_size();
  // The gap around and between parts, and below it the side of the square icon; both scale with
  // the balloon's font size.
  const int g = static_cast<int>(font_units_to_pixels_real(0.35, this) * size) + font_units_to_pixels(0.1, this);
  const int s = static_cast<int>(font_units_to_pixels_real(2.2, this) * size);
  const int border = text_control.border_px();

  text_control.text_measure_prepare();
  TextBox& box = text_control.text_box;
  int wrap = INT_MAX;
  if (!flags.has(BalloonFlag::NoWrapWidth)) {
    Size screen;
    screen_size_get(&screen);
    int by_chars = static_cast<int>(kBalloonWrapChars * average_char_width_get());
    // Wraps at 65 average characters or three quarters of the screen, whichever is less: with a
    // 1920 pixel screen and 7 pixel characters, 455 rather than 1440. It is kept at 1 or more.
    wrap = std::max(1, std::min(screen.width * 3 / 4, by_chars));
  }
  const Rect margins = text_control.inner_margins.pixels_get(this);

  // The widest line of the wrapped text, raised to the title's and the
  // hotkey line's widths.
  int w = std::min(text_box_unwrapped_width(box), wrap);
  Size title = balloon_part_size(title_part);
  Size note = balloon_part_size(note_part);
  Size hotkey = balloon_part_size(hotkey_part);
  // The title and the note share a row: widths 80 and 30 with a gap of 5 need 120.
  int title_w = title.width + (note_part ? 2 * g + note.width : 0);
  w = std::max({w, title_w, hotkey.width});
  // The final width is set before the lines are counted, because a wide title can give the text
  // more room and so fewer lines.
  box.wrap_width_set(w > 0 ? w : INT_MAX);
  // An empty text still takes one line, so the balloon keeps some height.
  int lines = box.length_get() == 0 ? 1 : box.line_count_get();
  if (max_lines > 0) lines = std::min(lines, max_lines);
  const int text_w = w, text_h = box.lines_height_get(lines);
  const int line_h = box.line_height_get();
  int h = text_h;

  int left = 0, top = 0;
  icon_area = kRectNever;
  if (kind == 0) {
    w += 2 * border;
    h += 2 * border;
  } else if (kind == 2) {
    w += 2 * g;
    // Room for the stem is reserved at the bottom; shape_build moves the parts down if it ends up
    // at the top.
    h += 2 * g + stem_length_get();
    left = top = g;
  } else {
    int title_h = 0, hotkey_h = 0;
    if (title_part) title_h = title.height + gap_units_to_pixels(0.5, this);
    if (hotkey_part) hotkey_h = hotkey.height + line_h / 4;
    h += title_h + hotkey_h;
    int icon_w = 0;
    if (icon || icon2) {
      // A short text must not make the balloon lower than its icon.
      h = std::max(h, s);
      icon_w = s + g;
      w += icon_w;
      icon_area = Rect(g, g, g + s - 1, g + s - 1);
    }
    // One gap lies left of the content and two to the right; the gap after the icon is already in
    // icon_w.
    w += 3 * g;
    h += 2 * g + stem_length_get();
    left = g + icon_w;
    top = g;
    if (title_part) {
      title_area = Rect(left, top, left + title.width - 1, top + title.height - 1);
      if (note_part) {
        int nx = left + title.width + 2 * g;
        note_area = Rect(nx, top, nx + note.width - 1, top + note.height - 1);
      }
      top += title_h;
    }
    if (hotkey_part) {
      int hy = top + text_h + line_h / 4;
      hotkey_area = Rect(left, hy, left + hotkey.width - 1, hy + hotkey.height - 1);
    }
  }
  w += margins.left + margins.right;
  h += margins.top + margins.bottom;
  // A requested height replaces the whole measured height, padding and stem included.
  if (fixed_height > 0) h = fixed_height;
  if (kind == 1) w = std::max(w, 2 * static_cast<int>(font_units_to_pixels_real(2.0, this) * size));
  // Unwrapped text can be as long as it likes, so the monitor's width is the limit here.
  if (flags.has(BalloonFlag::NoWordWrap)) {
    Rect monitor;
    display_monitor_area_get(&monitor, avoid);
    if (monitor.width() > 0) w = std::min(w, monitor.width());
  }
  text_area = Rect(left, top, left + text_w + margins.left + margins.right + (kind == 0 ? 2 * border : 0) - 1,
                   top + text_h + margins.top + margins.bottom + (kind == 0 ? 2 * border : 0) - 1);
  if (kind == 0 && fixed_height > 0) text_area.bottom = text_area.top + fixed_height - 2;
  content_width = w;
  content_height = h;
  // The caller places the outer window, so the frame is added to the content size.
  return Size(w + frame_horizontal_get(), h + frame_vertical_get());
}

int BalloonWindow::stem_length_get() {
  const int line_h = std::max(1, text_control.text_box.line_height_get());
  // With a line height of 20 the stem is 40 pixels for kind 1 and 14 for kind 2.
  if (kind == 1) return 2 * line_h;
  if (kind == 2) return static_cast<int>(std::lround(0.7 * line_h));
  return 0;
}

// Cuts the window to its outline, with the stem aimed at the target; false leaves the region as it
// was. It shifts the measured rectangles in place, so it needs a new balloon_measure before each
// call, or a stem at the top would move the parts twice.
bool BalloonWindow::shape_build(const Rect& target) {
  Rect window;
  if (!hwnd() || !screen_rect_get(&window)) return false;
  const int line_h = std::max(1, text_control.text_box.line_height_get());
  shape = balloon_shape_compute(window, target, kind, font_units_to_pixels_real(1.0, this), line_h,
                                balloon_font_size());
  if (!shape.shaped) return false;
  // The parts were measured above a stem at the bottom; a stem at the top
  // puts them below it.
  if (!shape.stem_below) {
    for (Rect* area : {&text_area, &title_area, &hotkey_area, &note_area, &icon_area}) {
      // Areas marked kRectNever are not in use and must keep that mark, which painting and
      // arranging test for.
      if (area->left != kRectNever.left) area->offset(0, shape.body.top);
    }
  }
  Region outline;
  if (!balloon_region_build(shape, outline)) return false;
  // Once the window has taken the region, the local object must forget the handle, or its
  // destructor would delete a region still in use.
  region_set(outline.get(), true);
  outline.handle = nullptr;  // the window owns the region now
  return true;
}

void BalloonWindow::background_paint(Canvas* canvas) {
  Rect client;
  client_area_canvas_get(&client);
  const Surface* surface = skin_element_get(kSkinBalloonHelpBackground);
  // Without a skin surface, or when drawing it fails, the ordinary window background is painted
  // instead.
  if (surface && canvas->surface_render(client, *surface, 1.0, 0)) return;
  TextWindow::background_paint(canvas);
}

void BalloonWindow::paint(Canvas* canvas, const Rect& rect) {
  if (canvas && kind == 1 && icon_area.left != kRectNever.left) {
    // The first icon wins; the second is drawn only when there is no first.
    if (Picture* picture = icon ? icon : icon2) {
      canvas->picture_draw(*picture, icon_area, Canvas::kDrawTransparent,
                           setting_int_get(kSettingControlIconQuality), 1.0);
    }
  }
  if (canvas && kind != 0 && shape.shaped) {
    // The outline in the balloon's border colour, one border wide.
    Region outline;
    if (balloon_region_build(shape, outline)) {
      // The outline is in window coordinates but the canvas draws from the client origin: with a
      // client area starting at 3, the outline moves by -3.
      outline.offset(Point(-frame_layout().client_rect_window.left, -frame_layout().client_rect_window.top));
      Brush border;
      border.create_solid(skin_element_color_get(kSkinBalloonHelpBorder));
      // At least one pixel, so the outline shows even when the border thickness is 0.
      int thickness = std::max(1, frame_layout().control_border_thickness);
      canvas->region_frame(outline, border, Size(thickness, thickness));
    }
  }
  TextWindow::paint(canvas, rect);
}

void BalloonWindow::arrange_before_sizing() {
  // An unmeasured text area means there are no positions to hand out yet.
  if (text_area.left == kRectNever.left) return;
  text_control.rect_set(text_area);
  if (title_part) title_part->rect_set(title_area);
  if (note_part) note_part->rect_set(note_area);
  if (hotkey_part) hotkey_part->rect_set(hotkey_area);
}

void BalloonWindow::styles_adjust(uint32_t* style, uint32_t* ex_style) {
  // The base class goes first, so that the frame styles it may add are removed afterwards.
  TextWindow::styles_adjust(style, ex_style);
  // No caption, no frame, never activated, not in the task bar.
  *style &= ~static_cast<uint32_t>(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU);
  *ex_style |= WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
}

bool BalloonWindow::message_hook(uint32_t message, WPARAM wparam, LPARAM lparam) {
  // A click on the balloon neither activates it nor its owner: the
  // answer 0 is "no activation".
  if (message == WM_MOUSEACTIVATE) return true;
  return TextWindow::message_hook(message, wparam, lparam);
}

bool BalloonWindow::mouse_button_hook(int x, int y, int32_t mouse_flags) {
  // A click on the balloon hides it.
  balloon_help_hide();
  // The hide above has closed the native window, so nothing here touches it any more; true reports
  // the click as handled.
  return true;
}
