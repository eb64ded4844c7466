// URL and content-type helpers: the IPv4 address value and its text forms,
// host-name rules with the conversion of international names to ASCII, the
// URL parser with its query parameters, finding URLs in running text, the
// URL syntax test, and the parsing of a Content-Type header value.
//
// Nothing here keeps state or logs: bad input gives false or an empty
// output. Texts are 8-bit unless a name ends in _wide (UTF-16, positions and
// lengths in characters).
#pragma once

#include <cstdint>

#include "core/tw_element_types.h"
#include "core/tw_hashtable.h"
#include "core/tw_string.h"

// ---- IPv4 addresses ----

// An IPv4 address: the four bytes a.b.c.d in network order, held and
// compared as one 32-bit word (value holds the bytes as they lie in memory,
// so 127.0.0.1 is 0x0100007F here). All zero means no address.
struct IP_Address {
  uint32_t value = 0;

  bool is_zero() const { return value == 0; }
  bool operator==(const IP_Address& other) const { return value == other.value; }
  bool operator!=(const IP_Address& other) const { return value != other.value; }

  // Byte i (0 = a, the first one written).
  uint8_t byte(int i) const { return static_cast<uint8_t>(value >> (8 * i)); }
  void set(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
  // a is the value's top byte (the address as a big-endian number).
  void from_u32_be(uint32_t number);
  // a is the value's low byte.
  void from_u32_le(uint32_t number);
  // The address as a big-endian number (a in the top byte).
  uint32_t to_u32_be() const;
  // Writes a, b, c, d in that order.
  void copy_bytes(uint8_t* out) const;

  // Four decimal numbers of 0..255, each beginning with a digit, separated
  // by single dots. With whole, nothing may follow the fourth number. The
  // address is zeroed first and stays zero on failure.
  bool parse(const char* text, bool whole);
  bool parse_wide(const char16_t* text, bool whole);
  // "a.b.c.d"; the zero address gives the empty text.
  void to_text(String* out) const;
  String text() const;
};
static_assert(sizeof(IP_Address) == 4, "IP_Address is a plain 32-bit value");

TW_ELEMENT_TYPE_NAME(IP_Address, "struct IP_Address");

// An address is a 32-bit key: hashed and compared by its value.
template <>
struct HashKey<IP_Address> {
  static uint32_t hash(const IP_Address& k) { return k.value; }
  static bool equal(const IP_Address& a, const IP_Address& b) { return a.value == b.value; }
};

bool ip_text_is_address(const char* text, bool whole);
bool ip_wide_text_is_address(const char16_t* text, bool whole);

// 0..65535, and 1..65535.
bool port_is_valid(int value);
bool port_is_valid_nonzero(int value);

// ---- Host names ----

// Flags of host_name_is_valid.
constexpr uint32_t kHostNoAddress = 0x1;    // an IPv4 address text is not a host
constexpr uint32_t kHostSingleLabel = 0x2;  // single-label names allowed (minimum length 2, not 4)
constexpr uint32_t kHostNoLocalhost = 0x4;  // "localhost" is not accepted
constexpr uint32_t kHostTrailingDot = 0x8;  // one trailing "." is removed first

// An ASCII letter or digit, "-", ".", or any byte of 128 or more.
bool host_name_char_is_valid(int c);
bool host_name_is_valid(const String& name, uint32_t flags);
// The same rules on UTF-16 text, except that the last label is always 2..32
// letters.
bool host_name_is_valid_wide(const char16_t* name, uint32_t flags);
// Both non-empty, the name ends with the domain ignoring case, and the
// domain is the whole name or follows a ".".
bool domain_ends_with(const String& name, const String& domain);
// Either ends with the other.
bool domains_overlap(const String& a, const String& b);

// Flags of the conversion of international names.
constexpr uint32_t kIdnStd3Rules = 0x1;      // only letters, digits and "-" in labels
constexpr uint32_t kIdnKeepOnFailure = 0x2;  // a failure leaves the output untouched
constexpr uint32_t kIdnAllowUnassigned = 0x4;
// The name, in the code page, converted to its ASCII form ("xn--" labels).
// On failure the name stays as it was.
bool idn_to_ascii(String* name, int code_page, uint32_t flags);
// UTF-16 to the ASCII form (at most 4094 characters) in out. On failure,
// unless kIdnKeepOnFailure, out receives the text in the ANSI code page
// ("?" for what it lacks).
bool idn_to_ascii_wide(const char16_t* text, String* out, uint32_t flags);

// ---- URLs ----

// Flags of URL_Parts::parse.
constexpr uint32_t kUrlParseKeepQuery = 0x1;   // keep the raw query text
constexpr uint32_t kUrlParseNoDecode = 0x2;    // user, password, host and path stay encoded
constexpr uint32_t kUrlParseKeepScheme = 0x4;  // the scheme keeps its case
constexpr uint32_t kUrlParseCheckHost = 0x8;   // the host must pass host_name_is_valid

// One URL cut into its parts.
class URL_Parts {
 public:
  String scheme;
  String user;
  String password;
  String host;
  String path;  // without the leading "/"
  String fragment;
  String query;      // the raw query text, with kUrlParseKeepQuery only
  int32_t port = 0;  // 0 = none
  // The query parameters: lower-case names, URL-decoded values.
  HashTable<String, String> query_parameters;

