// The file path box: construction and copy, settings, the path resolved
// against the base folder, browsing, drops and pastes, the saved last
// folder and its keys.
#include "tools/paths/tw_file_browse_editbox.h"

#include <climits>
#include <new>

#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_varstore.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_person_paths.h"
#include "system/tw_shell.h"
#include "tools/paths/tw_folder_browse_editbox.h"
#include "tools/paths/tw_path_box_hooks.h"
#include "tools/paths/tw_path_box_text.h"
#include "window/tw_keys.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

constexpr int32_t kFileBoxTextLimit = 32767;
constexpr int32_t kFileBoxHistoryLimit = 40;
// A null pointer gives an empty text, so callers may pass optional settings without a test.
String file_box_wide(const char16_t* text) {
  String out;
  out.assign_wide(text ? text : u"");
  return out;
}

// An empty text ends with nothing: the length test comes first, so that index -1 is not read.
bool file_box_ends_with(const String& wide, char16_t c) {
  return wide.length_wide() > 0 && wide.w_str()[wide.length_wide() - 1] == c;
}

bool file_box_has(const String& wide, char16_t c) {
  for (int i = 0; i < wide.length_wide(); ++i)
    if (wide.w_str()[i] == c) return true;
  return false;
}

// The index after the last "\" (0 without one).
int file_box_after_last_separator(const String& wide) {
  // Counting down finds the last separator first. "C:\a\b.txt" gives 5, where "b.txt" starts; a
  // path that ends in "\" gives its own length, which means an empty name.
  for (int i = wide.length_wide(); i > 0; --i)
    if (wide.w_str()[i - 1] == u'\\') return i;
  return 0;
}

// A ";"-joined text without ";" at either end.
String file_box_semicolons_trimmed(const String& wide) {
  const char16_t* p = wide.w_str();
  // a and b close in from both ends and inner separators stay: ";;a;;b;" becomes "a;;b". A text of
  // nothing but ";" ends with a equal to b and gives an empty result.
  int a = 0, b = wide.length_wide();
  while (a < b && p[a] == u';') ++a;
  while (b > a && p[b - 1] == u';') --b;
  String out;
  if (b > a) out.assign_wide(p + a, b - a);
  return out;
}

// The value of one hex digit in either case, or -1 for any other character; the caller tests for
// -1 before it combines two digits.
int file_box_hex(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A "file:" address as a path: the scheme and the slashes after it go and
// "%XX" escapes (bytes of UTF-8) are decoded; nothing else changes, so a
// "+" stays a "+". The address names a Linux path, so a path without a
// drive starts at the root.
String file_box_from_file_url(const String& wide) {
  // The first five characters are skipped unread, so the caller must already have matched "file:"
  // in some letter case, as browse_start does.
  const char16_t* p = wide.w_str() + 5;
  int n = wide.length_wide() - 5;
  int i = 0;
  while (i < n && p[i] == u'/') ++i;
  String utf8;
  for (; i < n; ++i) {
    // The range test comes before the digits are read. An escape cut short at the end, or one
    // without two hex digits such as "%zz", is copied as plain text.
    if (p[i] == u'%' && i + 2 < n && file_box_hex(p[i + 1]) >= 0 && file_box_hex(p[i + 2]) >= 0) {
      // One escape is one byte and not always one character: "%C3%A9" adds two bytes that together
      // make a single letter. That is why decoding waits until the whole text has been gathered.
      utf8.append_char(static_cast<char>(file_box_hex(p[i + 1]) * 16 + file_box_hex(p[i + 2])));
      // Only two steps here; the loop's own increment passes the third character of the escape.
      i += 2;
      continue;
    }
    String piece;
    piece.assign_wide(p + i, 1);
    String bytes;
    wide_string_to_multibyte(piece, &bytes, 65001, "?", 0);
    utf8.append_string(bytes);
  }
  String decoded;
  multibyte_to_wide(utf8.c_str(), utf8.length, &decoded, 65001);
  const char16_t* d = decoded.w_str();
  bool drive = decoded.length_wide() >= 2 && d[1] == u':';
  String out = drive ? String() : file_box_wide(u"/");
  out.append_string(decoded);
  return path_from_person(out);
}

}  // namespace

FileBrowseEditbox::FileBrowseEditbox() {
  title_set("Choose File");
  String program;
  program_folder_get_w(&program);
  // Relative paths are resolved against the program's folder until the owner sets another base.
  // The setter is used so that the wide and the 8-bit field are both filled.
  base_folder_set_wide(program.length ? program.w_str() : u"");
  length_limit = kFileBoxTextLimit;
  entry_limit = kFileBoxHistoryLimit;
  picture_set(&g_picture_open);
  edit_options.add(EditOption::AcceptsFiles);
  browse_button_setup();
  subcontrol_add(&browse_button);
}

