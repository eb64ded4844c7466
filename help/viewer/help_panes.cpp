// The help window's panes: the pane buttons, the index, the search with its
// highlights, the favourites.
#include "help/viewer/tw_help_panes.h"

#include <algorithm>
#include <string>

#include "core/tw_codepage_convert.h"
#include "help/search/tw_kpx_search.h"
#include "help/viewer/tw_help_window.h"
#include "system/tw_message_pump.h"
#include "window/tw_message_box_hook.h"

namespace {

// Keeps the help window's side panes working and turns what the user does in them into moves of
// the topic view. Typing in a field, pressing a button or choosing a menu entry arrives as a
// command id in command(), while a choice in a list arrives in list_moved(); both then act on the
// navigator that the viewer owns. When a topic is shown, the call comes back through
// topic_shown(), which recomputes the search marks and hands them to the view. The search field's
// text, the result list and the highlight switch together decide whether there are marks, and
// current_ is the index of the one stepped to, or -1. window_set() must have built the drawer's
// folders before pane_show() can choose one.
constexpr const char* kPaneNames[kHelpPaneCount] = {"Contents", "Index", "Search", "Favorites"};
// The rows a pane's list asks for; it grows to fill the pane.
constexpr int32_t kHelpListRows = 4;

String field_text(HelpField& field) {
  String text;
  field.text_get(text);
  return text;
}

// Without a frame that has a native window the message is dropped. Both texts are narrow literals
// in code page 1252 and are widened for the wide message box.
void message(HelpWindow* frame, const char* text) {
  if (!frame || !frame->hwnd()) return;
  String wide_text, wide_title;
  multibyte_to_wide(text, INT_MAX, &wide_text, 1252);
  multibyte_to_wide("Search", INT_MAX, &wide_title, 1252);
  frame->message_box_wide(wide_text.w_str(), wide_title.w_str());
}

// Folds ASCII letters only, so 'Q' becomes 'q' while a byte above 127 stays as it is, whatever the
// locale.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The base class finishes the edit first, so a handler of the command reads the new text. A
// change_command of zero or less means that the field reports nothing.
void HelpField::change_end() {
  Editbox::change_end();
  if (change_command > 0) command_run(change_command, CommandRunFlag::ToWindow, order());
}

// Only sets the controls up and ties them to command ids; they get their window later, in
// window_set(). The viewer's navigator is asked for here, so the viewer must be fully constructed
// before the panes.
HelpPanes::HelpPanes(HelpWindow* frame, HelpViewer* viewer)
    : contents(&viewer->navigator()), frame_(frame), viewer_(viewer) {
  drawer.name_set("Panes");
  contents.name_set("Table Of Contents");
  index_search.name_set("IndexSearch");
  index_search.length_limit = kSearchMaxText;
  index_search.change_command = kHelpCommandIndexType;
  index_search.balloon_edit().text =
      "Type the keyword that you are looking for, or choose it from the list below.";
  index_list.name_set("IndexList");
  index_list.sorted_set(true);
  // The lists fill their pane below their field: they ask for a few rows,
  // not for every entry, so a long list scrolls inside the pane (and the
  // entry typed for comes into view there) rather than running past it.
  for (Listbox* list : {&index_list, &search_results, &favourites_list}) list->rows_visible = kHelpListRows;
  search_field.name_set("Search");
  search_field.length_limit = kSearchMaxText;
  // Enter in the field and the Search button run the same command, while a mere edit runs the
  // highlight command, which marks the shown topic again without searching the document.
  search_field.enter_command = kHelpCommandGlobalSearch;
  search_field.change_command = kHelpCommandHighlightSwitch;
  search_field.balloon_edit().title = "Global Search";
  search_field.balloon_edit().text =
      "This will search all topics for the specified search term(s).  This supports quoted phrases, the \"or\" and "
      "\"and\" keywords, sub-expressions within parenthesis, and the \"-\" operator for exclusions.  Example:\r\n"
      "keyword1 \"keyword phrase\" and (-keyword2 or keyword3)";
  search_results.name_set("SearchResults");
  // The occurrence steps go up and down the topic, as the topic steps do;
  // they stand in the search field's row after its Search button (the row
  // is filled from its right end).
  next_occurrence = search_field.feature_button_add("", kHelpCommandNextOccurrence,
                                                    "Jump to the next search occurrence.", FeatureOption::None,
                                                    nullptr, nullptr);
  next_occurrence->icon_set(kHelpGlyphDown);
  previous_occurrence = search_field.feature_button_add("", kHelpCommandPreviousOccurrence,
                                                        "Jump to the previous search occurrence.",
                                                        FeatureOption::None, nullptr, nullptr);
  previous_occurrence->icon_set(kHelpGlyphUp);
  search_button = search_field.feature_button_add("Search", kHelpCommandGlobalSearch,
                                                  "Search all topics for the specified text.", FeatureOption::None,
                                                  nullptr, "Enter");
  favourite_topic.name_set("FavTopic");
  favourite_topic.label_set(u"Current topic: ");
  favourite_topic.edit_options.add(EditOption::ReadOnly);
  favourite_add_button = favourite_topic.feature_button_add("Add", kHelpCommandAddFavourite,
                                                            "Add the current topic to the list of favorites.",
                                                            FeatureOption::None, nullptr, nullptr);
  favourites_list.name_set("Favorites");
  favourites_list.sorted_set(true);
}

// The folders are built on the first call only, or a second call would add the four panes again.
// pane_show() casts a HelpPane to a folder number, so the order of the folder_add() calls has to
// stay that of the enum and of kPaneNames.
void HelpPanes::window_set(HelpWindow* window) {
  drawer.window_set(window);
  if (drawer.folder_count() == 0) {
    // Each folder hands the focus to its first control when it is chosen:
    // the Index and Search panes to their fields.
    const FlagWord<LayoutFlag> fill = LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows;
    int folder = drawer.folder_add(kPaneNames[0], nullptr, &contents);
    drawer.page_control_add(folder, &contents, fill);
    folder = drawer.folder_add(kPaneNames[1], nullptr, &index_search);
    drawer.page_control_add(folder, &index_search, LayoutFlag::NewRow);
    drawer.page_control_add(folder, &index_list, fill);
    folder = drawer.folder_add(kPaneNames[2], nullptr, &search_field);
    drawer.page_control_add(folder, &search_field, LayoutFlag::NewRow);
    drawer.page_control_add(folder, &search_results, fill);
    folder = drawer.folder_add(kPaneNames[3], nullptr, &favourites_list);
    drawer.page_control_add(folder, &favourite_topic, LayoutFlag::NewRow);
    drawer.page_control_add(folder, &favourites_list, fill);
  }
  drawer.display_set(true);
}

// The controls are members of this object, not of the drawer, so each is detached by hand. The
// drawer goes last because its pages refer to them.
void HelpPanes::window_detach() {
  for (Control* c : {static_cast<Control*>(&contents), static_cast<Control*>(&index_search),
                     static_cast<Control*>(&index_list), static_cast<Control*>(&search_field),
                     static_cast<Control*>(&search_results), static_cast<Control*>(&favourite_topic),
                     static_cast<Control*>(&favourites_list)})
    c->window_detach();
  drawer.window_detach();
}

// KeepFocus leaves the keyboard where it is, so a pane brought up by a command does not pull the
// focus out of the topic or a field.
void HelpPanes::pane_show(HelpPane pane) {
  drawer.select(static_cast<int>(pane), DrawerSelectFlag::KeepFocus | DrawerSelectFlag::NoSlide);
}

void HelpPanes::arrange(const Rect& area) { drawer.rect_set(area); }

// Rebuilds the index from the document's linked list of entries, starting at the oldest. The list
// is told of the change once, after the last entry, rather than for each one.
void HelpPanes::fill() {
  HelpNavigator& n = viewer_->navigator();
  index_list.clear();
  for (auto* e = n.document.index.oldest; e; e = e->next)
    index_list.entry_add(e->value.text.c_str(), 0, nullptr, ListAddFlag::None);
  index_list.entries_changed();
  favourites_refill();
}

// The result list is emptied before the search field, so that a highlight command set off by the
// text change would find no results and mark nothing. Resetting current_ goes with clearing
// highlights_, since it is an index into them.
void HelpPanes::clear() {
  index_list.clear();
  search_results.clear();
  favourites_list.clear();
  index_search.text_set("");
  search_field.text_set("");
  favourite_topic.text_set("");
  highlight_text_ = String();
  highlights_.clear();
  current_ = -1;
}

void HelpPanes::favourites_refill() {
  favourites_list.clear();
  for (const String& f : viewer_->navigator().favourites())
    favourites_list.entry_add(f.c_str(), 0, nullptr, ListAddFlag::None);
  favourites_list.entries_changed();
}

// The view must already hold the new topic's rendition, because the marks computed here are handed
// straight to it. The viewer's navigator keeps that order by refreshing the view first.
void HelpPanes::topic_shown() {
  favourite_topic.text_set(viewer_->navigator().current_title().c_str());
  highlight_apply();
}

// Gives out the address of the setting itself, so the menu's check mark, the settings file and
// highlight_apply() share one value.
bool* HelpPanes::highlight_switch() { return &viewer_->navigator().settings.search_hilited; }

// Finds the entry sharing the longest beginning with the text, ignoring ASCII case. With the
// entries "Apple", "Print" and "Printer", the text "prix" matches 0, 3 and 3 characters, and the
// first of the equals, "Print", wins. A text that matches nothing still gives entry 0; -1 comes
// back only for an empty list.
int HelpPanes::best_prefix_match(const Listbox& list, const String& text) {
  int best = -1, best_length = -1;
  for (int i = 0; i < static_cast<int>(list.entries.size()); ++i) {
    const String& entry = list.entries[static_cast<size_t>(i)].text;
    int k = 0;
    while (k < entry.length && k < text.length && fold(entry.c_str()[k]) == fold(text.c_str()[k])) ++k;
    if (k > best_length) {
      best = i;
      best_length = k;
    }
  }
  return best;
}

// True means that the id belongs to the panes, even if there was nothing to do;
// HelpWindow::command() then stops looking for another handler.
bool HelpPanes::command(int id) {
  HelpNavigator& n = viewer_->navigator();
  switch (id) {
    case kHelpCommandGlobalSearch: global_search(); return true;
    case kHelpCommandIndexType: {
      int i = best_prefix_match(index_list, field_text(index_search));
      if (i >= 0) {
        index_list.focus_set(i, 0, ListFocusFlag::None);
        index_list.focus_reveal();
      }
      return true;
    }
    case kHelpCommandHighlightSwitch:
      // The field changed, or the switch: the marks follow the field's text.
      if (!search_results.entries.empty()) highlight_set(field_text(search_field));
      return true;
    case kHelpCommandNextOccurrence: occurrence_step(1); return true;
    case kHelpCommandPreviousOccurrence: occurrence_step(-1); return true;
    case kHelpCommandAddFavourite: {
      int index = -1;
      bool added = n.favourite_add(&index);
      favourites_refill();
      // The refill emptied the list and its entries are sorted, so the topic's row is looked up
      // again by its title.
      String title = n.current_title();
      int at = favourites_list.index_of_text(title.c_str());
      if (at >= 0) favourites_list.focus_set(at, 0, ListFocusFlag::None);
      // The pane comes forward only for a newly added favourite; otherwise the user's pane stays.
      if (added) pane_show(HelpPane::Favorites);
      return true;
    }
    default: return false;
  }
}

// Looks for an index entry by the text without its surrounding blanks, so a selection of "
// Print\r\n" is looked up as "Print". Blank text or an unknown keyword returns false before a pane
// is switched, and the caller beeps.
bool HelpPanes::index_locate(const String& text) {
  std::string t(text.c_str(), static_cast<size_t>(text.length));
  size_t first = t.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  t = t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1);
  int at = index_list.index_of_text(t.c_str());
  if (at < 0) return false;
  pane_show(HelpPane::Index);
  index_list.focus_set(at, 0, ListFocusFlag::None);
  index_list.focus_reveal();
  return true;
}

