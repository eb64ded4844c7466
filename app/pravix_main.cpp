#include "app/pravix_main.h"

#include <signal.h>

#include <memory>
#include <string>

#include "app/identity/identity.h"
#include "app/main_window/main_window.h"
#include "app/replicate/replicate_batch.h"
#include "app/tw_console.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_fatal.h"
#include "core/tw_product.h"
#include "dulm/tw_dulm_run.h"
#include "dulm/tw_page_dulmer.h"
#include "help/launch/tw_help_main.h"
#include "storage/tw_command_line_path.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_message_pump.h"
#include "system/tw_process.h"
#include "system/tw_person_paths.h"
#include "system/tw_single_instance.h"
#include "skin_editor/skins/tw_skin_browser.h"
#include "skin_editor/tw_skin_editor.h"
#include "tools/servers/tw_server_waiting_windows.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tw_framework.h"

namespace {

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The switch text (UTF-16, without its "/" or "-") equals the ASCII word,
// ignoring case.
bool switch_is(const String& text, const char* word) {
  const char16_t* p = text.w_str();
  int n = text.length_wide();
  int i = 0;
  for (; word[i]; ++i)
    if (i >= n || lower(p[i]) != static_cast<char16_t>(word[i])) return false;
  return i == n;
}

// The switch text starts with the ASCII prefix, ignoring case; rest gets
// what follows.
bool switch_prefix(const String& text, const char* prefix, String* rest) {
  const char16_t* p = text.w_str();
  int n = text.length_wide();
  int i = 0;
  for (; prefix[i]; ++i)
    if (i >= n || lower(p[i]) != static_cast<char16_t>(prefix[i])) return false;
  rest->assign_wide(p + i, n - i);
  return true;
}

// A switch value for the ANSI fields: converted with "?" for characters the
// code page lacks, then one pair of enclosing quotes removed.
String ansi_value(const String& wide) {
  String out;
  wide_string_to_multibyte(wide, &out, -1, "?", 0);
  out.unquote('"');
  return out;
}

void parameter_clean(String& p) {
  p.trim_left_whitespace_wide();
  p.trim_right_whitespace_wide();
  p.unquote_wide(u'"');
  p.trim_left_whitespace_wide();
  p.trim_right_whitespace_wide();
}

// A Linux path the shell handed over that the command line did not turn
// into a drive path (it names nothing yet): "/home/ann/out"; or a relative
// one whose first name begins with "-": "-x/in". Both begin like a switch,
// but no switch holds a "/" after its first character.
bool linux_path_is(const String& token) {
  const char16_t* p = token.w_str();
  int n = token.length_wide();
  if (n < 2 || (p[0] != u'/' && p[0] != u'-')) return false;
  for (int i = 1; i < n; ++i)
    if (p[i] == u'/') return true;
  return false;
}

// Whether the switch text is one the command line knows (as a whole word
// or by its prefix).
bool switch_known(const String& text) {
  static const char* const kWords[] = {"ms", "mp", "rs", "rp", "test", "q", "min", "tls", "tw_new_version"};
  for (const char* w : kWords)
    if (switch_is(text, w)) return true;
  String rest;
  for (const char* prefix : {"u", "port", "p", "h", "t\"", "s\""})
    if (switch_prefix(text, prefix, &rest)) return true;
  return false;
}

bool batch_folder_exists(const String& path) {
  FileInfo info;
  return info.lookup_w(path, true) && info.is_folder();
}

// The error box of the batch modes: shown unless quiet.
void report(const PravixCommandLine& c, const String& text) {
  if (!c.quiet) console_box_wide("Error", text);
}
void report(const PravixCommandLine& c, const char* text) {
  if (!c.quiet) console_box("Error", text);
}

// A fault of the command line itself: shown even when quiet, since /q
// cannot hide that the job was never understood.
void command_line_error(const char* text) { console_box("Error", text); }

// Whether a parameter (already cleaned) is blank, an empty "" argument: it
// names nothing, and would otherwise be taken as the current folder.
bool parameter_blank(const String& parameter) { return parameter.length == 0; }

// The log of the run under way (null: none, or quiet), for a fatal error.
Streng* g_run_log = nullptr;

// A fatal error in the middle of a run ends the program with exit code 2
// (-1, 255, says that the command line was wrong), after the log so far and
// the error's text.
void fatal_during_run(const char* message) {
  if (g_run_log) console_out(console_text(g_run_log->buffer.w_str(), g_run_log->position() / 2) + "\r\n");
  console_box("FATAL ERROR - Pravix", message);
  process_exit(2);
}

// /ms: the two folders dulmed without a window.
int folders_dulm_batch(PravixCommandLine& c) {
  if (c.parameters.size() != 2 || parameter_blank(c.parameters[0]) || parameter_blank(c.parameters[1])) {
    command_line_error(
        "The command line is invalid.  The /ms switch expects two parameters: the Input Folder and the Output "
        "Folder.");
    return -1;
  }
  String folders[2];
  for (int i = 0; i < 2; ++i) {
    folders[i] = c.parameters[static_cast<size_t>(i)];
    parameter_clean(folders[i]);
    folders[i] = command_line_path_resolve(folders[i]);
  }
  const char16_t* subjects[2] = {u"The Input Folder \"", u"The Output Folder \""};
  for (int i = 0; i < 2; ++i) {
    if (!batch_folder_exists(folders[i])) {
      String text;
      text.assign_wide(subjects[i]);
      text.append_string(path_for_person(folders[i]));
      text.append_wide(u"\" does not exist.");
      report(c, text);
      return -1;
    }
  }
  // Two names of one folder, or an Output Folder inside the Input Folder,
  // would dulm the site into itself: refused before anything is touched.
  if (const char* problem = dulm_folder_pair_problem(folders[0], folders[1])) {
    report(c, problem);
    return -1;
  }
  // A link inside the Input Folder that leads into the Output Folder is not
  // followed: the output would be copied into itself.
  DulmFileList files;
  dulm_files_list(files, folders[0], folders[1]);
  if (files.items.empty()) {
    report(c, "The Input Folder does not contain any files.");
    return -1;
  }
  Streng log;
  int failed = 0;
  int result;
  {
    // A file-size limit makes writes fail (a failed file) instead of ending
    // the program.
    signal(SIGXFSZ, SIG_IGN);
    fatal_error_listener_add(fatal_during_run);
    TerminalProgress progress(!c.quiet);
    g_run_log = c.quiet ? nullptr : &log;
    // Quiet, the log is neither shown nor saved: it keeps no line per file.
    int32_t word = c.quiet ? c.word | kDulmNoFileLines : c.word;
    result = dulm_folders(word, folders[0], folders[1], files, log, &progress, &failed);
    g_run_log = nullptr;
  }
  // The log window's headless form: the log on standard output, ended with
  // a line break so that what follows starts on a line of its own.
  if (!c.quiet) console_out(console_text(log.buffer) + "\r\n");
  return batch_run_exit_code(result, failed);
}

// The project file named on the command line, as a full drive path.
String project_parameter_resolve(const String& parameter) {
  String path = parameter;
  path.trim_left_whitespace_wide();
  path.trim_right_whitespace_wide();
  return command_line_path_resolve(path);
}

// /mp: the project opened in the main window and dulmed as its Dulm
// command does, with the quiet bit of /q; "dulm.log" is written.
int project_dulm_batch(PravixCommandLine& c) {
  if (c.parameters.size() != 1 || parameter_blank(c.parameters[0])) {
    command_line_error("The command line is invalid.  The /mp switch expects one parameter: the project file.");
    return -1;
  }
  String path = project_parameter_resolve(c.parameters[0]);
  // Headless, the progress window's console display is the line on the
  // terminal, whose Ctrl+C is the progress window's Abort.
  TerminalProgress progress(!c.quiet);
  progress_console_set(&progress);
  auto window = std::make_unique<MainWindow>();
  window->project_options |= kProjectWindowBatch;
  // Without a display nobody could see the window: the project is opened
  // and dulmed through its controls, which exist with the object, and the
  // run loads no window, drawing or font library.
  window->batch_console_set(&progress);
  if (!window_system_is_headless()) window->window_show(c.minimised);
  // The open reports its own errors.
  if (window->project_open_path(path, ProjectFlag::CloseFirst | ProjectFlag::NoHistory) != kProjectOpened) {
    progress_console_set(nullptr);
    return -1;
  }
  signal(SIGXFSZ, SIG_IGN);
  MainWindowDulmOutcome outcome = window->project_dulm(c.word);
  message_queue_pump_without_input();
  if (WindowBase::is_alive(window.get())) window->project_close(ProjectCloseFlag::NoHistory);
  progress_console_set(nullptr);
  // A run that could not start, failed a file, was stopped or could not
  // write its log is a failure for whoever started the batch.
  if (!outcome.ran || !outcome.log_saved) return 1;
  return batch_run_exit_code(outcome.result, outcome.failed);
}

// A plain start or a start with a project: the main window and its loop.
int main_window_run(const PravixCommandLine& c) {
  if (window_system_is_headless()) {
    // Nobody could see the window or end its loop. A DISPLAY that names
    // no X server that answers is not the same as none at all.
    String display;
    String text;
    if (environment_variable_get(u"DISPLAY", &display) && display.length_wide() > 0) {
      text.assign_wide(u"The main window cannot open the display \"");
      text.append_string(display);
      text.append_wide(u"\" (no X server answers there).");
    } else {
      text.assign_wide(u"The main window needs a display (DISPLAY is not set).");
    }
    text.append_wide(u"  Dulm a project without one with:\r\n  pravix /mp <project.dulm> [/q]");
    console_box_wide("Error", text);
    return -1;
  }
  auto window = std::make_unique<MainWindow>();
  if (!window->window_show(c.minimised)) return -1;
  // A new user first chooses a skin and a font (interactive starts only).
  first_run_prompt(window.get());
  if (c.parameters.size() == 1) {
    // A project that cannot be opened leaves the window as it is.
    window->project_open_path(project_parameter_resolve(c.parameters[0]), ProjectFlag::None);
  } else if (!window->has_run) {
    window->welcome_first_start();
  }
  message_queue_pump_without_input();
  if (!WindowBase::is_alive(window.get())) return 0;
  window->project_ensure();
  if (window->hwnd() && !window->is_closing()) window->message_loop_run();
  return 0;
}

}  // namespace

