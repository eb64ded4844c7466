// HTML and XML escaping and the decoding of character references.
#include "core/tw_html_escape.h"

#include <algorithm>
#include <cstring>

#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_cstr.h"

// clang-format off
const HTML_EncodedChar html_entity_table[kHtmlEntityCount + 1] = {
    // Special characters.
    {"quot", 34, 34}, {"amp", 38, 38}, {"lt", 60, 60}, {"gt", 62, 62},
    {"OElig", 0x8C, 338}, {"oelig", 0x9C, 339}, {"Scaron", 0x8A, 352}, {"scaron", 0x9A, 353},
    {"Yuml", 0x9F, 376}, {"circ", 0x88, 710}, {"tilde", 0x98, 732}, {"ensp", 0, 8194},
    {"emsp", 0, 8195}, {"thinsp", 0, 8201}, {"zwnj", 0, 8204}, {"zwj", 0, 8205},
    {"lrm", 0, 8206}, {"rlm", 0, 8207}, {"ndash", 0x96, 8211}, {"mdash", 0x97, 8212},
    {"lsquo", 0x91, 8216}, {"rsquo", 0x92, 8217}, {"sbquo", 0x82, 8218}, {"ldquo", 0x93, 8220},
    {"rdquo", 0x94, 8221}, {"bdquo", 0x84, 8222}, {"dagger", 0x86, 8224}, {"Dagger", 0x87, 8225},
    {"permil", 0x89, 8240}, {"lsaquo", 0x8B, 8249}, {"rsaquo", 0x9B, 8250}, {"euro", 0x80, 8364},
    // Latin-1 characters.
    {"nbsp", 160, 160}, {"iexcl", 161, 161}, {"cent", 162, 162}, {"pound", 163, 163},
    {"curren", 164, 164}, {"yen", 165, 165}, {"brvbar", 166, 166}, {"sect", 167, 167},
    {"uml", 168, 168}, {"copy", 169, 169}, {"ordf", 170, 170}, {"laquo", 171, 171},
    {"not", 172, 172}, {"shy", 173, 173}, {"reg", 174, 174}, {"macr", 175, 175},
    {"deg", 176, 176}, {"plusmn", 177, 177}, {"sup2", 178, 178}, {"sup3", 179, 179},
    {"acute", 180, 180}, {"micro", 181, 181}, {"para", 182, 182}, {"middot", 183, 183},
    {"cedil", 184, 184}, {"sup1", 185, 185}, {"ordm", 186, 186}, {"raquo", 187, 187},
    {"frac14", 188, 188}, {"frac12", 189, 189}, {"frac34", 190, 190}, {"iquest", 191, 191},
    {"Agrave", 192, 192}, {"Aacute", 193, 193}, {"Acirc", 194, 194}, {"Atilde", 195, 195},
    {"Auml", 196, 196}, {"Aring", 197, 197}, {"AElig", 198, 198}, {"Ccedil", 199, 199},
    {"Egrave", 200, 200}, {"Eacute", 201, 201}, {"Ecirc", 202, 202}, {"Euml", 203, 203},
    {"Igrave", 204, 204}, {"Iacute", 205, 205}, {"Icirc", 206, 206}, {"Iuml", 207, 207},
    {"ETH", 208, 208}, {"Ntilde", 209, 209}, {"Ograve", 210, 210}, {"Oacute", 211, 211},
    {"Ocirc", 212, 212}, {"Otilde", 213, 213}, {"Ouml", 214, 214}, {"times", 215, 215},
    {"Oslash", 216, 216}, {"Ugrave", 217, 217}, {"Uacute", 218, 218}, {"Ucirc", 219, 219},
    {"Uuml", 220, 220}, {"Yacute", 221, 221}, {"THORN", 222, 222}, {"szlig", 223, 223},
    {"agrave", 224, 224}, {"aacute", 225, 225}, {"acirc", 226, 226}, {"atilde", 227, 227},
    {"auml", 228, 228}, {"aring", 229, 229}, {"aelig", 230, 230}, {"ccedil", 231, 231},
    {"egrave", 232, 232}, {"eacute", 233, 233}, {"ecirc", 234, 234}, {"euml", 235, 235},
    {"igrave", 236, 236}, {"iacute", 237, 237}, {"icirc", 238, 238}, {"iuml", 239, 239},
    {"eth", 240, 240}, {"ntilde", 241, 241}, {"ograve", 242, 242}, {"oacute", 243, 243},
    {"ocirc", 244, 244}, {"otilde", 245, 245}, {"ouml", 246, 246}, {"divide", 247, 247},
    {"oslash", 248, 248}, {"ugrave", 249, 249}, {"uacute", 250, 250}, {"ucirc", 251, 251},
    {"uuml", 252, 252}, {"yacute", 253, 253}, {"thorn", 254, 254}, {"yuml", 255, 255},
    // Symbols, mathematical symbols and Greek letters.
    {"fnof", 0x83, 402},
    {"Alpha", 0, 913}, {"Beta", 0, 914}, {"Gamma", 0, 915}, {"Delta", 0, 916},
    {"Epsilon", 0, 917}, {"Zeta", 0, 918}, {"Eta", 0, 919}, {"Theta", 0, 920},
    {"Iota", 0, 921}, {"Kappa", 0, 922}, {"Lambda", 0, 923}, {"Mu", 0, 924},
    {"Nu", 0, 925}, {"Xi", 0, 926}, {"Omicron", 0, 927}, {"Pi", 0, 928},
    {"Rho", 0, 929}, {"Sigma", 0, 931}, {"Tau", 0, 932}, {"Upsilon", 0, 933},
    {"Phi", 0, 934}, {"Chi", 0, 935}, {"Psi", 0, 936}, {"Omega", 0, 937},
    {"alpha", 0, 945}, {"beta", 0, 946}, {"gamma", 0, 947}, {"delta", 0, 948},
    {"epsilon", 0, 949}, {"zeta", 0, 950}, {"eta", 0, 951}, {"theta", 0, 952},
    {"iota", 0, 953}, {"kappa", 0, 954}, {"lambda", 0, 955}, {"mu", 0, 956},
    {"nu", 0, 957}, {"xi", 0, 958}, {"omicron", 0, 959}, {"pi", 0, 960},
    {"rho", 0, 961}, {"sigmaf", 0, 962}, {"sigma", 0, 963}, {"tau", 0, 964},
    {"upsilon", 0, 965}, {"phi", 0, 966}, {"chi", 0, 967}, {"psi", 0, 968},
    {"omega", 0, 969}, {"thetasym", 0, 977}, {"upsih", 0, 978}, {"piv", 0, 982},
    {"bull", 0x95, 8226}, {"hellip", 0x85, 8230}, {"prime", 0, 8242}, {"Prime", 0, 8243},
    {"oline", 0, 8254}, {"frasl", 0, 8260}, {"weierp", 0, 8472}, {"image", 0, 8465},
    {"real", 0, 8476}, {"trade", 0x99, 8482}, {"alefsym", 0, 8501}, {"larr", 0, 8592},
    {"uarr", 0, 8593}, {"rarr", 0, 8594}, {"darr", 0, 8595}, {"harr", 0, 8596},
    {"crarr", 0, 8629}, {"lArr", 0, 8656}, {"uArr", 0, 8657}, {"rArr", 0, 8658},
    {"dArr", 0, 8659}, {"hArr", 0, 8660}, {"forall", 0, 8704}, {"part", 0, 8706},
    {"exist", 0, 8707}, {"empty", 0, 8709}, {"nabla", 0, 8711}, {"isin", 0, 8712},
    {"notin", 0, 8713}, {"ni", 0, 8715}, {"prod", 0, 8719}, {"sum", 0, 8721},
    {"minus", 0, 8722}, {"lowast", 0, 8727}, {"radic", 0, 8730}, {"prop", 0, 8733},
    {"infin", 0, 8734}, {"ang", 0, 8736}, {"and", 0, 8743}, {"or", 0, 8744},
    {"cap", 0, 8745}, {"cup", 0, 8746}, {"int", 0, 8747}, {"there4", 0, 8756},
    {"sim", 0, 8764}, {"cong", 0, 8773}, {"asymp", 0, 8776}, {"ne", 0, 8800},
    {"equiv", 0, 8801}, {"le", 0, 8804}, {"ge", 0, 8805}, {"sub", 0, 8834},
    {"sup", 0, 8835}, {"nsub", 0, 8836}, {"sube", 0, 8838}, {"supe", 0, 8839},
    {"oplus", 0, 8853}, {"otimes", 0, 8855}, {"perp", 0, 8869}, {"sdot", 0, 8901},
    {"lceil", 0, 8968}, {"rceil", 0, 8969}, {"lfloor", 0, 8970}, {"rfloor", 0, 8971},
    {"lang", 0, 9001}, {"rang", 0, 9002}, {"loz", 0, 9674}, {"spades", 0, 9824},
    {"clubs", 0, 9827}, {"hearts", 0, 9829}, {"diams", 0, 9830},
    {nullptr, 0, 0},
};
// clang-format on

