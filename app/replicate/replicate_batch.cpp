#include "app/replicate/replicate_batch.h"

#include <string>

#include "app/replicate/replicate.h"
#include "app/replicate/replicate_console.h"
#include "app/replicate/replicate_project.h"
#include "app/tw_console.h"
#include "core/tw_codepage_convert.h"
#include "net/tw_ftp.h"
#include "net/tw_socket.h"
#include "storage/tw_command_line_path.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_person_paths.h"
#include "system/tw_process.h"

namespace {

// A fault of the command line itself: shown even when quiet.
void replicate_command_line_error(const char* text) { console_box("Error", text); }

bool replicate_batch_folder_exists(const String& path) {
  FileInfo info;
  return info.lookup_w(path, true) && info.is_folder();
}

}  // namespace

String command_line_ftp_password_wide(const PravixCommandLine& c) {
  if (!c.password.is_empty()) return c.password_wide;
  String wide;
  if (!environment_variable_get(u"PRAVIX_FTP_PASSWORD", &wide)) wide.free();
  return wide;
}

String command_line_ftp_password(const PravixCommandLine& c) {
  if (!c.password.is_empty()) return c.password;
  String password, wide = command_line_ftp_password_wide(c);
  // As /p is taken: the ANSI code page, "?" for what it lacks.
  if (!wide.is_empty()) wide_string_to_multibyte(wide, &password, -1, "?", 0);
  return password;
}

int folder_replicate_batch(const PravixCommandLine& c) {
  if (!c.parameters.empty()) {
    replicate_command_line_error(
        "The command line is invalid.  See the help file for the correct syntax.  There must be no space after the "
        "/h /u /p /s /t switches.");
    return -1;
  }
  String password = command_line_ftp_password(c);
  const char* missing = c.host.is_empty()     ? "The /rs switch requires the /h switch."
                        : c.user.is_empty()   ? "The /rs switch requires the /u switch."
                        : password.is_empty() ? "The /rs switch requires the /p switch."
                        : c.source.is_empty() ? "The /rs switch requires the /s switch."
                        : c.remote.is_empty() ? "The /rs switch requires the /t switch."
                                              : nullptr;
  if (missing) {
    replicate_command_line_error(missing);
    return -1;
  }
  String source = command_line_path_resolve(c.source);
  if (!replicate_batch_folder_exists(source)) {
    String text;
    text.assign_wide(u"The source directory \"");
    text.append_string(path_for_person(source));
    text.append_wide(u"\" does not exist.");
    // Said with /q too: nothing was sent, and whoever runs the job must
    // learn why. The exit code is a command line's (255), as for the
    // folders /ms refuses.
    console_box_wide("Error", text);
    return -1;
  }
  network_startup();

  ReplicateJob job;
  job.flags = ReplicateFlag::Quiet;
  job.local_root = source;
  job.remote_root = c.remote;
  job.account.host = c.host;
  job.account.port = c.port;
  job.account.user = c.user;
  job.account.password = password;
  job.account.password_wide = command_line_ftp_password_wide(c);
  job.account.encryption = c.encryption;
  // There is no project: the state lives for this run only, so every file
  // counts as changed.
  ReplicationState state;
  FTP_Client ftp;
  ReplicateConsole console(!c.quiet);
  Replicator replicator(ftp, state, &console, nullptr, &console);
  bool done = replicator.folder_replicate(job);
  ftp.disconnect();
  return done ? 0 : 1;
}

int project_replicate_batch(const PravixCommandLine& c) {
  String path = c.parameters.size() == 1 ? c.parameters[0] : String();
  path.trim_left_whitespace_wide();
  path.trim_right_whitespace_wide();
  // A blank name (an empty "" argument) names no project either.
  if (c.parameters.size() != 1 || path.length == 0) {
    replicate_command_line_error(
        "The command line is invalid.  The /rp switch expects one parameter: the project file.");
    return -1;
  }
  path = command_line_path_resolve(path);
  network_startup();

  ReplicateProjectDocument project;
  // The open reports its own errors (on standard error without a window).
  if (project.project_open_path(path, ProjectFlag::CloseFirst | ProjectFlag::NoHistory) != kProjectOpened) return -1;
  FTP_Client ftp;
  ReplicateConsole console(!c.quiet);
  ReplicateOutcome outcome;
  bool done;
  {
    // As the window's Replicate does, the system stays awake while the run
    // works and may sleep again when it ends, however it ends. Quiet, a
    // system that cannot be kept awake is not said.
    keep_awake_quiet_set(c.quiet);
    struct AwakeWhileReplicating {
      AwakeWhileReplicating() { keep_awake(kKeepAwakeSystem); }
      ~AwakeWhileReplicating() { keep_awake(0); }
    } awake;
    done = project_replicate(project, project.state, ftp, ReplicateFlag::Quiet | ReplicateFlag::NoUnchangedBox,
                             &console, nullptr, &console, &outcome);
  }
  ftp.disconnect();
  // Only a renewed state is stored: a run that failed leaves the project
  // file as it was.
  if (outcome.state_replaced &&
      !project.project_save(ProjectFlag::NoBackup | ProjectFlag::SeparateStore | ProjectFlag::ClearReadOnly |
                            ProjectFlag::NoSaveAs | ProjectFlag::IfChanged | ProjectFlag::Quiet)) {
    String text;
    text.assign_wide(u"The replication state could not be saved in the project \"");
    text.append_string(path_for_person(path));
    text.append_wide(u"\".");
    if (!project.store_error.is_empty()) {
      text.append_wide(u"\r\n");
      text.append_string(project.store_error);
    }
    console.message("Replicate", text);
    done = false;
  }
  project.project_close(ProjectCloseFlag::NoHistory);
  return done ? 0 : 1;
}

int ftp_test_batch(const PravixCommandLine& c) {
  network_startup();
  FTP_Client ftp;
  ftp.control.remote_port = c.port;
  // The encryption asked for applies here too: a test must not send the
  // login in clear text when TLS was asked for.
  ftp.control_tls_mode = c.encryption;
  ftp.data_tls_mode = c.encryption;
  String password = command_line_ftp_password(c);
  String log;
  ftp.login_set(c.host.c_str(), c.user.c_str(), password.c_str());
  ftp.password_wide = command_line_ftp_password_wide(c);
  int32_t code = ftp.session_open(&log);
  String head;
  if (code == kFtpSuccess)
    head.assign_cstr(">Connection successful:\r\n\r\n");
  else
    head.format(">Connection failed, code %d: %s\r\n\r\n", code, ftp_error_text(code));
  int code_page = ftp.wire_code_page();
  // An encrypted connection to a server whose certificate was not verified
  // is said apart from the log (which has the reason too), unless quiet.
  std::string notice = code == kFtpSuccess && !c.quiet ? ftp_certificate_notice(ftp) : std::string();
  ftp.disconnect();
  // The text window's headless form: the text on standard output.
  String text, wide_log;
  multibyte_to_wide(head.data, head.length, &text, 1252);
  if (!log.is_empty() && !string_to_wide(log, &wide_log, code_page))
    multibyte_to_wide(log.data, log.length, &wide_log, 1252);
  text.append_string(wide_log);
  if (!text.ends_with_wide(u"\n")) text.append_wide(u"\r\n");
  console_out(console_text(text));
  if (!notice.empty()) console_err(notice);
  return code == kFtpSuccess ? 0 : 1;
}
