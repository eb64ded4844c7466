// E-mail addresses (see tw_email_address.h). One template over the unit type
// serves the 8-bit form (char) and the UTF-16 form (char16_t).
#include "dulm/tw_email_address.h"

#include <climits>
#include <string>

#include "core/tw_codec.h"
#include "core/tw_find_flags.h"
#include "dulm/tw_url.h"

namespace {

// The stop set that ends an address inside a recipient text, with the
// no-break space.
constexpr char kStops[] = " \t\r\n<>?";
// The characters that cannot be part of a local part.
constexpr char kSpecials[] = "<>@[](),;:\"\\";

// How far back the scanner looks for the display name of a recipient: a
// longer phrase is not taken whole, so that a long line full of addresses
// is scanned in linear time.
constexpr int kPhraseLookBack = 256;
// How far back it looks for the opening quote of a quoted name.
constexpr int kQuotedNameLookBack = 100;

// Widening through unsigned char matters where char is signed: byte 0xE9 would otherwise become a
// huge number, and the tests against 127 and 255 and the table lookups would all miss it.
template <class C>
unsigned code(C c) {
  if constexpr (sizeof(C) == 1)
    return static_cast<unsigned char>(c);
  else
    return static_cast<unsigned>(c);
}

template <class C>
using Text = std::basic_string<C>;

template <class C>
Text<C> text_of(const String& s) {
  if constexpr (sizeof(C) == 1)
    return Text<C>(s.c_str(), s.length);
  else
    return Text<C>(s.w_str(), s.length_wide());
}

// A null out is allowed, which lets callers of the split functions ask for one half only. An empty
// text ends in free(), so the output is emptied rather than left with its earlier value.
template <class C>
void string_set(String* out, const Text<C>& t) {
  if (!out) return;
  if constexpr (sizeof(C) == 1)
    out->assign(t.data(), static_cast<int>(t.size()));
  else
    out->assign_wide(t.data(), static_cast<int>(t.size()));
  if (t.empty()) out->free();
}

template <class C>
String string_of(const Text<C>& t) {
  String s;
  string_set(&s, t);
  return s;
}

bool is_blank(unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_stop(unsigned c) {
  if (c == 0xA0) return true;
  for (const char* p = kStops; *p; ++p)
    if (c == static_cast<unsigned char>(*p)) return true;
  return false;
}
bool is_letter(unsigned c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(unsigned c) { return c >= '0' && c <= '9'; }
unsigned email_lower(unsigned c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// The set ends at its zero unit, so a zero can never be a member of it.
template <class C>
bool in_set(unsigned c, const C* set) {
  for (; *set; ++set)
    if (code(*set) == c) return true;
  return false;
}

// 33..255 and not special; in the 8-bit form also any byte above 127.
template <class C>
bool is_address_char(unsigned c, const C* special) {
  if (sizeof(C) == 1 && c > 127) return true;
  if (c < 33 || c > 255) return false;
  // A caller's set takes the place of kSpecials entirely: a character listed only in kSpecials
  // becomes acceptable once special is given.
  return special ? !in_set(c, special) : !in_set(c, kSpecials);
}

// Meant for scanning only; whether the run of characters forms a real host name is left to
// host_valid. In 8-bit text the bytes above 127 pass, so a UTF-8 name is not broken in the middle.
template <class C>
bool is_domain_char(unsigned c) {
  if (sizeof(C) == 1 && c > 127) return true;
  return is_letter(c) || is_digit(c) || c == '-' || c == '.' || c == '_';
}

template <class C>
void trim_left(Text<C>& t) {
  size_t i = 0;
  while (i < t.size() && is_blank(code(t[i]))) ++i;
  t.erase(0, i);
}

template <class C>
void trim_right(Text<C>& t) {
  size_t n = t.size();
  while (n > 0 && is_blank(code(t[n - 1]))) --n;
  t.resize(n);
}

template <class C>
void trim(Text<C>& t) {
  trim_right(t);
  trim_left(t);
}

template <class C>
bool starts_nocase(const Text<C>& t, const char* prefix) {
  size_t i = 0;
  // The size test comes first, so a text shorter than the prefix fails without being read past its
  // end.
  for (; prefix[i]; ++i)
    if (i >= t.size() || email_lower(code(t[i])) != email_lower(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

template <class C>
bool remove_prefix_nocase(Text<C>& t, const char* prefix) {
  if (!starts_nocase(t, prefix)) return false;
  t.erase(0, std::char_traits<char>::length(prefix));
  return true;
}

template <class C>
bool ends_nocase(const Text<C>& t, const char* suffix) {
  size_t n = std::char_traits<char>::length(suffix);
  if (n > t.size()) return false;
  size_t offset = t.size() - n;
  for (size_t i = 0; i < n; ++i)
    if (email_lower(code(t[offset + i])) != email_lower(static_cast<unsigned char>(suffix[i]))) return false;
  return true;
}

// Only A to Z are folded; other letters must match exactly.
template <class C>
bool equals_nocase(const Text<C>& a, const Text<C>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (email_lower(code(a[i])) != email_lower(code(b[i]))) return false;
  return true;
}

template <class C>
void unquote_single(Text<C>& t) {
  // At least two units are required, so a lone quote is not taken for both the opening and the
  // closing one.
  if (t.size() >= 2 && t.front() == C('\'') && t.back() == C('\'')) t = t.substr(1, t.size() - 2);
}

// The first at sign outside double-quoted parts; npos when none.
template <class C>
size_t at_outside_quotes(const Text<C>& t) {
  // Each double quote flips the state, so a doubled quote inside a quoted part flips it twice and
  // changes nothing. A quote that is never closed hides every at sign after it.
  bool quoted = false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == C('"'))
      quoted = !quoted;
    else if (t[i] == C('@') && !quoted)
      return i;
  }
  return Text<C>::npos;
}

template <class C>
bool host_valid(const Text<C>& domain) {
  if constexpr (sizeof(C) == 1) {
    return host_name_is_valid(string_of<C>(domain), 0);
  } else {
    if (domain.size() > 255) return false;
    return host_name_is_valid_wide(domain.c_str(), 0);
  }
}

template <class C>
bool local_part_valid(const Text<C>& t) {
  // The size test guards the look at t[0].
  if (t.empty() || t.size() > 64 || t[0] == C('.')) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    // The null set selects kSpecials. The cast gives it a type from which the template can be
    // matched, which a bare nullptr lacks.
    if (!is_address_char<C>(code(t[i]), static_cast<const C*>(nullptr))) return false;
    if (t[i] == C('.') && i + 1 < t.size() && t[i + 1] == C('.')) return false;
  }
  return true;
}

template <class C>
bool split_address(Text<C> t, Text<C>* local_out, Text<C>* domain_out) {
  trim(t);
  size_t at = t.find(C('@'));
  if (at == Text<C>::npos) return false;
  Text<C> local = t.substr(0, at);
  for (size_t i = local.size(); i > 0; --i) {
    unsigned c = code(local[i - 1]);
    if (c == '<' || is_blank(c)) {
      local.erase(0, i);
      break;
    }
  }
  if (!local_part_valid(local)) return false;
  Text<C> domain = t.substr(at + 1);
  for (size_t i = 0; i < domain.size(); ++i) {
    unsigned c = code(domain[i]);
    if (c == '>' || c == ';' || is_blank(c)) {
      domain.resize(i);
      break;
    }
  }
  if (!host_valid(domain)) return false;
  if (local_out) *local_out = local;
  if (domain_out) *domain_out = domain;
  return true;
}

// The mailto query: pairs name=value separated by "&" or "?".
template <class C>
void query_parse(const Text<C>& query, HashTable<String, String>& parameters) {
  size_t i = 0;
  // The bound includes query.size() so that the last pair is handled like the others. For
  // "subject=Hi&body=x" (17 units) the pairs end at 10 and 17; i then becomes 18 and the loop
  // stops. After a trailing "&" one empty pair is read and skipped.
  while (i <= query.size()) {
    size_t end = i;
    while (end < query.size() && query[end] != C('&') && query[end] != C('?')) ++end;
    Text<C> pair = query.substr(i, end - i);
    i = end + 1;
    size_t equals = pair.find(C('='));
    // Without an equals sign the position is npos, so the whole pair becomes the name and the
    // value is empty. The split is at the first sign only: "a=b=c" gives "a" and "b=c".
    Text<C> name = pair.substr(0, equals);
    if (name.empty()) continue;
    Text<C> value = equals == Text<C>::npos ? Text<C>() : pair.substr(equals + 1);
    String key = string_of<C>(name);
    String decoded = string_of<C>(value);
    if constexpr (sizeof(C) == 1) {
      key.to_lower();
      // Decoding comes after the split, so an encoded "%26" in a value becomes "&" without
      // separating pairs.
      url_decode(&decoded);
    } else {
      key.to_lower_wide();
      url_decode_wide(&decoded);
    }
    parameters.reserve(11);
    parameters.set(key, decoded);
  }
}

// Removes the first of the texts that the name begins with (or ends with),
// each at most once, in order.
template <class C>
void names_from_display(const Text<C>& display, EmailAddressParts* parts) {
  Text<C> name = display;
  // Each title is tried once, in this order, on what the previous ones left: "Dr. Sir John Lee"
  // loses both and becomes "John Lee".
  for (const char* prefix : {"dr. ", "mr. ", "ms. ", "mrs. ", "sir "}) remove_prefix_nocase(name, prefix);
  for (const char* suffix : {", jr.", ", sr.", ", phd.", ", cpa"}) {
    if (ends_nocase(name, suffix)) name.resize(name.size() - std::char_traits<char>::length(suffix));
  }
  // The search starts at 1 so that the first name has at least one unit. A name of a single word
  // leaves both outputs as they were, which after the clear in parse means empty.
  size_t blank = name.find(C(' '), 1);
  if (name.empty() || blank == Text<C>::npos) return;
  Text<C> first = name.substr(0, blank);
  Text<C> last = name.substr(name.rfind(C(' ')) + 1);
  // A comma after the first word means the surname was written first: "Smith, John" is split into
  // "Smith," and "John", loses the comma and is swapped. Without a comma, middle names drop out:
  // "John Paul Jones" gives "John" and "Jones".
  if (!first.empty() && first.back() == C(',')) {
    first.pop_back();
    first.swap(last);
  }
  string_set(&parts->first_name, first);
  string_set(&parts->last_name, last);
}

// Works by taking pieces out of t: first the address, then the query, the brackets and the
// comment; what remains is the display name. cut remembers where the address stood and must be
// kept in step with each removal before the comment is looked for. Parts found before a failure
// stay in the result, so callers must go by the return value.
template <class C>
bool parse(EmailAddressParts* parts, const String& source) {
  parts->clear();
  Text<C> t = text_of<C>(source);
  trim_left(t);
  // Leading blanks, line breaks among them, are already gone, so this keeps the first line that
  // has content and drops the rest.
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == C('\r') || t[i] == C('\n')) {
      t.resize(i);
      break;
    }
  }
  trim_right(t);
  remove_prefix_nocase(t, "mailto:");

  Text<C> address;
  size_t cut = 0;
  size_t at = at_outside_quotes(t);
  if (at != Text<C>::npos && at > 0) {
    size_t start = at;
    while (start > 0 && !is_stop(code(t[start - 1]))) --start;
    size_t end = at + 1;
    while (end < t.size() && !is_stop(code(t[end]))) ++end;
    address = t.substr(start, end - start);
    t.erase(start, end - start);
    cut = start;
    unquote_single(address);
    // "?" is a stop, so a query following the address now stands exactly at cut. It goes as far as
    // a blank or ">" and is removed, or it would end up in the display name.
    if (cut < t.size() && t[cut] == C('?')) {
      size_t query_end = cut + 1;
      while (query_end < t.size() && t[query_end] != C(' ') && t[query_end] != C('>')) ++query_end;
      query_parse(t.substr(cut + 1, query_end - cut - 1), parts->parameters);
      t.erase(cut, query_end - cut);
    }
  }

  // Angle brackets go; the cut position moves with what went before it.
  Text<C> kept;
  size_t kept_cut = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (i == cut) kept_cut = kept.size();
    if (t[i] != C('<') && t[i] != C('>')) kept.push_back(t[i]);
  }
  // When the address stood at the very end, the loop never reached cut, so the position is the end
  // of the kept text. In "Ann <>" with cut 5, the loop sets it to 4, the length of "Ann ".
  if (cut >= t.size()) kept_cut = kept.size();
  t.swap(kept);
  cut = kept_cut;

  size_t open = t.rfind(C('('));
  if (open != Text<C>::npos && open >= cut) {
    Text<C> comment = t.substr(open + 1);
    t.resize(open);
    trim_right(comment);
    size_t close = comment.rfind(C(')'));
    if (close != Text<C>::npos) {
      t += comment.substr(close + 1);
      comment.resize(close);
    }
    trim(comment);
    string_set(&parts->comment, comment);
  }

  bool taken = false;
  if (t.find(C('@')) == Text<C>::npos || (!address.empty() && t.find(address) != Text<C>::npos)) {
    taken = true;
    Text<C> name = t;
    trim(name);
    if (!name.empty() && name[0] == C('"')) {
      Text<C> inner;
      // A doubled quote stands for one quote, a single one ends the name, and backslashes are
      // dropped: "Ann ""Bo"" Lee" in quotes becomes Ann "Bo" Lee.
      for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] == C('"')) {
          if (i + 1 < name.size() && name[i + 1] == C('"')) {
            inner.push_back(C('"'));
            ++i;
            continue;
          }
          break;
        }
        if (name[i] != C('\\')) inner.push_back(name[i]);
      }
      if (!inner.empty()) name = inner;
    }
    trim(name);
    unquote_single(name);
    size_t paren = name.find(C('('));
    if (paren != Text<C>::npos) name.resize(paren);
    trim(name);
    // An address repeated as the name says nothing about the person, so the display name stays
    // empty.
    if (equals_nocase(name, address)) name.clear();
    string_set(&parts->display_name, name);
    names_from_display(name, parts);
  }

  remove_prefix_nocase(address, "mailto:");
  trim(address);
  string_set(&parts->address, address);
  Text<C> local, domain;
  if (!split_address(address, &local, &domain)) return false;
  string_set(&parts->local_part, local);
  string_set(&parts->domain, domain);
  return taken;
}

