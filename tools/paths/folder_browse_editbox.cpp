// The folder path box: construction and copy, the path in and out, the
// text width switch, browsing and exploring, drops and pastes, the menu,
// commands and shortcuts.
#include "tools/paths/tw_folder_browse_editbox.h"

#include <new>

#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_person_paths.h"
#include "system/tw_shell.h"
#include "tools/paths/tw_path_box_text.h"
#include "system/tw_known_folders.h"
#include "tools/pickers/tw_directory_picker.h"
#include "tools/prompts/tw_file_prompts.h"
#include "window/tw_keys.h"
#include "window/tw_window.h"

namespace {

constexpr int32_t kFolderBoxTextLimit = 32767;
constexpr int32_t kFolderBoxHistoryLimit = 25;

}  // namespace

FolderBrowseEditbox::FolderBrowseEditbox() {
  length_limit = kFolderBoxTextLimit;
  entry_limit = kFolderBoxHistoryLimit;
  // A blank box browses from the person's home folder (the root of the
  // system's drive would be the whole file system here).
  user_profile_folder_get_w(&default_folder);
  picture_set(&g_picture_explore);
  browse_button_setup();
  subcontrol_add(&browse_button);
}

FolderBrowseEditbox::FolderBrowseEditbox(const FolderBrowseEditbox& other)
    : PickerCombobox(other),
      browse_flags(other.browse_flags),
      browse_mode(other.browse_mode),
      title(other.title),
      title_wide(other.title_wide),
      default_folder(other.default_folder) {
  browse_button_setup();
  subcontrol_add(&browse_button);
}

Combobox* FolderBrowseEditbox::clone() const { return new (std::nothrow) FolderBrowseEditbox(*this); }

void FolderBrowseEditbox::browse_button_setup() {
  path_box_browse_button_setup(*this, browse_button, kCommandFolderBrowse, "Browse the hard drive for a folder.");
}

int FolderBrowseEditbox::window_attach_after(ControlHost* host) {
  PickerCombobox::window_attach_after(host);
  browse_button.window_set(host);
  return 1;
}

// ---- The path ----

// The box shows and takes the path as a person reads and types it (a
// Linux path, or the program's form); what it gives is the program's form.

String* FolderBrowseEditbox::path_get(String* out) const {
  String wide;
  path_get_wide(&wide);
  *out = path_box_narrowed(wide, code_page_get());
  return out;
}

String* FolderBrowseEditbox::path_get_wide(String* out) const {
  *out = path_from_person(path_box_text_expanded(*this));
  return out;
}

void FolderBrowseEditbox::path_set(const char* path) {
  change_begin(false);
  undo_record();
  selection_cancel();
  text_replace_whole(String(), TextWidth::Narrow);
  String shown = path_for_person(path_box_widened(path, code_page_get()));
  text_set(path_box_narrowed(shown, code_page_get()).c_str());
  caret_to_end();
  change_end();
}

void FolderBrowseEditbox::path_set_wide(const char16_t* path) {
  change_begin(false);
  undo_record();
  selection_cancel();
  text_replace_whole(String(), TextWidth::Wide);
  String wide;
  wide.assign_wide(path ? path : u"");
  String shown = path_for_person(wide);
  text_set_wide(shown.length ? shown.w_str() : u"");
  caret_to_end();
  change_end();
}

namespace {

// A path value (8-bit or UTF-16) turned by the conversion, in its own width.
void folder_box_value_convert(Var& value, int code_page, String (*convert)(const String&)) {
  if (value.type == kVarWideString) {
    String converted = convert(value.text);
    value.set_wide(converted.length ? converted.w_str() : u"", converted.length_wide());
  } else if (value.type == kVarString) {
    value.set_string(path_box_narrowed(convert(path_box_widened(value.text.c_str(), code_page)), code_page));
  }
}

}  // namespace

void FolderBrowseEditbox::do_value_get(Var& out) const {
  PickerCombobox::do_value_get(out);
  // The value (what projects and settings store) keeps the program's form.
  folder_box_value_convert(out, code_page_get(), path_from_person);
}

bool FolderBrowseEditbox::do_value_set(const Var& value) {
  Var shown = value;
  folder_box_value_convert(shown, code_page_get(), path_for_person);
  return PickerCombobox::do_value_set(shown);
}

