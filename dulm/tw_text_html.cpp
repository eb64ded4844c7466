/*
 * Turns plain text into HTML. text_to_html escapes the text, turns blanks into references, links
 * web and then e-mail addresses, and puts the elements chosen by the flags around it, working on
 * one String in place. The order matters: escaping after a later step would spoil the references
 * and tags that step wrote, and the e-mail pass needs the link ranges left by the web pass.
 * attachment_name_make_safe stands apart and gives a name with unsuitable characters a hash for
 * its stem.
 */
#include "dulm/tw_text_html.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/tw_html_escape.h"
#include "dulm/tw_css.h"
#include "dulm/tw_email_address.h"
#include "dulm/tw_page_buffer.h"
#include "dulm/tw_url.h"
#include "system/tw_hash.h"

namespace {

// Blanks at the start of every line become "&nbsp;" each; in every other
// run of two or more blanks all but the last become "&nbsp;".
void blanks_keep(String& text) {
  // copied marks how much of the text has gone to out, which is filled only from the first change
  // on.
  const char* p = text.data;
  int n = text.length;
  PageBuffer out;
  bool changed = false;
  int copied = 0;
  for (int i = 0; i < n;) {
    if (p[i] != ' ') {
      ++i;
      continue;
    }
    int e = i;
    while (e < n && p[e] == ' ') ++e;
    bool line_start = i == 0 || p[i - 1] == '\r' || p[i - 1] == '\n';
    // Three blanks inside a line give two references and a blank, which leaves a place to break
    // the line; a single one stays. Three at the start of a line give three references.
    int hard = line_start ? e - i : e - i - 1;  // blanks that become "&nbsp;"
    if (hard > 0) {
      if (!changed) out.reserve(n + 6 * hard + 64);
      changed = true;
      out.put(p + copied, i - copied);
      for (int k = 0; k < hard; ++k) out.put("&nbsp;", 6);
      copied = i + hard;
    }
    i = e;
  }
  if (!changed) return;
  out.put(p + copied, n - copied);
  out.finish(text);
}

// end is one past the last byte.
struct TextRange {
  int begin, end;
};

// Wraps every web address in a link; ranges receives where the links stand
// in the result.
void web_links_make(String& text, int32_t flags, std::vector<TextRange>& ranges) {
  const char* target = (flags & kTextHtmlNewWindow) ? " target=\"_blank\"" : "";
  String result, url;
  int copied = 0, position = 0, made = 0;
  bool changed = false;
  while (position < text.length && text_url_find(text, &position, &url, 0)) {
    // made is tested before it is raised, so the limit stops the links at 101.
    if ((flags & kTextHtmlLinkLimit) && made > 100) break;
    int start = position;
    int n = url.length;
    if (n == 0) {
      ++position;
      continue;
    }
    // A sentence's final period is not part of the address, nor are blanks
    // and closing brackets written as references.
    if (url.data[n - 1] == '.' && !std::memchr(url.data, '?', static_cast<size_t>(n))) --n;
    // Tails in either order go: with "&nbsp;&gt;" the first round cuts the "&gt;" and the second
    // the "&nbsp;".
    for (bool cut = true; cut;) {
      cut = false;
      for (const char* tail : {"&nbsp;", "&gt;"}) {
        int m = static_cast<int>(std::strlen(tail));
        if (n >= m && std::memcmp(url.data + n - m, tail, static_cast<size_t>(m)) == 0) {
          n -= m;
          cut = true;
        }
      }
    }
    if (n <= 0) {
      position = start + 1;
      continue;
    }
    if (!changed) result.reserve(text.length + 256);
    changed = true;
    result.append(text.data + copied, start - copied);
    int link_begin = result.length;
    result.append("<a href=\"", 9);
    result.append(text.data + start, n);
    result.append_concat_list("\"", target, ">");
    result.append(text.data + start, n);
    result.append("</a>", 4);
    // These are positions in result, which becomes text, so the e-mail pass can compare them with
    // its own; they ascend.
    ranges.push_back({link_begin, result.length});
    copied = position = start + n;
    ++made;
  }
  if (!changed) return;
  result.append(text.data + copied, text.length - copied);
  text.take(result);
}

// Wraps every valid e-mail address that lies outside the web links in a
// mailto link.
void email_links_make(String& text, int32_t flags, const std::vector<TextRange>& linked) {
  String result, address;
  int copied = 0, from = 0, made = 0;
  size_t next_range = 0;
  bool changed = false;
  for (;;) {
    int start = from, end = 0;
    if (from >= text.length || !email_address_find(text.data, text.length, &start, &end, 0, nullptr)) break;
    if ((flags & kTextHtmlLinkLimit) && made > 100) break;
    // Moving on before the checks lets a skipped address be passed over without being found again.
    from = end + 1;
    while (next_range < linked.size() && linked[next_range].end <= start) ++next_range;
    // end is the address's last byte here. A link from 10 to 40 rules out an address at 35 to 45,
    // but one that starts at 40 has already moved next_range past the link.
    if (next_range < linked.size() && linked[next_range].begin <= end) continue;
    address.assign(text.data + start, end + 1 - start);
    if (!email_recipient_valid(address)) continue;
    if (!changed) result.reserve(text.length + 256);
    changed = true;
    result.append(text.data + copied, start - copied);
    result.append_concat_list("<a href=\"mailto:", address.c_str(), "\">", address.c_str(), "</a>");
    copied = end + 1;
    ++made;
  }
  if (!changed) return;
  result.append(text.data + copied, text.length - copied);
  text.take(result);
}

void wrap(String& text, const String& front, const char* back) {
  String result;
  result.reserve(front.length + text.length + static_cast<int>(std::strlen(back)) + 2);
  result.append_string(front);
  result.append_string(text);
  result.append(back);
  text.take(result);
}

// " style='...'" when a style is given.
void style_attribute_put(String& front, const String& style) {
  // The value goes between single quotes unchanged, so the style must hold none.
  if (style.length == 0) return;
  front.append_concat_list(" style='", style.c_str(), "'");
}

}  // namespace

