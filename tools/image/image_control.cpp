// The image control: its sizes, the image rectangle, painting, the menu and
// the export of its bitmap to an image file.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_image.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_surface.h"
#include "storage/tw_config.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_clipboard.h"
#include "system/tw_person_paths.h"
#include "system/tw_shell.h"
#include "tools/image/tw_image_control.h"
#include "tools/prompts/tw_file_prompts.h"
#include "window/tw_window.h"

namespace {

// Fits one image into its control, paints it and offers its bitmap for copying and saving. The
// virtual sources supply the image: painting takes a picture first, then a bitmap, then a drawing,
// while the size calculations ask the drawing first and then the bitmap. The fixed sizes, margins
// and aspect scale feed the natural sizes, and painting and hit testing share one image rectangle.
// PictureImageControl owns one Picture and serves as both picture and bitmap source, the bitmap
// being that picture's pixels.
Canvas* image_canvas(const Control& c) { return c.window() ? c.window()->host_canvas() : nullptr; }

WindowBase* image_owner(const Control& c) { return c.window() ? c.window()->dialog_owner() : nullptr; }

// A 32-bit bitmap resampled to the rectangle's size in an offscreen surface
// made for this one paint, then blended by its alpha over what is painted
// below; false when a step fails (the surface goes either way).
bool image_alpha_blend(Canvas& canvas, Bitmap& bitmap, const Rect& r) {
  if (!canvas.hdc || r.is_empty()) return false;
  Bitmap scaled;
  if (!bitmap.resample_32(r.width(), r.height(), 1.0, &scaled, true)) return false;
  OffscreenSurface surface;
  if (!surface.create(Size(scaled.width, scaled.height), 32, scaled.pixels())) return false;
  // The constant alpha of 255 leaves the pixels' own alpha alone to decide the blend.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return GdiAlphaBlend(canvas.hdc, r.left, r.top, r.width(), r.height(), surface.canvas.hdc, 0, 0, surface.width,
                       std::abs(surface.height), blend) != 0;
}

}  // namespace

ImageControl::ImageControl() { type_set(ControlType::Image); }

// A drawing does not count here: a control that has only a drawing is empty and so builds no
// context menu.
bool ImageControl::is_empty() {
  if (Picture* p = picture_source()) {
    if (!p->is_empty()) return false;
  }
  Bitmap* b = bitmap_source();
  return !b || b->width <= 0;
}

void ImageControl::size_fix(int width, int height) {
  if (width < 0) width = height = font_units_to_pixels(3.5, image_canvas(*this));
  draw_flags.add(ImageDrawFlag::Fill);
  fixed_height = height;
  fixed_width = width;
  transparent_set(true);
}

Size ImageControl::image_size() {
  if (Control* drawing = drawing_source()) {
    Rect r = drawing->rect_get();
    return Size(r.width(), r.height());
  }
  if (Bitmap* b = bitmap_source()) {
    if (b->width > 0) return Size(b->width, std::abs(b->height));
  }
  return Size(0, 0);
}

void ImageControl::height_set(int height) {
  fixed_height = height;
  Size s = image_size();
  // An image of 200 x 100 at a height of 50 gives a width of 100; without an image the control
  // becomes square. The product is made in 64 bits before the division.
  fixed_width = s.height > 0 ? static_cast<int>(static_cast<int64_t>(height) * s.width / s.height) : height;
}

int ImageControl::do_natural_height_get(int width) {
  Canvas* canvas = image_canvas(*this);
  Size s = image_size();
  int64_t h = fixed_height;
  if (s.width > 0) {
    if (scaled) {
      // Scaled, the height follows the width: 400 x 200 at a width of 100 gives 50, or 25 with an
      // aspect_scale of 2. That factor is a divisor here, so it must not be 0.
      h = std::llround(static_cast<double>(s.height) * width / (s.width * aspect_scale));
    } else {
      // Not scaled, the fixed height is a ceiling: with 40 fixed, 400 x 200 at a width of 60 gives
      // 30, but at 100 it gives 40 instead of 50.
      h = std::min<int64_t>(fixed_height, static_cast<int64_t>(s.height) * width / s.width);
    }
  }
  h += margins.vertical_get(canvas);
  return static_cast<int>(std::clamp<int64_t>(h, minimum_size, maximum_size));
}

