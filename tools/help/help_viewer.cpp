// Starting the help viewer with an argument vector, and the help a window
// opens.
#include "tools/help/tw_help_viewer.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "core/tw_product.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "storage/tw_temp_name.h"
#include "system/tw_cmdline.h"
#include "system/tw_error_text.h"
#include "system/tw_person_paths.h"
#include "system/tw_program_spawn.h"
#include "tools/about/tw_about.h"
#include "window/tw_window.h"

namespace {

// Opens help by starting the program itself again with "/help", a document and quoted switches, in
// the program's own folder. help_viewer_arguments builds the vector, and its order matters to the
// callers: place 0 is the program, from which the working folder is taken, and place 2 is the full
// document path. help_file_open adds the choices before the start, such as web topics and refused
// file types, and reports failures over the window. The keyword test passes its list through a
// temporary file instead of on the command line.
String help_viewer_wide(const char* text) {
  String wide;
  if (text && *text && !path_to_wide(String(text), &wide, 0)) wide.free();
  return wide;
}

// Reads the bytes as code page 1252 up to the terminator, whatever the system's own code page is.
String help_viewer_ascii_wide(const char* text) {
  String wide;
  multibyte_to_wide(text, INT_MAX, &wide, 1252);
  return wide;
}

// A switch with its value in double quotes, the quotes inside doubled, as
// one argument: /k"a ""b""".
String help_viewer_quoted_switch(const char* name, const char* value) {
  std::string text = name;
  text += '"';
  for (const char* p = value; *p; ++p) {
    text += *p;
    if (*p == '"') text += '"';
  }
  text += '"';
  return help_viewer_ascii_wide(text.c_str());
}

// Null counts as blank, so callers can pass optional text straight in.
bool help_text_blank(const char* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  return true;
}

bool help_prefix_is(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

HelpOpenHook g_help_open_hook = nullptr;

}  // namespace

HelpOpenHook help_open_hook_set(HelpOpenHook hook) {
  HelpOpenHook previous = g_help_open_hook;
  g_help_open_hook = hook;
  return previous;
}

// Picks the first that fits: the caller's title if it is not blank, the framework's title for its
// own document, else the product name with " Help".
String help_viewer_title(const char* file, const char* title) {
  if (!help_text_blank(title)) return String(title);
  // Moves past each separator of either kind, so "C:\docs/a.kpxc" ends at "a.kpxc". A null file
  // gives an empty name and so the product's title.
  const char* base = file ? file : "";
  for (const char* p = base; *p; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  // Byte for byte: the framework's document in other letters is a product's.
  if (strcmp(base, kFrameworkHelpFile) == 0) return String(kFrameworkHelpTitle);
  return String::init_concat(kProductName, " Help");
}

bool help_viewer_arguments(const char* file, const char* topic, std::vector<String>* out, const char* title) {
  String document = help_viewer_wide(file);
  if (document.length == 0) return false;
  String program;
  if (!program_path_get_w(&program)) return false;
  const char16_t* d = document.w_str();
  // A leading slash or backslash counts as a full path even without a drive. Other relative names
  // are taken from the program's folder, not the current one: "a.kpxc" beside "C:\App\x.exe"
  // becomes "C:\App\a.kpxc".
  bool rooted = d[0] == u'\\' || d[0] == u'/';
  if (!rooted && !path_is_absolute_w(d)) {
    String folder = program;
    path_file_name_remove_w(&folder);
    path_append_w(&folder, d);
    // Assigned last, because d points into the old text of document until then.
    document = folder;
  }
  // Cleared only after the checks that can fail, so a false result leaves the caller's vector as
  // it was.
  out->clear();
  out->push_back(program);
  out->push_back(help_viewer_ascii_wide("/help"));
  out->push_back(document);
  out->push_back(help_viewer_quoted_switch("/c", help_viewer_title(file, title).c_str()));
  if (!help_text_blank(topic)) out->push_back(help_viewer_quoted_switch("/k", topic));
  return true;
}

bool help_viewer_run(const char* file, const char* topic, const char* title) {
  std::vector<String> arguments;
  if (!help_viewer_arguments(file, topic, &arguments, title)) return false;
  String folder = arguments[0];
  path_file_name_remove_w(&folder);
  return program_spawn(arguments, &folder);
}

bool help_file_open(WindowBase* window, const char* file, const char* topic, const char* title) {
  // A hook replaces the whole routine and gets empty strings in place of nulls.
  if (g_help_open_hook) return g_help_open_hook(window, file ? file : "", topic ? topic : "");
  const char* t = topic ? topic : "";
  // A topic that starts with one of these, compared by case, is opened as an address. The file
  // then serves only for the caption, which is why this comes before the test for a blank file.
  for (const char* prefix : {"http://", "https://", "ftp://", "mailto:", "file:///"}) {
    if (!help_prefix_is(t, prefix)) continue;
    String caption = help_viewer_title(file, title);
    String wide;
    multibyte_to_wide(caption.c_str(), INT_MAX, &wide, 1252);
    return url_open(window, t, wide.w_str(), nullptr);
  }
  if (help_text_blank(file)) return false;
  String path(file);
  if (path_extension_is(path, "hlp")) {
    // WinHelp does not exist here: the old format has no viewer.
    String caption = help_viewer_title(file, title);
    if (window) window->message_box("Failed to open the help file.", caption.c_str());
    return false;
  }
  if (!path_extension_is(path, "kpxc")) return false;
  std::vector<String> arguments;
  if (!help_viewer_arguments(file, topic, &arguments, title)) return false;
  // A document that is not there is said over the window, rather than by
  // a viewer that could only end with an error.
  if (!file_exists_w(arguments[2].w_str())) {
    String caption = help_viewer_title(file, title);
    if (window) window->message_box("Failed to open the help file.", caption.c_str());
    return false;
  }
  String folder = arguments[0];
  path_file_name_remove_w(&folder);
  if (program_spawn(arguments, &folder)) return true;
  // The error text is fetched before the message is put together, since later calls could replace
  // the last error.
  if (window) {
    // The arguments as they were passed, as a person would type them:
    // Linux paths, quoted where a shell needs it.
    const String reason = last_error_text_w();
    std::vector<std::u16string> typed;
    for (const String& a : arguments) typed.emplace_back(a.w_str(), static_cast<size_t>(a.length_wide()));
    String text;
    text.assign_wide(u"Unable to create process:\r\n");
    text.append_wide(command_line_for_person(typed).c_str());
    text.append_wide(u"\r\n\r\n");
    text.append_string(reason);
    window->message_box_wide(text.w_str(), u"Error");
  }
  return false;
}

bool keyword_test_file_run(const String& document, const String& list) {
  String program;
  if (!program_path_get_w(&program)) return false;
  String folder = program;
  path_file_name_remove_w(&folder);
  String full = document;
  if (!path_is_absolute_w(full.w_str())) {
    full = folder;
    path_append_w(&full, document.w_str());
  }
  String test;
  // Built in UTF-16 directly, since the list's path may hold characters that code page 1252 lacks.
  test.assign_wide(u"/t\"");
  test.append_string(list);
  test.append_wide(u"\"");
  std::vector<String> arguments = {program, help_viewer_ascii_wide("/help"), full, test};
  return program_spawn(arguments, &folder);
}

bool keyword_test_start(const String& document, const String& keywords) {
  String path;
  if (!temp_file_name_w(&path, nullptr, kKeywordTestExtension, 0)) return false;
  // The list must be saved in full before the viewer starts, and the && skips the start when
  // saving fails.
  bool started = file_save_w(path.w_str(), keywords.data, keywords.length) == kFileSuccess &&
                 keyword_test_file_run(document, path);
  // Deleted only when nothing was started. After a successful start the file has to stay, because
  // the new process is given its path and may not have read it yet.
  if (!started) file_delete_w(path.w_str(), 0);
  return started;
}
