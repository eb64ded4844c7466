// The page dulmer: the output index, the tag pass that rewrites a page's
// tags and folds its resources in, and the pages themselves (whether one
// must be redone, dulming it and writing it). How references resolve and
// resources are read is in tw_page_dulmer_resources.cpp.
#include "dulm/tw_page_dulmer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "core/tw_codepage_convert.h"
#include "core/tw_html_escape.h"
#include "draw/tw_image.h"
#include "dulm/tw_css.h"
#include "dulm/tw_css_references.h"
#include "dulm/tw_dulm_record.h"
#include "dulm/tw_html.h"
#include "dulm/tw_html_scan.h"
#include "dulm/tw_page_buffer.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/file_tree.h"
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

char* dulm_read_grow(void* user, size_t used, size_t size) {
  auto* s = static_cast<String*>(user);
  if (size > 0x3FFFFFF0u) return nullptr;
  s->set_length(static_cast<int>(used));
  return s->reserve(static_cast<int>(size)) ? s->data : nullptr;
}

// Whether a tag (its text between "<" and ">") can matter to the tag pass:
// its name is one the pass looks at, or (with style_attributes) it may
// carry a style attribute. The name is read as the tag parser reads it.
bool tag_may_matter(const char* t, int n, bool style_attributes, bool textarea) {
  int b = html_scan::skip_ws(t, n, 0);
  int e = b;
  while (e < n && !html_scan::is_ws(t[e]) && t[e] != '>') ++e;
  if (e > b && t[e - 1] == '/' && (e == n || t[e] == '>')) --e;
  int length = e - b;
  if (textarea && length == 8 && html_scan::find_nocase(t, b + 8, b, "textarea", 8) == b) return true;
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

// A tag writer's sink into the page buffer that notes where one value (a
// token) goes.
struct TokenSink {
  PageBuffer& out;
  const char* token;
  int at = -1;
  void put(const char* bytes, int n) {
    if (bytes == token) at = out.length();
    out.put(bytes, n);
  }
  void put_char(char c) { out.put_char(c); }
};

// Counts the bytes a tag writer would put, so that a rewritten tag is
// measured against the page's size limit before it is written.
struct PageDulmerByteCount {
  int64_t n = 0;
  void put(const char*, int k) {
    if (k > 0) n += k;
  }
  void put_char(char) { ++n; }
};

// How many pages the page dulmers of this process have read to plan them.
std::atomic<int64_t> g_pages_read{0};

}  // namespace

int64_t dulm_pages_read() { return g_pages_read.load(std::memory_order_relaxed); }

bool dulm_output_lookup(const String& path, FileInfo* info) {
  if (!info->lookup_w(path, true)) return false;
  String name;
  path_name_w(path, &name);
  return name.length_wide() == info->name.length_wide() &&
         std::memcmp(name.w_str(), info->name.w_str(), sizeof(char16_t) * name.length_wide()) == 0;
}

FileResult dulm_file_read(const char16_t* path, int64_t size_hint, int64_t limit, String* out) {
  out->clear_keep_buffer();
  size_t length = 0;
  if (size_hint < 0) size_hint = 0;
  BOOL ok = file_read_whole(path, static_cast<uint64_t>(size_hint), static_cast<uint64_t>(limit), dulm_read_grow, out,
                            &length);
  DWORD error = GetLastError();
  if (!ok) {
    out->clear_keep_buffer();
    SetLastError(error);
    switch (error) {
      case ERROR_FILE_NOT_FOUND: return kFileNotFound;
      case ERROR_PATH_NOT_FOUND: return kFileFolderNotFound;
      case ERROR_ACCESS_DENIED: return kFileAccessDenied;
      case ERROR_FILE_TOO_LARGE: return kFileTooLarge;
      case ERROR_INVALID_NAME: return kFileInvalidName;
      default: return kFileReadFailed;
    }
  }
  out->set_length(static_cast<int>(length));
  return kFileSuccess;
}

