// Choosing one file among the matches of a wildcard path: none is an
// error, one is taken, several are offered newest first.
#include <algorithm>
#include <vector>

#include "core/tw_list.h"
#include "storage/tw_file_date.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_choice_window.h"

namespace {

// Turns a path whose last part may hold wildcards into the path of one file, written back into the
// caller's own string. A path without wildcards passes through untouched and is not checked for
// existence. Otherwise the matches become "time stamp, tab, name" lines, which serve as sort key,
// as the text offered to the user and as the source of the name put back. When nothing matches or
// the user cancels, the path is freed, so a false result leaves no pattern behind.
bool match_has(const String& text, char16_t c) {
  for (int i = 0; i < text.length_wide(); ++i)
    if (text.w_str()[i] == c) return true;
  return false;
}

}  // namespace

bool file_match_choose(WindowBase* owner, String* path, FlagWord<MatchFlag> flags, const char16_t* title,
                       const char16_t* prompt, Picture* picture) {
  // Only the first "?" is widened, and only without a "*": "a?b?.txt" becomes "a*b?.txt".
  if (flags.has(MatchFlag::QuestionAsStar) && match_has(*path, u'?') && !match_has(*path, u'*')) {
    char16_t* p = path->wdata();
    for (int i = 0; i < path->length_wide(); ++i) {
      if (p[i] == u'?') {
        p[i] = u'*';
        break;
      }
    }
  }
  if (!match_has(*path, u'*') && !match_has(*path, u'?')) return true;
  FileFinder finder;
  finder.utc = false;
  List<FileInfo> found;
  finder.list_w(*path, found, 0);
  std::vector<FileInfo> infos(static_cast<size_t>(found.count));
  if (found.count > 0) found.copy_to(infos.data());
  std::vector<String> entries;
  for (const FileInfo& info : infos) {
    if (info.is_folder()) continue;
    DateTime when;
    file_date_to_datetime(info.modified, &when);
    String stamp8;
    when.format(stamp8, "yy/mm/dd HH:ii:ss");
    String entry;
    path_to_wide(stamp8, &entry);
    entry.append_wchar(u'\t');
    String name;
    path_name_w(info.name, &name);
    entry.append_string(name);
    entries.push_back(entry);
  }
  if (entries.empty()) {
    String text;
    text.assign_wide(u"No files were found.");
    button_message_show(owner, picture, u"Error", text, {u"OK"});
    path->free();
    return false;
  }
  // Newest first: the time stamp leads each entry.
  std::sort(entries.begin(), entries.end(),
            [](const String& a, const String& b) { return a.compare_string_wide(b) > 0; });
  // Stays 0 when no window is shown, which picks the first entry after the sort.
  int chosen = 0;
  if (entries.size() > 1 && !flags.has(MatchFlag::Newest)) {
    ChoiceWindow choice;
    if (!choice.choose(owner, title ? title : u"Choose File", prompt ? prompt : u"Choose the file to open.", entries,
                       &chosen,
                       ChoiceFlag::Wide | ChoiceFlag::HeadingLarge | ChoiceFlag::HeadingStyleA |
                           ChoiceFlag::HeadingSpaced | ChoiceFlag::KeepClose)) {
      path->free();
      return false;
    }
  }
  const String& entry = entries[static_cast<size_t>(chosen)];
  // The stamp holds no tab, so the first one ends it: in "24/05/01 10:00:00", tab, "A.txt" it is
  // at 17 and the name starts at 18.
  int tab = 0;
  while (tab < entry.length_wide() && entry.w_str()[tab] != u'\t') ++tab;
  String name;
  name.assign_wide(entry.w_str() + tab + 1, entry.length_wide() - tab - 1);
  path_name_ext_replace_w(path, name.w_str());
  return true;
}
