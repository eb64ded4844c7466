// Editbox: hyperlinks. The link at the caret (or the selected text) is
// found by a detection rule (web, ftp, mailto and file addresses, "www."
// at a word's start, bare e-mail addresses) and opened only through
// Control::url_visit_text: web and mail addresses go to the desktop's
// opener, a file address only shows its folder after a confirmation, and
// nothing else (no program, no other scheme) is ever opened from a text.
// Tests: controls/tests/editbox_links_test.cpp
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/control/tw_url_visit.h"
#include "core/tw_html_escape.h"
#include "window/tw_window.h"

namespace {

bool link_separator(char16_t c) {
  if (c > 255) return false;
  return c <= 32 || c == 0xA0 || std::strchr("[]<>()\"", static_cast<char>(c)) != nullptr;
}

bool link_ascii_letter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool link_ascii_digit(char16_t c) { return c >= '0' && c <= '9'; }

// The text at a position begins with an ASCII prefix (case ignored).
bool link_prefix_at(const std::u16string& text, size_t position, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (position + n > text.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = text[position + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(prefix[i])) return false;
  }
  return true;
}

// A host name: dot-separated labels of letters, digits and hyphens (not at
// a label's ends), at least two labels, the last one letters only.
bool link_host_name(const std::u16string& host) {
  if (host.empty() || host.size() > 253) return false;
  size_t labels = 0, start = 0;
  while (start <= host.size()) {
    size_t dot = host.find(u'.', start);
    if (dot == std::u16string::npos) dot = host.size();
    std::u16string label = host.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    bool last = dot == host.size();
    for (char16_t c : label) {
      if (last ? !link_ascii_letter(c) : !(link_ascii_letter(c) || link_ascii_digit(c) || c == '-')) return false;
    }
    ++labels;
    if (last) break;
    start = dot + 1;
  }
  return labels >= 2 && host.substr(host.rfind(u'.') + 1).size() >= 2;
}

// An e-mail address: a local part of letters, digits and ".!#$%&'*+/=?^_`{|}~-"
// (no leading, trailing or double dot), "@" and a host name.
bool link_email(const std::u16string& text) {
  size_t at = text.find(u'@');
  if (at == std::u16string::npos || at == 0 || text.find(u'@', at + 1) != std::u16string::npos) return false;
  std::u16string local = text.substr(0, at);
  if (local.front() == '.' || local.back() == '.' || local.find(u"..") != std::u16string::npos) return false;
  for (char16_t c : local) {
    if (!(link_ascii_letter(c) || link_ascii_digit(c) || (c < 128 && std::strchr(".!#$%&'*+/=?^_`{|}~-", static_cast<char>(c))))) {
      return false;
    }
  }
  return link_host_name(text.substr(at + 1));
}

// An HTML character reference at a position ("&name;", "&#digits;",
// "&#xhex;"): its character and length; -1 when there is none.
int32_t link_reference_at(const std::u16string& text, size_t position, size_t* length) {
  if (position >= text.size() || text[position] != '&') return -1;
  size_t i = position + 1;
  int32_t code = -1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    size_t digits = i;
    int64_t value = 0;
    while (i < text.size() && value <= 0x10FFFF) {
      char16_t c = text[i];
      int digit = link_ascii_digit(c) ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) break;
      value = value * (hex ? 16 : 10) + digit;
      ++i;
    }
    if (i == digits || value > 0x10FFFF) return -1;
    code = static_cast<int32_t>(value);
  } else {
    std::string name;
    while (i < text.size() && (link_ascii_letter(text[i]) || link_ascii_digit(text[i])) && name.size() < 32) {
      name.push_back(static_cast<char>(text[i++]));
    }
    int found = 0;
    if (name.empty() || !html_entity_code_of_name(name.c_str(), &found)) return -1;
    code = found;
  }
  if (i < text.size() && text[i] == ';') ++i;
  *length = i - position;
  return code;
}

}  // namespace

bool Editbox::hyperlink_starts_at(const std::u16string& text, int32_t position, FlagWord<LinkTest> flags) const {
  if (position < 0 || static_cast<size_t>(position) >= text.size()) return false;
  size_t p = static_cast<size_t>(position);
  if (link_prefix_at(text, p, "http://") || link_prefix_at(text, p, "https://")) return true;
  if (!flags.has(LinkTest::NoFtp) && link_prefix_at(text, p, "ftp://")) return true;
  if (flags.has(LinkTest::Mailto) && link_prefix_at(text, p, "mailto:")) return true;
  if (flags.has(LinkTest::File) && link_prefix_at(text, p, "file:///")) return true;
  if (flags.has(LinkTest::Www) && link_prefix_at(text, p, "www.") && (p == 0 || text[p - 1] != '/')) return true;
  if (!flags.has(LinkTest::Email)) return false;
  size_t end = p;
  while (end < text.size()) {
    char16_t c = text[end];
    if (c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0) break;
    ++end;
  }
  return link_email(text.substr(p, end - p));
}

