// The image preview window: loading frames through the image door, the
// checkerboard, the zoom, the frames, copy and save, painting.
#include "tools/pickers/tw_image_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "draw/tw_canvas.h"
#include "draw/tw_image.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_clipboard.h"
#include "system/tw_shell.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Shows an image file in a dialog, with zoom, frame stepping, copy and save. Loading blends
// transparent pixels over a checkerboard once, takes the average colour and stores the result in
// picture_, which painting, copying and saving all use. load() reads the file and sets the frame
// count; frame_go() then swaps in other frames. The scale and frame fields are both written by the
// code and read when edited, so field_updating_ marks the code's own writes. Zoom requests from
// buttons, wheel and field meet in zoom_set, which holds the limits.
ImagePreviewWindowHook g_preview_window_hook = nullptr;

std::u16string preview_wide(const String& s) { return s.length ? std::u16string(s.w_str()) : std::u16string(); }

bool preview_multi_frame(const std::u16string& path) {
  // A shorter path would make size() - 4 wrap round to a huge position. The last four characters
  // are then compared in lower case, so ".GIF" counts too.
  if (path.size() < 4) return false;
  std::u16string tail = path.substr(path.size() - 4);
  for (char16_t& c : tail)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return tail == u".ico" || tail == u".gif";
}

// Squares are four pixels wide and high: (0, 0) is light, (4, 0) is dark as 1 + 0 is odd, and (4,
// 4) is light again.
uint32_t preview_square(int x, int y) { return ((x / 4 + y / 4) % 2) ? kPreviewSquareDark : kPreviewSquareLight; }

String preview_number(double value) {
  String text;
  text.append_format("%.6f", value);
  text.trim_right_char('0');
  text.trim_right_char('.');
  return text;
}

ButtonControl* preview_button(FormBuilder& form, FlagWord<LayoutFlag> flags, const char* caption, int32_t command,
                              const char16_t* tip, Picture* picture, int glyph) {
  ButtonControl* button = picture ? form.button_add_picture(flags, caption, picture) : form.button_add(flags, caption);
  button->commands.main = command;
  if (glyph) button->icon_set(glyph);
  button->balloon_help_set_wide(nullptr, tip, nullptr);
  return button;
}

}  // namespace

void preview_checkerboard_apply(Bitmap& picture) {
  // The height of a bitmap can be negative, its sign telling the row order, so the absolute value
  // gives the number of rows.
  const int width = picture.width, height = std::abs(picture.height);
  if (width <= 0 || height <= 0) return;
  if (picture.bits == 32) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t argb = picture.pixel_get(x, y);
        const uint32_t alpha = argb >> 24;
        if (alpha == 255) continue;
        const uint32_t square = preview_square(x, y);
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t over = (argb >> shift) & 0xFF, under = (square >> shift) & 0xFF;
          // Mixes the two by alpha; adding 127 rounds the division to nearest. With alpha 128, 200
          // over 100 gives (25600 + 12700 + 127) / 255 = 150. The result is written fully opaque,
          // so a second run over the picture would leave these pixels alone.
          out |= ((over * alpha + under * (255 - alpha) + 127) / 255) << shift;
        }
        picture.pixel_set(x, y, out);
      }
    }
  } else if ((picture.bits == 16 || picture.bits == 24) && picture.key >= 0) {
    const uint32_t key = static_cast<uint32_t>(picture.key);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (picture.pixel_get(x, y) == key) picture.pixel_set(x, y, preview_square(x, y));
  }
  picture.pixels_changed();
}

Color preview_average_color(const Bitmap& picture) {
  const int width = picture.width, height = std::abs(picture.height);
  if (width <= 0 || height <= 0) return Color::none();
  // The sums need 64 bits: at 255 a pixel, 32 bits would overflow after about 16.8 million pixels.
  uint64_t sum[3] = {0, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Alpha, blue, green, red from the high byte down.
      const uint32_t value = picture.pixel_argb_get(x, y);
      sum[0] += value & 0xFF;
      sum[1] += (value >> 8) & 0xFF;
      sum[2] += (value >> 16) & 0xFF;
    }
  }
  const uint64_t n = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  return Color::from_rgb(static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n));
}

