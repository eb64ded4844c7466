// The skin element table: the 91 colour roles that windows and controls are
// drawn with (window background, caption, menu, control, table colours and
// so on), each with its default colour, the system colour it follows, its
// display name, its key in the [Colors] section of skin files and of
// "settings.ini", the setting that gates it in the interface editor and its
// flags. Elements are addressed by index (SkinElement); an index outside
// 0..90 has no record.
//
// The live surfaces of the elements (the current skin) belong to the drawing
// layer, which keeps them and reaches this layer through the surface store
// below; the reading and writing of [Colors] is done here.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

class IniFile;

// The elements by index; each name is the element's [Colors] key.
enum SkinElement : int32_t {
  kSkinWindowBackground = 0,
  kSkinWindowText = 1,
  kSkinWindowBorderActive = 2,
  kSkinWindowBorderInactive = 3,
  kSkinWindowCaptionBackgroundActive = 4,
  kSkinWindowCaptionBackgroundInactive = 5,
  kSkinWindowCaptionTextActive = 6,
  kSkinWindowCaptionTextInactive = 7,
  kSkinControlBackgroundDisabled = 8,
  kSkinControlTextDisabled = 9,
  kSkinHighlightBackground = 10,
  kSkinHighlightText = 11,
  kSkinScrollbarInterior = 12,
  kSkinControlBackgroundWithFocus = 13,
  kSkinControlTextWithFocus = 14,
  kSkinBalloonHelpBackground = 15,
  kSkinBalloonHelpText = 16,
  kSkinDrawerBackground = 17,
  kSkinDrawerText = 18,
  kSkinDivider = 19,
  kSkinControlBox = 20,
  kSkinControlBackgroundHot = 21,
  kSkinControlTextHot = 22,
  kSkinButtonBackground = 23,
  kSkinButtonText = 24,
  kSkinMenuBackground = 25,
  kSkinMenuText = 26,
  kSkinMenuTextDisabled = 27,
  kSkinMenuBarBackground = 28,
  kSkinMenuBarText = 29,
  kSkinToolbarBackground = 30,
  kSkinToolbarText = 31,
  kSkinListboxBackground = 32,
  kSkinListboxText = 33,
  kSkinListboxCaptionBackground = 34,
  kSkinListboxCaptionText = 35,
  kSkinTreeBackground = 36,
  kSkinTreeText = 37,
  kSkinTreeCaptionBackground = 38,
  kSkinTreeCaptionText = 39,
  kSkinCheckboxBackground = 40,
  kSkinCheckboxText = 41,
  kSkinRadioBackground = 42,
  kSkinRadioText = 43,
  kSkinScrollArrowX = 44,
  kSkinScrollButtonX = 45,
  kSkinScrollbarInteriorY = 46,
  kSkinScrollArrowY = 47,
  kSkinScrollButtonY = 48,
  kSkinScrollFG = 49,
  kSkinCaptionButtonBackground = 50,
  kSkinCaptionButtonText = 51,
  kSkinTableBackground = 52,
  kSkinTableText = 53,
  kSkinEditboxBackground = 54,
  kSkinEditboxText = 55,
  kSkinCheckmarkBG = 56,
  kSkinCheckmarkFG = 57,
  kSkinBlankBlack = 58,  // blank slot: always black
  kSkinBlankWhite = 59,  // blank slot: always white
  kSkinTableDividerX = 60,
  kSkinTableDividerY = 61,
  kSkinTableDividerFocusX = 62,
  kSkinTableDividerFocusY = 63,
  kSkinMenuGutter = 64,
  kSkinMenuBorder = 65,
  kSkinExitBackground = 66,
  kSkinExitForeground = 67,
  kSkinBalloonHelpBorder = 68,
  kSkinHighlight2Background = 69,
  kSkinHighlight2Text = 70,
  kSkinDrawerBarBG = 71,
  kSkinDrawerBarFG = 72,
  kSkinRadioInterior = 73,
  kSkinRadioCheckmark = 74,
  kSkinTreeFurlerBG = 75,
  kSkinDisabledCheckboxFG = 76,
  kSkinSplitter = 77,
  kSkinDefaultButtonBorder = 78,
  kSkinMeterBG = 79,
  kSkinMeterFG = 80,
  kSkinBreadcrumbBG = 81,
  kSkinBreadcrumbFG = 82,
  kSkinBalloonHotkey = 83,
  kSkinEditboxCaptionBG = 84,
  kSkinEditboxCaptionFG = 85,
  kSkinCaptionButtonTransFG = 86,
  kSkinWindowFGHL = 87,
  kSkinTableStaticBG = 88,
  kSkinTableStaticFG = 89,
  kSkinControlBoxText = 90,
};
constexpr int32_t kSkinElementCount = 91;
// No element (a control part without a background, for one).
constexpr int32_t kSkinNoElement = -1;