namespace {
// Paths compared with every letter folded as file names fold: <0, 0, >0.
int dulm_index_fold_compare(std::u16string_view a, std::u16string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i], y = b[i];
    if (x == y) continue;
    x = file_name_char_upper(x);
    y = file_name_char_upper(y);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
}  // namespace

void DulmIndex::build(const std::vector<FileInfo>& files, const String& root, bool fold) {
  files_ = &files;
  fold_ = fold;
  skip_ = root.length_wide();
  if (skip_ > 0 && root.w_str()[skip_ - 1] != u'\\') ++skip_;
  order_.clear();
  order_.reserve(files.size());
  for (size_t k = 0; k < files.size(); ++k)
    if (files[k].name.length_wide() > skip_) order_.push_back(static_cast<uint32_t>(k));
  std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    int c = dulm_index_fold_compare(relative_of(a), relative_of(b));
    return c < 0 || (c == 0 && a < b);
  });
}

std::u16string_view DulmIndex::relative_of(uint32_t k) const {
  const String& name = (*files_)[k].name;
  return std::u16string_view(name.w_str() + skip_, static_cast<size_t>(name.length_wide() - skip_));
}

size_t DulmIndex::lower_bound(std::u16string_view relative) const {
  auto at = std::lower_bound(order_.begin(), order_.end(), relative, [this](uint32_t k, std::u16string_view q) {
    return dulm_index_fold_compare(relative_of(k), q) < 0;
  });
  return static_cast<size_t>(at - order_.begin());
}

const FileInfo* DulmIndex::find_exact(std::u16string_view relative) const {
  for (size_t i = lower_bound(relative); i < order_.size(); ++i) {
    std::u16string_view name = relative_of(order_[i]);
    if (dulm_index_fold_compare(name, relative) != 0) break;
    if (name == relative) return &(*files_)[order_[i]];
  }
  return nullptr;
}

const FileInfo* DulmIndex::find(std::u16string_view relative) const {
  if (const FileInfo* exact = find_exact(relative)) return exact;
  if (!fold_) return nullptr;
  size_t i = lower_bound(relative);
  if (i < order_.size() && dulm_index_fold_compare(relative_of(order_[i]), relative) == 0)
    return &(*files_)[order_[i]];
  return nullptr;
}

