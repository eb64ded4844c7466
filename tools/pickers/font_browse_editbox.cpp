// FontBrowseEditbox: the font face field with its browse button.
#include <algorithm>
#include <new>

#include "controls/button/tw_button.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_picture_globals.h"
#include "tools/pickers/tw_font_picker.h"
#include "window/tw_window.h"

namespace {

// Lets the user fill a font face field from the font picker instead of typing. The button and the
// menu item carry one command, which command_dispatch turns into browse(): it takes the first face
// in the text, runs the picker on it, writes the answer back and selects it. With list_mode on,
// the text is a comma-separated list that the answer joins; otherwise the answer replaces it. The
// installed faces are listed at the first focus, not at construction.
bool is_trimmed_char(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

String trimmed(const String& text) {
  const char* s = text.c_str();
  int start = 0, end = text.length;
  while (start < end && is_trimmed_char(s[start])) ++start;
  while (end > start && is_trimmed_char(s[end - 1])) --end;
  String out;
  out.assign(s + start, end - start);
  return out;
}

String unquoted(const String& text, char quote) {
  if (text.length >= 2 && text.c_str()[0] == quote && text.c_str()[text.length - 1] == quote) {
    String out;
    out.assign(text.c_str() + 1, text.length - 2);
    return out;
  }
  return text;
}

}  // namespace

FontBrowseEditbox::FontBrowseEditbox() {
  feature_button_add("", kCommandFontBrowse, "Browse for a font.", FeatureOption::None, &g_picture_font, nullptr);
}

// A copied editbox does not copy the buttons it made: the copy makes its own.
FontBrowseEditbox::FontBrowseEditbox(const FontBrowseEditbox& other)
    : Combobox(other), list_mode(other.list_mode), families(other.families) {
  // Combobox(other) has already run here, so the search shows whether this copy holds a browse
  // button. Testing first keeps it from getting two.
  if (!browse_button()) {
    feature_button_add("", kCommandFontBrowse, "Browse for a font.", FeatureOption::None, &g_picture_font, nullptr);
  }
}

// Gives null when the object cannot be allocated, so a caller has to test the result.
Combobox* FontBrowseEditbox::clone() const { return new (std::nothrow) FontBrowseEditbox(*this); }

int FontBrowseEditbox::window_attach_after(ControlHost* host) { return Combobox::window_attach_after(host); }

void FontBrowseEditbox::focus_changed(bool gained) {
  Combobox::focus_changed(gained);
  // The faces are listed when the field is first used.
  if (gained && !filled_) {
    filled_ = true;
    list.clear();
    entries_add_list(font_faces_installed(families), ListAddFlag::None);
  }
}

// Blanks are trimmed again after the quotes go, since they may sit inside them: `" Sans ", Serif`
// is cut to `" Sans "`, then unquoted, then trimmed to Sans.
String FontBrowseEditbox::first_face(const String& text) {
  String face = text;
  int comma = face.find_char(',');
  if (comma >= 0) face.set_length(comma);
  face = trimmed(face);
  face = unquoted(face, '"');
  face = unquoted(face, '\'');
  return trimmed(face);
}

String FontBrowseEditbox::text_with_face(const String& text, const String& face, bool list_mode, int32_t* start,
                                         int32_t* end) {
  if (list_mode) {
    // An entry of the list already: select it where it stands.
    const char* s = text.c_str();
    int entry_start = 0;
    // Runs one step past the last character, so the end of the text closes the last entry just as
    // a comma would.
    for (int i = 0; i <= text.length; ++i) {
      if (i < text.length && s[i] != ',') continue;
      int a = entry_start, b = i;
      while (a < b && is_trimmed_char(s[a])) ++a;
      while (b > a && is_trimmed_char(s[b - 1])) --b;
      String entry;
      entry.assign(s + a, b - a);
      if (b > a && entry.equals_nocase(face)) {
        *start = a;
        *end = b;
        return text;
      }
      entry_start = i + 1;
    }
    String out = text;
    // Trailing commas and spaces go before the join, so one separator is added: "One, " with Two
    // becomes "One, Two", start 5 and end 8, where end is one past the face.
    while (out.length > 0 && (out.c_str()[out.length - 1] == ',' || out.c_str()[out.length - 1] == ' ')) {
      out.set_length(out.length - 1);
    }
    if (out.length > 0) out.append(", ");
    *start = out.length;
    out.append_string(face);
    *end = out.length;
    return out;
  }
  *start = 0;
  *end = face.length;
  return face;
}

bool FontBrowseEditbox::browse() {
  String text;
  text_get(text);
  FontSpec font;
  font.face = first_face(text);
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  if (!font_picker_run(owner, font, FontPickerFlag::FaceOnly, families)) return false;
  int32_t start = 0, end = 0;
  String result = text_with_face(text, font.face, list_mode, &start, &end);
  if (!list_mode) {
    // The entry is chosen before the text is written below, so the text from text_with_face is
    // what remains. A list may name several faces, so no single entry is chosen for it.
    int32_t index = list.index_of_text(font.face.c_str());
    if (index >= 0) entry_choose(index);
  }
  change_begin(true);
  Editbox::do_text_set(result.c_str());
  change_end();
  selection_set(start, end);
  focus_request();
  return true;
}

// Moves the new button to index 1, just behind the first. The erase makes the iterator unusable,
// so the insert starts again from begin(); the size test ensures that begin() + 1 is still a valid
// place afterwards.
ButtonControl* FontBrowseEditbox::append_button_second() {
  ButtonControl* append = append_button_add(7);
  auto at = std::find(feature_buttons.begin(), feature_buttons.end(), append);
  if (at != feature_buttons.end() && feature_buttons.size() > 1) {
    feature_buttons.erase(at);
    feature_buttons.insert(feature_buttons.begin() + 1, append);
  }
  return append;
}

ButtonControl* FontBrowseEditbox::browse_button() const {
  for (ButtonControl* b : feature_buttons) {
    if (b && b->commands.main == kCommandFontBrowse) return b;
  }
  return nullptr;
}

// The command counts as handled even when the picker was cancelled, so it does not go on to
// Combobox.
bool FontBrowseEditbox::command_dispatch(int32_t id) {
  if (id == kCommandFontBrowse) {
    browse();
    return true;
  }
  return Combobox::command_dispatch(id);
}

bool FontBrowseEditbox::context_menu_build(Control* origin, int x, int y) {
  if (is_enabled()) {
    context_menu().separator_add();
    context_menu().item_add("Browse for font\tCtrl+B", kCommandFontBrowse, &g_picture_font, MenuOptionFlag::None);
  }
  return Combobox::context_menu_build(origin, x, y);
}

bool FontBrowseEditbox::key_down(const KeyEvent& event) {
  if (event.modifiers == KeyModifier::Ctrl && event.key == 'B') {
    ButtonControl* button = browse_button();
    if (button) {
      button->command_run(button->commands.main, FlagWord<CommandRunFlag>(), 0);
    } else {
      browse();
    }
    return true;
  }
  return Combobox::key_down(event);
}