int batch_run_exit_code(int run_result, int failed_files) {
  return failed_files > 0 || run_result == kDulmRunCancelled ? 1 : 0;
}

bool command_line_help_asked(const String& line) {
  String rest = line;
  for (;;) {
    String token = command_token_take_w(rest);
    if (token.length == 0) return false;
    if (command_switch_strip(token) && switch_is(token, "help")) return true;
  }
}

bool command_line_parse(String line, PravixCommandLine* c) {
  // The mode decides how a Linux path that looks like a switch is read, and
  // it may come after the path: it is found first.
  PravixMode mode = c->mode;
  for (String rest_of_line = line; mode == PravixMode::kNone;) {
    String token = command_token_take_w(rest_of_line);
    if (token.length == 0) break;
    if (!command_switch_strip(token)) continue;
    if (switch_is(token, "ms")) mode = PravixMode::kDulmFolders;
    if (switch_is(token, "mp")) mode = PravixMode::kDulmProject;
    if (switch_is(token, "rs")) mode = PravixMode::kReplicateFolder;
    if (switch_is(token, "rp")) mode = PravixMode::kReplicateProject;
    if (switch_is(token, "test")) mode = PravixMode::kTest;
  }
  // Only the FTP modes take the switches with values (/h, /u, /p, /s, /t,
  // /port); every other mode takes files and folders.
  const bool paths_are_parameters = mode != PravixMode::kReplicateFolder && mode != PravixMode::kTest;
  for (;;) {
    String token = command_token_take_w(line);
    if (token.length == 0) return true;
    String original = token;
    if (!command_switch_strip(token)) {
      parameter_clean(token);
      c->parameters.push_back(std::move(token));
      continue;
    }
    String rest;
    if (linux_path_is(original) && (paths_are_parameters || !switch_known(token))) {
      // A Linux path the command line left as typed (it names nothing yet,
      // or begins with "-") is a parameter: "/tmp/out" in its drive form
      // "C:\tmp\out", "-x/in" as it stands (relative). In the modes that take
      // files and folders, "/home/ann/x.dulm" is one too, not a host named
      // "ome/ann/x.dulm", and "-x/in" is a folder, not the switch "x/in".
      if (original.w_str()[0] == u'/') original = path_from_person(original);
      c->parameters.push_back(std::move(original));
    } else if (c->mode == PravixMode::kNone && switch_is(token, "ms")) {
      c->mode = PravixMode::kDulmFolders;
    } else if (c->mode == PravixMode::kNone && switch_is(token, "mp")) {
      c->mode = PravixMode::kDulmProject;
    } else if (c->mode == PravixMode::kNone && switch_is(token, "rs")) {
      c->mode = PravixMode::kReplicateFolder;
    } else if (c->mode == PravixMode::kNone && switch_is(token, "rp")) {
      c->mode = PravixMode::kReplicateProject;
    } else if (c->mode == PravixMode::kNone && switch_is(token, "test")) {
      c->mode = PravixMode::kTest;
    } else if (switch_is(token, "q")) {
      c->quiet = true;
      c->word |= kDulmQuiet;
    } else if (switch_is(token, "min")) {
      c->minimised = true;
    } else if (switch_prefix(token, "u", &rest)) {
      c->user = ansi_value(rest);
    } else if (switch_prefix(token, "port", &rest)) {
      // A port is a number from 1 to 65535, nothing else: any other text
      // is an invalid switch, never a port of its own choosing.
      int port = 0;
      int n = rest.length_wide();
      bool digits = n > 0 && n <= 5;
      for (int i = 0; digits && i < n; ++i) {
        char16_t d = rest.w_str()[i];
        digits = d >= u'0' && d <= u'9';
        if (digits) port = port * 10 + (d - u'0');
      }
      if (!digits || port < 1 || port > 65535) {
        c->invalid_switch = token;
        return false;
      }
      c->port = port;
    } else if (switch_prefix(token, "p", &rest)) {
      c->password = ansi_value(rest);
      c->password_wide = rest;
      c->password_wide.unquote_wide(u'"');
    } else if (switch_prefix(token, "h", &rest)) {
      c->host = ansi_value(rest);
    } else if (switch_prefix(token, "t\"", &rest)) {
      rest.remove_last_if_wide(u'"');
      c->remote = rest;
    } else if (switch_prefix(token, "s\"", &rest)) {
      rest.remove_last_if_wide(u'"');
      c->source = rest;
    } else if (switch_is(token, "tls")) {
      c->encryption = 2;
    } else if (switch_is(token, "tw_new_version")) {
      // Accepted and ignored.
    } else {
      c->invalid_switch = token;
      return false;
    }
  }
}

