#include "dulm/tw_page_dulmer.h"

#include <cstring>
#include <mutex>
#include <string>

#include "core/tw_codepage_convert.h"
#include "core/tw_html_escape.h"
#include "draw/tw_image.h"
#include "dulm/tw_css.h"
#include "dulm/tw_html.h"
#include "dulm/tw_html_scan.h"
#include "dulm/tw_page_buffer.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"

namespace {

bool name_is(const String& name, const char* text) {
  int n = static_cast<int>(std::strlen(text));
  return name.length == n && std::memcmp(name.data, text, static_cast<size_t>(n)) == 0;
}

bool equals_nocase(const String& s, const char* lower_text) {
  int n = static_cast<int>(std::strlen(lower_text));
  if (s.length != n) return false;
  for (int i = 0; i < n; ++i)
    if (html_scan::lower(s.data[i]) != lower_text[i]) return false;
  return true;
}

bool contains_nocase(const String& s, const char* lower_text) {
  return html_scan::find_nocase(s.data, s.length, 0, lower_text, static_cast<int>(std::strlen(lower_text))) >= 0;
}

// The meta switches of a page: the bits one "content" value adds.
int32_t meta_switch_bits(const String& content) {
  struct Switch {
    const char* name;
    int32_t bits;
  };
  static const Switch kSwitches[] = {
      {"none", kDulmAllFeaturesOff},       {"no_minify_html", kDulmNoHtml},       {"no_minify_css", kDulmNoCss},
      {"no_dulm_images", kDulmNoImages},   {"no_dulm_css", kDulmNoStylesheets},   {"no_dulm_scripts", kDulmNoScripts},
  };
  int32_t bits = 0;
  const char* p = content.c_str();
  int n = content.length;
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && p[i] != ',') continue;
    int b = start, e = i;
    while (b < e && html_scan::is_ws(p[b])) ++b;
    while (e > b && html_scan::is_ws(p[e - 1])) --e;
    for (const Switch& s : kSwitches)
      if (static_cast<int>(std::strlen(s.name)) == e - b && std::memcmp(s.name, p + b, static_cast<size_t>(e - b)) == 0)
        bits |= s.bits;
    start = i + 1;
  }
  return bits;
}

bool all_features_off(int32_t word) { return (word & (kDulmAllFeaturesOff | kDulmTestMode)) == kDulmAllFeaturesOff; }

// The reference (UTF-16, "\" separators) as a path relative to the Input
// Folder: empty, "." and ".." components resolved. False when it climbs out
// of the folder, names the folder itself or holds a ":" (a drive or a
// scheme that character references spelled out).
bool reference_relative_get(const String& wide, String* relative) {
  const char16_t* p = wide.w_str();
  int n = wide.length_wide();
  std::u16string out;
  for (int i = 0; i < n; ++i)
    if (p[i] == u':') return false;
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && p[i] != u'\\') continue;
    int length = i - start;
    const char16_t* part = p + start;
    start = i + 1;
    if (length == 0 || (length == 1 && part[0] == u'.')) continue;
    if (length == 2 && part[0] == u'.' && part[1] == u'.') {
      if (out.empty()) return false;
      size_t cut = out.rfind(u'\\');
      out.resize(cut == std::u16string::npos ? 0 : cut);
      continue;
    }
    if (!out.empty()) out.push_back(u'\\');
    out.append(part, static_cast<size_t>(length));
  }
  if (out.empty()) return false;
  relative->assign_wide(out.data(), static_cast<int>(out.size()));
  return true;
}

