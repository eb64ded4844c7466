// Faults that nothing handles: the filter, its crash record, the report of
// the fault (exception, product, process, system, registers, modules and
// call stack), and the sending of the report.
//
// The report is written on the faulting thread inside the signal handler,
// so its writer is async-signal-safe: it fills a fixed buffer, takes the
// module list from /proc with plain reads, and walks the stack without
// allocating. The texts that need the framework (the system's description,
// the language, the command line) are prepared when the filter is
// installed. Secret switch values on the command line (/p..., -p...) are
// shown as "***".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/tw_string.h"
#include "platform/crash.h"

// The code of a record that carries a fatal-error message instead of a
// processor fault (the out-of-memory report).
constexpr uint32_t kCrashFatalErrorCode = 0xd1eb17cc;

struct CrashRecord {
  uint32_t code = kCrashFatalErrorCode;
  uint64_t address = 0;
  // For an access violation: the address that was touched; else 0.
  uint64_t memory_address = 0;
  const char* message = nullptr;
  bool continuable = true;
  bool write = false;
  CONTEXT context{};
};

// A text in a fixed buffer, cut at its end; never allocates.
class ReportWriter {
 public:
  ReportWriter(char* buffer, size_t size) : buffer_(buffer), size_(size) {
    if (size_) buffer_[0] = 0;
  }
  void text(const char* s);
  void text_n(const char* s, size_t n);
  // Upper-case hexadecimal, 8 or 16 digits, no prefix.
  void hex8(uint32_t value);
  void hex16(uint64_t value);
  void decimal(int64_t value);
  const char* data() const { return buffer_; }
  size_t length() const { return length_; }

 private:
  char* buffer_;
  size_t size_;
  size_t length_ = 0;
};

struct ModuleEntry {
  String path;
  String name;
  uint64_t base = 0;
  uint64_t size = 0;
};

// What the installed callback decides: EXCEPTION_CONTINUE_SEARCH or
// EXCEPTION_EXECUTE_HANDLER (both end the process).
using CrashCallback = long (*)(const CrashRecord& record);

// Installs the callback (null: faults are handed on unreported) and makes
// top_level_exception_filter the process's filter; prepares the report's
// texts.
void exception_filter_install(CrashCallback callback);
long top_level_exception_filter(EXCEPTION_POINTERS* pointers);
bool exception_filter_running();
// The framework's callback. The report is written first, without
// allocating, to standard error and to the report file when one is set, so
// that it is kept whatever follows. Then, from a fresh thread with an
// ordinary stack that the faulting thread awaits, the "Illegal Operation"
// dialog (exception_dialog_show) asks the user and after "Inform Us" the
// report is sent (exception_report_send). The dialog is a window only where
// one can be shown safely (see exception_dialog_show); headless nobody is
// asked and no thread is started. Nothing when the program is not running.
long exception_dialog_filter(const CrashRecord& record);
// Where exception_dialog_filter writes the report (a Linux path; null: no
// file). The file is created private to the user. Unless one was named,
// installing a callback names "exception-report.txt" in the product's data
// folder.
void exception_report_file_set(const char* path);

// The "ExceptionDlg" dialog: its buttons, fields and texts.
constexpr int kExceptionDlgInformUs = 2700;
constexpr int kExceptionDlgExit = 2701;
constexpr int kExceptionDlgApology = 2702;
constexpr int kExceptionDlgReport = 2703;
constexpr int kExceptionDlgCopyReport = 2704;
constexpr int kExceptionDlgEmail = 2705;
constexpr int kExceptionDlgEmailPrompt = 2706;
constexpr int kExceptionDlgComments = 2707;
constexpr int kExceptionDlgCommentsPrompt = 2708;
extern const char kExceptionDlgCaption[];       // "Illegal Operation"
extern const char kExceptionDlgEmailText[];     // the e-mail prompt (2706)
extern const char kExceptionDlgCommentsText[];  // the comments prompt (2708)

