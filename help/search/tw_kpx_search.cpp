/*
 * Matches a query against text read from the topics' bytecode, and finds the same query's terms
 * again in the text runs of a rendered topic. The two paths share only search_parse, so that both
 * see the text cut and completed in the same way. One yields topics with links, the other
 * rectangles sorted in reading order. The stepping functions at the end keep no state: the caller
 * holds the current index and the count and passes them in.
 */
#include "help/search/tw_kpx_search.h"

#include <algorithm>

#include "core/tw_find_flags.h"
#include "core/tw_stream.h"
#include "core/tw_stream_text.h"
#include "help/commands/tw_kpx_commands.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "help/variables/tw_kpx_execute.h"

namespace {

// The texts of the terms a highlight marks: every term not excluded,
// groups walked, excluded groups skipped; one pair of enclosing double
// quotes taken off.
void search_terms(const SearchQuery& query, std::vector<String>* out) {
  // An excluded group is skipped before it is entered, so none of its terms are marked, whatever
  // their own mode.
  for (int i = 0; i < query.count(); ++i) {
    const SearchQuery& node = query.node(i);
    if (node.mode == kTristateNo) continue;
    if (node.count() > 0) {
      search_terms(node, out);
      continue;
    }
    String t = node.text;
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (t.length >= 2 && t.c_str()[0] == '"' && t.c_str()[t.length - 1] == '"') t = String(t.c_str() + 1, t.length - 2);
    if (t.length > 0) out->push_back(t);
  }
}

bool search_parse(const String& text, SearchQuery* query) {
  Streng s;
  s.buffer = text.length > kSearchMaxText ? String(text.c_str(), kSearchMaxText) : text;
  // A blank after the last word: an "and" or "or" at the end is a joining
  // word as anywhere else, not a term.
  s.buffer.append(" ", 1);
  return query->parse(s);
}

}  // namespace

String search_topic_text(KPXDocument* d, int topic) {
  String out;
  KPXTopic* t = d->topic(topic);
  if (!t) return out;
  // Reading resolves variables; an unknown one would report into the
  // pending text, which a search leaves as it was.
  String pending;
  pending.take(d->pending_text);
  // The topic's own stream is read, so its position must be put back to the start, and it is left
  // wherever the reading stopped.
  t->bytecode.seek(0);
  KPXCommand c;
  while (t->bytecode.pos < t->bytecode.buffer.length) {
    if (!command_read(d, &t->bytecode, &c)) break;
    if (c.id != kKPXGet) continue;
    if (const Var* v = c.value(0)) {
      String text = v->to_string();
      out.append(text.c_str(), text.length);
      out.append("\n", 1);
    }
  }
  d->pending_text.take(pending);
  return out;
}

int query_matches(const SearchQuery& query, const char* text, int length) { return query.match(text, length); }

SearchOutcome document_search(KPXDocument* d, const String& text, std::vector<SearchOccurrence>* results) {
  results->clear();
  // Stays true for empty text, since the loop then never runs.
  bool blank = true;
  for (int i = 0; i < text.length && blank; ++i) blank = text.c_str()[i] == ' ' || text.c_str()[i] == '\t';
  if (blank) return SearchOutcome::NoText;
  if (d->topics.count == 0) compile_document(d);
  SearchQuery query;
  search_parse(text, &query);
  for (int t = 0; t < d->topics.count; ++t) {
    const KPXTopic* topic = d->topic(t);
    if (topic->title.is_empty()) continue;
    String body = search_topic_text(d, t);
    // An undecided query, one without terms, counts as no match here, so it cannot list every
    // topic.
    if (query_matches(query, body.c_str(), body.length) != kTristateYes) continue;
    SearchOccurrence r;
    r.topic = t;
    r.title = topic->title;
    r.link = String::init_concat("toc:", topic->title.c_str(), "");
    results->push_back(r);
  }
  return results->empty() ? SearchOutcome::NoMatches : SearchOutcome::Found;
}

std::vector<RenditionHilite> highlights_compute(const Rendition& rendition, const String& text) {
  std::vector<RenditionHilite> out;
  SearchQuery query;
  search_parse(text, &query);
  std::vector<String> terms;
  search_terms(query, &terms);
  if (terms.empty()) return out;
  for (int i = 0; i < rendition.count(); ++i) {
    const Artifact* a = rendition.at(i);
    if (a->kind != kDrawText) continue;
    int n = a->run_length();
    // Adds up the advances of the characters before the offset. With a left edge of 100 and widths
    // 7, 7 and 4, offset 2 gives 114. Offsets past the stored widths stop at their end.
    auto x_at = [a](int offset) {
      int x = a->rect.left;
      for (int k = 0; k < offset && k < static_cast<int>(a->widths.size()); ++k) x += a->widths[static_cast<size_t>(k)];
      return x;
    };
    for (const String& term : terms) {
      int at = stream_text::find_text(a->text.c_str(), n, term.c_str(), term.length, 0, kFindNoCase);
      if (at < 0) continue;
      RenditionHilite h;
      h.artifact = i;
      h.start = at;
      h.end = at + term.length;
      h.rect = Rect(x_at(h.start), a->rect.top, x_at(h.end), a->rect.bottom);
      out.push_back(h);
    }
  }
  // The sort is stable, so highlights with the same top and left keep the order of runs and terms.
  std::stable_sort(out.begin(), out.end(), [](const RenditionHilite& x, const RenditionHilite& y) {
    return x.rect.top != y.rect.top ? x.rect.top < y.rect.top : x.rect.left < y.rect.left;
  });
  return out;
}

// With 3 occurrences, a step of +1 from 2 gives 3 and sets other_result. From -1 it gives 0, not a
// step further. With a count of 0 the index is 0 and other_result is set, as there is nothing to
// stand on.
OccurrenceStep occurrence_step(int current, int count, int direction) {
  OccurrenceStep step;
  step.occurrence = current < 0 || current >= count ? 0 : current + direction;
  step.other_result = step.occurrence < 0 || step.occurrence >= count;
  return step;
}

// An index of -1, for no current result, works too: forward gives the first result, backward the
// last. An empty list gives -1.
int result_step(int current, int count, int direction) {
  if (count <= 0) return -1;
  int next = current + direction;
  if (next < 0) return count - 1;
  if (next >= count) return 0;
  return next;
}

int occurrence_entry(int count, int direction) {
  if (count <= 0) return -1;
  return direction < 0 ? count - 1 : 0;
}
