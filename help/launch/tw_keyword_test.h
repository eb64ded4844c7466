// The viewer's keyword test (/t"<file>"): every line of a keyword file
// (trimmed, blank lines skipped) is looked up in the document's keyword
// index, and the ones missing are reported. The file is then deleted, but
// only when it is a keyword list the launcher made in the private
// temporary folder (tools/help/tw_help_viewer.h, keyword_test_start):
// whatever other file /t names is read and left as it is.
#pragma once

#include "core/tw_string.h"
#include "help/viewer/tw_help_navigator.h"

struct KeywordTestResult {
  bool read = false;   // false: the file could not be read (text says why)
  String text;         // the report (code page 1252), or the read failure (UTF-16)
  bool deleted = false;
};

KeywordTestResult keyword_test_run(const HelpNavigator& navigator, const String& file);
