// Validating typed paths, the delete question, folder creation, opening
// folders and files with the desktop, and the reports of created, exported
// and unopenable files.
#include <cmath>
#include <cstdio>

#include "core/tw_format.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"
#include "system/tw_clipboard.h"
#include "system/tw_error_text.h"
#include "system/tw_person_paths.h"
#include "system/tw_shell.h"
#include "system/tw_sound.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

// The characters a typed path may not hold; "*" and "?" too unless
// wildcards are allowed. "/" is a separator here, as "\" is.
constexpr char16_t kPromptForbidden[] = u"\"<>;|";
constexpr char16_t kPromptWildcards[] = u"*?";

// Null gives an empty string, so optional texts can be passed straight in.
String prompt_wide(const char16_t* text) {
  String out;
  out.assign_wide(text ? text : u"");
  return out;
}

bool prompt_is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

// ASCII letters only, because the test serves drive letters; an accented letter is not one.
bool prompt_is_letter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool prompt_contains(const String& text, char16_t c) {
  for (int i = 0; i < text.length_wide(); ++i)
    if (text.w_str()[i] == c) return true;
  return false;
}

void prompt_error(WindowBase* owner, Picture* picture, const String& text, const char16_t* title = nullptr) {
  error_box_show_wide(owner, picture, text.w_str(), title ? title : u"Error");
}

// The formatter takes the size as a low and a signed high half: 5,000,000,000 bytes go in as
// 705,032,704 and 1.
String prompt_size_text(int64_t size) {
  String text8 = byte_size_to_string(static_cast<uint32_t>(size), static_cast<int32_t>(size >> 32));
  String wide;
  path_to_wide(text8, &wide);
  return wide;
}

// The count with its thousands grouped by ",".
String prompt_grouped(int64_t value) {
  // The sign is written apart from the digits, so it does not count towards the groups: -1234
  // gives "-1,234".
  String digits = int64_to_string_wide(value < 0 ? -value : value);
  String out;
  if (value < 0) out.append_wchar(u'-');
  int n = digits.length_wide();
  for (int i = 0; i < n; ++i) {
    // A comma goes in where the digits still to come are a multiple of three. For 1234567 (n = 7)
    // that is before i = 1 and i = 4, giving "1,234,567"; the test on i keeps 123456 from starting
    // with a comma.
    if (i > 0 && (n - i) % 3 == 0) out.append_wchar(u',');
    out.append_wchar(digits.w_str()[i]);
  }
  return out;
}

String prompt_name_of(const String& path) {
  String name;
  path_name_w(path, &name);
  return name;
}

String prompt_folder_of(const String& path) {
  String folder;
  String name;
  path_split_w(path, &folder, &name);
  return folder;
}

// The shell opens a folder or a file; a failure is reported unless silent.
bool prompt_shell_open(WindowBase* owner, const String& path, FlagWord<OpenFlag> flags, const char16_t* failure) {
  // Cleared first, so that a failure which sets no error code is not explained with one left by an
  // earlier call.
  SetLastError(0);
  if (shell_open_w(path.w_str(), nullptr, SW_SHOWNORMAL)) return true;
  if (!flags.has(OpenFlag::FailureSilent)) {
    String text = prompt_wide(failure);
    text.append_string(path_for_person(path));
    // Closes the quotation mark that the failure text passed by the caller opens; each such text
    // has to end in one.
    text.append_wide(u"\".\r\n\r\n");
    text.append_string(last_error_text_w());
    prompt_error(owner, nullptr, text);
  }
  return false;
}

}  // namespace

// ---- Validation ----

