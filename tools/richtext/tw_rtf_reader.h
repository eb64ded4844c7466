// The rich-text (RTF) reader: the subset the program's documents use, read
// into runs of text with their font, size, bold, italic, underline, colour
// and link, and paragraph and line breaks and tabs between them.
//
// Read: the font table (\fonttbl, \fN names), the colour table (\colortbl,
// \red \green \blue), \f \fs \b \i \ul \ulnone \cf \plain \pard \par \line
// \tab, \'hh (code page 1252), \uN with \ucN, the escaped \\ \{ \}, \~, the
// typographic words (\emdash \endash \bullet \lquote \rquote \ldblquote
// \rdblquote), and links as fields ({\field{\*\fldinst HYPERLINK "..."}
// {\fldrslt ...}}). Other destinations (\*, \info, \stylesheet, \pict, ...)
// are skipped with their groups; other control words are ignored.
//
// RTF comes from outside: nesting deeper than kRtfMaxDepth, a control word
// longer than kRtfMaxWord letters or a parameter of more than
// kRtfMaxDigits digits refuses the document; time and memory stay linear in
// its length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kRtfMaxDepth = 200;
constexpr int kRtfMaxWord = 32;
constexpr int kRtfMaxDigits = 10;

struct RtfStyle {
  std::u16string font;       // the face; empty: the control's
  int32_t half_points = 24;  // \fs: the size in half points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  uint32_t color = 0xFFFFFFFFu;  // 0x00BBGGRR; above 0xFFFFFF: the control's text colour
  std::u16string link;           // the address a field links to; empty: none

  bool operator==(const RtfStyle& other) const = default;
};

struct RtfRun {
  enum class Kind { Text, Tab, LineBreak, Paragraph };
  Kind kind = Kind::Text;
  std::u16string text;  // Text runs only
  RtfStyle style;
};

struct RtfDocument {
  std::vector<RtfRun> runs;
  // The plain text: runs' text, tabs, and CR LF for each break.
  std::u16string plain_text() const;
};

// Reads a document; false with a reason in `error` (the document empty)
// when it is not RTF or passes the bounds.
bool rtf_read(std::string_view bytes, RtfDocument* out, std::string* error);