template <class C>
String extract(const String& text) {
  EmailAddressParts parts;
  if (!parse<C>(&parts, text)) return String();
  return parts.address;
}

// Collects characters without validating anything, so the result need not be a valid host name. It
// is empty when the at sign is last or no domain character follows it.
template <class C>
String domain_of(const String& text) {
  Text<C> t = text_of<C>(text);
  size_t at = at_outside_quotes(t);
  if (at == Text<C>::npos) return String();
  size_t end = at + 1;
  while (end < t.size() && is_domain_char<C>(code(t[end]))) ++end;
  return string_of<C>(t.substr(at + 1, end - at - 1));
}

template <class C>
bool address_valid(const String& text) {
  EmailAddressParts parts;
  if (!parse<C>(&parts, text)) return false;
  // parse tolerates blanks, brackets, names and a "mailto:" prefix; comparing with the whole text
  // rules them out.
  return parts.address == text;
}

template <class C>
bool recipient_valid(const String& text) {
  EmailAddressParts parts;
  return parse<C>(&parts, text);
}

// Looks for at signs and widens each to both sides, then lets the parser judge the candidate. A
// candidate that fails costs nothing but its at sign: the scan goes on with the next one. start_io
// and end_out are written only on success.
template <class C>
bool find(const C* text, int length, int* start_io, int* end_out, uint32_t flags, const C* special) {
  if (!text) return false;
  int n = length;
  if (n == INT_MAX) {
    n = 0;
    while (text[n]) ++n;
  }
  int from = *start_io < 0 ? 0 : *start_io;
  bool quotes_count = (flags & kEmailFindQuotesCount) != 0;
  bool quoted = false;
  // The quoted state at from: counted from the start of the text.
  if (quotes_count)
    for (int i = 0; i < from && i < n; ++i)
      if (text[i] == C('"')) quoted = !quoted;
  for (int at = from; at < n; ++at) {
    if (text[at] == C('"')) {
      if (quotes_count) quoted = !quoted;
      continue;
    }
    if (text[at] != C('@') || quoted || at == 0) continue;
    // The local part, to the left over address characters.
    int first = at;
    while (first > 0 && is_address_char<C>(code(text[first - 1]), special)) --first;
    while (first < at && (text[first] == C('-') || text[first] == C('.'))) ++first;
    // Nothing usable stands before the at sign once leading "-" and "." are skipped.
    if (first == at) continue;
    if (flags & kEmailFindRecipient) {
      if (first > 0 && text[first - 1] == C('<')) --first;
      if (flags & kEmailFindQuotedName) {
        if (first >= 2 && text[first - 1] == C(' ') && text[first - 2] == C('"')) {
          for (int q = first - 3; q >= 0 && q >= first - 2 - kQuotedNameLookBack; --q) {
            if (text[q] == C('"')) {
              first = q;
              break;
            }
          }
        }
      } else {
        int p = first;
        bool in_quotes = false;
        while (p > 0 && first - p < kPhraseLookBack) {
          unsigned c = code(text[p - 1]);
          if (c == '"') in_quotes = !in_quotes;
          if (!in_quotes && (c == '\r' || c == '\n' || c == '\t' || c == ',' || c == ';' || c == '>')) break;
          --p;
        }
        while (p < first && text[p] == C(' ')) ++p;
        first = p;
      }
    }
    // The domain, to the right over domain characters.
    int last = at + 1;
    while (last < n && is_domain_char<C>(code(text[last]))) {
      if (sizeof(C) == 1 && text[last] == C('.') && last + 2 < n && text[last + 1] == C('.') &&
          text[last + 2] == C('.'))
        break;
      ++last;
    }
    // Remembered apart from last, which may move on over the query, so that the length test below
    // measures the domain alone.
    int domain_end = last;
    if ((flags & kEmailFindMailtoQuery) && last < n && text[last] == C('?')) {
      while (last < n) {
        unsigned c = code(text[last]);
        if (c == ' ' || c == 0xA0) break;
        // The length test keeps the comparison of six units inside the text. An "&" that does not
        // begin "&nbsp;" belongs to the query as a separator.
        if (c == '&' && last + 6 <= n) {
          static const char kNbsp[] = "&nbsp;";
          bool nbsp = true;
          for (int k = 0; k < 6; ++k)
            if (code(text[last + k]) != static_cast<unsigned char>(kNbsp[k])) nbsp = false;
          if (nbsp) break;
        }
        ++last;
      }
    }
    while (last > at + 1 && (text[last - 1] == C('-') || text[last - 1] == C('.'))) --last;
    if (domain_end > last) domain_end = last;
    if (domain_end - (at + 1) <= 3) continue;
    if (flags & kEmailFindRecipient) {
      if (last < n && text[last] == C('>')) ++last;
      if (last + 1 < n && text[last] == C(' ') && text[last + 1] == C('(')) {
        // The comment joins only when its closing parenthesis is found; otherwise last stays where
        // it was.
        int close = last + 2;
        while (close < n && text[close] != C(')')) ++close;
        if (close < n) last = close + 1;
      }
    }
    String candidate;
    if constexpr (sizeof(C) == 1)
      candidate.assign(text + first, last - first);
    else
      candidate.assign_wide(text + first, last - first);
    // A recipient may carry a name and a comment; without that flag the candidate must be exactly
    // the bare address.
    bool ok = (flags & kEmailFindRecipient) ? recipient_valid<C>(candidate) : address_valid<C>(candidate);
    if (ok) {
      *start_io = first;
      *end_out = last - 1;
      return true;
    }
  }
  return false;
}

}  // namespace

