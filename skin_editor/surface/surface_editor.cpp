// The surface editor: its controls, loading a surface into them and
// building one from them, the enabling rules, the colour commands (image
// average, copy, swap), the effects and the sample.
#include "skin_editor/surface/tw_surface_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_form_builder.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_image.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/effects/tw_effect_dialogs.h"
#include "skin_editor/surface/tw_surface_parts.h"
#include "skin_editor/textures/tw_stock_textures.h"
#include "skin_editor/textures/tw_texture_browser.h"
#include "skin_editor/textures/tw_texture_option.h"
#include "tools/color/tw_color_control.h"
#include "tools/help/tw_help_viewer.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "window/tw_framework.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

namespace {

// Turns a surface into control values and back again, with a live sample in between. surface_load
// fills the controls, surface_build reads them into a surface and fetches its image, and
// preview_refresh rebuilds sample_ from them, hands a copy to the preview and decides which
// controls are enabled. Finished edits, ticks, list choices and colour changes lead to
// preview_refresh, which does nothing while loading_ is set. surface_editor_run puts the load
// before the window's run and writes the caller's surface after it, on OK alone.
SurfaceEditorHook g_hook = nullptr;

// The image file chooser's filter: a display text and its patterns, each
// ended by a NUL, the list by a second one.
constexpr char kImageFilter[] =
    "Image Files (*.bmp;*.gif;*.jpg;*.png and others)\0*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.webp\0";

// The colour types in list order, how many colours each uses and the
// labels of colours 1 to 4.
struct ColorTypeRow {
  uint32_t ctype;
  const char* text;
  int used;
  const char* labels[4];
};
// The first row has to stay the solid colour: color_type_row falls back to it and the constructor
// takes its labels for the new controls. The numbers are not in list order (the second entry is 2,
// the third is 1), so a row is found by its ctype and not by its position.
constexpr ColorTypeRow kColorTypes[] = {
    {0, "Solid color", 1, {"Color 1 (everywhere):", "Color 2 (unused):", "Color 3 (unused):", "Color 4 (unused):"}},
    {2, "Vertical gradient", 2, {"Color 1 (top):", "Color 2 (bottom):", "Color 3 (unused):", "Color 4 (unused):"}},
    {1, "Horizontal gradient", 2, {"Color 1 (left):", "Color 2 (right):", "Color 3 (unused):", "Color 4 (unused):"}},
    {3, "Corner gradient", 4,
     {"Color 1 (top left):", "Color 2 (top right):", "Color 3 (bottom left):", "Color 4 (bottom right):"}},
    {5, "Double vertical gradient", 3, {"Color 1 (top):", "Color 2 (middle):", "Color 3 (bottom):", "Color 4 (unused):"}},
    {4, "Double horizontal gradient", 3,
     {"Color 1 (left):", "Color 2 (middle):", "Color 3 (right):", "Color 4 (unused):"}},
    {7, "Triple vertical gradient", 4,
     {"Color 1 (top):", "Color 2 (middle/top):", "Color 3 (middle/bottom):", "Color 4 (bottom):"}},
    {6, "Triple horizontal gradient", 4,
     {"Color 1 (left):", "Color 2 (middle/left):", "Color 3 (middle/right):", "Color 4 (right):"}},
    {9, "Split vertical gradient", 4,
     {"Color 1 (top/top):", "Color 2 (top/bottom):", "Color 3 (bottom/top):", "Color 4 (bottom/bottom):"}},
    {8, "Split horizontal gradient", 4,
     {"Color 1 (left/left):", "Color 2 (left/right):", "Color 3 (right/left):", "Color 4 (right/right):"}},
    {10, "Center gradient", 2, {"Color 1 (edges):", "Color 2 (center):", "Color 3 (unused):", "Color 4 (unused):"}},
    {11, "Edge gradient", 4, {"Color 1 (left):", "Color 2 (top):", "Color 3 (right):", "Color 4 (bottom):"}},
    {12, "Slope down gradient", 3,
     {"Color 1 (top left):", "Color 2 (center):", "Color 3 (bottom right):", "Color 4 (unused):"}},
    {13, "Slope up gradient", 3,
     {"Color 1 (bottom left):", "Color 2 (center):", "Color 3 (top right):", "Color 4 (unused):"}},
};

// An unknown ctype gets the first row, so callers can use the labels and the colour count without
// a check.
const ColorTypeRow& color_type_row(uint32_t ctype) {
  for (const ColorTypeRow& row : kColorTypes) {
    if (row.ctype == ctype) return row;
  }
  return kColorTypes[0];
}

// Image types in list order.
constexpr struct {
  uint32_t itype;
  const char* text;
} kImageTypes[] = {{kSurfaceImageNone, "None"}, {kSurfaceImageTile, "Tile"}, {kSurfaceImageCenter, "Center"},
                   {kSurfaceImageStretch, "Stretch"}};

// Gives the number stored with the chosen entry, not its position in the list; the lists read this
// way are set to ComboKind::Data for that.
int combo_data(Combobox* combo) {
  Var v;
  combo->value_get(v);
  return v.to_int();
}

// The counterpart of combo_data: selects by the entry's number, so the entry has to be in the list
// before the call.
void combo_data_set(Combobox* combo, int data) {
  Var v;
  v.set_int(data);
  combo->value_set(v);
}

Editbox* number_box(FormBuilder& form, double minimum, double maximum) {
  Editbox* box = form.editbox_add(LayoutFlag::None);
  box->numeric_with_buttons_set(minimum, maximum);
  return box;
}

// A number printed with up to six decimals, trailing zeros removed.
String number_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  // The zeros go first and then a point left bare: 1.5 prints as "1.500000" and ends as "1.5", 2
  // goes through "2." to "2". The loop stops at the point, so 100 keeps its own zeros.
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
  if (n > 0 && text[n - 1] == '.') text[--n] = '\0';
  return String(text);
}

