// Editing a rich-text document's runs, and writing the runs as RTF.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/richtext/tw_rtf_edit.h"

namespace {

// Edits a document through positions that count one for each UTF-16 unit of text and one for each
// tab or break, and turns its runs back into RTF. Inserting text extends a text run where one
// touches the position, while inserting a break or erasing first cuts the runs so that the change
// falls on whole runs, then merges what is left. Writing makes two passes: the first collects the
// fonts and colours in use, the second writes each run as a group of its own that refers to those
// tables by index.
size_t run_length(const RtfRun& run) { return run.kind == RtfRun::Kind::Text ? run.text.size() : 1; }

// Makes a run boundary at the position (splitting the text run it falls
// inside) and answers the index of the run that starts there.
size_t boundary_make(RtfDocument& document, size_t at) {
  size_t pos = 0;
  for (size_t r = 0; r < document.runs.size(); ++r) {
    if (pos == at) return r;
    const size_t length = run_length(document.runs[r]);
    // Only a text run can be cut here: a tab or break is one long, and a position at its start has
    // already returned. "hello" cut at 2 becomes "he" and "llo", and the answer is the index of
    // "llo".
    if (at < pos + length) {
      RtfRun tail = document.runs[r];
      tail.text = document.runs[r].text.substr(at - pos);
      document.runs[r].text.resize(at - pos);
      document.runs.insert(document.runs.begin() + static_cast<std::ptrdiff_t>(r) + 1, std::move(tail));
      return r + 1;
    }
    pos += length;
  }
  return document.runs.size();
}

// Drops empty text runs and merges neighbouring text runs of one style.
void runs_tidy(RtfDocument& document) {
  std::vector<RtfRun> kept;
  kept.reserve(document.runs.size());
  for (RtfRun& run : document.runs) {
    if (run.kind == RtfRun::Kind::Text && run.text.empty()) continue;
    // The comparison is with the last run kept, so text on both sides of a dropped empty run still
    // joins.
    if (run.kind == RtfRun::Kind::Text && !kept.empty() && kept.back().kind == RtfRun::Kind::Text &&
        kept.back().style == run.style) {
      kept.back().text += run.text;
      continue;
    }
    kept.push_back(std::move(run));
  }
  document.runs = std::move(kept);
}

// ---- Writing ----

void text_escaped(std::string& out, std::u16string_view text) {
  for (char16_t c : text) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c >= 0x20 && c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // A signed 16-bit number, as readers take it.
      const int value = c < 0x8000 ? static_cast<int>(c) : static_cast<int>(c) - 65536;
      out += "\\u" + std::to_string(value) + "?";
    }
  }
}

}  // namespace

size_t rtf_length(const RtfDocument& document) {
  size_t length = 0;
  for (const RtfRun& run : document.runs) length += run_length(run);
  return length;
}

void rtf_text_insert(RtfDocument& document, size_t at, std::u16string_view text) {
  if (text.empty()) return;
  at = std::min(at, rtf_length(document));
  size_t pos = 0;
  for (size_t r = 0; r < document.runs.size(); ++r) {
    RtfRun& run = document.runs[r];
    const size_t length = run_length(run);
    // The text run the position falls in or ends at (the earlier one when
    // it is the end of one run and the start of the next).
    if (run.kind == RtfRun::Kind::Text && at >= pos && at <= pos + length) {
      run.text.insert(at - pos, text);
      return;
    }
    // A text run ending here would have taken the text already, so the run before, if there is
    // one, is a tab or break. The new run therefore has no text neighbour to merge with.
    if (at <= pos) {
      RtfRun added;
      added.text = text;
      added.style = r > 0 ? document.runs[r - 1].style : run.style;
      document.runs.insert(document.runs.begin() + static_cast<std::ptrdiff_t>(r), std::move(added));
      return;
    }
    pos += length;
  }
  RtfRun added;
  added.text = text;
  if (!document.runs.empty()) added.style = document.runs.back().style;
  document.runs.push_back(std::move(added));
}

