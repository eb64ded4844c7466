// The help window's left column: the Contents, Index, Search and Favorites
// panes as the folders of a drawer, one shown at a time, chosen by their
// tabs; and the search highlights of the topic shown.
//
// Index: typing in "IndexSearch" selects the keyword that begins like the
// text; choosing a keyword in "IndexList" shows it. Search: Enter in
// "Search" (or its button) searches every topic and lists the matching
// titles in "SearchResults"; choosing one shows it; the searched words are
// highlighted in the topic shown, and the two occurrence buttons walk the
// highlights and on from result to result. Favorites: the title of the
// topic shown with the button that adds it, and the list of the document's
// favourite topics.
#pragma once

#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_drawing_list.h"
#include "help/viewer/tw_help_contents.h"
#include "tools/drawers/tw_drawer.h"

class HelpWindow;
class HelpViewer;

// The commands of the panes.
inline constexpr int kHelpCommandGlobalSearch = 11365;
inline constexpr int kHelpCommandIndexType = 11557;
inline constexpr int kHelpCommandHighlightSwitch = 11600;
inline constexpr int kHelpCommandNextOccurrence = 11605;
inline constexpr int kHelpCommandPreviousOccurrence = 11606;

enum class HelpPane : int32_t {
  Contents = 0,
  Index = 1,
  Search = 2,
  Favorites = 3,
};
inline constexpr int kHelpPaneCount = 4;

// A one-line field that runs a window command after every change of its
// text.
class HelpField : public Editbox {
 public:
  int32_t change_command = 0;
  void change_end() override;
};

class HelpPanes {
 public:
  HelpPanes(HelpWindow* frame, HelpViewer* viewer);

  // The folders, in the order of HelpPane; each page holds its pane's
  // controls.
  DrawerControl drawer;
  HelpContentsTree contents;
  HelpField index_search;
  Listbox index_list;
  HelpField search_field;
  // The feature buttons: Search and the occurrence steps on the search
  // field, Add on the current topic's field.
  ButtonControl* search_button = nullptr;
  Listbox search_results;
  ButtonControl* previous_occurrence = nullptr;
  ButtonControl* next_occurrence = nullptr;
  HelpField favourite_topic;
  ButtonControl* favourite_add_button = nullptr;
  Listbox favourites_list;

  // Joins the controls to the window (from its create_controls).
  void window_set(HelpWindow* window);
  void window_detach();
  // Lays the drawer into the rectangle.
  void arrange(const Rect& area);
  // Brings the pane forward at once; the focus stays where it is.
  void pane_show(HelpPane pane);
  HelpPane pane() const { return static_cast<HelpPane>(drawer.current()); }

  // The index list refilled from the document's keywords (sorted), and
  // everything emptied.
  void fill();
  void clear();
  // After a topic was shown: its title in "FavTopic" and the search
  // highlights applied to it.
  void topic_shown();

  // The panes' commands; false for one that is not theirs.
  bool command(int id);
  // The focus of one of the panes' lists moved (the list's reason); false
  // for another control.
  bool list_moved(Control* list, int32_t reason);

  // The index entry that is the text (trimmed at both ends, ignoring case)
  // selected and revealed on the Index pane; false when there is none.
  bool index_locate(const String& text);

  // ---- Search ----
  void global_search();
  void highlight_set(const String& text);
  // The highlight text's words marked in the topic shown (when the switch
  // is on and there are results), or no marks.
  void highlight_apply();
  void occurrence_step(int direction);
  const std::vector<RenditionHilite>& highlights() const { return highlights_; }
  int current_occurrence() const { return current_; }
  // The switch "Search: highlight occurrences" (the menu's check item).
  bool* highlight_switch();

  // The index keyword that begins most like a text (the longest common
  // beginning, ignoring case); -1 for an empty list.
  static int best_prefix_match(const Listbox& list, const String& text);

 private:
  void favourites_refill();
  void marks_to_view();
  HelpWindow* frame_;
  HelpViewer* viewer_;
  String highlight_text_;
  std::vector<RenditionHilite> highlights_;
  int current_ = -1;
};
