// Numbers written out in English words with capitalised words.
#pragma once

class String;

// Modes of number_to_words.
constexpr int kWordsPlain = 0;    // One Hundred Twenty Three
constexpr int kWordsCheque = 1;   // Twelve and 50/100
constexpr int kWordsEighths = 2;  // Three and Three Fourths
constexpr int kWordsYear = 3;     // Nineteen Eighty Four
constexpr int kWordsPoint = -1;   // Two Point Zero Five

// Sets out to the words of value in the mode. Magnitudes of 2^31 and more
// (and NaN) have no words: out then holds the value in digits ("%.0f").
void number_to_words(String& out, double value, int mode);

// A buffer of this size holds the ordinal words of any int.
constexpr int kOrdinalWordsBufferSize = 256;
// The ordinal words of value ("First", "Twelfth", "Negative Third"),
// zero-terminated, into buffer (kOrdinalWordsBufferSize bytes); returns the
// length.
int ordinal_words_format(int value, char* buffer);
