// The product's identity as the framework's standard windows read it, the
// About window's row of buttons, and web pages opened in the user's browser.
//
// Web pages open through the desktop (xdg-open, given the address as one
// argument, never through a shell). Only https addresses are opened: the
// identity's addresses are the product's own pages, and anything else
// (another scheme, blanks or control characters, text outside ASCII) is
// refused like a browser that cannot start. The addresses stay empty until
// the maker names them, and a button that would open an empty address is
// not offered.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "window/tw_framework_commands.h"

class Dialog;
class Picture;
class WindowBase;

// Process-wide; the maker's fields have their values from the start, the
// product's are written by the product at start-up.
struct ProductIdentity {
  String product_name{"Pravix"};
  String product_version{"2.0"};
  int product_number = 52904;
  String release_history_file{"rh52904.txt"};
  String edition;  // empty
  String maker_name{"Vostrelin"};
  String maker_company;  // the maker's company name, for the framework's about texts
  String support_address;  // the support e-mail address (8-bit); empty: none
  String support_text{
      "If you need assistance or have a suggestion, please let us know!  We offer free email support."};
  // The header line the support feedback's mail carries, by which the
  // maker's mail system knows it for the product's own.
  String feedback_mail_header{"X-Vostrelin-Internal: 1"};
  // Web addresses (8-bit). Empty: not offered.
  String maker_website;
  String product_website;
  String support_page;
  String update_address;    // the product information file of the update check
  String feedback_address;  // the support feedback form
  String speller_download;
  String regex_page;
  // The product's own mail account the support feedback falls back on when
  // its form post fails (build settings; empty: no fallback): the server,
  // its port (TLS from the start on 465, else STARTTLS, always required),
  // the login and the account's address.
  String feedback_mail_host;
  int feedback_mail_port = 587;
  String feedback_mail_user;
  String feedback_mail_password;
  String feedback_mail_address;
};

ProductIdentity& product_identity();

// Whether the address is one the program opens: "https://" (any case)
// followed by a host and printable ASCII without blanks.
bool url_is_openable(const char* url);
// Opens the address in the default browser; true when the browser was
// started. An empty address answers false without a message; a refused
// address or a browser that cannot start shows "Failed to open URL in the
// system default browser." titled `title` with the icon, and answers false.
bool url_open(WindowBase* owner, const char* url, const char16_t* title, Picture* icon);
// The maker's web site, the product's page and the spell checker's download
// page, titled "<maker> Website", "<product> Website" and "Download Spell
// Checker".
bool website_open(WindowBase* owner);
bool product_website_open(WindowBase* owner);
bool speller_download_open(WindowBase* owner);

// Finishes an About window: the help document and topic (when a file is
// given), the OK button (the default), "Update" when the identity has an
// update address and "Contact Us" when it has a feedback address; runs it
// modally over the owner titled "About", and when it closed through Update
// or Contact Us posts kCommandUpdateCheck or kCommandFeedback to the owner.
// Answers the dialog's exit code.
int about_buttons_add(WindowBase* owner, Dialog* about, const char* help_file, const char* help_topic);

// The update check, the product's revision history (the address its
// information file names) and the support feedback: while the identity
// names no address for them, each says plainly that it is not available.
void update_check_show(WindowBase* owner);
void revision_history_show(WindowBase* owner);
void support_feedback_show(WindowBase* owner);
