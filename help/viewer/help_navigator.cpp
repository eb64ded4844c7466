// The help viewer's navigation: documents, topics, places, history,
// hyperlinks, lookups and favourites.
#include <algorithm>
#include <cstring>

#include "core/tw_codepage_convert.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "help/reader/tw_kpx_compiled.h"
#include "help/viewer/tw_help_navigator.h"
#include "storage/tw_file.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_person_paths.h"

namespace {

// rest is written only on a match: "s:Intro" with the prefix "s:" leaves "Intro" in it.
bool nav_starts(const String& text, const char* prefix, String* rest) {
  size_t n = strlen(prefix);
  if (static_cast<size_t>(text.length) < n || strncmp(text.c_str(), prefix, n) != 0) return false;
  if (rest) *rest = String(text.c_str() + n, text.length - static_cast<int>(n));
  return true;
}

bool nav_starts_nocase(const String& text, const char* prefix) {
  size_t n = strlen(prefix);
  return static_cast<size_t>(text.length) >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

String nav_wide_of(const String& text) {
  String wide;
  multibyte_to_wide(text.c_str(), text.length, &wide, 1252);
  return wide;
}

// A message with one or two texts put in its "%s" places: the paths as a
// person writes them.
String nav_message(const char16_t* format, const String& first, const String& second = String()) {
  String out;
  const String* parts[] = {&first, &second};
  int next = 0;
  // Inserted text is not scanned again, so a "%s" inside a path stays as it is. Once both parts
  // are used, a further "%s" is copied literally.
  for (const char16_t* p = format; *p; ++p) {
    if (p[0] == u'%' && p[1] == u's' && next < 2) {
      out.append_string(*parts[next++]);
      ++p;
    } else {
      out.append_wchar(*p);
    }
  }
  return out;
}

// Where a byte offset of a source stands, as a compiler names it: the
// line and the column, both from 1 (CR LF, LF CR, CR and LF each end a
// line, as the compiler reads them).
void nav_line_column(const String& source, int offset, int* line, int* column) {
  *line = 1;
  int start = 0;
  const int end = std::min(std::max(offset, 0), source.length);
  for (int i = 0; i < end; ++i) {
    const char c = source.data[i];
    if (c != '\r' && c != '\n') continue;
    // Two different end characters in a row make one line end, while two alike make two, so LF LF
    // leaves an empty line between.
    if (i + 1 < source.length && (source.data[i + 1] == '\r' || source.data[i + 1] == '\n') &&
        source.data[i + 1] != c) {
      ++i;
    }
    ++*line;
    start = i + 1;
  }
  *column = end - start + 1;
}

bool nav_same_path(const String& a, const String& b) {
  // Compares spelling only, ignoring case for A to Z alone; two spellings of one file that differ
  // otherwise count as different documents.
  if (a.length_wide() != b.length_wide()) return false;
  for (int i = 0; i < a.length_wide(); ++i) {
    char16_t x = a.w_str()[i], y = b.w_str()[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Empty text counts as blank too.
bool help_text_blank(const String& text) {
  for (int i = 0; i < text.length; ++i) {
    char c = text.c_str()[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

String help_document_path(const String& path) {
  // A relative name is taken from the program's folder, or stays relative when the program path
  // cannot be had. The source extension is added only to a name that has none.
  String full = path;
  if (!path_is_absolute_w(full.w_str())) {
    String program;
    if (program_path_get_w(&program)) {
      path_file_name_remove_w(&program);
      path_append_w(&program, path.w_str());
      full = program;
    }
  }
  if (path_extension_find_w(full) < 0) full.append_wide(kHelpSourceExtension);
  return full;
}

HelpNavigator::HelpNavigator() = default;

bool HelpNavigator::document_take(const String& path, const String& bytes) {
  document.topics.clear();
  // With -1 here, the topic_show(1) that open_document makes next is not mistaken for a request
  // for the topic already shown.
  current_ = -1;
  // Files the document loads lie beside it.
  String folder = path;
  path_file_name_remove_w(&folder);
  path_from_wide(folder, &document.folder);
  bool ok = true;
  // A kpxc file gives its topics now; a source file is only stored, and its topics stay empty
  // until topic_display compiles it.
  if (path_extension_is_w(path, u"kpxc")) {
    Streng stream;
    stream.buffer = bytes;
    ok = compiled_document_load(&document, &stream);
    document.source_text.clear();
  } else {
    // The canvas is carried across reset because topic_display refuses to compile without one.
    Canvas* canvas = document.canvas;
    document.reset();
    document.canvas = canvas;
    document.source_text_set(bytes);
  }
  // reset cleared the folder with the rest.
  path_from_wide(folder, &document.folder);
  if (!ok) {
    // The earlier document is gone by now. If its path stayed, open_document would take a later
    // request for it as already open and load nothing.
    document_path_.free();
    companion_path_.free();
    return false;
  }
  document_path_ = path;
  companion_path_ = help_companion_path(path);
  panes_fill();
  return true;
}

void HelpNavigator::settings_load() {
  // Starting from defaults keeps the previous document's values from showing through where the
  // companion file sets nothing.
  settings = HelpViewerSettings();
  help_settings_load(companion_path_, &settings, settings_parts);
  favourites_ = settings.favourites;
  settings_loaded();
}

bool HelpNavigator::settings_save() {
  settings_saving();
  // Copied in after settings_saving, so the working list wins over whatever that hook left in
  // settings.
  settings.favourites = favourites_;
  return help_settings_save(companion_path_, settings, settings_parts);
}

bool HelpNavigator::open_document(const String& given) {
  String path = help_document_path(given);
  // A document already open succeeds without moving the view. history_go relies on this for places
  // within the same document.
  if (!document_path_.is_empty() && nav_same_path(path, document_path_)) return true;
  String bytes;
  // The file is read before anything is given up, so a failed load leaves the open document in
  // place.
  FileResult result = file_load_w(path.w_str(), &bytes);
  if (result != kFileSuccess) {
    String reason;
    file_result_text_w(&reason, result);
    message(nav_message(u"Error:  failed to open document \"%s\".\r\n\r\n%s", path_for_person(path), reason),
            "Open Failed");
    return false;
  }
  if (!document_take(path, bytes)) {
    message(nav_message(u"Error:  the file \"%s\" is corrupt.", path_for_person(path)), "File Error");
    return false;
  }
  // The place being left can no longer be recorded here, as current_ and the path have already
  // changed; a caller that wants it in the history pushes it before the call, as follow_hyperlink
  // does.
  topic_show(1, HelpGo::NoHistory);
  return true;
}

// Settings worth keeping must be saved before this call, because it drops both the favourites and
// the companion path that settings_save writes to.
void HelpNavigator::document_close() {
  current_ = -1;
  history_.clear();
  favourites_.clear();
  Canvas* canvas = document.canvas;
  document.source_text.clear();
  document.reset();
  document.canvas = canvas;
  document_path_.free();
  companion_path_.free();
  // The next document prints as the defaults say until its own settings
  // are read.
  settings.printer = HelpPrintSettings();
  panes_clear();
  buttons_refresh();
}

String HelpNavigator::current_title() const {
  const KPXTopic* t = document.topic(current_);
  return t ? t->title : String();
}

bool HelpNavigator::topic_display(int t) {
  if (t < 0) return false;
  if (document.topics.count == 0) {
    // A source document is compiled when its first topic is shown. One
    // that stops on an error shows the topics before it, and says where.
    if (!document.canvas) return false;
    if (!compile_document(&document)) {
      compile_failure_report();
      if (document.topics.count == 0) return false;
    }
    panes_fill();
  }
  // open_document asks for topic 1. A document that has topic 0 alone lacks it, so current_ is
  // corrected to 0 and that topic is shown.
  if (!document.topic(t)) {
    t = 0;
    current_ = 0;
  }
  if (!document.topic(t)) return false;
  return topic_render(t);
}

void HelpNavigator::compile_failure_report() {
  // The error that stopped the compiler is the last one it noted.
  const KPXCompilerWarning* w = document.warnings.count > 0 ? document.warnings.at_or_null(document.warnings.count - 1)
                                                            : nullptr;
  String where = document_path_.length_wide() > 0 ? path_for_person(document_path_) : nav_wide_of(String("document"));
  // The line and column appear only when the warning has a position and the source is at hand, as
  // in "name:12:3: error: ..."; otherwise the document's name stands alone.
  if (w && w->position >= 0 && document.source) {
    int line = 0, column = 0;
    nav_line_column(document.source->buffer, w->position, &line, &column);
    where.append_wide(u":");
    where.append_int_wide(line);
    where.append_wide(u":");
    where.append_int_wide(column);
  }
  where.append_wide(u": error: ");
  where.append_string(nav_wide_of(w ? w->message : String("The document cannot be compiled.")));
  String text = nav_message(u"The document cannot be compiled; only what comes before the error is shown.\r\n\r\n%s",
                            where);
  message(text, "Compile Error");
}

bool HelpNavigator::topic_show(int t, HelpGo flags) {
  if (!navigation_enabled() || document.not_ready) return false;
  // Topic 0 can be asked for only while the document has at most one topic; with more, numbering
  // effectively starts at 1, and stepping back from 1 fails.
  if (t < 1 && !(t == 0 && document.topics.count <= 1)) return false;
  if (t == current_) return true;
  // Must come before current_ changes, since history_push records the topic and scroll position
  // being left.
  if (!help_go_has(flags, HelpGo::NoHistory)) history_push();
  current_ = t;
  if (!topic_display(t)) {
    // If the number stayed, a second attempt would match current_ and report success with nothing
    // shown.
    current_ = -1;
    return false;
  }
  view_scroll_to(0);
  topic_shown();
  buttons_refresh();
  return true;
}

bool HelpNavigator::topic_step(int delta) { return topic_show(current_ + delta, HelpGo::None); }

bool HelpNavigator::location_show(int y, int t, HelpGo flags) {
  if (!navigation_enabled()) return false;
  // The place is recorded once here, and topic_show is told not to repeat it. A jump within the
  // current topic is recorded as well, although topic_show then returns at once.
  if (!help_go_has(flags, HelpGo::NoHistory)) history_push();
  if (!topic_show(t, HelpGo::NoHistory)) return false;
  // Scrolls last, because topic_show goes to the top when it changes topic.
  view_scroll_to(y);
  return true;
}

bool HelpNavigator::lookup_fail(HelpGo flags, const char* format, const String& text) {
  // The failure is silent unless Report is set; either way the result is false, so callers can
  // return it directly.
  if (help_go_has(flags, HelpGo::Report)) {
    String wide_format = nav_wide_of(String(format));
    message(nav_message(wide_format.w_str(), nav_wide_of(text)), "Error");
  }
  return false;
}

bool HelpNavigator::keyword_show(const String& keyword, HelpGo flags) {
  if (help_text_blank(keyword)) return false;
  if (const KPXIndexKeyword* k = document.index_find(keyword)) return location_show(k->y, k->topic, flags);
  return lookup_fail(flags, "The keyword \"%s\" does not appear in the index.", keyword);
}

bool HelpNavigator::section_show(const String& name, HelpGo flags) {
  if (help_text_blank(name)) return false;
  if (const KPXSection* s = document.section_find(name)) return location_show(s->start_y, s->start_topic, flags);
  return lookup_fail(flags, "There is no section named \"%s\".", name);
}

bool HelpNavigator::toc_entry_show(const String& text, HelpGo flags) {
  if (help_text_blank(text)) return false;
  if (const KPXTOCKeyword* k = document.contents_find(text)) return location_show(k->y, k->topic, flags);
  return lookup_fail(flags, "There is no Table of Contents entry for \"%s\".", text);
}

bool HelpNavigator::follow_hyperlink(const String& link, HelpGo flags) {
  String rest;
  // These short prefixes must match in case, unlike the web and mail ones below: "S:Intro" is not
  // a section link and ends up as invalid.
  if (nav_starts(link, "i:", &rest)) return keyword_show(rest, flags);
  if (nav_starts(link, "s:", &rest)) return section_show(rest, flags);
  if (nav_starts_nocase(link, "mailto:") || nav_starts_nocase(link, "http:") || nav_starts_nocase(link, "https:"))
    return external_open(link);
  if (nav_starts(link, "file:", &rest)) {
    if (!help_go_has(flags, HelpGo::NoHistory)) history_push();
    String inner;
    const char* semicolon = strchr(rest.c_str(), ';');
    // Only the first semicolon divides, so "file:guide;s:Intro" opens guide and then follows
    // "s:Intro" in it.
    if (semicolon) {
      int at = static_cast<int>(semicolon - rest.c_str());
      inner = String(semicolon + 1, rest.length - at - 1);
      rest = String(rest.c_str(), at);
    }
    // A Linux path names its file as the person wrote it.
    String path = path_from_person(nav_wide_of(rest));
    if (!open_document(path)) return false;
    // The result is not used: once the file is open the link counts as followed, even if the inner
    // target is not found. NoHistory keeps the jump from adding a second entry.
    if (!inner.is_empty()) follow_hyperlink(inner, flags | HelpGo::NoHistory);
    contents_locate();
    buttons_refresh();
    return true;
  }
  if (nav_starts(link, "toc:", &rest)) return toc_entry_show(rest, flags);
  if (nav_starts(link, "topic:", &rest)) return topic_show(rest.to_int(), flags);
  return lookup_fail(flags, "The hyperlink \"%s\" is invalid.", link);
}

void HelpNavigator::history_push() {
  if (document.not_ready || current_ < 0) return;
  KPXHistoryItem place;
  place.y = view_y();
  place.topic = current_;
  place.path = document_path_;
  history_.push(place);
  buttons_refresh();
}

bool HelpNavigator::history_go(int a) {
  KPXHistoryItem place = history_.at(a);
  if (!place.path.is_empty() && !open_document(place.path)) return false;
  // NoHistory matters here, as a push cuts off the entries after the cursor, and moving back would
  // lose the way forward.
  bool ok = location_show(place.y, place.topic, HelpGo::NoHistory);
  contents_locate();
  buttons_refresh();
  return ok;
}

bool HelpNavigator::history_back() {
  int a = history_.back_index();
  if (a < 0) return false;
  // Past the end, the current place is not yet an entry, so it is added for forward to return to.
  // With A and B stored and C shown, a is 1; the push makes A, B, C, the cursor moves to B, and
  // forward then finds C at 2.
  if (history_.cursor() == history_.count()) history_push();
  history_.cursor_set(a);
  return history_go(a);
}

bool HelpNavigator::history_forward() {
  int a = history_.forward_index();
  if (a < 0) return false;
  history_.cursor_set(a);
  return history_go(a);
}

bool HelpNavigator::favourite_add(int* index) {
  String title = current_title();
  if (help_text_blank(title)) return false;
  auto same = [&](const String& f) { return f.equals(title); };
  auto found = std::find_if(favourites_.begin(), favourites_.end(), same);
  if (found != favourites_.end()) {
    // A title already in the list yields its index along with false, so the caller can still point
    // to it.
    if (index) *index = static_cast<int>(found - favourites_.begin());
    beep();
    return false;
  }
  favourites_.push_back(title);
  std::sort(favourites_.begin(), favourites_.end(),
            [](const String& a, const String& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  // Searched again because sorting may have moved the new title away from the end.
  found = std::find_if(favourites_.begin(), favourites_.end(), same);
  if (index) *index = static_cast<int>(found - favourites_.begin());
  return true;
}

// Favourites are topic titles looked up as contents entries, so one that has no such entry gives
// the error message.
bool HelpNavigator::favourite_open(const String& text) { return toc_entry_show(text, HelpGo::Report); }

String HelpNavigator::topic_plain_text() const {
  if (current_ < 0) return String();
  return document.topic_text(current_);
}

bool HelpNavigator::speech_text(const String& selected, String* out) const {
  *out = selected.is_empty() ? topic_plain_text() : selected;
  // A selection of blanks alone gives false and does not fall back to the topic's text; out is
  // written in either case.
  return !help_text_blank(*out);
}
