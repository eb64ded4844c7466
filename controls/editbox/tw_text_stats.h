// TextStats: the figures of a text for the statistics reports of the
// editbox and the combobox (characters, lines, paragraphs, sentences,
// words, the characters present), and the report lines they write.
#pragma once

#include <cstdint>
#include <string>

class String;

struct TextStats {
  int64_t characters = 0;
  int64_t without_breaks = 0;  // characters minus the CR and LF characters
  int64_t non_ascii = 0;       // 8-bit text: bytes of 0x80 or more
  int64_t lines = 0;
  int64_t paragraphs = 0;
  int64_t longest_paragraph_characters = 0;
  int64_t longest_paragraph_words = 0;
  int64_t sentences = 0;
  int64_t longest_sentence = 0;
  int64_t shortest_sentence = 0;
  int64_t words = 0;
  int64_t word_length_total = 0;
  int64_t unique_words = 0;
  std::u16string present;  // every distinct character of at least 32, in order
  bool wide = false;

  // 8-bit text (the ANSI code page gives the characters present) and
  // UTF-16 text.
  void compute(const char* text, int32_t start, int32_t count);
  void compute_wide(const char16_t* text, int32_t start, int32_t count);
  // The report lines, each label after the prefix ("All/", "Selection/").
  void lines_append(std::u16string& out, const char16_t* prefix) const;
};

// A count with a comma every three digits, as the reports write them.
std::u16string stats_count_text(int64_t value);
// A report's text (UTF-16) as a String.
void stats_text_to_string(const std::u16string& text, String& out);