// True means that the event came from one of the three lists here, not that a topic was opened.
bool HelpPanes::list_moved(Control* list, int32_t reason) {
  if (list != &index_list && list != &search_results && list != &favourites_list) return false;
  // Only the user's choice goes somewhere; the panes' own moves do not.
  if (reason != Listbox::kReasonKey && reason != Listbox::kReasonLeftClick) return true;
  HelpNavigator& n = viewer_->navigator();
  auto* l = static_cast<Listbox*>(list);
  int focus = l->focus_get();
  // A list can report a move while no row has the focus, so the index is checked before the entry
  // is read.
  if (focus < 0 || focus >= static_cast<int>(l->entries.size())) return true;
  const ListboxEntry& entry = l->entries[static_cast<size_t>(focus)];
  if (list == &index_list) {
    if (n.keyword_show(entry.text, HelpGo::None)) contents.topic_locate();
  } else if (list == &search_results) {
    // The row shows the title, but the target is the link that global_search() stored beside it.
    n.follow_hyperlink(entry.text_data, HelpGo::None);
  } else {
    n.favourite_open(entry.text);
  }
  return true;
}

// Searches the whole document and fills the result list. The old results go before the search
// starts, so a search that finds nothing leaves the list empty. The field's text is selected so
// that the next typing replaces it.
void HelpPanes::global_search() {
  HelpNavigator& n = viewer_->navigator();
  search_field.select_all(true);
  search_results.clear();
  String text = field_text(search_field);
  std::vector<SearchOccurrence> results;
  // Every topic is read: the wait cursor shows meanwhile.
  wait_cursor_begin();
  const SearchOutcome outcome = document_search(&n.document, text, &results);
  wait_cursor_end();
  switch (outcome) {
    case SearchOutcome::NoText: message(frame_, kSearchNoText); return;
    case SearchOutcome::NoMatches: message(frame_, kSearchNoMatches); return;
    case SearchOutcome::Found: break;
  }
  // The titles shown sorted; the link kept with each.
  search_results.sorted_set(false);
  for (const SearchOccurrence& r : results)
    search_results.entry_add(r.title.c_str(), r.topic, r.link.c_str(), ListAddFlag::None);
  current_ = -1;
  search_results.sorted_set(true);
  search_results.entries_changed();
  // Has to come after the list is filled, because highlight_apply() makes no marks while there are
  // no results.
  highlight_set(text);
}

