// The "Contact Us" window and its loop.
#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "core/tw_codec.h"
#include "core/tw_varstore.h"
#include "draw/tw_picture_globals.h"
#include "dulm/tw_email_address.h"
#include "storage/tw_ini.h"
#include "system/tw_shell.h"
#include "tools/about/tw_about.h"
#include "tools/feedback/tw_feedback.h"
#include "tools/update/tw_update_check.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"

namespace {

// Runs the contact window as a loop that ends when the user sends, closes it or moves to a mail
// program. Each pass of feedback_dialog_run builds a new FeedbackWindow, and the typed message and
// address survive from pass to pass in two local strings. The code that run returns is matched
// against exit_of for each button, and this chooses between sending, opening mail, checking for an
// update and visiting the support page. The hook kept here is shared by the windows of the process
// and is called from before_loop.
FeedbackWindowHook g_feedback_hook = nullptr;

constexpr int32_t kFromLimit = 320;
constexpr int32_t kFromRemembered = 20;
constexpr int32_t kBodyLimit = 1048576;

String maker_text(const char* before, const char* after) {
  String out(before);
  out.append_string(product_identity().maker_name);
  out.append(after);
  return out;
}

// The user's own mail program on a new message to support.
void feedback_mail_open() {
  const ProductIdentity& id = product_identity();
  if (id.support_address.is_empty()) return;
  EmailAddressParts parts;
  // Only the address part of the parsed text goes into the link. If the text does not parse, no
  // mail program is started.
  if (!email_address_parse(&parts, id.support_address)) return;
  String subject = feedback_subject();
  // Encoded before it is joined to the link, so that blanks and signs with a meaning in a URL stay
  // part of the subject.
  url_encode(&subject, 0);
  String link("mailto:");
  link.append_string(parts.address);
  link.append("?subject=");
  link.append_string(subject);
  shell_execute(link.c_str(), nullptr, nullptr, "open", 1);
}

}  // namespace