bool dulm_times_copy(const FileInfo& source, const char16_t* target) {
  FILETIME accessed, modified;
  if (!file_date_to_filetime(source.modified, &modified)) return false;
  const FILETIME* access = file_date_to_filetime(source.accessed, &accessed) ? &accessed : nullptr;
  // One call for both times, by name.
  return file_times_set(target, access, &modified) != 0;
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

// ---- The tag pass ----

FileResult PageDulmer::tags_process(String& text, int32_t word) {
  const bool apply = pass_ == 1;
  const char* p = text.data;
  const int n = text.length;
  // The apply pass collects the page anew only once a tag is replaced.
  PageBuffer out;
  bool edited = false;
  // Sized for what the last edited page grew by, so that a page that
  // gains its images and sheets is not copied again each time the buffer
  // runs full.
  auto edit_begin = [&] {
    if (!edited) {
      int64_t want = std::max<int64_t>(n + n / 8 + 64, static_cast<int64_t>(n) * page_growth_);
      out.reserve(static_cast<int>(std::min<int64_t>(want, kPageSizeLimit)));
    }
    edited = true;
  };
  String value, path, replacement, suffix, media, style, token;
  HTMLTag tag;
  int32_t pos = 0, last = 0;
  int svg_depth = 0;
  const bool style_attributes = apply && !(word & kDulmNoImages);
  // In the one pass the embedded files go in as tokens (see PageEmbeds),
  // unless the page holds every byte a token could be marked with.
  if (apply && one_pass_)
    embeds_.begin(p, n);
  else
    embeds_.clear();
  bool tokens = embeds_.marker != 0;
  // Real bytes that go into the page beside the tokens must not hold the
  // marker.
  auto bytes_put = [&](const String& bytes) {
    if (tokens && std::memchr(bytes.c_str(), embeds_.marker, static_cast<size_t>(bytes.length)))
      embeds_.unusual = true;
  };
  html_scan::TagSpan span;
  // The files the redo check looks at, noted for the run's record (the
  // apply pass notes the references the check would resolve).
  page_files_.clear();
  // Whether the page at hand, with more bytes, would outgrow the limit.
  auto outgrows = [&](int64_t more) {
    if (static_cast<int64_t>(out.length()) + embeds_.extra + more + (n - pos) > kPageSizeLimit) too_large_ = true;
    return too_large_;
  };
  while (pos < n) {
    if (too_large_) return kPageTooLarge;
    html_scan::scan(p, n, pos, &span);
    if (span.tag_start < 0) break;
    pos = span.next;
    // A quote the tag left open may be closed by one the pass writes later
    // (a value it quotes), and the minifier then reads the tags apart from
    // this pass: such a page takes the two passes.
    if (tokens && span.unclosed_quote) embeds_.unusual = true;
    // Most tags matter to no step: only their name is read.
    if (!tag_may_matter(p + span.inner_begin, span.inner_end - span.inner_begin, style_attributes, tokens)) continue;
    tag.parse(p + span.inner_begin, span.inner_end - span.inner_begin);
    tag.start = span.tag_start;
    const String& name = tag.name;
    if (equals_nocase(name, "svg"))
      ++svg_depth;
    else if (equals_nocase(name, "/svg") && svg_depth > 0)
      --svg_depth;
    // The minifier copies a textarea's text as it stands, tags and all;
    // what it would make of a token there is not followed.
    if (tokens && name_is(name, "textarea")) embeds_.unusual = true;

    if (name_is(name, "style") && !tag.self_closing) {
      // A style block's content is style text up to its end tag, not
      // markup; its url() references become data URIs, the tag itself
      // stays as written.
      int end = html_scan::find_nocase(p, n, pos, "</style", 7);
      if (end >= 0 && apply && !(word & kDulmNoImages)) {
        style.assign(p + pos, end - pos);
        int images_before = images;
        css_urls_embed(style);
        if (too_large_ || (images != images_before && outgrows((pos - last) + style.length)))
          return kPageTooLarge;
        if (images != images_before) {
          edit_begin();
          out.put(p + last, pos - last);
          bytes_put(style);
          out.put_string(style);
          last = end;
        }
      }
      pos = end < 0 ? n : end;
      continue;
    }

    bool rewrite = false;      // the tag is written anew
    bool keep_case = false;    // ... with the names as written
    bool block = false;        // the tag is replaced by the sheet's style block
    bool remove = false;       // the tag goes
    // The image's data URI, written in the place of the src value (the tag
    // keeps its own value; the URI stays where the run keeps it).
    int src_index = -1;
    const String* data_uri = nullptr;
    // The text of the linked sheet whose style block takes the tag's place.
    const String* sheet_text = nullptr;
    suffix.clear_keep_buffer();

    if (!(word & kDulmNoImages) && name_is(name, "img")) {
      if (String* src = tag.attribute_find("src")) {
        if (apply) {
          reference_note(*src);
          if ((data_uri = image_uri(*src, &value)) != nullptr) {
            for (int a = 0; a < tag.attribute_count() && src_index < 0; ++a)
              if (&tag.attribute_at(a).value == src) src_index = a;
            rewrite = true;
            ++images;
            if (tokens) {
              if (uri_token_make(data_uri, &value, &token))
                data_uri = &token;
              else
                embeds_.unusual = true;
            }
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
          reference_note(value);
          media.clear_keep_buffer();
          if (const String* m = tag.attribute_find("media")) {
            media.assign_string(*m);
            attr_value_quote_if_needed(media);
            media.insert_space(0, 7);
            std::memcpy(media.data, " media=", 7);
          }
          if ((sheet_text = stylesheet_text(value, &replacement)) != nullptr) {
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
          reference_note(*src);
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
          bytes_put(style);
          String::swap(*style_value, style);
          rewrite = true;
          keep_case = svg_depth > 0;
        }
      }
    }

    if (rewrite || block || remove) {
      int64_t size = 0;  // of what takes the tag's place
      if (rewrite) {
        PageDulmerByteCount count;
        html_scan::tag_write(tag, count, false, keep_case, src_index, data_uri);
        size = count.n + suffix.length;
      } else if (sheet_text) {
        size = 6 + media.length + 3 + sheet_text->length + 12;
      }
      // Everything from the last replaced tag up to this one stays.
      bool fits = !outgrows((tag.start - last) + size);
      if (fits) {
        edit_begin();
        out.put(p + last, tag.start - last);
        if (rewrite) {
          if (data_uri == &token) {
            TokenSink sink{out, token.data};
            html_scan::tag_write(tag, sink, false, keep_case, src_index, data_uri);
            embeds_.spans.back().at = sink.at;
          } else {
            html_scan::tag_write(tag, out, false, keep_case, src_index, data_uri);
          }
          if (tokens && suffix.length > 0 &&
              embeds_.add(PageEmbeds::kScript, nullptr, &suffix, out.length(), &token)) {
            out.put_string(token);
          } else {
            bytes_put(suffix);
            out.put_string(suffix);
          }
        } else if (sheet_text) {
          out.put("<style", 6);
          out.put_string(media);
          out.put(">\r\n", 3);
          // A sheet the run keeps stands for itself; one read for this page
          // is taken.
          const String* kept = sheet_text == &replacement ? nullptr : sheet_text;
          if (tokens && embeds_.add(PageEmbeds::kSheet, kept, &replacement, out.length(), &token)) {
            out.put_string(token);
          } else {
            bytes_put(*sheet_text);
            out.put_string(*sheet_text);
          }
          out.put("\r\n</style>\r\n", 12);
        }
      }
      if (!fits) return kPageTooLarge;
      last = pos;
    }

    if (name_is(name, "script")) {
      // A script's body is script, not markup: the scan goes on at its end
      // tag.
      int end = html_scan::find_nocase(p, n, pos, "</script", 8);
      // The minifier's script runs to "</script>": one that ends otherwise
      // may take in more of the page, tokens and all.
      if (tokens && end >= 0 && (end + 8 >= n || p[end + 8] != '>')) embeds_.unusual = true;
      pos = end < 0 ? n : end;
    }
  }
  if (too_large_) return kPageTooLarge;
  if (!apply) return kPageUnchanged;
  if (edited) {
    out.put(p + last, n - last);
    // What the next page's buffer is sized for (at most a few times its
    // text: a page that embeds one file many times says little of the next).
    int64_t growth = n > 0 ? out.length() / n + 1 : 1;
    page_growth_ = static_cast<int32_t>(std::min<int64_t>(growth, 16));
    if (!embeds_.spans.empty()) {
      String compact;
      out.finish(compact);
      page_embedded_finish(compact, word, text);
      embeds_.clear();
      return kFileSuccess;
    }
    out.finish(text);
  }
  embeds_.clear();
  html_page_minify(text, word, &kept_->css);
  return kFileSuccess;
}

bool PageDulmer::uri_token_make(const String* uri, String* scratch, String* token) {
  // What a minified tag does with the URI: quote it (for its "=" padding,
  // or a "/" at its end), or not; one holding a quote is written otherwise.
  const bool kept = uri != scratch;
  uint8_t quoting;
  auto known = kept ? uri_quoting_.find(uri) : uri_quoting_.end();
  if (known != uri_quoting_.end()) {
    quoting = known->second;
  } else {
    quoting = std::memchr(uri->c_str(), '"', static_cast<size_t>(uri->length))        ? 2
              : html_scan::value_needs_quotes(uri->data, uri->length) ? 1
                                                                       : 0;
    if (kept) uri_quoting_.emplace(uri, quoting);
  }
  if (quoting == 2) return false;
  // Where the token goes is known once the tag is written.
  return embeds_.add(PageEmbeds::kUri, kept ? uri : nullptr, scratch, -1, token, quoting == 1);
}

void PageDulmer::sheet_blocks_set() {
  String text;
  for (PageEmbeds::Span& span : embeds_.spans) {
    if (span.kind != PageEmbeds::kSheet || !span.minified) continue;
    const String& css = span.text();
    // The block as the minifier meets it.
    auto block_text = [&] {
      int start = span.lead_skipped ? html_scan::skip_ws(css.data, css.length, 0) : 0;
      text.clear_keep_buffer();
      if (!span.lead_skipped) text.append("\r\n", 2);
      text.append(css.data + start, css.length - start);
      text.append("\r\n", 2);
    };
    const String** slot = span.lead_skipped ? &span.lead_block : &span.block;
    if (!span.kept) {
      // A sheet made for this page: through the run's cache of style blocks.
      block_text();
      String& own = span.lead_skipped ? span.own_lead_block : span.own_block;
      const String& made = kept_->css.minified(text.data, text.length, own);
      *slot = &made;
      continue;
    }
    DulmKept& kept = *kept_;
    {
      std::lock_guard<std::mutex> lock(kept.mutex);
      auto at = kept.blocks.find(span.kept);
      if (at != kept.blocks.end() && (span.lead_skipped ? at->second.lead_made : at->second.whole_made)) {
        *slot = span.lead_skipped ? &at->second.lead : &at->second.whole;
        continue;
      }
    }
    block_text();
    css_minify(text);
    std::lock_guard<std::mutex> lock(kept.mutex);
    DulmKept::Blocks& blocks = kept.blocks[span.kept];
    bool& made = span.lead_skipped ? blocks.lead_made : blocks.whole_made;
    String& block = span.lead_skipped ? blocks.lead : blocks.whole;
    // Another thread may have made the same block meanwhile.
    if (!made) {
      String::swap(block, text);
      made = true;
    }
    *slot = &block;
  }
}

void PageDulmer::page_embedded_finish(const String& compact, int32_t word, String& text) {
  const bool minify = !(word & kDulmNoHtml) || !(word & kDulmNoCss);
  if (minify && !embeds_.unusual) {
    String minified;
    html_page_minify_embedded(compact, word, &kept_->css, &embeds_, &minified);
    if (!embeds_.unusual) {
      sheet_blocks_set();
      if (embeds_.expand(minified, &text)) return;
    }
  }
  // The two-pass way: the embedded bytes in the page, then minified there.
  embeds_.materialize(compact, &text);
  html_page_minify(text, word, &kept_->css);
}

// ---- Pages ----

FileResult PageDulmer::page_dulm(String& text, int32_t word, const char16_t* path) {
  page_files_end_ = 0;
  if (all_features_off(word)) return kPageDisabled;
  newer_resource_ = false;
  too_large_ = false;
  page_folder_set(path);
  code_page_ = html_code_page_detect(text);
  if ((code_page_ == 1200 || code_page_ == 1201) && text.length > kPageSizeLimit / 8) {
    // Each character may become a reference of up to eight bytes.
    return kPageTooLarge;
  }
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
    if (result == kPageUnchanged || result == kPageDisabled) page_files_end_ = result;
    if (result != kFileSuccess) return result;
    // A resource changed: the page gets a new date, which its output takes
    // (while a plan is made, the plan does it).
    if (!planning_) file_touch_w(path);
  }
  pass_ = 1;
  FileResult result = tags_process(text, word);
  // The check over this text would find what the apply pass found.
  if (result == kFileSuccess || result == kPageDisabled)
    page_files_end_ = result == kFileSuccess ? kPageUnchanged : kPageDisabled;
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
  plan->error = 0;
  plan->record_end = 0;
  plan->record_files.clear();
  plan->record_kept = nullptr;

  // The output: the page's place below the Input Folder, taken below the
  // Output Folder (joined, so that names keep their blanks).
  String page_path, rest;
  page_path.assign_wide(path);
  rest = page_path;
  const bool inside = path_is_in_folder_w(&rest, input_root_);
  if (!inside) path_folder_remove_w(&rest);
  path_join_w(&plan->output, output_root_.w_str(), rest.w_str());

  FileInfo own;
  if (!info) {
    if (own.lookup_w(page_path, true))
      info = &own;
    else
      word |= kDulmForce;
  }
  FileInfo existing;
  bool output_exists;
  if (output_index_) {
    const FileInfo* entry =
        output_index_->find_exact(std::u16string_view(rest.w_str(), static_cast<size_t>(rest.length_wide())));
    output_exists = entry && !(entry->user & kDulmEntryErrorMask) && !entry->is_folder();
    if (output_exists) existing = *entry;
  } else {
    output_exists = dulm_output_lookup(plan->output, &existing);
  }
  if (!output_exists || (info && file_date_compare(info->modified, existing.modified) != 0)) word |= kDulmForce;

  // A page the last run remembers, of the same identity, under the same
  // switches, none of whose referenced files changed: its check would end
  // as it ended then, without the page being read.
  std::u16string_view relative(rest.w_str(), static_cast<size_t>(rest.length_wide()));
  if (record_ && inside && info && info->identity && !(word & kDulmForce) && !all_features_off(word) &&
      record_->word == (word & (kDulmAllFeaturesOff | kDulmTestMode))) {
    const DulmRecordPage* entry = record_->find(relative);
    if (entry && entry->identity == info->identity && recorded_files_unchanged(*entry, *record_)) {
      plan->result = entry->end;
      plan->record_kept = entry;
      return;
    }
  }

  String& text = plan->text;
  g_pages_read.fetch_add(1, std::memory_order_relaxed);
  FileResult result = dulm_file_read(path, info ? info->size : 0, kPageSizeLimit, &text);
  if (result != kFileSuccess) {
    plan->result = result;
    if (result != kFileTooLarge) plan->error = GetLastError();
    return;
  }

  planning_ = true;
  result = page_dulm(text, word, path);
  planning_ = false;
  plan->touch = newer_resource_;
  // A page given a new date now has no identity the next run could know.
  if (page_files_end_ && inside && !newer_resource_ && !page_resource_met_) {
    plan->record_end = page_files_end_;
    plan->record_files.swap(page_files_);
  }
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
    result = dulm_file_read(path, info ? info->size : 0, kPageSizeLimit, &text);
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
  // The output takes the page's dates (taken again when the page was just
  // given a new one).
  FileInfo own;
  if (plan.dates && (plan.touch || !info)) {
    String page_path;
    page_path.assign_wide(path);
    info = own.lookup_w(page_path, true) ? &own : nullptr;
  }
  FILETIME accessed, modified;
  bool dated = plan.dates && info && file_date_to_filetime(info->modified, &modified);
  bool access_dated = dated && file_date_to_filetime(info->accessed, &accessed);
  if (plan.write) {
    // The new text replaces the output only once it is complete, with the
    // page's dates: a failed write leaves the old output, which the next
    // run finds out of date and does again.
    if (!file_replace_with_bytes(plan.output.w_str(), plan.text.data, static_cast<size_t>(plan.text.length),
                                 access_dated ? &accessed : nullptr, dated ? &modified : nullptr)) {
      plan.error = GetLastError();
      return kFileWriteFailed;
    }
  } else if (info && plan.dates) {
    // A failure here is not the page's.
    dulm_times_copy(*info, plan.output.w_str());
  }
  return plan.result;
}

FileResult PageDulmer::page_file_dulm(const char16_t* path, int32_t word, const FileInfo* info) {
  PagePlan plan;
  page_plan(path, word, info, &plan);
  return page_commit(path, info, plan);
}
