// ImageControl: one image inside a window (a picture, a bitmap or a
// drawing), with an optional border, margins, a background colour for the
// area the image leaves, aspect-preserving or filling scaling, and "Save
// image as", which exports the bitmap to an image file. PictureImageControl
// is the general one, showing a Picture it owns.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>

#include "controls/plain/tw_plain.h"
#include "core/tw_flag_word.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_margins.h"
#include "draw/tw_picture.h"

constexpr int32_t kCommandImageCopy = 11100;
constexpr int32_t kCommandImageSaveAs = 11101;
constexpr int32_t kImageQualityFromSetting = 4;

inline constexpr char16_t kImageExportTitle[] = u"Save Image As";
inline constexpr char16_t kImageExportDone[] = u"The image was exported successfully.";

enum class ImageDrawFlag : uint32_t {
  None = 0,
  Fill = 0x1,  // fill the whole rectangle (no aspect preservation)
};
template <>
struct FlagEnumTraits<ImageDrawFlag> {
  static constexpr bool enabled = true;
};

class ImageControl : public PlainControl {
 public:
  int32_t fixed_height = 0;
  int32_t fixed_width = 0;
  double draw_scale = 1.0;    // scales picture drawing
  double aspect_scale = 1.0;  // relates the image's width to its height
  int32_t source_dpi = 96;
  FlagWord<ImageDrawFlag> draw_flags;
  bool keep_rect = false;         // the image rectangle is the control's, unchanged
  bool stretch_width = false;     // the width query answers INT_MAX
  bool image_only_hit = false;    // only points on the image hit the control
  bool no_export = false;         // no "Save image as"
  bool scaled = false;
  int32_t minimum_size = 0;
  int32_t maximum_size = INT_MAX;
  int32_t quality = 4;            // the picture drawing mode (0 normal, 1 rendition, 2 high); 4: the setting's
  uint32_t background = 0xFFFFFFFFu;  // below 0x1000000: the colour of the area the image leaves
  Margins margins;

  ImageControl();
  ImageControl(const ImageControl& other) = default;

  // The sources; the base has none.
  virtual Bitmap* bitmap_source() { return nullptr; }
  virtual Control* drawing_source() { return nullptr; }
  virtual Picture* picture_source() { return nullptr; }

  bool is_empty();
  // A negative width: 3.5 interface units for both sides.
  void size_fix(int width, int height);
  void height_set(int height);
  Size image_size();
  Rect image_rect();
  // Asks for a path ("Bitmap" / "SaveAsFilepath" remembered) and exports.
  void export_image();
  // Saves the bitmap to the path (its extension chooses the format) and
  // reports the outcome; false when it could not be saved.
  bool export_to(const String& wide_path);

  // The picture drawing mode painting uses: the quality, or for
  // kImageQualityFromSetting the ControlIconQuality setting.
  int quality_mode() const;

 protected:
  int do_natural_height_get(int width) override;
  int do_natural_width_get() override;
  int do_width_max_get() override;
  bool do_hit_test(Point point, int32_t mode) override;
  int window_attach_after(ControlHost* host) override;
  void covered_region_add(Region& region) override;
  void paint(Canvas& canvas, const LookState& look) override;
  bool context_menu_build(Control* origin, int x, int y) override;

 protected:
  // Control's hooks this class answers.
  bool command_dispatch(int32_t id) override;
};

class PictureImageControl : public ImageControl {
 public:
  PictureImageControl() = default;
  PictureImageControl(const PictureImageControl& other);

  // Takes the picture over (loaded), releasing an earlier one, and redraws.
  void picture_set(std::unique_ptr<Picture> picture);

  Bitmap* bitmap_source() override;
  Picture* picture_source() override;

 private:
  std::unique_ptr<Picture> picture_;
};