namespace {

// The three look-ups over the table, built once on first use: by name
// (sorted, binary search), by Windows-1252 code (direct) and by Unicode
// value (sorted, binary search). They never change afterwards.
struct EntityIndex {
  const HTML_EncodedChar* by_name[kHtmlEntityCount];
  const HTML_EncodedChar* by_unicode[kHtmlEntityCount];
  // Holds bare names, and null where a Windows-1252 code has no entity. One slot for each byte
  // value lets html_escape_bytes index it without a range check.
  const char* by_code8[256] = {};

  // Only the first kHtmlEntityCount rows are indexed. The closing row with a null name stays out,
  // because the sorts and searches pass every name to strcmp.
  EntityIndex() {
    for (int i = 0; i < kHtmlEntityCount; ++i) {
      const HTML_EncodedChar* e = &html_entity_table[i];
      by_name[i] = by_unicode[i] = e;
      // A code8 of 0 marks an entity without a single-byte form. Skipping it keeps slot 0 null, so
      // a zero byte in a text never picks up one of those names.
      if (e->code8 != 0) by_code8[e->code8] = e->name;
    }
    // strcmp keeps upper and lower case apart, so "Dagger" (8225) and "dagger" (8224) are separate
    // entries. find_name must search with this same order or the binary search misses names.
    std::sort(by_name, by_name + kHtmlEntityCount,
              [](const HTML_EncodedChar* a, const HTML_EncodedChar* b) { return std::strcmp(a->name, b->name) < 0; });
    std::sort(by_unicode, by_unicode + kHtmlEntityCount,
              [](const HTML_EncodedChar* a, const HTML_EncodedChar* b) { return a->unicode < b->unicode; });
  }