int ImageControl::do_natural_width_get() {
  // Answered bare, since adding margins to INT_MAX would overflow.
  if (stretch_width) return INT_MAX;
  return margins.horizontal_get(image_canvas(*this)) + fixed_width;
}

int ImageControl::do_width_max_get() { return margins.horizontal_get(image_canvas(*this)) + fixed_width; }

Rect ImageControl::image_rect() {
  Rect r = rect_get();
  if (keep_rect || scaled) return r;
  Size s = image_size();
  // The height leads: a rectangle 100 high and an image of 300 x 200 give a width of 150 at an
  // aspect_scale of 1.
  int width = s.height > 0 ? static_cast<int>(std::lround(aspect_scale * r.height() * s.width / s.height)) : 0;
  r.center_width(width);
  return r;
}

bool ImageControl::do_hit_test(Point point, int32_t mode) {
  if (!image_only_hit) return PlainControl::do_hit_test(point, mode);
  return image_rect().contains_point(point) && PlainControl::do_hit_test(point, mode);
}

int ImageControl::window_attach_after(ControlHost* host) {
  int result = PlainControl::window_attach_after(host);
  borderless_set(true);
  return result;
}

void ImageControl::covered_region_add(Region& region) {
  if (draw_flags.has(ImageDrawFlag::Fill) || !is_shown()) return;
  region_rect_add(region, image_rect());
}

void ImageControl::paint(Canvas& canvas, const LookState& look) {
  Rect r = image_rect();
  if (r.is_empty()) return;
  if (border_px() > 0) {
    canvas.bevel_draw(r, text_color_get(), setting_bool_get(kSettingBlackControlEdge) ? 3 : 1, border_px());
    r.deflate(border_px());
  }
  margins.deflate(r, &canvas);
  if (Picture* picture = picture_source()) {
    // A picture that is there but empty does not end the painting; the bitmap gets its turn.
    if (!picture->is_empty()) {
      canvas.picture_draw(*picture, r, static_cast<int>(draw_flags.word()), quality_mode(), draw_scale);
      return;
    }
  }
  if (Bitmap* bitmap = bitmap_source()) {
    if (bitmap->width <= 0) return;
    const bool fill = draw_flags.has(ImageDrawFlag::Fill);
    // Only a value that fits in 24 bits is a colour; the default 0xFFFFFFFF leaves the area
    // unpainted.
    if (background < 0x1000000u) {
      Color color = Color::from_word(background);
      if (fill) {
        canvas.rect_fill(r, color);
      } else {
        Rect box = r;
        box.fit_aspect(Size(bitmap->width, std::abs(bitmap->height)));
        if (box.width() < r.width()) {
          // Rectangles include their right and bottom edges, hence the - 1 and + 1: a box from 50
          // to 149 in an area from 0 to 199 leaves the strips 0 to 49 and 150 to 199.
          canvas.rect_fill(Rect(r.left, r.top, box.left - 1, r.bottom), color);
          canvas.rect_fill(Rect(box.right + 1, r.top, r.right, r.bottom), color);
        }
        if (box.height() < r.height()) {
          canvas.rect_fill(Rect(r.left, r.top, r.right, box.top - 1), color);
          canvas.rect_fill(Rect(r.left, box.bottom + 1, r.right, r.bottom), color);
        }
        r = box;
      }
    }
    if (!fill) {
      // At its own size, from the box's corner.
      Rect own(r.left, r.top, r.left + bitmap->width - 1, r.top + std::abs(bitmap->height) - 1);
      canvas.bitmap_draw(*bitmap, own, 0);
    } else if (bitmap->bits == 32) {
      // A failed blend falls back to a plain scaled draw, so the image does not go missing.
      if (!image_alpha_blend(canvas, *bitmap, r)) canvas.bitmap_draw_scaled(*bitmap, r, 0, 1.0);
    } else {
      canvas.bitmap_draw(*bitmap, r, 0);
    }
    return;
  }
  if (Control* drawing = drawing_source()) paint_of(*drawing, canvas, look);
}

