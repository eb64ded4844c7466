// URL and content-type helpers (see tw_url.h).
#include "dulm/tw_url.h"

#include <unicode/uidna.h>

#include <climits>
#include <string>

#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_find_flags.h"
#include "core/tw_html_escape.h"
#include "core/tw_list.h"
#include "dulm/tw_charset.h"
#include "dulm/tw_email_address.h"
#include "storage/tw_path.h"

// The container instance of the address type, built here in full.
template class ValueVector<IP_Address>;

namespace {

// Counts units up to the terminating zero; a null text counts as length 0, so callers can test the
// length alone.
template <class C>
int units_length(const C* text) {
  int n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

bool ascii_is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_is_digit(int c) { return c >= '0' && c <= '9'; }
// Only A to Z change, whatever the locale; bytes of 128 and more and wide units pass through
// unchanged.
int ascii_lower(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// The units of a String as 8-bit or UTF-16 text.
struct Units8 {
  using C = unsigned char;
  // The bytes are read as unsigned, so 0xA0 arrives as 160. As a negative char it would miss the
  // comparisons with 0xA0 and 128 further down.
  static const C* data(const String& s) { return reinterpret_cast<const C*>(s.c_str()); }
  static int length(const String& s) { return s.length; }
};
struct Units16 {
  using C = char16_t;
  static const C* data(const String& s) { return s.w_str(); }
  static int length(const String& s) { return s.length_wide(); }
};

// Whether the units at p (n available) begin with the ASCII text, ignoring
// ASCII case.
template <class C>
bool starts_nocase(const C* p, int n, const char* text) {
  int i = 0;
  for (; text[i]; ++i) {
    // The length test comes before the read, so a text shorter than the prefix is simply no match.
    if (i >= n) return false;
    int c = static_cast<int>(p[i]);
    if (ascii_lower(c) != ascii_lower(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// The case-sensitive counterpart of starts_nocase, with the same bounds rule.
template <class C>
bool starts_exact(const C* p, int n, const char* text) {
  int i = 0;
  for (; text[i]; ++i) {
    if (i >= n || static_cast<int>(p[i]) != static_cast<unsigned char>(text[i])) return false;
  }
  return true;
}

// Dotted IPv4 text at p; the address and the units read on success.
template <class C>
bool dotted_parse(const C* p, int n, uint8_t bytes[4], int* used) {
  int i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= n || p[i] != '.') return false;
      ++i;
    }
    // Each number needs at least one digit, so "1..2.3" fails at its second part.
    if (i >= n || !ascii_is_digit(p[i])) return false;
    int value = 0;
    while (i < n && ascii_is_digit(p[i])) {
      value = value * 10 + (p[i] - '0');
      // Testing after every digit refuses 256 and also keeps value from overflowing on a long run
      // of digits. Leading zeros do not count against a number: "001" reads as 1.
      if (value > 255) return false;
      ++i;
    }
    bytes[part] = static_cast<uint8_t>(value);
  }
  *used = i;
  return true;
}

// Shared by the 8-bit and UTF-16 parsers. The value is written only after all four numbers have
// been read, so a failure leaves the zero set at the start.
template <class C>
bool address_parse(IP_Address* address, const C* text, bool whole) {
  address->value = 0;
  if (!text) return false;
  int n = units_length(text);
  uint8_t bytes[4];
  int used = 0;
  if (!dotted_parse(text, n, bytes, &used)) return false;
  if (whole && used != n) return false;
  address->set(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

}  // namespace

// ---- IP_Address ----

void IP_Address::set(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  // The first number goes into the low byte, which is the layout byte(i) relies on when it shifts
  // by 8 * i.
  value = static_cast<uint32_t>(a) | (static_cast<uint32_t>(b) << 8) | (static_cast<uint32_t>(c) << 16) |
          (static_cast<uint32_t>(d) << 24);
}

void IP_Address::from_u32_be(uint32_t number) {
  set(static_cast<uint8_t>(number >> 24), static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8),
      static_cast<uint8_t>(number));
}

// 0x0100007F becomes 127.0.0.1. Since the low byte comes first in both, value ends up equal to
// number.
void IP_Address::from_u32_le(uint32_t number) {
  set(static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number >> 16),
      static_cast<uint8_t>(number >> 24));
}

uint32_t IP_Address::to_u32_be() const {
  return (static_cast<uint32_t>(byte(0)) << 24) | (static_cast<uint32_t>(byte(1)) << 16) |
         (static_cast<uint32_t>(byte(2)) << 8) | byte(3);
}

void IP_Address::copy_bytes(uint8_t* out) const {
  for (int i = 0; i < 4; ++i) out[i] = byte(i);
}

bool IP_Address::parse(const char* text, bool whole) {
  return address_parse(this, reinterpret_cast<const unsigned char*>(text), whole);
}

bool IP_Address::parse_wide(const char16_t* text, bool whole) { return address_parse(this, text, whole); }

void IP_Address::to_text(String* out) const {
  if (is_zero()) {
    out->free();
    return;
  }
  out->format("%d.%d.%d.%d", byte(0), byte(1), byte(2), byte(3));
}

String IP_Address::text() const {
  String s;
  to_text(&s);
  return s;
}

bool ip_text_is_address(const char* text, bool whole) {
  IP_Address scratch;
  return scratch.parse(text, whole);
}

bool ip_wide_text_is_address(const char16_t* text, bool whole) {
  IP_Address scratch;
  return scratch.parse_wide(text, whole);
}

bool port_is_valid(int value) { return value >= 0 && value <= 65535; }
bool port_is_valid_nonzero(int value) { return value >= 1 && value <= 65535; }

// ---- Host names ----

bool host_name_char_is_valid(int c) {
  // The mask brings a negative char back to its byte value: -28 becomes 228 and is accepted as a
  // byte of 128 or more.
  c &= 0xFF;
  return ascii_is_letter(c) || ascii_is_digit(c) || c == '-' || c == '.' || c >= 128;
}

namespace {

// The label rules shared by both forms. wide: the UTF-16 form, whose last
// label is always letters.
template <class C>
bool host_labels_valid(const C* p, int n, uint32_t flags, bool wide) {
  // Labels, empty ones kept.
  int label_count = 1;
  // A name has one label more than it has dots; "a..com" therefore counts three, and its empty
  // middle label is refused in the loop below.
  for (int i = 0; i < n; ++i)
    if (p[i] == '.') ++label_count;
  int minimum_labels = (flags & kHostSingleLabel) ? 1 : 2;
  // With the default minimum of two labels, a name without a dot can only pass here as
  // "localhost", in any case.
  if (label_count < minimum_labels) {
    return n == 9 && starts_nocase(p, n, "localhost") && !(flags & kHostNoLocalhost);
  }
  if (!(flags & kHostNoAddress) && label_count == 4) {
    uint8_t bytes[4];
    int used = 0;
    if (dotted_parse(p, n, bytes, &used) && used == n) return true;
  }
  int start = 0;
  for (int label = 0; label < label_count; ++label) {
    int end = start;
    while (end < n && p[end] != '.') ++end;
    const C* l = p + start;
    int length = end - start;
    int remaining = label_count - label;  // this label and the ones after it
    // No label may begin or end with a hyphen. This also refuses a bare "xn--" before the
    // last-label rule sees it.
    if (length > 0 && (l[0] == '-' || l[length - 1] == '-')) return false;
    if (remaining == 1) {
      // An internationalized top-level label may contain digits and hyphens after its prefix; an
      // ordinary one is letters only. Length 5 means at least one character follows "xn--".
      if (!wide && starts_nocase(l, length, "xn--")) {
        if (length < 5 || length > 64) return false;
        for (int i = 0; i < length; ++i)
          if (!ascii_is_letter(l[i]) && !ascii_is_digit(l[i]) && l[i] != '-') return false;
      } else {
        if (length < 2 || length > 32) return false;
        for (int i = 0; i < length; ++i)
          if (!ascii_is_letter(l[i])) return false;
      }
    } else {
      // An empty label means two dots in a row or a leading dot. A trailing dot gives an empty
      // last label, which the length rule above refuses unless the caller removed the dot.
      if (length == 0) return false;
      for (int i = 0; i < length; ++i) {
        int c = static_cast<int>(l[i]);
        bool ok = ascii_is_letter(c) || ascii_is_digit(c) || c == '-' || c == '.' || c >= 128;
        // An underscore is allowed only in labels with at least two more after them:
        // "_sip.example.com" passes (remaining is 3), "my_host.com" does not (remaining is 2).
        if (!ok && !(c == '_' && remaining > 2)) return false;
      }
    }
    // Steps over the dot. After the last label start lies beyond n, but the loop ends before it is
    // used.
    start = end + 1;
  }
  return true;
}

}  // namespace

bool host_name_is_valid(const String& name, uint32_t flags) {
  const unsigned char* p = Units8::data(name);
  int n = name.length;
  if ((flags & kHostTrailingDot) && n > 0 && p[n - 1] == '.') --n;
  // Four is the shortest two-label name, as in "a.co": one character, the dot and a last label of
  // two. Both limits apply after the trailing dot is gone.
  int minimum = (flags & kHostSingleLabel) ? 2 : 4;
  if (n < minimum || n >= 256) return false;
  return host_labels_valid(p, n, flags, false);
}

bool host_name_is_valid_wide(const char16_t* name, uint32_t flags) {
  // A null name has length 0 and fails the minimum below.
  int n = units_length(name);
  if ((flags & kHostTrailingDot) && n > 0 && name[n - 1] == u'.') --n;
  int minimum = (flags & kHostSingleLabel) ? 2 : 4;
  if (n < minimum || n > 255) return false;
  return host_labels_valid(name, n, flags, true);
}

bool domain_ends_with(const String& name, const String& domain) {
  if (name.is_empty() || domain.is_empty() || domain.length > name.length) return false;
  // For "mail.example.com" and "example.com" the offset is 5 and the byte before it is a dot, so
  // it matches. For "badexample.com" the offset is 3 and the byte before it is "d", so it does
  // not.
  int offset = name.length - domain.length;
  if (name.compare_at(offset, domain.c_str(), domain.length, false) != 0) return false;
  return offset == 0 || name.data[offset - 1] == '.';
}

bool domains_overlap(const String& a, const String& b) { return domain_ends_with(a, b) || domain_ends_with(b, a); }

namespace {

// The UTS #46 processor for one set of options, made once.
const UIDNA* idna_for(uint32_t flags) {
  auto open = [](uint32_t options) -> UIDNA* {
    // ICU requires the error code to hold success on entry; a call made with a failure code does
    // nothing.
    UErrorCode error = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(options, &error);
    return U_FAILURE(error) ? nullptr : idna;
  };
  // Both processors are opened on the first call, whichever is asked for, and stay open for the
  // life of the process. A failed open is remembered as null, and conversions with it then take
  // the failure path. Nontransitional processing keeps letters such as the German sharp s in an
  // "xn--" label instead of mapping them to "ss".
  static UIDNA* const plain = open(UIDNA_NONTRANSITIONAL_TO_ASCII);
  static UIDNA* const std3 = open(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_USE_STD3_RULES);
  return (flags & kIdnStd3Rules) ? std3 : plain;
}

constexpr int kIdnMaxCharacters = 4094;

}  // namespace

bool idn_to_ascii_wide(const char16_t* text, String* out, uint32_t flags) {
  int n = units_length(text);
  const UIDNA* idna = idna_for(flags);
  if (idna && n > 0) {
    char16_t buffer[kIdnMaxCharacters + 1];
    UErrorCode error = U_ZERO_ERROR;
    // ICU reports problems in two places: error tells whether the call itself worked, while
    // info.errors collects what is wrong with the name, such as a disallowed character. Both must
    // be good.
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t written = uidna_nameToASCII(idna, text, n, buffer, kIdnMaxCharacters, &info, &error);
    // A trailing dot is reported as an empty label; the name is still good.
    uint32_t errors = info.errors & ~static_cast<uint32_t>(UIDNA_ERROR_EMPTY_LABEL);
    if (U_SUCCESS(error) && error != U_STRING_NOT_TERMINATED_WARNING && errors == 0 && written >= 1 &&
        written <= kIdnMaxCharacters) {
      out->assign_narrowed(buffer, written);
      return true;
    }
  }
  // An empty name also ends here, since it skips the conversion.
  if (!(flags & kIdnKeepOnFailure)) wide_to_multibyte(text, n, out, -1, "?", 1);
  return false;
}

bool idn_to_ascii(String* name, int code_page, uint32_t flags) {
  String wide;
  if (!string_to_wide(*name, &wide, code_page)) return false;
  String ascii;
  // The flag is added because the result string is dropped on failure, so filling it with a
  // fallback text would be wasted work. The name is replaced only once both conversions have
  // succeeded.
  if (!idn_to_ascii_wide(wide.w_str(), &ascii, flags | kIdnKeepOnFailure)) return false;
  name->take(ascii);
  return true;
}

// ---- URL_Parts ----

void URL_Parts::clear() {
  scheme.free();
  user.free();
  password.free();
  host.free();
  path.free();
  fragment.free();
  query.free();
  port = 0;
  query_parameters.clear();
}

void URL_Parts::query_set(const String& name, const String& value) {
  query_parameters.reserve(15);
  String key(name);
  // Stored and looked-up names are lower-cased the same way; query_get must keep doing this or it
  // would miss stored names.
  key.to_lower();
  query_parameters.set(key, value);
}

const String* URL_Parts::query_get(const char* name) const {
  String key(name);
  key.to_lower();
  return query_parameters.get(key);
}

namespace {

// A cursor over the URL text.
struct UrlCursor {
  // The cursor only points into the text; the string behind it must stay alive and unchanged while
  // it is used.
  const char* p;
  int n;
  int i = 0;

  // The text up to the first byte of stops (or the end); the stop byte (0
  // at the end) goes to *stop and is consumed.
  String take_until(const char* stops, char* stop) {
    int start = i;
    while (i < n && !cstr_has(stops, p[i])) ++i;
    String piece(p + start, i - start);
    *stop = i < n ? p[i] : 0;
    // Consuming the stop byte lets the next call begin directly at the following part.
    if (i < n) ++i;
    return piece;
  }
  static bool cstr_has(const char* set, char c) {
    for (; *set; ++set)
      if (*set == c) return true;
    return false;
  }
};

bool decimal_port(const String& text, int32_t* port) {
  if (text.is_empty() || text.length > 9) return false;
  int value = 0;
  for (int i = 0; i < text.length; ++i) {
    if (!ascii_is_digit(text.data[i])) return false;
    value = value * 10 + (text.data[i] - '0');
  }
  *port = value;
  return true;
}

}  // namespace

bool URL_Parts::parse(const String& source, uint32_t flags) {
  // The object can be reused for another URL. When parsing fails, the parts read up to that point
  // stay filled in.
  clear();
  String text(source);
  text.trim_left_whitespace();
  text.trim_right_whitespace();
  if (text.is_empty()) return false;
  UrlCursor cur{text.c_str(), text.length};
  char c = 0;
  // The first of these four bytes decides the shape of the text. From here on c holds the last
  // stop byte, and the steps after the switch use it to know which part comes next.
  String t1 = cur.take_until(":?@/", &c);
  t1.trim_right_whitespace();
  switch (c) {
    case 0:
    case '?': host.take(t1); break;
    case '/':
      // A dot before the first slash marks a host: "example.com/a" has one, "docs/a" is taken as a
      // relative path.
      if (t1.contains_char('.')) {
        host.take(t1);
      } else {
        // A relative path: its first part, the "/" and the rest up to "?".
        String rest = cur.take_until("?", &c);
        path.take(t1);
        path.append_char('/');
        path.append_string(rest);
      }
      break;
    case '@': user.take(t1); break;
    case ':': {
      scheme.take(t1);
      if (scheme.equals_cstr("mailto")) {
        if (cur.i < cur.n && cur.p[cur.i] == '<') ++cur.i;
        // Shortening the cursor hides the closing bracket from every later read.
        if (cur.n > cur.i && cur.p[cur.n - 1] == '>') --cur.n;
      } else if (scheme.equals_cstr_nocase("file")) {
        // Everything after the slashes is the path.
        while (cur.i < cur.n && cur.p[cur.i] == '/') ++cur.i;
        path.assign(cur.p + cur.i, cur.n - cur.i);
        // With the cursor at the end and c at 0, the steps after the switch find no host, port or
        // query. A "#" in the path is still split off.
        cur.i = cur.n;
        c = 0;
        break;
      } else {
        // At most two slashes are skipped, and none is required; url_is_valid checks for them
        // itself.
        for (int k = 0; k < 2 && cur.i < cur.n && cur.p[cur.i] == '/'; ++k) ++cur.i;
      }
      String t2 = cur.take_until(":?@/", &c);
      if (c == ':') {
        String t3 = cur.take_until("?@/", &c);
        if (c == '@') {
          user.take(t2);
          password.take(t3);
        } else {
          host.take(t2);
          if (!decimal_port(t3, &port)) return false;
        }
      } else if (c == '@') {
        user.take(t2);
      } else {
        host.take(t2);
      }
      break;
    }
  }
  // Reached with an empty host mainly after a user part. With "?" as the stop byte there is no
  // host, and reading one would swallow the query.
  if (host.is_empty() && c != '?') host = cur.take_until(":?/", &c);
  if (c == ':') {
    String digits = cur.take_until("?/", &c);
    if (!decimal_port(digits, &port)) return false;
  }
  if (c == '/') path = cur.take_until("?", &c);
  if (c == '?') {
    // The raw text must be copied before the loop moves the cursor.
    if (flags & kUrlParseKeepQuery) query.assign(cur.p + cur.i, cur.n - cur.i);
    while (cur.i < cur.n) {
      char stop = 0;
      String name = cur.take_until("=&", &stop);
      String value;
      if (stop == '=') value = cur.take_until("&", &stop);
      // The value has already been read at this point, so in "=x&b=2" the nameless "x" is dropped
      // with its name and not mistaken for the next one. A name without "=", as in "a&b=2", is
      // stored with an empty value.
      if (name.is_empty()) continue;
      url_decode(&value);
      query_set(name, value);
    }
  }
  String& fragment_source = path.is_empty() ? host : path;
  int hash = fragment_source.find_char('#');
  if (hash >= 0) {
    // The fragment is copied before the source is shortened, because it is read from the same
    // string.
    fragment.assign(fragment_source.c_str() + hash + 1, fragment_source.length - hash - 1);
    fragment_source.set_length(hash);
  }
  if (!(flags & kUrlParseKeepScheme)) scheme.to_lower();
  // Decoding comes after all splitting, so an encoded delimiter stays data: "%40" in a user name
  // does not end it, and "%23" in a path does not start a fragment.
  if (!(flags & kUrlParseNoDecode)) {
    url_decode(&user);
    url_decode(&password);
    url_decode(&host);
    url_decode(&path);
  }
  // The decoded host is tested. A file URL has no host and therefore always fails with this flag.
  if ((flags & kUrlParseCheckHost) && !host_name_is_valid(host, 0)) return false;
  return true;
}

// ---- URLs in running text ----

bool url_char_is_terminator(int c) {
  // Negative values and units above 255 never end a URL; a zero unit does, as part of 0..32.
  if (c < 0) return false;
  if (c <= 32) return true;
  if (c > 255) return false;
  return c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')' || c == '"' || c == 0xA0;
}

namespace {

// The longest text an e-mail address can have: a local part of 64, the at
// sign and a domain of 255.
constexpr int kEmailLongest = 64 + 1 + 255;

template <class U>
bool email_starts_at(const String& text, int position) {
  using C = typename U::C;
  const C* p = U::data(text);
  int n = U::length(text);
  int end = position;
  // A token longer than any address cannot be one: the walk stops there, so
  // scanning a long run of text stays linear.
  while (end < n && end - position <= kEmailLongest) {
    int c = static_cast<int>(p[end]);
    if (c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0) break;
    ++end;
  }
  // The walk may go one unit past the limit, which is how a token of exactly 320 is told from a
  // longer one.
  if (end - position > kEmailLongest || end == position) return false;
  String candidate;
  if constexpr (sizeof(C) == 1) {
    candidate.assign(p + position, end - position);
    return email_address_valid(candidate);
  } else {
    candidate.assign_wide(p + position, end - position);
    return email_address_valid_wide(candidate);
  }
}

template <class U>
bool url_starts_at(const String& text, int position, uint32_t flags) {
  using C = typename U::C;
  const C* p = U::data(text);
  int n = U::length(text);
  if (position < 0 || position >= n) return false;
  const C* s = p + position;
  int left = n - position;
  if (starts_nocase(s, left, "http://") || starts_nocase(s, left, "https://")) return true;
  if (!(flags & kUrlNoFtp) && starts_nocase(s, left, "ftp://")) return true;
  if ((flags & kUrlMailto) && starts_nocase(s, left, "mailto:")) return true;
  if ((flags & kUrlFile) && starts_nocase(s, left, "file:///")) return true;
  if ((flags & kUrlWww) && starts_nocase(s, left, "www.") && (position == 0 || p[position - 1] != '/')) return true;
  if ((flags & kUrlEmail) && email_starts_at<U>(text, position)) return true;
  return false;
}

template <class U>
int url_end(const String& text, int start, uint32_t flags) {
  using C = typename U::C;
  const C* p = U::data(text);
  int n = U::length(text);
  int i = start < 0 ? 0 : start;
  while (i < n) {
    int c = static_cast<int>(p[i]);
    if (url_char_is_terminator(c)) return i;
    // In escaped text the decoded character decides: "&quot;" or "&gt;" ends the URL at its "&",
    // while "&amp;" is stepped over whole. An "&" that opens no valid reference is an ordinary
    // character.
    if (c == '&' && (flags & kUrlHtmlReferences)) {
      int j = i + 1, code = 0;
      bool decoded =
          sizeof(C) == 1 ? html_reference_parse(&text, &j, &code) : html_reference_parse_wide(&text, &j, &code);
      if (decoded) {
        if (url_char_is_terminator(code)) return i;
        if (j < n && p[j] == ';') ++j;
        i = j;
        continue;
      }
    }
    ++i;
  }
  return n;
}

}  // namespace

bool text_url_starts_at(const String& text, int position, uint32_t flags) {
  return url_starts_at<Units8>(text, position, flags);
}

bool text_url_starts_at_wide(const String& text, int position, uint32_t flags) {
  return url_starts_at<Units16>(text, position, flags);
}

int text_url_end(const String& text, int start, uint32_t flags) { return url_end<Units8>(text, start, flags); }

int text_url_end_wide(const String& text, int start, uint32_t flags) { return url_end<Units16>(text, start, flags); }

int text_url_start_wide(const String& text, int i) {
  const char16_t* p = text.w_str();
  if (i > text.length_wide()) i = text.length_wide();
  for (int k = i; k >= 1; --k) {
    if (url_char_is_terminator(p[k - 1])) return k;
  }
  return 0;
}

bool text_url_find(const String& text, int* position, String* out, uint32_t flags) {
  const char* p = text.c_str();
  int n = text.length;
  // The next at sign and the next byte that ends an address, kept ahead of
  // i, so that the address test runs only where an address can start.
  int next_at = -1, next_stop = -1;
  auto ends_address = [](unsigned char c) {
    return c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0;
  };
  int i = *position < 0 ? 0 : *position;
  for (; i < n; ++i) {
    // The prefix tests run without the e-mail flag, leaving the costlier address test to the
    // guarded branch below.
    bool found = text_url_starts_at(text, i, flags & ~kUrlEmail);
    if (!found && (flags & kUrlEmail)) {
      // Each lookahead is renewed only after i has passed it, so neither rescans text it has
      // already covered.
      if (next_at < i) {
        next_at = i;
        while (next_at < n && p[next_at] != '@') ++next_at;
      }
      if (next_stop < i) {
        next_stop = i;
        while (next_stop < n && !ends_address(static_cast<unsigned char>(p[next_stop]))) ++next_stop;
      }
      // An address can start at i only if an at sign comes before the next ending byte, at most 64
      // units ahead, and the whole token is no longer than an address may be.
      found = next_at < next_stop && next_at - i <= 64 && next_stop - i <= kEmailLongest &&
              email_starts_at<Units8>(text, i);
    }
    if (!found) continue;
    *position = i;
    if (out) {
      int end = text_url_end(text, i, flags);
      out->assign(text.c_str() + i, end - i);
    }
    return true;
  }
  return false;
}

// ---- The URL test ----

bool relative_url_is_valid(const String& text) {
  if (text.is_empty()) return false;
  // Only the first byte that is not a letter or digit matters: "mailto:x" and "joe@x" are refused
  // as having a scheme or user, while "a/b:c" stops at the slash and goes on.
  for (int i = 0; i < text.length; ++i) {
    int c = static_cast<unsigned char>(text.data[i]);
    if (ascii_is_letter(c) || ascii_is_digit(c)) continue;
    if (c == ':' || c == '@') return false;
    break;
  }
  String absolute("http://www.example.com");
  if (text.data[0] != '/') absolute.append_char('/');
  absolute.append_string(text);
  URL_Parts parts;
  return parts.parse(absolute, 0);
}

bool url_is_valid(const String& source, uint32_t flags) {
  const char* p = source.c_str();
  int n = source.length;
  int start = 0;
  auto is_blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  while (start < n && is_blank(p[start])) {
    if (!(flags & kUrlSkipBlanks)) return false;
    ++start;
  }
  if (start >= n) return false;
  String text(p + start, n - start);
  // The pointer and length now refer to the copy without leading blanks; the offsets below count
  // from its start.
  p = text.c_str();
  n = text.length;

  if (text.starts_with("mailto:")) {
    if (!(flags & kUrlMailto)) return false;
    String address(p + 7, n - 7);
    address.cut_at_char('?');
    if (address.starts_with("<") && address.ends_with(">")) address.unquote_pair('<', '>');
    return email_address_valid(address);
  }
  if (text.starts_with("cid:")) return (flags & kUrlCid) != 0;
  if (text.starts_with("data:")) {
    if (!(flags & kUrlDataImage)) return false;
    int i = 5;
    if (!starts_exact(p + i, n - i, "image/")) return false;
    i += 6;
    // The semicolon belongs to each entry, so a kind matches only as a whole word. For
    // "data:image/png;base64,AAAA" i goes 5, 11, 15, 22, and the rest is tested as base64.
    const char* kinds[] = {"jpeg;", "svg+xml;", "png;", "gif;", "svg;"};
    bool kind = false;
    for (const char* k : kinds) {
      if (starts_exact(p + i, n - i, k)) {
        i += text_length(k);
        kind = true;
        break;
      }
    }
    if (!kind || !starts_exact(p + i, n - i, "base64,")) return false;
    i += 7;
    return base64_is_valid(p + i, n - i);
  }
  if (text.starts_with_nocase("file:///")) {
    if (!(flags & kUrlFile)) return false;
    String path(p + 8, n - 8);
    path.replace_char('/', '\\');
    return path_is_valid(path, 0);
  }
  if (flags & kUrlEmail) {
    int stop = 0;
    while (stop < n) {
      unsigned char c = static_cast<unsigned char>(p[stop]);
      if (c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '?' || c == 0xA0) break;
      ++stop;
    }
    String address(p, stop);
    // The opening bracket is removed only when the address ended at a closing one. A text that is
    // no valid address is not refused here but goes on to the URL tests.
    if (stop < n && p[stop] == '>' && address.starts_with("<")) address.remove_left(1);
    if (email_address_valid(address)) return true;
  }
  // Unless a looser form is allowed, the text must begin like a URL. The e-mail flag is masked out
  // because addresses were handled just above.
  if (!(flags & (kUrlBareHost | kUrlRelative | kUrlAnyScheme)) && !text_url_starts_at(text, 0, flags & ~kUrlEmail))
    return false;
  URL_Parts parts;
  if (!parts.parse(text, 0)) return false;
  auto host_check = [&parts]() { return host_name_is_valid(parts.host, 0); };
  if (parts.scheme.is_empty()) {
    // The relative form is tested first, so with both flags set a text without a scheme is never
    // checked as a bare host.
    if (flags & kUrlRelative) return relative_url_is_valid(text);
    if ((flags & kUrlBareHost) || ((flags & kUrlWww) && text.starts_with_nocase("www."))) return host_check();
    return false;
  }
  if (parts.scheme.equals_cstr("ftp")) {
    if (flags & kUrlNoFtp) return false;
    return text.starts_with_nocase("ftp://") && host_check();
  }
  if (parts.scheme.equals_cstr("http") || parts.scheme.equals_cstr("https")) {
    // The parser also accepts "http:example.com", so the two slashes are required here on the
    // original text.
    return (text.starts_with_nocase("http://") || text.starts_with_nocase("https://")) && host_check();
  }
  if (parts.scheme.equals_cstr("mailto")) return (flags & kUrlEmail) && host_check();
  return (flags & kUrlAnyScheme) && host_check();
}

// ---- Content types ----

bool content_type_parse(const String& value, String* errors, String* type, String* subtype, String* charset,
                        String* name, String* boundary, String* report_type) {
  for (String* out : {type, subtype, charset, name, boundary, report_type})
    if (out) out->free();
  List<String> parts;
  value.split(parts, ";", kSplitKeepEmpty | kSplitTrim | kSplitQuotesProtect);
  if (parts.count == 0) return true;
  bool ok = true;
  CollectionIterator<String> it(parts);
  it.next();
  String& first = *it.current;
  if (first.equals_cstr_nocase("unknown")) {
    if (type) type->assign_cstr("application");
    if (subtype) subtype->assign_cstr("octet-stream");
  } else {
    String before, after;
    // A first part without "/" leaves type and subtype empty but does not make the result false.
    if (first.split_at_char('/', before, after)) {
      before.trim_right_whitespace();
      after.trim_left_whitespace();
      before.to_lower();
      after.to_lower();
      if (type) type->take(before);
      if (subtype) subtype->take(after);
    }
  }
  while (it.next()) {
    String& part = *it.current;
    String key, text;
    int equals = part.find_char('=');
    if (equals < 0) {
      // The remaining parameters are still read, so one malformed entry does not hide a later
      // charset or boundary.
      ok = false;
      if (errors) {
        errors->append_concat_list("Attribute for Content-Type header has no '=' sign: ", part.c_str(), "\r\n");
      }
      continue;
    }
    // The split is at the first "=", so a value may contain more of them: "boundary=--=_x" gives
    // "--=_x".
    key.assign(part.c_str(), equals);
    text.assign(part.c_str() + equals + 1, part.length - equals - 1);
    key.trim_left_whitespace();
    key.trim_right_whitespace();
    text.trim_left_whitespace();
    text.trim_right_whitespace();
    // Quotes are removed after trimming, when they are the outermost characters.
    text.unquote('"');
    if (key.equals_cstr_nocase("boundary")) {
      if (boundary) boundary->take(text);
    } else if (key.equals_cstr_nocase("charset")) {
      // Charset and report type are compared without case and so are lower-cased; the boundary and
      // the name keep their case, and a MIME boundary must match exactly.
      text.to_lower();
      if (charset) charset->take(text);
    } else if (key.equals_cstr_nocase("name")) {
      if (name) name->take(text);
    } else if (key.equals_cstr_nocase("report-type")) {
      text.to_lower();
      if (report_type) report_type->take(text);
    }
  }
  return ok;
}

bool content_type_code_page(const String& value, int32_t* code_page) {
  String charset;
  // The return value is ignored on purpose of the lookup: a malformed parameter elsewhere does not
  // matter as long as a charset was found.
  content_type_parse(value, nullptr, nullptr, nullptr, &charset, nullptr, nullptr, nullptr);
  if (charset.is_empty()) return false;
  int32_t page = charset_code_page(charset.c_str());
  if (page == -1) return false;
  *code_page = page;
  return true;
}
