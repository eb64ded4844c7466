// HelpNavigator: what the help viewer does between a file name and a topic
// on the screen: opening a KPX document (compiled or source), showing a
// topic, the history of visited places, hyperlinks, the lookups in the
// keyword index, the contents and the sections, favourites and closing.
// What it needs of the screen (the view's scroll position, rendering,
// message boxes, the desktop's opener, the panes) it asks through its
// hooks, which the viewer control fills; the base answers without a screen.
#pragma once

#include <vector>

#include "core/tw_string.h"
#include "help/model/tw_kpx_document.h"
#include "help/viewer/tw_help_history.h"
#include "help/viewer/tw_help_settings.h"

// Flags of the navigation services.
enum class HelpGo : uint32_t {
  None = 0,
  NoHistory = 0x1,  // the place left is not recorded in the history
  Report = 0x2,     // failures are reported in message boxes
};
constexpr HelpGo operator|(HelpGo a, HelpGo b) {
  return static_cast<HelpGo>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool help_go_has(HelpGo flags, HelpGo bit) {
  return (static_cast<uint32_t>(flags) & static_cast<uint32_t>(bit)) != 0;
}

// The extension the viewer adds to a document path without one.
inline constexpr char16_t kHelpSourceExtension[] = u".kpx";

class HelpNavigator {
 public:
  HelpNavigator();
  virtual ~HelpNavigator() = default;
  HelpNavigator(const HelpNavigator&) = delete;
  HelpNavigator& operator=(const HelpNavigator&) = delete;

  // ---- Documents ----
  // Opens a document (UTF-16 path; relative: in the program's folder; no
  // extension: ".kpx"). The document already open is kept (true). A ".kpxc"
  // file is read as a compiled document, any other as KPX source, compiled
  // when a topic is first shown. Then the first topic is shown without
  // recording history. Failures are reported in boxes: "Open Failed" for a
  // file that cannot be read, "File Error" for a corrupt one.
  bool open_document(const String& path);
  // Takes an already loaded document: the compiled bytes of a ".kpxc" path,
  // or source text. False (the document closed) when a compiled document is
  // corrupt; nothing is reported.
  bool document_take(const String& path, const String& bytes);
  // Forgets the document: topic, history, favourites, tables, paths.
  void document_close();
  const String& document_path() const { return document_path_; }
  // The document's companion settings file (UTF-16; empty: none).
  const String& companion_path() const { return companion_path_; }
  // Reads the document's settings (its favourites among them), and writes
  // them back (false when there is no companion file or it cannot be
  // written).
  void settings_load();
  bool settings_save();
  HelpViewerSettings settings;
  HelpSettingsParts settings_parts = HelpSettingsParts::All;
  bool ready() const { return !document.not_ready; }

  // ---- Topics and places ----
  bool topic_show(int topic, HelpGo flags);
  bool topic_step(int delta);
  bool location_show(int y, int topic, HelpGo flags);
  bool keyword_show(const String& keyword, HelpGo flags);
  bool section_show(const String& name, HelpGo flags);
  bool toc_entry_show(const String& text, HelpGo flags);
  bool follow_hyperlink(const String& link, HelpGo flags);
  int current_topic() const { return current_; }
  // The title of the topic shown, empty without one.
  String current_title() const;

  // ---- History ----
  void history_push();
  bool history_back();
  bool history_forward();
  void history_clear() { history_.clear(); }
  const HelpHistory& history() const { return history_; }
  bool can_go_back() const { return history_.cursor() > 0; }
  // A topic before the one shown can be shown: topic 0 shows only in a
  // document of one topic, so the first topic has none before it.
  bool can_go_previous() const { return current_ > 1; }
  bool can_go_forward() const { return history_.cursor() < history_.count() - 1; }

  // ---- Favourites (topic titles, sorted) ----
  // Adds the current topic's title; false (and a beep) when it is there
  // already or the title is blank. *index gets the entry's place either way.
  bool favourite_add(int* index);
  bool favourite_open(const String& text);
  std::vector<String>& favourites() { return favourites_; }

  // The plain text of the topic shown (for speaking); empty without one.
  String topic_plain_text() const;
  // The text to speak: the selected text when there is one, else the
  // topic's plain text; false when that is blank (nothing is spoken).
  bool speech_text(const String& selected, String* out) const;

  KPXDocument document;

 protected:
  // ---- What the screen does ----
  virtual bool navigation_enabled() const { return true; }
  // The document y at the top of the view, and scrolling to one.
  virtual int view_y() const { return 0; }
  virtual void view_scroll_to(int y) {}
  // Lays the topic out into its rendition; false when that fails.
  virtual bool topic_render(int topic) { return true; }
  // After a topic was shown (scroll, selection, buttons, the favourite's
  // field, the search highlight).
  virtual void topic_shown() {}
  // The contents tree and index list, refilled from the tables.
  virtual void panes_fill() {}
  virtual void panes_clear() {}
  virtual void buttons_refresh() {}
  virtual void contents_locate() {}
  // A message box (the text UTF-16) over the viewer.
  virtual void message(const String& text, const char* title) {}
  virtual void beep() {}
  // Opens an external address with the desktop's opener.
  virtual bool external_open(const String& target) { return false; }
  // The screen takes the settings just read (the selection mode), and
  // gives its own before they are written.
  virtual void settings_loaded() {}
  virtual void settings_saving() {}

 private:
  bool topic_display(int topic);
  // The error that stopped the compiler, as "path:line:column: error:
  // message", in a box over the viewer.
  void compile_failure_report();
  bool history_go(int index);
  bool lookup_fail(HelpGo flags, const char* format, const String& text);

  String document_path_;  // UTF-16; empty without a document
  String companion_path_;
  int current_ = -1;
  HelpHistory history_;
  std::vector<String> favourites_;
};

// Whether an 8-bit text holds nothing but blanks, tabs, CR and LF.
bool help_text_blank(const String& text);

// The path the viewer opens for a path it is given: made absolute against
// the program's folder, ".kpx" added when it has no extension.
String help_document_path(const String& path);