// The box hands out wide text; it is converted to UTF-8 (code page 65001) so that the C number
// functions and the UTF-8 file loader can take it.
String box_text(Editbox* box) {
  String wide, narrow;
  box->value_text_get(wide);
  wide_string_to_multibyte(wide, &narrow, 65001, nullptr, 0);
  return narrow;
}

}  // namespace

// Writes a size in the form surface_size_parse reads: a factor of 1.5 becomes "1.5*", a size of
// -50 becomes "50%" and 120 becomes "120". A negative size stands for a percentage. An unset size
// gives empty text, which surface_load takes as "do not alter"; a factor wins over the size.
String surface_size_text(int32_t size, bool factor_set, float factor) {
  if (factor_set) {
    String text = number_text(factor);
    text.append("*");
    return text;
  }
  if (size == Surface::kUnset) return String();
  char text[32];
  if (size < 0) {
    std::snprintf(text, sizeof text, "%d%%", -size);
  } else {
    std::snprintf(text, sizeof text, "%d", size);
  }
  return String(text);
}

// Reads a factor, a percentage or a pixel count, and writes the three results in each case.
// Percentages are stored negative and kept to 1 to 100, so "250%" gives -100. Pixel counts lose
// their sign and stop at 9999, so "-40" gives 40. Empty text, "0" and text without a leading
// number leave the size unset.
void surface_size_parse(const String& text, int32_t* size, bool* factor_set, float* factor) {
  const char* t = text.c_str();
  *factor_set = false;
  *factor = 1.0f;
  // The star is looked for first because a factor may have decimals, which strtol would cut off:
  // "1.5*" gives 1.5 here, as strtod stops at the star.
  if (std::strchr(t, '*')) {
    *factor_set = true;
    *factor = static_cast<float>(std::strtod(t, nullptr));
    *size = Surface::kUnset;
    return;
  }
  // strtol stops at the percent sign, so "50%" yields 50 and the sign is then looked for
  // separately.
  const long value = std::strtol(t, nullptr, 10);
  if (value == 0) {
    *size = Surface::kUnset;
  } else if (std::strchr(t, '%')) {
    *size = -static_cast<int32_t>(value < 1 ? 1 : value > 100 ? 100 : value);
  } else {
    *size = static_cast<int32_t>(value < 0 ? -value : value > 9999 ? 9999 : value);
  }
}