void text_to_html(String& text, int32_t flags, const char* style_text) {
  bool pre = flags & (kTextHtmlPre | kTextHtmlPreWrap);
  if (flags & kTextHtmlUtf16) {
    // Characters below 128 stay (but "<", ">" and "&"); those below 256 with
    // a name go by name, the others as decimal references.
    String ascii;
    html_escape_wide_by_predicate(&ascii, text.w_str(), text.length_wide(), html_char_is_plain_keep_quote);
    text.take(ascii);
    // Keeps html_escape below from escaping a second time, which would make "&lt;" into
    // "&amp;lt;"; line breaks are therefore put in here.
    flags |= kTextHtmlEscaped;
    if (!pre) text.replace_line_breaks("<br>\r\n");
  }
  if (!(flags & kTextHtmlEscaped)) html_escape(&text, (pre ? 0 : kHtmlLineBreaks) | kHtmlSentenceSpace);
  blanks_keep(text);

  std::vector<TextRange> linked;
  if (!(flags & kTextHtmlNoWebLinks)) web_links_make(text, flags, linked);
  if (!(flags & kTextHtmlNoEmailLinks)) email_links_make(text, flags, linked);

  // The wrappers, innermost first; the style goes from one to the next.
  String style(style_text ? style_text : "");
  bool style_given = style.length > 0;
  String front;
  if (flags & kTextHtmlDiv) {
    front.assign("<div", 4);
    style_attribute_put(front, style);
    front.append(">\r\n", 3);
    wrap(text, front, "\r\n</div>");
  }
  if (flags & kTextHtmlPre) {
    front.assign("<pre", 4);
    style_attribute_put(front, style);
    front.append(">\r\n", 3);
    wrap(text, front, "\r\n</pre>");
    // This pre has used the given style; the next wrapper outwards gets a margin alone.
    if (style_given) style.assign_cstr("margin: 0");
  }
  if (flags & kTextHtmlPreWrap) {
    String wrapped = style;
    css_declaration_append(wrapped, "white-space: pre-wrap");
    front.assign_concat_list("<pre style='", wrapped.c_str(), "'>\r\n");
    wrap(text, front, "\r\n</pre>");
    style.assign_cstr("margin: 0");
  }
  if (flags & kTextHtmlMonospace) {
    // The font names hold single quotes, so this attribute stands in double ones.
    String mono("font-family: Consolas, 'Lucida Console', 'Courier New', Courier, monospace");
    css_declaration_append(mono, style.c_str());
    front.assign_concat_list("<div style=\"", mono.c_str(), "\">\r\n");
    wrap(text, front, "\r\n</div>");
    if (!(flags & kTextHtmlKeepStyle)) style.assign_cstr("margin: 0");
  }
  if (!(flags & kTextHtmlNoBody)) {
    if (flags & kTextHtmlKeepStyle) css_declaration_append(style, "margin: .2em .4em");
    front.assign("<body", 5);
    if (style.length > 0) {
      // The quotes around the value have to come from css_text_quote, as none are written here.
      String quoted = style;
      css_text_quote(quoted);
      front.append_concat_list(" style=", quoted.c_str());
    }
    front.append(">\r\n", 3);
    wrap(text, front, "\r\n</body>");
  }
  if (!(flags & kTextHtmlNoHtml)) wrap(text, String("<html>\r\n"), "\r\n</html>");
}

void attachment_name_make_safe(String& name) {
  const char16_t* p = name.w_str();
  int n = name.length_wide();
  bool safe = true;
  // A blank, a character beyond ASCII or one of the listed signs makes the name be replaced.
  for (int i = 0; i < n && safe; ++i)
    safe = p[i] >= 33 && p[i] <= 126 && !std::strchr("?%&_<>,:;'|", static_cast<char>(p[i]));
  if (safe) return;
  if (n > 0 && p[0] == u'|') name.remove_left_wide(1);
  char digest[33];
  md5_hex(digest, name.data, name.length);
  String extension;
  int dot = name.find_wchar_reverse(u'.');
  // Copied before name is emptied below. "my photo.jpg" becomes 32 hex digits and ".jpg"; a name
  // without a dot becomes the digits alone.
  if (dot >= 0) extension.assign_wide(name.w_str() + dot, name.length_wide() - dot);
  name.assign_wide(u"");
  for (int i = 0; i < 32; ++i) name.append_wchar(static_cast<char16_t>(digest[i]));
  name.append_string(extension);
}
