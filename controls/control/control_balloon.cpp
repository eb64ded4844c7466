// The balloon asked for again as the pointer moves between a control's
// items, and the "Visit" of link-like controls.
//
// Visiting opens only what a browser or a mail program should open: a text
// without a scheme becomes an https address; http, https and mailto
// addresses go to the desktop's opener (xdg-open, started with an argument
// vector, never a shell); a file address is never opened as a program: after
// the user confirms, its folder is shown in the file manager. Other schemes
// (ftp and the like) are refused.
#include "controls/control/tw_control.h"
#include "controls/control/tw_url_visit.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "system/tw_shell.h"
#include "window/tw_window.h"

namespace {

bool url_starts_with(const std::u16string& text, const char16_t* prefix) {
  std::u16string p(prefix);
  if (text.size() < p.size()) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != p[i]) return false;
  }
  return true;
}

bool url_is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

UrlTarget url_visit_target(const std::u16string& text, std::u16string* address) {
  size_t start = 0, end = text.size();
  while (start < end && url_is_blank(text[start])) ++start;
  while (end > start && url_is_blank(text[end - 1])) --end;
  std::u16string t = text.substr(start, end - start);
  address->clear();
  if (t.empty()) return UrlTarget::Refused;
  if (url_starts_with(t, u"http://") || url_starts_with(t, u"https://")) {
    *address = t;
    return UrlTarget::Web;
  }
  if (url_starts_with(t, u"mailto:")) {
    *address = t;
    return UrlTarget::Mail;
  }
  if (url_starts_with(t, u"file:///")) {
    // The path: "file:///C:/x" is C:\x, "file:///home/x" is the drive path
    // of /home/x.
    std::u16string path = t.substr(8);
    if (!(path.size() >= 2 && path[1] == u':')) path = u"C:/" + path;
    for (char16_t& c : path) {
      if (c == u'/') c = u'\\';
    }
    *address = path;
    return UrlTarget::File;
  }
  // Any other scheme ("ftp://", "javascript:", ...) is not opened; a text
  // without one is taken as a web address.
  size_t colon = t.find(u':');
  size_t slash = t.find_first_of(u"/\\?#");
  bool has_scheme = colon != std::u16string::npos && (slash == std::u16string::npos || colon < slash);
  if (has_scheme) {
    // "host:port/..." has digits after the colon: still an address.
    size_t i = colon + 1;
    bool port = i < t.size() && t[i] >= u'0' && t[i] <= u'9';
    if (!port) return UrlTarget::Refused;
  }
  *address = u"https://" + t;
  return UrlTarget::Web;
}

bool Control::url_visit() {
  String narrow;
  text_get(narrow);
  String wide;
  multibyte_to_wide(narrow.c_str(), narrow.length, &wide, code_page_get());
  return url_visit_text(std::u16string(wide.length ? wide.w_str() : u""));
}

bool Control::balloon_refresh(Point point) {
  if (!window_ || !is_shown() || !hit_rect_contains(point)) return false;
  // As when the pointer enters a control: its balloon is pending again.
  state_set(ControlState::BalloonShown, true);
  return window_->host_balloon_refresh(this, point);
}

bool Control::url_visit_text(const std::u16string& text) {
  std::u16string address;
  UrlTarget target = url_visit_target(text, &address);
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  switch (target) {
    case UrlTarget::Web:
    case UrlTarget::Mail:
      if (shell_open_w(address.c_str(), nullptr, SW_SHOWNORMAL)) return true;
      if (WindowBase::is_alive(owner)) owner->error_show("Failed to open URL in the system default browser.", "Visit");
      return false;
    case UrlTarget::File: {
      if (!WindowBase::is_alive(owner)) return false;
      String question;
      question.assign_wide(u"Show the folder of this file?\r\n\r\n");
      question.append_wide(address.c_str());
      String title;
      title.assign_wide(u"Visit");
      if (owner->yes_no_cancel_wide(question.w_str(), title.w_str()) != 1) return false;
      if (!WindowBase::is_alive(owner)) return false;
      return shell_folder_show_w(address.c_str(), kFolderShowFileFolder);
    }
    case UrlTarget::Refused:
      break;
  }
  return false;
}
