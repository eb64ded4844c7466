// The figures of a text and their report lines. Words are the runs between
// blanks and line breaks that keep at least one ASCII letter; sentences the
// runs of more than two characters between sentence ends; paragraphs the
// runs between line breaks, a break and one blank or break after it making
// one separator.
#include "controls/editbox/tw_text_stats.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_set>

#include "core/tw_codepage_convert.h"
#include "core/tw_string.h"
#include "system/tw_ticks.h"

namespace {

bool stats_is_break(char16_t c) { return c == u'\r' || c == u'\n'; }
bool stats_is_blank(char16_t c) { return c == u' ' || c == u'\t'; }
// A tab or a line break ends a sentence just as a full stop does, but a space does not, so the
// runs measured later include their spaces.
bool stats_is_sentence_end(char16_t c) {
  return c == u'.' || c == u'?' || c == u'!' || c == u'\r' || c == u'\n' || c == u'\t';
}

// Each char is widened on its own with no code page involved, so the result is right only for
// ASCII input such as digits and punctuation.
std::u16string stats_ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string stats_decimals(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return stats_ascii(buffer);
}

// The figures of UTF-16 units (8-bit text widened unit by unit).
void stats_compute(TextStats& s, const std::u16string& t) {
  // The sums and maxima below build on what s already holds, so the caller must reset s first, as
  // compute and compute_wide do.
  const int64_t n = static_cast<int64_t>(t.size());
  s.characters = n;
  // CR and LF are taken off one by one here, unlike in the line count: "ab\r\nc" has 5 characters
  // and 3 without breaks.
  s.without_breaks = n - std::count_if(t.begin(), t.end(), stats_is_break);
  // Lines: each break (CR LF and LF CR once), and the last unended one.
  s.lines = 0;
  for (int64_t i = 0; i < n; ++i) {
    if (!stats_is_break(t[i])) continue;
    ++s.lines;
    // Two equal breaks are two lines, two different ones a single break. "a\r\n\nb" gives one line
    // for the CR LF, one for the second LF and one for the unended "b", so 3.
    if (i + 1 < n && stats_is_break(t[i + 1]) && t[i + 1] != t[i]) ++i;
  }
  if (n > 0 && !stats_is_break(t[n - 1])) ++s.lines;
  // Words, and the words of each paragraph.
  std::unordered_set<std::string> unique;
  // Counts the words of [from, to). Only the pass over the whole text sets count; the paragraph
  // passes leave it off, or each word would enter the length total twice.
  auto words_in = [&](int64_t from, int64_t to, bool count) {
    int64_t words = 0;
    std::string word;
    for (int64_t i = from; i <= to; ++i) {
      // The loop runs one step past the range and sees a blank there, which closes a last word
      // that touches the end without reading t[to].
      const char16_t c = i < to ? t[i] : u' ';
      if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
        if (!word.empty()) {
          ++words;
          if (count) {
            s.word_length_total += static_cast<int64_t>(word.size());
            std::string lower = word;
            for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
            unique.insert(lower);
          }
          word.clear();
        }
        continue;
      }
      // Anything else is dropped but does not end the word: "don't" becomes "dont" with 4 letters,
      // and "2024" leaves nothing and is no word.
      if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) word.push_back(static_cast<char>(c));
    }
    return words;
  };
  s.words = words_in(0, n, true);
  s.unique_words = static_cast<int64_t>(unique.size());
  // Paragraphs.
  int64_t i = 0;
  while (i < n) {
    const int64_t start = i;
    while (i < n && !stats_is_break(t[i])) ++i;
    if (i > start) {
      ++s.paragraphs;
      s.longest_paragraph_characters = std::max(s.longest_paragraph_characters, i - start);
      s.longest_paragraph_words = std::max(s.longest_paragraph_words, words_in(start, i, false));
    }
    if (i < n) {
      ++i;  // the break
      // "a\r\n\r\nb" is passed in two rounds of CR and LF; the second finds an empty run, which is
      // no paragraph, so the count is 2.
      if (i < n && (stats_is_break(t[i]) || stats_is_blank(t[i]))) ++i;
    }
  }
  // Sentences.
  int64_t run = 0;
  // The step at k == n closes a run that the text leaves without an end mark. In "Hi. Go on!" the
  // run "Hi" is too short, and " Go on" counts with 6 characters, its leading space included.
  for (int64_t k = 0; k <= n; ++k) {
    if (k < n && !stats_is_sentence_end(t[k])) {
      ++run;
      continue;
    }
    if (run > 2) {
      // The first counted run sets both values, so the minimum does not depend on what the field
      // held before.
      s.longest_sentence = s.sentences == 0 ? run : std::max(s.longest_sentence, run);
      s.shortest_sentence = s.sentences == 0 ? run : std::min(s.shortest_sentence, run);
      ++s.sentences;
    }
    run = 0;
  }
}

