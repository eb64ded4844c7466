// The windows the network activities of this folder show while they wait:
// a progress window with an Abort button for a transfer of known length, a
// busy window with an Abort button for a wait of unknown length, and the
// report of a server test (a text window with a status line under the
// log).
//
// The activities talk to them through the small faces below, made by
// makers that the framework's own windows install at start-up
// (server_windows_install). Until a maker is installed the plain forms
// below stand in: the progress and busy faces show nothing and are never
// aborted, and the report is a text window with the status line under the
// log (headless: the report goes to standard output). Tests install faces
// of their own to press Abort.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"
#include "core/tw_string.h"

class Picture;
class TextWindow;
class WindowBase;

// What a transfer tells its progress window. Every answer of true means
// that the user pressed Abort.
class TransferProgress {
 public:
  virtual ~TransferProgress() = default;
  // The line under the heading.
  virtual void detail_set(const String& text) {}
  // The part done, 0 to 1.
  virtual bool fraction_set(double fraction) { return false; }
  // The elapsed and remaining times brought up to date.
  virtual bool elapsed_update() { return false; }
  // A transfer callback's report: bytes done of total (0: unknown) and an
  // 8-bit status text (may be null).
  virtual bool progress_report(int64_t done, int64_t total, const char* text);
};

// The options of a requested progress window.
enum class ProgressRequestFlag : uint32_t {
  None = 0,
  Private = 0x40,       // no estimate of the time remaining
  LargeHeading = 0x80,  // the heading in the large font
};
template <>
struct FlagEnumTraits<ProgressRequestFlag> {
  static constexpr bool enabled = true;
};

// What opens a progress window: its owner, title and heading (UTF-16), icon
// and flags.
struct ProgressWindowRequest {
  WindowBase* owner = nullptr;
  String title;
  String heading;
  Picture* icon = nullptr;
  FlagWord<ProgressRequestFlag> flags;
};

// What a wait of unknown length tells its busy window.
class BusyFace {
 public:
  virtual ~BusyFace() = default;
  virtual void text_set(const String& text) {}
  // True once the user pressed Abort.
  virtual bool aborted() { return false; }
};

// The options of a requested busy window.
enum class BusyRequestFlag : uint32_t {
  None = 0,
  Abort = 0x1,      // an Abort button
  NoConfirm = 0x2,  // no confirmation of the abort
};
template <>
struct FlagEnumTraits<BusyRequestFlag> {
  static constexpr bool enabled = true;
};

// What opens a busy window: owner, title, text (UTF-16) and flags.
struct BusyWindowRequest {
  WindowBase* owner = nullptr;
  String title;
  String text;
  FlagWord<BusyRequestFlag> flags;
};

// The status line under a server test's log.
enum class StatusKind { kNeutral, kError, kSuccess };

// A server test's report: the log with a status line under it, and a Help
// button that asks the maker for assistance.
struct ServerTestReport {
  WindowBase* owner = nullptr;
  String title;  // 8-bit
  Picture* icon = nullptr;
  String help_file, help_topic;
  String log;     // UTF-16
  String status;  // 8-bit
  StatusKind kind = StatusKind::kNeutral;
  bool help_button = false;
  String help_caption;  // the Help button's tooltip
  String help_message;  // the feedback's message (UTF-16) when Help is pressed
};

struct ServerWindowMakers {
  // Each returns a new face (deleted by the caller, which closes the
  // window); null: the stand-in.
  TransferProgress* (*progress)(const ProgressWindowRequest& request) = nullptr;
  BusyFace* (*busy)(const BusyWindowRequest& request) = nullptr;
  // Shows the report and returns when it is closed; null: the stand-in.
  void (*report)(const ServerTestReport& report) = nullptr;
};

// Installs the makers; a null member stands for the stand-in.
void server_windows_install(const ServerWindowMakers& makers);

// The report's window, open and not yet run (the caller runs or deletes
// it): the log (UTF-16) under the title, the status line under the log in
// its kind's colour, the icon and the help document. Null when it cannot be
// made.
TextWindow* server_report_window_open(const ServerTestReport& report);

// A progress window, a busy window (never null) and a shown report.
TransferProgress* server_progress_window_open(const ProgressWindowRequest& request);
BusyFace* server_busy_window_open(const BusyWindowRequest& request);
void server_test_report_show(const ServerTestReport& report);
