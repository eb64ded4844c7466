/*
 * Turns a text of file specifications, with lines whose parts are split at semicolons, into the
 * list of files found on disk, and copies such lists into a folder. Expander serves both text
 * forms: it works in UTF-16 and converts 8-bit texts on the way in and out. A part is made
 * absolute and handed to folder_list_w, and its finds pass the duplicate check before they reach
 * the request's out; sorting and name trimming come last. The copy functions take a ready list or
 * expand a specification first, then copy file by file.
 */
#include "storage/tw_file_spec_expand.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/file.h"
#include "platform/file_names.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_codepage.h"
#include "system/tw_error_text.h"

namespace {

std::u16string text_of(const String& wide) { return std::u16string(wide.w_str(), wide.length_wide()); }

String spec_wide_of(const std::u16string& text) {
  String s;
  s.assign_wide(text.data(), static_cast<int>(text.size()));
  return s;
}

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string trimmed(const std::u16string& s) {
  size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

bool ends_with_nocase(const std::u16string& s, const char16_t* tail) {
  std::u16string t(tail);
  if (s.size() < t.size()) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (file_name_char_upper(s[s.size() - t.size() + i]) != file_name_char_upper(t[i])) return false;
  }
  return true;
}

bool has_wildcard(const std::u16string& s) {
  return s.find(u'*') != std::u16string::npos || s.find(u'?') != std::u16string::npos;
}

// %NAME% replaced by the environment variable's value; unknown names stay.
std::u16string expand_environment(const std::u16string& s) {
  String text = spec_wide_of(s);
  if (!environment_expand_w(text)) return s;
  return text_of(text);
}

// Makes the key for the duplicate check. A character that file_name_char_upper changes is lower
// case already; the rest is shifted by 32 in A to Z and 0xC0 to 0xDE, so 0xC4 becomes 0xE4. 0xD7
// is the multiplication sign and has no case.
std::u16string lower(std::u16string s) {
  for (char16_t& c : s) {
    char16_t u = file_name_char_upper(c);
    if (u != c) continue;  // already lower or no case
    if (c >= u'A' && c <= u'Z')
      c = static_cast<char16_t>(c + 32);
    else if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
      c = static_cast<char16_t>(c + 32);
  }
  return s;
}

// Holds the request by reference, so the request has to outlive run. Results leave through the
// sinks and pointers in it.
struct Expander {
  const FileSpecRequest& request;
  bool narrow;  // 8-bit texts in and out

  // Messages are built in UTF-16 and, for the 8-bit form, written with each
  // quoted path in its path String form.
  void message(std::initializer_list<std::u16string> plain_and_quoted) {
    if (!request.messages) return;
    for (const std::u16string& part : plain_and_quoted) {
      if (narrow) {
        String n;
        path_from_wide(spec_wide_of(part), &n);
        request.messages->append_string(n);
      } else {
        request.messages->append_wide(part.data(), static_cast<int>(part.size()));
      }
    }
  }

  String out_path(const String& wide) {
    if (!narrow) return wide;
    String n;
    path_from_wide(wide, &n);
    return n;
  }

