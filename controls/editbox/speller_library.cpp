// The spell checker's binding: finding, loading and binding the library,
// opening it with a language for a window, the word wrappers and the
// counters of the spell check, and the spell check of a window's balloon
// texts.
#include <algorithm>
#include <utility>

#include "controls/control/tw_control.h"
#include "controls/editbox/tw_speller.h"
#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_text_window.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_file.h"
#include "storage/tw_ini.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_message_pump.h"
#include "window/tw_error_box.h"
#include "window/tw_message_box_hook.h"

namespace {

// Binds a spell checking library at run time and wraps its functions for the rest of the program.
// One shared library object holds the function pointers; opening it loads the module, fills them
// in and requires only the language loader, so the wrappers test the pointer they need.
// speller_open has to succeed before words can be checked, since it also loads the language. Words
// come in as UTF-16 and are converted to the ANSI code page, and the searches and word functions
// keep shared counters. The balloon check gathers control texts, searches them and shows a report.
constexpr int32_t kSpellerUtf8 = 65001;
// This code is returned when the library lacks the language loader; speller_error_text turns it
// into the message about the missing function link.
constexpr int kSpellerMissingEntry = -6;
constexpr char kSpellerTitle[] = "Spell Check";

SpellerCounters g_speller_counters;

String& speller_folder_override() {
  static String* folder = new String();
  return *folder;
}

// The UTF-8 form of a UTF-16 path, as the module loader takes it.
String speller_path_utf8(const String& wide) {
  String out;
  wide_string_to_multibyte(wide, &out, kSpellerUtf8, nullptr, 0);
  return out;
}

// A UTF-16 word in the code page; false when a character had no place in
// it (it came out as "?").
bool speller_word_narrow(const String& wide, String& out, bool test_unmapped) {
  // Unmapped characters become "?", which is what the counting below relies on.
  if (!wide_string_to_multibyte(wide, &out, kCodePageAnsi, "?", 0)) return false;
  if (!test_unmapped) return true;
  // Question marks the word had of its own are not a loss.
  int own = 0, now = 0;
  for (int i = 0; i < wide.length_wide(); ++i) own += wide.wdata()[i] == u'?';
  for (int i = 0; i < out.length; ++i) now += out.data[i] == '?';
  // More question marks than before mean a loss. A word with one "?" of its own and one unmapped
  // character goes from 1 to 2 and is refused; one whose characters all fit keeps its count.
  return own == now;
}

// The address starts as null, so a function the module does not export leaves a null slot instead
// of stopping the binding. Each wrapper must therefore test its slot before the call.
template <class Pointer>
void speller_bind(DynamicLibrary& library, const char* name, Pointer& slot) {
  void* address = nullptr;
  library.function_get(name, &address);
  slot = reinterpret_cast<Pointer>(address);
}

}  // namespace

// ---- The library ----

SpellerLibrary& speller_library() {
  static SpellerLibrary* library = new SpellerLibrary();
  return *library;
}

bool SpellerLibrary::open() {
  // Opening again is harmless: a loaded module is kept with its bound functions.
  if (module) return true;
  String path = speller_path_utf8(speller_dll_path_get());
  if (!load(path.c_str(), 0)) return false;
  speller_bind(*this, "sc_load", sc_load);
  speller_bind(*this, "sc_save", sc_save);
  speller_bind(*this, "sc_is_misspelled", sc_is_misspelled);
  speller_bind(*this, "sc_find_misspelling", sc_find_misspelling);
  speller_bind(*this, "sc_find_misspelling_w", sc_find_misspelling_w);
  speller_bind(*this, "sc_find_similar", sc_find_similar);
  speller_bind(*this, "sc_import", sc_import);
  speller_bind(*this, "sc_export", sc_export);
  speller_bind(*this, "sc_add_word", sc_add_word);
  speller_bind(*this, "sc_add_ignore", sc_add_ignore);
  speller_bind(*this, "sc_free", sc_free);
  speller_bind(*this, "sc_load_language", sc_load_language);
  speller_bind(*this, "sc_set_char_inclusion", sc_set_char_inclusion);
  speller_bind(*this, "sc_get_language", sc_get_language);
  speller_bind(*this, "sc_spell_check", sc_spell_check);
  speller_bind(*this, "sc_version", sc_version);
  speller_bind(*this, "sc_anagrams_build", sc_anagrams_build);
  speller_bind(*this, "sc_words_count", sc_words_count);
  // Without the language loader the library is of no use, so it is closed again. Any other
  // function may be absent after a successful open.
  if (sc_load_language) return true;
  close();
  return false;
}