// Lays the form out in reading order: the colour group, the image group, then the preview and the
// buttons. NewRow starts a row and None continues it, so the order of the calls is the layout.
// Each group box has to be closed with container_close before the next part is added.
SurfaceEditorWindow::SurfaceEditorWindow(const char* subtitle) : subtitle_(subtitle ? subtitle : "") {
  icon_set(&g_picture_edit);
  size_set(85.0, 38.0);
  settings_section = String("SurfaceEditorWindow");
  settings_parts = ToolSettingsPart::None;
  // F1 and the Help menu open the framework's help at the editor's topic.
  help_set(kFrameworkHelpFile, "surface editor");

  form.groupbox_add(LayoutFlag::NewRow, "Color", nullptr, nullptr);
  form.text_add(LayoutFlag::NewRow, "Color type:")->text_style = 'b';
  color_type_ = form.drop_list_add(LayoutFlag::None);
  // Needed by combo_data and combo_data_set, which exchange the ctype of an entry and not its
  // text.
  color_type_->kind = ComboKind::Data;
  for (const ColorTypeRow& row : kColorTypes)
    color_type_->entry_add(row.text, static_cast<int32_t>(row.ctype), nullptr, ListAddFlag::None);
  color_type_->balloon_help_set("Color Type",
                                "This specifies whether or not the Surface uses a solid color or a color gradient.  "
                                "Even when using an image, this will affect the appearance of the Surface's border.",
                                nullptr);
  // The arrays count from 0 while the colour controls and commands count from 1, hence the i + 1.
  for (int i = 0; i < 4; ++i) {
    labels_[i] = form.text_add(LayoutFlag::NewRow, kColorTypes[0].labels[i]);
    labels_[i]->text_style = 'b';
    colors_[i] = new SurfaceColorControl(this, i + 1);
    // Sent when the colour changes; command() answers it with preview_refresh. Code that sets
    // colours itself passes NoNotice and refreshes once at the end.
    colors_[i]->command = kSurfaceCommandColorChanged;
    form.add(colors_[i], LayoutFlag::None);
    ButtonControl* avg = form.button_add(LayoutFlag::None, "Avg");
    avg->setup("Avg", nullptr, surface_average_command(i + 1), nullptr);
    avg->balloon_help_set("Average", "Set the color to the image's average.", nullptr);
    average_buttons_[i] = avg;
  }
  form.container_close();

  form.groupbox_add(LayoutFlag::NewRow, "Image", nullptr, nullptr);
  form.text_add(LayoutFlag::NewRow, "Image type:")->text_style = 'b';
  image_type_ = form.drop_list_add(LayoutFlag::None);
  image_type_->kind = ComboKind::Data;
  for (const auto& row : kImageTypes)
    image_type_->entry_add(row.text, static_cast<int32_t>(row.itype), nullptr, ListAddFlag::None);
  image_type_->balloon_help_set(
      "Image Type",
      "This specifies whether or not the Surface will draw an image.\r\n\r\nNone - no image is used, only a solid "
      "color or color gradient.\r\nTile - the image is tiled across the entire surface.\r\nCenter - the image is "
      "centered in the surface.\r\nStretch - the image is stretched to fit the entire surface.",
      nullptr);
  use_stock_ = form.checkbox_add(LayoutFlag::NewRow, "Use stock texture:");
  use_stock_->balloon_help_set("Use Stock Texture", "If checked, a stock texture is used.", nullptr);
  // Left empty here. stock_list_fill loads the entries when a stock texture is first wanted, so
  // opening the editor does not need the texture library.
  stock_list_ = form.drop_list_add(LayoutFlag::None);
  stock_list_->kind = ComboKind::Data;
  stock_list_->balloon_help_set("Stock Texture", "Choose a Tarnwick stock texture.", nullptr);
  ButtonControl* browse = form.button_add(LayoutFlag::None, "Browse");
  browse->setup("Browse", nullptr, kSurfaceCommandBrowseStock, "Browse the stock textures.");
  stock_button_ = browse;
  use_file_ = form.checkbox_add(LayoutFlag::NewRow, "Use image file:");
  use_file_->balloon_help_set("Use Image File", "If checked, the image is located in a file.", nullptr);
  // Agrees with surface_build, which reads the path when this box is ticked and the stock list
  // otherwise.
  use_file_->checked_set(true);
  image_path_ = form.file_field_add(LayoutFlag::None);
  // The member is a plain edit box type, so the chooser's own settings need the cast; a field of
  // another kind simply goes without name and filter.
  if (auto* browse_box = dynamic_cast<FileBrowseEditbox*>(image_path_)) {
    browse_box->name_set("ImageFile");
    browse_box->filter_set(kImageFilter);
  }
  image_path_->balloon_help_set("Image Filepath", "The filepath of the surface's image file.", nullptr);
  alter_width_ = form.checkbox_add(LayoutFlag::NewRow, "Alter width:");
  alter_width_->balloon_help_set("Alter Width", "If checked, the image is resized to the specified width.", nullptr);
  width_ = new SizeEditbox();
  form.add(width_, LayoutFlag::None);
  width_->balloon_help_set("Width",
                           "The image width in pixels, or a percentage of the surface width.  When specifying a "
                           "percentage, make sure the last character is the percent (%) character.",
                           nullptr);
  alter_height_ = form.checkbox_add(LayoutFlag::NewRow, "Alter height:");
  alter_height_->balloon_help_set("Alter Height", "If checked, the image is resized to the specified height.",
                                  nullptr);
  height_ = new SizeEditbox();
  form.add(height_, LayoutFlag::None);
  height_->balloon_help_set("Height",
                            "The image height in pixels, or a percentage of the surface height.  When specifying a "
                            "percentage, make sure the last character is the percent (%) character.",
                            nullptr);
  struct OffsetRow {
    const char* label;
    FlagWord<LayoutFlag> flags;
    const char* title;
    const char* text;
  };
  const OffsetRow offsets[3] = {
      {"Tile offset X:", LayoutFlag::NewRow, "Tile Offset/Horizontal",
       "A non-zero value entered here makes a tiled image horizontally offset."},
      {"Y:", LayoutFlag::None, "Tile Offset/Vertical",
       "A non-zero value entered here makes a tiled image vertically offset."},
      {"Tile offset delta:", LayoutFlag::NewRow, "Tile Offset/Delta",
       "A non-zero value entered here will cause each row of the tiled images to be offset by a different amount."},
  };
  // The order X, Y, delta is shared with the offset arrays in surface_load and surface_build;
  // change it in the three places together.
  for (int i = 0; i < 3; ++i) {
    // Every label is in the alternative style but the short "Y:".
    TextControl* label = form.text_add(offsets[i].flags, offsets[i].label);
    if (i != 1) label->text_style = 'b';
    offsets_[i] = number_box(form, 0, 9999);
    // Four characters are just enough for the upper bound of 9999.
    offsets_[i]->length_limit = 4;
    offsets_[i]->balloon_help_set(offsets[i].title, offsets[i].text, nullptr);
  }
  form.text_add(LayoutFlag::NewRow, "Brightness:")->text_style = 'b';
  brightness_ = number_box(form, 0, 2);
  brightness_->value_step = 0.1;
  // The same text surface_load writes for a factor of exactly 1, where number_text would give "1".
  brightness_->text_set("1.0");
  brightness_->balloon_help_set(
      "Brightness", "The brightness factor of the image.  A value greater than 1.0 will brighten the image.", nullptr);
  form.container_close();

  TextControl* heading = form.text_add_large("Surface Preview");
  heading->text_style = 'a';
  heading->font_scale = 1.4;
  heading->font_choice_edit().scale = heading->font_scale;
  heading->font_refresh();
  preview_ = new SurfacePreview();
  preview_->height_factor = 4.0;
  form.add(preview_, LayoutFlag::NewRow);
  button_row_add(ButtonRowFlag::OkDefault);
  menus_build();
}

