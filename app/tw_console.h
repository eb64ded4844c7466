// The program's headless faces on Linux: texts on standard output and
// standard error as UTF-8, the error box of the batch modes, and a
// one-line progress display on a terminal. The platform layer has no
// console family, so these talk to the two streams themselves.
#pragma once

#include <string>

#include "core/tw_string.h"
#include "dulm/tw_dulm_run.h"

// UTF-16 text as UTF-8, always valid. Characters that stand for bytes of a
// Linux name (U+F001 to U+F0FF: characters Windows forbids, bytes that are
// no UTF-8) become those bytes again, so names read as they are on disk;
// a byte that is no UTF-8 and a control character (a line break in a name,
// say) are written as "\xHH", so one name stays on one line.
std::string console_text(const char16_t* text, int count);
inline std::string console_text(const String& wide) { return console_text(wide.w_str(), wide.length_wide()); }

// Writes all bytes to standard output / standard error.
void console_out(const std::string& bytes);
void console_err(const std::string& bytes);

// A message box where nobody can answer one: its caption and its text
// (ANSI code page / UTF-16), each on a line of standard error.
void console_box(const char* caption, const char* text);
void console_box_wide(const char* caption, const String& text);

// The progress of a dulm run on standard error, one line rewritten in
// place, when standard error is a terminal and show is set. The first
// interrupt (Ctrl+C) while it lives asks the run to stop; a second one ends
// the program as usual.
class TerminalProgress : public DulmProgress {
 public:
  explicit TerminalProgress(bool show);
  ~TerminalProgress() override;
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void text_set(const String& text) override;
  bool fraction_set(double fraction) override;
  bool cancelled() const override;

 private:
  void draw(double fraction);

  bool show_;
  String text_;
  long long last_draw_ms_ = -1;
  bool drawn_ = false;
};
