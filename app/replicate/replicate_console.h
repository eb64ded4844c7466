// The faces of a run on a terminal, for the batch modes: reports on
// standard error (nobody could answer a window, and a batch run never
// waits), and while uploading one progress line rewritten in place on
// standard error when that is a terminal and the run is not quiet. The
// first interrupt (Ctrl+C) while it lives is the progress window's Cancel;
// a second one ends the program as usual.
#pragma once

#include <string>

#include "app/replicate/replicate.h"
#include "net/tw_ftp.h"

// The line that says a connection's TLS certificate was not verified
// (ending in a line break), or "" when it was, or the connection is not
// encrypted.
std::string ftp_certificate_notice(const FTP_Client& ftp);

class ReplicateConsole : public ReplicateProgress, public ReplicateReport {
 public:
  explicit ReplicateConsole(bool show_progress);
  ~ReplicateConsole() override;
  ReplicateConsole(const ReplicateConsole&) = delete;
  ReplicateConsole& operator=(const ReplicateConsole&) = delete;

  void busy_begin(const char16_t* caption, const char16_t* text) override;
  void busy_end() override;
  void progress_begin(const char16_t* title, const char16_t* text) override;
  void progress_text_set(const String& text) override;
  bool progress_fraction_set(double fraction) override;
  void progress_end() override;
  bool cancelled() override;

  // Caption, text and details, each on lines of their own.
  void message(const char* title, const String& text) override;
  void report(const char* title, const String& text, const String& detail) override;
  // An encrypted connection whose certificate was not verified is said once
  // a run (unless quiet: the session log says it).
  void connected(const FTP_Client& ftp) override;

 private:
  void line_draw(const String& text, int percent);
  void line_clear();

  bool show_;
  bool notices_;
  bool certificate_told_ = false;
  String text_;
  long long last_draw_ms_ = -1;
  bool drawn_ = false;
};
