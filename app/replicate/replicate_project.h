// Replicate for a project: the Replicate settings a project document holds
// (the controls bound to its keys), the run over them, and the project
// document of the batch mode, which loads and saves a project without a
// window.
//
// The main window binds its own controls to the same keys; its Replicate
// command keeps the replication state and the FTP client of the open
// project and calls project_replicate with its window faces
// (replicate_windows.h).
#pragma once

#include "app/replicate/replicate.h"
#include "storage/tw_glob_file.h"
#include "tools/project/tw_stored_project_window.h"

class ProjectWindow;

// The project keys of the Replicate settings.
constexpr const char* kProjectKeyInputFolder = "SourcePath";
constexpr const char* kProjectKeyOutputFolder = "TargetPath";
constexpr const char* kProjectKeyServer = "Server";
constexpr const char* kProjectKeyPort = "Port";
constexpr const char* kProjectKeyUser = "User";
constexpr const char* kProjectKeyPassword = "Password";  // stored encrypted with the user's key
constexpr const char* kProjectKeyEncryption = "Encryption";
constexpr const char* kProjectKeyRemotePath = "RemotePath";

// What a replication of a project needs of it.
struct ReplicateSettings {
  String input_folder;   // UTF-16
  String output_folder;  // UTF-16
  String remote_path;    // UTF-16
  FtpAccount account;    // host, user and password in the ANSI code page
};

// What a project document learnt of the password its file stores. A
// project saved by another user (or before this user's key was replaced)
// holds a password this user's key cannot read: its field stays empty, and
// Replicate says why instead of asking for a password that was given.
class StoredPasswordCheck {
 public:
  bool stored_password_unreadable = false;
  // The document's exchange calls it: reading, it notes whether a stored
  // password cannot be read (a new or closed project clears the note).
  void stored_password_note(VarStore& store);
};

// Reads the settings from the controls bound to the keys above (a missing
// control leaves its setting empty, the port 21 and the encryption 0). The
// folders are trimmed and their environment variables expanded. A document
// that is a StoredPasswordCheck tells whether an empty password is one it
// could not read.
void replicate_settings_read(ProjectWindow& document, ReplicateSettings* out);

// Replicates the project: its Output Folder (else its Input Folder) to the
// remote path with its account, with the flags and faces given (null faces
// take the engine's defaults). The state and the client belong to the
// caller, which stores the state through the project's save. True as
// Replicator::folder_replicate; outcome (may be null) receives what the run
// did.
bool project_replicate(ProjectWindow& document, ReplicationState& state, FTP_Client& ftp, FlagWord<ReplicateFlag> flags,
                       ReplicateProgress* progress, ReplicateChooser* chooser, ReplicateReport* report,
                       ReplicateOutcome* outcome = nullptr);

// A project setting held as it is stored, whatever its type: the batch
// document has no controls to show, only values to carry from the file and
// back unchanged. A text value is the UTF-8 form of a UTF-16 text, as the
// main window's editboxes store theirs.
class ProjectValueControl : public Control {
 public:
  Var value;

 protected:
  void do_value_get(Var& out) const override { out = value; }
  bool do_value_set(const Var& v) override;
  // The value as UTF-16 (a number as its digits), and a UTF-16 text set.
  void do_text_get_wide(String& out) override;
 public:
  void text_set_value(const String& wide);
};

// The project document of the batch mode: the Replicate settings and the
// replication state of a project file, loaded and saved through the
// stored project window's document (private files, atomic saves), without
// a native window. Keys it does not know are kept as the file had them.
class ReplicateProjectDocument : public StoredProjectWindow, public StoredPasswordCheck {
 public:
  ReplicationState state;
  ProjectValueControl input_folder, output_folder, server, port, user, password, encryption, remote_path;

  ReplicateProjectDocument();
  ~ReplicateProjectDocument() override;

 protected:
  void bound_controls_exchange(VarStore& store) override;
  bool document_exchange(VarStore& store) override;
  void after_load(const String& path, VarStore& store) override;
  void project_reset_derived() override;

 private:
  bool keys_write_in_file_order(GlobFile& out);

  GlobTable kept_;  // the project's entries as the file had them
};
