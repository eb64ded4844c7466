// The file list box's actions on its built list: copying the files into a
// folder, opening them in a text editor, and the "Preview list" report.
#include <cstdio>
#include <vector>

#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_text_window.h"
#include "core/tw_format.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_file.h"
#include "storage/tw_file_query.h"
#include "storage/tw_file_spec_expand.h"
#include "storage/tw_path.h"
#include "system/tw_message_pump.h"
#include "system/tw_person_paths.h"
#include "system/tw_shell.h"
#include "tools/copy/tw_copy_files_dialog.h"
#include "tools/paths/tw_file_editor.h"
#include "tools/paths/tw_file_list_editbox.h"
#include "tools/paths/tw_path_box_text.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

String flist_wide(const char16_t* text) {
  String out;
  out.assign_wide(text ? text : u"");
  return out;
}

// Null while the control is in no window; flist_message then shows nothing.
WindowBase* flist_window(const Control* control) {
  ControlHost* host = control->window();
  return host ? host->dialog_owner() : nullptr;
}

void flist_message(WindowBase* owner, const String& text, const char16_t* title, Picture* picture) {
  if (owner) owner->message_box_wide(text.w_str(), title, MessageFlag::IconError, picture);
}

String flist_size_text(int64_t size) {
  // The 64-bit size is passed as its low and high 32 bits: 4294967298 goes in as 2 and 1.
  String narrow = byte_size_to_string(static_cast<uint32_t>(size), static_cast<int32_t>(size >> 32));
  String wide;
  path_to_wide(narrow, &wide);
  return wide;
}

String flist_name(const String& path) {
  String name;
  path_name_w(path, &name);
  return path_for_person(name);
}

bool flist_is_single_line(const String& wide) {
  // Trimming comes first, so a line break at the end does not make the text count as two lines. A
  // blank text is not a single line.
  String trimmed = path_box_trim_wide(wide);
  for (int i = 0; i < trimmed.length_wide(); ++i)
    if (trimmed.w_str()[i] == u'\r' || trimmed.w_str()[i] == u'\n') return false;
  return trimmed.length > 0;
}

// The preview's progress window, the global one, open while it lives.
struct FlistProgress {
  // Null once closed, which makes a second close harmless: list_preview closes early on some ways
  // out and the destructor then finds nothing to do.
  ProgressWindow* window = nullptr;
  explicit FlistProgress(WindowBase* owner)
      : window(progress_open(owner, "Preview List", "Examining files...", &g_picture_list,
                             ProgressFlag::LargeHeading)) {}
  ~FlistProgress() { close(); }
  // Not copyable, because two objects holding the same window would both try to close it.
  FlistProgress(const FlistProgress&) = delete;
  FlistProgress& operator=(const FlistProgress&) = delete;
  void close() {
    // The global window is closed only while it is still the one opened here; if another has taken
    // its place, that one is left alone.
    if (window && progress_global() == window) progress_close();
    window = nullptr;
  }
};

}  // namespace

// ---- Copy ----

bool FileListEditbox::files_copy(const String* destination) {
  WindowBase* owner = flist_window(this);
  // The busy window and the dialog both need an owner, so without a window there is no copy.
  if (!owner) return false;
  prepare();
  if (copy_before()) return false;
  std::vector<String> list;
  String problems;
  // A walk of no known length: the busy window shows when it takes a
  // while, and goes before the dialog opens.
  busy_open(owner, "Copy Files", "Building file list...", BusyFlag::Delayed, &g_picture_copy);
  message_queue_pump_without_input();
  list_build(list, nullptr, &problems, 0, 0);
  busy_close();
  // The finished list is offered to copy_list first; a true result ends the action as done and the
  // dialog below is not opened.
  if (copy_list(list)) return true;
  // The problems, the Copy Files dialog, the progress and the report.
  return ::files_copy(owner, list, problems.length ? &problems : nullptr, &g_picture_copy, destination) > 0;
}

// ---- Edit ----