// The settings are copied one by one, so a new field must be added to this list or clone() will
// lose its value. The browse button is left out on purpose: each box sets up its own in the body
// and registers that one as its subcontrol.
FileBrowseEditbox::FileBrowseEditbox(const FileBrowseEditbox& other)
    : PickerCombobox(other),
      options(other.options),
      dialog_flags(other.dialog_flags),
      wildcard_flags(other.wildcard_flags),
      title(other.title),
      title_wide(other.title_wide),
      last_folder(other.last_folder),
      last_folder_wide(other.last_folder_wide),
      filter_list(other.filter_list),
      filter_list_wide(other.filter_list_wide),
      extension(other.extension),
      extension_wide(other.extension_wide),
      base_folder(other.base_folder),
      base_folder_wide(other.base_folder_wide),
      browse_mode(other.browse_mode),
      command_after_browse(other.command_after_browse),
      make_relative(other.make_relative),
      strip_extension(other.strip_extension) {
  browse_button_setup();
  subcontrol_add(&browse_button);
}

// Null when there is no memory for the new box, so the result needs a test before use.
Combobox* FileBrowseEditbox::clone() const { return new (std::nothrow) FileBrowseEditbox(*this); }

void FileBrowseEditbox::browse_button_setup() {
  path_box_browse_button_setup(*this, browse_button, kCommandFileBrowse, "Choose a file from the hard drive.");
}

int FileBrowseEditbox::window_attach_after(ControlHost* host) {
  // The base class attaches first, then the button follows to the same host. The host can be null,
  // in which case the button is still told, but file drops are not switched on.
  PickerCombobox::window_attach_after(host);
  browse_button.window_set(host);
  if (host) files_accept_set(true);
  return 1;
}

// Null while the box is in no window. Each user of the result in these methods tests for that, so
// messages are dropped and the dialog opens without an owner.
WindowBase* FileBrowseEditbox::report_window() const {
  ControlHost* host = window();
  return host ? host->dialog_owner() : nullptr;
}

// ---- Settings ----

void FileBrowseEditbox::title_set(const char* text_8bit) {
  // The 8-bit and the wide title are kept in step. When the conversion fails the wide one is
  // emptied, so that a title from an earlier call cannot stay behind.
  title = text_8bit ? text_8bit : "";
  if (!multibyte_to_wide(title.c_str(), INT_MAX, &title_wide, code_page_get())) title_wide.free();
}

void FileBrowseEditbox::folder_set(const char* folder) {
  last_folder = folder ? folder : "";
  if (!path_to_wide(last_folder, &last_folder_wide, code_page_get())) last_folder_wide.free();
}

void FileBrowseEditbox::folder_set_wide(const char16_t* folder) {
  // The text is copied into a new string before the field is assigned, so the argument may point
  // into last_folder_wide itself, as it does in do_options_exchange.
  last_folder_wide = file_box_wide(folder);
  path_from_wide(last_folder_wide, &last_folder, -1);
}

void FileBrowseEditbox::default_extension_set(const char* text_8bit) {
  extension = text_8bit ? text_8bit : "";
  if (!multibyte_to_wide(extension.c_str(), INT_MAX, &extension_wide, code_page_get())) extension_wide.free();
}

void FileBrowseEditbox::filter_set(const char* list) {
  filter_list = list;
  // Clearing the wide list keeps an older one from standing beside the new 8-bit list; browse
  // hands both to path_box_filter_list.
  filter_list_wide = nullptr;
}

void FileBrowseEditbox::open_setup(const char* list, const char* ext, const char* folder) {
  filter_set(list);
  default_extension_set(ext);
  folder_set(folder);
  // Assigned and not added: dialog flags set before this call are lost, so extra flags belong
  // after it. save_setup does the same with its own set.
  dialog_flags = FileDialogFlag::MustExist | FileDialogFlag::NotRecent;
}

void FileBrowseEditbox::save_setup(const char* list, const char* ext, const char* folder) {
  filter_set(list);
  default_extension_set(ext);
  folder_set(folder);
  dialog_flags = FileDialogFlag::Save | FileDialogFlag::NotRecent;
}

void FileBrowseEditbox::base_folder_set_wide(const char16_t* folder) {
  // Both forms must be set together, because path_get_wide resolves against the wide field and
  // path_get against the 8-bit one.
  base_folder_wide = file_box_wide(folder);
  path_from_wide(base_folder_wide, &base_folder, code_page_get());
}

