#include "app/replicate/replicate_project.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "storage/tw_glob_file.h"
#include "storage/tw_settings.h"
#include "system/tw_cmdline.h"
#include "system/tw_person_paths.h"

namespace {

Control* replicate_project_control(ProjectWindow& document, const char* key) {
  for (Control* c = document.first_control(); c; c = c->next())
    if (c->name().equals(key)) return c;
  return nullptr;
}

String replicate_project_text(ProjectWindow& document, const char* key) {
  String text;
  if (Control* c = replicate_project_control(document, key)) c->text_get_wide(text);
  return text;
}

// A setting of the ANSI fields (host, user, password): "?" for what the
// code page lacks, as the command line's switches are taken.
String replicate_project_ansi(ProjectWindow& document, const char* key) {
  String wide = replicate_project_text(document, key);
  String out;
  if (!wide.is_empty()) wide_string_to_multibyte(wide, &out, -1, "?", 0);
  return out;
}

int replicate_project_int(ProjectWindow& document, const char* key, int missing) {
  Control* c = replicate_project_control(document, key);
  if (!c) return missing;
  Var value;
  c->value_get(value);
  return value.to_int();
}

// A folder of the project: a folder box shows a person's form (a Linux
// path), a stored value the program's; either is taken.
String replicate_project_folder(ProjectWindow& document, const char* key) {
  String folder = replicate_project_text(document, key);
  folder.trim_left_whitespace_wide();
  folder.trim_right_whitespace_wide();
  environment_expand_w(folder);
  return path_from_person(folder);
}

// The keys the document writes itself: the project information, the
// bound controls and the replication state.
bool replicate_project_key_known(ProjectWindow& document, const String& key) {
  static const char* const kInformationKeys[] = {
      "ProjectCreationDate", "ProjectAuthor",  "ProjectNotes",           "ProjectTitle",     "ProjectManager",
      "ProjectDescrip",      "ProjectVersion", "ProjectVersionOriginal", "ProjectNoUpgrade", kReplicationDateKey,
      kReplicationTableKey};
  for (const char* k : kInformationKeys)
    if (key.equals(k)) return true;
  return replicate_project_control(document, key.c_str()) != nullptr;
}

bool replicate_project_table_write(GlobFile& out, const GlobTable& table, ProjectWindow* skip_known);

// One entry of the store as it was read, written back as it was.
bool replicate_project_cell_write(GlobFile& out, const String& key, const GlobBucket& cell) {
  const char* name = key.c_str();
  const int32_t n = cell.count;
  switch (cell.code & 0x7F) {
    case kGlobString32:
    case kGlobString: return out.values_write(name, cell.strings(), n);
    case kGlobInt8: return out.values_write(name, static_cast<const int8_t*>(cell.data), n);
    case kGlobUint8: return out.values_write(name, static_cast<const uint8_t*>(cell.data), n);
    case kGlobInt16: return out.values_write(name, static_cast<const int16_t*>(cell.data), n);
    case kGlobUint16: return out.values_write(name, static_cast<const uint16_t*>(cell.data), n);
    case kGlobInt32: return out.values_write(name, static_cast<const int32_t*>(cell.data), n);
    case kGlobFloat: return out.values_write(name, static_cast<const float*>(cell.data), n);
    case kGlobDouble: return out.values_write(name, static_cast<const double*>(cell.data), n);
    case kGlobInt64: return out.values_write(name, static_cast<const int64_t*>(cell.data), n);
    case kGlobTables: {
      if (n <= 0 || !cell.data) return true;
      bool ok = out.array_write_begin(name);
      GlobTableVector* tables = cell.tables();
      for (int32_t i = 0; ok && i < tables->count; ++i) {
        ok = out.table_write_begin();
        if (ok && tables->at(i)) ok = replicate_project_table_write(out, *tables->at(i), nullptr);
        ok = out.table_write_end() && ok;
      }
      return out.array_write_end() && ok;
    }
    default: return true;  // a cell without elements holds nothing
  }
}

bool replicate_project_table_write(GlobFile& out, const GlobTable& table, ProjectWindow* skip_known) {
  bool ok = true;
  for (GlobTable::Entry* e = table.oldest; e; e = e->next) {
    if (skip_known && replicate_project_key_known(*skip_known, e->key)) continue;
    ok = replicate_project_cell_write(out, e->key, e->value) && ok;
  }
  return ok;
}

}  // namespace

bool ProjectValueControl::do_value_set(const Var& v) {
  value = v;
  return true;
}

void ProjectValueControl::do_text_get_wide(String& out) {
  out.free();
  if (value.type != kVarString) {
    value.format_into_wide(&out);
    return;
  }
  // Bytes that are no UTF-8 are taken in the ANSI code page.
  if (value.text.length > 0 && !multibyte_to_wide(value.text.data, value.text.length, &out, 65001))
    multibyte_to_wide(value.text.data, value.text.length, &out, 1252);
}

void ProjectValueControl::text_set_value(const String& wide) {
  String bytes;
  if (!wide.is_empty()) wide_string_to_multibyte(wide, &bytes, 65001, nullptr, 0);
  value.string_take(bytes);
}

void StoredPasswordCheck::stored_password_note(VarStore& store) {
  // Writing (a save, or the change test's serialising) changes nothing:
  // only a load says what the file holds.
  if (store.writing) return;
  stored_password_unreadable = false;
  Var value;
  if (!store.exchange(kProjectKeyPassword, value)) return;
  String secret;
  value.format_into(&secret);
  stored_password_unreadable = secret.length > 0 && !password_decrypt(&secret, 0);
}

