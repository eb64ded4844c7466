// Reading printed PDF files back in tests with the poppler tools that
// scripts/install-deps installs: the page count and size (pdfinfo) and the
// text (pdftotext, in layout order).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/tests/program_lines.h"

inline std::string pdf_info(const std::string& pdf) { return command_output("pdfinfo '" + pdf + "' 2>/dev/null"); }

// -1 when the file is no PDF.
inline int page_count_of(const std::string& pdf) {
  std::string info = pdf_info(pdf);
  size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The text of the pages first..last (0: all).
inline std::string text_of_pdf(const std::string& pdf, int first = 0, int last = 0) {
  std::string range = first > 0 ? " -f " + std::to_string(first) + " -l " + std::to_string(last) : "";
  return command_output("pdftotext -layout" + range + " '" + pdf + "' - 2>/dev/null");
}