// The entries carry command numbers that arrive in command(), so a new entry needs a case there or
// in the base class, which receives OK, Cancel and Help.
void SurfaceEditorWindow::menus_build() {
  auto* bar = new MenuBar();
  Menu* file = bar->menu_add("&File");
  file->option_add("Browse for stock texture", kSurfaceCommandBrowseStock);
  file->option_add("Browse for image file", kSurfaceCommandBrowseImage);
  file->separator_add();
  file->option_add("Save and exit", kCommandOk);
  file->option_add("Cancel and exit", kCommandCancel);
  Menu* color = bar->menu_add("&Color");
  color->option_add("Adjust colors", kSurfaceCommandAdjust);
  color->option_add("Report average color", kSurfaceCommandAverageReport);
  color->separator_add();
  for (int n = 1; n <= 4; ++n) {
    char title[16];
    std::snprintf(title, sizeof title, "Color %d", n);
    Menu* sub = color->submenu_add(title, nullptr, 0);
    // The same builder makes the colour controls' context menus; false asks for the menu bar's
    // wording.
    for (const SurfaceColorMenuItem& item : surface_color_menu_items(n, false)) {
      sub->option_add(item.text.c_str(), item.command);
    }
  }
  Menu* effect = bar->menu_add("&Effect");
  effect->option_add("&Cylinder", kSurfaceCommandCylinder);
  effect->option_add("&Dome", kSurfaceCommandDome);
  effect->option_add("&Pyramid", kSurfaceCommandPyramid);
  effect->option_add("&Split", kSurfaceCommandSplit);
  Menu* help = bar->menu_add("&Help");
  help->option_add("&Help", kCommandHelp);
  menu_bar_set(bar);
}

