// Starting the help viewer with an argument vector.
#include "tools/help/tw_help_viewer.h"

#include "core/tw_codepage_convert.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_program_spawn.h"

namespace {

String help_viewer_wide(const char* text) {
  String wide;
  if (text && *text && !path_to_wide(String(text), &wide, 0)) wide.free();
  return wide;
}

String help_viewer_ascii_wide(const char* text) {
  String wide;
  multibyte_to_wide(text, INT_MAX, &wide, 1252);
  return wide;
}

}  // namespace

bool help_viewer_arguments(const char* file, const char* topic, std::vector<String>* out) {
  String document = help_viewer_wide(file);
  if (document.length == 0) return false;
  String program;
  if (!program_path_get_w(&program)) return false;
  const char16_t* d = document.w_str();
  bool rooted = d[0] == u'\\' || d[0] == u'/';
  if (!rooted && !path_is_absolute_w(d)) {
    String folder = program;
    path_file_name_remove_w(&folder);
    path_append_w(&folder, d);
    document = folder;
  }
  String topic_argument = help_viewer_ascii_wide("/t");
  if (topic && *topic) topic_argument.append_string(help_viewer_ascii_wide(topic));
  out->clear();
  out->push_back(program);
  out->push_back(help_viewer_ascii_wide("/help"));
  out->push_back(document);
  out->push_back(topic_argument);
  return true;
}

bool help_viewer_run(const char* file, const char* topic) {
  std::vector<String> arguments;
  if (!help_viewer_arguments(file, topic, &arguments)) return false;
  String folder = arguments[0];
  path_file_name_remove_w(&folder);
  return program_spawn(arguments, &folder);
}