// Whether a tag (its text between "<" and ">") can matter to the tag pass:
// its name is one the pass looks at, or (with style_attributes) it may
// carry a style attribute. The name is read as the tag parser reads it.
bool tag_may_matter(const char* t, int n, bool style_attributes) {
  int b = html_scan::skip_ws(t, n, 0);
  int e = b;
  while (e < n && !html_scan::is_ws(t[e]) && t[e] != '>') ++e;
  if (e > b && t[e - 1] == '/' && (e == n || t[e] == '>')) --e;
  int length = e - b;
  if (length >= 3 && length <= 6) {
    char name[6];
    for (int i = 0; i < length; ++i) name[i] = html_scan::lower(t[b + i]);
    auto is = [&](const char* k) { return std::memcmp(name, k, static_cast<size_t>(length)) == 0; };
    switch (length) {
      case 3:
        if (is("img") || is("svg")) return true;
        break;
      case 4:
        if (is("link") || is("meta") || is("/svg")) return true;
        break;
      case 5:
        if (is("style")) return true;
        break;
      default:
        if (is("script")) return true;
        break;
    }
  }
  return style_attributes && html_scan::find_nocase(t, n, e, "style", 5) >= 0;
}

bool same_date_time(const FileDate& a, const FileDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

}  // namespace

bool dulm_output_lookup(const String& path, FileInfo* info) {
  if (!info->lookup_w(path, true)) return false;
  String name;
  path_name_w(path, &name);
  return name.length_wide() == info->name.length_wide() &&
         std::memcmp(name.w_str(), info->name.w_str(), sizeof(char16_t) * name.length_wide()) == 0;
}

bool dulm_times_copy(const FileInfo& source, const char16_t* target) {
  FILETIME accessed, modified;
  if (!file_date_to_filetime(source.modified, &modified)) return false;
  const FILETIME* access = file_date_to_filetime(source.accessed, &accessed) ? &accessed : nullptr;
  // One open and one call for both times; nothing was written through this
  // handle, so there is nothing to flush first.
  File file;
  if (file.open_w(target, kFileModeTimes) != kFileSuccess) return false;
  return SetFileTime(file.handle(), nullptr, access, &modified) != 0;
}

PageDulmer::PageDulmer(const String& input_root, const String& output_root)
    : input_root_(input_root), output_root_(output_root) {
  std::u16string real;
  if (windows_path_real(input_root_.w_str(), &real))
    input_real_.assign_wide(real.data(), static_cast<int>(real.size()));
  else
    input_real_ = input_root_;
  // A root of its own ("C:\") already ends with its separator.
  if (input_real_.length_wide() == 0 || input_real_.w_str()[input_real_.length_wide() - 1] != u'\\')
    input_real_.append_wchar(u'\\');
}

// ---- Resources ----

bool PageDulmer::reference_resolve(const String& reference, String* path) {
  // A reference with a scheme or a drive is not a file of the site.
  if (std::memchr(reference.c_str(), ':', static_cast<size_t>(reference.length))) return false;
  String wide;
  if (reference.length == 0 || !multibyte_to_wide(reference.data, reference.length, &wide, code_page_)) return false;
  wide.replace_wchar(u'/', u'\\');
  html_entities_decode_to_wide(wide, 1200);
  // Every reference is taken against the Input Folder itself; one that
  // would lead out of it is not resolved.
  String relative;
  if (!reference_relative_get(wide, &relative)) return false;
  path_join_w(path, input_root_.w_str(), relative.w_str());
  if (!path_is_valid_w(*path, 0)) return false;

  bool added = false;
  Pravix_Resource* resource = resources_.find_or_add_value(*path, &added);
  if (added) {
    *resource = resource_state(*path, relative);
    if (resource->changed) newer_resource_ = true;
  }
  return resource->usable;
}