// ---- The canvas ----

void preview_picture_paint(Canvas& canvas, const Rect& area, Bitmap& picture, double zoom, Color average,
                           Color text, int margin) {
  const int width = picture.width, height = std::abs(picture.height);
  if (width <= 0 || height <= 0) return;
  // The right and bottom edges are part of the rectangle, hence the - 1: a picture 100 wide at
  // zoom 0.5, drawn from 0, covers 0 to 49. The max keeps at least one pixel when the zoomed size
  // falls below 1.
  Rect shown(area.left, area.top, area.left + std::max(1, static_cast<int>(width * zoom)) - 1,
             area.top + std::max(1, static_cast<int>(height * zoom)) - 1);
  canvas.bitmap_draw_scaled(picture, shown, 0, 1.0);
  // The size at the bottom right, the average colour at the bottom left.
  Rect text_area = area;
  text_area.deflate(margin);
  String size;
  size.append_format("Size: %d x %d", width, height);
  canvas.text_color_set(text.word() & 0xFFFFFF);
  Rect line = text_area;
  line.top = line.bottom - canvas.text_extent("Ay", 2).height;
  canvas.text_draw_aligned(line, size.c_str(), 'b', size.length, nullptr);
  if (!average.is_none()) {
    String hex;
    average.hex_format(&hex);
    String line_text("Average color: ");
    line_text.append_string(hex);
    canvas.text_draw_aligned(line, line_text.c_str(), 'l', line_text.length, nullptr);
  }
}

void ImagePreviewCanvas::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  Color fill = background_color_get();
  if (!fill.is_none()) canvas.rect_fill(r, fill);
  preview_picture_paint(canvas, r, preview_.picture_edit(), preview_.zoom_get(), preview_.average_color_get(),
                        text_color_get(), 4);
}

bool ImagePreviewCanvas::vwheel(const MouseEvent& event, double amount) {
  // A forward turn (a negative amount) makes the image smaller.
  double zoom = std::clamp(preview_.zoom_get(), 0.1, 50.0) + 0.2 * amount;
  preview_.zoom_set(zoom, false);
  return true;
}

// ---- The window ----

