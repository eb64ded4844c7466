// HTML scanner, tag parser and writers, code-page detection and the HTML
// minifier. Pages are 8-bit text in a String; no document tree is built.
// Whitespace means space, tab, CR and LF.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/tw_string.h"

// One attribute of a parsed tag.
struct HTMLAttrib2 {
  String value;              // without its quotes; empty when there is none
  int32_t value_offset = 0;  // where the value starts in the tag's text
  String name_as_written;    // the name in its original case
  bool no_value = false;     // the attribute had no "=" (async, defer, ...)
  String key;                // the lookup name: lower case, or as written in a "!" tag
};

// One parsed tag: the text between "<" and ">".
class HTMLTag {
 public:
  // Lower case ("div", "/div"); a name that starts with "!" keeps its case
  // ("!DOCTYPE"); a comment's name is its whole text ("!-- foo --").
  String name;
  String name_as_written;
  bool self_closing = false;  // the tag ended with "/"
  int32_t start = -1;         // position of its "<" in the page; -1 when none

  void clear();
  void parse(const String& text) { parse(text.data, text.length); }
  void parse(const char* text, int32_t length);

  // Attributes in the order of first appearance; a repeated name keeps the
  // first value.
  int32_t attribute_count() const { return count_; }
  HTMLAttrib2& attribute_at(int32_t index) { return attributes_[index]; }
  const HTMLAttrib2& attribute_at(int32_t index) const { return attributes_[index]; }

  // The value of an attribute (the name is lowered first); null when missing.
  String* attribute_find(const char* name);
  const String* attribute_find(const char* name) const;
  // A copy of the value; empty when missing.
  void attribute_value(String* out, const char* name) const;
  bool attribute_get(const char* name, String* out) const;
  bool attribute_remove(const char* name);

  // Append the tag to out: every value quoted / values quoted only where
  // needed. keep_case writes the names as written. A tag without a name
  // writes nothing.
  void write_quoted(String* out, bool keep_case) const;
  void write_minimal(String* out, bool keep_case) const;

 private:
  int32_t index_of_key(const char* key, int32_t n) const;
  // Enters attribute `attribute` (whose key is not yet in use) in the index.
  void index_add(int32_t attribute);
  void index_rebuild();

  // The first count_ entries are in use; the others keep their buffers so
  // that parsing tag after tag allocates nothing once warmed up.
  std::vector<HTMLAttrib2> attributes_;
  int32_t count_ = 0;
  // A tag with many attributes finds its keys through an open-addressing
  // table of attribute indices + 1 (0 = free slot), so that the check for a
  // repeated name stays linear in the number of attributes; small tags are
  // searched directly.
  std::vector<int32_t> index_;
  bool indexed_ = false;
};

// The next tag at or after *position: the text before it, the parsed tag with
// its start, and *position moved behind it. At the end of the page the last
// text comes with an empty tag (start -1). False when *position is negative or
// at or past the end (both outputs emptied).
bool html_tag_next(const String& page, int32_t* position, String* text_before, HTMLTag* tag);
// The scanner under html_tag_next, giving the tag's raw text.
bool html_raw_tag_next(const String& page, int32_t* position, String* text_before, String* tag_text,
                       int32_t* tag_start);
// The position just behind the next "?>" from `from`, skipping double-quoted
// parts; -1 when there is none.
int32_t html_php_block_end(const String& page, int32_t from);

// Quotes an attribute value: in apostrophes (with its apostrophes written
// "&#39;") when it contains a double quote, else in double quotes.
void attr_value_quote(String& value);
// Quotes the value unless it can stand bare; returns whether it quoted.
bool attr_value_quote_if_needed(String& value);

// The code page of a page: byte-order mark, declared charset, XML
// declaration, doctype; 1252 when nothing tells.
int32_t html_code_page_detect(const String& page);
// A UTF-16 (FF FE or FE FF) or UTF-8 (EF BB BF) page with its byte-order mark
// as ASCII text with numeric character references. False, out untouched,
// for a page without one of those marks.
bool html_utf16_page_to_ascii(String page, String* out);
// True for the names of block elements (before which and after which
// whitespace does not matter).
bool html_block_element_is(const char* name);
bool html_block_element_is(const char* name, int32_t length);

// The bits of the dulm option word that the minifier reads.
constexpr int32_t kDulmNoHtmlMinify = 0x2;
constexpr int32_t kDulmNoCssMinify = 0x4;

// Minified style blocks by their text, kept from page to page: a style sheet
// that many pages embed is minified once, then found again by its text.
// Minifying is a function of the text alone, so the result is the same.
// The threads of one run share one cache; entries are never changed or
// dropped, so a reference to one stays good while the cache lives.
class CssMinifyCache {
 public:
  // The minified form of text[0..n): the kept one, or one made in scratch
  // (kept too when there is room).
  const String& minified(const char* text, int32_t n, String& scratch);

 private:
  struct Entry {
    std::string text;
    String css;
  };
  std::mutex mutex_;
  // Entries by a hash of their text (texts that share a hash each have one).
  std::unordered_multimap<size_t, Entry> entries_;
  int64_t bytes_ = 0;
};

// Minifies a page in place. Only kDulmNoHtmlMinify and kDulmNoCssMinify of
// the option word matter; with both set nothing happens. With a cache, style
// blocks met before are not minified again.
void html_page_minify(String& page, int32_t word, CssMinifyCache* cache = nullptr);

// The same over a page whose embedded files stand in it as tokens (see
// dulm/tw_page_embeds.h), into result; embeds learns what became of each
// token.
struct PageEmbeds;
void html_page_minify_embedded(const String& page, int32_t word, CssMinifyCache* cache, PageEmbeds* embeds,
                               String* result);