// The slots point into the module's code, so they are cleared together with unloading it; a
// wrapper called later then sees null instead of a stale address. A newly bound function must be
// added here too.
void SpellerLibrary::close() {
  sc_load = sc_save = sc_import = sc_export = sc_set_char_inclusion = sc_spell_check = sc_anagrams_build =
      sc_words_count = nullptr;
  sc_is_misspelled = sc_add_word = sc_add_ignore = nullptr;
  sc_find_misspelling = nullptr;
  sc_find_misspelling_w = nullptr;
  sc_find_similar = nullptr;
  sc_free = nullptr;
  sc_load_language = nullptr;
  sc_get_language = nullptr;
  sc_version = nullptr;
  free();
}

bool SpellerLibrary::is_installed() {
  if (module) return true;
  String path = speller_path_utf8(speller_dll_path_get());
  // The test load uses a separate object, so the shared library stays closed and unbound. A true
  // result means the module can be loaded, not that its functions are there.
  DynamicLibrary probe;
  if (!probe.load(path.c_str(), 0)) return false;
  probe.free();
  return true;
}

int SpellerLibrary::load_language(int id) { return sc_load_language ? sc_load_language(id, 0) : kSpellerMissingEntry; }

// With no function bound the result is -1, which speller_open also uses to ask for the language
// from the settings.
int SpellerLibrary::language_get() { return sc_get_language ? sc_get_language() : -1; }

String SpellerLibrary::version_get() {
  const char* v = sc_version ? sc_version() : nullptr;
  return String(v ? v : "1.0");
}

bool SpellerLibrary::takes_wide() {
  String v = version_get();
  // atoi reads only the leading number, so "4.2" gives 4. The stand-by text "1.0" gives 1 and
  // rules out wide searches, which also need the wide function to be bound.
  int major = std::atoi(v.c_str());
  return major >= 4 && sc_find_misspelling_w;
}

// ---- Where it is ----

String speller_folder_get() {
  // An empty override means that none is set, and the program's own folder is used. Passing an
  // empty folder to speller_folder_set therefore restores the default.
  if (speller_folder_override().length) return speller_folder_override();
  String folder;
  program_folder_get_w(&folder);
  return folder;
}

void speller_folder_set(const String& wide_folder) { speller_folder_override() = wide_folder; }

String speller_dll_path_get() {
  String folder = speller_folder_get(), path;
  path_join_w(&path, folder.length ? folder.w_str() : u"", kSpellerLibraryName);
  return path;
}

String speller_ini_path_get() {
  String folder = speller_folder_get(), path;
  path_join_w(&path, folder.length ? folder.w_str() : u"", kSpellerIniName);
  return path;
}

String speller_error_text(int code) {
  static constexpr const char* kTexts[] = {
      "Speller.ini is missing.",
      "The spell checking language ID does not exist.",
      "The language configuration string is empty.",
      "The language configuration string must contain a colon.",
      "The language configuration does not list any files.",
      "The speller.dll function link does not exist.",
      "Failed to load the language file.",
      "The dictionary file is corrupt.",
  };
  if (code >= 0) return String(file_result_text(static_cast<FileResult>(code)));
  // Codes -1 to -8 index the table as -code - 1: -1 picks entry 0, -6 entry 5 and -8 entry 7. Zero
  // and above are read as file results, so a new text needs this bound changed as well.
  if (code >= -8) return String(kTexts[-code - 1]);
  return String("Unknown Error!");
}

bool speller_word_char(int c) {
  // The range test comes first. A byte above 127 held in a signed char arrives negative and is
  // refused, so callers must pass it as unsigned.
  if (c < 0 || c > 255) return false;
  // Apostrophe and hyphen count as word characters, so "don't" is not split.
  if (c == '\'' || c == '-') return true;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F) return true;
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD9 && c <= 0xF6) || c >= 0xF8;
}

SpellerCounters& speller_counters() { return g_speller_counters; }

void speller_counters_reset() { g_speller_counters = SpellerCounters(); }

// ---- Opening it for a window ----

bool speller_offer_download(WindowBase* owner) {
  SpellerLibrary& library = speller_library();
  // True is returned only when the module is already there. Agreeing to open the website still
  // gives false, because nothing has been installed yet.
  if (library.is_installed()) return true;
  if (!control_services().speller_download_known()) {
    error_box_show(owner, nullptr, "The spell checker module is not installed.", "Spell Checker");
    return false;
  }
  // An owner that no longer exists cannot be asked, which counts as "no".
  bool yes = WindowBase::is_alive(owner)
                 ? owner->yes_no("The spell checker module is not installed.  Would you like to open the website "
                                 "where it can be downloaded?",
                                 "Spell Checker")
                 : false;
  if (yes) control_services().speller_download_open(owner);
  return false;
}