bool Editbox::hyperlink_find(const std::u16string& text, int32_t position, std::u16string* out,
                             FlagWord<LinkTest> flags) const {
  if (text.empty() || position < 0) return false;
  size_t start = std::min(static_cast<size_t>(position), text.size() - 1);
  if (link_separator(text[start])) return false;
  while (start > 0 && !link_separator(text[start - 1])) --start;
  if (!hyperlink_starts_at(text, static_cast<int32_t>(start), flags)) return false;
  size_t end = start;
  while (end < text.size() && !link_separator(text[end])) {
    size_t length = 0;
    int32_t code = link_reference_at(text, end, &length);
    if (code >= 0 && code <= 0xFFFF && link_separator(static_cast<char16_t>(code))) break;
    ++end;
  }
  if (out) {
    *out = text.substr(start, end - start);
    if (flags.has(LinkTest::Email) && link_email(*out)) *out = u"mailto:" + *out;
  }
  return true;
}

bool Editbox::hyperlink_at_caret(std::u16string* out) {
  constexpr FlagWord<LinkTest> kCaretSearch = LinkTest::Mailto | LinkTest::Email | LinkTest::File | LinkTest::Www;
  String wide;
  if (selection_exists() && !selection_empty()) {
    selected_text_get_wide(wide);
    std::u16string text(wide.length ? wide.w_str() : u"", wide.length_wide());
    auto blank = [](char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    size_t first = 0;
    while (first < text.size() && blank(text[first])) ++first;
    text.erase(0, first);
    std::u16string link;
    if (link_email(text)) {
      // A bare address opens as mail, never as a web address.
      link = u"mailto:" + text;
    } else if (hyperlink_starts_at(text, 0, kCaretSearch) || link_host_name(text)) {
      // A bare host name: the opener puts its scheme in front.
      link = text;
    } else {
      return false;
    }
    if (out) *out = link;
    return true;
  }
  units_to_wide(0, text_units(), wide);
  std::u16string text(wide.length ? wide.w_str() : u"", wide.length_wide());
  // The caret right after a link still finds it.
  return hyperlink_find(text, caret, out, kCaretSearch) || (caret > 0 && hyperlink_find(text, caret - 1, out, kCaretSearch));
}

bool Editbox::hyperlink_open(const std::u16string& link, bool quiet) {
  // Character references in the text stand for their characters.
  std::u16string decoded;
  for (size_t i = 0; i < link.size();) {
    size_t length = 0;
    int32_t code = link_reference_at(link, i, &length);
    if (code > 0 && code <= 0xFFFF) {
      decoded.push_back(static_cast<char16_t>(code));
      i += length;
    } else {
      decoded.push_back(link[i++]);
    }
  }
  std::u16string address;
  if (url_visit_target(decoded, &address) == UrlTarget::Refused) {
    hyperlink_message(quiet, u"Failed to open hyperlink \"%s\"\r\n\r\nOnly web, mail and file addresses are opened.",
                      decoded);
    return false;
  }
  return url_visit_text(decoded);
}

bool Editbox::hyperlink_open_at_caret(bool quiet) {
  std::u16string link;
  if (!hyperlink_at_caret(&link)) {
    // A whole text that is one link and nothing else.
    String wide;
    units_to_wide(0, text_units(), wide);
    std::u16string text(wide.length ? wide.w_str() : u"", wide.length_wide());
    bool one_word = text.find_first_of(u" \r\n\t") == std::u16string::npos;
    if (!one_word || !hyperlink_starts_at(text, 0, LinkTest::None)) {
      bool selected = selection_exists() && !selection_empty();
      hyperlink_message(quiet, selected ? u"The selected text does not contain a hyperlink."
                                        : u"No hyperlink was detected at the current caret position.",
                        u"");
      return false;
    }
    link = text;
  }
  return hyperlink_open(link, quiet);
}

void Editbox::hyperlink_message(bool quiet, const char16_t* format, const std::u16string& link) {
  if (quiet || !window()) return;
  WindowBase* owner = window()->dialog_owner();
  if (!WindowBase::is_alive(owner)) return;
  String text;
  text.format_wide(format, link.c_str());
  owner->message_box_wide(text.w_str(), u"Visit Hyperlink");
}