void SurfaceEditorWindow::stock_list_fill() {
  if (stock_filled_) return;
  // Set before the load is tried, so a library that cannot be loaded is not tried again by this
  // window and the list stays empty.
  stock_filled_ = true;
  StockTextureLibrary library;
  if (!library.load()) return;
  for (int32_t i = 0; i < library.count(); ++i) {
    // A texture without a name still gets an entry, as the entry's number is the library index
    // stored in Surface::stock.
    const char* name = library.name(i);
    stock_list_->entry_add(name ? name : "", i, nullptr, ListAddFlag::None);
  }
}

void SurfaceEditorWindow::color_labels_update() {
  const ColorTypeRow& row = color_type_row(static_cast<uint32_t>(combo_data(color_type_)));
  for (int i = 0; i < 4; ++i) labels_[i]->text_set(row.labels[i]);
}

// Fills the controls from a surface, at opening and after an effect or adjustment changed it.
// loading_ is held meanwhile: a refresh set off by a half-filled form would rebuild sample_ from a
// mix of old and new values.
void SurfaceEditorWindow::surface_load(const Surface& surface) {
  loading_ = true;
  combo_data_set(color_type_, static_cast<int>(surface.ctype));
  combo_data_set(image_type_, static_cast<int>(surface.itype));
  const Color* colors[4] = {&surface.color1, &surface.color2, &surface.color3, &surface.color4};
  // NoNotice keeps the four settings from sending the colour command, and NoUndo keeps the load
  // out of the control's undo.
  for (int i = 0; i < 4; ++i) colors_[i]->color_set(colors[i]->word(), ColorSetFlag::NoUndo | ColorSetFlag::NoNotice);
  const String w = surface_size_text(surface.width, surface.widthf_set, surface.widthf);
  // No text means no size was set: the box is unticked and the field keeps its old text, which
  // surface_build then ignores.
  alter_width_->checked_set(!w.is_empty());
  if (!w.is_empty()) width_->text_set(w.c_str());
  const String h = surface_size_text(surface.height, surface.heightf_set, surface.heightf);
  alter_height_->checked_set(!h.is_empty());
  if (!h.is_empty()) height_->text_set(h.c_str());
  const int32_t offsets[3] = {surface.offsetx, surface.offsety, surface.offsetd};
  for (int i = 0; i < 3; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", offsets[i]);
    offsets_[i]->text_set(text);
  }
  brightness_->text_set(surface.bright == 1.0 ? "1.0" : number_text(surface.bright).c_str());
  sample_.stock = -1;
  if (surface.stock < 0) {
    image_path_->text_set(surface.imagefile.c_str());
    // A path of spaces, tabs and line ends counts as no file, and an empty path does too since the
    // loop never runs.
    bool blank = true;
    for (const char* p = surface.imagefile.c_str(); *p; ++p) blank = blank && (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t');
    use_file_->checked_set(!blank);
    use_stock_->checked_set(blank);
    sample_ = surface;
  } else {
    use_stock_->checked_set(true);
    use_file_->checked_set(false);
    // The entries have to exist before one can be selected by its number.
    stock_list_fill();
    combo_data_set(stock_list_, surface.stock);
  }
  // Has to be cleared before the refresh, which returns at once while it is set.
  loading_ = false;
  preview_refresh();
  color_labels_update();
}

// Reads the controls into the given surface, clamps the numbers, loads the picture and leaves a
// copy in sample_. As it may load from disk, each call can cost a file read. The target may be
// sample_ itself, as in preview_refresh.
void SurfaceEditorWindow::surface_build(Surface* out) {
  out->ctype = static_cast<uint32_t>(combo_data(color_type_));
  out->itype = static_cast<uint32_t>(combo_data(image_type_));
  Color* colors[4] = {&out->color1, &out->color2, &out->color3, &out->color4};
  for (int i = 0; i < 4; ++i) *colors[i] = Color::from_word(colors_[i]->color());
  // Cleared first, so a size left from an earlier build does not survive an unticked box.
  out->widthf_set = out->heightf_set = false;
  out->width = out->height = Surface::kUnset;
  out->widthf = out->heightf = 1.0f;
  if (alter_width_->checked_get()) surface_size_parse(box_text(width_), &out->width, &out->widthf_set, &out->widthf);
  if (alter_height_->checked_get())
    surface_size_parse(box_text(height_), &out->height, &out->heightf_set, &out->heightf);
  int32_t* offsets[3] = {&out->offsetx, &out->offsety, &out->offsetd};
  // atol gives 0 for empty or non-numeric text, and the clamp turns -3 into 0.
  for (int i = 0; i < 3; ++i) *offsets[i] = static_cast<int32_t>(std::clamp(std::atol(box_text(offsets_[i]).c_str()), 0L, 9999L));
  const double bright = std::strtod(box_text(brightness_).c_str(), nullptr);
  // strtod also accepts "inf" and "nan"; those become 1.0, since clamp cannot bring a NaN into
  // range. A typed 5 becomes 2.0.
  out->bright = std::isfinite(bright) ? std::clamp(bright, 0.0, 2.0) : 1.0;
  // Both sources are cleared before one is chosen, so a surface comes out with a stock number or a
  // file path but not both. With image type None neither is set, yet the controls keep their
  // values, and choosing Tile again brings the picture back.
  out->stock = -1;
  out->imagefile = String();
  if (out->itype == kSurfaceImageNone) {
    out->image_release();
  } else {
    if (use_file_->checked_get()) {
      out->imagefile = box_text(image_path_);
    } else {
      out->stock = combo_data(stock_list_);
    }
    if (out->stock >= 0) {
      // When the stock picture cannot be loaded the old image is dropped, so the sample does not
      // go on showing the previous choice.
      if (!skin_stock_picture_load(out)) out->image_release();
    } else {
      // Released before the load for the same reason: an unreadable file leaves the surface
      // without an image and not with the last one.
      out->image_release();
      Bitmap bitmap;
      if (bitmap_load_file_utf8(out->imagefile.c_str(), &bitmap, 0, 0, 0)) out->image_from_bitmap(bitmap);
    }
  }
  // Keeps the sample in step when another surface was the target, because the average commands
  // read the image from sample_.
  if (out != &sample_) sample_ = *out;
}

// The one place that brings sample, preview and enabled state up to date. Call it after changing
// controls in code; while loading_ is set it does nothing.
void SurfaceEditorWindow::preview_refresh() {
  if (loading_) return;
  surface_build(&sample_);
  preview_->surface = sample_;
  preview_->invalidate();
  controls_enable();
}

void SurfaceEditorWindow::controls_enable() {
  const int used = color_type_row(static_cast<uint32_t>(combo_data(color_type_))).used;
  const bool image = combo_data(image_type_) != static_cast<int>(kSurfaceImageNone);
  const int itype = combo_data(image_type_);
  for (int i = 0; i < 4; ++i) {
    // The comparison counts from 0: with three colours used, indexes 1 and 2 pass and the fourth
    // control is disabled. The first is left alone because each colour type uses it.
    if (i > 0) colors_[i]->enable(used > i);
    average_buttons_[i]->enable(image && used > i);
  }
  // Width and height can be altered for tiled and centred images; a stretched one takes the size
  // of the surface. The two fields also need their own box ticked.
  const bool sized = itype == static_cast<int>(kSurfaceImageTile) || itype == static_cast<int>(kSurfaceImageCenter);
  alter_width_->enable(sized);
  alter_height_->enable(sized);
  width_->enable(sized && alter_width_->checked_get());
  height_->enable(sized && alter_height_->checked_get());
  for (Editbox* box : offsets_) box->enable(itype == static_cast<int>(kSurfaceImageTile));
  use_stock_->enable(image);
  use_file_->enable(image);
  brightness_->enable(image);
  stock_list_->enable(image && use_stock_->checked_get());
  stock_button_->enable(image && use_stock_->checked_get());
  image_path_->enable(image && use_file_->checked_get());
}

// Handles the average, copy and swap commands and returns false for other ids, so that command()
// goes on to its switch. An average command without an image changes nothing but still counts as
// handled.
bool SurfaceEditorWindow::color_command(int id) {
  if (const int n = surface_average_color_of(id); n > 0) {
    if (sample_.image.get()) {
      Color average = sample_.image_average_color();
      // The average is scaled by the brightness typed in the box, so at 1.2 its lightness is
      // scaled by 1.2 before it is set.
      average.lightness_scale(std::strtod(box_text(brightness_).c_str(), nullptr));
      colors_[n - 1]->color_set(average.word(), ColorSetFlag::NoNotice);
      preview_refresh();
    }
    return true;
  }
  int target_n = 0, source_n = 0;
  bool swap = false;
  if (!surface_color_pair_get(id, &target_n, &source_n, &swap)) return false;
  ColorControl* target = colors_[target_n - 1];
  ColorControl* source = colors_[source_n - 1];
  // Saved before the target is overwritten; a swap then writes it to the source, while a copy
  // leaves the source as it was.
  const uint32_t was = target->color();
  target->color_set(source->color(), ColorSetFlag::NoNotice);
  if (swap) source->color_set(was, ColorSetFlag::NoNotice);
  preview_refresh();
  return true;
}

// Works on a local surface built from the controls, so a cancelled dialog leaves the form
// untouched. When the dialog reports a change, the result goes back through surface_load. The
// average report changes nothing and returns without a reload.
void SurfaceEditorWindow::surface_tool(int id) {
  Surface surface;
  surface_build(&surface);
  bool changed = false;
  switch (id) {
    case kSurfaceCommandCylinder: changed = lighting_effect_run(this, LightingEffect::Cylinder, &surface); break;
    case kSurfaceCommandDome: changed = lighting_effect_run(this, LightingEffect::Dome, &surface); break;
    case kSurfaceCommandPyramid: changed = lighting_effect_run(this, LightingEffect::Pyramid, &surface); break;
    case kSurfaceCommandSplit: changed = lighting_effect_run(this, LightingEffect::Split, &surface); break;
    case kSurfaceCommandAdjust: changed = colors_adjust_run(this, &surface); break;
    case kSurfaceCommandAverageReport: average_color_report(this, surface); return;
    default: return;
  }
  // The dialog runs its own loop, in which this window may be destroyed; the check comes before
  // any member is touched.
  if (changed && WindowBase::is_alive(this)) surface_load(surface);
}

void SurfaceEditorWindow::command(int id) {
  // Goes first because the average, copy and swap ids come from tables and have no case below.
  if (color_command(id)) return;
  switch (id) {
    case kSurfaceCommandColorChanged:
      preview_refresh();
      return;
    case kSurfaceCommandCylinder:
    case kSurfaceCommandDome:
    case kSurfaceCommandPyramid:
    case kSurfaceCommandSplit:
    case kSurfaceCommandAdjust:
    case kSurfaceCommandAverageReport:
      surface_tool(id);
      return;
    case kSurfaceCommandBrowseImage: {
      auto* box = dynamic_cast<FileBrowseEditbox*>(image_path_);
      // A cancelled chooser returns here, before the source boxes and the image type are changed.
      if (!box || !box->browse(FileBrowseFlag::None)) return;
      use_file_->checked_set(true);
      use_stock_->checked_set(false);
      // With type None surface_build would ignore the file just picked, so the type moves to Tile;
      // another type is kept.
      if (combo_data(image_type_) == static_cast<int>(kSurfaceImageNone))
        combo_data_set(image_type_, static_cast<int>(kSurfaceImageTile));
      preview_refresh();
      return;
    }
    case kSurfaceCommandBrowseStock: {
      // The browser starts at the current texture, or gets -1 when no stock texture is in use. A
      // negative result means nothing was chosen.
      const int32_t chosen = texture_browser_run(this, use_stock_->checked_get() ? combo_data(stock_list_) : -1,
                                                 subtitle_.c_str());
      if (chosen < 0) return;
      stock_list_fill();
      use_stock_->checked_set(true);
      use_file_->checked_set(false);
      combo_data_set(stock_list_, chosen);
      if (combo_data(image_type_) == static_cast<int>(kSurfaceImageNone))
        combo_data_set(image_type_, static_cast<int>(kSurfaceImageTile));
      preview_refresh();
      return;
    }
    default:
      break;
  }
  ToolDialog::command(id);
}

void SurfaceEditorWindow::checkbox_changed(Control* control, bool checked) {
  ToolDialog::checkbox_changed(control, checked);
  // The two image sources exclude each other.
  if (control == use_stock_ && checked) {
    use_file_->checked_set(false);
    // Ticking the box may be the first use of the list, which is still empty until then.
    stock_list_fill();
  } else if (control == use_file_ && checked) {
    use_stock_->checked_set(false);
  }
  preview_refresh();
}

void SurfaceEditorWindow::selection_change_ends(Control* control, int32_t reason) {
  ToolDialog::selection_change_ends(control, reason);
  // The labels depend on the colour type alone, so a choice in the other lists skips them.
  if (control == color_type_) color_labels_update();
  preview_refresh();
}

void SurfaceEditorWindow::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  preview_refresh();
}