void FileBrowseEditbox::text_width_set(TextWidth width) {
  // The box can only be widened here; a request for any other width changes nothing.
  if (width == TextWidth::Wide) path_box_widen(*this);
}

// ---- The path ----

String* FileBrowseEditbox::path_resolve(String* out, const String& base) const {
  // The hooks are told which box asks; they may change the path, not the box.
  auto* self = const_cast<FileBrowseEditbox*>(this);
  // The text passes through fixed steps: trimmed, adjusted by the window's hook, variables
  // expanded, turned into the program's form, given the default extension, adjusted by the owners
  // and last made absolute. Each step relies on the form the one before it leaves.
  String typed = path_box_text_trimmed(*this);
  if (PathBoxWindowHooks* hooks = path_box_window_hooks(*this)) hooks->control_path_adjust(self, typed);
  String path = typed;
  // typed still holds the unexpanded text, so a failed expansion goes back to it and not to an
  // empty or partly changed path.
  if (!environment_expand_w(path)) path = typed;
  path = path_from_person(path);
  // The default extension goes on a name that has none.
  const char16_t* p = path.w_str();
  int n = path.length_wide();
  bool drive_root = n >= 2 && p[n - 1] == u'\\' && p[n - 2] == u':';
  if (extension_wide.length > 0 && n > 0 && !drive_root && !path_is_blank_w(p)) {
    int name_start = file_box_after_last_separator(path);
    // Only the name is searched for a dot, not the folders. With the extension "txt",
    // "D:\v1.2\notes" has its name at index 8 and becomes "D:\v1.2\notes.txt". A name such as
    // "notes." counts as having a dot and is left alone.
    bool has_dot = false;
    for (int i = name_start; i < n; ++i) has_dot = has_dot || p[i] == u'.';
    if (!has_dot && !file_box_ends_with(path, u'\\')) {
      // The extension may be stored with or without its dot; "txt" and ".txt" both give
      // "notes.txt". Appending can move the text's buffer, so p must not be read after this point.
      if (extension_wide.w_str()[0] != u'.') path.append_wchar(u'.');
      path.append_string(extension_wide);
    }
  }
  path_box_owners_path_adjust(*self, path);
  // An empty path stays empty. Without the test a blank box could resolve to the base folder and
  // look like a choice.
  if (path.length > 0) path_make_absolute_w(&path, base, kPathRelativeBaseOk);
  *out = path;
  return out;
}

String* FileBrowseEditbox::path_get_wide(String* out) const { return path_resolve(out, base_folder_wide); }

String* FileBrowseEditbox::path_get(String* out) const {
  String base;
  // The base comes from the 8-bit field, widened here, while path_get_wide uses the wide field.
  // The two results agree only as long as both fields name the same folder.
  path_to_wide(base_folder, &base, code_page_get());
  String wide;
  path_resolve(&wide, base);
  path_from_wide(wide, out, -1);
  return out;
}

void FileBrowseEditbox::path_set(const String& path) {
  String trimmed = path_box_trim_narrow(path);
  // The box shows the form a person reads, not the program's form; path_resolve turns it back with
  // path_from_person when the path is wanted.
  String shown = path_for_person(path_box_widened(trimmed.c_str(), 0));
  if (is_wide()) {
    text_set_converted_wide(shown.length ? shown.w_str() : u"");
  } else {
    text_set_converted(path_box_narrowed(shown, code_page_get()).c_str());
  }
}

void FileBrowseEditbox::text_take(const String& wide_path, bool with_undo) {
  String shown = path_for_person(wide_path);
  // text_replace_whole is told the box's own width, so the text must be converted to that width
  // first.
  String units = is_wide() ? shown : path_box_narrowed(shown, code_page_get());
  change_begin(with_undo);
  // Without automatic undo the snapshot is taken by hand, and it has to come before the
  // replacement so that it holds the old text.
  if (!with_undo) undo_snapshot();
  selection_cancel();
  text_replace_whole(std::move(units), text_width);
  caret_to_end();
  change_end();
}

// ---- Browse ----