// Flags of an element.
constexpr uint32_t kSkinRoleSurface = 0x1;  // a full surface (gradient or image), else a plain colour
constexpr uint32_t kSkinRoleGroupText = 0x8;      // the interface editor's groups
constexpr uint32_t kSkinRoleGroupControl = 0x20;
constexpr uint32_t kSkinRoleGroupInactive = 0x40;
constexpr uint32_t kSkinRoleGroupDrawer = 0x80;
constexpr uint32_t kSkinRoleBlank = 0x100;  // no name and no key; never read or written, always its default

// One element's record.
struct SkinColorRole {
  uint32_t default_color;  // 0x00BBGGRR
  int32_t system_color;    // the COLOR_ index it follows with the system colours; -1 none
  const char* display_name;  // "" for a blank slot
  const char* key;           // [Colors] key; "" for a blank slot
  int32_t gating_setting;    // the Boolean setting the interface editor needs on to list it; -1 none
  uint32_t flags;
};

// No colour: what the colour accessors answer for an index outside the table.
constexpr uint32_t kSkinNoColor = 0xFFFFFFFF;

// The record of an index; null outside 0..90.
const SkinColorRole* skin_color_role_get(int index);
// The default colour (0x00BBGGRR); kSkinNoColor outside the table.
uint32_t skin_role_default_color_get(int index);
// The display name ("" outside the table and for a blank slot), and the
// same with its first letter in upper case.
const char* skin_role_name_get(int index);
String skin_role_name_capitalized_get(int index);
// The colour of the element's system colour (GetSysColor); kSkinNoColor
// without one or outside the table.
uint32_t skin_role_system_color_get(int index);
// True for an element edited as a plain colour (no full surface).
bool skin_role_is_plain_color(int index);
// The index of a [Colors] key (compared without regard to case); -1 when no
// element has it.
int skin_role_find_key(const char* key);

// ---- The live surfaces ----
// What the drawing layer offers of the surface it keeps for each element.
// Every member is called with a valid index (0..90) of an element that is
// not a blank slot, except default_apply, which also resets blank slots.
struct SkinSurfaceStore {
  // Makes the element's surface the one of the text form (and loads its
  // image) unless the surface's own text form is that text already; true
  // when the surface changed.
  bool (*text_apply)(int element, const String& text) = nullptr;
  // Makes the surface a plain surface of its default colour unless it is
  // one already; true when it changed.
  bool (*default_apply)(int element) = nullptr;
  // Makes the surface a plain surface of the colour (0x00BBGGRR).
  void (*color_apply)(int element, uint32_t color) = nullptr;
  // True for a plain surface of solid black.
  bool (*is_plain_black)(int element) = nullptr;
  // Appends the surface's text form.
  void (*text_get)(int element, String* out) = nullptr;
};
// Installs the drawing layer's store (null: the colours are not kept, and
// reading and writing them does nothing).
void skin_surface_store_set(const SkinSurfaceStore* store);
const SkinSurfaceStore* skin_surface_store_get();

// ---- [Colors] of skin files and "settings.ini" ----
// Elements that end as plain solid black after a read: at this count the
// skin is taken as broken and the default skin applied.
constexpr int kSkinBrokenBlackCount = 68;

// Reads the colours of a loaded skin or settings file into the live
// surfaces, element by element: blank slots become their default colour;
// an element whose key holds a non-empty value takes that surface (unless
// the surface already has that text form); a missing or empty value resets
// the element to its default only with the reset flags (kSettingsLoadDefaults,
// kSettingsLoadSkinDefaults, kSkinLoadFontFaces). When 68 or more elements
// end as plain black, skin_defaults_apply runs. True when a colour changed.
bool skin_colors_read(const IniFile& file, uint32_t load_flags);
// Loads the file first; false when it cannot be read.
bool skin_colors_read_file(const String& path, uint32_t load_flags);
// Reads the colours of "settings.ini" again.
bool skin_colors_reload();
// Writes every element that is not a blank slot to [Colors] of
// "settings.ini", as its surface's text form.
void skin_colors_write();
// The same into another INI file.
void skin_colors_write_to(const String& path);
// Every element back to its default colour.
void skin_colors_defaults_apply();
// Every element with a system colour becomes a plain surface of that
// colour.
void skin_system_colors_apply();