bool speller_open(WindowBase* owner, int language) {
  if (language == -1) language = setting_int_get(kSettingSC_Language);
  SpellerLibrary& library = speller_library();
  // With the wanted language already loaded, the busy window and the reload are skipped.
  if (library.is_open() && library.language_get() == language) return true;
  if (!library.is_open() && !library.is_installed()) {
    speller_offer_download(owner);
    return false;
  }
  bool busy = control_services().busy_open(owner, kSpellerTitle, "Opening the spell checker...") == ServiceResult::Done;
  bool opened = library.open();
  // The error stays 0 when the module did not open, because that failure has its own message
  // below.
  int error = opened ? library.load_language(language) : 0;
  message_queue_pump();
  // The busy window closes before either error box is shown.
  if (busy) control_services().busy_close();
  if (!opened) {
    error_box_show(owner, nullptr, "Failed to open the spell checker DLL.", nullptr);
    return false;
  }
  if (error != 0) {
    String text("Failed to load the spell checker language.\r\n");
    text.append_string(speller_error_text(error));
    String wide;
    string_to_wide(text, &wide, kCodePageAnsi);
    // Code -1 says that the ini file is missing, so the path where it was expected is added. The
    // message is made wide first because that path is UTF-16.
    if (error == -1) {
      wide.append_wide(u"\r\n");
      wide.append_string(speller_ini_path_get());
    }
    error_box_show_wide(owner, nullptr, wide.w_str(), nullptr);
    return false;
  }
  return true;
}

void speller_languages_enumerate(const std::function<void(const String&)>& callback) {
  String ini = speller_ini_path_get();
  String file = speller_path_utf8(ini);
  file.replace_range(0, 0, "|", 1);
  int count = ini_int_get("Languages", "NumLanguages", 0, file);
  for (int i = 0; i < count; ++i) {
    String value;
    std::string key = "Language" + std::to_string(i);
    // A gap in the numbering skips that entry only; the loop still goes on to the stored count.
    if (!ini_string_get(&value, "Languages", key.c_str(), file)) continue;
    int colon = value.find_char(':');
    if (colon < 0) continue;
    // The name is the part before the first colon, trimmed: "English : a.dic" gives "English".
    // Entries without a colon or with an empty name are not reported.
    value.set_length(colon);
    value.trim_left_whitespace();
    value.trim_right_whitespace();
    if (value.length) callback(value);
  }
}

// ---- Words ----

bool speller_word_ignore(const String& wide_word) {
  SpellerLibrary& library = speller_library();
  String narrow;
  // A word that loses characters in the code page is refused, as the library would otherwise
  // receive a different word with "?" in it. The counter rises only after this test and the call.
  if (!speller_word_narrow(wide_word, narrow, true) || narrow.length == 0) return false;
  if (!library.sc_add_ignore) return false;
  library.sc_add_ignore(narrow.c_str(), narrow.length, 0);
  ++g_speller_counters.ignored;
  return true;
}

bool speller_word_add(const String& wide_word) {
  SpellerLibrary& library = speller_library();
  String narrow;
  if (!speller_word_narrow(wide_word, narrow, true) || narrow.length == 0) return false;
  if (!library.sc_add_word || !library.sc_add_word(narrow.c_str(), narrow.length, 0)) return false;
  ++g_speller_counters.added;
  return true;
}

bool speller_word_is_misspelled(const String& wide_word) {
  SpellerLibrary& library = speller_library();
  String narrow;
  // A word that cannot be put to the library counts as misspelled, and so does any word when the
  // function is missing.
  if (!speller_word_narrow(wide_word, narrow, true) || narrow.length == 0) return true;
  if (!library.sc_is_misspelled) return true;
  return library.sc_is_misspelled(narrow.c_str(), narrow.length, 0) != 0;
}

