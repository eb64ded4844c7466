// The path boxes' shared text handling.
#include "tools/paths/tw_path_box_text.h"

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_picture_globals.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"

// Turns the text of path boxes into UTF-16 paths and back, and supplies the filter list and Browse
// button they share. Reading trims the text in the box's own width, expands environment names if
// asked, and widens 8-bit text last with the box's code page.
bool path_box_blank(char16_t c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; }

String path_box_trim_wide(const String& wide) {
  const char16_t* p = wide.w_str();
  int a = 0, b = wide.length_wide();
  while (a < b && path_box_blank(p[a])) ++a;
  while (b > a && path_box_blank(p[b - 1])) --b;
  String out;
  // a and b bound the kept part: two spaces, "C:\a" and a line break give a = 2 and b = 6, so 4
  // characters are copied. All blanks give a == b and an empty result.
  if (b > a) out.assign_wide(p + a, b - a);
  return out;
}

String path_box_trim_narrow(const String& narrow) {
  const char* p = narrow.c_str();
  int a = 0, b = narrow.length;
  while (a < b && path_box_blank(static_cast<unsigned char>(p[a]))) ++a;
  while (b > a && path_box_blank(static_cast<unsigned char>(p[b - 1]))) --b;
  String out;
  if (b > a) out.assign(p + a, b - a);
  return out;
}

String path_box_widened(const char* path, int code_page) {
  String wide(path ? path : "");
  // A failed conversion yields an empty string, so callers never take unconverted bytes for
  // UTF-16.
  if (!path_widen(&wide, code_page)) wide.free();
  return wide;
}

String path_box_narrowed(const String& wide, int code_page) {
  String narrow = wide;
  path_narrow(&narrow, code_page);
  return narrow;
}

String path_box_text_expanded(const Editbox& box) {
  if (box.is_wide()) {
    String wide = path_box_trim_wide(box.text);
    String expanded = wide;
    // Expansion works on a copy, so a failure still returns the trimmed text. Blanks that a
    // variable's value brings in stay, as trimming came first.
    return environment_expand_w(expanded) ? expanded : wide;
  }
  String narrow = path_box_trim_narrow(box.text);
  String expanded = narrow;
  if (environment_expand(expanded)) narrow = expanded;
  return path_box_widened(narrow.c_str(), box.code_page_get());
}

String path_box_text_trimmed(const Editbox& box) {
  if (box.is_wide()) return path_box_trim_wide(box.text);
  return path_box_widened(path_box_trim_narrow(box.text).c_str(), box.code_page_get());
}

void path_box_widen(Editbox& box) {
  if (box.is_wide()) return;
  // The selection is dropped before the text changes and the caret placed after, since positions
  // in 8-bit text need not match UTF-16 ones.
  box.selection_cancel();
  String converted = box.text;
  if (!path_widen(&converted, box.code_page_get())) converted.free();
  box.text_replace_whole(std::move(converted), TextWidth::Wide);
  box.caret_to_end();
  box.invalidate();
}

String path_box_filter_list(const char16_t* wide_list, const char* narrow_list, const String& bar_list,
                            int code_page) {
  String list;
  if (wide_list) {
    // The list must end with two NULs, or the scan runs on past it. For "A", NUL, "*.a", NUL, NUL
    // it stops at index 5, and the 2 added below keeps both NULs, 7 units in all.
    const char16_t* end = wide_list;
    while (end[0] || end[1]) ++end;
    list.assign_wide(wide_list, static_cast<int>(end - wide_list) + 2);
    return list;
  }
  if (narrow_list) {
    const char* end = narrow_list;
    while (end[0] || end[1]) ++end;
    multibyte_to_wide(narrow_list, static_cast<int>(end - narrow_list) + 2, &list, code_page);
    return list;
  }
  bool bars = false;
  // Text without a bar is not taken as a filter and falls through to "All Files".
  for (int i = 0; i < bar_list.length_wide(); ++i) bars = bars || bar_list.w_str()[i] == u'|';
  if (bars) {
    list = bar_list;
    for (int i = 0; i < list.length_wide(); ++i)
      if (list.wdata()[i] == u'|') list.wdata()[i] = 0;
    list.append_wchar(0);
    list.append_wchar(0);
    return list;
  }
  static const char16_t kAllFiles[] = u"All Files (*.*)\0*.*\0";
  // The array size counts the literal's implicit NUL, which supplies the second of the two ending
  // NULs: 21 units.
  list.assign_wide(kAllFiles, static_cast<int>(sizeof kAllFiles / sizeof kAllFiles[0]));
  return list;
}

void path_box_browse_button_setup(Editbox& box, ButtonControl& button, int32_t command, const char* balloon) {
  button.text_set("Browse");
  button.commands.main = command;
  button.balloon_edit().text = balloon;
  button.picture.set_borrowed(&g_picture_browse);
  button.embedded_style_set();
  button.options2_set(ControlOption2::PartOfOwner, true);
  button.button_flags.add(ButtonFlag::FeatureButton);
  // The box keeps just a pointer, so the button must live as long as the box uses it.
  box.feature_buttons.clear();
  box.feature_buttons.push_back(&button);
}

void path_box_balloon_hide(Control& box) {
  if (ControlHost* host = box.window()) host->host_balloon_hide();
}
