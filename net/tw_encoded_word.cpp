/*
 * Converts mail header text between encoded words and UTF-16, and finds or removes fields in a
 * header block. Decoding runs in one loop: find_marker finds the next "=?", word_parse splits the
 * word into charset, kind and body, and word_append adds its text to the output, with the plain
 * stretches between words going through plain_append. The encoders build base64 or Q words, and
 * header_phrase_encode encodes just the display phrases of an address list, leaving the addresses
 * readable. The field functions all step through the header with header_field_end, so they share
 * its view of folded lines and of where the header ends.
 */
#include "net/tw_encoded_word.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"
#include "dulm/tw_charset.h"
#include "dulm/tw_email_address.h"

namespace {

constexpr int kCodePageUtf7 = 65000;
constexpr int kEncodedWordUtf8 = 65001;

// Bytes widened one to one (Latin-1), appended to the UTF-16 out.
void widen_append(String* out, const char* bytes, int n) {
  char16_t* p = out->extend_wide(n);
  // The cast keeps bytes above 127 positive: where char is signed, 0xE9 would otherwise widen to
  // 0xFFE9 instead of 0x00E9.
  for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(bytes[i]);
}

// Plain text in the code page appended to out (widened when the conversion
// fails).
void plain_append(String* out, const char* bytes, int n, int code_page) {
  if (n <= 0) return;
  String wide;
  if (multibyte_to_wide(bytes, n, &wide, code_page))
    out->append_string(wide);
  else
    widen_append(out, bytes, n);
}

// The decoded bytes of one word in its charset, appended as UTF-16.
void word_append(String* out, const String& bytes, const String& charset) {
  const char* name = charset.c_str();
  // A code page of -1 counts as an unknown charset; its bytes are then widened one to one, so the
  // word's text still appears.
  int code_page = charset_is_utf7(name)   ? kCodePageUtf7
                  : charset_is_utf8(name) ? kEncodedWordUtf8
                                          : charset_code_page(name);
  String wide;
  if (code_page != -1 && bytes.length > 0 && multibyte_to_wide(bytes.c_str(), bytes.length, &wide, code_page))
    out->append_string(wide);
  else
    widen_append(out, bytes.c_str(), bytes.length);
}

// One encoded word at position p (at "=?"): its charset, encoding letter,
// encoded text and the position after "?=". False when it is malformed.
bool word_parse(const char* text, int length, int p, String* charset, char* kind, int* body, int* body_end,
                int* after) {
  // For "=?utf-8?B?QQ==?=" at p = 0, the charset is 2..7, the kind letter stands at 8, the body is
  // 10..14 and the position after is 16.
  int i = p + 2;
  int q = i;
  while (q < length && text[q] != '?') ++q;
  if (q >= length || q + 2 >= length) return false;
  char k = text[q + 1];
  if ((k != 'Q' && k != 'q' && k != 'B' && k != 'b') || text[q + 2] != '?') return false;
  int start = q + 3;
  // The search for "?=" starts at the body, so the "?" before it and a leading "=41" of a Q body
  // are not taken for the end.
  int e = start;
  while (e + 1 < length && !(text[e] == '?' && text[e + 1] == '=')) ++e;
  if (e + 1 >= length) return false;
  // The outputs are written only once the whole word has been checked, so a failure leaves the
  // caller's values as they were.
  charset->assign(text + i, q - i);
  *kind = (k == 'B' || k == 'b') ? 'B' : 'Q';
  *body = start;
  *body_end = e;
  *after = e + 2;
  return true;
}

int find_marker(const char* text, int length, int from) {
  for (int i = from; i + 1 < length; ++i)
    if (text[i] == '=' && text[i + 1] == '?') return i;
  return -1;
}

bool encoded_is_blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Returns false with the text unchanged when it is too long, has no "=?", or its first "=?" does
// not start a well-formed word. On success charset_out holds the first word's charset; on failure
// it is empty.
bool encoded_words_decode(String* text, int default_code_page, String* charset_out, uint32_t flags) {
  if (charset_out) charset_out->clear_keep_buffer();
  // s points into the text's own buffer and is read until the loop ends, so the result is
  // collected in out and moved into the text last.
  const char* s = text->c_str();
  int length = text->length;
  if (length > kEncodedWordsMaxLength) return false;
  int p = find_marker(s, length, 0);
  if (p < 0) return false;
  String charset;
  char kind = 0;
  int body = 0, body_end = 0, after = 0;
  if (!word_parse(s, length, p, &charset, &kind, &body, &body_end, &after)) return false;
  if (charset_out) *charset_out = charset;

  String out;
  plain_append(&out, s, p, default_code_page);
  for (;;) {
    String bytes(s + body, body_end - body);
    if (kind == 'B') {
      base64_decode(&bytes);
      int zero = 0;
      while (zero < bytes.length && bytes.data[zero] != 0) ++zero;
      if (zero < bytes.length) bytes.set_length(zero);
    } else {
      // Underscores become blanks before the "=XX" decoding, so an encoded underscore survives:
      // "a_b=5Fc" gives "a b_c".
      for (int i = 0; i < bytes.length; ++i)
        if (bytes.data[i] == '_') bytes.data[i] = ' ';
      quoted_printable_decode(&bytes);
    }
    word_append(&out, bytes, charset);

    // The end of this word is saved first, because parsing the next one overwrites after.
    int rest = after;
    int next = find_marker(s, length, rest);
    // A malformed "=?" ends the decoding: everything from the last good word on is added as plain
    // text, later words included.
    if (next < 0 || !word_parse(s, length, next, &charset, &kind, &body, &body_end, &after)) {
      plain_append(&out, s + rest, length - rest, default_code_page);
      break;
    }
    // White space between two encoded words joins them.
    bool only_space = true;
    for (int q = rest; q < next; ++q)
      if (!encoded_is_blank(s[q])) only_space = false;
    if (!only_space || (flags & kEncodedWordsKeepSpace)) plain_append(&out, s + rest, next - rest, default_code_page);
  }
  *text = std::move(out);
  return true;
}

// Text without a decodable word is converted from code page 1252 instead, so the caller gets
// UTF-16 either way.
void encoded_words_decode_1252(String* text, uint32_t flags) {
  if (!encoded_words_decode(text, 1252, nullptr, flags)) {
    String wide;
    if (!multibyte_to_wide(text->c_str(), text->length, &wide, 1252)) {
      wide.clear_keep_buffer();
      widen_append(&wide, text->c_str(), text->length);
    }
    *text = std::move(wide);
  }
}

// Text that already holds "=?" is left alone, so encoding twice does not nest words. The charset
// is only written into the word; the bytes must already be in it.
void encoded_word_encode(String* text, bool base64, const char* charset) {
  if (text->length == 0 || find_marker(text->c_str(), text->length, 0) >= 0) return;
  String body(*text);
  if (base64) {
    base64_encode(&body, false);
  } else {
    quoted_printable_encode(&body, true);
    for (int i = 0; i < body.length; ++i)
      if (body.data[i] == ' ') body.data[i] = '_';
  }
  String out("=?");
  out.append(charset);
  out.append(base64 ? "?B?" : "?Q?", 3);
  out.append_string(body);
  out.append("?=", 2);
  *text = std::move(out);
}

void encoded_word_utf8(String* out, const char16_t* text, int count) {
  String utf8;
  if (!wide_to_multibyte(text, count, &utf8, kEncodedWordUtf8, nullptr, 0)) utf8.clear_keep_buffer();
  base64_encode(&utf8, false);
  out->assign("=?utf-8?B?", 10);
  out->append_string(utf8);
  out->append("?=", 2);
}

namespace {

void ansi_append(String* out, const char16_t* text, int n) {
  if (n <= 0) return;
  String bytes;
  if (wide_to_multibyte(text, n, &bytes, -1, "?", 0)) out->append_string(bytes);
}

bool is_printable_ascii(char16_t c) { return c >= 32 && c <= 126; }

// A phrase: plain while printable ASCII, then one encoded word of the rest.
void phrase_write(String* out, const char16_t* text, int n) {
  // In "Jo Müller" the scan stops at 4 and backs up to 3: "Jo " is written plain and "Müller"
  // encoded. Without a blank before the character, the whole phrase is encoded.
  int i = 0;
  while (i < n && is_printable_ascii(text[i])) ++i;
  // The encoded word starts with the word that holds the first other
  // character: an encoded word must stand apart from plain text.
  while (i > 0 && i < n && text[i - 1] != ' ') --i;
  ansi_append(out, text, i);
  if (i >= n) return;
  String utf8;
  if (!wide_to_multibyte(text + i, n - i, &utf8, kEncodedWordUtf8, nullptr, 0)) utf8.clear_keep_buffer();
  base64_encode(&utf8, false);
  out->append("=?UTF-8?B?", 10);
  out->append_string(utf8);
  out->append("?=", 2);
}

}  // namespace

// Each pass takes one item from position: the phrase up to phrase_end may be encoded, and the rest
// up to item_end (address, brackets, separators) is written without encoding.
void header_phrase_encode(const String& wide, String* out, HeaderPhraseStop stop) {
  out->clear_keep_buffer();
  const char16_t* text = wide.w_str();
  int length = wide.length_wide();
  int position = 0;
  while (position < length) {
    if (stop) {
      int moved = position;
      // When stop returns false the output ends there, without the remaining text. When it moves
      // the position, the text passed over is copied without encoding.
      if (!stop(text, &moved, length)) return;
      if (moved > position) {
        while (moved < length && (text[moved] == ' ' || text[moved] == '\t')) ++moved;
        ansi_append(out, text + position, moved - position);
        position = moved;
        if (position >= length) return;
      }
    }
    int start = position, last = 0;
    bool found = email_address_find_wide(text, length, &start, &last, 0, nullptr);
    int phrase_end = found ? start : length;
    int item_end = length;
    if (found) {
      int address_start = start, address_end = last + 1;
      if (address_start > position && text[address_start - 1] == '<') --address_start;
      if (address_end < length && text[address_end] == '>') ++address_end;
      phrase_end = address_start;
      while (phrase_end > position && text[phrase_end - 1] == ' ') --phrase_end;
      item_end = address_end;
      while (item_end < length && (text[item_end] == ' ' || text[item_end] == ',' || text[item_end] == ';')) ++item_end;
    }
    // A separator inside the phrase ends the item there.
    for (int i = position; i < phrase_end; ++i) {
      char16_t c = text[i];
      if (c == ',' || c == ';' || c == '"' || c == '\r' || c == '\n') {
        // An address beyond the separator is found again by a later pass. A separator at position
        // itself leaves an empty phrase and is simply copied.
        phrase_end = i;
        item_end = i + 1;
        while (item_end < length && (text[item_end] == ' ' || text[item_end] == ',' || text[item_end] == ';' ||
                                     text[item_end] == '"' || text[item_end] == '\r' || text[item_end] == '\n'))
          ++item_end;
        break;
      }
    }
    int p = position;
    if (p < phrase_end && text[p] == '(') {
      out->append_char('(');
      ++p;
      // The comment's closing ")" and trailing blanks go with the address part.
      int e = phrase_end;
      while (e > p && (text[e - 1] == ' ' || text[e - 1] == ')')) --e;
      phrase_write(out, text + p, e - p);
      p = e;
    } else {
      phrase_write(out, text + p, phrase_end - p);
      p = phrase_end;
    }
    ansi_append(out, text + p, item_end - p);
    // Moving at least one character per pass guarantees that the loop ends.
    position = item_end > position ? item_end : position + 1;
  }
}

namespace {

bool is_break(char c) { return c == '\r' || c == '\n'; }

// The position after the line break at p (CR LF, LF CR, CR or LF).
int skip_break(const char* s, int length, int p) {
  if (p >= length) return p;
  char c = s[p++];
  // Two equal characters are two breaks, so the empty line in "\n\n" is not swallowed.
  if (p < length && is_break(s[p]) && s[p] != c) ++p;
  return p;
}

}  // namespace

// The position must be the start of a line. The result is the start of the next field, past any
// continuation lines: 10 for "A: 1\r\n 2\r\nB: 3" from 0. An empty line or the end of the text
// gives -1, which is how callers notice the end of the header.
int header_field_end(const String& text, int position) {
  const char* s = text.c_str();
  int length = text.length;
  if (position < 0 || position >= length || is_break(s[position])) return -1;
  int p = position;
  for (;;) {
    while (p < length && !is_break(s[p])) ++p;
    p = skip_break(s, length, p);
    if (p >= length || (s[p] != ' ' && s[p] != '\t')) return p;
  }
}

// The search begins at *start, so passing the previous *end finds the next field of the same name.
// When nothing is found, both stay unchanged.
bool header_field_find(const String& text, const char* name, int* start, int* end) {
  const char* s = text.c_str();
  int n = static_cast<int>(std::strlen(name));
  int p = start ? *start : 0;
  if (p < 0) p = 0;
  for (;;) {
    int e = header_field_end(text, p);
    if (e < 0) return false;
    // The length test keeps s[p + n] inside the field, and the colon test stops "To" from matching
    // a longer name that begins with it.
    if (e - p > n && strncasecmp(s + p, name, n) == 0 && s[p + n] == ':') {
      if (start) *start = p;
      if (end) *end = e;
      return true;
    }
    p = e;
  }
}

bool header_field_present(const String& text, const char* name) {
  int start = 0, end = 0;
  return header_field_find(text, name, &start, &end);
}

// The names array must end with a null pointer; case is ignored.
void header_fields_remove(String* text, const char* const* names) {
  std::vector<std::string> set;
  for (const char* const* n = names; *n; ++n) {
    std::string lower(*n);
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    set.push_back(lower);
  }
  const char* s = text->c_str();
  String out;
  out.reserve(text->length);
  // copied marks the end of the last removed field; the kept text after it is appended in one run
  // at the next removal or at the end.
  int p = 0, copied = 0;
  for (;;) {
    int e = header_field_end(*text, p);
    if (e < 0) break;
    // A field without a colon on its first line is kept.
    int colon = p;
    while (colon < e && s[colon] != ':' && !is_break(s[colon])) ++colon;
    bool remove = false;
    if (colon < e && s[colon] == ':') {
      std::string field(s + p, colon - p);
      for (char& c : field) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      for (const std::string& name : set)
        if (field == name) remove = true;
    }
    if (remove) {
      out.append(s + copied, p - copied);
      copied = e;
    }
    p = e;
  }
  // A removed field ends past 0, so 0 here means nothing was removed and the text can stay as it
  // is.
  if (copied == 0) return;
  // This also carries over the empty line and any body after the header.
  out.append(s + copied, text->length - copied);
  *text = std::move(out);
}
