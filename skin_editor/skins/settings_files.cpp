// Skin and settings files: writing them, and importing one only after the
// user saw what it changes.
#include "skin_editor/skins/tw_settings_files.h"

#include <algorithm>

#include "core/tw_stable_sort.h"
#include "storage/tw_config.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings.h"
#include "storage/tw_skin_elements.h"
#include "storage/tw_skin_file.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

// Writes skin surfaces and declared settings out as INI text, and brings such a file back in only
// after working out what it would change. The state writer and the category writer both go setting
// by setting and pass over passwords. An import reads the file once into an IniFile, builds an
// ImportPreview from it, asks the user, and then applies that same IniFile. The strings of
// settings_categories_list are also what settings_export_write compares against, so they have to
// reach it unaltered.
constexpr char kSkinCategory[] = "Skin";
constexpr char kSettingsSection[] = "Tarnwick";
constexpr char kColorsSection[] = "Colors";
// Longest value a change line quotes (a surface text may be long).
constexpr int kChangeValueShown = 60;

bool is_password(const Tarnwick_Setting* s) { return (s->flags & kSettingPassword) != 0; }

// A password value as a file holds it: the stored (encrypted) form is
// accepted; any other non-empty text is a password in clear.
bool password_in_clear(const String& text) {
  if (text.is_empty()) return false;
  // The decryption works on a copy and must both succeed and leave the text as it was: that is how
  // clear text shows itself. A stored form that fails to decrypt gives false here too, so
  // import_preview tests for that case separately.
  String copy = text;
  return password_decrypt(&copy, 0) && copy.equals(text);
}

// Quotes a value for a change line, cut to kChangeValueShown characters. A text of 60 stays whole
// and comes out 62 long with its quotes; one of 61 keeps its first 60, gains the dots and comes
// out 65 long.
String shown(const String& text) {
  String out;
  if (text.length > kChangeValueShown) {
    out.assign(text.data, kChangeValueShown);
    out.append("...", 3);
  } else {
    out = text;
  }
  out.replace_range(0, 0, "\"", 1);
  out.append_char('"');
  return out;
}

// A value going from 10 to 12 gives the name, a colon, then "10" -> "12". The caller has already
// found the two texts different.
void change_add(ImportPreview* preview, const char* name, const String& now, const String& then) {
  String line(name);
  line.append(": ", 2);
  line.append_string(shown(now));
  line.append(" -> ", 4);
  line.append_string(shown(then));
  preview->changes.push_back(line);
}

}  // namespace

void interface_state_write(const String& path) {
  skin_colors_write_to(path);
  for (int i = 0; i < settings_count(); ++i) {
    const Tarnwick_Setting* s = setting_find(i);
    if (!is_password(s)) setting_ini_write(s, path);
  }
}

std::vector<String> settings_categories_list() {
  std::vector<String> categories;
  for (int i = 0; i < settings_count(); ++i) {
    const Tarnwick_Setting* s = setting_find(i);
    if (!s->category || !*s->category) continue;
    String category(s->category);
    bool seen = false;
    // Compared with regard to case, although the sort below ignores it: two spellings of a
    // category stay two entries.
    for (const String& c : categories) seen = seen || c.equals(category);
    if (!seen) categories.push_back(category);
  }
  categories.push_back(String(kSkinCategory));
  stable_sort_by(categories.begin(), categories.end(),
                 [](const String& a, const String& b) { return a.compare_nocase(b) < 0; });
  return categories;
}

// Changes a copy, one character for one, so Fonts\Menu reads Fonts Menu. The result is for display
// only; settings_export_write would not find a setting by it.
String settings_category_display(const String& category) {
  String out = category;
  for (int i = 0; i < out.length; ++i) {
    if (out.data[i] == '\\') out.data[i] = ' ';
  }
  return out;
}

bool settings_export_write(const String& path, const std::vector<String>& categories, bool overwrite) {
  // An old file that cannot be deleted ends the export before anything is written, so its old keys
  // are not mixed with new ones against the user's choice.
  if (overwrite && file_exists(path) && !file_delete(path, 0)) return false;
  for (const String& category : categories) {
    if (category.equals(String(kSkinCategory))) {
      skin_colors_write_to(path);
      continue;
    }
    // Each category walks all the settings again and takes exact matches only: choosing Fonts does
    // not bring in Fonts\Menu.
    for (int i = 0; i < settings_count(); ++i) {
      const Tarnwick_Setting* s = setting_find(i);
      if (s->category && category.equals(String(s->category)) && !is_password(s)) setting_ini_write(s, path);
    }
  }
  return file_exists(path);
}