Pravix_Resource PageDulmer::resource_state(const String& path, const String& relative) {
  std::u16string key(path.w_str(), static_cast<size_t>(path.length_wide()));
  auto hit = known_.find(key);
  if (hit != known_.end()) return hit->second;
  // (Pages are never kept, so a page is always met here.)
  Pravix_Resource state;
  FileInfo input;
  bool exists = input.lookup_w(path, true);
  if (exists && input.is_folder()) {
    state.usable = false;
  } else if (exists) {
    // A file reached through a symbolic link that leads out of the Input
    // Folder is not the site's.
    std::u16string real;
    size_t root = static_cast<size_t>(input_real_.length_wide());
    state.usable = windows_path_real(path.w_str(), &real) && real.size() > root &&
                   file_names_equal_nocase(real.data(), root, input_real_.w_str(), root);
  }
  // The resource's copy in the Output Folder from the previous run.
  String copy;
  path_join_w(&copy, output_root_.w_str(), relative.w_str());
  FileInfo output;
  if (!state.usable || !output.lookup_w(copy, true))
    state.changed = false;
  else
    state.changed = !exists || !same_date_time(input.modified, output.modified);
  bool page = path_extension_is_w(path, u"htm") || path_extension_is_w(path, u"html") ||
              path_extension_is_w(path, u"php");
  if (page)
    page_resource_met_ = true;
  else
    known_.emplace(std::move(key), state);
  return state;
}

bool PageDulmer::image_embed(const String& reference, String* out) {
  String path, bytes;
  if (!reference_resolve(reference, &path)) return false;
  // An image met before in the run is the same file now: pages are the only
  // files a run changes while it goes, and they are not kept.
  std::u16string key(path.w_str(), static_cast<size_t>(path.length_wide()));
  bool page = path_extension_is_w(path, u"htm") || path_extension_is_w(path, u"html") ||
              path_extension_is_w(path, u"php");
  auto hit = uris_.find(key);
  if (hit != uris_.end()) {
    if (hit->second.length == 0) return false;
    out->assign_string(hit->second);
    return true;
  }
  FileInfo info;
  // The size is known before the file is read: a large image is not read.
  bool made = info.lookup_w(path, true) && info.size <= image_size_limit &&
              file_load_w(path.w_str(), &bytes) == kFileSuccess && bytes.length <= image_size_limit;
  if (made) {
    // JPEG, PNG and GIF files go in byte for byte; other formats the image
    // library reads go in as PNG; the rest stays linked. The image library
    // is entered by one thread at a time.
    static std::mutex image_library;
    std::lock_guard<std::mutex> lock(image_library);
    made = image_data_uri_make(bytes, out, 0, 100, 0, nullptr);
  }
  constexpr int64_t kKeptBytes = 16 << 20;
  if (!page && (!made || uri_bytes_ + out->length <= kKeptBytes)) {
    uri_bytes_ += made ? out->length : 0;
    uris_.emplace(std::move(key), made ? *out : String());
  }
  return made;
}

bool PageDulmer::script_embed(const String& src, String* out) {
  if (std::memchr(src.c_str(), '/', static_cast<size_t>(src.length))) return false;
  String path;
  if (!reference_resolve(src, &path)) return false;
  if (file_load_w(path.w_str(), out) != kFileSuccess) return false;
  // A script that holds its own end tag would end early inside the page.
  return !contains_nocase(*out, "</script");
}

bool PageDulmer::stylesheet_embed(const String& href, String* out, const String& media) {
  String path, css;
  if (!reference_resolve(href, &path)) return false;
  if (file_load_w(path.w_str(), &css) != kFileSuccess) return false;
  // A sheet that holds "</style" would end its block early inside the page.
  if (contains_nocase(css, "</style")) return false;
  css_urls_embed(css);
  out->clear_keep_buffer();
  out->reserve(css.length + media.length + 32);
  out->append("<style", 6);
  out->append_string(media);
  out->append(">\r\n", 3);
  out->append_string(css);
  out->append("\r\n</style>\r\n", 12);
  return true;
}

