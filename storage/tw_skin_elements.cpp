// The skin element table and the reading and writing of [Colors].
#include "storage/tw_skin_elements.h"

#include "core/tw_cstr.h"
#include "platform/user.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_file.h"

namespace {

// Holds the fixed table of skin elements and carries colours between the [Colors] section of INI
// files and the live surfaces. The table supplies keys, names, defaults and system colours, while
// the surfaces are reached only through one installed store of callbacks, so a store must be set
// before reading, writing or resetting has an effect. A read walks the table in index order, hands
// each text to the store and then checks the outcome: too many black elements lead to the default
// skin, and if that fails too, to the table's own defaults. Writing walks the same table and asks
// the store for each surface's text.
constexpr uint32_t skin_rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// A row's position is its element index, so the order must match SkinElement; a row inserted in
// the middle would shift every later element. A row left out at the end would still compile but
// leave null strings, which skin_role_find_key dereferences. Colours are packed with red in the
// low byte: row 2, (229, 239, 249), is 0x00F9EFE5. Flags are sums: 0x29 on row 40 is surface 0x1,
// text group 0x8 and control group 0x20.
constexpr SkinColorRole kSkinRoles[kSkinElementCount] = {
    {skin_rgb(240, 240, 240), COLOR_WINDOW, "window background", "WindowBackground", -1, 0x1},  // 0
    {skin_rgb(0, 0, 0), COLOR_WINDOWTEXT, "window text", "WindowText", -1, 0},  // 1
    {skin_rgb(229, 239, 249), COLOR_ACTIVEBORDER, "window border-active", "WindowBorderActive", -1, 0},  // 2
    {skin_rgb(182, 210, 236), COLOR_INACTIVEBORDER, "window border-inactive", "WindowBorderInactive", -1, 0},  // 3
    {skin_rgb(153, 180, 209), COLOR_ACTIVECAPTION, "window caption background-active", "WindowCaptionBackgroundActive", -1, 0x1},  // 4
    {skin_rgb(191, 205, 219), COLOR_INACTIVECAPTION, "window caption background-inactive", "WindowCaptionBackgroundInactive", -1, 0x41},  // 5
    {skin_rgb(0, 0, 0), COLOR_CAPTIONTEXT, "window caption text-active", "WindowCaptionTextActive", -1, 0},  // 6
    {skin_rgb(97, 113, 121), COLOR_INACTIVECAPTIONTEXT, "window caption text-inactive", "WindowCaptionTextInactive", -1, 0x40},  // 7
    {skin_rgb(185, 185, 185), -1, "disabled background", "ControlBackgroundDisabled", -1, 0x1},  // 8
    {skin_rgb(101, 101, 101), -1, "disabled text", "ControlTextDisabled", -1, 0},  // 9
    {skin_rgb(198, 221, 255), COLOR_HIGHLIGHT, "highlight/simple background", "HighlightBackground", -1, 0},  // 10
    {skin_rgb(0, 0, 0), COLOR_HIGHLIGHTTEXT, "highlight/simple text", "HighlightText", -1, 0},  // 11
    {skin_rgb(237, 237, 237), COLOR_SCROLLBAR, "scrollbar interior-horizontal", "ScrollbarInterior", -1, 0x1},  // 12
    {skin_rgb(235, 244, 250), -1, "focus background", "ControlBackgroundWithFocus", -1, 0x1},  // 13
    {skin_rgb(0, 0, 0), -1, "focus text", "ControlTextWithFocus", -1, 0},  // 14
    {skin_rgb(253, 253, 207), COLOR_INFOBK, "balloon help background", "BalloonHelpBackground", -1, 0x9},  // 15
    {skin_rgb(45, 45, 45), COLOR_INFOTEXT, "balloon help text", "BalloonHelpText", -1, 0x8},  // 16
    {skin_rgb(255, 255, 255), -1, "drawer/tabbed background", "DrawerBackground", -1, 0x89},  // 17
    {skin_rgb(0, 0, 0), -1, "drawer/tabbed text", "DrawerText", -1, 0x88},  // 18
    {skin_rgb(220, 220, 220), -1, "divider", "Divider", -1, 0},  // 19
    {skin_rgb(0, 0, 0), -1, "groupbox", "ControlBox", -1, 0},  // 20
    {skin_rgb(247, 247, 247), -1, "hot background", "ControlBackgroundHot", kSettingSeparateHot, 0x1},  // 21
    {skin_rgb(0, 0, 0), -1, "hot text", "ControlTextHot", kSettingSeparateHot, 0},  // 22
    {skin_rgb(225, 225, 225), -1, "button background", "ButtonBackground", -1, 0x9},  // 23
    {skin_rgb(0, 0, 0), -1, "button text", "ButtonText", -1, 0x8},  // 24
    {skin_rgb(240, 240, 240), COLOR_MENU, "menu background", "MenuBackground", -1, 0x9},  // 25
    {skin_rgb(0, 0, 0), COLOR_MENUTEXT, "menu text", "MenuText", -1, 0x8},  // 26
    {skin_rgb(128, 128, 128), -1, "menu text-disabled", "MenuTextDisabled", -1, 0x40},  // 27
    {skin_rgb(238, 240, 250), -1, "menu bar background", "MenuBarBackground", -1, 0x9},  // 28
    {skin_rgb(0, 0, 0), -1, "menu bar text", "MenuBarText", -1, 0x8},  // 29
    {skin_rgb(233, 236, 250), -1, "toolbar background", "ToolbarBackground", -1, 0x9},  // 30
    {skin_rgb(0, 0, 0), -1, "toolbar text", "ToolbarText", -1, 0x8},  // 31
    {skin_rgb(240, 240, 240), -1, "listbox background", "ListboxBackground", -1, 0x1},  // 32
    {skin_rgb(0, 0, 0), -1, "listbox text", "ListboxText", -1, 0},  // 33
    {skin_rgb(40, 94, 144), -1, "listbox caption background", "ListboxCaptionBackground", -1, 0x21},  // 34
    {skin_rgb(255, 255, 255), -1, "listbox caption text", "ListboxCaptionText", -1, 0x20},  // 35
    {skin_rgb(240, 240, 240), -1, "tree background", "TreeBackground", -1, 0x1},  // 36
    {skin_rgb(0, 0, 0), -1, "tree text", "TreeText", -1, 0},  // 37
    {skin_rgb(40, 94, 144), -1, "tree caption background", "TreeCaptionBackground", -1, 0x21},  // 38
    {skin_rgb(255, 255, 255), -1, "tree caption text", "TreeCaptionText", -1, 0x20},  // 39
    {skin_rgb(240, 240, 240), -1, "checkbox background", "CheckboxBackground", -1, 0x29},  // 40
    {skin_rgb(0, 0, 0), -1, "checkbox text", "CheckboxText", -1, 0x28},  // 41
    {skin_rgb(240, 240, 240), -1, "radio button background", "RadioBackground", -1, 0x29},  // 42
    {skin_rgb(0, 0, 0), -1, "radio button text", "RadioText", -1, 0x28},  // 43
    {skin_rgb(233, 233, 233), -1, "scrollbar arrow-horizontal", "ScrollArrowX", -1, 0x21},  // 44
    {skin_rgb(214, 215, 218), -1, "scroll button-horizontal", "ScrollButtonX", -1, 0x21},  // 45
    {skin_rgb(237, 237, 237), -1, "scrollbar interior-vertical", "ScrollbarInteriorY", -1, 0x1},  // 46
    {skin_rgb(233, 233, 233), -1, "scrollbar arrow-vertical", "ScrollArrowY", -1, 0x21},  // 47
    {skin_rgb(214, 215, 218), -1, "scroll button-vertical", "ScrollButtonY", -1, 0x21},  // 48
    {skin_rgb(53, 53, 53), -1, "scrollbar foreground", "ScrollFG", -1, 0x20},  // 49
    {skin_rgb(202, 212, 226), -1, "window caption button background", "CaptionButtonBackground", -1, 0x21},  // 50
    {skin_rgb(255, 255, 255), -1, "window caption button foreground", "CaptionButtonText", -1, 0x20},  // 51
    {skin_rgb(240, 240, 240), -1, "table background", "TableBackground", -1, 0x1},  // 52
    {skin_rgb(0, 0, 0), -1, "table text", "TableText", -1, 0},  // 53
    {skin_rgb(240, 240, 240), -1, "editbox background", "EditboxBackground", -1, 0x1},  // 54
    {skin_rgb(0, 0, 0), -1, "editbox text", "EditboxText", -1, 0},  // 55
    {skin_rgb(246, 246, 242), -1, "checkmark background", "CheckmarkBG", -1, 0},  // 56
    {skin_rgb(92, 110, 160), -1, "checkmark foreground", "CheckmarkFG", -1, 0},  // 57
    {skin_rgb(0, 0, 0), -1, "", "", -1, 0x100},  // 58
    {skin_rgb(255, 255, 255), -1, "", "", -1, 0x100},  // 59
    {skin_rgb(182, 182, 182), -1, "table divider-horizontal", "TableDividerX", -1, 0},  // 60
    {skin_rgb(182, 182, 182), -1, "table divider-vertical", "TableDividerY", -1, 0},  // 61
    {skin_rgb(214, 0, 0), -1, "table divider-horizontal focus", "TableDividerFocusX", -1, 0},  // 62
    {skin_rgb(214, 0, 0), -1, "table divider-vertical focus", "TableDividerFocusY", -1, 0},  // 63
    {skin_rgb(230, 230, 230), -1, "menu gutter", "MenuGutter", kSettingMenuGutter, 0x1},  // 64
    {skin_rgb(240, 240, 240), -1, "menu border", "MenuBorder", -1, 0},  // 65
    {skin_rgb(218, 112, 98), -1, "window exit button background", "ExitBackground", -1, 0x21},  // 66
    {skin_rgb(255, 255, 255), -1, "window exit button foreground", "ExitForeground", -1, 0x20},  // 67
    {skin_rgb(45, 45, 45), -1, "balloon help border", "BalloonHelpBorder", -1, 0},  // 68
    {skin_rgb(198, 221, 255), COLOR_HIGHLIGHT, "highlight/complex background", "Highlight2Background", -1, 0x1},  // 69
    {skin_rgb(0, 0, 0), COLOR_HIGHLIGHTTEXT, "highlight/complex text", "Highlight2Text", -1, 0},  // 70
    {skin_rgb(195, 223, 245), -1, "drawer/bar background", "DrawerBarBG", -1, 0x9},  // 71
    {skin_rgb(0, 0, 0), -1, "drawer/bar text", "DrawerBarFG", -1, 0x8},  // 72
    {skin_rgb(232, 232, 232), -1, "radio interior", "RadioInterior", -1, 0},  // 73
    {skin_rgb(92, 110, 160), -1, "radio checkmark", "RadioCheckmark", -1, 0},  // 74
    {skin_rgb(248, 248, 248), -1, "tree furler background", "TreeFurlerBG", -1, 0},  // 75
    {skin_rgb(101, 101, 101), -1, "disabled checkbox text", "DisabledCheckboxFG", -1, 0},  // 76
    {skin_rgb(220, 220, 220), -1, "splitter", "Splitter", -1, 0},  // 77
    {skin_rgb(120, 160, 220), -1, "button/default border", "DefaultButtonBorder", -1, 0},  // 78
    {skin_rgb(240, 240, 240), -1, "meter background", "MeterBG", -1, 0x9},  // 79
    {skin_rgb(0, 128, 0), -1, "meter foreground", "MeterFG", -1, 0x1},  // 80
    {skin_rgb(197, 197, 197), -1, "breadcrumb background", "BreadcrumbBG", -1, 0x29},  // 81
    {skin_rgb(47, 47, 47), -1, "breadcrumb foreground", "BreadcrumbFG", -1, 0x28},  // 82
    {skin_rgb(0, 0, 0), -1, "balloon help hotkey", "BalloonHotkey", -1, 0},  // 83
    {skin_rgb(40, 94, 144), -1, "editbox caption background", "EditboxCaptionBG", -1, 0x21},  // 84
    {skin_rgb(255, 255, 255), -1, "editbox caption text", "EditboxCaptionFG", -1, 0x20},  // 85
    {skin_rgb(255, 255, 255), -1, "window caption button transparent foreground", "CaptionButtonTransFG", -1, 0x20},  // 86
    {skin_rgb(128, 0, 0), -1, "window text/highlight", "WindowFGHL", -1, 0},  // 87
    {skin_rgb(215, 215, 215), -1, "table static column background", "TableStaticBG", -1, 0x1},  // 88
    {skin_rgb(0, 0, 0), -1, "table static column text", "TableStaticFG", -1, 0},  // 89
    {skin_rgb(0, 0, 0), -1, "groupbox text", "ControlBoxText", -1, 0},  // 90
};

// Borrowed, not copied or freed here: the store has to outlive its installation. While it is null
// the colour functions return early.
const SkinSurfaceStore* g_skin_store = nullptr;

// The load flags that reset an element missing from the file.
constexpr uint32_t kSkinResetFlags = kSettingsLoadDefaults | kSettingsLoadSkinDefaults | kSkinLoadFontFaces;

// Does no range check, unlike the public accessors; its callers pass loop indices below
// kSkinElementCount.
bool skin_role_is_blank(int index) { return (kSkinRoles[index].flags & kSkinRoleBlank) != 0; }

}  // namespace

