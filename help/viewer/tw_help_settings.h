// The viewer's settings of one document, kept in a companion file in the
// user's data: the document's name with the extension ".kpxd", an INI file
// with the sections "Window", "General", "Printer" and "Controls" (the
// favourites among the controls' states).
#pragma once

#include <vector>

#include "core/tw_string.h"

struct HelpPrintSettings {
  double font_size = 10;  // points
  double margin_left = 0.25, margin_right = 0.25, margin_top = 0.5, margin_bottom = 0.5;  // inches
  String hardlink_format = "(page ?)";
  int numbering_position = 5;  // 0-6
  String numbering_format = "Page ?";
  bool print_index = false;
  bool print_toc = false;
  bool reverse = false;
};

struct HelpViewerSettings {
  String open_filepath;    // UTF-16: the last path chosen in the Open dialog
  String window_position;  // the window's position text; empty: its default place
  int selection_mode = 0;  // 0 Character, 1 Block, 2 Rectangle
  int font_size_step = 0;  // the view's font-size step, -2 (Tiny) .. 3 (Huge)
  bool search_hilited = true;
  HelpPrintSettings printer;
  std::vector<String> favourites;  // 8-bit topic titles
};

// What the viewer keeps of its settings.
enum class HelpSettingsParts : uint32_t {
  All = 0,
  ContentsHidden = 0x1,    // no search highlight switch, no favourites
  PrintingDisabled = 0x2,  // no "Printer" section
  NoFavourites = 0x4,
};
constexpr HelpSettingsParts operator|(HelpSettingsParts a, HelpSettingsParts b) {
  return static_cast<HelpSettingsParts>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

// The companion file of a document (UTF-16 paths): "<name>.kpxd" in the
// product's data folder (made when missing); empty when the document's name
// is not a valid file name or the folder cannot be made.
String help_companion_path(const String& document);
// Reads the settings; a missing or blank companion path, or a missing file,
// leaves the defaults.
void help_settings_load(const String& companion, HelpViewerSettings* settings, HelpSettingsParts parts);
// Writes them; false when the path is blank or the file cannot be written.
bool help_settings_save(const String& companion, const HelpViewerSettings& settings, HelpSettingsParts parts);