  void clear();
  bool parse(const String& text, uint32_t flags);
  // Stores a parameter; the name is lower-cased.
  void query_set(const String& name, const String& value);
  // The value of a parameter (the name in any case), or null.
  const String* query_get(const char* name) const;
};

// Flags of the URL finders and of url_is_valid.
constexpr uint32_t kUrlHtmlReferences = 0x1;  // text_url_end: "&" opens a character reference
constexpr uint32_t kUrlMailto = 0x2;          // "mailto:" starts a URL
constexpr uint32_t kUrlEmail = 0x4;           // an e-mail address starts one
constexpr uint32_t kUrlFile = 0x8;            // "file:///" starts one
constexpr uint32_t kUrlNoFtp = 0x10;          // "ftp://" does not start one
constexpr uint32_t kUrlWww = 0x20;            // "www." starts one unless a "/" stands before it
// url_is_valid only.
constexpr uint32_t kUrlBareHost = 0x80;     // a text without a scheme is checked as a host
constexpr uint32_t kUrlRelative = 0x100;    // a relative URL is accepted
constexpr uint32_t kUrlCid = 0x200;         // "cid:" URLs are accepted
constexpr uint32_t kUrlAnyScheme = 0x400;   // any other scheme is accepted (its host checked)
constexpr uint32_t kUrlSkipBlanks = 0x800;  // leading blanks are skipped instead of refused
constexpr uint32_t kUrlDataImage = 0x1000;  // "data:" image URLs with base64 content

// Whether a URL starts at the position (see the flags; "http://" and
// "https://" always do). Prefixes are compared ignoring case.
bool text_url_starts_at(const String& text, int position, uint32_t flags);
bool text_url_starts_at_wide(const String& text, int position, uint32_t flags);
// From *position on, the first position where a URL starts; *position is
// left there and out (may be null) receives the URL up to text_url_end.
// False when there is none.
bool text_url_find(const String& text, int* position, String* out, uint32_t flags);
// The position of the terminator that ends the URL starting at start.
int text_url_end(const String& text, int start, uint32_t flags);
int text_url_end_wide(const String& text, int start, uint32_t flags);
// Walking back from character i to character 1, the position after the
// first terminator met; 0 when there is none.
int text_url_start_wide(const String& text, int i);
// 0..32, and "[", "]", "<", ">", "(", ")", double quote and 0xA0.
bool url_char_is_terminator(int c);

bool url_is_valid(const String& text, uint32_t flags);
bool relative_url_is_valid(const String& text);

// ---- Content types ----

// Reads a Content-Type value; every output may be null and each given one
// is emptied first. False when a parameter has no "="; errors (may be null)
// then receives a line for each.
bool content_type_parse(const String& value, String* errors, String* type, String* subtype, String* charset,
                        String* name, String* boundary, String* report_type);
// The code page of the value's charset; false (code_page untouched) when
// there is none or it is unknown.
bool content_type_code_page(const String& value, int32_t* code_page);
