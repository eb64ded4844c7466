// Text codecs: base64, seven-bit packing, quoted-printable, percent-encoding,
// URL clean-up, backslash escapes, uuencoding, UTF-7 and UTF-8.
#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"

#include <cstring>

#include "core/tw_cstr.h"
#include "core/tw_html_escape.h"
#include "core/tw_stream.h"

namespace {

// INT_MAX as the length means zero-terminated text to be measured here. A null text counts as
// empty whatever length comes with it, so an empty String's data can be passed on as it is.
int codec_measured(const char* text, int length) {
  if (!text) return 0;
  return length == INT_MAX ? static_cast<int>(std::strlen(text)) : length;
}

int codec_hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char kHexUpper[] = "0123456789ABCDEF";

// Makes the String hold exactly the first n bytes of its block, with no
// spare capacity (an empty result frees the block).
void cut_tight(String* s, int n) {
  // The in-place decoders finish here: they have packed their output into the front of the block,
  // and n is never more than the old length.
  if (n <= 0)
    s->free();
  else
    s->set_length_tight(n);
}

}  // namespace

// ---------------------------------------------------------------------------
// Base64

namespace {

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks a character outside the alphabet, '=' included. base64_decode skips such characters,
// while base64_is_valid accepts only line breaks and padding among them.
int base64_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Writes the encoding into a String sized exactly for it.
void base64_build(const void* bytes, int length, String& out, bool line_breaks) {
  // out is emptied before the input is read, so the input must not lie inside out. The callers
  // pass a fresh local String for that reason.
  out.free();
  if (length <= 0) return;
  const auto* p = static_cast<const unsigned char*>(bytes);
  int64_t groups = (static_cast<int64_t>(length) + 2) / 3;
  // The size must match what the loop writes, because the writes are unchecked. With line breaks,
  // 100 bytes make 34 groups or 136 characters; 136 / 72 is one full line, so 2 more bytes give
  // 138. The division comes before the doubling on purpose: only full lines get a break.
  int64_t size = groups * 4 + (line_breaks ? groups * 4 / 72 * 2 : 0);
  char* w = out.set_length_tight(static_cast<int>(size));
  int column = 0;
  for (int i = 0; i < length; i += 3) {
    int left = length - i;
    // Three bytes are joined into 24 bits and cut into four 6-bit indexes: "Man" is 0x4D616E,
    // giving 19, 22, 5, 46 and so "TWFu". Missing bytes count as zero bits and their characters
    // become '=': "M" alone gives "TQ==".
    uint32_t v = static_cast<uint32_t>(p[i]) << 16;
    if (left > 1) v |= static_cast<uint32_t>(p[i + 1]) << 8;
    if (left > 2) v |= p[i + 2];
    *w++ = kBase64Alphabet[(v >> 18) & 63];
    *w++ = kBase64Alphabet[(v >> 12) & 63];
    *w++ = left > 1 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    *w++ = left > 2 ? kBase64Alphabet[v & 63] : '=';
    if (line_breaks) {
      column += 4;
      // The break follows each full line, even when that line is the last one; the size computed
      // above counts it too.
      if (column == 72) {
        *w++ = '\r';
        *w++ = '\n';
        column = 0;
      }
    }
  }
}

}  // namespace

void base64_encode(String* s, bool line_breaks) {
  String out;
  base64_build(s->data, s->length, out, line_breaks);
  s->take(out);
}

void base64_encode_bytes(const void* bytes, int length, Streng* out, bool line_breaks) {
  String text;
  base64_build(bytes, length, text, line_breaks);
  // The text is complete before the stream is touched. Writing from the start and truncating
  // afterwards replaces the old content, even when that was longer.
  out->seek(0);
  out->write(text.data, text.length);
  out->truncate();
}

void base64_encode_to(const String* in, Streng* out, bool line_breaks) {
  base64_encode_bytes(in->data, in->length, out, line_breaks);
}

// Decodes in place: four characters read give three bytes written, so the write index never
// overtakes the read index. Decoding stops at the first '=', and characters outside the alphabet
// are skipped. The result is true for any input.
bool base64_decode(String* s) {
  auto* p = reinterpret_cast<unsigned char*>(s->data);
  int n = s->length;
  int w = 0, k = 0;
  int v[4];
  for (int i = 0; i < n; ++i) {
    unsigned char c = p[i];
    if (c == '=') break;
    int value = base64_value(c);
    if (value < 0) continue;
    v[k++] = value;
    if (k == 4) {
      // The casts drop the bits that belong to the byte before: for 19, 22, 5, 46 the second byte
      // is 22 << 4 | 5 >> 2 = 353, whose low byte is 97, 'a'.
      p[w++] = static_cast<unsigned char>(v[0] << 2 | v[1] >> 4);
      p[w++] = static_cast<unsigned char>(v[1] << 4 | v[2] >> 2);
      p[w++] = static_cast<unsigned char>(v[2] << 6 | v[3]);
      k = 0;
    }
  }
  // An unfinished group of two characters holds one byte and one of three holds two. A single
  // left-over character has only six bits and is dropped.
  if (k >= 2) p[w++] = static_cast<unsigned char>(v[0] << 2 | v[1] >> 4);
  if (k >= 3) p[w++] = static_cast<unsigned char>(v[1] << 4 | v[2] >> 2);
  cut_tight(s, w);
  return true;
}