String filepath_problem(const String& given, const char16_t* field, FlagWord<PathCheck> flags) {
  // Returns an empty string for an acceptable path, else the full message for the first rule
  // broken. Nothing is shown here, so file_delete_declined can use the test alone and word its own
  // message. The field name starts the sentence, which is why its default has a capital letter.
  String name = prompt_wide(field ? field : u"The filepath");
  String path = given;
  // Only this copy is trimmed; the message quotes the path as it was given.
  path.trim_left_chars_wide(u" \t\r\n");
  path.trim_right_chars_wide(u" \t\r\n");
  if (path.is_empty()) {
    if (flags.has(PathCheck::EmptyValid)) return String();
    name.append_wide(u" cannot be blank.");
    return name;
  }
  // Placeholders have to go before the character test, since "<" and ">" are forbidden there.
  // "C:\Logs\<date>.txt" is judged as "C:\Logs\.txt".
  if (flags.has(PathCheck::PlaceholdersRemoved)) {
    String kept;
    const char16_t* p = path.w_str();
    int n = path.length_wide();
    for (int i = 0; i < n; ++i) {
      if (p[i] == u'<') {
        int close = i + 1;
        while (close < n && p[close] != u'>') ++close;
        // Moves on to the ">", which the loop then steps over. A "<" that is never closed is kept
        // as an ordinary character and is refused further down.
        if (close < n) {
          i = close;
          continue;
        }
      }
      kept.append_wchar(p[i]);
    }
    path = kept;
  }
  // The first line names the field and the path as given.
  String report = name;
  report.append_wide(u" \"");
  report.append_string(path_for_person(given));
  report.append_wide(u"\" is invalid.\n\n");
  // Each reason is added to a copy, so the common first line stays unchanged for the other tests.
  auto with = [&](const char16_t* reason) {
    String out = report;
    out.append_wide(reason);
    return out;
  };
  const char16_t* p = path.w_str();
  const int n = path.length_wide();
  int colons = 0;
  for (int i = 0; i < n; ++i) colons += p[i] == u':';
  if (flags.has(PathCheck::Relative | PathCheck::RelativeNoRoot)) {
    if (colons > 0) return with(u"It cannot contain drive information.");
  } else if (colons > 1) {
    // The one colon allowed has to follow a single drive letter: "C:\x" passes, while "1:\x" and
    // "ab:c" get the first line alone, without a reason.
    return with(u"It cannot contain more than one colon.");
  } else if (colons == 1 && (p[1] != u':' || !prompt_is_letter(p[0]))) {
    return report;
  }
  if (flags.has(PathCheck::RelativeNoRoot) && prompt_is_separator(p[0]))
    return with(u"The path cannot begin with a backslash.");
  String forbidden = prompt_wide(kPromptForbidden);
  // The same string is tested against and printed in the message, so the user sees exactly the
  // characters refused under these flags.
  if (!flags.has(PathCheck::WildcardsAllowed)) forbidden.append_wide(kPromptWildcards);
  for (int i = 0; i < n; ++i) {
    if (prompt_contains(forbidden, p[i])) {
      String out = report;
      out.append_wide(u"It cannot contain any of the following characters:\r\n");
      out.append_string(forbidden);
      return out;
    }
  }
  // Absolute: a drive letter, the root ("\" or "/", drive C:) or "\\".
  if (flags.has(PathCheck::Absolute) && !(n >= 2 && p[1] == u':' && prompt_is_letter(p[0])) &&
      !prompt_is_separator(p[0]))
    return with(u"It must begin with a drive letter or the \\\\ network prefix.");
  // This also refuses "." and ".." and any path that ends in them, relative ones included.
  if (p[n - 1] == u'.') return with(u"It cannot end with a period.");
  // The ends were trimmed earlier, so a blank gets here when a placeholder behind it was removed
  // ("C:\a <n>" leaves "C:\a "), or as a vertical tab or form feed, which the trimming does not
  // take.
  if (p[n - 1] == u' ' || p[n - 1] == u'\t' || p[n - 1] == u'\r' || p[n - 1] == u'\n' || p[n - 1] == u'\v' ||
      p[n - 1] == u'\f')
    return with(u"It cannot end with a space.");
  // The colon tests above ensure that a colon in second place follows a letter, so p[0] can be
  // used as the drive.
  if (!flags.has(PathCheck::NoDriveCheck) && n >= 2 && p[1] == u':' && !drive_exists_w(p[0])) {
    String out = report;
    out.append_wide(u"Drive ");
    out.append_wchar(p[0]);
    out.append_wide(u": does not exist.");
    return out;
  }
  return String();
}

// The form of filepath_problem for dialogs: true means acceptable and shows nothing; false means
// the user has already been told, so the caller need not report it again.
bool filepath_validate(WindowBase* owner, const String& path, const char16_t* field, FlagWord<PathCheck> flags,
                       Picture* picture) {
  String problem = filepath_problem(path, field, flags);
  if (problem.is_empty()) return true;
  prompt_error(owner, picture, problem);
  return false;
}

// ---- Deleting, creating and opening ----