void skin_file_save(const String& path) {
  // The version is raised in the file just written, so the write has to come first.
  skin_file_write(path, true);
  skin_file_version_bump(path);
}

ImportPreview import_preview(const IniFile& file) {
  ImportPreview preview;
  preview.readable = true;
  for (int i = 0; i < settings_count(); ++i) {
    const Tarnwick_Setting* s = setting_find(i);
    String text;
    // A setting without a key cannot be looked up, and one the file does not mention keeps its
    // value; neither gives a line.
    if (!*s->key || !file.value_get(kSettingsSection, s->key, &text)) continue;
    if (is_password(s)) {
      // Only the stored form this user's key reads: a password in clear, or
      // one that would not decrypt (and so be lost), refuses the file.
      String plain = text;
      // Clear text is tested first because decryption succeeds on it as well; the second test then
      // catches only stored forms that fail to decrypt.
      const char* problem = password_in_clear(text)        ? "as a password in clear text"
                            : !password_decrypt(&plain, 0) ? "as a password this user's key cannot read"
                                                           : nullptr;
      if (problem) {
        preview.refusal.append_format("The file holds the setting \"%s\" %s: it is not imported.", s->display_name,
                                      problem);
        // One bad password refuses the whole file, so the changes gathered so far are dropped and
        // a refused preview never carries a partial list.
        preview.changes.clear();
        return preview;
      }
      // Listed without comparing or showing the value, so the line appears even when the password
      // in the file is the current one.
      preview.changes.push_back(String::init_concat(s->display_name, ": (password)"));
      continue;
    }
    // Decoding may rewrite the text, so the comparison below uses the decoded form. A value that
    // does not decode is left out of the list.
    if (!setting_value_decode(s, &text)) continue;
    String now = s->value.to_string();
    if (!now.equals(text)) change_add(&preview, s->display_name, now, text);
  }
  const SkinSurfaceStore* store = skin_surface_store_get();
  // Without a surface store that can give texts the loop does not run at all, and the preview
  // covers settings alone.
  for (int e = 0; e < kSkinElementCount && store && store->text_get; ++e) {
    const SkinColorRole* role = skin_color_role_get(e);
    if (!role || (role->flags & kSkinRoleBlank) || !*role->key) continue;
    String text;
    // An empty colour entry counts as absent, unlike a setting's empty value, which still goes to
    // the decoder.
    if (!file.value_get(kColorsSection, role->key, &text) || text.is_empty()) continue;
    String now;
    store->text_get(e, &now);
    if (!now.equals(text)) change_add(&preview, skin_role_name_capitalized_get(e).c_str(), now, text);
  }
  return preview;
}

ImportPreview import_preview(const String& path) {
  IniFile file;
  // The default preview has readable false, which sets an unreadable file apart from one that
  // changes nothing.
  if (!skin_file_read(path, &file)) return ImportPreview();
  return import_preview(file);
}

// A box over the owner (null: none) through the window system's door.
static int box_run(WindowBase* owner, MessageBoxKind kind, const char* title, const String& text) {
  MessageBoxRequest request;
  request.kind = kind;
  // An owner that has gone by now is replaced by none, so the box still appears.
  request.owner = WindowBase::is_alive(owner) ? owner : nullptr;
  request.flags = MessageFlag::Notice | (kind == MessageBoxKind::Confirm ? MessageFlag::Unwrapped : MessageFlag::None);
  request.title.assign_widened_cstr(title);
  request.text.assign_widened_cstr(text.c_str());
  return message_box_request_run(request);
}

bool import_confirmed(WindowBase* owner, const String& path, const char* title) {
  // Read once: what is shown is what is applied.
  IniFile file;
  if (!skin_file_read(path, &file)) {
    box_run(owner, MessageBoxKind::Error, title, String("Import failed."));
    return false;
  }
  ImportPreview preview = import_preview(file);
  // A refusal ends the import with its reason; the user gets no question that could override it.
  if (!preview.refusal.is_empty()) {
    box_run(owner, MessageBoxKind::Error, title, preview.refusal);
    return false;
  }
  String text;
  if (preview.changes.empty()) {
    text.assign_cstr("The file changes no setting and no colour.\r\n\r\nImport it anyway?");
  } else {
    text.append_format("Importing the file changes %d values:\r\n\r\n", static_cast<int>(preview.changes.size()));
    for (const String& line : preview.changes) text.append_line_string(line);
    text.append("\r\nImport these values?");
  }
  // Only the answer 1 goes on. Any other leaves settings and colours untouched, since nothing has
  // been applied up to here.
  if (box_run(owner, MessageBoxKind::Confirm, title, text) != 1) return false;
  skin_settings_and_colors_apply(file, kSettingsLoadStoreBack);
  return true;
}