  // Returns kSpecExpandDone even when some specifications failed; those show only in the messages.
  int run() {
    uint32_t flags = request.flags;
    String spec_w, default_w;
    if (narrow) {
      path_list_widen_text(request.spec, &spec_w);
      path_to_wide(request.default_path, &default_w);
    } else {
      spec_w = request.spec;
      default_w = request.default_path;
    }
    if ((flags & kSpecClearMessages) && request.messages) request.messages->free();
    std::u16string default_path = trimmed(text_of(default_w));
    // A missing default path is reported but does not stop the run, as lines with absolute paths
    // can do without it.
    if (!default_path.empty() && GetFileAttributesW(default_path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      message({u"The default path \"", default_path, u"\" does not exist.\r\n"});
    }
    std::u16string spec = text_of(spec_w);
    if ((flags & kSpecEmptyIsError) && trimmed(spec).empty()) {
      message({u"No files were specified.\r\n"});
      // Returns before the lists are cleared, so out, line_indexes and total keep what they held.
      return kSpecExpandNothing;
    }
    if (!(flags & kListAppend)) request.out.clear(request.out.target);
    if ((flags & kSpecClearIndexes) && request.line_indexes) {
      request.line_indexes->clear(request.line_indexes->target);
    }
    if (request.total) *request.total = 0;
    if (!(flags & kSpecDefaultPathAsIs)) {
      String base = spec_wide_of(default_path);
      // The current folder stands in for an empty default path. If it cannot be read or does not
      // fit, base stays empty and only absolute specifications are accepted.
      if (default_path.empty()) {
        char16_t buffer[4096];
        DWORD n = GetCurrentDirectoryW(4096, buffer);
        if (n > 0 && n < 4096) base.assign_wide(buffer, static_cast<int>(n));
      } else {
        path_from_current_folder_w(&base);
      }
      default_path = text_of(base);
    }
    // Lives for the whole run, so a file found through two different lines is caught. Entries kept
    // in out by kListAppend are not in it.
    std::unordered_set<std::u16string> seen;
    bool check_duplicates = !(flags & kSpecNoDuplicateCheck);

    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= spec.size(); ++i) {
      if (i < spec.size() && spec[i] != u'\r' && spec[i] != u'\n') continue;
      lines.push_back(spec.substr(start, i - start));
      if (i + 1 < spec.size() && spec[i] == u'\r' && spec[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    while (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();

    for (size_t index = 0; index < lines.size(); ++index) {
      int line_number = static_cast<int>(index) + 1;
      std::u16string line = trimmed(lines[index]);
      if (line.empty()) continue;
      if ((flags & kSpecSkipCommentLines) && line[0] == u';') continue;
      uint32_t lister_flags = flags & kSpecListerFlags;
      // The space is part of the match, so a path that merely ends in /s is not cut. The test
      // comes before the expansion, so a variable's value cannot turn recursion on.
      if (ends_with_nocase(line, u" /s")) {
        line = trimmed(line.substr(0, line.size() - 3));
        lister_flags |= kListRecursive;
      }
      line = expand_environment(line);

      std::u16string folder;
      // A whole line keeps its folder part and is resolved against the default path. Otherwise the
      // folder is split off and serves all parts: C:\src\*.cpp;*.h looks for both patterns in
      // C:\src. The size is tested before back() because expansion can leave the line empty.
      bool whole = (line.size() && line.back() == u'\\' && line.find(u';') == std::u16string::npos &&
                    (flags & kSpecFolderLines)) ||
                   line.compare(0, 3, u"..\\") == 0;
      if (whole) {
        folder = default_path;
      } else {
        String rest = spec_wide_of(line), f;
        path_folder_split_w(&rest, &f);
        line = text_of(rest);
        folder = text_of(f);
        if (folder.empty()) {
          folder = default_path;
        } else {
          String absolute = f;
          path_make_absolute_w(&absolute, spec_wide_of(default_path), 0);
          folder = text_of(absolute);
        }
      }
      // A folder that fails either test drops the whole line, not just one part.
      if (!folder.empty()) {
        if (!path_is_usable_w(folder.c_str())) {
          message({u"The specification \"", folder, u"\" is illegal syntax.\r\n"});
          continue;
        }
        if (!path_is_absolute_w(folder.c_str())) {
          message({u"The specification \"", folder, u"\" cannot be relative.\r\n"});
          continue;
        }
      }
      bool more_lines = index + 1 < lines.size();
      std::u16string on_line;
      if (!(flags & kSpecNoLineNumbers) && (line_number > 1 || more_lines)) {
        std::string n = std::to_string(line_number);
        on_line = u"on line " + std::u16string(n.begin(), n.end()) + u" ";
      }

      size_t part_start = 0;
      for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != u';') continue;
        String item = spec_wide_of(trimmed(line.substr(part_start, i - part_start)));
        part_start = i + 1;
        std::u16string unquoted = text_of(item);
        // Quotes come off only as a pair around the whole part; the size test keeps a single quote
        // from counting as both ends.
        if (unquoted.size() >= 2 && unquoted.front() == u'"' && unquoted.back() == u'"') {
          unquoted = trimmed(unquoted.substr(1, unquoted.size() - 2));
        }
        if (unquoted.empty()) continue;
        String spec_path = spec_wide_of(unquoted);
        if (folder.empty()) {
          if (!path_is_absolute_w(spec_path.w_str())) {
            message({u"The file specification \"", unquoted,
                     u"\" " + on_line + u"is not an absolute path.  Please include the drive and directory.\r\n"});
            continue;
          }
        } else if (!path_is_absolute_w(spec_path.w_str())) {
          path_make_absolute_w(&spec_path, spec_wide_of(folder), 0);
        }
        // A specification that names an existing folder gets folder_name appended, so that a
        // pattern such as *.* lists its contents.
        if (request.folder_name.length > 0) {
          DWORD attributes = GetFileAttributesW(spec_path.w_str());
          if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            String name_w;
            if (narrow) {
              path_to_wide(request.folder_name, &name_w);
            } else {
              name_w = request.folder_name;
            }
            path_append_w(&spec_path, name_w.w_str());
          }
        }
        std::u16string spec_text = text_of(spec_path);
        std::vector<FileInfo> found;
        VectorSink<FileInfo> sink{&found};
        // The lister writes only into the element it added last, so a
        // vector that moves its elements as it grows serves as its output.
        int64_t listed = folder_list_w(spec_path, sink, lister_flags, request.filter, request.filter_user);
        // Leaves before sorting and name trimming, so out holds the files of the parts finished so
        // far, in the order found.
        if (listed == kListAborted) return kSpecExpandAborted;
        bool wildcard = has_wildcard(spec_text);
        if (found.empty()) {
          // The size of -1 tells the placeholder from an empty file. A pattern gets none, since it
          // names no single file.
          if ((flags & kSpecKeepMissing) && !wildcard) {
            FileInfo* missing = request.out.add();
            missing->name = out_path(spec_path);
            missing->size = -1;
            continue;
          }
          if (!(flags & kSpecQuietMissing)) {
            std::u16string head = spec_text.size() && spec_text.back() == u'\\' ? u"The folder" : u"The file";
            if (wildcard) head += u" specification";
            head += u" \"";
            message({head, spec_text,
                     u"\" " + on_line + (wildcard ? u"does not match any files.\r\n" : u"does not exist.\r\n")});
          }
          continue;
        }
        String spec_folder;
        path_folder_w(spec_path, &spec_folder);
        for (FileInfo& f : found) {
          if (check_duplicates) {
            // Built before the name is narrowed, so both forms compare UTF-16 names. C:\A.txt and
            // c:\a.TXT give one key, and the second is left out of the list and the total.
            std::u16string key = lower(text_of(f.name));
            if (!seen.insert(key).second) {
              message({u"The file \"", text_of(f.name), u"\" occurs more than once.\r\n"});
              continue;
            }
          }
          if (request.total && f.size > 0) *request.total += f.size;
          if (narrow) path_narrow(&f.name);
          FileInfo* e = request.out.add();
          *e = std::move(f);
          if (request.line_indexes) *request.line_indexes->add() = static_cast<int>(index);
          // This is the specification's folder, so files that a recursive search finds in
          // subfolders share it.
          if (request.folders) *request.folders->add() = out_path(spec_folder);
        }
      }
    }

    // With both bits set neither test below matches, and the order stays as found. Sorting
    // precedes the trimming, so it still sees full names.
    uint32_t sort = flags & (kListSortByDate | kListSortByName);
    bool reverse = (flags & kListReverse) != 0;
    if (sort == kListSortByDate) file_info_sort_by_date(request.out, reverse);
    if (sort == kListSortByName) {
      if (narrow) {
        file_info_sort_by_name(request.out, reverse);
      } else {
        file_info_sort_by_name_w(request.out, reverse);
      }
    }
    if (flags & (kListBareNames | kListStripExtension)) {
      // The entries are copied out, trimmed and added again in the same order. The duplicate check
      // is over by now, so equal bare names from two folders both stay.
      std::vector<FileInfo> all(static_cast<size_t>(request.out.size()));
      if (!all.empty()) request.out.copy_to(request.out.target, all.data());
      for (FileInfo& f : all) {
        if (narrow) {
          if (flags & kListBareNames) path_folder_remove(&f.name);
          if (flags & kListStripExtension) path_extension_remove(&f.name);
        } else {
          if (flags & kListBareNames) path_folder_remove_w(&f.name);
          if (flags & kListStripExtension) path_extension_remove_w(&f.name);
        }
      }
      request.out.clear(request.out.target);
      for (FileInfo& f : all) *request.out.add() = std::move(f);
    }
    return kSpecExpandDone;
  }
};

// Takes the request by value because out and flags are changed here. The files are gathered in a
// separate vector and their names then added to paths, which is not cleared first. After an abort
// the names found so far are still added.
int expand_list(FileSpecRequest request, const CollectionSink<String>& paths, bool narrow) {
  std::vector<FileInfo> found;
  VectorSink<FileInfo> temp{&found};
  request.out = collection_sink<FileInfo>(temp);
  request.flags &= ~kListAppend;
  Expander expander{request, narrow};
  int result = expander.run();
  for (FileInfo& f : found) paths.add_taken(f.name);
  return result;
}

}  // namespace

int file_spec_expand(const FileSpecRequest& request) { return Expander{request, true}.run(); }

int file_spec_expand_w(const FileSpecRequest& request) { return Expander{request, false}.run(); }

int file_spec_expand_list(FileSpecRequest request, const CollectionSink<String>& paths) {
  return expand_list(std::move(request), paths, true);
}

int file_spec_expand_list_w(FileSpecRequest request, const CollectionSink<String>& paths) {
  return expand_list(std::move(request), paths, false);
}

// ---- Copying the files of a list or a specification ----

bool file_list_copy_w(const CollectionSink<String>& list, const String& folder, uint32_t flags, String* messages) {
  // The result is not used; a folder that could not be made shows up as failed copies.
  if (flags & kFileCopyCreateFolder) folder_create_w(folder.w_str());
  std::vector<String> entries(static_cast<size_t>(list.size()));
  if (!entries.empty()) list.copy_to(list.target, entries.data());
  bool ok = true;
  for (String& entry : entries) {
    // This edits the copy made above, so the caller's list keeps its quotes and spaces.
    entry.trim_and_unquote_wide();
    if (entry.length == 0) continue;
    String name;
    // Only the name part is kept, so files from different folders all land directly in folder.
    path_name_w(entry, &name);
    String target = folder;
    path_append_w(&target, name.w_str());
    if (file_copy_w(entry.w_str(), target, flags)) continue;
    ok = false;
    if (messages) {
      // Fetched first after the failed copy, before another call can replace the last error.
      String reason = last_error_text_w();
      messages->append_wide(u"Failed to copy \"");
      messages->append_string(entry);
      messages->append_wide(u"\":  ");
      messages->append_string(reason);
      messages->append_wide(u"\r\n");
    }
    if (flags & kFileListCopyStopAtFailure) break;
  }
  return ok;
}

bool file_list_copy(const CollectionSink<String>& list, const String& folder, uint32_t flags, String* messages) {
  std::vector<String> entries(static_cast<size_t>(list.size()));
  if (!entries.empty()) list.copy_to(list.target, entries.data());
  std::vector<String> wide_entries(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) path_to_wide(entries[i], &wide_entries[i], 0);
  VectorSink<String> wide_list{&wide_entries, static_cast<int>(wide_entries.size())};
  String wide_folder;
  path_to_wide(folder, &wide_folder, 0);
  String wide_messages;
  bool ok =
      file_list_copy_w(collection_sink<String>(wide_list), wide_folder, flags, messages ? &wide_messages : nullptr);
  if (messages && wide_messages.length > 0) {
    // The conversion may change the last error, so its value is kept across it for the caller.
    DWORD error = GetLastError();
    String narrow;
    wide_string_to_multibyte(wide_messages, &narrow, -1, nullptr, 0);
    messages->append_string(narrow);
    SetLastError(error);
  }
  return ok;
}

// Expands a specification and copies what it finds. Problems are collected even when the caller
// passes no messages, because kFileSpecCopyNoneOnProblem detects them by the growth of that text;
// what was there before is measured first and does not count.
bool file_spec_copy(const String& spec, const String& folder, uint32_t flags, const String& default_path,
                    String* messages, uint32_t lister_flags) {
  String own_messages;
  String* problems = messages ? messages : &own_messages;
  int before = problems->length;
  std::vector<String> paths;
  VectorSink<String> found{&paths};
  FileSpecRequest request;
  request.spec = spec;
  request.default_path = default_path;
  request.messages = problems;
  request.flags = lister_flags;
  file_spec_expand_list(request, found);
  if ((flags & kFileSpecCopyNoneOnProblem) && problems->length > before) return false;
  return file_list_copy(found, folder, flags, messages);
}
