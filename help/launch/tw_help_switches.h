// The help viewer's command line: "/help", the document, /c"<caption>",
// /k"<keyword>" and /t"<keyword file>" (the keyword test).
#pragma once

#include "core/tw_string.h"

// The caption of a viewer started without one.
inline constexpr char kHelpDefaultCaption[] = "TWHelp";

struct HelpSwitches {
  String caption = kHelpDefaultCaption;  // 8-bit (code page 1252, "?" for what it lacks)
  String keyword;                        // 8-bit, as the caption
  bool keyword_test = false;
  String keyword_file;  // UTF-16
  String document;      // UTF-16, absolute; empty when none was given
};

enum class HelpSwitchesFault {
  None,
  Switch,     // "Invalid command line switch:\r\n%s"
  Parameter,  // "Invalid command line parameter:\r\n%s"
};

// Whether a token of the line is the switch "help" (any letter case).
bool help_requested(const String& line);

// Reads the viewer's switches off the command line (UTF-16, without the
// program). On a fault the offending token (UTF-16) is in *token.
HelpSwitchesFault help_switches_read(const String& line, HelpSwitches* out, String* token);