// parse calls this first, so an EmailAddressParts can be used again without values from the
// previous text showing through.
void EmailAddressParts::clear() {
  display_name.free();
  first_name.free();
  last_name.free();
  address.free();
  local_part.free();
  domain.free();
  comment.free();
  parameters.clear();
}

bool email_address_parse(EmailAddressParts* parts, const String& text) { return parse<char>(parts, text); }
bool email_address_parse_wide(EmailAddressParts* parts, const String& text) { return parse<char16_t>(parts, text); }

bool email_address_split(const String& address, String* local_part, String* domain) {
  Text<char> local, host;
  // The halves go through local variables, so the caller's strings change only after both have
  // passed.
  if (!split_address(text_of<char>(address), &local, &host)) return false;
  string_set(local_part, local);
  string_set(domain, host);
  return true;
}

bool email_address_split_wide(const String& address, String* local_part, String* domain) {
  Text<char16_t> local, host;
  if (!split_address(text_of<char16_t>(address), &local, &host)) return false;
  string_set(local_part, local);
  string_set(domain, host);
  return true;
}

bool email_local_part_valid(const String& text) { return local_part_valid(text_of<char>(text)); }
bool email_local_part_valid_wide(const String& text) { return local_part_valid(text_of<char16_t>(text)); }

String email_address_extract(const String& text) { return extract<char>(text); }
String email_address_extract_wide(const String& text) { return extract<char16_t>(text); }
String email_address_domain(const String& text) { return domain_of<char>(text); }
String email_address_domain_wide(const String& text) { return domain_of<char16_t>(text); }
bool email_recipient_valid(const String& text) { return recipient_valid<char>(text); }
bool email_recipient_valid_wide(const String& text) { return recipient_valid<char16_t>(text); }
bool email_address_valid(const String& text) { return address_valid<char>(text); }
bool email_address_valid_wide(const String& text) { return address_valid<char16_t>(text); }

bool email_address_find(const char* text, int length, int* start, int* end, uint32_t flags, const char* special) {
  return find<char>(text, length, start, end, flags, special);
}

bool email_address_find_wide(const char16_t* text, int length, int* start, int* end, uint32_t flags,
                             const char16_t* special) {
  return find<char16_t>(text, length, start, end, flags, special);
}

int email_address_list_split(const String& text, Collection<String>& list) {
  return text.split(list, ",;", kSplitAtLineBreak | kSplitAtZero | kSplitTrim | kSplitQuotesProtect);
}

int email_address_list_split_wide(const String& text, Collection<String>& list) {
  return text.split_wide(list, u",;", kSplitAtLineBreak | kSplitAtZero | kSplitTrim | kSplitQuotesProtect);
}