void replicate_settings_read(ProjectWindow& document, ReplicateSettings* out) {
  out->input_folder = replicate_project_folder(document, kProjectKeyInputFolder);
  out->output_folder = replicate_project_folder(document, kProjectKeyOutputFolder);
  out->remote_path = replicate_project_text(document, kProjectKeyRemotePath);
  out->account.host = replicate_project_ansi(document, kProjectKeyServer);
  out->account.host.trim_left_whitespace();
  out->account.host.trim_right_whitespace();
  out->account.port = replicate_project_int(document, kProjectKeyPort, 21);
  out->account.user = replicate_project_ansi(document, kProjectKeyUser);
  out->account.password = replicate_project_ansi(document, kProjectKeyPassword);
  out->account.password_wide = replicate_project_text(document, kProjectKeyPassword);
  if (auto* check = dynamic_cast<StoredPasswordCheck*>(&document))
    out->account.password_unreadable = check->stored_password_unreadable;
  out->account.encryption = replicate_project_int(document, kProjectKeyEncryption, kTlsDisabled);
}

bool project_replicate(ProjectWindow& document, ReplicationState& state, FTP_Client& ftp, FlagWord<ReplicateFlag> flags,
                       ReplicateProgress* progress, ReplicateChooser* chooser, ReplicateReport* report,
                       ReplicateOutcome* outcome) {
  ReplicateSettings settings;
  replicate_settings_read(document, &settings);
  ReplicateJob job;
  job.flags = flags;
  job.local_root = settings.output_folder.is_empty() ? settings.input_folder : settings.output_folder;
  job.remote_root = settings.remote_path;
  job.account = settings.account;
  // The settings are checked first, each fault shown at its setting.
  FtpAccountField field;
  if (const char* problem = ftp_account_problem(job.account, &field)) {
    if (report) {
      String text;
      multibyte_to_wide(problem, static_cast<int>(strlen(problem)), &text, 1252);
      report->setting_error(field, "Replicate", text);
    }
    if (outcome) *outcome = ReplicateOutcome();
    return false;
  }
  Replicator replicator(ftp, state, progress, chooser, report);
  bool done = replicator.folder_replicate(job);
  if (outcome) *outcome = replicator.outcome();
  return done;
}

ReplicateProjectDocument::ReplicateProjectDocument() {
  project_options |= kProjectWindowBatch;
  file_extension.assign_wide(u"dulm");
  key_bind(&input_folder, kProjectKeyInputFolder);
  key_bind(&output_folder, kProjectKeyOutputFolder);
  key_bind(&server, kProjectKeyServer);
  Var port_default;
  port_default.set_int(21);
  key_bind_default(&port, kProjectKeyPort, port_default);
  key_bind(&user, kProjectKeyUser);
  password.value_encrypted_set(true);
  key_bind(&password, kProjectKeyPassword);
  Var encryption_default;
  encryption_default.set_int(kTlsDisabled);
  key_bind_default(&encryption, kProjectKeyEncryption, encryption_default);
  key_bind(&remote_path, kProjectKeyRemotePath);
}

ReplicateProjectDocument::~ReplicateProjectDocument() {
  for (Control* c : {&input_folder, &output_folder, &server, &port, &user, &password, &encryption, &remote_path})
    c->window_detach();
}

void ReplicateProjectDocument::bound_controls_exchange(VarStore& store) {
  // A project file is written in the file's own order (document_exchange).
  if (store.writing && dynamic_cast<GlobFile*>(&store)) return;
  StoredProjectWindow::bound_controls_exchange(store);
}

bool ReplicateProjectDocument::document_exchange(VarStore& store) {
  stored_password_note(store);
  auto* glob = store.writing ? dynamic_cast<GlobFile*>(&store) : nullptr;
  if (!glob) {
    replication_state_exchange(store, state);
    return true;
  }
  return keys_write_in_file_order(*glob);
}

// The keys after the project information go out in the order the file had
// them, each of this document's own with its value now and every other
// one (the main window's settings it has no control for) as it was read;
// the keys the file lacked follow. A project the main window wrote thus
// comes back byte for byte but for what the run changed: the window finds
// a project changed by comparing its bytes with the file, and would
// otherwise ask to save a project nobody touched.
bool ReplicateProjectDocument::keys_write_in_file_order(GlobFile& out) {
  bool ok = true;
  bool state_written = false;
  std::vector<const Control*> written;
  auto control_write = [&](Control* c) {
    if (std::find(written.begin(), written.end(), c) != written.end()) return;
    written.push_back(c);
    c->value_exchange(out);
  };
  for (GlobTable::Entry* e = kept_.oldest; e; e = e->next) {
    if (e->key.equals(kReplicationDateKey) || e->key.equals(kReplicationTableKey)) {
      if (!state_written) replication_state_exchange(out, state);
      state_written = true;
    } else if (Control* c = replicate_project_control(*this, e->key.c_str())) {
      control_write(c);
    } else if (!replicate_project_key_known(*this, e->key)) {
      ok = replicate_project_cell_write(out, e->key, e->value) && ok;
    }
  }
  for (Control* c = first_control(); c; c = c->next())
    if (!c->name().is_empty()) control_write(c);
  if (!state_written) replication_state_exchange(out, state);
  return ok;
}

void ReplicateProjectDocument::after_load(const String& path, VarStore& store) {
  if (auto* glob = dynamic_cast<GlobFile*>(&store)) kept_.assign(glob->root);
}

void ReplicateProjectDocument::project_reset_derived() {
  stored_password_unreadable = false;
  state.reset();
  kept_.clear();
}