bool FileListEditbox::files_edit() {
  WindowBase* owner = flist_window(this);
  prepare();
  if (edit_before()) return false;
  // A blank box is answered before any walk over the disk.
  if (text_is_blank()) {
    flist_message(owner, flist_wide(kListNoFiles), u"Edit Files", &g_picture_edit_list);
    return false;
  }
  std::vector<String> list;
  String problems;
  list_build(list, nullptr, &problems, 0, 0);
  if (!list.empty()) {
    // edit_list may take over the whole list; only when it declines is each file started on its
    // own.
    if (edit_list(list)) return true;
    // Every file that could not be opened is reported, in one message.
    String failures;
    for (const String& path : list) {
      String problem = file_editor_start(path);
      // An empty text means this file was started. A failure does not stop the loop, so the rest
      // are still opened and the result is false even when only one of them failed.
      if (problem.length == 0) continue;
      if (failures.length > 0) failures.append_wide(u"\r\n\r\n");
      failures.append_string(path_for_person(path));
      failures.append_wide(u"\r\n");
      failures.append_string(problem);
    }
    if (failures.length == 0) return true;
    String text = flist_wide(u"Unable to edit these files:\r\n\r\n");
    text.append_string(failures);
    flist_message(owner, text, u"Edit Files", &g_picture_edit_list);
    return false;
  }
  String all;
  text_get_wide(all);
  String line = path_box_trim_wide(all);
  bool has_wildcard = false;
  // A pattern such as "*.txt" names no single file, so a wildcard anywhere rules out the offer to
  // create one.
  for (int i = 0; i < line.length_wide(); ++i) has_wildcard = has_wildcard || line.w_str()[i] == u'*' || line.w_str()[i] == u'?';
  // Reached only with an empty list. The offer needs exactly one line in the box and exactly one
  // line of problems, so that the question can only be about that one file.
  if (options.has(FileListOption::CreateOffered) && flist_is_single_line(problems) && flist_is_single_line(all) &&
      !has_wildcard) {
    String path = path_from_person(line);
    // The name is resolved against the same base folder the list build uses by default, so the new
    // file lies where the next build will look for it.
    path_make_absolute_w(&path, base_folder_wide, kPathRelativeBaseOk);
    String question = flist_wide(u"The file \"");
    question.append_string(path_for_person(path));
    question.append_wide(u"\" does not exist.");
    int answer = button_message_show(owner, &g_picture_edit_list, u"Edit Files", question,
                                     {u"OK", u"Create~!~Create the file.  It will be empty."});
    // Answers count the buttons from 0, so 1 is "Create"; every other answer ends here without a
    // file.
    if (answer != 1) return false;
    FileResult result = file_save_w(path.w_str(), "", 0);
    if (result != kFileSuccess) {
      String reason;
      file_result_text_w(&reason, result);
      String text = flist_wide(u"Failed to create the file.\r\n\r\n");
      text.append_string(reason);
      flist_message(owner, text, u"Edit Files", &g_picture_edit_list);
      return false;
    }
    // The action starts again from the top. The file should now be found by the list build, so it
    // passes through prepare, the hooks and the editor start like any other.
    return files_edit();
  }
  flist_message(owner, problems.length ? problems : flist_wide(kListNoFiles), u"Edit Files", &g_picture_edit_list);
  return false;
}

// ---- Preview ----