void rtf_break_insert(RtfDocument& document, size_t at, RtfRun::Kind kind) {
  if (kind == RtfRun::Kind::Text) return;
  const size_t r = boundary_make(document, std::min(at, rtf_length(document)));
  RtfRun added;
  added.kind = kind;
  // The break takes the style of what stands before it, or of what follows at the document's
  // start.
  if (r > 0) {
    added.style = document.runs[r - 1].style;
  } else if (r < document.runs.size()) {
    added.style = document.runs[r].style;
  }
  document.runs.insert(document.runs.begin() + static_cast<std::ptrdiff_t>(r), std::move(added));
  runs_tidy(document);
}

void rtf_erase(RtfDocument& document, size_t from, size_t to) {
  const size_t length = rtf_length(document);
  to = std::min(to, length);
  if (from >= to) return;
  const size_t first = boundary_make(document, from);
  // The second cut lies after the first, so the index in first stays valid. Erasing 1 to 3 of
  // "hello" leaves "h" and "lo", which runs_tidy joins again.
  const size_t last = boundary_make(document, to);
  document.runs.erase(document.runs.begin() + static_cast<std::ptrdiff_t>(first),
                      document.runs.begin() + static_cast<std::ptrdiff_t>(last));
  runs_tidy(document);
}

std::string rtf_write(const RtfDocument& document) {
  std::vector<std::u16string> fonts;
  std::vector<uint32_t> colors;
  for (const RtfRun& run : document.runs) {
    if (!run.style.font.empty() && std::find(fonts.begin(), fonts.end(), run.style.font) == fonts.end()) {
      fonts.push_back(run.style.font);
    }
    // Values above 0xFFFFFF mean no colour of its own; they get no table entry and no \cf.
    if (run.style.color <= 0xFFFFFF && std::find(colors.begin(), colors.end(), run.style.color) == colors.end()) {
      colors.push_back(run.style.color);
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1";
  if (!fonts.empty()) {
    out += "{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
      std::u16string name = fonts[i];
      // A name ends at its semicolon: one inside it cannot be written.
      name.erase(std::remove(name.begin(), name.end(), u';'), name.end());
      out += "{\\f" + std::to_string(i) + " ";
      text_escaped(out, name);
      out += ";}";
    }
    out += "}";
  }
  if (!colors.empty()) {
    // Entry 0 is the automatic colour.
    out += "{\\colortbl;";
    for (uint32_t c : colors) {
      char entry[48];
      // Red sits in the low byte: 0x0080FF is written as red 255, green 128, blue 0.
      std::snprintf(entry, sizeof entry, "\\red%u\\green%u\\blue%u;", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      out += entry;
    }
    out += "}";
  }
  out += "\n";
  for (const RtfRun& run : document.runs) {
    const RtfStyle& s = run.style;
    // \plain makes the group start from the defaults, so only what differs has to be written.
    std::string group = "{\\plain";
    auto font = std::find(fonts.begin(), fonts.end(), s.font);
    if (font != fonts.end()) group += "\\f" + std::to_string(font - fonts.begin());
    group += "\\fs" + std::to_string(s.half_points);
    if (s.bold) group += "\\b";
    if (s.italic) group += "\\i";
    if (s.underline) group += "\\ul";
    auto color = std::find(colors.begin(), colors.end(), s.color);
    // The added 1 steps over the automatic entry: colors[0] is \cf1.
    if (color != colors.end()) group += "\\cf" + std::to_string(color - colors.begin() + 1);
    switch (run.kind) {
      case RtfRun::Kind::Text:
        group += " ";
        text_escaped(group, run.text);
        break;
      case RtfRun::Kind::Tab: group += "\\tab"; break;
      case RtfRun::Kind::LineBreak: group += "\\line"; break;
      case RtfRun::Kind::Paragraph: group += "\\par"; break;
    }
    group += "}";
    if (!s.link.empty()) {
      std::string field = "{\\field{\\*\\fldinst HYPERLINK \"";
      std::u16string link = s.link;
      // A quote inside the address would end the quoted part of the instruction early.
      link.erase(std::remove(link.begin(), link.end(), u'"'), link.end());
      text_escaped(field, link);
      field += "\"}{\\fldrslt" + group + "}}";
      group = std::move(field);
    }
    out += group;
    // Line ends between groups are layout only; the reader passes over them.
    out += "\n";
  }
  out += "}";
  return out;
}