void PageDulmer::css_urls_embed(String& css) {
  const char* p = css.data;
  int n = css.length;
  PageBuffer out;
  int copied = 0;  // p[copied..] is not yet in out
  bool changed = false;
  String value, uri;
  enum { kOutside, kSingle, kDouble, kComment } state = kOutside;
  for (int i = 0; i < n; ++i) {
    char c = p[i];
    switch (state) {
      case kSingle:
        if (c == '\'') state = kOutside;
        continue;
      case kDouble:
        if (c == '"') state = kOutside;
        continue;
      case kComment:
        if (c == '*' && i + 1 < n && p[i + 1] == '/') {
          state = kOutside;
          ++i;
        }
        continue;
      case kOutside: break;
    }
    if (c == '\'') {
      state = kSingle;
      continue;
    }
    if (c == '"') {
      state = kDouble;
      continue;
    }
    if (c == '/' && i + 1 < n && p[i + 1] == '*') {
      state = kComment;
      ++i;
      continue;
    }
    if (html_scan::lower(c) != 'u' || i + 4 > n || html_scan::lower(p[i + 1]) != 'r' ||
        html_scan::lower(p[i + 2]) != 'l' || p[i + 3] != '(')
      continue;
    if (i > 0) {
      char b = p[i - 1];
      char l = html_scan::lower(b);
      if (b == '-' || b == '_' || (l >= 'a' && l <= 'z') || (b >= '0' && b <= '9')) continue;
    }
    int begin = i + 4;
    int close = html_scan::find_char(p, n, begin, ')');
    if (close < 0 || close == begin) continue;
    int vb = begin, ve = close;
    if (ve - vb >= 2 && p[vb] == '"' && p[ve - 1] == '"') {
      ++vb, --ve;
    } else if (ve - vb >= 2 && p[vb] == '\'' && p[ve - 1] == '\'') {
      ++vb, --ve;
    }
    value.assign(p + vb, ve - vb);
    if (image_embed(value, &uri)) {
      if (!changed) out.reserve(n + uri.length + 64);
      changed = true;
      out.put(p + copied, begin - copied);
      out.put_string(uri);
      copied = close;
      ++images;
    }
    i = close;
  }
  if (!changed) return;
  out.put(p + copied, n - copied);
  out.finish(css);
}

// ---- The tag pass ----