bool file_delete_declined(WindowBase* owner, const String& path, const char16_t* title, Picture* picture,
                          FlagWord<DeleteFlag> flags) {
  // Deletes nothing itself. True means the caller must leave the file alone, either because the
  // user declined or because the path is malformed or missing; only false allows the deletion.
  const char16_t* caption = title ? title : u"Delete File";
  // The drive test is left out, so a path on an absent drive is not called a syntax error. A blank
  // path does count as one here.
  if (!filepath_problem(path, nullptr, PathCheck::NoDriveCheck).is_empty()) {
    String text = prompt_wide(u"The filepath \"");
    text.append_string(path_for_person(path));
    text.append_wide(u"\" is not legal syntax.");
    button_message_show(owner, picture, caption, text, {u"OK"});
    return true;
  }
  String text = prompt_wide(u"Do you want to delete this file?\r\n\r\nFilename: ");
  text.append_string(path_for_person(prompt_name_of(path)));
  text.append_wide(u"\r\nFolder: ");
  text.append_string(path_for_person(prompt_folder_of(path)));
  FileInfo info;
  // The date and size are added only when the lookup finds a file. A path that gives no such facts
  // but that file_exists_w still finds is asked about without them.
  if (info.lookup_w(path, false) && !info.is_folder()) {
    DateTime when;
    file_date_to_datetime(info.modified, &when);
    String date8;
    when.format(date8, "yyyy-mm-dd HH:ii:ss");
    String date;
    path_to_wide(date8, &date);
    text.append_wide(u"\r\nDate modified: ");
    text.append_string(date);
    text.append_wide(u"\r\nSize: ");
    text.append_string(prompt_size_text(info.size));
  } else if (!file_exists_w(path.w_str())) {
    // The flag silences only the message; the answer is still "declined", as there is nothing to
    // delete.
    if (!flags.has(DeleteFlag::MissingSilent)) {
      String missing = prompt_wide(u"The file \"");
      missing.append_string(path_for_person(path));
      missing.append_wide(u"\" does not exist.");
      prompt_error(owner, picture, missing);
    }
    return true;
  }
  // Cancel is the default: a message nobody answers deletes nothing.
  return button_message_show(owner, picture, caption, text, {u"OK", u"Cancel"}, 1) != 0;
}

// Validates, then creates without asking. Each failure has been shown to the user when this
// returns false.
bool folder_create(WindowBase* owner, const String& path, Picture* picture, FlagWord<PathCheck> flags,
                   const char16_t* field) {
  if (!filepath_validate(owner, path, field, flags, picture)) return false;
  if (folder_create_w(path.w_str())) return true;
  String text = prompt_wide(u"Failed to create folder:\r\n");
  text.append_string(path_for_person(path));
  text.append_wide(u"\r\n\r\n");
  text.append_string(last_error_text_w());
  prompt_error(owner, picture, text);
  return false;
}

// True means that the folder exists on return, whether it was there before or the user had it
// created.
bool folder_create_prompt(WindowBase* owner, const String& path, Picture* picture, FlagWord<PathCheck> flags,
                          const char16_t* field) {
  if (!filepath_validate(owner, path, field, flags, picture)) return false;
  if (folder_exists_w(path.w_str())) return true;
  String text = prompt_wide(u"The folder does not exist:\r\n");
  text.append_string(path_for_person(path));
  // Answers are button positions: 1 is Create, and anything else leaves the disk untouched.
  if (button_message_show(owner, picture, u"Error", text, {u"OK", u"`Create~!~Create the folder."}) != 1) return false;
  return folder_create(owner, path, picture, flags, field);
}

// By default a missing folder is offered for creation, and the path must then be absolute. With
// ExploreNoCreate the syntax is not checked, and a missing folder is an error.
bool folder_explore(WindowBase* owner, const String& path, FlagWord<OpenFlag> flags) {
  // A blank path gets a sound instead of a message box.
  if (path_is_blank_w(path.w_str())) {
    system_sound_hand_play();
    return false;
  }
  if (!flags.has(OpenFlag::ExploreNoCreate)) {
    if (!folder_create_prompt(owner, path, nullptr, PathCheck::Absolute, nullptr)) return false;
  } else if (!folder_exists_w(path.w_str())) {
    String text = prompt_wide(u"The folder \"");
    text.append_string(path_for_person(path));
    text.append_wide(u"\" does not exist.");
    prompt_error(owner, nullptr, text);
    return false;
  }
  return prompt_shell_open(owner, path, flags, u"Failed to open the folder \"");
}

