// What the regex tester reports for an expression over a subject: every
// match from the start (an empty match moves on by one character) with
// its subpatterns, as the lines the results box shows.
#pragma once

#include <cstdint>
#include <string>

// The most work one match may do: a pathological pattern stops there (as
// if nothing more matched) instead of holding the window.
constexpr uint32_t kRegexTesterMatchLimit = 1000000;

struct RegexEvaluation {
  enum class Outcome { Invalid, NoMatches, Matches };
  Outcome outcome = Outcome::NoMatches;
  int32_t matches = 0;
  // The match report (UTF-16, CR LF after every line), or the compiler's
  // message for an invalid expression.
  std::u16string report;
  std::u16string status;  // "3 Matches", "No Matches", "Invalid Regular Expression"
  bool stopped_at_limit = false;
};

// Compiles the expression (multi-line; caseless unless case_sensitive) and
// reports its matches in the subject. The expression must not be empty.
RegexEvaluation regex_evaluate(const std::u16string& expression, const std::u16string& subject, bool case_sensitive);

// The offset of a report line "Match at offset 1,234: ..." (-1 for any
// other line).
int64_t regex_report_line_offset(const std::u16string& line);
