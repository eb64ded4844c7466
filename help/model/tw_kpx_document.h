// KPXDocument: one KPX document in all its forms. Its source (the .kpx text)
// is compiled into topics, each holding its content as bytecode, and the
// document's tables (keyword index, contents, sections) are built while
// compiling; a compiled .kpxc file fills the same topics and tables. When a
// topic is shown or printed its bytecode runs and the result is recorded as
// the topic's rendition.
//
// The document also carries the state of compiling and of running bytecode
// (the current output, the constants, the variables with the built-in
// layout variables, the stacks of open constructs), since both are its own
// operations: the compiler (help/compiler), the bytecode runner
// (help/variables) and the compiled-file reader (help/reader) work on it.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/tw_geometry.h"
#include "core/tw_hashtable.h"
#include "core/tw_stack.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "core/tw_varstore.h"
#include "core/tw_vector.h"
#include "draw/tw_drawing_list.h"
#include "help/model/tw_kpx_builtins.h"
#include "help/model/tw_kpx_records.h"
#include "help/model/tw_kpx_topic.h"

class Canvas;

// The default font and indents after a reset.
constexpr const char* kKPXDefaultFace = "Arial";
constexpr double kKPXDefaultSize = 10.0;
constexpr int kKPXDefaultIndent = 30;

class KPXDocument {
 public:
  // ---- The document ----
  // Set by reset; cleared when a source was handed over or a compiled
  // document was read. While it is set no topic is shown.
  bool not_ready = true;
  // The source to compile (the viewer's scanner, or source_text); null for
  // a compiled document.
  Streng* source = nullptr;
  // The source held by the document itself (source_text_set).
  Streng source_text;
  // The folder of the document; load resolves file names against it.
  String folder;
  // The measuring canvas, set by the viewer before compiling and rendering.
  Canvas* canvas = nullptr;
  PointerVector<KPXTopic> topics;
  // Keys: the text lower-cased (ASCII).
  HashTable<KPXIndexKeyword, String> index;
  HashTable<KPXTOCKeyword, String> contents;
  HashTable<KPXSection, String> sections;
  // Defined by const while compiling; key = the name as written.
  HashTable<Var, String> constants;
  // The variables of the running document, the built-ins included.
  HashTable<Var, String> variables;
  PointerVector<KPXCompilerWarning> warnings;
  String default_face;
  double default_size = kKPXDefaultSize;  // points, 2..200
  int default_indent_left = kKPXDefaultIndent;
  int default_indent_right = kKPXDefaultIndent;
  // Width available to a topic in layout units; kKPXUnset until the viewer
  // sets it (rendering refuses then).
  int page_width = kKPXUnset;
  // Appended after internal links when rendering for printing.
  String hardlink_format;

  // ---- Compile state ----
  Streng* scanner = nullptr;     // the stream being compiled
  Streng* output = nullptr;      // the bytecode of the topic being compiled
  int run_start = 0;             // start of the pending text run in the scanner
  int last_command_id = 0;       // of the last command written
  int compile_depth = 0;         // nested streams (load, parse) open now
  int64_t compile_expanded = 0;  // bytes of nested source compiled so far
  bool compile_aborted = false;  // a limit was passed: every stream stops

  // ---- Run state ----
  int current_topic = -1;            // the topic being rendered; -1 outside
  DrawingList* rendition = nullptr;  // the rendition being recorded
  String pending_text;               // text not yet laid out
  // Lays out the pending text into the rendition (installed by the
  // renderer); without it the text stays pending.
  void (*text_layout)(KPXDocument* document) = nullptr;
  Stack<Point> position_stack;     // pushxy
  Stack<KPXCondition> conditions;  // if and its family
  Stack<KPXOpenLink> open_links;
  Stack<KPXList> lists;
  PointerVector<KPXTable> tables;  // a table is on it while its command runs
  // The value of each built-in variable (builtins_reset); null until then.
  Var* builtin[kKPXBuiltinCount] = {};
  String last_render_error;
  // The line being laid out (help/render): extra left indent of the open
  // lists; the first artifact of the line; the first artifact after its
  // last break opportunity (-1 none); while a wrap ends the line, where the
  // next line begins (-1 otherwise); whether a wrap ended it; whether it
  // got its indent; whether its start draws a list bullet.
  int list_indent = 0;
  int line_first = 0;
  int reflow_start = -1;
  int reflow_limit = -1;
  bool wrapped = false;
  bool line_begun = false;
  bool bullet_pending = false;
  // What the rendition was last given; the font is unset (empty face) at
  // the start of a topic.
  FontDescriptor last_font;
  int last_text_color = 0;
  int last_back_color = -1;
  // parse commands running inside one another now.
  int parse_depth = 0;
  // The bytecode being run now (the table command reads its cells from it).
  Streng* run_stream = nullptr;

  KPXDocument();
  KPXDocument(const KPXDocument&) = delete;
  KPXDocument& operator=(const KPXDocument&) = delete;

  // Not ready; default font "Arial" 10 and indents 30; no source and no
  // output; topics, tables, open links, variables and constants emptied.
  void reset();
  // Takes text as the document's source (UTF-8 with or without a byte-order
  // mark, or code page 1252; see kpx_source_decode), positioned at 0, and
  // clears the not-ready flag.
  void source_text_set(String text);
  // The default size after the 2..200 points clamp.
  void default_size_set(double points);

  // ---- Tables ----
  // The entry under the lower-cased text, added when missing; the text is
  // stored as written and the topic becomes the entry's topic.
  KPXIndexKeyword* index_add(const String& text, int topic);
  KPXTOCKeyword* contents_add(const String& text, int topic);
  KPXSection* section_get_or_add(const String& name);
  // Lookups by the lower-cased text; null when absent.
  KPXIndexKeyword* index_find(const String& text) const;
  KPXTOCKeyword* contents_find(const String& text) const;
  KPXSection* section_find(const String& name) const;
  // Sets the topic's anchor prefix + name (lower-cased) to y.
  void anchor_add(int topic, const char* prefix, const String& name, int y);

  // ---- Topics and renditions ----
  KPXTopic* topic(int index) const { return topics.at_or_null(index); }
  // The rendition of a topic; null when out of range.
  DrawingList* topic_rendition(int index) const;
  // Whether the topic's rendition holds at least one record.
  bool topic_is_rendered(int index) const;
  void renditions_clear();
  // The first link of the topic (in recorded order) one of whose drawing
  // records contains the point, edges included; null when none.
  KPXLink* link_at(int topic, Point point) const;
  // The plain text of a topic taken from its bytecode without rendering:
  // the text of every get, and CR LF for cr, ff, lb, tab, para, tc and li.
  // Variable references give the variables' current values (nothing for an
  // unknown one); after a command that cannot be read, reading goes on
  // where it stopped.
  String topic_text(int topic) const;

  // ---- Compiling ----
  // Appends a warning with the index of the last topic and the scanner's
  // position (-1 without scanner).
  void compile_error(int code, const char* format, ...);
  void compile_verror(int code, const char* format, va_list args);
  Var* constant_find(const String& name) const;
  void constant_define(const String& name, const Var& value);
};

// A link's key: "i:" + its text when its target is exactly "i", else its
// target.
String link_key(const KPXLink& link);

// Lower-cases ASCII A-Z of a table key.
String kpx_key(const String& text);
