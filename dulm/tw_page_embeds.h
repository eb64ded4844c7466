// The files a page embeds, standing in its text as tokens while the page is
// minified. The tag pass puts a short token where an image's data URI, a
// linked sheet's text or a script's text goes; the minifier then reads only
// the page's own bytes, and the embedded bytes are copied once, into the
// finished page, with what the minifier would have done to them (a sheet's
// block minified, whitespace skipped or trimmed at its ends).
//
// A token is the marker (a byte the page does not hold), six digits (the
// span's number) and the marker again. The token of a data URI that a
// minified tag must quote is followed by "=" (as the URI's padding would
// be), so that the minifier quotes it as it would quote the URI. Whatever
// the minifier meets that this cannot follow makes the pass `unusual`: the
// page is then made the two-pass way from `materialize`.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_string.h"
#include "dulm/tw_page_buffer.h"

struct PageEmbeds {
  enum Kind : uint8_t { kUri, kSheet, kScript };
  static constexpr int kTokenLength = 8;
  static constexpr int kMostSpans = 1000000;

  struct Span {
    Kind kind = kUri;
    bool equals = false;        // (a URI) the token is followed by "="
    bool lead_skipped = false;  // the minifier skipped the whitespace before it
    bool trail_trimmed = false; // ... and trimmed the whitespace after it
    bool minified = false;      // (a sheet) it stands for its minified block
    int32_t at = 0;             // where its token begins in the tag pass's text
    const String* kept = nullptr;  // the embedded bytes when the run keeps them
    String owned;                  // ... else the span's own
    const String& text() const { return kept ? *kept : owned; }
    // (A sheet's) minified block: of "\r\n" text "\r\n", and of the text
    // without its leading whitespace followed by "\r\n".
    const String* block = nullptr;
    const String* lead_block = nullptr;
    String own_block, own_lead_block;  // ... made for this page alone
  };

  char marker = 0;  // 0: no tokens
  bool unusual = false;
  std::vector<Span> spans;
  // How many bytes the embedded texts hold beyond their tokens.
  int64_t extra = 0;

  // No tokens.
  void clear();
  // Starts a page: the marker is a control byte the page does not hold
  // (none when it holds them all).
  void begin(const char* page, int n);
  // Adds a span whose token goes at `at` of the tag pass's text and writes
  // the token to `token`: its bytes are `kept` (which must outlive the
  // page), or else taken from `own`. False (nothing added, `own` left) past
  // kMostSpans.
  bool add(Kind kind, const String* kept, String* own, int32_t at, String* token, bool equals = false);

  // The span whose token begins at p[at] (p[0..n)), or null.
  Span* span_at(const char* p, int n, int at);
  // The span whose token ends at p[end - 1], or null.
  Span* span_ending(const char* p, int end);

  // The tag pass's text with every token replaced by its bytes, as the
  // tag pass would have written it without tokens.
  void materialize(const String& text, String* out) const;
  // The minified text with every token replaced by what the minifier would
  // have made of its bytes; false when that cannot be told (then `out` is
  // not set). Sheets that stand minified need their blocks set first.
  bool expand(const String& minified, String* out);
};
