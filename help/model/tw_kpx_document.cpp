/*
 * Holds a KPX document in memory: its topics, the keyword, contents and section tables, its
 * variables and constants, and the warnings of a compile. Index, contents and section entries are
 * stored and looked up under the lower-case key from kpx_key, while the entry keeps the spelling
 * it was given. Source text enters through source_text_set, which also marks the document ready;
 * reset returns it to the empty, not ready state.
 */
#include "help/model/tw_kpx_document.h"

#include <cstdarg>

#include "core/tw_string.h"
#include "help/syntax/tw_kpx_source.h"

namespace {

// The chains of the tables the compiler and the reader fill are chosen
// for a typical document; a table that outgrows them is re-chained so that
// lookups stay short.
template <class V>
void document_table_grow(HashTable<V, String>* table) {
  table->rehash_if_loaded(4, 2.5);
}

}  // namespace

String kpx_key(const String& text) {
  String key = text;
  key.to_lower();
  return key;
}

// A target of "i" takes its destination from the link's text: text "Fonts" gives "i:Fonts". Other
// targets are returned unchanged, and letter case is kept.
String link_key(const KPXLink& link) {
  if (link.target.equals_cstr("i")) return String::init_concat_cstr_string("i:", link.text);
  return link.target;
}

KPXDocument::KPXDocument() { reset(); }

// Warnings, canvas and folder are not touched, so they carry over to the next load.
void KPXDocument::reset() {
  not_ready = true;
  default_face = kKPXDefaultFace;
  default_size_set(kKPXDefaultSize);
  default_indent_left = kKPXDefaultIndent;
  default_indent_right = kKPXDefaultIndent;
  source = nullptr;
  source_text.clear();
  scanner = nullptr;
  output = nullptr;
  topics.clear();
  index.clear();
  contents.clear();
  sections.clear();
  open_links.clear();
  variables.clear();
  constants.clear();
  // These point at values inside the variables table, which was just cleared, so they would dangle
  // if kept.
  for (Var*& v : builtin) v = nullptr;
}

void KPXDocument::source_text_set(String text) {
  kpx_source_decode(&text);
  source_text.take_buffer(text);
  // Points into this same object, so it stays valid just as long as the document does.
  source = &source_text;
  not_ready = false;
}

void KPXDocument::default_size_set(double points) { default_size = points < 2 ? 2 : points > 200 ? 200 : points; }

KPXIndexKeyword* KPXDocument::index_add(const String& text, int topic) {
  // Adding "Fonts" and then "FONTS" leaves one entry, with the text and topic of the second call.
  KPXIndexKeyword* entry = index.get_or_add(kpx_key(text));
  entry->text = text;
  entry->topic = topic;
  // The table may be re-chained here while entry is still to be returned, so entries must stay at
  // their address when that happens.
  document_table_grow(&index);
  return entry;
}

KPXTOCKeyword* KPXDocument::contents_add(const String& text, int topic) {
  KPXTOCKeyword* entry = contents.get_or_add(kpx_key(text));
  entry->text = text;
  entry->topic = topic;
  document_table_grow(&contents);
  return entry;
}

KPXSection* KPXDocument::section_get_or_add(const String& name) {
  KPXSection* entry = sections.get_or_add(kpx_key(name));
  // A section that already exists keeps its start topic and takes the latest spelling of its name.
  entry->name = name;
  document_table_grow(&sections);
  return entry;
}

KPXIndexKeyword* KPXDocument::index_find(const String& text) const { return index.get(kpx_key(text)); }

KPXTOCKeyword* KPXDocument::contents_find(const String& text) const { return contents.get(kpx_key(text)); }

KPXSection* KPXDocument::section_find(const String& name) const { return sections.get(kpx_key(name)); }

void KPXDocument::anchor_add(int topic_index, const char* prefix, const String& name, int y) {
  KPXTopic* t = topic(topic_index);
  if (!t) return;
  String key = String::init_concat_cstr_string(prefix, name);
  key.to_lower();
  t->anchors.set(key, y);
  document_table_grow(&t->anchors);
}

DrawingList* KPXDocument::topic_rendition(int index_of_topic) const {
  KPXTopic* t = topic(index_of_topic);
  return t ? &t->rendition : nullptr;
}

// A topic whose rendering produced no records counts as not rendered.
bool KPXDocument::topic_is_rendered(int index_of_topic) const {
  DrawingList* r = topic_rendition(index_of_topic);
  return r && r->count() > 0;
}

void KPXDocument::renditions_clear() {
  for (int i = 0; i < topics.count; ++i) topics.at_or_null(i)->rendition.clear();
}

KPXLink* KPXDocument::link_at(int topic_index, Point point) const {
  KPXTopic* t = topic(topic_index);
  if (!t) return nullptr;
  for (int i = 0; i < t->links.count; ++i) {
    KPXLink* link = t->links.at_or_null(i);
    // The range includes last_artifact and is also cut at the rendition's count, so a cleared
    // rendition yields no hit. A negative first starts at 0; with a last of -1 the loop does not
    // run. Where links overlap, the earlier one in the list wins.
    int first = link->first_artifact < 0 ? 0 : link->first_artifact;
    for (int k = first; k <= link->last_artifact && k < t->rendition.count(); ++k) {
      const DrawingRecord* r = t->rendition.at(k);
      if (r && r->is_drawing() && r->rect.contains_point(point)) return link;
    }
  }
  return nullptr;
}

void KPXDocument::compile_error(int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  compile_verror(code, format, args);
  va_end(args);
}

void KPXDocument::compile_verror(int code, const char* format, va_list args) {
  KPXCompilerWarning* w = warnings.add_new();
  // The warning goes to the topic added last: with three topics that is 2, and before the first
  // topic it is 0. Without a scanner the position is -1.
  w->topic = topics.count > 0 ? topics.count - 1 : 0;
  w->code = code;
  w->position = scanner ? scanner->pos : -1;
  w->message.vformat(format, args);
}

// Unlike the keyword tables, constants use the name as given, without kpx_key.
Var* KPXDocument::constant_find(const String& name) const { return constants.get(name); }

void KPXDocument::constant_define(const String& name, const Var& value) {
  constants.set(name, value);
  document_table_grow(&constants);
}
