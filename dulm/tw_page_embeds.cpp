/*
 * Keeps embedded texts out of the bytes a minifier reads. begin picks a marker byte, add stores a
 * text in spans and hands back a token with its index, and once the text is minified expand finds
 * the tokens and copies the stored texts in. materialize does this for the text as it was before,
 * going by recorded positions. spans is the state they share: a token is an index into it, so
 * begin comes first and spans must not be reordered while tokens are in use.
 */
#include "dulm/tw_page_embeds.h"

#include <cstring>

#include "dulm/tw_html_scan.h"

using html_scan::is_ws;
using html_scan::skip_ws;

void PageEmbeds::clear() {
  spans.clear();
  unusual = false;
  extra = 0;
  marker = 0;
}

void PageEmbeds::begin(const char* page, int n) {
  clear();
  // Control bytes no markup or style text gives a meaning to (not the
  // whitespace of HTML or CSS).
  static const char kMarkers[] = {'\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\x07', '\x08', '\x0e',
                                  '\x0f', '\x10', '\x11', '\x12', '\x13', '\x14', '\x15', '\x16', '\x17',
                                  '\x18', '\x19', '\x1a', '\x1b', '\x1c', '\x1d', '\x1e', '\x1f'};
  // Takes the first marker the page lacks; when the page holds them all, marker stays 0 and
  // span_at finds no token anywhere.
  for (char m : kMarkers)
    if (n <= 0 || !std::memchr(page, m, static_cast<size_t>(n))) {
      marker = m;
      return;
    }
}

bool PageEmbeds::add(Kind kind, const String* kept, String* own, int32_t at, String* token, bool equals) {
  // Keeps the highest index at 999999, the last that six digits hold.
  if (static_cast<int>(spans.size()) >= kMostSpans) return false;
  int index = static_cast<int>(spans.size());
  Span& span = spans.emplace_back();
  span.kind = kind;
  span.equals = equals;
  span.at = at;
  span.kept = kept;
  if (!kept) String::swap(span.owned, *own);
  char bytes[kTokenLength + 1];
  bytes[0] = marker;
  // Digits fill from the right: index 42 gives 000042.
  for (int k = 6; k >= 1; --k, index /= 10) bytes[k] = static_cast<char>('0' + index % 10);
  bytes[7] = marker;
  bytes[8] = '=';
  int length = kTokenLength + (equals ? 1 : 0);
  token->assign(bytes, length);
  // Can be negative: a 3-byte text behind an 8-byte token adds -5.
  extra += span.text().length - length;
  return true;
}

PageEmbeds::Span* PageEmbeds::span_at(const char* p, int n, int at) {
  if (!marker || at < 0 || n - at < kTokenLength || p[at] != marker || p[at + 7] != marker) return nullptr;
  int index = 0;
  for (int k = 1; k <= 6; ++k) {
    char c = p[at + k];
    if (c < '0' || c > '9') return nullptr;
    index = index * 10 + (c - '0');
  }
  return index < static_cast<int>(spans.size()) ? &spans[static_cast<size_t>(index)] : nullptr;
}

PageEmbeds::Span* PageEmbeds::span_ending(const char* p, int end) { return span_at(p, end, end - kTokenLength); }

void PageEmbeds::materialize(const String& text, String* out) const {
  PageBuffer buffer;
  buffer.reserve(static_cast<int>(text.length + extra));
  int from = 0;
  // from only moves forward, so spans must have been added in the order of their at.
  for (const Span& span : spans) {
    buffer.put(text.data + from, span.at - from);
    buffer.put_string(span.text());
    from = span.at + kTokenLength + (span.equals ? 1 : 0);
  }
  buffer.put(text.data + from, text.length - from);
  buffer.finish(*out);
}

bool PageEmbeds::expand(const String& minified, String* out) {
  struct Piece {
    int at, token_length;
    const char* bytes;
    int length;
  };
  // Pieces are gathered before anything is written, so out stays untouched when a later token
  // fails.
  std::vector<Piece> pieces;
  std::vector<bool> used(spans.size(), false);
  const char* p = minified.data;
  const int n = minified.length;
  int64_t total = n;
  for (const char* hit = marker ? static_cast<const char*>(std::memchr(p, marker, static_cast<size_t>(n))) : nullptr;
       hit; hit = static_cast<const char*>(std::memchr(hit + 1, marker, static_cast<size_t>(p + n - hit - 1)))) {
    int at = static_cast<int>(hit - p);
    Span* span = span_at(p, n, at);
    if (!span) return false;
    size_t index = static_cast<size_t>(span - spans.data());
    if (used[index]) return false;
    used[index] = true;
    int token_length = kTokenLength;
    // The "=" belongs to the token; when the minifier dropped or moved it, the result cannot be
    // told.
    if (span->equals) {
      if (at + kTokenLength >= n || p[at + kTokenLength] != '=') return false;
      ++token_length;
    }
    const String& text = span->text();
    const char* bytes = text.data;
    int length = text.length;
    switch (span->kind) {
      case kUri:
        if (span->lead_skipped || span->trail_trimmed || span->minified) return false;
        break;
      case kScript:
        if (span->lead_skipped || span->minified) return false;
        break;
      case kSheet:
        if (span->lead_skipped) {
          // The skip went on into the sheet; over a sheet of whitespace it
          // would have gone past it.
          int start = skip_ws(bytes, length, 0);
          if (start == length) return false;
          bytes += start;
          length -= start;
        }
        // The block replaces the bytes chosen above; lead_block is the one made without the
        // skipped whitespace.
        if (span->minified) {
          const String* block = span->lead_skipped ? span->lead_block : span->block;
          if (!block) return false;
          bytes = block->data;
          length = block->length;
        }
        break;
    }
    // Trims the minified block too: one ending in "}\r\n" now ends in "}".
    if (span->trail_trimmed) {
      while (length > 0 && is_ws(bytes[length - 1])) --length;
      // The trim would have gone on before the token.
      if (length == 0) return false;
    }
    pieces.push_back({at, token_length, bytes, length});
    // With n 100, an 8-byte token and a 50-byte text give 142; 64 bits keep the sum from
    // overflowing.
    total += length - token_length;
    // The token's own bytes hold no marker after the first.
    hit += token_length - 1;
    if (hit + 1 >= p + n) break;
  }
  if (total > 0x3FFFFFF0) return false;
  PageBuffer buffer;
  buffer.reserve(static_cast<int>(total));
  int from = 0;
  for (const Piece& piece : pieces) {
    buffer.put(p + from, piece.at - from);
    buffer.put(piece.bytes, piece.length);
    from = piece.at + piece.token_length;
  }
  buffer.put(p + from, n - from);
  buffer.finish(*out);
  return true;
}
