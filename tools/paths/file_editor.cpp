// The text editor for a file, started with an argument vector.
#include "tools/paths/tw_file_editor.h"

#include <vector>

#include "net/tw_mime.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_error_text.h"
#include "system/tw_program_spawn.h"

namespace {

String file_editor_wide(const char16_t* text) {
  String out;
  out.assign_wide(text);
  return out;
}

// The words of a variable's value, split at blanks.
std::vector<String> file_editor_words(const String& value) {
  // Only spaces and tabs split, and quotes have no special meaning: "vim -n" gives "vim" and "-n".
  std::vector<String> words;
  const char16_t* p = value.w_str();
  int n = value.length_wide();
  int i = 0;
  while (i < n) {
    while (i < n && (p[i] == u' ' || p[i] == u'\t')) ++i;
    int start = i;
    while (i < n && p[i] != u' ' && p[i] != u'\t') ++i;
    // Blanks at the end of the value leave start at n, and the test keeps that from becoming an
    // empty word.
    if (i > start) {
      String word;
      word.assign_wide(p + start, i - start);
      words.push_back(word);
    }
  }
  return words;
}

// The words of $VISUAL, else of $EDITOR; empty when neither names a program.
std::vector<String> file_editor_command() {
  for (const char16_t* name : {u"VISUAL", u"EDITOR"}) {
    String value;
    if (!environment_variable_get(name, &value)) continue;
    std::vector<String> words = file_editor_words(value);
    // A variable that is set but blank does not end the search; the next name is tried.
    if (!words.empty()) return words;
  }
  return {};
}

bool file_editor_is_text(const String& path) {
  String name;
  path_name_w(path, &name);
  String narrow;
  path_from_wide(name, &narrow, -1);
  // The type comes from the name alone; the file is not read.
  String type(mime_type_for_name(narrow));
  return type.starts_with("text/");
}

String file_editor_failure(const char16_t* what) {
  String out = file_editor_wide(what);
  // This reads the last system error, so it must run directly after the failed start, before
  // another call can replace that error.
  String reason = last_error_text_w();
  if (reason.length > 0) {
    out.append_wide(u"\r\n\r\n");
    out.append_string(reason);
  }
  return out;
}

}  // namespace

// An empty result means the editor was started; any other text is the reason to show. The program
// test comes first, so it holds whichever opener would be used.
String file_editor_start(const String& path) {
  if (file_is_program_w(path)) {
    return file_editor_wide(u"The file is a program. It is not opened, so that it cannot run.");
  }
  std::vector<String> command = file_editor_command();
  if (!command.empty()) {
    // The path is an argument of its own, so blanks in it do not split it. A configured editor
    // gets every file that is not a program; the text test below guards only the desktop's opener,
    // which picks a program by file type.
    command.push_back(path);
    if (program_spawn_searched(command, nullptr)) return String();
    return file_editor_failure(u"The editor named by $VISUAL or $EDITOR could not be started.");
  }
  if (!file_editor_is_text(path)) {
    return file_editor_wide(
        u"The file is not a text file. Set $VISUAL or $EDITOR to the editor that should open it.");
  }
  if (program_spawn_searched({file_editor_wide(u"xdg-open"), path}, nullptr)) return String();
  return file_editor_failure(u"The desktop's opener (xdg-open) could not be started.");
}
