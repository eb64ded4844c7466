// The page dulmer's resources: how a page's references resolve to files of
// the Input Folder, and how images, linked style sheets, external scripts and
// the url()s of style sheets are read and folded into the page. The tag
// pass and the pages themselves are in tw_page_dulmer.cpp.
#include "dulm/tw_page_dulmer.h"
#include "dulm/tw_dulm_record.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "core/tw_codepage_convert.h"
#include "core/tw_html_escape.h"
#include "draw/tw_image.h"
#include "dulm/tw_css.h"
#include "dulm/tw_css_references.h"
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

bool contains_nocase(const String& s, const char* lower_text) {
  return html_scan::find_nocase(s.data, s.length, 0, lower_text, static_cast<int>(std::strlen(lower_text))) >= 0;
}

// The reference (UTF-16, "\" separators) as a path relative to the Input
// Folder, the way a browser resolves it: against the page's folder (base,
// empty or ending in "\"), or against the Input Folder itself when it
// begins with a separator; empty, "." and ".." components resolved. False
// when it climbs out of the folder, names the folder itself, names another
// host ("//host/...") or holds a ":" (a drive or a scheme that character
// references spelled out). The private-use characters that stand for bytes
// of Linux names are taken as the characters they are.
bool reference_relative_get(const String& wide, const std::u16string& base, String* relative) {
  const char16_t* p = wide.w_str();
  int n = wide.length_wide();
  for (int i = 0; i < n; ++i)
    if (p[i] == u':') return false;
  if (n >= 2 && p[0] == u'\\' && p[1] == u'\\') return false;
  std::u16string out;
  std::u16string text;
  if (n == 0 || p[0] != u'\\') text = base;
  text.append(p, static_cast<size_t>(n));
  p = text.data();
  n = static_cast<int>(text.size());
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
    for (int k = 0; k < length; ++k) {
      char16_t c = part[k];
      if (c >= 0xF000 && c <= 0xF0FF) {
        // Its three UTF-8 bytes, each as the file layer shows a byte.
        char bytes[4];
        int count = utf8_encode(c, bytes);
        for (int b = 0; b < count; ++b)
          out.push_back(static_cast<char16_t>(0xF000 + static_cast<unsigned char>(bytes[b])));
      } else {
        out.push_back(c);
      }
    }
  }
  if (out.empty()) return false;
  relative->assign_wide(out.data(), static_cast<int>(out.size()));
  return true;
}

bool is_page_path(const String& path) {
  return path_extension_is_w(path, u"htm") || path_extension_is_w(path, u"html") || path_extension_is_w(path, u"php");
}

bool same_date_time(const FileDate& a, const FileDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

}  // namespace

void PageDulmer::page_folder_set(const char16_t* path) {
  page_folder_.clear();
  String rest;
  rest.assign_wide(path);
  if (!path_is_in_folder_w(&rest, input_root_)) return;
  const char16_t* p = rest.w_str();
  int n = rest.length_wide();
  while (n > 0 && p[n - 1] != u'\\') --n;
  page_folder_.assign(p, static_cast<size_t>(n));
}

const PageDulmer::Resolved* PageDulmer::reference_lookup(const String& reference) {
  // A reference with a scheme or a drive is not a file of the site.
  if (std::memchr(reference.c_str(), ':', static_cast<size_t>(reference.length))) return nullptr;
  if (reference.length == 0) return nullptr;
  // The pages of a folder mostly reference the same files: what a text
  // resolves to from a folder is worked out once per run.
  std::string& key = resolved_key_;
  key.clear();
  uint32_t sizes[2] = {static_cast<uint32_t>(page_folder_.size()), static_cast<uint32_t>(code_page_)};
  key.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
  key.append(reinterpret_cast<const char*>(page_folder_.data()), page_folder_.size() * sizeof(char16_t));
  key.append(reference.data, static_cast<size_t>(reference.length));
  auto hit = resolved_.find(key);
  const Resolved* resolved;
  if (hit != resolved_.end()) {
    resolved = &hit->second;
  } else {
    Resolved made;
    made.valid = reference_path_get(reference, &made.path, &made.relative);
    // The pages of a folder come together, so a thousand texts cover what
    // the next pages reference (each thread of a run keeps its own).
    constexpr size_t kKeptReferences = 1024;
    if (resolved_.size() >= kKeptReferences) resolved_.clear();
    resolved = &resolved_.emplace(key, std::move(made)).first->second;
  }
  return resolved->valid ? resolved : nullptr;
}