// Tests which characters occur and in what order, not how many there are: neither the length nor
// the number of '=' is compared with a multiple of four. Empty text is not valid.
bool base64_is_valid(const char* text, int length) {
  length = codec_measured(text, length);
  if (length <= 0) return false;
  // The padding run may be followed by line breaks only: the encoder ends a
  // full last line with CR LF, padding or not.
  bool padding = false;
  for (int i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    bool line_break = c == '\r' || c == '\n';
    if (c == '=') {
      padding = true;
    } else if ((padding && !line_break) || (base64_value(c) < 0 && !line_break)) {
      return false;
    }
  }
  return true;
}

// Each byte with its high bit set carries seven bits of the output, highest bits first; other
// bytes are skipped and '=' ends the text. Output is never longer than input, so the work is done
// in place.
bool seven_bit_decode(String* s) {
  auto* p = reinterpret_cast<unsigned char*>(s->data);
  int n = s->length;
  int w = 0, bits = 0;
  uint32_t acc = 0;
  for (int i = 0; i < n; ++i) {
    unsigned char c = p[i];
    if (c == '=') break;
    if (!(c & 0x80)) continue;
    // 0xA4 0x80 decodes to 'H': the first byte gives 0x24 with 7 bits, the second makes 0x1200
    // with 14, and shifting out the 6 surplus bits leaves 0x48. Those 6 stay in acc for the next
    // byte; what remains at the end is dropped.
    acc = (acc << 7) | (c & 0x7F);
    bits += 7;
    if (bits >= 8) {
      bits -= 8;
      p[w++] = static_cast<unsigned char>(acc >> bits);
      acc &= (1u << bits) - 1;
    }
  }
  cut_tight(s, w);
  return true;
}

// ---------------------------------------------------------------------------
// Quoted-printable

