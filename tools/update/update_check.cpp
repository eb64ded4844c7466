// The update check: the information file, the comparison and the offer.
#include "tools/update/tw_update_check.h"

#include "controls/messages/tw_text_window.h"
#include "core/tw_parse.h"
#include "draw/tw_picture_globals.h"
#include "net/tw_http.h"
#include "storage/tw_ini.h"
#include "tools/about/tw_about.h"
#include "tools/servers/tw_http_worker.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tw_window.h"

namespace {

// The calls that take UTF-16 use this title; box and information_fetch spell the same words as
// 8-bit literals, so a new title has to be changed there too.
constexpr char16_t kUpdateTitle[] = u"Check For Update";

bool starts_with_nocase(const String& text, const char* prefix) {
  for (int i = 0; prefix[i]; ++i) {
    if (i >= text.length) return false;
    char c = text.data[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

// Leaves one slash at the seam: "site//" with "a/b" or with "/a/b" gives "site/a/b". An empty path
// would give "site/", which is why the callers return early on an empty address.
String joined_to_site(const String& site, const String& path) {
  String out = site;
  while (out.length > 0 && out.data[out.length - 1] == '/') out.set_length(out.length - 1);
  if (path.length == 0 || path.data[0] != '/') out.append("/");
  out.append_string(path);
  return out;
}

bool is_blank(const String& text) {
  for (int i = 0; i < text.length; ++i) {
    const char c = text.data[i];
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return false;
  }
  return true;
}

// Strips spaces and tabs at both ends and carriage returns at the back only. A line feed is kept,
// so a blank value is told by is_blank and not by an empty result here.
String trimmed(const String& text) {
  int begin = 0, end = text.length;
  while (begin < end && (text.data[begin] == ' ' || text.data[begin] == '\t')) ++begin;
  while (end > begin && (text.data[end - 1] == ' ' || text.data[end - 1] == '\t' || text.data[end - 1] == '\r'))
    --end;
  return String(text.data + begin, end - begin);
}

// Each byte becomes the UTF-16 unit of the same value. The cast through uint8_t matters where char
// is signed: byte 0xE9 becomes U+00E9, while without it the sign would spread and give U+FFE9.
String wide_of_narrow(const String& narrow) {
  String wide;
  wide.assign_wide(u"");
  for (int i = 0; i < narrow.length; ++i) wide.append_wchar(static_cast<char16_t>(static_cast<uint8_t>(narrow.data[i])));
  return wide;
}

// Shows nothing for a null owner or one that is gone. The liveness test sits here because callers
// come from a fetch, during which the owner may have been closed.
void box(WindowBase* owner, const String& text) {
  if (owner && WindowBase::is_alive(owner)) owner->message_box(text.c_str(), "Check For Update", MessageFlag::None, &g_picture_update);
}

// "<company> at <address>" for the messages that ask the user to get in touch.
String contact_text() {
  const ProductIdentity& id = product_identity();
  String out = id.maker_company.is_empty() ? id.maker_name : id.maker_company;
  if (!id.support_address.is_empty()) {
    out.append(" at <");
    out.append_string(id.support_address);
    out.append(">");
  }
  return out;
}

// An https GET through the HTTP worker; other schemes are never fetched.
HttpResult https_get(WindowBase* owner, const String& address, bool progress, const char16_t* title,
                     const char16_t* text, Picture* icon) {
  HttpResult result;
  // A refused address is reported as a status, like a failed request, so callers need no separate
  // path for it.
  if (!url_is_openable(address.c_str())) {
    result.status = kHttpBadUrl;
    return result;
  }
  HttpRequest request;
  request.address = address;
  request.options = kHttpWorkerShortTimeouts | (progress ? kHttpWorkerLargeHeading : kHttpWorkerNoProgress);
  String wide_title, wide_text;
  wide_title.assign_wide(title);
  wide_text.assign_wide(text);
  return http_request_with_progress(owner, request, wide_title, wide_text, icon);
}

void history_show(WindowBase* owner, const String& address) {
  if (address.is_empty()) {
    box(owner, String("Sorry, this feature is not available."));
    return;
  }
  HttpResult result = https_get(owner, address, true, u"Revision History", u"Downloading...", &g_picture_history);
  if (result.status == 200) {
    text_window_show(owner, "Revision History", result.body.c_str(), &g_picture_history, TextWindowFlag::None);
    return;
  }
  // An aborted download ends quietly; other failures are told with their status text.
  if (result.status == kHttpAborted) return;
  String text("Failed to download the revision history.\r\n\r\n");
  text.append(http_status_text(result.status));
  box(owner, text);
}

}  // namespace

String update_download_address(const String& address) {
  // Empty must stay empty, since update_check_run reads it as "no download"; joining it would
  // yield the site's own address.
  if (address.is_empty()) return String();
  if (starts_with_nocase(address, "http://") || starts_with_nocase(address, "https://") ||
      starts_with_nocase(address, "ftp://")) {
    return address;
  }
  return joined_to_site(product_identity().maker_website, address);
}

String update_history_address(const String& address) {
  if (address.is_empty()) return String();
  // This only tells absolute from relative. The scheme is checked later, when https_get is asked
  // to fetch the address.
  if (address.find("//") >= 0) return address;
  return joined_to_site(product_identity().maker_website, address);
}

UpdateInformation update_information_read(const String& text) {
  UpdateInformation info;
  const ProductIdentity& id = product_identity();
  IniFile ini;
  ini.parse(text, 0);
  String value;
  if (ini.value_get("CurrentVersion", id.product_name.c_str(), &value)) {
    info.listed = true;
    // A listed product with a blank version keeps listed true and newest empty, which lets
    // update_check_run tell invalid information from a missing product.
    info.newest = is_blank(value) ? String() : trimmed(value);
  }
  if (ini.value_get("Installer", id.product_name.c_str(), &value)) info.download = update_download_address(trimmed(value));
  String number;
  // The [History] section is keyed by the product number as text, unlike the other two, which are
  // keyed by the product name.
  number.append_int(id.product_number);
  if (ini.value_get("History", number.c_str(), &value)) info.history = update_history_address(trimmed(value));
  return info;
}

namespace {

// Fetches and reads the product's information file under the busy window;
// a file that could not be fetched is said in a box (false).
bool information_fetch(WindowBase* owner, UpdateInformation* info) {
  const ProductIdentity& id = product_identity();
  busy_open(owner, "Check For Update", "Determining newest version...", BusyFlag::None, &g_picture_update);
  // Runs without the worker's own progress display because the busy window is already up. That
  // window is closed before the result is examined, so it is gone when a failure box appears.
  HttpResult fetched = https_get(owner, id.update_address, false, kUpdateTitle, u"", &g_picture_update);
  busy_close();
  // An empty body counts as a failure even with status 200; the box then shows code 200.
  if (fetched.status != 200 || fetched.body.is_empty()) {
    String text("Unable to fetch product information file:\r\n");
    text.append_string(id.update_address);
    text.append_format("\r\nHTTP status code: %d (%s)\r\nThe most recent version cannot be determined.",
                       static_cast<int>(fetched.status), http_status_text(fetched.status));
    box(owner, text);
    return false;
  }
  *info = update_information_read(fetched.body);
  return true;
}

}  // namespace

// True means the user was answered, not that the history was shown: a failed fetch has already
// been told in a box.
bool update_history_run(WindowBase* owner) {
  if (product_identity().update_address.is_empty()) return false;
  UpdateInformation info;
  if (information_fetch(owner, &info)) history_show(owner, info.history);
  return true;
}

UpdateCheckResult update_check_run(WindowBase* owner) {
  const ProductIdentity& id = product_identity();
  if (id.update_address.is_empty()) return UpdateCheckResult::NoInformation;
  UpdateInformation info;
  if (!information_fetch(owner, &info)) return UpdateCheckResult::NoInformation;
  if (!info.listed || info.newest.is_empty()) {
    String text(info.listed ? "Sorry, but the product information is invalid.  Please contact "
                            : "Sorry, but no information could be found about this program.  Please contact ");
    text.append_string(contact_text());
    text.append(".");
    box(owner, text);
    return UpdateCheckResult::NoInformation;
  }
  // An equal version ends here, and so does a running version ahead of the listed one: with 2.1
  // running and 2.0 listed, no offer is made.
  if (version_compare(info.newest.c_str(), id.product_version.c_str()) <= 0) {
    String text("You have the most recent version of ");
    text.append_string(id.product_name);
    text.append(", version ");
    text.append_string(id.product_version);
    text.append(".");
    box(owner, text);
    return UpdateCheckResult::Newest;
  }
  String offer("There is a new version of ");
  offer.append_string(id.product_name);
  offer.append(":  version ");
  offer.append_string(info.newest);
  offer.append(".  Your current version is ");
  offer.append_string(id.product_version);
  offer.append(".  To upgrade to the new version, download it from its page and install it over the old version.");
  const String wide_offer = wide_of_narrow(offer);
  // The offer returns after each action, so the user can read the history and then download; only
  // closing it leaves the loop.
  for (;;) {
    // Tested on every turn because the owner may go away while an action runs. A null owner passes
    // and the offer is still shown.
    if (owner && !WindowBase::is_alive(owner)) return UpdateCheckResult::Closed;
    const int chosen = button_message_show(
        owner, &g_picture_update, kUpdateTitle, wide_offer,
        {u"Download~!~Open the new version's download page in a browser.",
         u"History~!~View the product's revision history.", u"Home Page~!~Open the product's home page in a browser.",
         u"Close~!~Close this window."},
        3);
    // The answer is the button's position in the list above, so reordering the buttons means
    // renumbering the cases. Close, at position 3, and any other answer fall to the default.
    switch (chosen) {
      case 0:
        if (info.download.is_empty()) {
          box(owner, String("Sorry, this feature is not available."));
        } else {
          url_open(owner, info.download.c_str(), u"Download", &g_picture_update);
        }
        break;
      case 1: history_show(owner, info.history); break;
      case 2: product_website_open(owner); break;
      default: return UpdateCheckResult::Closed;
    }
  }
}