void PageDulmer::reference_note(const String& reference) {
  if (const Resolved* resolved = reference_lookup(reference))
    page_files_.emplace_back(resolved->relative.w_str(), static_cast<size_t>(resolved->relative.length_wide()));
}

bool PageDulmer::reference_resolve(const String& reference, String* path) {
  const Resolved* resolved = reference_lookup(reference);
  if (!resolved) return false;
  path->assign_string(resolved->path);
  // The redo check resolves the page's own references only.
  if (pass_ == 0)
    page_files_.emplace_back(resolved->relative.w_str(), static_cast<size_t>(resolved->relative.length_wide()));

  bool added = false;
  Pravix_Resource* resource = resources_.find_or_add_value(*path, &added);
  if (added) {
    *resource = resource_state(*path, resolved->relative);
    if (resource->changed) newer_resource_ = true;
  }
  return resource->usable;
}

bool PageDulmer::recorded_files_unchanged(const DulmRecordPage& entry, const DulmRecord& record) {
  // The pages of a site share a few lists: each is looked at once a run
  // (what a file is stays the same for the run).
  if (lists_checked_.size() != record.lists.size()) lists_checked_.assign(record.lists.size(), 0);
  int8_t& checked = lists_checked_[entry.files];
  if (checked) return checked > 0;
  String path, relative;
  checked = 1;
  for (uint32_t id : record.lists[entry.files]) {
    const std::u16string& name = record.names[id];
    relative.assign_wide(name.data(), static_cast<int>(name.size()));
    // What a page finds of another page depends on the pages before it.
    if (is_page_path(relative)) {
      checked = -1;
      break;
    }
    path_join_w(&path, input_root_.w_str(), relative.w_str());
    if (resource_state(path, relative).changed) {
      checked = -1;
      break;
    }
  }
  return checked > 0;
}

bool PageDulmer::reference_path_get(const String& reference, String* path, String* relative) const {
  String wide;
  if (!multibyte_to_wide(reference.data, reference.length, &wide, code_page_)) return false;
  wide.replace_wchar(u'/', u'\\');
  html_entities_decode_to_wide(wide, 1200);
  // Taken as a browser takes it: against the page's own folder, or the
  // Input Folder for a reference that begins with "/"; one that would lead
  // out of the folder is not resolved.
  if (!reference_relative_get(wide, page_folder_, relative)) return false;
  path_join_w(path, input_root_.w_str(), relative->w_str());
  return path_is_valid_w(*path, 0);
}

FileResult PageDulmer::resource_read(const String& path, int64_t limit, String* out) {
  String relative = path;
  if (!input_index_ || !path_is_in_folder_w(&relative, input_root_)) {
    // Without a listing the file is found as the file layer finds it.
    FileInfo info;
    if (info.lookup_w(path, true) && info.size > limit) return kFileTooLarge;
    FileResult result = file_load_w(path.w_str(), out);
    if (result == kFileSuccess && out->length > limit) return kFileTooLarge;
    return result;
  }
  const FileInfo* entry =
      input_index_->find(std::u16string(relative.w_str(), static_cast<size_t>(relative.length_wide())));
  if (!entry) return kFileNotFound;
  if (entry->size > limit) return kFileTooLarge;
  // The entry's own name, which a reference in another case leads to.
  return dulm_file_read(entry->name.w_str(), entry->size, limit, out);
}

const FileInfo* PageDulmer::input_entry(const String& path, const std::u16string& relative, FileInfo* found) {
  if (input_index_) {
    const FileInfo* entry = input_index_->find(relative);
    return entry && !(entry->user & kDulmEntryErrorMask) ? entry : nullptr;
  }
  if (!found->lookup_w(path, true)) return nullptr;
  // A file reached through a symbolic link that leads out of the Input
  // Folder is not the site's.
  std::u16string real;
  size_t root = static_cast<size_t>(input_real_.length_wide());
  bool inside = windows_path_real(path.w_str(), &real) && real.size() > root &&
                file_names_equal_nocase(real.data(), root, input_real_.w_str(), root);
  found->user = inside ? 0 : kDulmEntryOutside;
  return found;
}