void stats_present(TextStats& s, const std::set<char16_t>& characters) {
  s.present.clear();
  for (char16_t c : characters) {
    if (c >= 32) s.present.push_back(c);
  }
}

}  // namespace

std::u16string stats_count_text(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Commas go in from the right, so the positions still to come stay valid: "1234567" turns into
  // "1234,567" and then "1,234,567".
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return stats_ascii(value < 0 ? "-" + digits : digits);
}

void stats_text_to_string(const std::u16string& text, String& out) {
  out.assign_wide(text.data(), static_cast<int>(text.size()));
}

void TextStats::compute(const char* text, int32_t start, int32_t count) {
  *this = TextStats();
  std::u16string units;
  std::set<unsigned char> bytes;
  for (int32_t i = start; i < start + count; ++i) {
    // Without the unsigned cast a byte from 0x80 up could be negative, and would then be widened
    // to a wrong unit and missed by the non-ASCII count.
    const auto b = static_cast<unsigned char>(text[i]);
    units.push_back(b);
    non_ascii += b >= 0x80;
    bytes.insert(b);
  }
  stats_compute(*this, units);
  // The characters present, in byte order, as the ANSI page gives them.
  present.clear();
  for (unsigned char b : bytes) {
    if (b < 32) continue;
    const char one = static_cast<char>(b);
    String wide;
    multibyte_to_wide(&one, 1, &wide, 1252);
    if (wide.length_wide() > 0) present.push_back(wide.w_str()[0]);
  }
}

void TextStats::compute_wide(const char16_t* text, int32_t start, int32_t count) {
  *this = TextStats();
  // This has to follow the reset, which would overwrite it. lines_append reads it to leave out the
  // non-ASCII line, whose figure only the 8-bit compute gathers.
  wide = true;
  const std::u16string units(text + start, text + start + count);
  stats_compute(*this, units);
  stats_present(*this, std::set<char16_t>(units.begin(), units.end()));
}

void TextStats::lines_append(std::u16string& out, const char16_t* prefix) const {
  const std::u16string p(prefix ? prefix : u"");
  auto line = [&](const char16_t* label, const std::u16string& value) {
    out += p + label + u":\t" + value + u"\r\n";
  };
  line(u"Characters", stats_count_text(characters));
  line(u"Characters/Minus newlines", stats_count_text(without_breaks));
  if (!wide && without_breaks > 0 && without_breaks < characters) {
    std::u16string value = stats_count_text(non_ascii);
    if (non_ascii > 0) {
      char buffer[64];
      // The share is taken of the characters without breaks: 3 of 40 is shown as "3 (7.5%)".
      std::snprintf(buffer, sizeof buffer, " (%.1f%%)", 100.0 * static_cast<double>(non_ascii) / without_breaks);
      value += stats_ascii(buffer);
    }
    line(u"Characters/Non-ASCII", value);
  }
  if (!present.empty()) line(u"Characters/Present", present);
  line(u"Lines", stats_count_text(lines));
  if (paragraphs > 0) {
    line(u"Paragraphs", stats_count_text(paragraphs));
    if (paragraphs > 1) {
      line(u"Paragraphs/Average length", stats_decimals(static_cast<double>(without_breaks) / paragraphs));
      if (sentences > 0) {
        line(u"Paragraphs/Average sentences", stats_decimals(static_cast<double>(sentences) / paragraphs));
      }
      line(u"Paragraphs/Average words", stats_decimals(static_cast<double>(words) / paragraphs));
      line(u"Paragraphs/Longest/Characters", stats_count_text(longest_paragraph_characters));
      line(u"Paragraphs/Longest/Words", stats_count_text(longest_paragraph_words));
    }
  }
  if (words > 100) {
    // 200 words a minute; the duration without its decimal fraction.
    const String duration = duration_text(words * 60000 / 200);
    std::string text(duration.c_str(), duration.length);
    const size_t point = text.find('.');
    if (point != std::string::npos) {
      size_t end = point + 1;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      // Only the first point and the digits right after it go; a unit behind them stays, so "30.3
      // s" would become "30 s".
      text.erase(point, end - point);
    }
    line(u"Reading Time", stats_ascii(text));
  }
  if (sentences > 0) {
    line(u"Sentences", stats_count_text(sentences));
    if (sentences > 1) {
      // The average divides all characters but the breaks, so it also takes in end marks and runs
      // too short to be sentences, which the longest and shortest figures leave out.
      line(u"Sentences/Average length", stats_decimals(static_cast<double>(without_breaks) / sentences));
      line(u"Sentences/Average words", stats_decimals(static_cast<double>(words) / sentences));
    }
    line(u"Sentences/Longest", stats_count_text(longest_sentence));
    line(u"Sentences/Shortest", stats_count_text(shortest_sentence));
  }
  if (words >= 2) {
    line(u"Words", stats_count_text(words));
    line(u"Words/Average length", stats_decimals(static_cast<double>(word_length_total) / words));
    line(u"Words/Unique", stats_count_text(unique_words));
  }
}
