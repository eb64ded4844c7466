// The help viewer's main function.
#include <memory>
#include <string>

#include "core/tw_codepage_convert.h"
#include "core/tw_fatal.h"
#include "help/launch/tw_help_main.h"
#include "help/launch/tw_help_switches.h"
#include "help/launch/tw_keyword_test.h"
#include "help/viewer/tw_help_window.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_message_pump.h"
#include "system/tw_person_paths.h"
#include "system/tw_single_instance.h"
#include "tools/help/tw_help_viewer.h"
#include "tools/project/tw_project_messages.h"
#include "window/tw_framework.h"

namespace {

// The caption and keyword were encoded as code page 1252 when the switches were read, so the same
// code page must be used here to get the typed characters back.
String main_wide(const String& narrow) {
  String wide;
  multibyte_to_wide(narrow.c_str(), narrow.length, &wide, 1252);
  return wide;
}

std::u16string main_units(const String& wide) {
  return std::u16string(wide.w_str(), static_cast<size_t>(wide.length_wide()));
}

// Declared not to return: the callers go on as if the document had been read, so nothing here may
// come back to them.
[[noreturn]] void main_fatal(const char16_t* before, const String& path, const char16_t* after, const String& more) {
  String text;
  text.assign_wide(before);
  text.append_string(path_for_person(path));
  text.append_wide(after);
  text.append_string(more);
  fatal_error_raise_wide(text.w_str());
}

}  // namespace

int help_main(const String& line) {
  HelpSwitches switches;
  String token;
  switch (help_switches_read(line, &switches, &token)) {
    // Neither fault case has a break; both rely on the error report ending the program, as control
    // would otherwise run on into the next case.
    case HelpSwitchesFault::Switch: command_switch_invalid(token.w_str());
    case HelpSwitchesFault::Parameter: command_parameter_invalid(token.w_str());
    case HelpSwitchesFault::None: break;
  }
  String caption = main_wide(switches.caption);

  // A viewer of this user with the caption takes the keyword and comes to
  // the front; this one ends.
  if (!switches.keyword_test && find_window_and_activate(kHelpWindowClassW, caption.w_str(), 0)) {
    // With a blank keyword the running viewer is merely brought forward. A document named on this
    // command line is not passed on in either case.
    if (!help_text_blank(switches.keyword)) {
      int64_t answer = 0;
      single_instance_string_send(kHelpWindowClassW, kHelpStringKeyword, main_units(main_wide(switches.keyword)),
                                  &answer, 30000);
    }
    return 0;
  }
  // Tested after the hand-over, so a start that just passes a keyword to a running viewer is not
  // refused here for want of a display.
  if (window_system_is_headless()) fatal_error_raise("The help viewer needs a display (DISPLAY is not set).");

  auto window = std::make_unique<HelpWindow>();
  HelpNavigator& navigator = window->viewer().navigator();
  // The document keeps a bare pointer to the window, so the window must outlive its use.
  // KPXDocument::reset leaves this pointer alone.
  navigator.document.canvas = window.get();
  bool has_document = !help_text_blank(switches.document);
  String bytes;
  if (has_document) {
    // The file is read before the window opens, so an unreadable document ends the program without
    // a window appearing first.
    FileResult result = file_load_w(switches.document.w_str(), &bytes);
    if (result != kFileSuccess) {
      String reason;
      file_result_text_w(&reason, result);
      main_fatal(u"Error:  failed to open KPX document \"", switches.document, u"\":\r\n\r\n", reason);
    }
  }
  if (!window->window_open(switches.caption)) return -1;
  if (has_document) {
    if (!navigator.document_take(switches.document, bytes)) {
      // main_fatal does not come back, so the window is destroyed by hand first and does not stay
      // behind the report.
      window.reset();
      main_fatal(u"The document \"", switches.document, u"\" cannot be opened:  it is corrupt.", String());
    }
    navigator.settings_load();
    navigator.topic_show(1, HelpGo::NoHistory);
    window->topic_changed();
  }

  // Keywords from later starts arrive over the user's socket.
  if (!switches.keyword_test) {
    // Claimed after the document was taken, so a keyword from a later start meets an index that is
    // already loaded.
    single_instance_claim(kHelpWindowClassW);
    project_string_messages_install();
  }

  if (switches.keyword_test) {
    KeywordTestResult test = keyword_test_run(navigator, switches.keyword_file);
    // The encoding of the text depends on the outcome: UTF-16 for a failed read, code page 1252
    // for a report, hence the two message calls. After a failed read the window is not closed here
    // and the viewer runs on with its document.
    if (!test.read) {
      window->message_box_wide(test.text.w_str(), caption.w_str());
    } else {
      window->message_box(test.text.c_str(), "Test Keywords");
      window->close(CloseFlag::None);
    }
  } else if (!help_text_blank(switches.keyword)) {
    navigator.keyword_show(switches.keyword, HelpGo::None);
  } else if (!has_document) {
    // The Open prompt is the first thing the user sees.
    window->command_send(kHelpCommandOpen, 0);
  }
  // Lets a close requested above take effect before the main loop. The window may be gone
  // afterwards, so its pointer is checked for life before anything is called on it.
  message_queue_pump_without_input();
  if (!WindowBase::is_alive(window.get())) return 0;
  if (window->hwnd() && !window->is_closing()) window->message_loop_run();
  return 0;
}