namespace {

bool codec_is_break(char c) { return c == '\r' || c == '\n'; }

// The length of the line break at p[i] (CR, LF, CR LF, LF CR), 0 for none.
int codec_break_length(const char* p, int n, int i) {
  // Two different break characters in a row are one break, two equal ones are two: CR LF gives 2,
  // while LF LF gives 1 and then 1. An index at the end gives 0, so callers need not check it.
  if (i >= n || !codec_is_break(p[i])) return 0;
  return i + 1 < n && codec_is_break(p[i + 1]) && p[i + 1] != p[i] ? 2 : 1;
}

void append_qp_escape(String& out, unsigned char b) {
  char e[3] = {'=', kHexUpper[b >> 4], kHexUpper[b & 15]};
  out.append(e, 3);
}

// Pass 1: the bytes that may not stand for themselves.
void qp_escape_bytes(String& s, bool header_mode) {
  String out;
  out.reserve(s.length + s.length / 2 + 8);
  for (int i = 0; i < s.length; ++i) {
    auto b = static_cast<unsigned char>(s.data[i]);
    // Line breaks stay as they are in body text and are escaped in a header. '=' has to be escaped
    // because it starts every escape: the byte 0xE9 becomes "=E9" and '=' itself "=3D".
    bool escape = (b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b >= 0x7F || b == '=' ||
                  (header_mode && (b == '?' || b == '_' || b == '\r' || b == '\n'));
    if (escape)
      append_qp_escape(out, b);
    else
      out.append_char(static_cast<char>(b));
  }
  s.take(out);
}

// Pass 2: a blank directly before a line break or at the end.
void qp_escape_trailing_blanks(String& s) {
  String out;
  out.reserve(s.length + 16);
  const char* p = s.data;
  int n = s.length;
  for (int i = 0; i < n; ++i) {
    char c = p[i];
    // Only the last blank of a run is escaped, since the others are followed by a blank and not by
    // a break: two blanks before a break become one blank and "=20".
    if ((c == ' ' || c == '\t') && (i + 1 == n || codec_is_break(p[i + 1])))
      append_qp_escape(out, static_cast<unsigned char>(c));
    else
      out.append_char(c);
  }
  s.take(out);
}

// Pass 3: soft line breaks, so that no encoded line exceeds 76 characters.
void qp_soft_breaks(String& s) {
  String out;
  out.reserve(s.length + s.length / 24 + 8);
  const char* p = s.data;
  int n = s.length;
  int i = 0;
  while (i < n) {
    int end = i;
    while (end < n && !codec_is_break(p[end])) ++end;
    int piece = i;
    for (;;) {
      // Pass 4 will turn a leading '.' into "=2E", two characters longer, so such a piece is
      // measured with those two included.
      bool dot = piece < end && p[piece] == '.';
      int count = end - piece + (dot ? 2 : 0);
      if (count < 75) break;
      // 75 characters and the '=' of the soft break make 76; with a leading dot 73 are taken,
      // which pass 4 widens to 75. If the cut would fall after "=" or "=X", it moves back by one
      // or two, so each round still consumes most of a line.
      int cut = piece + (dot ? 73 : 75);
      // Never split an "=XX" escape.
      if (p[cut - 1] == '=')
        cut -= 1;
      else if (p[cut - 2] == '=')
        cut -= 2;
      out.append(p + piece, cut - piece);
      out.append("=\r\n", 3);
      piece = cut;
    }
    out.append(p + piece, end - piece);
    // The text's own line break is copied unchanged, and the next line is measured from zero.
    int b = codec_break_length(p, n, end);
    out.append(p + end, b);
    i = end + b;
  }
  s.take(out);
}

// Pass 4: a '.' that begins a line becomes "=2E".
void qp_escape_line_dots(String& s) {
  const char* p = s.data;
  int n = s.length;
  bool any = false;
  // Text without such a dot is left untouched, without building a copy.
  for (int i = 0; i < n && !any; ++i) any = p[i] == '.' && (i == 0 || codec_is_break(p[i - 1]));
  if (!any) return;
  String out;
  out.reserve(n + 16);
  for (int i = 0; i < n; ++i) {
    if (p[i] == '.' && (i == 0 || codec_is_break(p[i - 1])))
      out.append("=2E", 3);
    else
      out.append_char(p[i]);
  }
  s.take(out);
}

}  // namespace

void quoted_printable_encode(String* s, bool header_mode) {
  if (s->length == 0) return;
  // The order matters. Bytes are escaped first, because this pass would escape the '=' signs that
  // the later ones add. Trailing blanks come before the soft breaks so that lines are measured
  // with those escapes in them. Dots come last, because a soft break can move a dot to the start
  // of a line.
  qp_escape_bytes(*s, header_mode);
  qp_escape_trailing_blanks(*s);
  // In header mode pass 1 has already escaped the line breaks, so the result is a single line of
  // any length.
  if (!header_mode) qp_soft_breaks(*s);
  qp_escape_line_dots(*s);
}

bool quoted_printable_decode(String* s) {
  char* p = s->data;
  int n = s->length;
  int w = 0;
  for (int i = 0; i < n;) {
    if (p[i] != '=') {
      p[w++] = p[i++];
      continue;
    }
    // '=' before a line break is a soft break, and both disappear.
    int b = codec_break_length(p, n, i + 1);
    if (b > 0) {
      i += 1 + b;
      continue;
    }
    // An escape needs two hex digits of either case within the text. An '=' without them stays as
    // an ordinary character, so "a=zz" comes out unchanged.
    int hi = i + 2 < n ? codec_hex_value(static_cast<unsigned char>(p[i + 1])) : -1;
    int lo = hi >= 0 ? codec_hex_value(static_cast<unsigned char>(p[i + 2])) : -1;
    if (lo >= 0) {
      p[w++] = static_cast<char>(hi << 4 | lo);
      i += 3;
    } else {
      p[w++] = p[i++];
    }
  }
  if (w < n) cut_tight(s, w);
  return true;
}

// ---------------------------------------------------------------------------
// Percent-encoding

void EscapeStyle::format(String* out, int byte) const {
  auto b = static_cast<unsigned char>(byte);
  // The longest form is the prefix, a minus sign and three digits, five characters in all. There
  // is no terminating zero; n carries the length.
  char text[8];
  text[0] = prefix;
  int n = 1;
  switch (mode) {
    case kEscapeStyleHex:
      text[n++] = kHexUpper[b >> 4];
      text[n++] = kHexUpper[b & 15];
      break;
    case kEscapeStyleSignedDecimal: {
      // The byte is read as signed: 0xE9 is written as -23 after the prefix. 0x80 gives 128 after
      // the sign change, which fits because v is an int.
      int v = static_cast<signed char>(b);
      if (v < 0) {
        text[n++] = '-';
        v = -v;
      }
      if (v >= 100) text[n++] = static_cast<char>('0' + v / 100);
      // The tens digit depends on the whole value, so that an inner zero is kept: 105 gives '1',
      // '0', '5'.
      if (v >= 10) text[n++] = static_cast<char>('0' + v / 10 % 10);
      text[n++] = static_cast<char>('0' + v % 10);
      break;
    }
    case kEscapeStyleHex4:
      text[n++] = '0';
      text[n++] = '0';
      text[n++] = kHexUpper[b >> 4];
      text[n++] = kHexUpper[b & 15];
      break;
    default: break;
  }
  out->append(text, n);
}

void text_escape_by_predicate(String* out, const char* bytes, int length, bool (*predicate)(int),
                              const EscapeStyle* style) {
  length = codec_measured(bytes, length);
  // The result is built apart from out, so bytes may point into out itself; url_encode and the
  // other in-place callers rely on this.
  String result;
  if (length > 0) {
    result.reserve(length + length / 2);
    int from = 0;
    for (int i = 0; i < length; ++i) {
      // The predicate receives the byte sign-extended, so bytes from 0x80 up arrive negative.
      // Characters that pass are not copied one by one: from marks the start of the run, which is
      // appended when an escape or the end of the text follows.
      if (predicate(static_cast<signed char>(bytes[i]))) continue;
      result.append(bytes + from, i - from);
      style->format(&result, bytes[i]);
      from = i + 1;
    }
    result.append(bytes + from, length - from);
  }
  out->take(result);
}

void text_escape_string_by_predicate(String* out, const String* in, bool (*predicate)(int), const EscapeStyle* style) {
  text_escape_by_predicate(out, in->data, in->length, predicate, style);
}

namespace {

const EscapeStyle kPercent = {0, '%'};

// '%' is reserved too, so encoding text that is already encoded escapes it again: "a%20" becomes
// "a%2520".
bool url_reserved(int c) {
  switch (c) {
    case '/':
    case '%':
    case '?':
    case '&':
    case '"':
    case '#':
    case '<':
    case '>':
    case '(':
    case ')':
    case '[':
    case ']':
    case ';':
    case ':':
    case '@':
    case '=':
    case '+':
    case '\\':
    case '|':
    case '~':
    case '^':
    case '\'':
    case '*':
    case '!': return true;
    default: return false;
  }
}

}  // namespace

// The test c > 32 rejects blanks, control characters and, being signed, all bytes from 0x80 up, so
// UTF-8 text comes out fully percent-encoded.
bool url_char_is_plain(int c) { return c > 32 && c != 127 && !url_reserved(c); }

bool url_char_is_plain_path(int c) { return c == '/' || url_char_is_plain(c); }

// ':' and the backslash stay plain here while '/' is still escaped: "a:b/c" becomes "a:b%2Fc".
bool url_char_is_plain_component(int c) { return c > 32 && (c == ':' || c == '\\' || !url_reserved(c)); }

bool url_char_is_printable(int c) { return c >= 33 && c <= 126; }

void url_encode_bytes(String* out, const char* bytes, int length, unsigned flags) {
  text_escape_by_predicate(out, bytes, length, (flags & kUrlKeepSlash) ? url_char_is_plain_path : url_char_is_plain,
                           &kPercent);
}

void url_encode_string(String* out, const String* in, unsigned flags) {
  url_encode_bytes(out, in->data, in->length, flags);
}

bool url_encode(String* s, unsigned flags) {
  url_encode_bytes(s, s->data, s->length, flags);
  return true;
}

void url_encode_component_bytes(String* out, const char* bytes, int length, unsigned) {
  text_escape_by_predicate(out, bytes, length, url_char_is_plain_component, &kPercent);
}

void url_encode_component_string(String* out, const String* in, unsigned flags) {
  url_encode_component_bytes(out, in->data, in->length, flags);
}

void url_encode_component(String* s, unsigned flags) { url_encode_component_bytes(s, s->data, s->length, flags); }

void url_encode_component_wide(String* s, unsigned flags) {
  String utf8;
  // 65001 is the UTF-8 code page: each UTF-8 byte is then escaped on its own. The separate String
  // keeps the wide content intact while it is being read.
  wide_to_multibyte(s->wdata(), s->length_wide(), &utf8, 65001, nullptr, 0);
  url_encode_component_bytes(s, utf8.data, utf8.length, flags);
}

// '%' counts as printable, so escapes already in the text survive: "a%20b c" becomes "a%20b%20c".
void url_encode_nonprintable(String* s) {
  text_escape_by_predicate(s, s->data, s->length, url_char_is_printable, &kPercent);
}

namespace {

// Percent decoding over 8-bit or 16-bit units, up to the first zero unit.
// The hex digits must be ASCII characters.
template <class Unit>
int percent_decode(Unit* p, int n) {
  // One "%XX" gives one unit whatever the unit width: in wide text "%C3%A9" becomes the two units
  // 0xC3 and 0xA9. An escape without two hex digits stays as it is, and decoded units are not
  // looked at again, so "%2B" gives a '+' and not a blank.
  int w = 0;
  for (int i = 0; i < n && p[i]; ++i) {
    Unit c = p[i];
    if (c == '+') {
      p[w++] = ' ';
    } else if (c == '%' && i + 2 < n && p[i + 1] < 128 && p[i + 2] < 128 && codec_hex_value(p[i + 1]) >= 0 &&
               codec_hex_value(p[i + 2]) >= 0) {
      p[w++] = static_cast<Unit>(codec_hex_value(p[i + 1]) << 4 | codec_hex_value(p[i + 2]));
      i += 2;
    } else {
      p[w++] = c;
    }
  }
  return w;
}

}  // namespace

bool url_decode(String* s) {
  int w = percent_decode(reinterpret_cast<unsigned char*>(s->data), s->length);
  // Called even when nothing was decoded, because text after the first zero unit has to go as
  // well.
  cut_tight(s, w);
  return true;
}

bool url_decode_wide(String* s) {
  int w = percent_decode(s->wdata(), s->length_wide());
  // w counts UTF-16 units, the String's length counts bytes.
  cut_tight(s, w * 2);
  return true;
}

namespace {

// Removes the UTF-16 units of set from both ends.
void trim_wide(String* s, const char16_t* set) {
  const char16_t* p = s->wdata();
  int n = s->length_wide();
  auto in_set = [set](char16_t c) {
    for (const char16_t* q = set; *q; ++q)
      if (*q == c) return true;
    return false;
  };
  int b = 0, e = n;
  while (b < e && in_set(p[b])) ++b;
  while (e > b && in_set(p[e - 1])) --e;
  if (b == 0 && e == n) return;
  s->keep_range_wide(b, e - b);
}

// strchr also finds the set's own terminating zero, so a zero byte would count as a member; the
// extra test on the byte prevents that.
void trim_bytes(String* s, const char* set) {
  const char* p = s->data;
  int n = s->length;
  int b = 0, e = n;
  while (b < e && std::strchr(set, p[b]) && p[b]) ++b;
  while (e > b && std::strchr(set, p[e - 1]) && p[e - 1]) --e;
  if (b == 0 && e == n) return;
  s->keep_range(b, e - b);
}

}  // namespace

void url_normalize_wide(String* s) {
  String utf8;
  wide_to_multibyte(s->wdata(), s->length_wide(), &utf8, 65001, nullptr, 0);
  // Blanks must go before the encoding step, which would turn those at the ends into "%20". The
  // result in s is 8-bit text, no longer UTF-16.
  trim_bytes(&utf8, " \r\n\t");
  url_encode_nonprintable(&utf8);
  s->take(utf8);
}

void url_from_wide_normalized(String* out, const String* wide) {
  // Working on a copy leaves the source unchanged and lets out and wide be the same String.
  String copy(*wide);
  url_normalize_wide(&copy);
  out->take(copy);
}

void url_normalize_from_html(String* s, int code_page) {
  html_references_decode(s, code_page);
  trim_wide(s, u" \t\r\n\u00A0");
  const char16_t* p = s->wdata();
  int n = s->length_wide();
  bool high = false;
  for (int i = 0; i < n && !high; ++i) high = p[i] > 127;
  // Percent escapes are undone only when the address holds a character above 127; a pure ASCII
  // address keeps its escapes as written.
  if (high) url_decode_wide(s);
  // Decoding can bring new blanks to the ends, for example from a trailing "%20", so the text is
  // trimmed again.
  trim_wide(s, u" \t\u00A0");
  // The pointer and count are fetched anew, since the trimming and decoding above may have changed
  // the content. The loop then removes line breaks from inside the text.
  char16_t* q = s->wdata();
  n = s->length_wide();
  int w = 0;
  for (int i = 0; i < n; ++i)
    if (q[i] != u'\r' && q[i] != u'\n') q[w++] = q[i];
  if (w < n) cut_tight(s, w * 2);
  url_normalize_wide(s);
}

// ---------------------------------------------------------------------------
// Backslash escapes and tick doubling

namespace {

void append_backslash_hex(String& out, unsigned char b) {
  char e[3] = {'\\', kHexUpper[b >> 4], kHexUpper[b & 15]};
  out.append(e, 3);
}

}  // namespace

// The result is built in a second String because escapes make the text longer. Quotes inside get a
// backslash, so with kEscapeEnclose only the outer pair stands bare: it's becomes 'it\'s'.
bool backslash_escape(String* s, unsigned flags) {
  const auto* p = reinterpret_cast<const unsigned char*>(s->data);
  int n = s->length;
  String out;
  out.reserve(n + n / 4 + 8);
  if (flags & kEscapeEnclose) out.append_char('\'');
  for (int i = 0; i < n; ++i) {
    unsigned char b = p[i];
    if (b == 0) {
      out.append("\\00", 3);
    } else if (b == '\r' || b == '\n') {
      if (flags & kEscapeLineBreaks)
        append_backslash_hex(out, b);
      else
        out.append_char(static_cast<char>(b));
    } else if (b == '"' || b == '\'' || b == '\\') {
      out.append_char('\\');
      out.append_char(static_cast<char>(b));
    } else if (b < 0x20 || (b >= 0x7F && !(flags & kEscapeKeepHighBytes))) {
      append_backslash_hex(out, b);
    } else {
      out.append_char(static_cast<char>(b));
    }
  }
  if (flags & kEscapeEnclose) out.append_char('\'');
  s->take(out);
  return true;
}

bool backslash_unescape(String* s, unsigned flags) {
  // The length test keeps a lone quote from counting as both the opening and the closing one. p
  // and n are read only after this step, as it changes the content.
  if ((flags & kEscapeUnenclose) && s->length >= 2 && s->data[0] == '\'' && s->data[s->length - 1] == '\'')
    s->keep_range(1, s->length - 2);
  char* p = s->data;
  int n = s->length;
  int w = 0;
  for (int i = 0; i < n;) {
    // A backslash that is the very last byte has nothing to escape and is kept.
    if (p[i] != '\\' || i + 1 == n) {
      p[w++] = p[i++];
      continue;
    }
    char c = p[i + 1];
    if (c == '"' || c == '\'' || c == '\\') {
      p[w++] = c;
      i += 2;
    } else if (i + 2 < n && codec_hex_value(static_cast<unsigned char>(c)) >= 0 &&
               codec_hex_value(static_cast<unsigned char>(p[i + 2])) >= 0) {
      p[w++] = static_cast<char>(codec_hex_value(static_cast<unsigned char>(c)) << 4 |
                                 codec_hex_value(static_cast<unsigned char>(p[i + 2])));
      i += 3;
    } else {
      // Unreadable: the backslash and the two bytes after it go.
      i = i + 3 < n ? i + 3 : n;
    }
  }
  if (w < n) cut_tight(s, w);
  return true;
}

bool backslash_hex_escape(String* s, unsigned flags) {
  const char* p = s->data;
  int n = s->length;
  auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  // Quotes are added on request, or when the text starts or ends with a blank, or contains '"' or
  // ','. So a,b is enclosed and a b is not.
  bool quote = (flags & kEscapeEnclose) || (n > 0 && (blank(p[0]) || blank(p[n - 1])));
  for (int i = 0; i < n && !quote; ++i) quote = p[i] == '"' || p[i] == ',';
  String out;
  out.reserve(n + n / 4 + 8);
  if (quote) out.append_char('"');
  for (int i = 0; i < n; ++i) {
    auto b = static_cast<unsigned char>(p[i]);
    if (b == 0) {
      out.append("\\00", 3);
    } else if ((b == '\r' || b == '\n') && (flags & kEscapeLineBreaks)) {
      append_backslash_hex(out, b);
    } else if (b == '"' || b == '\\') {
      out.append_char('\\');
      out.append_char(static_cast<char>(b));
    } else {
      out.append_char(static_cast<char>(b));
    }
  }
  if (quote) out.append_char('"');
  s->take(out);
  return true;
}

bool backslash_hex_unescape(String* s, unsigned flags) {
  if ((flags & kEscapeUnenclose) && s->length >= 2 && s->data[0] == '"' && s->data[s->length - 1] == '"')
    s->keep_range(1, s->length - 2);
  char* p = s->data;
  int n = s->length;
  int w = 0;
  for (int i = 0; i < n;) {
    if (p[i] != '\\' || i + 1 == n) {
      p[w++] = p[i++];
      continue;
    }
    // Two hex digits are tried first; otherwise the backslash goes and the byte after it stands
    // for itself. That reads back both \" and \\, and turns \zz into zz, where backslash_unescape
    // would drop all three bytes.
    int hi = codec_hex_value(static_cast<unsigned char>(p[i + 1]));
    int lo = i + 2 < n && hi >= 0 ? codec_hex_value(static_cast<unsigned char>(p[i + 2])) : -1;
    if (lo >= 0) {
      p[w++] = static_cast<char>(hi << 4 | lo);
      i += 3;
    } else {
      p[w++] = p[i + 1];
      i += 2;
    }
  }
  if (w < n) cut_tight(s, w);
  return true;
}

bool tick_double(String* s) {
  int n = s->length;
  // Counting first gives the exact size of the result and leaves text without ticks untouched:
  // it's has one tick, so 4 bytes become 5.
  int ticks = 0;
  for (int i = 0; i < n; ++i)
    if (s->data[i] == '\'') ++ticks;
  if (ticks == 0) return true;
  String out;
  out.reserve(n + ticks);
  for (int i = 0; i < n; ++i) {
    out.append_char(s->data[i]);
    if (s->data[i] == '\'') out.append_char('\'');
  }
  s->take(out);
  return true;
}

// ---------------------------------------------------------------------------
// Escape kinds

namespace {

// These wrappers give routines with differing parameters the one signature that the tables below
// need.
bool url_encode_kind(String* s, unsigned flags) { return url_encode(s, flags); }
bool url_decode_kind(String* s, unsigned) { return url_decode(s); }
bool tick_double_kind(String* s, unsigned) { return tick_double(s); }
bool xml_escape_kind(String* s, unsigned flags) { return xml_escape(s, flags); }
bool xml_unescape_kind(String* s, unsigned) { return xml_unescape(s); }

using EscapeRoutine = bool (*)(String*, unsigned);

// The position in the table is the kind number, so both tables must keep the same order and a new
// kind needs an entry in each. A null entry means that the kind has no routine in that direction:
// number 9, tick doubling, can be encoded but not decoded.
const EscapeRoutine kEncoders[kEscapeKindCount] = {
    nullptr, nullptr,          nullptr,          nullptr, nullptr, nullptr,         url_encode_kind,
    nullptr, backslash_escape, tick_double_kind, nullptr, nullptr, xml_escape_kind, backslash_hex_escape,
};
const EscapeRoutine kDecoders[kEscapeKindCount] = {
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    url_decode_kind,
    nullptr,
    backslash_unescape,
    nullptr,
    nullptr,
    nullptr,
    xml_unescape_kind,
    backslash_hex_unescape,
};

}  // namespace

bool text_escape_by_kind(int kind, String* s, unsigned flags) {
  // The range is checked before the tables are indexed. An unknown kind or a null entry gives
  // false and leaves the text alone.
  if (kind < 0 || kind >= kEscapeKindCount) return false;
  EscapeRoutine routine = (flags & kEscapeDecode) ? kDecoders[kind] : kEncoders[kind];
  return routine ? routine(s, flags) : false;
}

// ---------------------------------------------------------------------------
// Uuencoding

namespace {

char uu_char(int value) { return value == 0 ? ' ' : static_cast<char>(value + 32); }

}  // namespace

bool uuencode(String* s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s->data);
  int n = s->length;
  String out;
  if (n == 0) {
    // A blank is the count character for zero bytes, so uudecode reads this as empty text. Text
    // with content gets no such closing line.
    out.assign(" ", 1);
    s->take(out);
    return true;
  }
  out.reserve(n / 45 * 63 + 64 + n / 3 * 4);
  for (int line = 0; line < n; line += 45) {
    if (line > 0) out.append("\r\n", 2);
    // A line carries up to 45 bytes, which make 60 characters after the count character; a full
    // line therefore starts with 'M', 45 + 32 = 77.
    int count = n - line < 45 ? n - line : 45;
    out.append_char(static_cast<char>(count + 32));
    for (int g = 0; g < count; g += 3) {
      unsigned char a = p[line + g];
      // Bytes past the end count as zero, and the line's count tells the decoder to ignore them.
      // "Cat" gives the values 16, 54, 5, 52 and so the line "#0V%T".
      unsigned char b = g + 1 < count ? p[line + g + 1] : 0;
      unsigned char c = g + 2 < count ? p[line + g + 2] : 0;
      char quad[4] = {uu_char(a >> 2), uu_char((a & 3) << 4 | b >> 4), uu_char((b & 15) << 2 | c >> 6),
                      uu_char(c & 63)};
      out.append(quad, 4);
    }
  }
  s->take(out);
  return true;
}