// The other accessors rely on this range check. The pointer leads into the constant table, so it
// stays valid for the whole run and must not be freed.
const SkinColorRole* skin_color_role_get(int index) {
  return index >= 0 && index < kSkinElementCount ? &kSkinRoles[index] : nullptr;
}

// The no-colour answer cannot be mistaken for a table colour, because every packed default has a
// zero top byte.
uint32_t skin_role_default_color_get(int index) {
  const SkinColorRole* role = skin_color_role_get(index);
  return role ? role->default_color : kSkinNoColor;
}

const char* skin_role_name_get(int index) {
  const SkinColorRole* role = skin_color_role_get(index);
  return role ? role->display_name : "";
}

String skin_role_name_capitalized_get(int index) {
  String name(skin_role_name_get(index));
  // Changes only ASCII a to z, by the distance of 32 between the cases: "window text" becomes
  // "Window text" ('w' 119 to 'W' 87). The length is tested first, so the empty name of a blank
  // slot or a bad index is never indexed.
  if (name.length > 0 && name.data[0] >= 'a' && name.data[0] <= 'z') name.data[0] = static_cast<char>(name.data[0] - 32);
  return name;
}

uint32_t skin_role_system_color_get(int index) {
  const SkinColorRole* role = skin_color_role_get(index);
  // Tests for below zero because 0 is a real index, COLOR_SCROLLBAR, which element 12 follows.
  if (!role || role->system_color < 0) return kSkinNoColor;
  return GetSysColor(role->system_color);
}