void SurfaceEditorWindow::own_settings_exchange(VarStore& store) {
  position_exchange(store, "WindowPos");
  if (image_path_) image_path_->options_exchange(store);
}

// Runs the test hook with the window open. The hook may close or destroy the window, so is_alive
// is tested before the members are used. Headless, nobody could answer, so a window still open is
// closed as cancelled and surface_editor_run returns false.
void SurfaceEditorWindow::before_loop() {
  if (g_hook) g_hook(*this);
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) {
    window_identity().exit_code = kExitCancel;
    close(CloseFlag::None);
  }
}

// The surface is both input and result. On any exit but OK it is left untouched and false is
// returned; on OK it is rebuilt from the controls, which therefore have to outlive the run, as the
// caller's editor object does.
bool surface_editor_run(SurfaceEditorWindow& editor, WindowBase* owner, Surface* surface) {
  String title("Surface Editor");
  if (!editor.subtitle().is_empty()) {
    title.append(" - ");
    title.append_string(editor.subtitle());
  }
  editor.surface_load(*surface);
  if (editor.run(owner, title.c_str()) != Dialog::kExitOk) return false;
  editor.surface_build(surface);
  return true;
}

// The caller can put the returned hook back when its test is done; null turns the hook off.
SurfaceEditorHook surface_editor_hook_set(SurfaceEditorHook hook) {
  SurfaceEditorHook previous = g_hook;
  g_hook = hook;
  return previous;
}
