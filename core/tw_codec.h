// Text codecs: base64 and a seven-bit packing, quoted-printable,
// percent-encoding of URLs and its decoding, the URL clean-up for addresses
// taken from HTML attributes, backslash escapes in two styles, tick
// doubling, uuencoding, UTF-7 and UTF-8 re-encoding, a UTF-8 well-formedness
// test and charset alias tests, and the numbered table of escape kinds.
//
// Almost every operation works in place on a String: the result is built in
// a second buffer and moved into the argument. A length of INT_MAX means a
// zero-terminated text.
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_string.h"

class Streng;

// ---- Base64 (RFC 4648) and the seven-bit packing ----

// With line_breaks, a CR LF after every 72 characters.
void base64_encode(String* s, bool line_breaks);
// Write exactly the encoding into the stream's buffer (from position 0).
void base64_encode_to(const String* in, Streng* out, bool line_breaks);
void base64_encode_bytes(const void* bytes, int length, Streng* out, bool line_breaks);
// Skips foreign characters; stops at '=' or the end. True.
bool base64_decode(String* s);
// Letters, digits, '+', '/', CR and LF, optionally ending in a run of '='.
bool base64_is_valid(const char* text, int length);
// Bytes with the high bit set carry 7 bits each, 8 values giving 7 bytes.
bool seven_bit_decode(String* s);

// ---- Quoted-printable (RFC 2045) ----

// Header mode: encoded words of mail headers ('?', '_', CR and LF escaped,
// no soft line breaks). Body mode: soft line breaks keep lines within 76.
void quoted_printable_encode(String* s, bool header_mode);
bool quoted_printable_decode(String* s);

// ---- Percent-encoding ----

// The modes of EscapeStyle.
constexpr int32_t kEscapeStyleHex = 0;            // prefix and "%02X"
constexpr int32_t kEscapeStyleSignedDecimal = 1;  // prefix and the signed decimal byte
constexpr int32_t kEscapeStyleHex4 = 2;           // prefix and "%04X"
constexpr int32_t kEscapeStylePrefixOnly = 3;     // (and any other mode) the prefix alone

// The escape of one byte in one of the modes above.
struct EscapeStyle {
  int32_t mode;
  char prefix;

  void format(String* out, int byte) const;
};

// Bytes the predicate accepts (called with the byte sign-extended) are
// copied; every other byte is replaced by its escape.
void text_escape_by_predicate(String* out, const char* bytes, int length, bool (*predicate)(int),
                              const EscapeStyle* style);
void text_escape_string_by_predicate(String* out, const String* in, bool (*predicate)(int), const EscapeStyle* style);

// Flag of url_encode: '/' stays.
constexpr unsigned kUrlKeepSlash = 0x40;

bool url_char_is_plain(int c);
bool url_char_is_plain_path(int c);
bool url_char_is_plain_component(int c);
bool url_char_is_printable(int c);

bool url_encode(String* s, unsigned flags);
void url_encode_string(String* out, const String* in, unsigned flags);
void url_encode_bytes(String* out, const char* bytes, int length, unsigned flags);
void url_encode_component(String* s, unsigned flags);
void url_encode_component_string(String* out, const String* in, unsigned flags);
void url_encode_component_bytes(String* out, const char* bytes, int length, unsigned flags);
// A UTF-16 String is converted to UTF-8 first ('?' for what cannot be
// mapped).
void url_encode_component_wide(String* s, unsigned flags);
// Keeps only the bytes 33..126.
void url_encode_nonprintable(String* s);

// '+' becomes a space and "%XX" its byte, up to the first zero. True.
bool url_decode(String* s);
bool url_decode_wide(String* s);

// The clean-up of an address taken from an HTML attribute (text in the
// page's code page, 1200 meaning UTF-16): references decoded, blanks
// trimmed, percent-decoded when it holds non-ASCII characters, converted to
// UTF-8 and every byte outside 33..126 percent-encoded. A pure text
// transformation: it resolves nothing and keeps "..", so a caller that uses
// the result as a path must confine it itself.
void url_normalize_from_html(String* s, int code_page);
// From UTF-16: to UTF-8, trimmed, bytes outside 33..126 percent-encoded.
void url_normalize_wide(String* s);
void url_from_wide_normalized(String* out, const String* wide);

// ---- Escape kinds ----

constexpr int kEscapeKindCount = 14;
constexpr int kEscapeKindUrl = 6;
constexpr int kEscapeKindBackslash = 8;
constexpr int kEscapeKindTicks = 9;
constexpr int kEscapeKindXml = 12;
constexpr int kEscapeKindBackslashHex = 13;
// Flags of text_escape_by_kind, passed on to the kind's routine.
constexpr unsigned kEscapeDecode = 0x10;        // decode instead of encoding
constexpr unsigned kEscapeKeepHighBytes = 0x2;  // kind 8: bytes >= 0x7F stay
constexpr unsigned kEscapeEnclose = 0x4;        // kind 8: enclose in ticks; kind 13: always in double quotes
constexpr unsigned kEscapeUnenclose = 0x8;      // decoding kinds 8 and 13: remove the enclosing pair
constexpr unsigned kEscapeLineBreaks = 0x20;    // kinds 8 and 13: escape CR and LF

// False for a kind above 13 or without the routine; else the routine's
// result.
bool text_escape_by_kind(int kind, String* s, unsigned flags);

// Kind 8: backslash escapes, hex pairs for control bytes; with
// kEscapeEnclose the result is in ticks.
bool backslash_escape(String* s, unsigned flags);
bool backslash_unescape(String* s, unsigned flags);
// Kind 13: double-quoted when needed (or with kEscapeEnclose).
bool backslash_hex_escape(String* s, unsigned flags);
bool backslash_hex_unescape(String* s, unsigned flags);
// Kind 9: every tick doubled.
bool tick_double(String* s);

// ---- Other conversions ----

// Lines of up to 45 bytes, joined by CR LF, no begin/end lines.
bool uuencode(String* s);
// False (text unchanged) at a malformed line.
bool uudecode(String* s);

bool text_to_utf7(String* s, int code_page);
bool wide_string_to_utf7(String* out, const String* wide);
bool wide_to_utf7(String* out, const char16_t* text, int count);
bool text_from_utf7(String* s, int code_page);
bool utf7_to_wide(String* out, const String* in);
bool text_to_utf8(String* s, int code_page);

bool utf8_is_valid(const String* s);
bool charset_is_utf7(const char* name);
bool charset_is_utf8(const char* name);
