// "Contact Us": a message to the maker's support with a report of the
// user's system, posted as a form over verified HTTPS to the feedback
// address; when the post fails, sent as an e-mail through the product's own
// mail account (over TLS, with its login), the user's address only as
// Reply-To. The report holds nothing secret (no settings' values, no
// passwords, no file listing) and is shown to the user before anything is
// sent. Settings: section "Feedback" of "globals.ini" (position, the
// controls "From" and "Body", the remembered addresses).
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class Combobox;
class Editbox;
class EmailMessage;
class WindowBase;

enum class FeedbackFlag : uint32_t {
  None = 0,
  AddressRequired = 0x1,  // the user must give an e-mail address
};
template <>
struct FlagEnumTraits<FeedbackFlag> {
  static constexpr bool enabled = true;
};

// What a feedback run ended with.
enum class FeedbackOutcome : int32_t {
  Closed = 0,      // cancelled, or the loop ended otherwise
  Sent = 1,        // posted or mailed
  NotSent = 2,     // neither the post nor the mail went out
  MailOpened = 3,  // the user's own mail program was opened
};

class FeedbackWindow : public ToolDialog {
 public:
  explicit FeedbackWindow(FlagWord<FeedbackFlag> flags);
  ~FeedbackWindow() override;

  Combobox* from = nullptr;  // "From"
  Editbox* body = nullptr;   // "Body", UTF-16
  ButtonControl* send = nullptr;
  ButtonControl* mail_client = nullptr;
  ButtonControl* update = nullptr;
  ButtonControl* support_site = nullptr;

  // The exit codes of the four buttons.
  int32_t exit_of(const ButtonControl* button) const;
  String from_get() const;  // trimmed, 8-bit
  String body_get() const;  // UTF-16

 protected:
  void own_settings_exchange(VarStore& store) override;
  void before_loop() override;

 private:
  FlagWord<FeedbackFlag> flags_;
};

// The lines of the system report: the system's name and kernel, the
// language ($LANG), the code page, the screen, the monitors, the skin.
String system_report();
// The message as sent: trailing blanks and line breaks removed, line
// breaks as CR LF, an empty line and the report.
String feedback_text_make(const String& wide_message, const String& report);
// The subject: "Feedback - " and the product's name and version.
String feedback_subject();
// The form posted to the feedback address (its header lines, the empty
// line and the multipart body): "from", "body", "subject" and "headers".
String feedback_form_make(const String& user_address, const String& utf8_text);
// The e-mail of the fallback: from the product's account, to the support
// address, the user's address (when valid) as Reply-To. Null when the
// build names no account or no support address.
EmailMessage* feedback_mail_make(const String& user_address, const String& utf8_text);

// Sends the message (UTF-16) with the report after showing the user what
// goes out: the form post, else the mail. `again` is true when the user
// stopped the transfer or the look at the report (the window comes back).
FeedbackOutcome feedback_send(WindowBase* owner, const String& wide_message, const String& user_address, bool& again);

// The window's loop over the owner (command 11348).
FeedbackOutcome feedback_dialog_run(WindowBase* owner, const String& initial_message, FlagWord<FeedbackFlag> flags);

// Test hook: runs with the window open, before it waits (a window it
// leaves open is cancelled when headless). Returns the previous hook.
using FeedbackWindowHook = void (*)(FeedbackWindow& window);
FeedbackWindowHook feedback_window_hook_set(FeedbackWindowHook hook);