Pravix_Resource PageDulmer::resource_state(const String& path, const String& relative) {
  std::u16string key(path.w_str(), static_cast<size_t>(path.length_wide()));
  auto hit = known_.find(key);
  if (hit != known_.end()) return hit->second;
  // (Pages are never kept, so a page is always met here.)
  bool page = is_page_path(path);
  Pravix_Resource state;
  std::u16string rel(relative.w_str(), static_cast<size_t>(relative.length_wide()));
  FileInfo own;
  const FileInfo* input = input_entry(path, rel, &own);
  bool exists = input != nullptr;
  state.usable = exists && !input->is_folder() && !(input->user & kDulmEntryOutside);
  // The resource's copy in the Output Folder from the previous run. Pages
  // are written while the run goes, so theirs is looked at now.
  const FileInfo* output = nullptr;
  FileInfo copy_info;
  if (state.usable) {
    if (output_index_ && !page) {
      output = output_index_->find(rel);
      if (output && (output->user & kDulmEntryErrorMask)) output = nullptr;
    } else {
      String copy;
      path_join_w(&copy, output_root_.w_str(), relative.w_str());
      if (copy_info.lookup_w(copy, true)) output = &copy_info;
    }
  }
  if (!output)
    state.changed = false;
  else
    state.changed = !exists || !same_date_time(input->modified, output->modified);
  if (page) {
    page_resource_met_ = true;
  } else {
    constexpr size_t kKeptStates = 4096;
    if (known_.size() >= kKeptStates) known_.clear();
    known_.emplace(std::move(key), state);
  }
  return state;
}

bool PageDulmer::image_embed(const String& reference, String* out) {
  String made;
  const String* uri = image_uri(reference, &made);
  if (!uri) return false;
  if (uri == &made)
    String::swap(*out, made);
  else
    out->assign_string(*uri);
  return true;
}

const String* PageDulmer::image_uri(const String& reference, String* scratch) {
  String path, bytes;
  if (!reference_resolve(reference, &path)) return nullptr;
  // An image met before in the run is the same file now: pages are the only
  // files a run changes while it goes, and they are not kept.
  std::u16string key(path.w_str(), static_cast<size_t>(path.length_wide()));
  const bool page = is_page_path(path);
  DulmKept& kept = *kept_;
  if (!page) {
    std::lock_guard<std::mutex> lock(kept.mutex);
    auto hit = kept.uris.find(key);
    if (hit != kept.uris.end()) return hit->second;
  }
  // The size is known before the file is read: a large image is not read.
  bool made = resource_read(path, image_size_limit, &bytes) == kFileSuccess;
  if (made) {
    // JPEG, PNG and GIF files go in byte for byte; other formats the image
    // library reads go in as PNG; the rest stays linked. The image library
    // is entered by one thread at a time.
    static std::mutex image_library;
    std::lock_guard<std::mutex> lock(image_library);
    made = image_data_uri_make(bytes, scratch, 0, 100, 0, nullptr);
  }
  constexpr int64_t kKeptBytes = 16 << 20;
  if (!page) {
    std::lock_guard<std::mutex> lock(kept.mutex);
    // Another thread may have made the same URI meanwhile.
    auto hit = kept.uris.find(key);
    if (hit != kept.uris.end()) return hit->second;
    if (!made) {
      kept.uris.emplace(std::move(key), nullptr);
      return nullptr;
    }
    auto text = kept.uri_texts.find(std::string_view(scratch->data, static_cast<size_t>(scratch->length)));
    if (text != kept.uri_texts.end()) {
      kept.uris.emplace(std::move(key), text->second.get());
      return text->second.get();
    }
    if (kept.uri_bytes + scratch->length <= kKeptBytes) {
      kept.uri_bytes += scratch->length;
      auto entry = std::make_unique<String>();
      String::swap(*entry, *scratch);
      const String* uri = entry.get();
      kept.uri_texts.emplace(std::string_view(uri->data, static_cast<size_t>(uri->length)), std::move(entry));
      kept.uris.emplace(std::move(key), uri);
      return uri;
    }
  }
  return made ? scratch : nullptr;
}

bool PageDulmer::script_embed(const String& src, String* out) {
  if (std::memchr(src.c_str(), '/', static_cast<size_t>(src.length))) return false;
  String path;
  if (!reference_resolve(src, &path)) return false;
  if (resource_read(path, kPageSizeLimit, out) != kFileSuccess) return false;
  // A script that holds its own end tag would end early inside the page.
  return !contains_nocase(*out, "</script");
}