bool uudecode(String* s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s->data);
  int n = s->length;
  String out;
  out.reserve(n);
  int i = 0;
  while (i < n) {
    // The mask lets '`' (96) stand for zero as well as the blank: 96 - 32 = 64, and 64 & 63 is 0.
    // A count of zero ends the text, and whatever follows is ignored.
    int count = (p[i++] - 32) & 63;
    if (count == 0) break;
    while (count > 0) {
      // Groups are complete even when the count needs only part of one. Failing here or at a bad
      // line end leaves s as it was, since out is taken over only at the end.
      if (n - i < 4) return false;
      int v[4];
      for (int k = 0; k < 4; ++k) v[k] = (p[i + k] - 32) & 63;
      i += 4;
      out.append_char(static_cast<char>(v[0] << 2 | v[1] >> 4));
      // The count decides how many of the three bytes are real: with 1 left only the first is
      // written, and the count then drops below zero and ends the line.
      if (count >= 2) out.append_char(static_cast<char>(v[1] << 4 | v[2] >> 2));
      if (count >= 3) out.append_char(static_cast<char>(v[2] << 6 | v[3]));
      count -= 3;
    }
    if (i >= n) break;
    if (p[i] == '\r') {
      ++i;
      if (i < n && p[i] == '\n') ++i;
    } else if (p[i] == '\n') {
      ++i;
    } else {
      return false;
    }
  }
  s->take(out);
  return true;
}