// An index outside the table gives false, not true. The blank slots 58 and 59 carry only flag
// 0x100, so they count as plain.
bool skin_role_is_plain_color(int index) {
  const SkinColorRole* role = skin_color_role_get(index);
  return role && !(role->flags & kSkinRoleSurface);
}

int skin_role_find_key(const char* key) {
  if (!key || !*key) return -1;
  for (int i = 0; i < kSkinElementCount; ++i) {
    // Blank slots have an empty key and are passed over. The scan is linear and gives the first
    // match, so keys have to differ by more than case.
    if (*kSkinRoles[i].key && cstr_compare_nocase(kSkinRoles[i].key, key) == 0) return i;
  }
  return -1;
}

void skin_surface_store_set(const SkinSurfaceStore* store) { g_skin_store = store; }

const SkinSurfaceStore* skin_surface_store_get() { return g_skin_store; }

// ---- [Colors] ----

bool skin_colors_read(const IniFile& file, uint32_t load_flags) {
  const SkinSurfaceStore* store = g_skin_store;
  if (!store) return false;
  // Any one of the three flags is enough. Without them an element missing from the file keeps the
  // colour it has now.
  const bool reset = (load_flags & kSkinResetFlags) != 0;
  bool changed = false;
  int black = 0;
  String value;
  for (int i = 0; i < kSkinElementCount; ++i) {
    if (skin_role_is_blank(i)) {
      // Skipping the rest of the loop keeps blank slots out of the result and out of the black
      // count; slot 58 is black by design. That leaves 89 elements that can be counted.
      store->default_apply(i);
      continue;
    }
    // Emptied on each turn so that no text of the previous element is left when a key is missing.
    value.free();
    if (file.value_get("Colors", kSkinRoles[i].key, &value) && !value.is_empty()) {
      // Text equal to the surface's present text form does not count as a change, so reading the
      // same file twice can return false.
      if (store->text_apply(i, value)) changed = true;
    } else if (reset && store->default_apply(i)) {
      changed = true;
    }
    // Looks at the live surface after the step above, so an element that was already black and is
    // missing from the file counts as well.
    if (store->is_plain_black(i)) ++black;
  }
  // 67 black elements pass, 68 do not. The table's defaults are black for only 22 of the 89
  // counted elements, far below the limit.
  if (black >= kSkinBrokenBlackCount) {
    // A skin that paints everything black is a damaged file, not a choice.
    // The default skin is read through here too: should it be damaged as
    // well, the table's own defaults end the fall-back.
    static bool falling_back = false;
    config_problem_report("The skin's colours are unusable (%d elements are black); the default skin is used.", black);
    // True only in a read nested inside skin_defaults_apply. If the default skin also reaches the
    // limit, the inner call lands here and applies the table, which reads no file; without this
    // branch the two functions would call each other without end.
    if (falling_back) {
      skin_colors_defaults_apply();
    } else {
      falling_back = true;
      skin_defaults_apply();
      // Cleared again so that the next damaged skin also gets the default skin first, not the bare
      // table.
      falling_back = false;
    }
    // Set without comparing colours, so a fall-back is always reported as a change.
    changed = true;
  }
  return changed;
}