  // lower_bound only gives the first name that is not smaller than the wanted one, so the final
  // strcmp decides whether it is a real match. The name must match in full, without '&' or ';'.
  const HTML_EncodedChar* find_name(const char* name) const {
    auto it = std::lower_bound(by_name, by_name + kHtmlEntityCount, name,
                               [](const HTML_EncodedChar* e, const char* n) { return std::strcmp(e->name, n) < 0; });
    return it != by_name + kHtmlEntityCount && std::strcmp((*it)->name, name) == 0 ? *it : nullptr;
  }
  // Searches by Unicode value and not by Windows-1252 code: 8364 gives "euro", while 128 gives
  // null although by_code8[0x80] has that name.
  const char* find_unicode(int unicode) const {
    auto it = std::lower_bound(by_unicode, by_unicode + kHtmlEntityCount, unicode,
                               [](const HTML_EncodedChar* e, int u) { return e->unicode < u; });
    return it != by_unicode + kHtmlEntityCount && (*it)->unicode == unicode ? (*it)->name : nullptr;
  }
};

// The function-local static is built on the first call, and the language guarantees that this
// happens once even when several threads arrive together.
const EntityIndex& entities() {
  static const EntityIndex index;
  return index;
}

// INT_MAX stands for "zero-terminated, measure it". Any other length is passed through unchecked,
// negative ones too, so callers test for > 0 before they read.
int measured(const char* text, int length) {
  if (!text) return 0;
  return length == INT_MAX ? static_cast<int>(std::strlen(text)) : length;
}

// The same convention as measured, counted in UTF-16 units.
int measured_wide(const char16_t* text, int count) {
  if (!text) return 0;
  return count != INT_MAX ? count : wstr_length(text);
}

void append_entity(String& out, const char* name) {
  out.append_char('&');
  out.append(name, INT_MAX);
  out.append_char(';');
}

// Digits come out lowest first and are then copied backwards: 8364 is collected as 4, 6, 3, 8 and
// written as "&#8364;".
void append_decimal_reference(String& out, long value) {
  // Large enough for a 64-bit long: at most 19 digits plus '&', '#', a minus sign and ';' make 23
  // characters.
  char buffer[24];
  int n = 0;
  char digits[20];
  // The negation is done in unsigned arithmetic because negating the smallest long as a signed
  // value would overflow.
  unsigned long v = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  // The body runs once before the test, so 0 still yields one digit and becomes "&#0;".
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  int k = 0;
  buffer[k++] = '&';
  buffer[k++] = '#';
  if (value < 0) buffer[k++] = '-';
  while (n) buffer[k++] = digits[--n];
  buffer[k++] = ';';
  out.append(buffer, k);
}

// Every line break (CR, LF, CR LF, LF CR) becomes "<br>\r\n".
void line_breaks_to_br(String& s) {
  const char* p = s.data;
  int n = s.length;
  int i = 0;
  while (i < n && p[i] != '\r' && p[i] != '\n') ++i;
  // Without any line break the string keeps its buffer and nothing is allocated.
  if (i == n) return;
  String out;
  out.reserve(n + n / 4 + 8);
  int from = 0;
  while (i < n) {
    char c = p[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    out.append(p + from, i - from);
    out.append("<br>\r\n", 6);
    ++i;
    // Only a different second character belongs to the same break. "\r\n" therefore gives one
    // <br>, while "\n\n" gives two.
    if (i < n && (p[i] == '\r' || p[i] == '\n') && p[i] != c) ++i;
    from = i;
  }
  out.append(p + from, n - from);
  // The swap has to come last, since p points into the buffer of s until here.
  s.take(out);
}

// Every ".  " becomes ".&nbsp; ".
void sentence_spacing(String& s) {
  const char* p = s.data;
  int n = s.length;
  String out;
  int from = 0;
  for (int i = 0; i + 2 < n; ++i) {
    if (p[i] == '.' && p[i + 1] == ' ' && p[i + 2] == ' ') {
      // The buffer is reserved at the first match only, so text without a match costs no
      // allocation.
      if (from == 0 && out.length == 0) out.reserve(n + 16);
      out.append(p + from, i + 1 - from);
      out.append("&nbsp; ", 7);
      // Steps over the two spaces; the loop's own ++i then passes the last of them. With the match
      // at index 4, i becomes 6 and copying resumes at 7.
      i += 2;
      from = i + 1;
    }
  }
  // Each match sets from to at least 3, so 0 means that nothing was found and s stays as it is.
  if (from == 0) return;
  out.append(p + from, n - from);
  s.take(out);
}

// Must run after the escaping. Both steps insert markup ("<br>", "&nbsp;") whose '<' and '&' would
// be escaped again if they ran earlier.
void apply_options(String& out, unsigned flags) {
  if (flags & kHtmlLineBreaks) line_breaks_to_br(out);
  if (flags & kHtmlSentenceSpace) sentence_spacing(out);
}

// The escape of one character of a code page or of UTF-16 text: below 256
// by name when it has one, otherwise a decimal reference.
void append_char_reference(String& out, long code) {
  // The limit of 256 restricts names to the basic specials and Latin-1: 233 becomes "&eacute;",
  // but 8364 becomes "&#8364;" although the table knows "euro".
  const char* name = code >= 0 && code < 256 ? entities().find_unicode(static_cast<int>(code)) : nullptr;
  if (name)
    append_entity(out, name);
  else
    append_decimal_reference(out, code);
}

// A character above U+FFFF is a high unit followed directly by a low one. Callers check both tests
// in that order and treat any other arrangement as single units.
bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

// ---------------------------------------------------------------------------
// Entity look-ups

const char* html_entity_name_of_code(int unicode) { return entities().find_unicode(unicode); }

// An unknown or null name stores 63, the code of '?', and returns false. The code pointer may be
// null when only the existence of the name matters.
bool html_entity_code_of_name(const char* name, int* code) {
  const HTML_EncodedChar* e = name ? entities().find_name(name) : nullptr;
  if (code) *code = e ? e->unicode : 63;
  return e != nullptr;
}

// Control characters count as plain here, unlike in html_escape_bytes. Everything from 128 upwards
// does not, so output filtered by this predicate is pure ASCII.
bool html_char_is_plain(int c) { return c >= 0 && c < 128 && c != '"' && c != '&' && c != '<' && c != '>'; }

bool html_char_is_plain_keep_quote(int c) { return c >= 0 && c < 128 && c != '&' && c != '<' && c != '>'; }

// ---------------------------------------------------------------------------
// Escaping

void html_escape_bytes(String* out, const char* bytes, int length, unsigned flags) {
  length = measured(bytes, length);
  // The result is built apart from out because html_escape passes a string together with its own
  // buffer; writing to out directly would destroy the input while it is read.
  String result;
  if (length > 0) {
    result.reserve(length + length / 2);
    const EntityIndex& index = entities();
    // Read as unsigned, bytes from 0x80 upwards index the table at 128 to 255; a signed char would
    // give a negative index.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int from = 0;
    for (int i = 0; i < length; ++i) {
      unsigned char b = p[i];
      // The bytes are taken as Windows-1252, so 0x80 becomes "&euro;". The two flags below cancel
      // the name again for bytes that are to stay.
      const char* name = index.by_code8[b];
      if ((flags & kHtmlKeepHighBytes) && b >= 0x80) name = nullptr;
      if ((flags & kHtmlKeepQuote) && b == '"') name = nullptr;
      // Decides what stays as it is. Without kHtmlKeepHighBytes, a nameless byte outside the
      // printable range gets a number: 1 becomes "&#1;" and 0x81 becomes "&#129;". With that flag
      // every nameless byte stays, control bytes included.
      if (!name && ((b >= 32 && b <= 127) || (flags & kHtmlKeepHighBytes) || b == '\t' || b == '\r' || b == '\n'))
        continue;
      // Unchanged bytes are copied as whole runs: from marks the first byte not yet written, and
      // each replacement moves it past the replaced byte.
      result.append(bytes + from, i - from);
      from = i + 1;
      if (name)
        append_entity(result, name);
      else
        append_decimal_reference(result, b);
    }
    result.append(bytes + from, length - from);
    apply_options(result, flags);
  }
  // Runs for null or empty input as well, so out never keeps its earlier content.
  out->take(result);
}

void html_escape(String* s, unsigned flags) { html_escape_bytes(s, s->data, s->length, flags); }

// Returns how many characters were replaced, a surrogate pair counting as one. The text may lie in
// the buffer of out, which is not touched before the final take.
int html_escape_wide_by_predicate(String* out, const char16_t* text, int count, bool (*predicate)(int)) {
  count = measured_wide(text, count);
  String result;
  int replaced = 0;
  if (count > 0) {
    result.reserve(count + count / 20 + 8);
    for (int i = 0; i < count; ++i) {
      char16_t u = text[i];
      // Without a predicate every unit below 128 passes unchanged, even '&' and '<'.
      bool plain = predicate ? predicate(u) : u < 128;
      if (plain) {
        // A plain unit is written as its low byte alone, so a predicate may accept only values
        // that fit into one byte.
        result.append_char(static_cast<char>(u & 0xFF));
        continue;
      }
      ++replaced;
      // A surrogate pair is one character. A surrogate without its partner
      // is written as a reference of its own value, so the unit after it is
      // never swallowed.
      if (is_high_surrogate(u) && i + 1 < count && is_low_surrogate(text[i + 1])) {
        // Joins the ten low bits of both halves. For D83D DE00 that is (0x3D << 10 | 0x200) +
        // 0x10000 = 0x1F600, written as "&#128512;".
        long code = ((static_cast<long>(u & 0x3FF) << 10) | (text[i + 1] & 0x3FF)) + 0x10000;
        append_decimal_reference(result, code);
        ++i;
        continue;
      }
      append_char_reference(result, u);
    }
  }
  out->take(result);
  return replaced;
}

// Of the flags, only kHtmlKeepQuote and the two handled by apply_options have an effect here;
// characters from 128 upwards are always written as references.
void html_escape_wide_into(String* out, const char16_t* text, int count, unsigned flags) {
  html_escape_wide_by_predicate(out, text, count,
                                (flags & kHtmlKeepQuote) ? html_char_is_plain_keep_quote : html_char_is_plain);
  apply_options(*out, flags);
}

void html_escape_wide(String* s, unsigned flags) { html_escape_wide_into(s, s->w_str(), s->length_wide(), flags); }

void html_escape_bytes_code_page(String* out, const char* bytes, int length, unsigned flags, int code_page) {
  code_page = code_page_resolved(code_page);
  length = measured(bytes, length);
  // 1200 is the Windows number for UTF-16. The length counts bytes, hence the halving: 7 bytes
  // give 3 units and the odd last byte is ignored.
  if (code_page == 1200) {
    html_escape_wide_into(out, reinterpret_cast<const char16_t*>(bytes), length > 0 ? length / 2 : 0, flags);
    return;
  }
  String result;
  if (length > 0) {
    result.reserve(length + length / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    String wide;
    int from = 0;
    for (int i = 0; i < length;) {
      unsigned char b = p[i];
      // All high bytes are escaped whatever kHtmlKeepHighBytes says. Tab, LF and CR are the
      // control characters that stay.
      bool escape = b >= 0x80 || b == '&' || b == '<' || b == '>' || (b == '"' && !(flags & kHtmlKeepQuote)) ||
                    (b < 32 && b != '\t' && b != '\n' && b != '\r');
      if (!escape) {
        ++i;
        continue;
      }
      result.append(bytes + from, i - from);
      if (b < 0x80) {
        append_char_reference(result, b);
        from = ++i;
        continue;
      }
      // A run of bytes from 0x80 upwards is converted as a whole, so that
      // the characters of multi-byte code pages (UTF-8, the East Asian
      // pages) are read whole; in a single-byte code page every byte is
      // one character either way.
      int j = i;
      while (j < length && p[j] >= 0x80) ++j;
      // The run holds high bytes only, so an ASCII byte always ends it. In UTF-8 the bytes C3 A9
      // are converted together and give one "&eacute;" instead of two references.
      if (multibyte_to_wide(bytes + i, j - i, &wide, code_page)) {
        const char16_t* w = wide.wdata();
        int wn = wide.length_wide();
        for (int k = 0; k < wn; ++k) {
          if (is_high_surrogate(w[k]) && k + 1 < wn && is_low_surrogate(w[k + 1])) {
            append_decimal_reference(result, ((static_cast<long>(w[k] & 0x3FF) << 10) | (w[k + 1] & 0x3FF)) + 0x10000);
            ++k;
          } else {
            append_char_reference(result, w[k]);
          }
        }
      } else {
        for (int k = i; k < j; ++k) append_decimal_reference(result, 0);
      }
      // Continues behind the whole run; its raw bytes must not be copied by the next append.
      i = from = j;
    }
    result.append(bytes + from, length - from);
    apply_options(result, flags);
  }
  out->take(result);
}

// UTF-16 text goes through the string's wide accessors, so its length is taken in units and not in
// bytes.
void html_escape_code_page(String* s, unsigned flags, int code_page) {
  if (code_page_resolved(code_page) == 1200)
    html_escape_wide(s, flags);
  else
    html_escape_bytes_code_page(s, s->data, s->length, flags, code_page);
}

// Doubles each '&', because a single one in a Windows menu text marks the access key: "A&B"
// becomes "A&&B". Returns the number doubled.
int menu_text_escape_ampersands(String* s) {
  int n = s->length_wide();
  const char16_t* p = s->wdata();
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (p[i] == u'&') ++count;
  // Nothing to double, so the string is left alone.
  if (count == 0) return 0;
  String out;
  out.reserve_wide(n + count);
  for (int i = 0; i < n; ++i) {
    out.append_wchar(p[i]);
    if (p[i] == u'&') out.append_wchar(u'&');
  }
  s->take(out);
  return count;
}

// ---------------------------------------------------------------------------
// Reference decoding

namespace {

// Shared by char and char16_t text. Plain range comparisons also work for negative char values,
// which the C library's isdigit does not accept.
template <class Unit>
bool is_digit(Unit c) {
  return c >= '0' && c <= '9';
}
// Returns -1 for anything that is not a hex digit, so callers test for >= 0; 0 is a valid digit
// value.
template <class Unit>
int hex_value(Unit c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Values beyond the last code point stop growing here, so long digit runs
// cannot overflow.
constexpr long kCodeCeiling = 0x110000;

// Reads the reference at p[*i] (just after its '&'); *i moves over what was
// read, on failure too.
template <class Unit>
bool reference_parse(const Unit* p, int n, int* i, int* code) {
  int j = *i;
  // The '#' is optional, so "&65;" is read as a number just like "&#65;".
  if (j < n && p[j] == '#') ++j;
  // The 'x' counts as a hex prefix only if a hex digit follows. That keeps "&xi;" a name, since
  // 'i' is not one.
  if (j + 1 < n && (p[j] == 'x' || p[j] == 'X') && hex_value(p[j + 1]) >= 0) {
    ++j;
    // Digits past the ceiling are still consumed, so the position ends behind the whole number.
    // The value may then lie above the ceiling, and append_code_wide replaces it.
    long value = 0;
    for (; j < n && hex_value(p[j]) >= 0; ++j)
      if (value < kCodeCeiling) value = value * 16 + hex_value(p[j]);
    *i = j;
    *code = static_cast<int>(value);
    return true;
  }
  if (j < n && is_digit(p[j])) {
    long value = 0;
    for (; j < n && is_digit(p[j]); ++j)
      if (value < kCodeCeiling) value = value * 10 + (p[j] - '0');
    *i = j;
    *code = static_cast<int>(value);
    return true;
  }
  // Eight characters and the terminator: "thetasym", the longest name in the table, just fits.
  char name[9];
  int k = 0;
  while (j < n && k < 8) {
    Unit c = p[j];
    // Digits belong to names such as "frac12" and "there4". The name is read as far as it goes, so
    // "&ampx" looks up "ampx" and fails instead of matching "amp".
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c);
    if (!alnum) break;
    name[k++] = static_cast<char>(c);
    ++j;
  }
  name[k] = 0;
  *i = j;
  if (k == 0) {
    *code = 63;
    return false;
  }
  return html_entity_code_of_name(name, code);
}

// A code outside Unicode becomes U+FFFD, the replacement character. One from 0xD800 to 0xDFFF is
// written unchanged as a single unit.
void append_code_wide(String& out, int code) {
  if (code < 0 || code >= kCodeCeiling) code = 0xFFFD;
  if (code > 0xFFFF) {
    code -= 0x10000;
    // Splits the 20 bits left after the subtraction into two halves of ten: 0x1F600 leaves 0xF600,
    // which gives D83D and DE00.
    out.append_wchar(static_cast<char16_t>(0xD800 | (code >> 10)));
    out.append_wchar(static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
  } else {
    out.append_wchar(static_cast<char16_t>(code));
  }
}

// Appends the converted text as raw UTF-16 bytes. When the conversion fails, nothing is appended
// for this run. The caller's scratch string is reused from run to run.
void append_converted(String& out, const char* text, int n, int code_page, String& scratch) {
  if (n <= 0) return;
  if (multibyte_to_wide(text, n, &scratch, code_page)) out.append(scratch.data, scratch.length);
}

}  // namespace

bool html_reference_parse(const String* text, int* position, int* code) {
  int dummy = 0;
  if (!code) code = &dummy;
  // The position is a byte index just behind the '&'. One equal to the length is accepted and
  // simply finds no reference; outside the text, neither position nor code is changed.
  if (*position < 0 || *position > text->length) return false;
  return reference_parse(text->c_str(), text->length, position, code);
}

bool html_reference_parse_wide(const String* text, int* position, int* code) {
  int dummy = 0;
  if (!code) code = &dummy;
  // Here the position counts UTF-16 units, not bytes.
  if (*position < 0 || *position > text->length_wide()) return false;
  return reference_parse(text->w_str(), text->length_wide(), position, code);
}

void html_references_decode_to_wide(String* out, const void* text, int length, int code_page) {
  code_page = code_page_resolved(code_page);
  String result;
  if (code_page == 1200) {
    // For UTF-16 input the length is a number of units, unlike in html_escape_bytes_code_page,
    // where it is bytes.
    const auto* p = static_cast<const char16_t*>(text);
    int n = measured_wide(p, length);
    result.reserve_wide(n);
    int from = 0;
    for (int i = 0; i < n;) {
      if (p[i] != u'&') {
        ++i;
        continue;
      }
      int j = i + 1, code = 0;
      // An unreadable reference stays in the text because from does not move. Scanning resumes
      // where the parser stopped, so in "&&amp;" the second '&' still gets its turn.
      if (!reference_parse(p, n, &j, &code)) {
        i = j;
        continue;
      }
      result.append_wide(p + from, i - from);
      append_code_wide(result, code);
      // The closing ';' is optional: "&#65B" gives "AB".
      if (j < n && p[j] == u';') ++j;
      i = from = j;
    }
    result.append_wide(p + from, n - from);
  } else {
    const char* p = static_cast<const char*>(text);
    int n = measured(p, length);
    if (n > 0) result.reserve(2 * n);
    String scratch;
    int from = 0;
    for (int i = 0; i < n;) {
      if (p[i] != '&') {
        ++i;
        continue;
      }
      int j = i + 1, code = 0;
      if (!reference_parse(p, n, &j, &code)) {
        i = j;
        continue;
      }
      // Only the text between references passes through the code page. A reference already is a
      // Unicode value and is appended directly.
      append_converted(result, p + from, i - from, code_page, scratch);
      append_code_wide(result, code);
      if (j < n && p[j] == ';') ++j;
      i = from = j;
    }
    append_converted(result, p + from, n - from, code_page, scratch);
  }
  // Must stay the last step: html_references_decode passes the string's own buffer as text.
  out->take(result);
}

void html_references_decode(String* s, int code_page) {
  // The length must match what the decoder expects: units for UTF-16, bytes for every other code
  // page.
  int n = code_page_resolved(code_page) == 1200 ? s->length_wide() : s->length;
  html_references_decode_to_wide(s, s->data, n, code_page);
}

void html_references_decode_to_code_page(String* out, const void* text, int length, int code_page_in,
                                         int code_page_out) {
  // Latin-1 (28591) and US-ASCII (20127) are treated as Windows-1252, so the byte 0x80 is read as
  // the euro sign and not as a control character.
  if (code_page_in == 28591 || code_page_in == 20127) code_page_in = 1252;
  String wide;
  html_references_decode_to_wide(&wide, text, length, code_page_in);
  code_page_out = code_page_resolved(code_page_out);
  // UTF-16 leaves before the removal of zero bytes, because there a zero byte is the normal upper
  // half of each Latin character.
  if (code_page_out == 1200) {
    out->take(wide);
    return;
  }
  if (code_page_out == 28591 || code_page_out == 20127) code_page_out = 1252;
  String result;
  wide_to_multibyte(wide.wdata(), wide.length_wide(), &result, code_page_out, nullptr, 0);
  // Zero bytes (from "&#0;") are removed.
  int w = 0;
  // Compacts in place. The write index never overtakes the read index, so no unread byte is
  // overwritten.
  for (int r = 0; r < result.length; ++r)
    if (result.data[r]) result.data[w++] = result.data[r];
  if (w < result.length) {
    if (w == 0)
      result.free();
    else
      result.set_length_tight(w);
  }
  out->take(result);
}

void html_references_reencode(String* s, int code_page_in, int code_page_out) {
  // Same choice of unit as in html_references_decode, here decided by the input code page.
  int n = code_page_resolved(code_page_in) == 1200 ? s->length_wide() : s->length;
  html_references_decode_to_code_page(s, s->data, n, code_page_in, code_page_out);
}

// ---------------------------------------------------------------------------
// XML

namespace {

// The five entities that XML predefines, complete with '&' and ';'. The HTML table cannot serve
// here: it has no "apos", and its other names mean nothing to XML without a DTD.
const char* xml_entity_of(unsigned char b) {
  switch (b) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
  }
}

void xml_escape_simple(String* s) {
  const char* p = s->data;
  int n = s->length;
  String out;
  if (n > 0) out.reserve(n + n / 5 + 8);
  int from = 0;
  for (int i = 0; i < n; ++i) {
    auto b = static_cast<unsigned char>(p[i]);
    const char* entity = xml_entity_of(b);
    // Tab is not exempt, so it becomes "&#9;"; only LF and CR stay as they are.
    bool control = b < 32 && b != '\n' && b != '\r';
    if (!entity && !control) continue;
    out.append(p + from, i - from);
    from = i + 1;
    if (entity)
      out.append(entity, INT_MAX);
    else
      append_decimal_reference(out, b);
  }
  // Any replacement sets from to at least 1, so 0 means that there was nothing to escape.
  if (from == 0) return;
  out.append(p + from, n - from);
  s->take(out);
}

}  // namespace

bool xml_escape(String* s, unsigned flags) {
  // This is the one flag looked at. Otherwise -1 selects no code page, and each high byte is
  // written as the reference of its own value.
  if (flags & kHtmlKeepHighBytes) {
    xml_escape_simple(s);
    return true;
  }
  return xml_escape_code_page(s, -1);
}

bool xml_escape_code_page(String* s, int code_page) {
  const char* p = s->data;
  int n = s->length;
  String out;
  if (n > 0) out.reserve(n + n / 5 + 8);
  // -1 must not go through code_page_resolved, because the loop below compares with it to skip the
  // conversion.
  int cp = code_page == -1 ? -1 : code_page_resolved(code_page);
  String wide;
  for (int i = 0; i < n;) {
    auto b = static_cast<unsigned char>(p[i]);
    if (const char* entity = xml_entity_of(b)) {
      out.append(entity, INT_MAX);
      ++i;
    } else if (b == '\n' || b == '\r' || (b >= 32 && b <= 127)) {
      out.append_char(static_cast<char>(b));
      ++i;
    } else if (b < 0x80 || cp == -1) {
      // With -1 the byte 0xE9 becomes "&#233;", which is the right character only for Latin-1
      // text.
      append_decimal_reference(out, b);
      ++i;
    } else {
      // A run of high bytes is converted whole (multi-byte code pages).
      int j = i;
      while (j < n && static_cast<unsigned char>(p[j]) >= 0x80) ++j;
      // The results are always decimal references. In UTF-8 the bytes E2 82 AC become "&#8364;".
      if (multibyte_to_wide(p + i, j - i, &wide, cp)) {
        const char16_t* w = wide.wdata();
        int wn = wide.length_wide();
        for (int k = 0; k < wn; ++k) {
          long code = w[k];
          if (is_high_surrogate(w[k]) && k + 1 < wn && is_low_surrogate(w[k + 1])) {
            code = ((code & 0x3FF) << 10 | (w[k + 1] & 0x3FF)) + 0x10000;
            ++k;
          }
          append_decimal_reference(out, code);
        }
      } else {
        // If the code page cannot convert the run, each byte falls back to its own value, as with
        // -1.
        for (int k = i; k < j; ++k) append_decimal_reference(out, static_cast<unsigned char>(p[k]));
      }
      i = j;
    }
  }
  s->take(out);
  return true;
}

bool xml_unescape(String* s) {
  const char* p = s->data;
  int n = s->length;
  int first = 0;
  while (first < n && p[first] != '&') ++first;
  // Text without '&' is left untouched.
  if (first == n) return true;
  String out;
  // The result never outgrows the input, as each replacement writes one byte for at least two
  // read.
  out.reserve(n);
  int from = 0;
  for (int i = first; i < n;) {
    if (p[i] != '&') {
      ++i;
      continue;
    }
    if (i + 1 < n && p[i + 1] == '#') {
      out.append(p + from, i - from);
      int j = i + 2;
      uint32_t value = 0;
      // Only a small 'x' introduces hex digits, as XML requires.
      if (j < n && p[j] == 'x') {
        ++j;
        for (; j < n && hex_value(p[j]) >= 0; ++j) value = value * 16 + static_cast<uint32_t>(hex_value(p[j]));
      } else {
        bool negative = false;
        if (j < n && (p[j] == '+' || p[j] == '-')) negative = p[j++] == '-';
        for (; j < n && is_digit(p[j]); ++j) value = value * 10 + static_cast<uint32_t>(p[j] - '0');
        if (negative) value = 0u - value;
      }
      // The output is a string of single bytes, so only values below 256 can be written: "&#233;"
      // gives the byte 0xE9, "&#8364;" gives '?'.
      uint32_t unit = value & 0xFFFF;
      out.append_char(unit < 256 ? static_cast<char>(unit) : '?');
      if (j < n && p[j] == ';') ++j;
      i = from = j;
      continue;
    }
    static const struct {
      const char* text;
      int length;
      char c;
    } kNamed[] = {{"&quot;", 6, '"'}, {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&apos;", 6, '\''}};
    bool done = false;
    for (const auto& e : kNamed) {
      // The length is compared first, so memcmp never reads past the end. Unlike in numeric
      // references, the ';' is part of the match and must be present.
      if (n - i >= e.length && std::memcmp(p + i, e.text, static_cast<size_t>(e.length)) == 0) {
        out.append(p + from, i - from);
        out.append_char(e.c);
        // Decoding goes on behind the replaced text, so nothing is decoded twice: "&amp;lt;" ends
        // as "&lt;" and not as "<".
        i = from = i + e.length;
        done = true;
        break;
      }
    }
    // An '&' that starts no known entity stays in the text, since from has not moved.
    if (!done) ++i;
  }
  out.append(p + from, n - from);
  s->take(out);
  return true;
}