// What the dialog shows.
struct ExceptionDialogView {
  const char* caption = kExceptionDlgCaption;
  String apology;  // 2702, with the maker's short name
  const char* report = "";
  bool inform_enabled = false;  // "Inform Us": only with somewhere to send to
};
// Answers the dialog as a user would: returns the button pressed and fills
// the e-mail address and the comments typed.
using ExceptionDialogAnswer = int (*)(const ExceptionDialogView& view, String* email, String* comments);
// Test door: the answer of every dialog shown from now on (null: none).
void exception_dialog_test_answer_set(ExceptionDialogAnswer answer);
bool exception_dialog_answer_is_set();
// Shows the dialog with the report; kExceptionDlgInformUs (with the e-mail
// address and comments) or kExceptionDlgExit. With window_allowed it is a
// modal window of the window manager; otherwise (headless, or a window
// cannot be shown safely) nobody can answer or agree to sending: the report
// has gone to standard error and the report file, and the answer is "Exit".
// A disabled "Inform Us" cannot be pressed.
int exception_dialog_show(const char* report, String* email, String* comments, bool window_allowed);

void exception_report_write(const CrashRecord& record, ReportWriter& out);
void exception_report_write(const CrashRecord& record, String* out);
// One line per frame from the fault: program counter, the module that holds
// it, and the offset in that module.
void call_stack_write(const CONTEXT& context, ReportWriter& out);
// The modules (executable and libraries) mapped by the process (0: this
// one), ascending by base.
bool module_list_get(std::vector<ModuleEntry>* out, uint32_t process_id);
// The exception's name from the table; null when it has none.
const char* exception_code_name(uint32_t code);

struct WorkingSet {
  uint64_t working_set = 0;
  uint64_t peak_working_set = 0;
};
// The resident and peak resident memory of the process (0: this one).
bool process_working_set_get(uint32_t process_id, WorkingSet* out);

// Raises the exception (not continuable: flagged so) with up to 15
// arguments, as a test aid: the filter reports it and the process ends.
void exception_raise(uint32_t code, bool continuable, int count, const uintptr_t* arguments);

// Unmasks (enable) or masks the floating-point exception of the code
// (denormal, divide by zero, inexact, invalid, overflow, underflow); false
// for any other code. Denormal operands cannot be trapped here: that one
// gives false.
bool float_exception_enable(uint32_t code, bool enable);

// Sending: the report goes to the maker through a sender that the network
// layer installs; it must deliver over verified TLS only. Without a sender
// nothing is sent.
//
// The maker's endpoints: the report address (an e-mail address of the
// maker) and the report form (an https address of the maker's web form).
// None is built in: both come from the build (PRAVIX_REPORT_ADDRESS and
// PRAVIX_REPORT_FORM_URL, empty unless set) or from the program. With
// neither, "Inform Us" is disabled and nothing is sent.
void exception_report_endpoints_set(const char* address, const char* form_url);
const char* exception_report_address_get();
const char* exception_report_form_url_get();
// Whether a report can go anywhere ("Inform Us" is enabled).
bool exception_report_can_send();

struct ExceptionReportMail {
  String to;        // the report address (may be empty)
  String form_url;  // the report form (may be empty)
  String subject;
  String headers;  // extra header lines, each ended by "\r\n"
  String body;
};
// True when the report was delivered.
using ExceptionReportSender = bool (*)(const ExceptionReportMail& mail);
void exception_report_sender_set(ExceptionReportSender sender);
// Builds the mail (subject "Exception - " + the system's description; the
// identity's extra header; the user's address as X-Exception-Email and
// Reply-To when it is a valid address without line breaks; the comments)
// and hands it to the sender. False when there is no sender or endpoint,
// when the sender failed, or when the address was refused (the report then
// goes without it).
bool exception_report_send(const String& report, const String& email, const String& comments);
// A plain e-mail address: local part, "@", domain; no blanks, controls,
// line breaks or header punctuation; at most 254 bytes.
bool exception_report_address_valid(const String& address);
// The command line with the values of secret switches (/p..., -p...)
// replaced by "***".
String command_line_redacted(const String& arguments);