String FileBrowseEditbox::browse_start() const {
  // The dialog starts at the path in the box when that names a folder, else in the last folder,
  // else in the base folder.
  String start = path_box_text_expanded(*this);
  if (start.length_wide() >= 5 && start.starts_with_wide_nocase(u"file:")) {
    start = file_box_from_file_url(start);
  } else {
    start = path_from_person(start);
  }
  // A bare name such as "notes.txt" says nothing about a folder, so it is dropped and the fallback
  // below decides.
  if (!file_box_has(start, u'\\')) {
    start.free();
  } else if (file_box_has(start, u'*') || file_box_has(start, u'?')) {
    // Only the folder part of a pattern is kept: "C:\docs\*.txt" is cut at index 8 and leaves
    // "C:\docs\".
    int cut = file_box_after_last_separator(start);
    String folder;
    folder.assign_wide(start.w_str(), cut);
    start = folder;
  }
  if (start.length == 0 || path_is_blank_w(start.w_str())) {
    start = last_folder_wide.length > 0 ? last_folder_wide : base_folder_wide;
    // The closing "\" marks the fallback as a folder, so that its last part is not taken for a
    // file name.
    if (start.length > 0 && !file_box_ends_with(start, u'\\')) start.append_wchar(u'\\');
  }
  return start;
}

bool FileBrowseEditbox::browse(FlagWord<FileBrowseFlag> flags) {
  // WhenDisabled lifts only the test for a disabled box; a read-only box refuses in either case.
  if ((!is_enabled() && !flags.has(FileBrowseFlag::WhenDisabled)) || is_read_only()) return false;
  path_box_balloon_hide(*this);
  String path = browse_start();
  String list = path_box_filter_list(filter_list_wide, filter_list, file_filter, code_page_get());
  WindowBase* owner = report_window();
  // The hooks and the dialog run other code that can destroy the box. The reference is tested
  // after each of them, before a member is touched again.
  ControlRef self(this);
  if (path_box_browse_before(*this, path) || !self.alive()) return false;
  // path goes in as the starting place and comes back as the chosen file. Without a default
  // extension the dialog gets null and not an empty text.
  if (!file_dialog(owner ? owner->hwnd() : nullptr, dialog_flags, &path, list.w_str(),
                   extension_wide.length ? extension_wide.w_str() : nullptr, title_wide.w_str()) ||
      !self.alive()) {
    return false;
  }
  if (path_box_browse_after(*this, path) || !self.alive()) return false;
  // Setting the text can end the box as well, so nothing after this call may use a member.
  browse_take(path);
  return true;
}

void FileBrowseEditbox::browse_take(const String& chosen) {
  String path = chosen;
  String folder;
  // The folder is taken from the full path. It has to be remembered before the path is made
  // relative, or the next browse would start from a shortened folder.
  path_folder_w(path, &folder);
  folder_set_wide(folder.length ? folder.w_str() : u"");
  if (make_relative && base_folder_wide.length > 0) path_is_in_folder_w(&path, base_folder_wide);
  // Only the default extension is removed, since path_resolve can put that one back: "notes.txt"
  // is shown as "notes" and resolves to "notes.txt" again.
  if (strip_extension && extension_wide.length > 0 && path_extension_is_w(path, extension_wide.w_str())) {
    path_extension_remove_w(&path);
  }
  ControlRef self(this);
  text_take(path, false);
  if (!self.alive()) return;
  focus_request();
  // The command goes out last, when the text, the folder and the focus are already set, and only
  // if the box has outlived the focus change and still has a window.
  if (self.alive() && command_after_browse != kCommandNone && window()) {
    window_command_send(command_after_browse, 0);
  }
}

// ---- Drops and pastes ----

bool FileBrowseEditbox::files_dropped_hook(const std::vector<String>& wide_paths, FlagWord<DropFlag> flags) {
  // A paste of files takes the same way as a drop; only the title and the picture of a refusal
  // differ.
  bool pasted = flags.has(DropFlag::Pasted);
  return files_dropped(wide_paths, pasted ? u"Paste Files" : u"Drop Files", pasted ? &g_picture_paste : &g_picture_drop);
}