FileResult PageDulmer::tags_process(String& text, int32_t word) {
  const bool apply = pass_ == 1;
  const char* p = text.data;
  const int n = text.length;
  // The apply pass collects the page anew only once a tag is replaced.
  PageBuffer out;
  bool edited = false;
  auto edit_begin = [&] {
    if (!edited) out.reserve(n + n / 8 + 64);
    edited = true;
  };
  String value, path, replacement, suffix, media, style;
  HTMLTag tag;
  int32_t pos = 0, last = 0;
  int svg_depth = 0;
  const bool style_attributes = apply && !(word & kDulmNoImages);
  html_scan::TagSpan span;
  while (pos < n) {
    html_scan::scan(p, n, pos, &span);
    if (span.tag_start < 0) break;
    pos = span.next;
    // Most tags matter to no step: only their name is read.
    if (!tag_may_matter(p + span.inner_begin, span.inner_end - span.inner_begin, style_attributes)) continue;
    tag.parse(p + span.inner_begin, span.inner_end - span.inner_begin);
    tag.start = span.tag_start;
    const String& name = tag.name;
    if (equals_nocase(name, "svg"))
      ++svg_depth;
    else if (equals_nocase(name, "/svg") && svg_depth > 0)
      --svg_depth;

    if (name_is(name, "style") && !tag.self_closing) {
      // A style block's content is style text up to its end tag, not
      // markup; its url() references become data URIs, the tag itself
      // stays as written.
      int end = html_scan::find_nocase(p, n, pos, "</style", 7);
      if (end >= 0 && apply && !(word & kDulmNoImages)) {
        style.assign(p + pos, end - pos);
        int images_before = images;
        css_urls_embed(style);
        if (images != images_before) {
          edit_begin();
          out.put(p + last, pos - last);
          out.put_string(style);
          last = end;
        }
      }
      pos = end < 0 ? n : end;
      continue;
    }

    bool rewrite = false;      // the tag is written anew
    bool keep_case = false;    // ... with the names as written
    bool block = false;        // the tag is replaced by `replacement`
    bool remove = false;       // the tag goes
    suffix.clear_keep_buffer();

    if (!(word & kDulmNoImages) && name_is(name, "img")) {
      if (String* src = tag.attribute_find("src")) {
        if (apply) {
          if (image_embed(*src, &value)) {
            String::swap(*src, value);
            rewrite = true;
            ++images;
          }
        } else {
          reference_resolve(*src, &path);
          if (newer_resource_) return kFileSuccess;
        }
      }
    } else if (!(word & kDulmNoStylesheets) && name_is(name, "link")) {
      const String* rel = tag.attribute_find("rel");
      if (rel && equals_nocase(*rel, "stylesheet")) {
        tag.attribute_value(&value, "href");
        if (apply) {
          media.clear_keep_buffer();
          if (const String* m = tag.attribute_find("media")) {
            media.assign_string(*m);
            attr_value_quote_if_needed(media);
            media.insert_space(0, 7);
            std::memcpy(media.data, " media=", 7);
          }
          if (stylesheet_embed(value, &replacement, media)) {
            block = true;
            ++stylesheets;
          }
        } else {
          reference_resolve(value, &path);
          if (newer_resource_) return kFileSuccess;
        }
      }
    } else if (!(word & kDulmNoScripts) && name_is(name, "script")) {
      const String* src = tag.attribute_find("src");
      if (src && src->length > 0) {
        if (apply) {
          value.assign_string(*src);
          if (script_embed(value, &suffix)) {
            tag.attribute_remove("src");
            rewrite = true;
            ++scripts;
          }
        } else {
          reference_resolve(*src, &path);
          if (newer_resource_) return kFileSuccess;
        }
      }
    } else if (name_is(name, "meta")) {
      const String* meta_name = tag.attribute_find("name");
      const String* content = tag.attribute_find("content");
      if (meta_name && content && name_is(*meta_name, "pravix")) {
        word |= meta_switch_bits(*content);
        if (all_features_off(word)) return kPageDisabled;
        if (apply) remove = true;
      }
    }

    if (apply && !(word & kDulmNoImages) && !remove && !block) {
      if (String* style_value = tag.attribute_find("style")) {
        style.assign_string(*style_value);
        int images_before = images;
        css_urls_embed(style);
        if (images != images_before) {
          String::swap(*style_value, style);
          rewrite = true;
          keep_case = svg_depth > 0;
        }
      }
    }

    if (rewrite || block || remove) {
      if (rewrite) {
        replacement.clear_keep_buffer();
        tag.write_quoted(&replacement, keep_case);
        replacement.append_string(suffix);
      } else if (remove) {
        replacement.clear_keep_buffer();
      }
      // Everything from the last replaced tag up to this one stays.
      edit_begin();
      out.put(p + last, tag.start - last);
      out.put_string(replacement);
      last = pos;
    }

    if (name_is(name, "script")) {
      // A script's body is script, not markup: the scan goes on at its end
      // tag.
      int end = html_scan::find_nocase(p, n, pos, "</script", 8);
      pos = end < 0 ? n : end;
    }
  }
  if (!apply) return kPageUnchanged;
  if (edited) {
    out.put(p + last, n - last);
    out.finish(text);
  }
  html_page_minify(text, word);
  return kFileSuccess;
}

// ---- Pages ----