void HelpPanes::highlight_set(const String& text) {
  highlight_text_ = text;
  highlight_apply();
}

// Recomputes the marks for the topic now shown. They need a topic, the switch turned on, a text
// and at least one search result; if one of these is missing, the empty set is still sent, which
// takes the old marks off the view.
void HelpPanes::highlight_apply() {
  HelpNavigator& n = viewer_->navigator();
  highlights_.clear();
  current_ = -1;
  const KPXTopic* topic = n.document.topic(n.current_topic());
  if (topic && *highlight_switch() && !highlight_text_.is_empty() && !search_results.entries.empty())
    highlights_ = highlights_compute(topic->rendition, highlight_text_);
  marks_to_view();
}

void HelpPanes::marks_to_view() {
  std::vector<DocumentViewControl::Highlight> marks;
  marks.reserve(highlights_.size());
  for (const RenditionHilite& h : highlights_) marks.push_back({h.rect, 0});
  viewer_->highlights_set(std::move(marks), current_);
}

// Moves to the next (1) or previous (-1) mark. When the step leaves the topic's marks, it opens
// the neighbouring search result and enters that topic's marks from the side that suits the
// direction.
void HelpPanes::occurrence_step(int direction) {
  if (search_results.entries.empty()) return;
  HelpNavigator& n = viewer_->navigator();
  // The leading :: picks the free function; without it the name would find this method.
  OccurrenceStep step = ::occurrence_step(current_, static_cast<int>(highlights_.size()), direction);
  current_ = step.occurrence;
  if (step.other_result) {
    int count = static_cast<int>(search_results.entries.size());
    // The result row is found by the shown topic's title, since the user may have moved on by
    // other ways than the list. If the title is not among the results, the focused row counts, and
    // without one the step starts at the first result.
    int at = search_results.index_of_text(n.current_title().c_str());
    if (at < 0) at = search_results.focus_get();
    int next = at < 0 ? 0 : result_step(at, count, direction);
    search_results.focus_set(next, 0, ListFocusFlag::None);
    // Moving the focus opens nothing, as list_moved() answers only to keys and clicks, so the link
    // is followed here.
    n.follow_hyperlink(search_results.entries[static_cast<size_t>(next)].text_data, HelpGo::None);
    // The size is read again because showing the topic refills highlights_ through topic_shown(),
    // which also sets current_ to -1.
    current_ = occurrence_entry(static_cast<int>(highlights_.size()), direction);
  }
  // The topic may have no marks at all, so the index is checked before it is used.
  if (current_ >= 0 && current_ < static_cast<int>(highlights_.size()))
    viewer_->rect_reveal(highlights_[static_cast<size_t>(current_)].rect);
  viewer_->current_highlight_set(current_);
}
