/*
 * Sends one message through the SMTP client on the calling thread and tells the user how it went.
 * The delivery's callback gets no pointer of its own, so send() hands it the progress window
 * through a file-level pointer, set before the delivery and put back afterwards. The window is
 * closed before an abort, success or failure box appears, and each of these boxes has its own
 * switch.
 */
#include "window/tw_message_box_hook.h"
#include "tools/servers/tw_email_send.h"

#include "core/tw_codepage_convert.h"
#include "system/tw_message_pump.h"
#include "tools/servers/tw_server_windows.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

// The progress window of the message being sent (the sending runs on the
// GUI thread, one message at a time).
TransferProgress* g_email_progress = nullptr;

bool email_send_progress(int64_t value, int64_t maximum, const char* text, int32_t user) {
  return g_email_progress && g_email_progress->progress_report(value, maximum, text);
}

String email_send_wide(const String& ansi) {
  String wide;
  if (ansi.length > 0) multibyte_to_wide(ansi.data, ansi.length, &wide, 1252);
  return wide;
}

// The recipients as the message shows them: its To text, else its
// envelope.
String email_send_recipients(const EmailMessage& m) {
  if (!m.to.is_empty()) return m.to;
  String out;
  for (int i = 0; i < m.to_recipients.count; ++i) {
    if (i) out.append(", ");
    out.append_string(*m.to_recipients.at(i));
  }
  return out;
}

// A message box owned by the window, or by none.
void email_send_box(WindowBase* owner, const String& text, const String& title) {
  String text_wide = email_send_wide(text), title_wide = email_send_wide(title);
  // Messages dispatched during the sending can close the owner, so it is checked only now.
  if (WindowBase::is_alive(owner)) {
    owner->message_box_wide(text_wide.w_str(), title_wide.w_str(), MessageFlag::IconInformation);
    return;
  }
  WindowBase none;  // no native window: the box has no owner
  none.message_box_wide(text_wide.w_str(), title_wide.w_str(), MessageFlag::IconInformation);
}

}  // namespace

EmailSendUi::EmailSendUi() { title.assign_wide(u"Sending Email"); }

bool EmailSendUi::send() {
  if (!message) return false;
  std::unique_ptr<TransferProgress> progress;
  if (show_progress) {
    ProgressWindowRequest window;
    window.owner = owner;
    window.title = title;
    window.heading = heading;
    // Only the request gets the composed heading; the member stays empty, so a later send names
    // its own recipients.
    if (window.heading.is_empty()) {
      window.heading.assign_wide(u"Sending to ");
      window.heading.append_string(email_send_wide(email_send_recipients(*message)));
    }
    window.icon = icon;
    progress.reset(server_progress_window_open(window));
    // The delivery below blocks this thread, so the new window gets its chance to paint first.
    message_queue_pump_without_input();
  }
  EmailProgress kept_callback = message->progress_callback;
  TransferProgress* kept_progress = g_email_progress;
  message->progress_callback = email_send_progress;
  g_email_progress = progress.get();
  bool sent = false;
  // An exception counts as a failed delivery. Were it to escape, the two restoring lines below
  // would be skipped and the global would keep pointing to a deleted window.
  try {
    sent = delivery.smtp_direct_delivery(message.get(), mode);
  } catch (...) {
    sent = false;
  }
  g_email_progress = kept_progress;
  message->progress_callback = kept_callback;
  // An abort outranks the delivery's own answer, so a cancelled message is not reported as sent.
  bool aborted = message->cancelled;
  if (aborted) sent = false;
  progress.reset();

  if (aborted) {
    if (show_abort) email_send_box(owner, String("The email delivery was aborted by the user."), String("Aborted"));
  } else if (sent) {
    if (show_success) email_send_box(owner, success_text, success_title);
  } else if (report_failures) {
    String text = email_send_wide(message->error_text);
    if (!message->log.is_empty()) {
      text.append_wide(u"\r\n\r\n");
      text.append_string(email_send_wide(message->log));
    }
    String header = failure_text;
    report_box_show(owner, text, email_send_wide(error_title), header.c_str());
  }
  return sent;
}