bool PageDulmer::stylesheet_embed(const String& href, String* out, const String& media) {
  String read;
  const String* sheet = stylesheet_text(href, &read);
  if (!sheet) return false;
  out->clear_keep_buffer();
  out->reserve(sheet->length + media.length + 32);
  out->append("<style", 6);
  out->append_string(media);
  out->append(">\r\n", 3);
  out->append_string(*sheet);
  out->append("\r\n</style>\r\n", 12);
  return true;
}

const String* PageDulmer::stylesheet_text(const String& href, String* scratch) {
  String path;
  String& css = *scratch;
  if (!reference_resolve(href, &path)) return nullptr;
  // A sheet met before in the run is the same text now (pages are the only
  // files a run changes while it goes, and they are not kept), with the
  // same images embedded.
  std::u16string key(path.w_str(), static_cast<size_t>(path.length_wide()));
  const bool page = is_page_path(path);
  DulmKept& kept = *kept_;
  {
    std::lock_guard<std::mutex> lock(kept.mutex);
    auto hit = kept.sheets.find(key);
    if (hit != kept.sheets.end()) {
      const DulmKept::Sheet& found = hit->second;
      if (found.images < 0) return nullptr;
      images += found.images;
      if (found.relative && sheet_rebase(href, *found.css, scratch)) return scratch;
      return found.css;
    }
  }
  int images_before = images;
  bool usable = resource_read(path, kPageSizeLimit, &css) == kFileSuccess &&
                // A sheet that holds "</style" would end its block early
                // inside the page.
                !contains_nocase(css, "</style");
  if (usable) {
    // A browser takes the sheet's url() references against the sheet's
    // own folder.
    std::u16string page_folder = page_folder_;
    page_folder_set(path.w_str());
    css_urls_embed(css);
    page_folder_ = std::move(page_folder);
    if (too_large_) return nullptr;
  }
  // Whether it holds references relative to itself.
  const bool relative = usable && css_has_relative_references(css.data, css.length);
  const String* sheet = &css;  // the sheet's text, kept or read now
  constexpr int64_t kKeptBytes = 16 << 20;
  if (!page) {
    std::lock_guard<std::mutex> lock(kept.mutex);
    // Another thread may have kept the same sheet meanwhile: this text is
    // the same.
    if (!kept.sheets.count(key)) {
      const String* text = nullptr;
      if (usable) {
        auto same = kept.sheet_texts.find(std::string_view(css.data, static_cast<size_t>(css.length)));
        if (same != kept.sheet_texts.end()) {
          text = same->second.get();
        } else if (kept.sheet_bytes + css.length <= kKeptBytes) {
          kept.sheet_bytes += css.length;
          auto entry = std::make_unique<String>();
          String::swap(*entry, css);
          text = entry.get();
          kept.sheet_texts.emplace(std::string_view(text->data, static_cast<size_t>(text->length)), std::move(entry));
        }
      }
      if (text || !usable) {
        DulmKept::Sheet& entry = kept.sheets[key];
        entry.images = usable ? images - images_before : -1;
        entry.relative = relative;
        entry.css = text;
        if (text) sheet = text;
      }
    }
  }
  if (!usable) return nullptr;
  if (relative && sheet_rebase(href, *sheet, scratch)) return scratch;
  return sheet;
}

bool PageDulmer::sheet_rebase(const String& href, const String& css, String* out) const {
  // In the page the sheet's text is taken relative to the page: what it
  // left linked is put behind the sheet's folder as the page names it.
  String folder = css_href_folder(href, code_page_);
  return folder.length > 0 && css_references_rebase(css.data, css.length, folder, out);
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
    if (const String* data_uri = image_uri(value, &uri)) {
      if (static_cast<int64_t>(out.length()) + (begin - copied) + data_uri->length + (n - close) > kPageSizeLimit) {
        // The text would outgrow what one page may take: the page fails.
        too_large_ = true;
        return;
      }
      if (!changed) out.reserve(n + data_uri->length + 64);
      changed = true;
      out.put(p + copied, begin - copied);
      out.put_string(*data_uri);
      copied = close;
      ++images;
    }
    i = close;
  }
  if (!changed) return;
  out.put(p + copied, n - copied);
  out.finish(css);
}
