// The "Preview Image" window: one image file with a row of commands to copy
// it, save it under another name and format, zoom it, and step through the
// frames of an icon or an animated GIF. Under the image: its size and its
// average colour. Transparent pixels show on a checkerboard. The file path
// box's "Preview" opens it. Settings: section "PreviewImage" of
// "globals.ini" (position and window options).
#pragma once

#include "controls/plain/tw_plain.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_color.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class Editbox;
class ImagePreview;
class TextControl;

constexpr int32_t kCommandPreviewCopy = 11219;
constexpr int32_t kCommandPreviewSaveAs = 11158;
constexpr int32_t kCommandPreviewZoomIn = 11013;
constexpr int32_t kCommandPreviewZoomOut = 11014;
constexpr int32_t kCommandPreviewScale = 11406;
constexpr int32_t kCommandPreviewFrame = 11068;
constexpr int32_t kCommandPreviewFramePrevious = 11069;
constexpr int32_t kCommandPreviewFrameNext = 11070;
constexpr double kPreviewZoomMinimum = 0.1;
constexpr double kPreviewZoomMaximum = 20.0;

// The checkerboard's squares (4 x 4 pixels), white and E0E0E0.
constexpr uint32_t kPreviewSquareLight = 0xFFFFFF;
constexpr uint32_t kPreviewSquareDark = 0xE0E0E0;

// Puts a picture on the checkerboard: a 32-bit picture's transparent pixels
// take the square's colour and partly transparent ones are blended with it;
// in a 16- or 24-bit picture the pixels of its transparent colour take the
// square's colour; fewer bits stay as they are.
void preview_checkerboard_apply(Bitmap& picture);
// The average colour of a picture; none for an empty one.
Color preview_average_color(const Bitmap& picture);
// Paints a picture at the top left of the area at its size times the zoom,
// with "Size: W x H" at the bottom right and, when the average colour is
// known, "Average color: RRGGBB" at the bottom left, `margin` pixels in
// from the area's edges, in the text colour.
void preview_picture_paint(Canvas& canvas, const Rect& area, Bitmap& picture, double zoom, Color average,
                           Color text, int margin);

// Where the picture is painted, at its size times the zoom, with its size
// and average colour under it.
class ImagePreviewCanvas : public PlainControl {
 public:
  explicit ImagePreviewCanvas(ImagePreview& preview) : preview_(preview) {}
 protected:
  int do_natural_height_get(int width) override { return 200; }
  void paint(Canvas& canvas, const LookState& look) override;

  bool vwheel(const MouseEvent& event, double amount) override;

 private:
  ImagePreview& preview_;
};

class ImagePreview : public ToolDialog {
 public:
  ImagePreview();
  ~ImagePreview() override;

  // Loads the file (UTF-16 path): the current frame of an ".ico" or ".gif"
  // file, else the one image. False, nothing changed, when it cannot be read.
  bool load(const String& wide_path);
  // Goes to a frame (0-based, limited to the frames); false when it is the
  // current one or cannot be read (the previous one stays).
  bool frame_go(int index);
  // Sets the zoom, kept within 0.1 and 20; the scale field shows it unless
  // it was typed there.
  void zoom_set(double zoom, bool typed);
  double zoom_get() const { return zoom_; }
  int frame_count() const { return frame_count_; }
  int frame_current() const { return frame_; }
  const Bitmap& picture_get() const { return picture_; }
  Bitmap& picture_edit() { return picture_; }
  Color average_color_get() const { return average_; }

  ButtonControl* copy = nullptr;
  ButtonControl* save_as = nullptr;
  ButtonControl* zoom_out = nullptr;
  Editbox* scale = nullptr;
  ButtonControl* zoom_in = nullptr;
  TextControl* frame_label = nullptr;
  ButtonControl* previous = nullptr;
  Editbox* frame_field = nullptr;
  ButtonControl* next = nullptr;
  ImagePreviewCanvas* canvas = nullptr;

 protected:
  void command(int id) override;
  void control_edit_ends(Control* control) override;
  void before_loop() override;

 private:
  bool frame_load(const String& wide_path, int frame);
  void frame_field_show();
  void frame_parts_show();
  void picture_save();

  double zoom_ = 1.0;
  int frame_count_ = 1;
  int frame_ = 0;
  String wide_path_;
  Color average_ = Color::none();
  Bitmap picture_;
  bool field_updating_ = false;
};

// Shows the image file over the owner until the window closes. Headless
// without the hook nobody could look: false at once (true after the hook).
bool image_preview_show(WindowBase* owner, const String& wide_path, const char16_t* title);
// The test hook: runs with the preview open, before it waits (a preview it
// leaves open is closed when headless). Returns the previous hook.
using ImagePreviewWindowHook = void (*)(ImagePreview& preview);
ImagePreviewWindowHook image_preview_window_hook_set(ImagePreviewWindowHook hook);