// A null path or one that cannot be converted returns false without a message; after that
// folder_explore does its own reporting.
bool folder_explore_narrow(WindowBase* owner, const char* path, FlagWord<OpenFlag> flags) {
  String wide;
  if (!path || !path_to_wide(String(path), &wide)) return false;
  return folder_explore(owner, wide, flags);
}

// Neither validates the path nor looks for the file first: a missing file shows up as a failure of
// the shell, reported unless the flags silence it.
bool file_shell_open(WindowBase* owner, const String& path, FlagWord<OpenFlag> flags, Picture* picture) {
  return prompt_shell_open(owner, path, flags, u"Failed to open the file \"");
}

bool file_shell_open_narrow(WindowBase* owner, const String& path, FlagWord<OpenFlag> flags, Picture* picture) {
  String wide;
  if (!path_to_wide(path, &wide)) return false;
  return file_shell_open(owner, wide, flags, picture);
}

// ---- Reports ----

void file_created_show(WindowBase* owner, const String& path, const char16_t* title, const char16_t* text,
                       Picture* picture, FlagWord<CreatedFlag> flags) {
  String message = prompt_wide(text ? text : u"The file was created successfully.");
  message.append_wide(u"\r\n\r\nFilename: ");
  message.append_string(path_for_person(prompt_name_of(path)));
  message.append_wide(u"\r\nPath: ");
  message.append_string(path_for_person(prompt_folder_of(path)));
  message.append_wide(u"\r\nSize: ");
  message.append_string(prompt_size_text(file_size_w(path.w_str())));
  // Played before the message, because the next call returns only with the user's answer.
  if (flags.has(CreatedFlag::Sound)) sound_resource_play(kSoundResourceFramework);
  int answer = button_message_show(owner, picture, title, message,
                                   {u"OK", u"Open~!~Open the saved file in your browser.",
                                    u"Explore~!~Open the folder where the file was saved (in File Explorer)."});
  // Answers count the buttons from 0, so these numbers have to follow the order of the list above.
  // OK (0) needs no action.
  if (answer == 1) file_shell_open(owner, path, OpenFlag::None, nullptr);
  if (answer == 2) folder_explore(owner, prompt_folder_of(path), OpenFlag::ExploreNoCreate);
}

// Reports on an export that has already run. The file on the disk decides: true means that it was
// found, whatever button was pressed and even if opening it then failed.
bool export_result_show(WindowBase* owner, const String& path, const char16_t* text, const char16_t* title,
                        Picture* picture, double compression, int64_t count, FlagWord<ExportFlag> flags) {
  const char16_t* caption = title ? title : u"Export";
  int64_t size = file_size_w(path.w_str());
  // A negative size means that the file could not be found or read. An empty file has size 0 and
  // still counts as a successful export.
  if (size < 0) {
    button_message_show(owner, picture, caption, prompt_wide(u"The export failed."), {u"OK"});
    return false;
  }
  String message = prompt_wide(text ? text : u"The export was successful.");
  message.append_wide(u"\r\n\r\nFilename:  ");
  message.append_string(path_for_person(prompt_name_of(path)));
  message.append_wide(u"\r\nFolder:  ");
  message.append_string(path_for_person(prompt_folder_of(path)));
  message.append_wide(u"\r\nSize:  ");
  message.append_string(prompt_size_text(size));
  // A negative count leaves the line out, while 0 is shown as a real result.
  if (count >= 0) {
    message.append_wide(flags.has(ExportFlag::CountIsFiles) ? u"\r\nFiles: " : u"\r\nRecords: ");
    message.append_string(prompt_grouped(count));
  }
  if (flags.has(ExportFlag::Lines)) {
    message.append_wide(u"\r\nLines: ");
    message.append_string(prompt_grouped(file_line_count_w(path.w_str())));
  }
  // An exact comparison, so a caller without a figure has to pass the constant itself. A value of
  // 37.5 is shown as "37.5%"; the value is taken as a percentage already, not as a fraction.
  if (compression != kExportNoCompression) {
    char figure[64];
    std::snprintf(figure, sizeof figure, "\r\nCompression: %.1f%%", compression);
    String figure8(figure);
    String wide;
    path_to_wide(figure8, &wide);
    message.append_string(wide);
  }
  int answer;
  // Both lists keep the same first three buttons, so the answers below fit either one. Copy comes
  // last, and without it answer 3 has no button.
  if (flags.has(ExportFlag::NoCopy)) {
    answer = button_message_show(owner, picture, caption, message,
                                 {u"OK", u"Open~!~Open the exported file using the associated application.",
                                  u"Explore~!~Open the folder where the file was exported in File Explorer."});
  } else {
    answer = button_message_show(owner, picture, caption, message,
                                 {u"OK", u"Open~!~Open the exported file using the associated application.",
                                  u"Explore~!~Open the folder where the file was exported in File Explorer.",
                                  u"Copy~!~Copy the exported file to the clipboard."});
  }
  if (answer == 1) file_shell_open(owner, path, OpenFlag::None, nullptr);
  if (answer == 2) folder_explore(owner, prompt_folder_of(path), OpenFlag::ExploreNoCreate);
  if (answer == 3) {
    // The clipboard call takes a list of files, so the single path is wrapped in one.
    List<String> files;
    files.add(path);
    clipboard_files_set(files);
  }
  return true;
}

