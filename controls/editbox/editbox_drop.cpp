// Editbox: files dropped on it or pasted into it, and text put in by mode.
// The drop mode (or the drop question, controls/forms/drop_files_dialog.cpp)
// says what goes in: the files' contents (each read whole, within a limit,
// by its byte-order mark and converted to the editbox's width), their
// names, their paths as a person reads them, or file links; and where: at
// the caret, at the end or in place of the whole text. A folder is never
// read: with folders expanded it stands for the files in and below it.
// Tests: controls/tests/editbox_drop_test.cpp, controls/tests/drop_x11_test.cpp
#include <algorithm>
#include <string>
#include <vector>

#include "controls/editbox/edit_units.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_drop_files_dialog.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "core/tw_chars.h"
#include "storage/tw_config.h"
#include "storage/tw_file.h"
#include "storage/tw_file_query.h"
#include "storage/tw_folder_list.h"
#include "system/tw_person_paths.h"

namespace {

constexpr char kDropSection[] = "Editbox";
constexpr char kDropModeKey[] = "DropMode";
// The most bytes the contents modes read in one drop: a file that would
// pass it is reported in the text instead of read.
constexpr int64_t kDropContentsLimit = 64LL * 1024 * 1024;

// What a drop mode puts in.
enum class DropWhat { Contents, Paths, Names, Links };

DropWhat drop_what(DropMode mode) {
  switch (mode) {
    case DropMode::PathsAtCaret:
    case DropMode::PathsAtEnd:
    case DropMode::PathsReplace:
      return DropWhat::Paths;
    case DropMode::NamesAtCaret:
    case DropMode::NamesAtEnd:
    case DropMode::NamesReplace:
      return DropWhat::Names;
    case DropMode::LinksAtCaret:
    case DropMode::LinksAtEnd:
    case DropMode::LinksReplace:
      return DropWhat::Links;
    default:
      return DropWhat::Contents;
  }
}

PutMode drop_where(DropMode mode) {
  switch (mode) {
    case DropMode::ContentsAtEnd:
    case DropMode::PathsAtEnd:
    case DropMode::NamesAtEnd:
    case DropMode::LinksAtEnd:
      return PutMode::AtEnd;
    case DropMode::ContentsReplace:
    case DropMode::PathsReplace:
    case DropMode::NamesReplace:
    case DropMode::LinksReplace:
      return PutMode::ReplaceAll;
    default:
      return PutMode::AtCaret;
  }
}

std::u16string drop_units(const String& wide) {
  return std::u16string(wide.w_str(), static_cast<size_t>(wide.length_wide()));
}

String drop_string(const std::u16string& units) {
  String out;
  out.append_wide(units.data(), static_cast<int>(units.size()));
  return out;
}

// A path as a person reads it, or only its last part.
std::u16string drop_person_path(const String& wide_path, bool name_only) {
  std::u16string person = path_for_person(drop_units(wide_path));
  if (!name_only) return person;
  while (person.size() > 1 && person.back() == u'/') person.pop_back();
  size_t slash = person.rfind(u'/');
  return slash == std::u16string::npos ? person : person.substr(slash + 1);
}

// Alphabetical without regard to case, ties in character order.
bool drop_line_before(const std::u16string& a, const std::u16string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = wchar_to_upper(a[i]), y = wchar_to_upper(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

// ---- Putting text in ----

bool Editbox::text_put(const String& units_in, PutMode mode) {
  if (units_in.length == 0) return false;
  String units = units_in;
  const bool wide = is_wide();
  if (!is_multi_line()) {
    // One line: trailing breaks go (unless typed in at the caret), every
    // other break becomes one blank.
    String as_wide;
    if (wide) {
      as_wide = units;
    } else if (!string_to_wide(units, &as_wide, code_page_get())) {
      return false;
    }
    std::u16string line = drop_units(as_wide);
    if (mode != PutMode::AtCaret) {
      while (!line.empty() && (line.back() == u'\r' || line.back() == u'\n')) line.pop_back();
    }
    std::u16string joined;
    for (size_t i = 0; i < line.size(); ++i) {
      char16_t c = line[i];
      if (c == u'\r' || c == u'\n') {
        if (i + 1 < line.size() && (line[i + 1] == u'\r' || line[i + 1] == u'\n') && line[i + 1] != c) ++i;
        joined.push_back(u' ');
      } else {
        joined.push_back(c);
      }
    }
    units_from(drop_string(joined), TextWidth::Wide, units);
    if (units.length == 0) return false;
  }
  switch (mode) {
    case PutMode::AtEnd: {
      undo_snapshot();
      bool done = wide ? text_append_wide(std::move(units), AppendFlag::LineBreakFirst)
                       : text_append(std::move(units), AppendFlag::LineBreakFirst);
      caret_to_end();
      return done;
    }
    case PutMode::ReplaceAll: {
      change_begin(true);
      text_replace_whole(std::move(units), text_width);
      text_changed_steps(true);
      caret_to_end();
      change_end();
      return true;
    }
    case PutMode::AtCaret:
    default:
      return text_insert(std::move(units), InsertFlag::OwnWidth, InsertSelect::CaretAfter);
  }
}

// ---- Dropped and pasted files ----

void Editbox::files_accept_set(bool on) {
  if (on) {
    edit_options.add(EditOption::AcceptsFiles);
    if (ControlHost* host = window()) host->host_files_drop_want();
  } else {
    edit_options.remove(EditOption::AcceptsFiles);
  }
}

void Editbox::drop_caret_apply() {
  if (!position_valid(drop_caret)) {
    drop_caret = -1;
    return;
  }
  int32_t at = drop_caret;
  drop_caret = -1;
  if (selection_exists() && selection_contains(at)) return;
  selection_cancel();
  caret_set(line_break_snap(at), true);
}

bool Editbox::paste_available() const {
  ControlHost* host = window();
  return host && host->host_clipboard_has_text();
}

bool Editbox::files_pasted() {
  ControlHost* host = window();
  std::vector<String> paths;
  if (!host || !host->host_clipboard_files_get(paths)) return false;
  String intro;
  intro.format_wide(u"You have pasted %d file%s into an editbox.", static_cast<int>(paths.size()),
                    paths.size() == 1 ? u"" : u"s");
  return files_drop(paths, u"Paste Files", intro.w_str(), &g_picture_paste, DropFlag::Pasted);
}

bool Editbox::files_drop(const std::vector<String>& wide_paths, const char16_t* title, const char16_t* intro,
                         Picture* picture, FlagWord<DropFlag> flags) {
  if (!files_accepted() || !edit_rules().writable) return false;
  ControlRef self(this);
  if (files_dropped_hook(wide_paths, flags) || !self.alive() || wide_paths.empty()) return true;
  drop_caret_apply();
  DropMode mode = drop_mode;
  if (mode == DropMode::Ask) {
    DropFilesQuestion question;
    question.title = title ? title : u"Drop Files";
    question.intro = intro ? intro : u"";
    question.picture = picture ? picture : &g_picture_drop;
    question.selection = selection_exists() && !selection_empty();
    question.editbox_empty = text_units() == 0;
    int32_t remembered = global_int_get(kDropSection, kDropModeKey, 0);
    if (remembered < 0 || remembered > static_cast<int32_t>(DropMode::LinksReplace) ||
        remembered == static_cast<int32_t>(DropMode::Ask)) {
      remembered = 0;
    }
    question.mode = static_cast<DropMode>(remembered);
    WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
    bool accepted = drop_files_ask(owner, question);
    if (!self.alive() || !accepted) return true;
    mode = question.mode;
    global_int_set(kDropSection, kDropModeKey, static_cast<int32_t>(mode));
  } else if (selection_exists() && !selection_empty()) {
    // With a selection the end modes put the list over it.
    if (mode == DropMode::PathsAtEnd) mode = DropMode::PathsAtCaret;
    if (mode == DropMode::NamesAtEnd) mode = DropMode::NamesAtCaret;
    if (mode == DropMode::LinksAtEnd) mode = DropMode::LinksAtCaret;
  }
  const DropWhat what = drop_what(mode);
  const PutMode where = drop_where(mode);
  const bool wide = is_wide();
  auto own_width = [&](const std::u16string& s) {
    String units;
    units_from(drop_string(s), TextWidth::Wide, units);
    return units;
  };

  if (what == DropWhat::Contents) {
    String joined;
    int64_t budget = kDropContentsLimit;
    for (size_t i = 0; i < wide_paths.size(); ++i) {
      const String& path = wide_paths[i];
      FileInfo info;
      FileResult result = kFileSuccess;
      String bytes;
      if (!info.lookup_w(path, true)) {
        result = kFileNotFound;
      } else if (info.is_folder()) {
        result = kFileIsFolder;
      } else if (info.attributes & FILE_ATTRIBUTE_SYSTEM) {
        // A device or a pipe: reading it might never end.
        result = kFileAccessDenied;
      } else if (info.size > budget) {
        result = kFileTooLarge;
      } else {
        result = file_load_w(path.w_str(), &bytes);
        if (result == kFileSuccess && bytes.length > budget) result = kFileTooLarge;
      }
      String units;
      if (result == kFileSuccess) {
        budget -= bytes.length;
        bool converted = wide ? bom_string_to_wide(bytes, &units, code_page_get())
                              : any_text_to_code_page(bytes, &units, code_page_get(), "?", 0);
        if (!converted) result = kFileReadFailed;
      }
      if (result != kFileSuccess) {
        String reason;
        file_result_text_w(&reason, result);
        std::u16string failure = u"\r\n\r\nFailed to open file \"" + path_for_person(drop_units(path)) +
                                 u"\"\r\nError code ";
        for (char c : std::to_string(result)) failure.push_back(static_cast<char16_t>(c));
        failure += u": " + drop_units(reason) + u"\r\n\r\n";
        units = own_width(failure);
      } else if (i + 1 < wide_paths.size() && units.length > 0) {
        int32_t last =
            wide ? units.w_str()[units.length_wide() - 1] : static_cast<unsigned char>(units.data[units.length - 1]);
        if (last != '\r' && last != '\n') units.append_string(own_width(u"\r\n"));
      }
      joined.append_string(units);
    }
    text_put(joined, where);
    return true;
  }

  // Names, paths and links: a folder stands for its files when asked.
  std::vector<String> items;
  for (const String& path : wide_paths) {
    if (dropped_folders_expand() && folder_exists_w(path.w_str())) {
      String pattern = path;
      if (pattern.length_wide() > 0 && pattern.w_str()[pattern.length_wide() - 1] != u'\\') pattern.append_wide(u"\\");
      pattern.append_wide(u"*.*");
      VectorSink<String> sink{&items, static_cast<int>(items.size())};
      folder_list_paths_w(pattern, collection_sink<String>(sink), kListRecursive | kListSortByName | kListAppend,
                          nullptr, nullptr);
    } else {
      items.push_back(path);
    }
  }
  std::vector<std::u16string> lines;
  lines.reserve(items.size());
  for (const String& item : items) {
    lines.push_back(what == DropWhat::Links ? file_link_for(drop_units(item))
                                            : drop_person_path(item, what == DropWhat::Names));
  }
  if (lines.empty()) return true;
  if (!wide && text_units() == 0 && what != DropWhat::Links && drop_option() && !edit_width_veto(TextWidth::Wide)) {
    // An empty 8-bit editbox that offers Unicode takes names it could not
    // hold as UTF-16.
    for (const std::u16string& line : lines) {
      if (text_beyond_code_page(drop_string(line), code_page_get())) {
        text_replace_whole(String(), TextWidth::Wide);
        break;
      }
    }
  }
  if (lines.size() > 1) std::sort(lines.begin(), lines.end(), drop_line_before);
  std::u16string list;
  const bool one_a_line = edit_options3.has(EditOption3::DropLinesKept);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && !one_a_line) list.push_back(u';');
    list += lines[i];
    if (one_a_line) list += u"\r\n";
  }
  String units = own_width(list);
  if (where == PutMode::ReplaceAll) {
    text_put(units, PutMode::ReplaceAll);
    return true;
  }
  if (where == PutMode::AtEnd) caret_to_end();
  text_insert(std::move(units), InsertFlag::OwnWidth, InsertSelect::CaretAfter);
  return true;
}
