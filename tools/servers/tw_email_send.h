// Sending one e-mail message through the SMTP client with a progress
// window, and the boxes that tell the user how it went.
#pragma once

#include <cstdint>
#include <memory>

#include "core/tw_string.h"
#include "net/tw_mime.h"
#include "net/tw_smtp.h"

class Picture;
class WindowBase;

class EmailSendUi {
 public:
  int32_t mode = 0;                       // the delivery's flags (kSmtpDirectOnly, ...)
  std::unique_ptr<EmailMessage> message;  // owned
  Picture* icon = nullptr;
  WindowBase* owner = nullptr;
  String title;    // UTF-16: "Sending Email"
  String heading;  // UTF-16; empty: "Sending to " and the message's recipients
  String error_title{"Error"};
  String failure_text{"Failed to send email."};
  String success_title{"Success"};
  String success_text{"Message sent successfully."};
  bool show_progress = true;
  bool report_failures = true;
  bool show_success = true;
  bool show_abort = true;
  SMTP_ClientTLS delivery;  // its relay servers, or direct delivery by the message's own switch

  EmailSendUi();

  // Sends the message; true when it was delivered. Without a message the
  // answer is false. An abort in the progress window ends the sending and
  // says so ("The email delivery was aborted by the user."), with no
  // failure report.
  bool send();
};