// Success returns true and shows nothing, so a caller can pass on the result of an opening
// directly and return what comes back.
bool file_open_failure_show(WindowBase* owner, const String& path, FileResult result, Picture* picture,
                            FlagWord<OpenFailureFlag> flags) {
  if (result == kFileSuccess) return true;
  String message = prompt_wide(u"Failed to ");
  message.append_wide(flags.has(OpenFailureFlag::WasCreate) ? u"create" : u"open");
  message.append_wide(u" file.  ");
  String reason;
  file_result_text_w(&reason, result);
  message.append_string(reason);
  // An invalid name may not split sensibly, and a folder has no file name to show, so these two
  // get the path in one piece.
  if (result == kFileInvalidName || result == kFileIsFolder) {
    message.append_wide(u"\r\n\r\nFilepath: ");
    message.append_string(path_for_person(path));
  } else {
    message.append_wide(u"\r\n\r\nFilename: ");
    message.append_string(path_for_person(prompt_name_of(path)));
    message.append_wide(u"\r\nFolder: ");
    message.append_string(path_for_person(prompt_folder_of(path)));
  }
  // The owner is checked before the call, since the window may be gone by the time the failure is
  // reported. It is brought forward first, so that the error box appears over a visible window.
  if (flags.has(OpenFailureFlag::OwnerToFront) && WindowBase::is_alive(owner)) owner->restore_and_activate();
  prompt_error(owner, picture, message);
  return false;
}

// Validates, loads and checks for content in one go; on false the user has been told why. The one
// set of flags serves both the path test and the choice whether an empty file is accepted.
bool file_load_checked(WindowBase* owner, const String& path, String* out, FlagWord<PathCheck> flags,
                       const char16_t* field, Picture* picture) {
  if (!filepath_validate(owner, path, field, flags, picture)) {
    out->free();
    return false;
  }
  FileResult result = file_load_w(path.w_str(), out);
  // The result is not success here, so this shows the reason and returns false.
  if (result != kFileSuccess) return file_open_failure_show(owner, path, result, picture, OpenFailureFlag::None);
  if (out->is_empty() && !flags.has(PathCheck::EmptyFileAccepted)) {
    String text = prompt_wide(u"The file \"");
    text.append_string(path_for_person(path));
    text.append_wide(u"\" is empty.");
    prompt_error(owner, picture, text);
    return false;
  }
  return true;
}

// ---- The number prompt's range ----

String number_range_problem(int64_t value, double minimum, double maximum) {
  String out;
  // The limits -1.7e308 and 1.7e308 stand for "no limit" and skip their test. The minimum is
  // rounded for both test and message: with 2.5 a value of 2 is refused with "at least 3". The
  // maximum is compared as it is and cut only in the message: with 9.7 a value of 10 is refused
  // with "no greater than 9".
  if (minimum != -1.7e308 && static_cast<double>(value) < std::round(minimum)) {
    out.assign_wide(u"The value must be at least ");
    out.append_string(int64_to_string_wide(static_cast<int64_t>(std::round(minimum))));
    out.append_wchar(u'.');
  } else if (maximum != 1.7e308 && static_cast<double>(value) > maximum) {
    out.assign_wide(u"The value must be no greater than ");
    out.append_string(int64_to_string_wide(static_cast<int64_t>(maximum)));
    out.append_wchar(u'.');
  }
  return out;
}

// True means that the value was out of range and has been reported, the reverse of
// filepath_validate, where true means acceptable.
bool number_range_report(WindowBase* owner, Picture* picture, int64_t value, double minimum, double maximum) {
  String problem = number_range_problem(value, minimum, maximum);
  if (problem.is_empty()) return false;
  prompt_error(owner, picture, problem);
  return true;
}
