/*
 * Gives named access to single settings over the registry's numeric indices. Getters read the
 * value in memory and some repair it on the way out, such as the port, the character set and the
 * focus brightness. Setters wrap a value in a Var and pass it to setting_store, which also writes
 * settings.ini and announces the change. Pixel sizes combine a setting with the control font size
 * and the screen's DPI. The screen, its DPI and the font chooser are reached through hooks that
 * may be absent. The only state kept here is the cached code page.
 */
#include "storage/tw_settings_access.h"

#include <cmath>

#include "platform/codepage.h"
#include "storage/tw_config.h"
#include "storage/tw_config_private.h"
#include "storage/tw_settings.h"
#include "system/tw_codepage.h"
#include "system/tw_os_version.h"

namespace {

// One entry, keyed by the character set; valid tells a filled entry from the initial one.
struct CodePageCache {
  int charset = -1;
  int code_page = 0;
  bool valid = false;
};

CodePageCache& code_page_cache() {
  static CodePageCache cache;
  return cache;
}

void text_store(int index, const char* text) {
  Var v;
  v.set_cstr(text);
  setting_store(index, v, 0);
}

void bool_store(int index, bool value) {
  Var v;
  v.set_bool(value);
  setting_store(index, v, 0);
}

double clamped(double value, double low, double high) { return value < low ? low : value > high ? high : value; }

// The chooser of the drawing layer over a comma list of faces.
bool face_choose(const char* faces, String* out) {
  // Emptied first, so a false result never leaves an earlier face in out. An empty answer from the
  // chooser counts as a failure.
  out->free();
  return config_hooks().font_face_choose && config_hooks().font_face_choose(faces, out) && !out->is_empty();
}

}  // namespace

void control_font_face_get(String* out) { setting_string_get(kSettingControlFontFace, out); }
void control_font_face_set(const char* face) { text_store(kSettingControlFontFace, face); }
double control_font_size_get() { return setting_double_get(kSettingControlFontSize); }

void control_font_size_set(double points) {
  Var v;
  v.set_double(clamped(points, 2, 50));
  setting_store(kSettingControlFontSize, v, 0);
}

// Goes through the setter and so through its clamp: 49 points plus 5 give 50.
void control_font_size_adjust(double delta) { control_font_size_set(control_font_size_get() + delta); }

int control_font_style_get() {
  // Each style has a bit of its own, so bold and italics together give 3.
  return (setting_bool_get(kSettingControlFontBold) ? 1 : 0) + (setting_bool_get(kSettingControlFontItalics) ? 2 : 0);
}

int control_font_charset_get() {
  int charset = setting_int_get(kSettingControlFontCharset);
  return charset < 0 ? 1 : charset;
}

int control_font_code_page_get() {
  CodePageCache& cache = code_page_cache();
  int charset = control_font_charset_get();
  // The lookup runs again when the character set differs from the cached one, so a change of the
  // setting needs no call to caches_forget.
  if (!cache.valid || cache.charset != charset) {
    int code_page = charset_code_page_get(charset);
    cache.charset = charset;
    // Both 0 and -1 from the lookup are replaced by the ANSI code page, and the replacement is
    // what is cached.
    cache.code_page = code_page == 0 || code_page == -1 ? static_cast<int>(GetACP()) : code_page;
    cache.valid = true;
  }
  return cache.code_page;
}

void fixed_control_font_face_get(String* out) { setting_string_get(kSettingFixedControlFontFace, out); }
void fixed_control_font_face_set(const char* face) { text_store(kSettingFixedControlFontFace, face); }

int fixed_control_font_style_get() {
  return 8 + (setting_bool_get(kSettingFixedControlFontBold) ? 1 : 0) +
         (setting_bool_get(kSettingFixedControlFontItalics) ? 2 : 0);
}

void caption_font_face_get(String* out) { setting_string_get(kSettingCaptionFontFace, out); }
void caption_font_face_set(const char* face) { text_store(kSettingCaptionFontFace, face); }
void menubar_font_face_get(String* out) { setting_string_get(kSettingMenubarFontFace, out); }
void menubar_font_face_set(const char* face) { text_store(kSettingMenubarFontFace, face); }
void menu_font_face_get(String* out) { setting_string_get(kSettingMenuFontFace, out); }
void menu_font_face_set(const char* face) { text_store(kSettingMenuFontFace, face); }

double menu_font_points_get() {
  // With MenuFontSize at 0.25 the bracket is exactly 1, so a control font of 10 points gives 10.8
  // points.
  return (setting_double_get(kSettingMenuFontSize) * 3 + 0.25) * control_font_size_get() * 1.08;
}

int control_font_pixel_height_get() {
  int dpi = config_hooks().screen_dpi_y ? config_hooks().screen_dpi_y() : 96;
  // The factor is 1/72, as an inch has 72 points: 11 points at 96 DPI are 14.67 pixels, cut to 14.
  return static_cast<int>(control_font_size_get() * dpi * 0.01388888888889);
}