// ---------------------------------------------------------------------------
// UTF-7 and UTF-8

bool wide_to_utf7(String* out, const char16_t* text, int count) {
  String result;
  // 65000 is the UTF-7 code page. Zero bytes are then removed from the result, and out receives
  // what was produced even when the conversion reported failure.
  bool ok = wide_to_multibyte(text, count, &result, 65000, nullptr, 0);
  int w = 0;
  for (int r = 0; r < result.length; ++r)
    if (result.data[r]) result.data[w++] = result.data[r];
  if (w < result.length) cut_tight(&result, w);
  out->take(result);
  return ok;
}

bool wide_string_to_utf7(String* out, const String* wide) {
  String copy;
  if (out == wide) copy = *wide;
  const String& in = out == wide ? copy : *wide;
  return wide_to_utf7(out, in.w_str(), in.length_wide());
}

bool text_to_utf7(String* s, int code_page) {
  // The conversion goes through UTF-16. If the first half fails, s still holds its old text.
  String wide;
  if (!multibyte_to_wide(s->data, s->length, &wide, code_page)) return false;
  return wide_to_utf7(s, wide.w_str(), wide.length_wide());
}

bool utf7_to_wide(String* out, const String* in) { return multibyte_to_wide(in->data, in->length, out, 65000); }