int ImageControl::quality_mode() const {
  return quality == kImageQualityFromSetting ? setting_int_get(kSettingControlIconQuality) : quality;
}

bool ImageControl::context_menu_build(Control* origin, int x, int y) {
  if (is_empty()) return false;
  if (!no_export)
    context_menu().item_add("Save image as", kCommandImageSaveAs, &g_picture_image_save, MenuOptionFlag::None);
  return PlainControl::context_menu_build(origin, x, y);
}

bool ImageControl::command_dispatch(int32_t id) {
  if (id == kCommandImageSaveAs) {
    export_image();
    return true;
  }
  if (id == kCommandImageCopy) {
    Bitmap* bitmap = bitmap_source();
    // With no bitmap the clipboard is left alone, yet the command still counts as handled.
    if (bitmap && bitmap->width > 0) clipboard_data_set(bitmap->dib, CF_DIB, 0);
    return true;
  }
  return PlainControl::command_dispatch(id);
}

// ---- Export ----

void ImageControl::export_image() {
  Bitmap* bitmap = bitmap_source();
  WindowBase* owner = image_owner(*this);
  if (!owner || !bitmap || bitmap->width <= 0) return;
  String path;
  global_path_get("Bitmap", "SaveAsFilepath", &path);
  FlagWord<FileDialogFlag> flags = FileDialogFlag::Save | FileDialogFlag::NotRecent;
  if (path.is_empty()) flags.add(FileDialogFlag::Documents);
  // Name and pattern each end in a zero character and the list in one more, which the literal's
  // own terminator supplies.
  static const char16_t kFilter[] = u"Image Files (*.bmp;*.gif;*.jpg;*.png and others)\0*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff\0";
  // The dialog runs its own message loop, in which this control can be destroyed. The reference
  // has to be asked before a member is touched again; export_to then fetches the bitmap anew
  // instead of relying on the pointer read above.
  ControlRef self(this);
  if (!file_dialog(owner->hwnd(), flags, &path, kFilter, u"bmp", kImageExportTitle) || path.is_empty()) return;
  if (!self.alive()) return;
  global_path_set("Bitmap", "SaveAsFilepath", path);
  export_to(path);
}

bool ImageControl::export_to(const String& wide_path) {
  Bitmap* bitmap = bitmap_source();
  WindowBase* owner = image_owner(*this);
  if (!bitmap || bitmap->width <= 0) return false;
  // The extension chooses the format: one that names no image format is a
  // failure, not a PNG under a foreign name.
  String extension;
  path_extension_dot_w(wide_path, &extension);
  if (image_extension_is_w(extension) && picture_save_file(wide_path.w_str(), *bitmap, 100, 0)) {
    export_result_show(owner, wide_path, kImageExportDone, kImageExportTitle, &g_picture_image_save, -1.0, -1,
                       ExportFlag::None);
    return true;
  }
  if (WindowBase::is_alive(owner)) {
    String narrow;
    wide_string_to_multibyte(path_for_person(wide_path), &narrow, 65001, "?", 0);
    std::string text = "Failed to save image file.\r\n\r\nFile:  ";
    text += narrow.length ? narrow.c_str() : "";
    owner->error_show(text.c_str(), "Save Image As");
  }
  return false;
}

// ---- The picture image control ----

PictureImageControl::PictureImageControl(const PictureImageControl& other) : ImageControl(other) {
  // Each control owns its picture, so the copy gets a Picture of its own; a missing one stays
  // missing.
  if (other.picture_) picture_ = std::make_unique<Picture>(*other.picture_);
}

void PictureImageControl::picture_set(std::unique_ptr<Picture> picture) {
  // An earlier picture is freed here, which ends pointers that picture_source and bitmap_source
  // gave out before.
  picture_ = std::move(picture);
  if (picture_) picture_->load();
  invalidate();
}

Picture* PictureImageControl::picture_source() {
  // Made on demand, so this never answers null, while bitmap_source does until a picture exists.
  // is_empty and paint ask for the picture first and thereby create it.
  if (!picture_) picture_ = std::make_unique<Picture>();
  return picture_.get();
}

Bitmap* PictureImageControl::bitmap_source() { return picture_ ? &picture_->pixels : nullptr; }
