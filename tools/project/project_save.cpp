// ProjectWindow: saving (save, save as, save to, the question before a
// project closes), the change test and the exchange of the project keys.
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "core/tw_var.h"
#include "core/tw_varstore.h"
#include "storage/tw_path.h"
#include "system/tw_person_paths.h"
#include "system/tw_sound.h"
#include "tools/project/tw_project_window.h"
#include "window/tw_window_procedure.h"

namespace {

constexpr int kProjectSaveRetryMs = 150;
// A proposed file name is at most this long (before its extension).
constexpr size_t kProposedNameMax = 100;

// The name a new project is offered under: its title made a file name (the
// characters no file name holds become blanks, runs of blanks one, blanks
// and dots at the ends dropped), "Untitled" without one.
std::u16string project_name_proposed(const String& title) {
  std::u16string name;
  const std::u16string text = title.length ? std::u16string(title.w_str()) : std::u16string();
  for (char16_t c : text) {
    if (c < 32 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) c = u' ';
    if (c == u' ' && (name.empty() || name.back() == u' ')) continue;
    name.push_back(c);
  }
  while (!name.empty() && (name.back() == u' ' || name.back() == u'.')) name.pop_back();
  size_t first = 0;
  while (first < name.size() && (name[first] == u'.' || name[first] == u' ')) ++first;
  name.erase(0, first);
  if (name.size() > kProposedNameMax) {
    name.resize(kProposedNameMax);
    // Never half of a surrogate pair.
    if (name.back() >= 0xD800 && name.back() < 0xDC00) name.pop_back();
    while (!name.empty() && (name.back() == u' ' || name.back() == u'.')) name.pop_back();
  }
  return name.empty() ? u"Untitled" : name;
}

}  // namespace

bool ProjectWindow::project_save(FlagWord<ProjectFlag> flags) {
  if (!loaded) return false;
  if (path_is_blank_w(project_path.w_str())) {
    if (flags.has(ProjectFlag::NoSaveAs)) return false;
    return project_save_as();
  }
  if (flags.has(ProjectFlag::IfChanged) && !project_changed()) return true;
  // The path is copied: a hook may change the project path meanwhile.
  const String path = project_path;
  if (!project_save_to(path, flags)) return false;
  if (flags.has(ProjectFlag::NoVerify) || !project_changed()) return true;
  std::this_thread::sleep_for(std::chrono::milliseconds(kProjectSaveRetryMs));
  if (!project_save_to(path, flags)) return false;
  if (!project_changed()) return true;
  if (!flags.has(ProjectFlag::Quiet)) {
    String text;
    text.assign_wide(u"The project did not save properly to file:\r\n");
    text.append_string(path_for_person(path));
    project_error(text);
  }
  return false;
}

bool ProjectWindow::project_save_to(const String& path, FlagWord<ProjectFlag> flags) {
  if (project_upgrade_refused()) {
    if (!flags.has(ProjectFlag::Quiet)) {
      String text;
      text.assign_wide(u"The project cannot be upgraded.");
      project_error(text);
    }
    return false;
  }
  if (!document_transfer(path, flags.with(ProjectFlag::Save))) return false;
  if (!flags.has(ProjectFlag::NoBackup) && auto_backup) {
    store_close();
    project_backup(path, true);
    if (lock_project) store_reopen();
  }
  return true;
}

bool ProjectWindow::project_save_as() {
  if (!loaded) {
    system_sound_hand_play();
    return false;
  }
  if (project_upgrade_refused()) {
    String text;
    text.assign_wide(u"The project cannot be upgraded.");
    project_error(text);
    // Nothing was saved.
    return false;
  }
  // A project with a file is offered that file; a new one a name in the
  // projects' folder, as desktop programs offer "Untitled".
  String chosen = project_path;
  if (chosen.is_empty()) {
    std::u16string name = project_name_proposed(project_title);
    if (!file_extension.is_empty()) name += u"." + std::u16string(file_extension.w_str());
    path_join_w(&chosen, project_dir.w_str(), name.c_str());
  }
  if (!project_path_prompt(true, u"Save Project", &chosen) || path_is_blank_w(chosen.w_str())) return false;
  if (path_extension_find_w(chosen) < 0 && !file_extension.is_empty()) {
    chosen.append_wchar(u'.');
    chosen.append_string(file_extension);
  }
  if (!project_save_to(chosen, ProjectFlag::None)) return false;
  const String previous = project_path;
  project_path_set(chosen, true);
  if (record_file_history && !previous.is_empty()) history_add(previous);
  return true;
}

bool ProjectWindow::project_save_ask() {
  // A batch never asks, and never saves a project on its way out: what a
  // batch saves, it saves itself.
  if (project_options & kProjectWindowBatch) return true;
  if (!loaded || project_upgrade_refused() || !project_changed()) return true;
  if (auto_save_project && !path_is_blank_w(project_path.w_str())) return project_save(ProjectFlag::None);
  if (hwnd()) restore_and_activate();
  String text;
  text.assign_wide(u"Save the changes to ");
  if (project_path.is_empty()) {
    text.append_wide(u"the project");
  } else {
    text.append_wchar(u'"');
    text.append_string(path_for_person(project_path));
    text.append_wchar(u'"');
  }
  text.append_wchar(u'?');
  int answer = yes_no_cancel_wide(text.w_str(), u"Save changes?");
  // The session ended, or the program was told to end from outside, while
  // the question was open: nobody answered it, and the end goes on as a
  // forced end does, keeping the project as it was saved.
  if (session_end_decided()) return true;
  if (answer == 0) return true;
  if (answer == 1) return project_save(ProjectFlag::None);
  return false;
}

bool ProjectWindow::project_changed() {
  if (!loaded || project_upgrade_refused()) return false;
  if (path_is_blank_w(project_path.w_str())) return !project_is_empty_test();
  return changed_test(project_path);
}

// ---- The project keys ----

bool ProjectWindow::project_keys_exchange(VarStore& store, FlagWord<ProjectFlag> flags) {
  if (store.writing) {
    if (!flags.has(ProjectFlag::KeepVersion)) path_to_wide(product_version, &project_version);
  } else {
    project_no_upgrade = false;
  }
  if (!project_exchange_allowed()) return false;
  if (!store.writing) project_version_original.free();
  if (information_exchange_allowed()) {
    // The creation date is written in one fixed form, and only when the
    // project has one, so that the same project always serialises to the
    // same bytes.
    Var date;
    if (store.writing) {
      if (!project_creation_date.is_invalid()) {
        date.set_datetime(project_creation_date);
        store.exchange("ProjectCreationDate", date);
      }
    } else if (store.exchange("ProjectCreationDate", date)) {
      DateTime when = date.to_datetime();
      if (!when.date_is_invalid()) project_creation_date = when;
    }
    store.wide_string_exchange("ProjectAuthor", &project_author);
    store.wide_string_exchange("ProjectNotes", &project_notes);
    store.wide_string_exchange("ProjectTitle", &project_title);
    store.wide_string_exchange("ProjectManager", &project_manager);
    store.wide_string_exchange("ProjectDescrip", &project_description);
    store.wide_string_exchange("ProjectVersion", &project_version);
    store.wide_string_exchange("ProjectVersionOriginal", &project_version_original);
    store.bool_exchange("ProjectNoUpgrade", &project_no_upgrade);
    information_exchange_hook(store);
  }
  bound_controls_exchange(store);
  if (hwnd() && !store.writing) invalidate();
  return document_exchange(store);
}

void ProjectWindow::bound_controls_exchange(VarStore& store) { controls_restore(store, kUnsetInt); }