String FileListEditbox::list_report(const std::vector<String>& files, const String& problems, ProgressWindow* progress,
                                    bool* cancelled) const {
  // Cleared at the start, so the caller can trust the value whichever way the method returns.
  if (cancelled) *cancelled = false;
  String report;
  if (problems.length > 0) {
    report.append_wide(u"WARNINGS:\r\n");
    report.append_string(problems);
    report.append_wide(u"\r\n");
  }
  report.append_wide(u"FILES:\r\n");
  int64_t total = 0, total_lines = 0;
  // -1 stands for "none yet". Sizes are never below 0 here, so the first file always sets both the
  // largest and the smallest.
  int64_t largest = -1, smallest = -1;
  size_t largest_at = 0, smallest_at = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const String& path = files[i];
    int64_t size = file_size_w(path.w_str());
    // A file whose size cannot be read counts as 0 bytes. It stays in the list and in the
    // averages, and can be named as the smallest.
    if (size < 0) size = 0;
    report.append_string(path_for_person(path));
    report.append_wide(u" (");
    report.append_string(int64_to_string_grouped_wide(size));
    report.append_wide(u" bytes");
    // The short form is added only above 1024 bytes; a file of exactly 1024 shows the plain number
    // alone.
    if (size > 1024) {
      report.append_wide(u", ");
      report.append_string(flist_size_text(size));
    }
    if (count_lines) {
      // The lines are counted file by file inside the progress loop, and a failed count adds 0 to
      // the total.
      int64_t lines = file_line_count_w(path.w_str());
      if (lines < 0) lines = 0;
      total_lines += lines;
      report.append_wide(u", ");
      report.append_string(int64_to_string_grouped_wide(lines));
      report.append_wide(u" lines");
    }
    report.append_wide(u")\r\n");
    total += size;
    // Strict comparisons keep the first of equal files: sizes 5, 2, 5, 2 name file 0 as the
    // largest and file 1 as the smallest.
    if (size > largest) {
      largest = size;
      largest_at = i;
    }
    if (smallest < 0 || size < smallest) {
      smallest = size;
      smallest_at = i;
    }
    // i + 1 makes the last file reach exactly 1.0. A true result means Abort: the report returned
    // is then unfinished, and cancelled tells the caller to drop it.
    if (progress && progress->fraction_set(static_cast<double>(i + 1) / static_cast<double>(files.size()))) {
      if (cancelled) *cancelled = true;
      return report;
    }
  }
  const auto count = static_cast<int64_t>(files.size());
  String figure;
  figure.format_wide(u"\r\nTotal files: %d", static_cast<int>(count));
  report.append_string(figure);
  report.append_wide(u"\r\nTotal size: ");
  report.append_string(flist_size_text(total));
  if (count_lines) {
    report.append_wide(u"\r\nTotal lines: ");
    report.append_string(int64_to_string_grouped_wide(total_lines));
  }
  // With one file these figures would only repeat its line. The test also keeps the divisions
  // below from dividing by zero and the two indexes from pointing into an empty list.
  if (count > 1) {
    report.append_wide(u"\r\nLargest size: ");
    report.append_string(flist_size_text(largest));
    report.append_wide(u"  [");
    report.append_string(flist_name(files[largest_at]));
    report.append_wide(u"]\r\nSmallest size: ");
    report.append_string(flist_size_text(smallest));
    report.append_wide(u"  [");
    report.append_string(flist_name(files[smallest_at]));
    report.append_wide(u"]\r\nAverage size: ");
    // Whole-number division drops the remainder: 10 bytes in 3 files give an average of 3.
    report.append_string(flist_size_text(total / count));
    if (count_lines) {
      report.append_wide(u"\r\nAverage lines: ");
      report.append_string(int64_to_string_grouped_wide(total_lines / count));
    }
  }
  return report;
}

bool FileListEditbox::list_preview() {
  WindowBase* owner = flist_window(this);
  prepare();
  if (preview_before()) return false;
  if (text_is_blank()) {
    flist_message(owner, flist_wide(kListNoFiles), u"Preview List", &g_picture_list);
    return false;
  }
  // The walk and the look at each file run under the progress window; its
  // Abort stops either without a report.
  FlistProgress progress(owner);
  std::vector<String> list;
  String problems;
  int result = list_build(list, nullptr, &problems, 0, 0, progress.window);
  // The early returns need no close of their own, since the destructor of progress takes the
  // window down.
  if (result == kListBuildCancelled) return false;
  if (result == kListBuildFailed) {
    // Closed by hand before the message, so that the progress window is not left open behind it.
    // The empty list and the finished report below do the same.
    progress.close();
    flist_message(owner, flist_wide(u"Internal error."), u"Preview List", &g_picture_list);
    return false;
  }
  // A build with problems goes on, because its warnings head the report. Any result not known here
  // ends without a message.
  if (result != kListBuildDone && result != kListBuildProblems) return false;
  if (preview_list(list)) return true;
  if (list.empty()) {
    progress.close();
    flist_message(owner, problems.length ? problems : flist_wide(kListNoFiles), u"Preview List", &g_picture_list);
    return false;
  }
  bool cancelled = false;
  String report = list_report(list, problems, progress.window, &cancelled);
  if (cancelled) return false;
  // The hook sees the whole text before it is shown, and only for a report that ran to its end.
  report_adjust(report);
  progress.close();
  text_window_show(owner, "Preview List", report.w_str(), &g_picture_list,
                   TextWindowFlag::NoCaret | TextWindowFlag::NoWrap | TextWindowFlag::Wide);
  return true;
}
