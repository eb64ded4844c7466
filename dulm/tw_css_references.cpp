#include "dulm/tw_css_references.h"

#include <string>
#include <vector>

#include "core/tw_html_escape.h"

namespace {

char css_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool css_ident_char(char c) {
  char l = css_lower(c);
  return c == '-' || c == '_' || (l >= 'a' && l <= 'z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool css_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The end of a string that opens at p[open] (its quote): the index of the
// closing quote, or n. A backslash escapes the character after it.
int css_string_end(const char* p, int n, int open) {
  char quote = p[open];
  for (int i = open + 1; i < n; ++i) {
    if (p[i] == '\\') {
      ++i;
      continue;
    }
    if (p[i] == quote) return i;
  }
  return n;
}

bool css_word_at(const char* p, int n, int i, const char* word) {
  for (int k = 0; word[k]; ++k)
    if (i + k >= n || css_lower(p[i + k]) != word[k]) return false;
  return true;
}

// Calls fn(begin, end, quote) for every reference of the sheet: the text
// of each url() (without its quotes; quote is the quote character or 0)
// and the string of each @import, outside comments and other strings.
template <class Fn>
void css_references_each(const char* p, int n, Fn fn) {
  bool import_pending = false;  // an @import whose string may follow
  for (int i = 0; i < n; ++i) {
    char c = p[i];
    if (c == '/' && i + 1 < n && p[i + 1] == '*') {
      int close = i + 2;
      while (close + 1 < n && !(p[close] == '*' && p[close + 1] == '/')) ++close;
      i = close + 1;
      continue;
    }
    if (c == '"' || c == '\'') {
      int close = css_string_end(p, n, i);
      if (import_pending) fn(i + 1, close, c);
      import_pending = false;
      i = close;
      continue;
    }
    if (css_blank(c)) continue;
    bool word_start = i == 0 || !css_ident_char(p[i - 1]);
    if (c == '@' && css_word_at(p, n, i + 1, "import") && (i + 7 >= n || !css_ident_char(p[i + 7]))) {
      import_pending = true;
      i += 6;
      continue;
    }
    import_pending = false;
    if (!word_start || !css_word_at(p, n, i, "url(")) continue;
    int begin = i + 4;
    while (begin < n && css_blank(p[begin])) ++begin;
    if (begin < n && (p[begin] == '"' || p[begin] == '\'')) {
      int close = css_string_end(p, n, begin);
      fn(begin + 1, close, p[begin]);
      i = close;
      while (i < n && p[i] != ')') ++i;
      continue;
    }
    int close = begin;
    while (close < n && p[close] != ')') ++close;
    int end = close;
    while (end > begin && css_blank(p[end - 1])) --end;
    fn(begin, end, 0);
    i = close;
  }
}

// Whether the reference text is taken relative to the sheet. One holding
// a backslash (a CSS escape) is left as written.
bool css_reference_relative(const char* p, int n) {
  if (n <= 0 || p[0] == '#' || p[0] == '/') return false;
  for (int i = 0; i < n; ++i) {
    char c = p[i];
    if (c == '\\') return false;
    if (c == ':') return false;  // a scheme ("data:", "https:")
    if (c == '/' || c == '?' || c == '#') break;
  }
  return true;
}

bool css_segment_is(const std::string& s, bool two_dots) {
  // "." and ".." also in their percent-encoded forms, as a browser reads
  // them.
  std::string folded;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '2' && css_lower(s[i + 2]) == 'e') {
      folded.push_back('.');
      i += 2;
    } else {
      folded.push_back(s[i]);
    }
  }
  return folded == (two_dots ? ".." : ".");
}

// The reference behind the folder, its dot steps worked out.
std::string css_reference_rebased(const std::string& folder, const std::string& reference) {
  size_t cut = reference.find_first_of("?#");
  std::string path = folder + reference.substr(0, cut);
  std::string suffix = cut == std::string::npos ? std::string() : reference.substr(cut);
  bool root = !path.empty() && path[0] == '/';
  if (root) path.erase(0, 1);
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    bool last = slash == std::string::npos;
    if (css_segment_is(segment, false)) {
      if (last) out.emplace_back();
    } else if (css_segment_is(segment, true)) {
      if (!out.empty() && out.back() != "..") {
        out.pop_back();
      } else if (!root) {
        out.push_back("..");
      }
      if (last) out.emplace_back();
    } else {
      out.push_back(segment);
    }
    if (last) break;
    start = slash + 1;
  }
  std::string result = root ? "/" : "";
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0) result.push_back('/');
    result += out[i];
  }
  if (result.empty()) result = "./";
  return result + suffix;
}

// The text as it goes back between the reference's quotes (or, for an
// unquoted url(), in double quotes when it needs them).
void css_reference_put(String* out, const std::string& text, char quote) {
  bool needs = quote != 0;
  for (char c : text)
    needs = needs || css_blank(c) || c == '(' || c == ')' || c == '"' || c == '\'' || c == '\\' ||
            static_cast<unsigned char>(c) < 0x20;
  if (!needs) {
    out->append(text.data(), static_cast<int>(text.size()));
    return;
  }
  char q = quote ? quote : '"';
  if (!quote) out->append_char(q);
  for (char c : text) {
    if (c == q || c == '\\') out->append_char('\\');
    out->append_char(c);
  }
  if (!quote) out->append_char(q);
}

}  // namespace

String css_href_folder(const String& href, int code_page) {
  std::string s;
  for (int i = 0; i < href.length; ++i) {
    char c = href.data[i];
    if (c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '?' || c == '#') break;
    s.push_back(c == '\\' ? '/' : c);
  }
  size_t first = s.find_first_not_of(' ');
  s.erase(0, first == std::string::npos ? s.size() : first);
  size_t slash = s.rfind('/');
  if (slash == std::string::npos) return String();
  String folder(s.data(), static_cast<int>(slash + 1));
  if (folder.find_char('&') >= 0) html_entities_decode(folder, code_page, code_page);
  return folder;
}

bool css_has_relative_references(const char* css, int n) {
  bool found = false;
  css_references_each(css, n, [&](int begin, int end, char) {
    if (css_reference_relative(css + begin, end - begin)) found = true;
  });
  return found;
}

bool css_references_rebase(const char* css, int n, const String& folder, String* out) {
  if (folder.length == 0) return false;
  const std::string prefix(folder.data, static_cast<size_t>(folder.length));
  String made;
  int copied = 0;
  bool changed = false;
  css_references_each(css, n, [&](int begin, int end, char quote) {
    if (!css_reference_relative(css + begin, end - begin)) return;
    if (!changed) made.reserve(n + 256);
    changed = true;
    std::string text = css_reference_rebased(prefix, std::string(css + begin, static_cast<size_t>(end - begin)));
    made.append(css + copied, begin - copied);
    css_reference_put(&made, text, quote);
    copied = end;
  });
  if (!changed) return false;
  made.append(css + copied, n - copied);
  String::swap(*out, made);
  return true;
}
