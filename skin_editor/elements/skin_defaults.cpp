// The editor's "&Defaults" commands (the familiar skin, all default
// settings, the system's colours, the quality and font face defaults, the
// caption and scroll button schemes) and "Set all fonts" of the "&Tools"
// menu. Each setting is stored at once through its control, as a user edit
// would.
#include <utility>
#include <vector>

#include "core/tw_var.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "storage/tw_skin_file.h"
#include "system/tw_gdi.h"
#include "system/tw_message_pump.h"
#include "tools/pickers/tw_font_picker.h"
#include "window/tw_framework.h"

namespace {

// Maps a menu command number to a set of setting values and puts them into effect. The quality,
// caption and scroll button schemes are table rows searched by command number; the remaining
// commands are cases of a switch that is reached when no row matches. Schemes and font faces
// become pairs of setting index and value that defaults_settings_set stores one after the other.
// Loading the familiar skin, all defaults or the system's colours asks first, and a refusal still
// counts as a handled command. An id found in neither the tables nor the switch gives false.
enum DefaultsCommand : int32_t {
  kDefaultsCaptionWindows = 1002,
  kDefaultsCaptionClassic = 1003,
  kDefaultsCaptionWindows31 = 1004,
  kDefaultsCaptionXWindows = 1005,
  kDefaultsScrollArrows = 1006,
  kDefaultsScrollBarbs = 1007,
  kDefaultsScrollTriangles = 1008,
  kDefaultsScrollCarets = 1009,
  kDefaultsOsColors = 1603,
  kDefaultsFamiliarSkin = 1803,
  kDefaultsAll = 1905,
  kDefaultsQualityHigh = 1924,
  kDefaultsQualityMedium = 1925,
  kDefaultsQualityLow = 1926,
  kDefaultsFontFaces = 1927,
  kDefaultsScrollVees = 1919,
};

// Used by proportional_faces and by the font face defaults, so an index added here is set by both.
// The fixed-width face is stored separately.
constexpr int kProportionalFaceSettings[] = {kSettingControlFontFace, kSettingCaptionFontFace, kSettingMenuFontFace,
                                             kSettingMenubarFontFace};

// The familiar skin: the newest generation of the stock skins, looked up in
// the global folder like every other skin.
constexpr char kFamiliarSkinName[] = "Air.skin";

// The familiar proportional face on this desktop: the family fontconfig
// matches for "sans-serif". Empty when no font can be matched.
String familiar_font_faces_get() {
  String faces;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return faces;
  // The font serves only to learn which family the matcher picks. Nothing is drawn with it, so its
  // size does not affect the result.
  HFONT font =
      CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "sans-serif");
  if (font) {
    HGDIOBJ old = SelectObject(dc, font);
    // LF_FACESIZE is 32, which makes this 128 bytes: four for each character of a face name.
    char family[LF_FACESIZE * 4] = "";
    if (gdi_font_family_get(dc, family, sizeof family)) faces = String(family);
    // The old font goes back first, because a GDI object must not be deleted while it is selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
  return faces;
}

// Booleans are passed here too and arrive as 0 or 1.
Var int_var(int value) {
  Var v;
  v.set_int(value);
  return v;
}

Var text_var(const char* text) {
  Var v;
  v.set_cstr(text);
  return v;
}

// The four proportional font faces (control, caption, menu, menu bar) all
// given one face list.
std::vector<std::pair<int, Var>> proportional_faces(const String& faces) {
  std::vector<std::pair<int, Var>> values;
  for (int index : kProportionalFaceSettings) {
    Var v;
    v.set_string(faces);
    values.emplace_back(index, v);
  }
  return values;
}

struct Quality {
  int32_t command;
  bool enhanced_borders, disable_menu_icons, no_button_icons, menu_slide;
  int icon_quality, antialias;
};
// Rows are filled by position, so swapping two members of the same type in the struct would
// silently change what a row means. Low, for example, stores 0 for the enhanced borders, 1 for
// both icon switches, 0 for the menu slide, then 0 and 4.
constexpr Quality kQualities[] = {
    {kDefaultsQualityHigh, true, false, false, true, 2, 255},
    {kDefaultsQualityMedium, true, false, false, true, 1, 255},
    {kDefaultsQualityLow, false, true, true, false, 0, 4},
};

struct CaptionScheme {
  int32_t command;
  bool show_size_buttons;
  int glyphs[6];  // close, minimize, maximize, unmaximize, enlarge, shrink
};
constexpr CaptionScheme kCaptionSchemes[] = {
    {kDefaultsCaptionWindows, false, {1, 20, 18, 19, 21, 25}},
    {kDefaultsCaptionWindows31, false, {3, 25, 21, 19, 8, 10}},
    {kDefaultsCaptionClassic, true, {1, 31, 32, 25, 21, 25}},
    {kDefaultsCaptionXWindows, false, {3, 10, 9, 19, 21, 25}},
};

struct ScrollScheme {
  int32_t command;
  int glyphs[4];  // X1, X2, Y1, Y2
};
// Each row carries its own command because the numbers are not consecutive: carets are 1009 and
// vees 1919. The order of the rows is therefore free.
constexpr ScrollScheme kScrollSchemes[] = {
    {kDefaultsScrollArrows, {41, 37, 35, 39}},    {kDefaultsScrollBarbs, {51, 47, 45, 49}},
    {kDefaultsScrollCarets, {73, 69, 67, 71}},    {kDefaultsScrollTriangles, {27, 23, 21, 25}},
    {kDefaultsScrollVees, {59, 55, 53, 57}},
};

}  // namespace