FileResult PageDulmer::page_dulm(String& text, int32_t word, const char16_t* path) {
  if (all_features_off(word)) return kPageDisabled;
  newer_resource_ = false;
  code_page_ = html_code_page_detect(text);
  if (code_page_ == 1200 || code_page_ == 1201) {
    String ascii;
    if (html_utf16_page_to_ascii(text, &ascii)) text.take(ascii);
    code_page_ = 1252;
  }
  // The table starts empty for each page; its chains are kept.
  if (resources_.chain_count() != 626)
    resources_.reset_buckets(626);
  else
    while (resources_.remove_first()) {
    }
  int length = text.length;
  if (!(word & kDulmForce)) {
    pass_ = 0;
    FileResult result = tags_process(text, word);
    if (result != kFileSuccess) return result;
    // A resource changed: the page gets a new date, which its output takes
    // (while a plan is made, the plan does it).
    if (!planning_) file_touch_w(path);
  }
  pass_ = 1;
  FileResult result = tags_process(text, word);
  if (result != kFileSuccess) return result;
  if (text.length == length && !(word & kDulmTestMode)) text.append_char(' ');
  return kFileSuccess;
}

void PageDulmer::page_plan(const char16_t* path, int32_t word, const FileInfo* info, PagePlan* plan) {
  plan->result = kFileSuccess;
  plan->touch = plan->write = plan->dates = plan->ordered = false;
  plan->images = plan->stylesheets = plan->scripts = 0;
  counters_clear();
  newer_resource_ = false;
  page_resource_met_ = false;
  String& text = plan->text;
  FileResult result = file_load_w(path, &text);
  if (result != kFileSuccess) {
    plan->result = result;
    return;
  }

  // The output: the page's place below the Input Folder, taken below the
  // Output Folder (joined, so that names keep their blanks).
  String page_path, rest;
  page_path.assign_wide(path);
  rest = page_path;
  if (!path_is_in_folder_w(&rest, input_root_)) path_folder_remove_w(&rest);
  path_join_w(&plan->output, output_root_.w_str(), rest.w_str());

  FileInfo own;
  if (!info) {
    if (own.lookup_w(page_path, true))
      info = &own;
    else
      word |= kDulmForce;
  }
  FileInfo existing;
  bool output_exists = dulm_output_lookup(plan->output, &existing);
  if (!output_exists || (info && file_date_compare(info->modified, existing.modified) != 0)) word |= kDulmForce;

  planning_ = true;
  result = page_dulm(text, word, path);
  planning_ = false;
  plan->touch = newer_resource_;
  plan->images = images;
  plan->stylesheets = stylesheets;
  plan->scripts = scripts;
  if (speculative_ && page_resource_met_) {
    // What this page finds of another page depends on the pages before it.
    plan->ordered = true;
    return;
  }
  if (result == kPageDisabled) {
    if (!(word & kDulmForce) && !newer_resource_) {
      plan->result = kPageDisabled;
      return;
    }
    // The page's own text, unchanged.
    result = file_load_w(path, &text);
    plan->result = result == kFileSuccess ? kPageCopiedByMeta : result;
    plan->write = plan->dates = result == kFileSuccess;
  } else if (result == kFileSuccess) {
    plan->dates = true;
    if (output_exists && file_content_equals_string_w(plan->output.w_str(), text))
      plan->result = kPageUnchanged;
    else
      plan->write = true;
  } else {
    plan->result = result;
  }
}

FileResult PageDulmer::page_commit(const char16_t* path, const FileInfo* info, PagePlan& plan) {
  if (plan.touch) file_touch_w(path);
  if (plan.write) {
    FileResult saved = file_save_string_w(plan.output.w_str(), plan.text);
    if (saved != kFileSuccess) return saved;
  }
  if (plan.dates) {
    // The output takes the page's dates (taken again when the page was just
    // given a new one); a failure here is not the page's.
    FileInfo own;
    if (plan.touch || !info) {
      String page_path;
      page_path.assign_wide(path);
      info = own.lookup_w(page_path, true) ? &own : nullptr;
    }
    if (info) dulm_times_copy(*info, plan.output.w_str());
  }
  return plan.result;
}

FileResult PageDulmer::page_file_dulm(const char16_t* path, int32_t word, const FileInfo* info) {
  PagePlan plan;
  page_plan(path, word, info, &plan);
  return page_commit(path, info, plan);
}