bool FileBrowseEditbox::files_dropped(const std::vector<String>& wide_paths, const char16_t* box_title,
                                      Picture* picture) {
  if (wide_paths.empty()) return true;
  WindowBase* owner = report_window();
  // Refusals are shown only when there is a window to own the message. The box keeps its text and
  // the method still returns true.
  auto refuse = [&](const char16_t* text) {
    if (owner) owner->message_box_wide(text, box_title, MessageFlag::IconError, picture);
  };
  String result;
  bool appended = false;
  if (options.has(FileBoxOption::SeveralFiles)) {
    String joined;
    for (const String& p : wide_paths) {
      if (joined.length > 0) joined.append_wchar(u';');
      joined.append_string(path_for_person(p));
    }
    joined = file_box_semicolons_trimmed(joined);
    if (joined.length == 0) return true;
    // The selection goes before the text is read, so that the dropped paths take its place instead
    // of joining it.
    selection_delete();
    String current = is_wide() ? text : path_box_widened(text.c_str(), code_page_get());
    // The caret decides where the paths go. With "a.txt" in the box, dropping "b.txt" gives
    // "b.txt;a.txt" at the start and "a.txt;b.txt" at the end; with the caret anywhere between,
    // the old text is replaced by "b.txt".
    if (caret <= caret_minimum) {
      result = joined;
      result.append_wchar(u';');
      result.append_string(current);
    } else if (caret_at_end()) {
      String kept = current;
      kept.trim_right_chars_wide(u" \t\r\n");
      result = kept;
      result.append_wchar(u';');
      result.append_string(joined);
      appended = true;
    } else {
      result = joined;
    }
    // An empty box takes the first branch and would be left with "b.txt;", so the joined text is
    // trimmed once more.
    result = file_box_semicolons_trimmed(result);
  } else if (wide_paths.size() > 1) {
    refuse(kFileOnlyOne);
    return true;
  } else {
    if (folder_exists_w(wide_paths[0].w_str()) && !options.has(FileBoxOption::FolderAllowed)) {
      refuse(kFileNotFolder);
      return true;
    }
    result = path_for_person(wide_paths[0]);
  }
  String units = is_wide() ? result : path_box_narrowed(result, code_page_get());
  change_begin(true);
  selection_cancel();
  text_replace_whole(std::move(units), text_width);
  // After an append the caret goes to the end, so that a further drop is appended too; otherwise
  // it returns to the start.
  if (appended) {
    caret_to_end();
  } else {
    caret_set(caret_minimum, true);
  }
  change_end();
  return true;
}

bool FileBrowseEditbox::paste_available() const {
  ControlHost* host = window();
  // Files count as well as text, because pasted files arrive through files_dropped_hook.
  return host && (host->host_clipboard_has_text() || host->host_clipboard_has_files());
}

bool FileBrowseEditbox::paste_text_hook(String& wide) {
  // Handled here only when the paste would make up the whole text of an 8-bit box. Then it is
  // converted as a path by path_from_wide; in other cases false leaves the paste to the caller.
  if (is_wide() || !(text_units() == 0 || selection_is_whole_text())) return false;
  String narrow;
  path_from_wide(wide, &narrow, -1);
  paste_text(std::move(narrow));
  return true;
}

void FileBrowseEditbox::do_default_value_set(const Var& value) {
  // A leading "|" marks the rest as UTF-8, so "|notes.txt" sets the wide text "notes.txt". The
  // length is tested first, as an empty value has no first character.
  if (value.type == kVarString && value.text.length > 0 && value.text.data[0] == '|') {
    String wide;
    multibyte_to_wide(value.text.c_str() + 1, value.text.length - 1, &wide, 65001);
    Var decoded;
    decoded.set_wide(wide.length ? wide.w_str() : u"", wide.length_wide());
    PickerCombobox::do_default_value_set(decoded);
    return;
  }
  PickerCombobox::do_default_value_set(value);
}

bool FileBrowseEditbox::do_options_exchange(VarStore& store) {
  PickerCombobox::do_options_exchange(store);
  // The key is the box's name with "Dir" after it: a box named "Source" keeps its folder under
  // "SourceDir". A box without a name has no key of its own and stores no folder.
  if (options.has(FileBoxOption::FolderRemembered) && name().length > 0) {
    String key = name();
    key.append("Dir");
    if (is_wide()) {
      // The exchange fills just one of the two folder fields. After a read the setter runs to
      // bring the other into step; after a write nothing has changed.
      if (store.wide_string_exchange(key.c_str(), &last_folder_wide) && !store.writing) {
        folder_set_wide(last_folder_wide.length ? last_folder_wide.w_str() : u"");
      }
    } else if (store.value_exchange(key.c_str(), &last_folder) && !store.writing) {
      // folder_set assigns to last_folder, so it is given a copy and not a pointer into the very
      // field it overwrites.
      String kept = last_folder;
      folder_set(kept.c_str());
    }
  }
  return true;
}

// ---- Keys ----

bool FileBrowseEditbox::key_down(const KeyEvent& event) {
  if (event.modifiers == KeyModifier::Ctrl && event.key == 'B') {
    // The key runs the button's own command where there is a button, so that key and click take
    // the same route; browse is called directly only without one.
    if (ButtonControl* button = browse_button_get(*this)) {
      button->command_run(button->commands.main, FlagWord<CommandRunFlag>(), 0);
    } else {
      browse(FileBrowseFlag::None);
    }
    return true;
  }
  return PickerCombobox::key_down(event);
}