bool text_from_utf7(String* s, int code_page) {
  String wide;
  if (!multibyte_to_wide(s->data, s->length, &wide, 65000)) return false;
  return wide_to_multibyte(wide.w_str(), wide.length_wide(), s, code_page, nullptr, 0);
}

bool text_to_utf8(String* s, int code_page) {
  // The page is resolved first, so that a number standing for UTF-8 also takes the early return.
  // Such text is returned as it is, without a validity check.
  code_page = code_page_resolved(code_page);
  if (code_page == 65001) return true;
  String wide;
  if (!multibyte_to_wide(s->data, s->length, &wide, code_page)) return false;
  return wide_to_multibyte(wide.w_str(), wide.length_wide(), s, 65001, nullptr, 0);
}

// Tests only the bit patterns of lead and continuation bytes, not which code point they spell.
// Empty text is valid.
bool utf8_is_valid(const String* s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s->data);
  int n = s->length;
  for (int i = 0; i < n;) {
    unsigned char b = p[i++];
    if (b < 0x80) continue;
    int more;
    // The lead byte's top bits tell how many continuation bytes follow: 0xE2 & 0xF0 is 0xE0, so
    // 0xE2 0x82 0xAC needs two. A continuation byte in the lead position matches no case and
    // fails.
    if ((b & 0xE0) == 0xC0)
      more = 1;
    else if ((b & 0xF0) == 0xE0)
      more = 2;
    else if ((b & 0xF8) == 0xF0)
      more = 3;
    else
      return false;
    // A sequence cut off by the end of the text fails too: 0xE2 0x82 alone still lacks one byte.
    for (; more > 0; --more, ++i)
      if (i >= n || (p[i] & 0xC0) != 0x80) return false;
  }
  return true;
}

// The whole name must match one of the entries, in any letter case; a null name matches none.
bool charset_is_utf7(const char* name) {
  if (!name) return false;
  static const char* const kNames[] = {
      "utf-7",          "utf7", "unicode-1-1-utf-7", "unicode-2-0-utf-7", "x-unicode-1-1-utf-7", "x-unicode-2-0-utf-7",
      "csUnicode11UTF7"};
  for (const char* n : kNames)
    if (cstr_equal_nocase(name, n)) return true;
  return false;
}

bool charset_is_utf8(const char* name) {
  if (!name) return false;
  static const char* const kNames[] = {
      "utf-8",  "utf8", "unicode-1-1-utf-8", "unicode-2-0-utf-8", "x-unicode-1-1-utf-8", "x-unicode-2-0-utf-8",
      "CP65001"};
  for (const char* n : kNames)
    if (cstr_equal_nocase(name, n)) return true;
  return false;
}