// Each value is stored at once (live, told to every window) and its
// setting's control shows it.
void InterfaceEditorWindow::defaults_settings_set(const std::vector<std::pair<int, Var>>& values) {
  for (const auto& [index, value] : values) {
    // The store comes first, since the control is given just the index and has to find the new
    // value already in place.
    setting_store(index, value, 0);
    setting_control_load(index);
  }
}

bool InterfaceEditorWindow::defaults_command(int id) {
  for (const Quality& q : kQualities) {
    if (q.command != id) continue;
    defaults_settings_set({{kSettingEnhancedBorders, int_var(q.enhanced_borders)},
                           {kSettingDisableMenuIcons, int_var(q.disable_menu_icons)},
                           {kSettingNoButtonIcons, int_var(q.no_button_icons)},
                           {kSettingMenuSlide, int_var(q.menu_slide)},
                           {kSettingControlIconQuality, int_var(q.icon_quality)},
                           {kSettingAntialias3, int_var(q.antialias)}});
    return true;
  }
  for (const CaptionScheme& c : kCaptionSchemes) {
    if (c.command != id) continue;
    std::vector<std::pair<int, Var>> values{{kSettingShowSizeButtons, int_var(c.show_size_buttons)}};
    // Relies on the six button settings being numbered in the order of `glyphs`, starting at
    // kSettingBA_Close. With i = 2 the Windows scheme writes 18, its maximize glyph, to
    // kSettingBA_Close + 2.
    for (int i = 0; i < 6; ++i) values.emplace_back(kSettingBA_Close + i, int_var(c.glyphs[i]));
    defaults_settings_set(values);
    // The caption buttons belong to this window's own frame, which exists only once there is a
    // window handle.
    if (hwnd()) frame_changed(false);
    return true;
  }
  for (const ScrollScheme& s : kScrollSchemes) {
    if (s.command != id) continue;
    defaults_settings_set({{kSettingBA_ScrollbarX1, int_var(s.glyphs[0])},
                           {kSettingBA_ScrollbarX2, int_var(s.glyphs[1])},
                           {kSettingBA_ScrollbarY1, int_var(s.glyphs[2])},
                           {kSettingBA_ScrollbarY2, int_var(s.glyphs[3])}});
    return true;
  }
  switch (id) {
    case kDefaultsFontFaces: {
      std::vector<std::pair<int, Var>> values;
      for (int index : kProportionalFaceSettings) values.emplace_back(index, text_var(kProportionalFaces));
      values.emplace_back(kSettingFixedControlFontFace, text_var(kFixedFaces));
      // The quality commands write this setting as well, and the later command wins: font face
      // defaults chosen after low quality replace its 4 with 255.
      values.emplace_back(kSettingAntialias3, int_var(255));
      defaults_settings_set(values);
      return true;
    }
    case kDefaultsFamiliarSkin: {
      if (!yes_no("This will load a Skin that is designed to present a familiar user experience.  This will "
                  "not alter the operating system's settings.\r\n\r\nProceed?",
                  "Load Familiar Skin"))
        return true;
      // When the skin file cannot be applied the built-in defaults take its place, so the steps
      // below run on a complete skin either way.
      if (!skin_file_apply(kFamiliarSkinName)) skin_defaults_apply();
      const String faces = familiar_font_faces_get();
      // An empty answer means that no family was matched; the font settings then stay as they are.
      if (!faces.is_empty()) defaults_settings_set(proportional_faces(faces));
      skin_colors_write();
      skin_changed_broadcast();
      message_queue_pump_without_input();
      // Pumping messages can run handlers that destroy this window, so no member may be touched
      // before this test.
      if (!WindowBase::is_alive(this)) return true;
      refresh();
      return true;
    }
    case kDefaultsAll:
      if (!yes_no("This will overwrite all Tarnwick settings with their default values.\r\n\r\nDo you wish to "
                  "proceed?",
                  "Load All Defaults"))
        return true;
      interface_defaults_apply(false);
      // Runs the font face case above, which asks no question. It has to follow the general
      // defaults so that its faces are the ones that remain.
      defaults_command(kDefaultsFontFaces);
      setting_controls_load();
      // The settings that decide which elements are listed may have changed too, so the list is
      // rebuilt and not just repainted.
      element_list_fill();
      refresh();
      return true;
    case kDefaultsOsColors:
      if (!yes_no("This will copy the operating system's color settings to Tarnwick.  It will not alter the "
                  "operating system's settings.  However, please note that many Tarnwick skin elements have "
                  "no operating system equivalent.\r\n\r\nProceed?",
                  "Load Operating System Colors"))
        return true;
      skin_system_colors_apply();
      element_changed(element_selected(), true);
      refresh();
      return true;
    default:
      return false;
  }
}

// Offers one face for the four proportional settings, starting from the first face in the control
// font's list. A failed create or any exit other than OK leaves the settings untouched.
void InterfaceEditorWindow::fonts_set_all() {
  FontSpec font;
  String faces;
  setting_string_get(kSettingControlFontFace, &faces);
  font.face = FontBrowseEditbox::first_face(faces);
  FontPicker picker(FontPickerFlag::FaceOnly);
  picker.owner_link_set(this);
  picker.title_set("Set All Fonts");
  picker.description_set(u"This will set the Control Font, Caption Font, Menu Bar Font, and Menu Font.");
  if (!picker.create(picker.state_words().style.with(WindowStyle::KeepSize))) return;
  picker.font_set(font);
  if (picker.modal_loop() != Dialog::kExitOk) return;
  picker.font_get(font);
  // Only the face is taken from the picker's result, and it replaces each setting's whole list of
  // faces.
  defaults_settings_set(proportional_faces(font.face));
}
