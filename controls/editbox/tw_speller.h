// The spell checker: a library of its own ("libpravix-speller.so", over
// Hunspell) with its "speller.ini", both in the program's installation
// folder. It is loaded on first use, only from that folder and only when
// the file belongs to root or to the program's owner and nobody else may
// write it (the platform's loader checks the file it opened), and bound by
// name to its sc_* entry points. A missing entry point never crashes a
// caller: each wrapper answers what it would answer without the library.
//
// The wrappers count what the spell check reports: words checked,
// misspellings found, words fixed, ignored and added.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/tw_string.h"
#include "system/tw_module.h"

class Control;
class ControlHost;
class WindowBase;

// The library's file and its settings file, in the speller folder.
constexpr char16_t kSpellerLibraryName[] = u"libpravix-speller.so";
constexpr char16_t kSpellerIniName[] = u"speller.ini";

class SpellerLibrary : public DynamicLibrary {
 public:
  using LoadLanguage = int (*)(int, int);
  using GetLanguage = int (*)();
  using Version = const char* (*)();
  using WordQuery = int (*)(const char*, int, int);
  using FindMisspelling = int (*)(const char*, int, int*, int*, int);
  using FindMisspellingWide = int (*)(const char16_t*, int, int*, int*, int);
  using FindSimilar = char* (*)(const char*, int, int);
  using Free = void (*)(void*);
  using Unused = void (*)();

  // The eighteen entry points, in their order.
  Unused sc_load = nullptr;
  Unused sc_save = nullptr;
  WordQuery sc_is_misspelled = nullptr;
  FindMisspelling sc_find_misspelling = nullptr;
  FindMisspellingWide sc_find_misspelling_w = nullptr;
  FindSimilar sc_find_similar = nullptr;
  Unused sc_import = nullptr;
  Unused sc_export = nullptr;
  WordQuery sc_add_word = nullptr;
  WordQuery sc_add_ignore = nullptr;
  Free sc_free = nullptr;
  LoadLanguage sc_load_language = nullptr;
  Unused sc_set_char_inclusion = nullptr;
  GetLanguage sc_get_language = nullptr;
  Unused sc_spell_check = nullptr;
  Version sc_version = nullptr;
  Unused sc_anagrams_build = nullptr;
  Unused sc_words_count = nullptr;

  // True at once when loaded; otherwise loads the library from the speller
  // folder and binds every name, keeping it only when sc_load_language is
  // among them.
  bool open();
  // Clears every entry point and frees the library.
  void close();
  // Loaded, or a load of the file would succeed (it is loaded and freed).
  bool is_installed();
  bool is_open() const { return module != nullptr; }

  // ---- The calls, each with its answer when the entry point is missing ----
  int load_language(int id);      // -6
  int language_get();             // -1
  String version_get();           // "1.0"
  // The library takes UTF-16 text (version 4.0 or later).
  bool takes_wide();
};

// The one library of the program.
SpellerLibrary& speller_library();

// The speller folder: the program's installation folder (a test may move
// it; an empty folder puts the installation folder back). UTF-16 paths.
String speller_folder_get();
void speller_folder_set(const String& wide_folder);
String speller_dll_path_get();
String speller_ini_path_get();

// The text of an error code of the library: negative codes its own texts
// ("Unknown Error!" for others), any other code a file result's text.
String speller_error_text(int code);

// Whether a character counts as part of a word: the apostrophe, the
// hyphen, digits and letters of Windows-1252; anything above 255 does not.
bool speller_word_char(int character);

// The running counts of the spell check.
struct SpellerCounters {
  int32_t checked = 0;
  int32_t found = 0;
  int32_t fixed = 0;
  int32_t ignored = 0;
  int32_t added = 0;
};
SpellerCounters& speller_counters();
void speller_counters_reset();

// Opens the speller with a language (-1: the setting SC_Language) for the
// window: true at once when that language is loaded; without the library
// the download is offered; every failure shows its error box and answers
// false.
bool speller_open(WindowBase* owner, int language);
// Without the library: asks whether to open the download page (when the
// product names one) or says that the spell checker is not installed.
// True only when the library is installed.
bool speller_offer_download(WindowBase* owner);
// The language names of speller.ini, trimmed, in order.
void speller_languages_enumerate(const std::function<void(const String&)>& callback);

// Word wrappers on UTF-16 words, converted to the code page ("?" for what
// it lacks): a word with a "?" is never added or ignored, and counts as
// misspelled.
bool speller_word_ignore(const String& wide_word);
bool speller_word_add(const String& wide_word);
bool speller_word_is_misspelled(const String& wide_word);
// The suggestions (UTF-16) in the library's order.
void speller_suggestions_get(const String& wide_word, std::vector<String>& out);
// The first unknown word from *position (8-bit text / UTF-16 text): its
// length, its start in *position; 0 or less when none (the position shows
// where the search stopped). Counts the words checked and the find.
int speller_find(const String& narrow, int length, int* position);
int speller_find_wide(const String& wide, int length, int* position);

// The misspelled words of a window's texts (its controls' titles and
// balloon texts), one control's words under its name, shown in a text
// window "Spell Check Balloon Help" over the host's dialog owner; each word
// is reported once. False when the speller did not open.
bool window_spell_check_balloon(ControlHost& host);
// The texts of one control that the check above reads: its title and its
// balloon text (8-bit only) with the name of the control or of its nearest
// named owner; nothing when it has none.
void control_spell_texts_collect(Control& control, std::vector<std::pair<String, String>>& list);
