// Accessors of single settings (each a getter or a setting_store on one
// index of storage/tw_settings_index.h) and the defaults that depend on the
// machine: the font faces and the control font size.
#pragma once

#include "core/tw_string.h"

// ---- Fonts ----
void control_font_face_get(String* out);
void control_font_face_set(const char* face);
double control_font_size_get();
// Clamped to [2, 50] points.
void control_font_size_set(double points);
void control_font_size_adjust(double delta);
// 1 for bold plus 2 for italics.
int control_font_style_get();
// A negative character set gives 1 (DEFAULT_CHARSET).
int control_font_charset_get();
// The code page of the control font's character set, kept for the last
// character set asked; an unknown one gives the ANSI code page.
int control_font_code_page_get();
void fixed_control_font_face_get(String* out);
void fixed_control_font_face_set(const char* face);
// 8 plus 1 for bold plus 2 for italics.
int fixed_control_font_style_get();
void caption_font_face_get(String* out);
void caption_font_face_set(const char* face);
void menubar_font_face_get(String* out);
void menubar_font_face_set(const char* face);
void menu_font_face_get(String* out);
void menu_font_face_set(const char* face);
// (MenuFontSize x 3 + 0.25) x ControlFontSize x 1.08.
double menu_font_points_get();
// trunc(ControlFontSize x the screen's vertical DPI / 72).
int control_font_pixel_height_get();
// One face into ControlFontFace, CaptionFontFace, MenuFontFace and
// MenubarFontFace.
void font_faces_set(const char* face);
// font_faces_set with the default proportional face, then
// FixedControlFontFace with the default fixed-pitch face. Without a font
// chooser (no drawing layer yet) the faces stay as they are.
void font_faces_default_set();
// The first installed face of "Segoe UI,Calibri,Verdana,Tahoma,Georgia" /
// "Consolas,Lucida Sans Typewriter,Lucida Console,Courier New,Courier";
// false (out empty) when no font chooser is there to ask.
bool font_face_default_get(String* out);
bool fixed_font_face_default_get(String* out);
// The default control font size of the primary screen (1920 x 1080 when no
// window system tells it), and the same for a given screen: by the
// diagonal d in pixels, 9.5 points up to 800, 10.5 up to 1000, 11 up to
// 1280, 11.5 up to 1509, 12 up to 1698, 13 up to 1981, 14 up to 2264, else
// 15.
double control_font_size_default();
double control_font_size_for_screen(int width, int height);

// ---- Networking ----
void dns_address_get(String* out);
// A port outside 1 to 65535 gives 53.
int dns_port_get();
// Milliseconds.
int dns_timeout_get();
bool use_os_dns_get();
void use_os_dns_set(bool value);
bool autodetect_dns_get();

// ---- Windows and controls ----
bool caption_shadow_get();
// True when the framework draws window captions and borders: NCAppearance
// 1 gives false, any other non-zero value true, and 0 (automatic) true
// except on Windows 6.0 and 6.1 (whose composited frames the framework
// leaves to the system).
bool nc_appearance_framework_get();
bool prompt_date_format_get();
void prompt_date_format_set(bool value);
// Clamped to [0.2, 2].
double focus_brightness_get();
// The frame border of windows the framework draws, in pixels: for sizable
// windows SizableBorderThickness x 1.1 interface units, held to [1, 100];
// for fixed-size windows (and menus) StaticBorderThickness x 0.9, held to
// [1, 80].
int tws_window_border_thickness_sizable_get();
int tws_window_border_thickness_static_get();