void FolderBrowseEditbox::path_set_from_wide(const char16_t* path) {
  if (is_wide()) {
    path_set_wide(path);
    return;
  }
  String wide;
  wide.assign_wide(path ? path : u"");
  String narrow;
  path_from_wide(wide, &narrow, -1);
  path_set(narrow.c_str());
}

void FolderBrowseEditbox::title_set(const char* text_8bit) {
  title = text_8bit ? text_8bit : "";
  if (!multibyte_to_wide(title.c_str(), INT_MAX, &title_wide, code_page_get())) title_wide.free();
}

void FolderBrowseEditbox::text_width_set(TextWidth width) {
  if (width == TextWidth::Wide) path_box_widen(*this);
}

// ---- Browse and explore ----

void FolderBrowseEditbox::browse() {
  path_box_balloon_hide(*this);
  // Mode 3 opens the framework's directory picker; mode 2 asks the
  // system's folder dialog (which reaches the picker where the desktop has
  // no chooser).
  String start;
  path_get_wide(&start);
  if (start.length == 0) start = default_folder;
  FolderBrowseRequest request;
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  ControlRef self(this);
  if (browse_mode == 3) {
    if (!directory_pick(owner, &start, title_wide.length ? title_wide.w_str() : nullptr) || !self.alive()) return;
    request.result = start;
  } else {
    request.owner = owner ? owner->hwnd() : nullptr;
    if (title_wide.length > 0) {
      request.title = title_wide;
    } else {
      multibyte_to_wide(kFolderDefaultTitle, INT_MAX, &request.title, 1252);
    }
    request.flags = browse_flags;
    request.folder = start;
    if (!folder_browse(request) || !self.alive()) return;
  }
  if (is_wide()) {
    path_set_wide(request.result.w_str());
  } else {
    String narrow = request.result;
    path_narrow(&narrow, code_page_get());
    path_set(narrow.c_str());
  }
  if (self.alive()) focus_request();
}

bool FolderBrowseEditbox::explore() {
  // The framework's explore: a missing folder is offered for creation, a
  // blank box beeps, a failed launch is reported.
  String wide;
  path_get_wide(&wide);
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  return folder_explore(owner, wide, OpenFlag::None);
}

// ---- Drops and pastes ----

bool FolderBrowseEditbox::files_dropped(const std::vector<String>& wide_paths, FlagWord<DropFlag> flags) {
  if (wide_paths.size() != 1) {
    if (WindowBase* owner = window() ? window()->dialog_owner() : nullptr) {
      owner->error_show(
          flags.has(DropFlag::Pasted) ? "Only a single folder can be pasted." : "Only a single folder can be dropped.",
          "Error");
    }
    return true;
  }
  String path = wide_paths[0];
  while (!folder_exists_w(path.w_str())) {
    if (!path_parent_w(&path)) return true;
  }
  path_set_from_wide(path.w_str());
  return true;
}

// ---- Menu, commands, keys ----

bool FolderBrowseEditbox::context_menu_build(Control* origin, int x, int y) {
  if (is_enabled()) {
    context_menu().separator_add();
    context_menu().item_add("Browse for folder\tCtrl+B", kCommandFolderBrowse, &g_picture_browse, MenuOptionFlag::None);
    if (!text_is_blank())
      context_menu().item_add("Explore folder\tCtrl+E", kCommandFolderExplore, &g_picture_explore,
                              MenuOptionFlag::None);
  }
  return PickerCombobox::context_menu_build(origin, x, y);
}

bool FolderBrowseEditbox::command_dispatch(int32_t id) {
  if (id == kCommandFolderExplore) {
    explore();
    return true;
  }
  if (id == kCommandFolderBrowse) {
    browse();
    return true;
  }
  return PickerCombobox::command_dispatch(id);
}

bool FolderBrowseEditbox::key_down(const KeyEvent& event) {
  if (event.modifiers == KeyModifier::Ctrl) {
    if (event.key == 'B') {
      ButtonControl* button = browse_button_get(*this);
      if (button) {
        button->command_run(button->commands.main, FlagWord<CommandRunFlag>(), 0);
      } else {
        browse();
      }
      return true;
    }
    if (event.key == 'E') {
      explore();
      return true;
    }
  }
  return PickerCombobox::key_down(event);
}

ButtonControl* browse_button_get(const Editbox& box) {
  for (size_t i = 0; i < box.feature_buttons.size() && i < 2; ++i) {
    ButtonControl* b = box.feature_buttons[i];
    if (b && b->commands.main == kCommandFolderBrowse) return b;
  }
  return nullptr;
}
