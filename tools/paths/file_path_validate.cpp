// Checking a file box's text as one or several file paths before the
// window uses it.
#include <vector>

#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_file_query.h"
#include "core/tw_list.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"
#include "system/tw_person_paths.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "tools/paths/tw_path_box_text.h"

namespace {

// Checks a file box's text before the window acts on it, and stops at the first failure with one
// message shown against the box. The resolved path, or each path of a split list, goes through
// syntax, completeness, extension, folder and existence in that order, with the flags choosing how
// strict the run is. path_validate drives this, while the helpers recognise a drive letter, show
// the message and search for files that match a pattern.
bool file_validate_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

void file_validate_report(FileBrowseEditbox* box, const char* message) {
  ControlHost* host = box->window();
  if (host) host->host_notices().control_error_show(nullptr, box, message);
}

// A pattern matches at least one file.
bool file_validate_pattern_matches(const String& path) {
  FileFinder finder;
  List<FileInfo> found;
  finder.list_w(path, found, 0);
  std::vector<FileInfo> infos(static_cast<size_t>(found.count));
  // A pattern without matches leaves infos empty, and data() of an empty vector may be null, so
  // the copy is skipped.
  if (found.count > 0) found.copy_to(infos.data());
  // Matching folders don't count: a pattern that finds nothing but subfolders is reported as
  // missing.
  for (const FileInfo& info : infos)
    if (!info.is_folder()) return true;
  return false;
}

}  // namespace

bool FileBrowseEditbox::path_validate(FlagWord<FileCheck> flags, Picture* picture) {
  if (!window()) return false;
  if (text_is_blank()) {
    if (flags.has(FileCheck::BlankAllowed)) return true;
    file_validate_report(this, kFileErrorBlank);
    return false;
  }
  String resolved;
  path_get_wide(&resolved);
  std::vector<String> paths;
  if (flags.has(FileCheck::SeveralPaths)) {
    VectorSink<String> sink{&paths, 0};
    path_list_split_w(&resolved, collection_sink<String>(sink));
  } else {
    paths.push_back(resolved);
  }
  // The syntax rules of the path layer that these flags select.
  const uint32_t syntax = flags.word() & (kPathAllowStar | kPathAllowQMark | kPathAllowBlanks |
                                           kPathMustBeAbsolute | kPathAllowTrailingBackslash);
  const bool wildcards = flags.has(FileCheck::StarAllowed) || flags.has(FileCheck::QuestionAllowed);
  for (const String& path : paths) {
    // The bits in syntax come from FileCheck untranslated, so those values must stay equal to the
    // path layer's kPath constants.
    if (!path_is_valid_w(path, syntax)) {
      file_validate_report(this, kFileErrorSyntax);
      return false;
    }
    if (flags.has(FileCheck::Complete)) {
      // The text as typed: a drive and folder, "\\", or an absolute Linux path.
      String raw = path_from_person(path_box_text_expanded(*this));
      const char16_t* p = raw.w_str();
      int n = raw.length_wide();
      // The typed text is tested because path_get_wide has already made a relative name absolute.
      // "C:\a.txt" passes and "C:a.txt" fails on p[2]; the length tests come first so that a short
      // text is not read past its end.
      bool complete = (n >= 2 && p[0] == u'\\' && p[1] == u'\\') ||
                      (n >= 3 && file_validate_letter(p[0]) && p[1] == u':' && p[2] == u'\\');
      if (!complete) {
        file_validate_report(this, kFileErrorIncomplete);
        return false;
      }
    }
    if (flags.has(FileCheck::ExtensionRequired) && !path_extension_is_w(path, extension_wide.w_str())) {
      String message;
      message.assign_wide(u"The filepath must specify the \"");
      message.append_string(extension_wide);
      message.append_wide(u"\" extension.");
      // The window's reports take code page 1252.
      String narrow;
      wide_string_to_multibyte(message, &narrow, 1252, "?", 0);
      file_validate_report(this, narrow.c_str());
      return false;
    }
    if (folder_exists_w(path.w_str())) {
      // An existing folder also settles MustExist, so the loop moves on to the next path.
      if (flags.has(FileCheck::FolderAccepted)) continue;
      file_validate_report(this, kFileErrorFolder);
      return false;
    }
    if (flags.has(FileCheck::MustExist)) {
      bool exists = wildcards ? file_validate_pattern_matches(path) : file_exists_w(path.w_str());
      if (!exists) {
        file_validate_report(this, kFileErrorMissing);
        return false;
      }
    }
  }
  return true;
}
