// The About window's buttons, web pages in the browser, and the identity
// record.
#include "tools/about/tw_about.h"

#include "controls/button/tw_button.h"
#include "controls/forms/tw_dialog.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_path.h"
#include "system/tw_shell.h"
#include "tools/feedback/tw_feedback.h"
#include "tools/update/tw_update_check.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

// Builds the closing row of an About window, opens the product's web pages and answers the update,
// history and feedback commands. The texts and addresses come from one shared identity record, and
// an empty update or feedback address there leaves out its button. The page openers all go through
// url_open, which tests the address before the desktop gets it. A button chosen in the About
// window is not acted on while that window runs: it is posted to the owner as a command
// afterwards.
constexpr char16_t kAboutUrlFailure[] = u"Failed to open URL in the system default browser.";

String about_title(const String& name, const char16_t* suffix) {
  String title;
  path_to_wide(name, &title);
  title.append_wide(suffix);
  return title;
}

}  // namespace

ProductIdentity& product_identity() {
  // Allocated once and never freed, so no destructor at exit can take the strings away from code
  // that still reads them.
  static ProductIdentity* identity = new ProductIdentity;  // read until the very end
  return *identity;
}

bool url_is_openable(const char* url) {
  if (!url) return false;
  static const char kScheme[] = "https://";
  // A shorter text ends the loop by itself: its terminating zero matches no scheme character, so
  // nothing behind it is read. Capitals are lowered first: 'H' is 72, and 72 + 32 is 104, 'h'.
  for (int i = 0; i < 8; ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != kScheme[i]) return false;
  }
  // A host must follow, and nothing a browser or the desktop could read
  // as something else.
  if (!url[8] || url[8] == '/') return false;
  for (const char* p = url + 8; *p; ++p) {
    // Compared unsigned, so bytes from 0x80 up count as 128 to 255 whether or not plain char is
    // signed. What passes is '!' to '~'.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

bool url_open(WindowBase* owner, const char* url, const char16_t* title, Picture* icon) {
  if (!url || !*url) return false;
  // The test stands first, so a refused address never reaches the desktop. A refusal and a failed
  // start both fall through to the same message.
  if (url_is_openable(url) && shell_execute(url, nullptr, nullptr, "open", SW_SHOWNORMAL)) return true;
  error_box_show_wide(owner && WindowBase::is_alive(owner) ? owner : nullptr, icon, kAboutUrlFailure, title);
  return false;
}

bool website_open(WindowBase* owner) {
  ProductIdentity& id = product_identity();
  // The title is a temporary that lives until the end of this statement, so its pointer stays
  // valid for the whole call.
  return url_open(owner, id.maker_website.c_str(), about_title(id.maker_name, u" Website").w_str(), nullptr);
}

bool product_website_open(WindowBase* owner) {
  ProductIdentity& id = product_identity();
  return url_open(owner, id.product_website.c_str(), about_title(id.product_name, u" Website").w_str(), nullptr);
}

bool speller_download_open(WindowBase* owner) {
  return url_open(owner, product_identity().speller_download.c_str(), u"Download Spell Checker",
                  &g_picture_spell_check);
}

int about_buttons_add(WindowBase* owner, Dialog* about, const char* help_file, const char* help_topic) {
  if (!about) return 0;
  if (help_file && *help_file) about->help_set(help_file, help_topic);
  ProductIdentity& id = product_identity();
  // OK is the default button and has the focus: Return, Space or Escape
  // close the window.
  ButtonControl* ok = about->form.ok_button_add(kOkButtonPlace);
  ok->default_set(true);
  about->form.focus_control = ok;
  about->focus_default_set(ok);
  // -1 stands for a button that was not offered.
  int update_index = -1;
  int contact_index = -1;
  if (!id.update_address.is_empty()) {
    ButtonControl* update = about->form.button_add_picture(LayoutFlag::None, "Update", &g_picture_update);
    update->balloon_help_set(nullptr, "Check if a newer version is available.", nullptr);
    update_index = about->form.control_index(update);
  }
  if (!id.feedback_address.is_empty()) {
    ButtonControl* contact = about->form.button_add_picture(LayoutFlag::None, "Contact Us", &g_picture_mail);
    String tip("Send a message to ");
    tip.append_string(id.maker_name);
    tip.append(".  Use this to obtain support or provide feedback.");
    contact->balloon_help_set(nullptr, tip.c_str(), nullptr);
    contact_index = about->form.control_index(contact);
  }
  int result = about->run(owner, "About");
  // The command goes after the About window closed, from the owner's queue.
  int command = 0;
  // A button closes the dialog with its control index plus 1, so index 3 gives 4. The test for >=
  // 0 is needed because the -1 of a missing button would otherwise match a result of 0 and post a
  // command nobody chose.
  if (update_index >= 0 && result == update_index + 1) command = kCommandUpdateCheck;
  if (contact_index >= 0 && result == contact_index + 1) command = kCommandFeedback;
  // Tested only now because the owner may have been destroyed while the dialog ran.
  if (command && owner && WindowBase::is_alive(owner) && owner->hwnd())
    PostMessageW(owner->hwnd(), WM_COMMAND, static_cast<WPARAM>(command), 0);
  return result;
}

void update_check_show(WindowBase* owner) {
  if (!product_identity().update_address.is_empty()) {
    update_check_run(owner);
    return;
  }
  String text = String::init_concat("The update check is not available in this build of ",
                                    product_identity().product_name.c_str(), ".");
  if (owner && WindowBase::is_alive(owner)) owner->message_box(text.c_str(), "Check for Update");
}

void revision_history_show(WindowBase* owner) {
  // The history is tried first and the message comes only when that answers false; the update
  // check below its own address test works the other way round.
  if (update_history_run(owner)) return;
  String text = String::init_concat("The revision history is not available in this build of ",
                                    product_identity().product_name.c_str(), ".");
  if (owner && WindowBase::is_alive(owner)) owner->message_box(text.c_str(), "Revision History");
}

void support_feedback_show(WindowBase* owner) {
  if (!product_identity().feedback_address.is_empty()) {
    feedback_dialog_run(owner, String(), FeedbackFlag::None);
    return;
  }
  String text = String::init_concat("Contacting ", product_identity().maker_name.c_str(),
                                    " from the program is not available in this build of ",
                                    product_identity().product_name.c_str(), ".");
  if (owner && WindowBase::is_alive(owner)) owner->message_box(text.c_str(), "Contact Us");
}