FeedbackWindow::FeedbackWindow(FlagWord<FeedbackFlag> flags) : flags_(flags) {
  const ProductIdentity& id = product_identity();
  title_set("Contact Us");
  icon_set(&g_picture_mail);
  settings_section = "Feedback";
  // Replaces the base's default of Position and Options: the window options are not exchanged
  // here, the controls' states are.
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::ControlStates;
  size_set(114.4, 28.8);
  form.text_add(LayoutFlag::NewRow, id.support_text.c_str());
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Your Email:");
  from = form.combobox_add_editable(LayoutFlag::None);
  from->name_set("From");
  from->balloon_help_set("Your Email",
                         "If a reply is desired, please enter your email address.  If blank, the feedback will be "
                         "completely anonymous.  However, we humbly request that you provide an email address because "
                         "we may have a followup question.  Your email address will not be used for any other purpose.",
                         nullptr);
  from->length_limit = kFromLimit;
  from->history_limit = kFromRemembered;
  from->remembers = true;
  form.text_add(LayoutFlag::NewRow, "Your Message");
  body = form.editbox_add_wide(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  body->name_set("Body");
  body->edit_options.add(EditOption::MultiLine);
  body->word_wrap_set(true);
  body->length_limit = kBodyLimit;
  body->balloon_help_set("Message Body", "The message that you wish to send to us.", nullptr);
  send = form.button_add_picture(kOkButtonPlace, "Send Message", &g_picture_mail_send);
  send->balloon_help_set(nullptr, maker_text("Send the above message to ", ".").c_str(), nullptr);
  mail_client = form.button_add(LayoutFlag::None, "Open Email Client");
  mail_client->balloon_help_set(nullptr, maker_text("Open a new email in the default email client.  It will be addressed to ", " Technical Support.").c_str(), nullptr);
  update = form.button_add_picture(LayoutFlag::None, "Check For Update", &g_picture_update);
  String update_tip("Check for a new version of ");
  update_tip.append_string(id.product_name);
  update_tip.append(".");
  update->balloon_help_set(nullptr, update_tip.c_str(), nullptr);
  support_site = form.button_add(LayoutFlag::None, "Visit Support Site");
  support_site->balloon_help_set(nullptr, maker_text("Visit the ", " Technical Support website.").c_str(), nullptr);
  form.cancel_button_add(LayoutFlag::None);
  // Buttons for what the build does not name are left out.
  mail_client->enable(!id.support_address.is_empty());
  update->enable(!id.update_address.is_empty());
  support_site->enable(!id.support_page.is_empty());
  form.focus_control = from;
}

// Clears the dialog while this class's part of the object still exists, so virtual calls made
// meanwhile still reach its overrides.
FeedbackWindow::~FeedbackWindow() { dialog_clear(); }

// An ordinary button ends the window with its place plus one, so place 4 gives exit code 5. The
// place is looked up in the form, so codes must be compared while the window object still exists.
int32_t FeedbackWindow::exit_of(const ButtonControl* button) const { return form.control_index(button) + 1; }

String FeedbackWindow::from_get() const {
  String text;
  from->text_get(text);
  // The text kept is the half-open range from begin to end. Two blanks, "a@b" and a tab make
  // length 6, begin 2 and end 5, so 3 bytes are copied. For text of blanks alone begin meets end
  // and the result is empty.
  int begin = 0, end = text.length;
  while (begin < end && (text.data[begin] == ' ' || text.data[begin] == '\t')) ++begin;
  while (end > begin && (text.data[end - 1] == ' ' || text.data[end - 1] == '\t')) --end;
  return String(text.data + begin, end - begin);
}

// Returns the text untrimmed and in UTF-16, so callers measure it with length_wide.
String FeedbackWindow::body_get() const {
  String wide;
  body->text_get_wide(wide);
  return wide;
}

void FeedbackWindow::own_settings_exchange(VarStore& store) {
  // The cast gives null for a store that is not an INI store, and the history is then exchanged
  // without touching any mode. Otherwise escaping is on for the history alone and put back
  // afterwards, because the same store goes on to exchange the position and the control states.
  auto* ini = dynamic_cast<IniStore*>(&store);
  const bool escaped_before = ini && ini->escaped;
  if (ini) ini->escaped = true;
  from->list_state_exchange(store, "FromHistory");
  if (ini) ini->escaped = escaped_before;
}

void FeedbackWindow::before_loop() {
  if (g_feedback_hook) g_feedback_hook(*this);
  // The hook may have closed or destroyed the window, so is_alive has to be asked before any
  // member is called. Without a display nobody can press a button, and the Cancel command keeps
  // run from waiting forever.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

FeedbackWindowHook feedback_window_hook_set(FeedbackWindowHook hook) {
  FeedbackWindowHook previous = g_feedback_hook;
  g_feedback_hook = hook;
  return previous;
}

FeedbackOutcome feedback_dialog_run(WindowBase* owner, const String& initial_message, FlagWord<FeedbackFlag> flags) {
  const ProductIdentity& id = product_identity();
  String message = initial_message;
  String address;
  for (;;) {
    // Lives for one pass only: each continue destroys it, and the next window is filled from
    // message and address.
    FeedbackWindow window(flags);
    if (message.length_wide() > 0) window.body->text_set_wide(message.w_str());
    if (address.length > 0) window.from->text_set(address.c_str());
    const int32_t exit = window.run(owner, "Contact Us");
    // Both texts are read before any branch, so whatever sends the loop round again loses nothing
    // the user typed.
    message = window.body_get();
    address = window.from_get();
    window.from->history_add();
    if (exit == window.exit_of(window.send)) {
      EmailAddressParts parts;
      const bool address_valid = !address.is_empty() && email_address_parse(&parts, address);
      if (message.length_wide() == 0) {
        if (owner) owner->message_box("Message body is empty.", "Error", MessageFlag::None, &g_picture_mail);
        continue;
      }
      // A blank address passes unless AddressRequired is set, and the message then goes out with
      // an empty address. Text that does not parse is refused with or without the flag. With a
      // null owner no message appears, but the window still comes back.
      if ((!address.is_empty() || flags.has(FeedbackFlag::AddressRequired)) && !address_valid) {
        if (owner) owner->message_box(address.is_empty() ? "Please enter your email address so that we can help you."
                                              : "The email address is not legal syntax.",
                           "Error", MessageFlag::None, &g_picture_mail);
        continue;
      }
      bool again = false;
      const FeedbackOutcome outcome = feedback_send(owner, message, address_valid ? parts.address : String(), again);
      // When the user stopped the sending, the outcome is dropped and the window returns with the
      // same texts.
      if (again) continue;
      return outcome;
    }
    if (exit == window.exit_of(window.mail_client)) {
      feedback_mail_open();
      return FeedbackOutcome::MailOpened;
    }
    if (exit == window.exit_of(window.update)) {
      update_check_run(owner);
      continue;
    }
    if (exit == window.exit_of(window.support_site)) {
      url_open(owner, id.support_page.c_str(), u"Support", nullptr);
      continue;
    }
    // Cancel and exit codes that match none of the four buttons end here.
    return FeedbackOutcome::Closed;
  }
}