void font_faces_set(const char* face) {
  for (int index : {kSettingControlFontFace, kSettingCaptionFontFace, kSettingMenuFontFace, kSettingMenubarFontFace}) {
    // Each changed face is a store of its own, with its own write and broadcast.
    text_store(index, face);
  }
}

void font_faces_default_set() {
  String face;
  if (font_face_default_get(&face)) font_faces_set(face.c_str());
  if (fixed_font_face_default_get(&face)) fixed_control_font_face_set(face.c_str());
}

bool font_face_default_get(String* out) { return face_choose("Segoe UI,Calibri,Verdana,Tahoma,Georgia", out); }

bool fixed_font_face_default_get(String* out) {
  return face_choose("Consolas,Lucida Sans Typewriter,Lucida Console,Courier New,Courier", out);
}

double control_font_size_for_screen(int width, int height) {
  double w = width, h = height;
  // 1920 x 1080 has a diagonal of 2202.9, cut to 2202. That is above 1981 and within 2264, so it
  // gives 14 points.
  int d = static_cast<int>(std::floor(std::sqrt(w * w + h * h)));
  static const struct {
    int diagonal;
    double points;
  } kSteps[] = {{800, 9.5}, {1000, 10.5}, {1280, 11}, {1509, 11.5}, {1698, 12}, {1981, 13}, {2264, 14}};
  for (const auto& step : kSteps) {
    // The first step that fits wins, so the table must stay in rising order.
    if (d <= step.diagonal) return step.points;
  }
  return 15;
}

double control_font_size_default() {
  int width = 1920, height = 1080;
  if (config_hooks().primary_screen_size) {
    int w = 0, h = 0;
    // The hook's answer counts only as a whole: if it fails or one side is not above zero, the
    // preset pair stays, never mixed with half an answer.
    if (config_hooks().primary_screen_size(&w, &h) && w > 0 && h > 0) {
      width = w;
      height = h;
    }
  }
  return control_font_size_for_screen(width, height);
}

void dns_address_get(String* out) { setting_string_get(kSettingDNS_Address, out); }

int dns_port_get() {
  int port = setting_int_get(kSettingDNS_Port);
  return port < 1 || port > 65535 ? 53 : port;
}

int dns_timeout_get() { return setting_int_get(kSettingDNS_Timeout); }
bool use_os_dns_get() { return setting_bool_get(kSettingUse_OS_DNS); }
void use_os_dns_set(bool value) { bool_store(kSettingUse_OS_DNS, value); }
bool autodetect_dns_get() { return setting_bool_get(kSettingAutoDetectDNS); }
bool caption_shadow_get() { return setting_bool_get(kSettingCaptionShadow); }

bool nc_appearance_framework_get() {
  int value = setting_int_get(kSettingNCAppearance);
  // A value other than 0 decides without a look at the system version.
  if (value != 0) return value != 1;
  // Automatic: the system draws the composited frames of Windows 6.0 and
  // 6.1; this system reports a later version, where the framework draws.
  const OSVERSIONINFOEXW& v = os_version_info_get().version;
  return !(v.dwMajorVersion == 6 && v.dwMinorVersion <= 1);
}

bool prompt_date_format_get() { return setting_bool_get(kSettingPromptDateFormat); }
void prompt_date_format_set(bool value) { bool_store(kSettingPromptDateFormat, value); }
double focus_brightness_get() { return clamped(setting_double_get(kSettingFocusBrightness), 0.2, 2); }

namespace {

// A thickness setting times a factor, in whole pixels of interface units
// (control font points at the screen's DPI), held to [1, most]. Clamped
// before the conversion, so a hand-edited huge or not-a-number value gives
// a bound rather than an undefined integer.
int frame_border_pixels(int index, double factor, int most) {
  int dpi = config_hooks().screen_dpi_y ? config_hooks().screen_dpi_y() : 96;
  double pixels = std::trunc(setting_double_get(index) * factor * control_font_size_get() * dpi * 0.01388888888889);
  // Written as a negated test because a not-a-number compares false with everything: this way it
  // ends here with 1.
  if (!(pixels >= 1)) return 1;
  return pixels > most ? most : static_cast<int>(pixels);
}

}  // namespace

// A thickness of 0.25 with a 14-point font at 96 DPI is 0.25 x 1.1 x 14 x 96 / 72 = 5.13, so 5
// pixels.
int tws_window_border_thickness_sizable_get() { return frame_border_pixels(kSettingSizableBorderThickness, 1.1, 100); }

// The same numbers with the factor 0.9 give 4.2, so 4 pixels.
int tws_window_border_thickness_static_get() { return frame_border_pixels(kSettingStaticBorderThickness, 0.9, 80); }

// Needed when the ANSI code page may have changed: the cache compares only the character set and
// would keep the old page.
void config_detail::caches_forget() { code_page_cache() = CodePageCache(); }
