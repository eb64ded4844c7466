// Document search: a query of words and phrases (with +, -, or, and and
// groups: core/tw_search_query.h) over the text of every titled topic,
// read from the bytecode without rendering; the results as links to the
// topics' contents entries; the highlights of the query's words in a
// rendered topic, on the same text positions the layout gave its runs; and
// the stepping from occurrence to occurrence and from result to result.
//
// Use (the viewer's Search tab): document_search (document, text, &results)
// and show each result's title, its link being what activating it follows;
// after showing a topic, highlights_compute (rendition, text) gives the
// rectangles to mark (DocumentViewControl::highlights_set) and
// occurrence_step walks them.
#pragma once

#include <vector>

#include "core/tw_search_query.h"
#include "core/tw_string.h"
#include "draw/tw_drawing_list.h"
#include "help/model/tw_kpx_document.h"

// A term of a query: a word or phrase, or a group of terms.
using KeywordPhrase = SearchQuery;

// One search result: a topic and the link that shows it ("toc:" + title).
struct SearchOccurrence {
  int topic = 0;
  String title;
  String link;
};

// The messages of a search that has nothing to show.
constexpr const char* kSearchNoText = "No search text was entered.";
constexpr const char* kSearchNoMatches = "No matches found.";
// The longest search text the search field holds.
constexpr int kSearchMaxText = 1024;

enum class SearchOutcome {
  Found,
  NoText,     // empty or blanks only
  NoMatches,
};

// The text a search reads from a topic: the text of every get (variables
// resolved), each followed by a line feed; a command that cannot be read
// ends it.
String search_topic_text(KPXDocument* document, int topic);
// The query's value for a text: 0 no, 1 undecided (a query without terms),
// 2 yes.
int query_matches(const SearchQuery& query, const char* text, int length);
// Searches every topic with a title, in topic order (a document not yet
// compiled is compiled first); results holds the topics whose text the
// query matches.
SearchOutcome document_search(KPXDocument* document, const String& text, std::vector<SearchOccurrence>* results);

// The highlights of the text's searched words in a rendition: for every
// text run, in order, the first occurrence (ignoring case) of each term that
// is not excluded (nested groups included, excluded groups skipped), with
// the rectangle its characters' advances cover; sorted by top, then left.
std::vector<RenditionHilite> highlights_compute(const Rendition& rendition, const String& text);

// One step of the next (+1) or previous (-1) occurrence command: an index
// outside 0..count-1 becomes 0, otherwise it moves by the direction; when
// the result falls outside, other_result is set (the viewer moves to the
// next or previous result, wrapping, and takes its first or last
// occurrence: occurrence_entry).
struct OccurrenceStep {
  int occurrence = -1;
  bool other_result = false;
};
OccurrenceStep occurrence_step(int current, int count, int direction);
// The result after (or before) one, wrapping around the list.
int result_step(int current, int count, int direction);
// The occurrence a topic reached by a step starts at: its last going back,
// its first going forward, -1 when it has none.
int occurrence_entry(int count, int direction);
