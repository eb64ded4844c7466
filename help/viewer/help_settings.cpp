// The viewer's companion settings file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "help/viewer/tw_help_settings.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_ini.h"
#include "storage/tw_path.h"
#include "system/tw_known_folders.h"

namespace {

// Reads and writes one document's viewer settings in an ini file of its own. help_companion_path()
// derives that file's path from the document's name, and the load and save functions then go
// through the same sections and keys, so a key changed in one has to change in the other. The
// parts flags name what a viewer does without: a flag that is set makes both directions skip its
// keys. When loading, the values already in the settings object serve as the defaults. The small
// helpers turn real numbers and the list of favourites into ini text and back.
bool settings_has(HelpSettingsParts parts, HelpSettingsParts bit) {
  return (static_cast<uint32_t>(parts) & static_cast<uint32_t>(bit)) != 0;
}

// The number must fill the whole value: "12.5" is read as 12.5, while "12pt" stops strtod at the
// 'p' and gives the fallback, as a missing or empty value does.
double settings_real_get(const char* section, const char* key, double fallback, const String& file) {
  String text;
  if (!ini_string_get(&text, section, key, file) || text.is_empty()) return fallback;
  char* end = nullptr;
  double value = strtod(text.c_str(), &end);
  return end && *end == 0 ? value : fallback;
}

bool settings_real_set(const char* section, const char* key, double value, const String& file) {
  char text[64];
  // %g keeps six significant digits, so 0.33333333 is stored as 0.333333.
  snprintf(text, sizeof text, "%g", value);
  return ini_string_set(section, key, text, file);
}

// Only a missing key gives the fallback; a key that is there with an empty value returns the empty
// text, so a format the user has blanked stays blank.
String settings_text_get(const char* section, const char* key, const String& fallback, const String& file) {
  String text;
  if (!ini_escaped_string_get(&text, section, key, file)) return fallback;
  return text;
}

// The favourites as one value: the titles one a line.
String settings_lines_join(const std::vector<String>& lines) {
  std::string all;
  for (const String& line : lines) {
    if (!all.empty()) all += "\r\n";
    all.append(line.c_str(), static_cast<size_t>(line.length));
  }
  return String(all.data(), static_cast<int>(all.size()));
}

// Undoes settings_lines_join() and drops empty lines: "A\r\n\r\nB" gives "A" and "B". The search
// resumes two characters after each line end, past the CR and LF; after the last line that lies
// beyond the text and ends the loop.
std::vector<String> settings_lines_split(const String& text) {
  std::vector<String> lines;
  std::string all(text.c_str(), static_cast<size_t>(text.length));
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find("\r\n", at);
    if (end == std::string::npos) end = all.size();
    if (end > at) lines.emplace_back(all.data() + at, static_cast<int>(end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace

// Builds the path from the document's file name alone: "C:\\Docs\\Manual.kpx" becomes
// "Manual.kpxd" in the product's application data folder. An empty result means that there is no
// companion, because the name is empty or not valid or the folder could not be made; load and save
// then do nothing.
String help_companion_path(const String& document) {
  String name = document;
  int slash = -1;
  for (int i = 0; i < name.length_wide(); ++i)
    if (name.w_str()[i] == u'\\' || name.w_str()[i] == u'/') slash = i;
  // Without a slash the index is still -1, so the copy starts at 0 and takes the whole text. In
  // "C:\\Docs\\Manual.kpx" the last slash is at 7 and 10 characters are taken from position 8.
  name.assign_wide(document.w_str() + slash + 1, document.length_wide() - slash - 1);
  path_extension_remove_w(&name);
  if (name.length_wide() == 0 || !file_name_is_valid_w(name.w_str(), 0)) return String();
  String folder;
  product_appdata_folder_get_w(&folder);
  if (folder.length_wide() == 0 || !folder_create_w(folder.w_str())) return String();
  name.append_wide(u".kpxd");
  path_append_w(&folder, name.w_str());
  return folder;
}

// Overwrites only what the file holds, so the caller's defaults must be in place first.
void help_settings_load(const String& companion, HelpViewerSettings* s, HelpSettingsParts parts) {
  if (path_is_blank_w(companion.w_str())) return;
  String file;
  path_from_wide(companion, &file);
  String open;
  if (ini_escaped_string_get(&open, "Window", "OpenFilepath", file)) path_to_wide(open, &s->open_filepath);
  ini_escaped_string_get(&s->window_position, "Window", "WindowPosition", file);
  s->selection_mode = ini_int_get("General", "SelectionMode", s->selection_mode, file);
  // A mode outside 0 to 2 goes back to 0, whereas the font step below is pulled to the nearer end
  // of its range: 9 becomes 3.
  if (s->selection_mode < 0 || s->selection_mode > 2) s->selection_mode = 0;
  s->font_size_step = std::clamp(ini_int_get("General", "Doc_FS", s->font_size_step, file), -2, 3);
  if (!settings_has(parts, HelpSettingsParts::ContentsHidden))
    s->search_hilited = ini_bool_get("General", "SearchHilited", s->search_hilited, file);
  if (!settings_has(parts, HelpSettingsParts::PrintingDisabled)) {
    HelpPrintSettings& p = s->printer;
    p.font_size = settings_real_get("Printer", "FontSize", p.font_size, file);
    p.margin_left = settings_real_get("Printer", "MarginLeft", p.margin_left, file);
    p.margin_right = settings_real_get("Printer", "MarginRight", p.margin_right, file);
    p.margin_top = settings_real_get("Printer", "MarginTop", p.margin_top, file);
    p.margin_bottom = settings_real_get("Printer", "MarginBottom", p.margin_bottom, file);
    p.hardlink_format = settings_text_get("Printer", "HardlinkFormat", p.hardlink_format, file);
    p.numbering_position = ini_int_get("Printer", "NumberingPosition", p.numbering_position, file);
    if (p.numbering_position < 0 || p.numbering_position > 6) p.numbering_position = 5;
    p.numbering_format = settings_text_get("Printer", "NumberingFormat", p.numbering_format, file);
    p.print_index = ini_bool_get("Printer", "PrintIndex", p.print_index, file);
    p.print_toc = ini_bool_get("Printer", "PrintTOC", p.print_toc, file);
    p.reverse = ini_bool_get("Printer", "Reverse", p.reverse, file);
  }
  if (!settings_has(parts, HelpSettingsParts::NoFavourites)) {
    String favourites;
    // Without the key the list is left as it was, so a caller changing documents has to empty it
    // first.
    if (ini_escaped_string_get(&favourites, "Controls", "Favorites", file))
      s->favourites = settings_lines_split(favourites);
  }
}

// Returns true only if each of the writes succeeded.
bool help_settings_save(const String& companion, const HelpViewerSettings& s, HelpSettingsParts parts) {
  if (path_is_blank_w(companion.w_str())) return false;
  String file;
  path_from_wide(companion, &file);
  String open;
  path_from_wide(s.open_filepath, &open);
  bool ok = ini_escaped_string_set("Window", "OpenFilepath", open.c_str(), file);
  // The write stands to the left of && so that it is still carried out after an earlier one has
  // failed; turned round, the first failure would skip the rest.
  ok = ini_escaped_string_set("Window", "WindowPosition", s.window_position.c_str(), file) && ok;
  ok = ini_int_set("General", "SelectionMode", s.selection_mode, file) && ok;
  ok = ini_int_set("General", "Doc_FS", s.font_size_step, file) && ok;
  if (!settings_has(parts, HelpSettingsParts::ContentsHidden))
    ok = ini_bool_set("General", "SearchHilited", s.search_hilited, file) && ok;
  if (!settings_has(parts, HelpSettingsParts::PrintingDisabled)) {
    const HelpPrintSettings& p = s.printer;
    ok = settings_real_set("Printer", "FontSize", p.font_size, file) && ok;
    ok = settings_real_set("Printer", "MarginLeft", p.margin_left, file) && ok;
    ok = settings_real_set("Printer", "MarginRight", p.margin_right, file) && ok;
    ok = settings_real_set("Printer", "MarginTop", p.margin_top, file) && ok;
    ok = settings_real_set("Printer", "MarginBottom", p.margin_bottom, file) && ok;
    ok = ini_escaped_string_set("Printer", "HardlinkFormat", p.hardlink_format.c_str(), file) && ok;
    ok = ini_int_set("Printer", "NumberingPosition", p.numbering_position, file) && ok;
    ok = ini_escaped_string_set("Printer", "NumberingFormat", p.numbering_format.c_str(), file) && ok;
    ok = ini_bool_set("Printer", "PrintIndex", p.print_index, file) && ok;
    ok = ini_bool_set("Printer", "PrintTOC", p.print_toc, file) && ok;
    ok = ini_bool_set("Printer", "Reverse", p.reverse, file) && ok;
  }
  if (!settings_has(parts, HelpSettingsParts::NoFavourites))
    ok = ini_escaped_string_set("Controls", "Favorites", settings_lines_join(s.favourites).c_str(), file) && ok;
  // Flushed once, after the last write, whether or not they all succeeded.
  ini_flush(companion.w_str());
  return ok;
}