void pravix_start() {
  framework_startup(0);
  // The product's names and numbers, which the framework's windows read.
  product_identity_install();
  // The server activities wait in the framework's progress and busy windows.
  server_waiting_windows_install();
  // The form builder's tool controls, the controls' tool-window services,
  // and the typed-path prompt of the file dialogs where the desktop has no
  // chooser.
  tools_install();
  // The interface editor's windows and the Interface menu.
  skin_editor_install();
}

int pravix_main() {
  pravix_start();

  String line = command_line_arguments_get_w();
  // The help viewer runs in this program, before anything of the product.
  if (command_line_help_asked(line)) return help_main(line);
  PravixCommandLine c;
  if (!command_line_parse(line, &c)) command_switch_invalid(c.invalid_switch.w_str());

  switch (c.mode) {
    case PravixMode::kDulmFolders: return folders_dulm_batch(c);
    case PravixMode::kDulmProject: return project_dulm_batch(c);
    case PravixMode::kReplicateFolder: return folder_replicate_batch(c);
    case PravixMode::kReplicateProject: return project_replicate_batch(c);
    case PravixMode::kTest: return ftp_test_batch(c);
    case PravixMode::kNone: break;
  }
  // A plain start while an instance runs brings that one to the front and
  // ends; a start with a project always opens an instance of its own.
  bool plain = c.parameters.empty();
  if (plain && find_window_and_activate(kMainWindowClassW, nullptr, 0)) return 0;
  if (c.parameters.size() >= 2) {
    // Shown even when quiet.
    console_box("Error", "The command line is invalid syntax.");
    return -1;
  }
  // This instance holds the main window's class for the plain starts to
  // come; a plain start that lost the race to another one hands over too.
  if (!single_instance_claim(kMainWindowClassW) && plain && find_window_and_activate(kMainWindowClassW, nullptr, 0))
    return 0;
  return main_window_run(c);
}
