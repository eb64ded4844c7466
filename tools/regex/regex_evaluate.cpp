// The regex tester's evaluation and report lines.
#include "tools/regex/tw_regex_evaluate.h"

#include <algorithm>
#include <string>

#include "core/tw_regex.h"

namespace {

// Runs a regular expression over a whole subject, writes the matches as report text, and reads a
// match's offset back out of a report line. regex_evaluate compiles the expression, then matches
// again and again from a moving start, adding a line for the match and lines for its groups.
// regex_report_line_offset relies on the wording and the comma grouping written there, so the two
// must change together.
constexpr uint32_t kOptionCaseless = 0x8;
constexpr uint32_t kOptionMultiline = 0x400;

std::u16string ascii_wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// 1234567 -> "1,234,567".
std::u16string grouped(int64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: for 12345 that is at i = 2,
    // giving "12,345".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return ascii_wide(out);
}

std::u16string wide_of(const String& text) {
  const int n = text.length_wide();
  return n > 0 ? std::u16string(text.w_str(), static_cast<size_t>(n)) : std::u16string();
}

}  // namespace

RegexEvaluation regex_evaluate(const std::u16string& expression, const std::u16string& subject, bool case_sensitive) {
  RegexEvaluation result;
  Regex regex;
  regex.match_limit = kRegexTesterMatchLimit;
  const uint32_t options = kOptionMultiline | (case_sensitive ? 0 : kOptionCaseless);
  if (!regex.compile_wide(expression.c_str(), options)) {
    result.outcome = RegexEvaluation::Outcome::Invalid;
    result.status = u"Invalid Regular Expression";
    result.report = wide_of(regex.error_message());
    return result;
  }
  const int length = static_cast<int>(subject.size());
  int start = 0;
  // The start may equal the length, so an empty match at the very end is found, also in an empty
  // subject.
  while (start <= length) {
    RegexMatch m;
    const int rc = regex.match_wide(m, subject.c_str(), length, start, 0);
    if (rc < 1) {
      result.stopped_at_limit = regex_result_is_limit(rc);
      break;
    }
    const int at = m.group_start(0);
    const int size = m.group_length(0);
    if (at < 0) break;
    ++result.matches;
    result.report += u"Match at offset " + grouped(at) + u": \"" + subject.substr(static_cast<size_t>(at), static_cast<size_t>(size)) + u"\"\r\n";
    for (unsigned group = 1; group < m.pair_count; ++group) {
      const int g = m.group_start(group);
      if (g < 0) break;
      result.report += u"   Subpattern " + ascii_wide(std::to_string(group)) + u": \"" +
                       subject.substr(static_cast<size_t>(g), static_cast<size_t>(m.group_length(group))) + u"\"\r\n";
    }
    // An empty match must still move on by one or the loop would not end: at 5 with size 0 the
    // next start is 6, with size 3 it is 8.
    start = std::max(at + size, at + 1);
  }
  if (result.matches > 0) {
    result.outcome = RegexEvaluation::Outcome::Matches;
    result.status = ascii_wide(std::to_string(result.matches)) + u" Matches";
  } else {
    result.status = u"No Matches";
  }
  return result;
}

int64_t regex_report_line_offset(const std::u16string& line) {
  static const std::u16string prefix = u"Match at offset ";
  if (line.compare(0, prefix.size(), prefix) != 0) return -1;
  int64_t n = 0;
  bool any = false;
  for (size_t i = prefix.size(); i < line.size(); ++i) {
    const char16_t c = line[i];
    if (c == u',') continue;
    if (c < u'0' || c > u'9') break;
    // Keeps the next step from overflowing, since n * 10 + 9 still fits up to this bound.
    if (n > (INT64_MAX - 9) / 10) return -1;
    n = n * 10 + (c - u'0');
    any = true;
  }
  // A line with the prefix but no digit after it gives -1, not offset 0.
  return any ? n : -1;
}
