// Checking a folder box's text as a folder path before the window uses it.
#include "controls/host/tw_control_host.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_person_paths.h"
#include "tools/paths/tw_folder_browse_editbox.h"

namespace {

// Checks a folder box's text before the window acts on it, reporting the first failure against the
// box. A blank text is settled by its flag alone; other text must be legal, and then complete and
// existing where the flags ask for that. folder_path_is_legal_w does the syntax step and can also
// be called without a box.
bool folder_validate_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The path in the program's form: a Linux path ("/home/ann") is the drive
// path ("C:\home\ann"), "/" separates as "\" does.
String folder_validate_drive_form(const String& wide) { return path_from_person(wide); }

void folder_validate_report(FolderBrowseEditbox* box, const char* message) {
  ControlHost* host = box->window();
  if (host) host->host_notices().control_error_show(nullptr, box, message);
}

}  // namespace

bool folder_path_is_legal_w(const String& wide_path) {
  // path_validate passes text that path_get_wide has already converted, and converts it again
  // afterwards, so the conversion must leave a path in the program's form unchanged.
  String path = folder_validate_drive_form(wide_path);
  return path.length > 0 && path_is_usable_w(path.w_str());
}

bool FolderBrowseEditbox::path_validate(FlagWord<FolderCheck> flags, Picture* picture) {
  if (!window()) return false;
  if (text_is_blank()) {
    if (flags.has(FolderCheck::BlankAllowed)) return true;
    folder_validate_report(this, kFolderErrorBlank);
    return false;
  }
  String wide;
  path_get_wide(&wide);
  if (!folder_path_is_legal_w(wide)) {
    folder_validate_report(this, kFolderErrorSyntax);
    return false;
  }
  String drive_form = folder_validate_drive_form(wide);
  const char16_t* p = drive_form.w_str();
  int n = drive_form.length_wide();
  bool complete = (n >= 2 && p[0] == u'\\' && p[1] == u'\\') ||
                  (n >= 3 && folder_validate_letter(p[0]) && p[1] == u':' && p[2] == u'\\');
  if (flags.has(FolderCheck::Complete) && !complete) {
    folder_validate_report(this, kFolderErrorIncomplete);
    return false;
  }
  // No base folder is added to the text, so without Complete a relative path can get this far.
  if (flags.has(FolderCheck::MustExist) && !folder_exists_w(drive_form.w_str())) {
    folder_validate_report(this, kFolderErrorMissing);
    return false;
  }
  return true;
}