ImagePreview::ImagePreview() {
  title_set("Preview Image");
  icon_set(&g_picture_preview);
  settings_section = "PreviewImage";
  arrange_flags = ArrangeFlag::None;
  window_placement().size_request.kind = 2;
  window_placement().size_request.factor_x = 0.65;
  window_placement().size_request.factor_y = 0.65;
  state_words().flags2 |= kState2EscCloses;

  const FlagWord<LayoutFlag> item = LayoutFlag::FixedWidth;
  // The frame's parts keep the hidden state a single image gives them.
  const FlagWord<LayoutFlag> frame_item = LayoutFlag::FixedWidth | LayoutFlag::HiddenStateKept;
  copy = preview_button(form, LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Copy", kCommandPreviewCopy, u"Copy the image to the clipboard.",
                        &g_picture_copy, 0);
  save_as = preview_button(form, item, "Save As", kCommandPreviewSaveAs,
                           u"Save the image to a file of your choosing.", &g_picture_save, 0);
  form.text_add(LayoutFlag::FixedWidth | LayoutFlag::CentreVertically, " Scale: ");
  zoom_out = preview_button(form, item, "Zoom Out", kCommandPreviewZoomOut,
                            u"Make the image appear smaller.", nullptr, 3);
  scale = form.editbox_add(item);
  scale->length_limit = 9;
  zoom_in = preview_button(form, item, "Zoom In", kCommandPreviewZoomIn, u"Make the image appear larger.",
                           nullptr, 2);
  frame_label = form.text_add(LayoutFlag::FixedWidth | LayoutFlag::HiddenStateKept | LayoutFlag::CentreVertically, " Frame: ");
  previous = preview_button(form, frame_item, "Previous Frame", kCommandPreviewFramePrevious,
                            u"Go to the previous image in the file.", nullptr, 27);
  frame_field = form.editbox_add(frame_item);
  frame_field->length_limit = 12;
  next = preview_button(form, frame_item, "Next Frame", kCommandPreviewFrameNext,
                        u"Go to the next image in the file.", nullptr, 23);
  // The canvas reads the picture, zoom and average colour from this window through a reference, so
  // it must not outlive the window.
  canvas = new ImagePreviewCanvas(*this);
  form.add(canvas, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  // Comes after the scale field is made, because this call also writes the first number into it.
  zoom_set(1.0, false);
  frame_parts_show();
}

// Clears the dialog while the window's own members, which the canvas reads, still exist.
ImagePreview::~ImagePreview() { dialog_clear(); }

bool ImagePreview::frame_load(const String& wide_path, int frame) {
  std::u16string path = preview_wide(wide_path);
  Bitmap loaded;
  const bool multi = preview_multi_frame(path);
  bool ok = multi ? bitmap_load_file_page(path.c_str(), &loaded, frame, 0, 0, 0)
                  : bitmap_load_file(path.c_str(), &loaded, 0, 0, 0);
  // A failed load returns before anything is stored, so the picture shown until now stays in
  // place.
  if (!ok || loaded.width <= 0) return false;
  preview_checkerboard_apply(loaded);
  // Must follow the checkerboard, whose squares therefore count in the average, and must come
  // before take(), which hands the loaded picture over to picture_.
  average_ = preview_average_color(loaded);
  picture_.take(loaded);
  if (canvas) canvas->invalidate();
  return true;
}

bool ImagePreview::load(const String& wide_path) {
  std::u16string path = preview_wide(wide_path);
  if (!frame_load(wide_path, preview_multi_frame(path) ? frame_ : 0)) return false;
  // The path is kept after the first frame has loaded, since frame_go reads later frames from it.
  // A failed load leaves the old path and count.
  wide_path_ = wide_path;
  frame_count_ = preview_multi_frame(path) ? std::max(1, image_page_count_file(path.c_str())) : 1;
  if (frame_ < 0 || frame_ >= frame_count_) frame_ = 0;
  frame_field_show();
  frame_parts_show();
  return true;
}

// False means that the picture did not change: the index, once limited to the existing frames, is
// already shown, or the load failed. frame_ moves after a successful load, so it stays in step
// with the picture.
bool ImagePreview::frame_go(int index) {
  index = std::clamp(index, 0, std::max(0, frame_count_ - 1));
  if (index == frame_) return false;
  if (!frame_load(wide_path_, index)) return false;
  frame_ = index;
  return true;
}

void ImagePreview::zoom_set(double zoom, bool typed) {
  // A NaN would pass through std::clamp unchanged and would then differ from every zoom, itself
  // included.
  if (!std::isfinite(zoom)) return;
  zoom = std::clamp(zoom, kPreviewZoomMinimum, kPreviewZoomMaximum);
  const bool changed = zoom != zoom_;
  zoom_ = zoom;
  if (changed && canvas) canvas->invalidate();
  // A typed zoom does not rewrite the field, so the text is not changed under the user's hands,
  // even where the value was limited.
  if (!typed && scale) {
    field_updating_ = true;
    scale->text_set(preview_number(zoom_).c_str());
    field_updating_ = false;
  }
}

void ImagePreview::frame_field_show() {
  if (!frame_field) return;
  String text;
  text.append_format("%d/%d", frame_ + 1, frame_count_);
  // While this is set, control_edit_ends ignores the field, so writing "2/5" here is not taken as
  // a request to change frame.
  field_updating_ = true;
  frame_field->text_set(text.c_str());
  field_updating_ = false;
}

void ImagePreview::frame_parts_show() {
  const bool hidden = frame_count_ <= 1;
  for (Control* c : {static_cast<Control*>(frame_label), static_cast<Control*>(previous),
                     static_cast<Control*>(frame_field), static_cast<Control*>(next)}) {
    if (c) c->hidden_set(hidden);
  }
  // Before the window exists there is nothing to lay out; the constructor and the first load()
  // come through here in that state.
  if (hwnd()) relayout_request();
}

// Writes picture_ at its own size, with the checkerboard blended in; the zoom has no effect on the
// file.
void ImagePreview::picture_save() {
  if (picture_.width <= 0) return;
  String path;
  // The filter is pairs of strings, each closed by a null, and an empty string ends the list. The
  // written \0 closes the last pattern, and the literal's own null ends the list.
  const char16_t filter[] = u"Image Files (*.bmp;*.gif;*.jpg;*.png and others)\0*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff\0";
  if (!file_dialog(hwnd(), FileDialogFlag::Save, &path, filter, u"png", u"Save Image")) return;
  if (!picture_save_file(path.w_str(), picture_, 100, 0)) error_show("Failed to save image.", "Error");
}

void ImagePreview::command(int id) {
  switch (id) {
    case kCommandPreviewZoomIn: zoom_set(zoom_ + 1, false); return;
    case kCommandPreviewZoomOut: zoom_set(zoom_ - 1, false); return;
    case kCommandPreviewFramePrevious:
    case kCommandPreviewFrameNext: {
      if (frame_count_ <= 1) return;
      int index = frame_ + (id == kCommandPreviewFrameNext ? 1 : -1);
      // Wraps round at both ends. In C++ the remainder of a negative number is negative, so the
      // count is added first: with 3 frames, -1 becomes (-1 + 3) % 3 = 2, the last frame.
      index = (index % frame_count_ + frame_count_) % frame_count_;
      if (frame_go(index)) frame_field_show();
      return;
    }
    case kCommandPreviewCopy:
      if (picture_.width > 0) clipboard_data_set(picture_.dib, CF_DIB, 0);
      return;
    case kCommandPreviewSaveAs: picture_save(); return;
    default: break;
  }
  ToolDialog::command(id);
}

void ImagePreview::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  if (field_updating_) return;
  String text;
  if (control == scale) {
    scale->text_get(text);
    // Text that is not a number reads as 0, which zoom_set raises to its minimum. An empty field
    // is passed over, so clearing it does not change the zoom.
    if (!text.is_empty()) zoom_set(std::atof(text.c_str()), true);
  } else if (control == frame_field) {
    frame_field->text_get(text);
    // The field keeps the typed text.
    if (!text.is_empty()) frame_go(std::atoi(text.c_str()) - 1);
  }
}

void ImagePreview::before_loop() {
  if (g_preview_window_hook) g_preview_window_hook(*this);
  // is_alive must be asked first, as the hook may have destroyed the window. Without a desktop
  // nobody could close the dialog, so it cancels itself and the loop ends.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

// Loads the image before creating the window, so a file that cannot be read never opens an empty
// dialog. True means that the preview ran, however it was closed.
bool image_preview_show(WindowBase* owner, const String& wide_path, const char16_t* title) {
  if (window_system_is_headless() && !g_preview_window_hook) return false;
  ImagePreview preview;
  if (!preview.load(wide_path)) return false;
  if (title && *title) preview.title_set_wide(title);
  preview.owner_link_set(owner ? owner->root_owner() : nullptr);
  if (!preview.create(preview.state_words().style.with(WindowStyle::KeepSize))) return false;
  preview.modal_loop();
  return true;
}

// Returns the hook that was set before, so it can be put back. Without a desktop,
// image_preview_show needs a hook here to go ahead.
ImagePreviewWindowHook image_preview_window_hook_set(ImagePreviewWindowHook hook) {
  ImagePreviewWindowHook previous = g_preview_window_hook;
  g_preview_window_hook = hook;
  return previous;
}