// False has two meanings here: the file could not be read, in which case no surface is touched, or
// the read changed nothing.
bool skin_colors_read_file(const String& path, uint32_t load_flags) {
  IniFile file;
  if (!skin_file_read(path, &file)) return false;
  return skin_colors_read(file, load_flags);
}

// Passes no reset flags, so keys missing from the settings file keep their current colours. Blank
// slots are still reset and the black check still applies.
bool skin_colors_reload() { return skin_colors_read_file(settings_ini_path_get(), 0); }

void skin_colors_write_to(const String& path) {
  const SkinSurfaceStore* store = g_skin_store;
  if (!store) return;
  String text;
  for (int i = 0; i < kSkinElementCount; ++i) {
    // A blank slot has no key to be stored under.
    if (skin_role_is_blank(i)) continue;
    // text_get appends, so without this each key would also receive the texts of all elements
    // before it.
    text.free();
    store->text_get(i, &text);
    ini_string_set("Colors", kSkinRoles[i].key, text.c_str(), path);
  }
}

void skin_colors_write() { skin_colors_write_to(settings_ini_path_get()); }

// Covers the blank slots too, which default_apply accepts. The store's answers are dropped, so a
// caller does not learn whether anything changed.
void skin_colors_defaults_apply() {
  if (!g_skin_store) return;
  for (int i = 0; i < kSkinElementCount; ++i) g_skin_store->default_apply(i);
}

// Only 17 of the 91 elements follow a system colour; the others keep their present surface, so a
// skin's remaining colours stay mixed in. Elements 10 and 69 both take COLOR_HIGHLIGHT. Nothing is
// saved here; that takes skin_colors_write.
void skin_system_colors_apply() {
  if (!g_skin_store) return;
  for (int i = 0; i < kSkinElementCount; ++i) {
    uint32_t color = skin_role_system_color_get(i);
    // This test also keeps blank slots away from color_apply, which must not receive them: their
    // system colour is -1, so they yield kSkinNoColor.
    if (color != kSkinNoColor) g_skin_store->color_apply(i, color);
  }
}
