#include "dulm/tw_page_dulmer.h"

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

std::u16string page_dulmer_folded(const char16_t* p, size_t n) {
  std::u16string key(p, n);
  for (char16_t& c : key) c = file_name_char_upper(c);
  return key;
}

char* dulm_read_grow(void* user, size_t used, size_t size) {
  auto* s = static_cast<String*>(user);
  if (size > 0x3FFFFFF0u) return nullptr;
  s->set_length(static_cast<int>(used));
  return s->reserve(static_cast<int>(size)) ? s->data : nullptr;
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

// Counts the bytes a tag writer would put, so that a rewritten tag is
// measured against the page's size limit before it is written.
struct PageDulmerByteCount {
  int64_t n = 0;
  void put(const char*, int k) {
    if (k > 0) n += k;
  }
  void put_char(char) { ++n; }
};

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

void DulmIndex::build(const std::vector<FileInfo>& files, const String& root, bool fold) {
  exact.clear();
  folded.clear();
  int skip = root.length_wide();
  if (skip > 0 && root.w_str()[skip - 1] != u'\\') ++skip;
  exact.reserve(files.size());
  for (const FileInfo& file : files) {
    int n = file.name.length_wide();
    if (n <= skip) continue;
    const char16_t* rest = file.name.w_str() + skip;
    size_t rn = static_cast<size_t>(n - skip);
    exact.emplace(std::u16string(rest, rn), &file);
    if (fold) folded.emplace(page_dulmer_folded(rest, rn), &file);
  }
}

const FileInfo* DulmIndex::find(const std::u16string& relative) const {
  auto at = exact.find(relative);
  if (at != exact.end()) return at->second;
  if (folded.empty()) return nullptr;
  at = folded.find(page_dulmer_folded(relative.data(), relative.size()));
  return at == folded.end() ? nullptr : at->second;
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

// ---- Resources ----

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

bool PageDulmer::reference_resolve(const String& reference, String* path) {
  // A reference with a scheme or a drive is not a file of the site.
  if (std::memchr(reference.c_str(), ':', static_cast<size_t>(reference.length))) return false;
  if (reference.length == 0) return false;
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
  Resolved made;
  if (hit != resolved_.end()) {
    resolved = &hit->second;
  } else {
    made.valid = reference_path_get(reference, &made.path, &made.relative);
    resolved = &made;
    // The pages of a folder come together, so a thousand texts cover what
    // the next pages reference (each thread of a run keeps its own).
    constexpr size_t kKeptReferences = 1024;
    if (resolved_.size() >= kKeptReferences) resolved_.clear();
    resolved = &resolved_.emplace(key, std::move(made)).first->second;
  }
  if (!resolved->valid) return false;
  path->assign_string(resolved->path);

  bool added = false;
  Pravix_Resource* resource = resources_.find_or_add_value(*path, &added);
  if (added) {
    *resource = resource_state(*path, resolved->relative);
    if (resource->changed) newer_resource_ = true;
  }
  return resource->usable;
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
    if (hit != kept.uris.end()) return hit->second.length == 0 ? nullptr : &hit->second;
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
    if (hit != kept.uris.end()) return hit->second.length == 0 ? nullptr : &hit->second;
    if (!made || kept.uri_bytes + scratch->length <= kKeptBytes) {
      kept.uri_bytes += made ? scratch->length : 0;
      String& entry = kept.uris.emplace(std::move(key), String()).first->second;
      if (!made) return nullptr;
      String::swap(entry, *scratch);
      return &entry;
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
      if (found.relative && sheet_rebase(href, found.css, scratch)) return scratch;
      return &found.css;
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
    if (!kept.sheets.count(key) && kept.sheet_bytes + css.length <= kKeptBytes) {
      kept.sheet_bytes += usable ? css.length : 0;
      DulmKept::Sheet& entry = kept.sheets[key];
      entry.images = usable ? images - images_before : -1;
      entry.relative = relative;
      if (usable) {
        String::swap(entry.css, css);
        sheet = &entry.css;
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
  String value, path, replacement, suffix, media, style;
  HTMLTag tag;
  int32_t pos = 0, last = 0;
  int svg_depth = 0;
  const bool style_attributes = apply && !(word & kDulmNoImages);
  html_scan::TagSpan span;
  // Whether the page at hand, with more bytes, would outgrow the limit.
  auto outgrows = [&](int64_t more) {
    if (static_cast<int64_t>(out.length()) + more + (n - pos) > kPageSizeLimit) too_large_ = true;
    return too_large_;
  };
  while (pos < n) {
    if (too_large_) return kPageTooLarge;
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
        if (too_large_ || (images != images_before && outgrows((pos - last) + style.length)))
          return kPageTooLarge;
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
          if ((data_uri = image_uri(*src, &value)) != nullptr) {
            for (int a = 0; a < tag.attribute_count() && src_index < 0; ++a)
              if (&tag.attribute_at(a).value == src) src_index = a;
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
          html_scan::tag_write(tag, out, false, keep_case, src_index, data_uri);
          out.put_string(suffix);
        } else if (sheet_text) {
          out.put("<style", 6);
          out.put_string(media);
          out.put(">\r\n", 3);
          out.put_string(*sheet_text);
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
    out.finish(text);
  }
  html_page_minify(text, word, &kept_->css);
  return kFileSuccess;
}

// ---- Pages ----

FileResult PageDulmer::page_dulm(String& text, int32_t word, const char16_t* path) {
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
  plan->error = 0;
  String& text = plan->text;
  FileResult result = dulm_file_read(path, info ? info->size : 0, kPageSizeLimit, &text);
  if (result != kFileSuccess) {
    plan->result = result;
    if (result != kFileTooLarge) plan->error = GetLastError();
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
  bool output_exists;
  if (output_index_) {
    auto at = output_index_->exact.find(std::u16string(rest.w_str(), static_cast<size_t>(rest.length_wide())));
    const FileInfo* entry = at == output_index_->exact.end() ? nullptr : at->second;
    output_exists = entry && !(entry->user & kDulmEntryErrorMask) && !entry->is_folder();
    if (output_exists) existing = *entry;
  } else {
    output_exists = dulm_output_lookup(plan->output, &existing);
  }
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