void speller_suggestions_get(const String& wide_word, std::vector<String>& out) {
  out.clear();
  SpellerLibrary& library = speller_library();
  String narrow;
  // Lost characters are accepted here, unlike in the other word functions, because a word with "?"
  // in it can still be used to look for similar ones.
  if (!library.sc_find_similar || !speller_word_narrow(wide_word, narrow, false) || narrow.length == 0) return;
  char* block = library.sc_find_similar(narrow.c_str(), narrow.length, 0);
  if (!block) return;
  // The block holds strings one after another and ends with an empty one. For "cat" and "car" the
  // steps are 4 bytes each, and the next zero byte ends the loop.
  for (const char* p = block; *p; p += std::strlen(p) + 1) {
    String wide;
    multibyte_to_wide(p, INT_MAX, &wide, kCodePageAnsi);
    out.push_back(std::move(wide));
  }
  // The library allocated the block, so it must also release it. The suggestions were converted
  // into strings of their own before this.
  if (library.sc_free) library.sc_free(block);
}

int speller_find(const String& narrow, int length, int* position) {
  SpellerLibrary& library = speller_library();
  if (!library.sc_find_misspelling) return 0;
  int words = 0;
  // The length is cut to the string's own, so a caller may pass a larger one. The result is the
  // length of the word found, and its place comes back through position.
  int found = library.sc_find_misspelling(narrow.data ? narrow.data : "", std::min(length, narrow.length), position,
                                          &words, 0);
  g_speller_counters.checked += words;
  // Each search that finds a word adds one, so searching the same text again counts its words
  // again.
  if (found > 0) ++g_speller_counters.found;
  return found;
}

// Does the same for UTF-16 text, with length and position in UTF-16 units, and adds to the same
// counters.
int speller_find_wide(const String& wide, int length, int* position) {
  SpellerLibrary& library = speller_library();
  if (!library.sc_find_misspelling_w) return 0;
  int words = 0;
  int found = library.sc_find_misspelling_w(wide.length ? wide.wdata() : u"", std::min(length, wide.length_wide()),
                                            position, &words, 0);
  g_speller_counters.checked += words;
  if (found > 0) ++g_speller_counters.found;
  return found;
}

// ---- The window's balloon texts ----

void control_spell_texts_collect(Control& control, std::vector<std::pair<String, String>>& list) {
  String gathered;
  String title;
  control.text_get(title);
  // Empty texts are left out, and so are those that begin with the bytes FF FE, the UTF-16 byte
  // order mark, because the later search reads the text as narrow characters.
  auto usable = [](const String& s) {
    return s.length > 0 && !(s.length >= 2 && static_cast<uint8_t>(s.data[0]) == 0xFF &&
                             static_cast<uint8_t>(s.data[1]) == 0xFE);
  };
  if (usable(title)) gathered.append_string(title);
  const String& balloon = control.balloon().text;
  if (usable(balloon)) {
    if (gathered.length) gathered.append("\r\n", 2);
    gathered.append_string(balloon);
  }
  if (gathered.length == 0) return;
  // A control without a name is listed under its nearest named owner. If there is none up the
  // chain, the name stays empty.
  const Control* named = &control;
  while (named && named->name().is_empty()) named = named->owner_get();
  list.emplace_back(named ? named->name() : String(), std::move(gathered));
}

bool window_spell_check_balloon(ControlHost& host) {
  WindowBase* owner = host.dialog_owner();
  if (!speller_open(owner, -1)) return false;
  std::vector<std::pair<String, String>> texts;
  for (Control* c = host.first_control(); c; c = c->next()) control_spell_texts_collect(*c, texts);
  String report;
  for (const auto& [name, text] : texts) {
    bool first = true;
    int position = 0;
    while (position < text.length) {
      int found = speller_find(text, text.length, &position);
      // Zero means no further word and a negative result an error; either ends this text, and the
      // loop goes on with the next one.
      if (found <= 0) break;
      String word(text.data + position, found);
      // The control's name is written just before its first misspelled word, so controls with
      // nothing to report do not appear.
      if (first) {
        report.append("\r\n", 2);
        report.append_string(name);
        report.append("\r\n", 2);
        first = false;
      }
      String wide;
      multibyte_to_wide(word.data, word.length, &wide, kCodePageAnsi);
      // This also raises the shared count of ignored words, unless the word is refused.
      speller_word_ignore(wide);
      report.append(">", 1);
      report.append_string(word);
      report.append("\r\n", 2);
      // Moves past the word just reported: a word of 5 at position 4 continues at 9. Without this
      // step the search would start at the same place again.
      position += found;
    }
  }
  report.trim_right_whitespace();
  // The report window opens even when nothing was found. The result true means that the check ran,
  // not that all words were correct.
  text_window_show(owner, "Spell Check Balloon Help", report.c_str(), nullptr, TextWindowFlag::None);
  return true;
}
