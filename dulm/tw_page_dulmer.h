// The page dulmer: turns one page of the Input Folder into its dulmed copy in
// the Output Folder. It decides whether the page must be redone, folds the
// page's images, linked style sheets and external scripts into it, honours
// the page's own meta switches, minifies it and writes the output only when
// it differs from what is already there.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/tw_hashtable.h"
#include "core/tw_string.h"
#include "dulm/tw_html.h"
#include "dulm/tw_page_embeds.h"
#include "storage/tw_file.h"

struct FileInfo;
class DulmRecord;
struct DulmRecordPage;

// ---- The dulm option word: a feature bit is set when the feature is off ----
constexpr int32_t kDulmForce = 0x1;             // redo pages even when they and their resources are unchanged
constexpr int32_t kDulmNoHtml = 0x2;            // no HTML minifying
constexpr int32_t kDulmNoCss = 0x4;             // no CSS minifying
constexpr int32_t kDulmNoImages = 0x8;          // no image dulming
constexpr int32_t kDulmNoStylesheets = 0x10;    // no style-sheet dulming
constexpr int32_t kDulmNoScripts = 0x20;        // no script dulming
constexpr int32_t kDulmTestMode = 0x40;         // no trailing space; processed even with every feature off
constexpr int32_t kDulmQuiet = 0x80;            // no message boxes and no log window
constexpr int32_t kDulmNoProgress = 0x100;      // no progress window (and so no Cancel)
constexpr int32_t kDulmNoFileLines = 0x200;     // the log keeps its head and totals, not a line per file (nobody reads it)
constexpr int32_t kDulmAllFeaturesOff = 0x3e;   // the five feature bits together

// The page results with a meaning of their own (FileResult codes).
constexpr FileResult kPageDisabled = kFileEraseVerifyFailed;  // 22: every feature off, nothing written
constexpr FileResult kPageUnchanged = kFileNoChange;          // 25: nothing had to be written
constexpr FileResult kPageCopiedByMeta = kFileChanged;        // 27: written without dulming (meta)

// One resource a page references: whether it changed since the last run,
// and whether it may be used at all (it lies inside the Input Folder).
struct Pravix_Resource {
  bool changed = true;
  bool usable = true;
};
TW_ELEMENT_TYPE_NAME(Pravix_Resource, "struct Pravix_Resource");

// A page whose dulmed text would grow past this many bytes (with its
// embedded files) fails instead: no single page may take the run's memory.
constexpr int32_t kPageSizeLimit = 256 << 20;
// The result of such a page (a FileResult code).
constexpr FileResult kPageTooLarge = kFileTooLarge;

// Gives the target file the access and modification times of a source
// file's entry (UTC dates), as a copy's dates are kept. A creation time
// cannot be set on this system and is left alone.
bool dulm_times_copy(const FileInfo& source, const char16_t* target);

// The entry of an output file (UTC dates): only an entry of exactly that
// name counts. A folder may hold names that differ only in case, and each
// input file has its own output, so the finder's case-blind fallback must
// not take another file's output for this one.
bool dulm_output_lookup(const String& path, FileInfo* info);

// How many pages the page dulmers of this process have read to decide
// what to do with them (a page found unchanged by the run's record is not).
int64_t dulm_pages_read();

// Reads a whole file (its exact name) of at most limit bytes; size_hint
// sizes the buffer. A longer file is kFileTooLarge.
FileResult dulm_file_read(const char16_t* path, int64_t size_hint, int64_t limit, String* out);

// The entry bits of a run's listing (FileInfo::user): the file was reached
// through a symbolic link that leads out of its folder, and, in the low 16
// bits, the system error of an entry that could not be listed.
constexpr uint32_t kDulmEntryOutside = 0x80000000u;
constexpr uint32_t kDulmEntryErrorMask = 0xFFFFu;

// The files of one listing by their path below the listed folder: exactly
// as named, and with every letter folded (the first of the names that fold
// alike, in the listing's order), for references written in another case.
// It holds only the entries' numbers, sorted by their folded paths (no
// copy of a name, no node per file): the listing must outlive the index,
// and neither its entries nor their names may move while the index is used.
class DulmIndex {
 public:
  // Fills it from a listing whose names are full paths below root.
  void build(const std::vector<FileInfo>& files, const String& root, bool fold);
  // The file of exactly that path, or null.
  const FileInfo* find_exact(std::u16string_view relative) const;
  // The file of exactly that path, or else (when built to fold) of that
  // path in another case; null when there is none.
  const FileInfo* find(std::u16string_view relative) const;

 private:
  std::u16string_view relative_of(uint32_t k) const;
  // The first place in order_ whose path folds to relative's or beyond.
  size_t lower_bound(std::u16string_view relative) const;
  const std::vector<FileInfo>* files_ = nullptr;
  int skip_ = 0;
  bool fold_ = false;
  std::vector<uint32_t> order_;
};

// What the page dulmer decided for one page before it changed any file:
// page_plan only reads, page_commit carries the plan out.
struct PagePlan {
  FileResult result = kFileSuccess;  // the page's result
  bool touch = false;                // a resource changed: the page gets the current time first
  bool write = false;                // `text` goes to the output
  bool dates = false;                // the output takes the page's dates
  bool ordered = false;              // (speculative) the page must be done in its turn instead
  String output;                     // the output path (UTF-16)
  String text;
  uint32_t error = 0;                // the system's reason of a failed read or write, when known
  int32_t images = 0, stylesheets = 0, scripts = 0;
  // What the next run may remember of the page (see DulmRecord): how its
  // redo check ends when nothing it looks at changed (0: nothing to
  // remember), and the files it looks at; or the entry of the run's record
  // the page was found unchanged by.
  FileResult record_end = 0;
  std::vector<std::u16string> record_files;
  const DulmRecordPage* record_kept = nullptr;
};

// What the page dulmers of one run keep for the whole run, shared by the
// run's threads (one copy, not one per thread): the data URIs of the images
// met so far (an empty text: the file is no image that can be embedded),
// the style sheets met so far with their url() references embedded and how
// many images that took (-1: not to be embedded), each up to a total size,
// and the minified style blocks. Pages are the only files a run changes
// while it goes, and they are never kept, so what is kept stays true for the
// run. Entries are made once and never changed or dropped: a pointer to one
// stays good while the store lives.
struct DulmKept {
  struct Sheet {
    const String* css = nullptr;  // null: not to be embedded
    int32_t images = 0;
    bool relative = false;  // it holds references relative to itself
  };
  std::mutex mutex;  // guards the maps and their byte counts
  // The data URI of each image by its path (null: no image that can be
  // embedded), each text held once however many files hold its bytes (a
  // site copied into folders of its own holds each image many times).
  std::unordered_map<std::u16string, const String*> uris;
  std::unordered_map<std::string_view, std::unique_ptr<String>> uri_texts;
  int64_t uri_bytes = 0;
  // The sheets by their path, each text held once however many files hold
  // it (a site copied into folders of its own holds each sheet many times).
  std::unordered_map<std::u16string, Sheet> sheets;
  std::unordered_map<std::string_view, std::unique_ptr<String>> sheet_texts;
  int64_t sheet_bytes = 0;
  // The kept sheets' style blocks minified (see PageEmbeds), by the kept
  // text, each made when a page first needs it.
  struct Blocks {
    String whole, lead;
    bool whole_made = false, lead_made = false;
  };
  std::unordered_map<const String*, Blocks> blocks;
  CssMinifyCache css;  // guarded on its own
};

class PageDulmer {
 public:
  // Roots are UTF-16 folder paths.
  PageDulmer(const String& input_root, const String& output_root);

  // One page file from disk to disk; info is the page's directory entry or
  // null. The same as page_plan and then page_commit.
  FileResult page_file_dulm(const char16_t* path, int32_t word, const FileInfo* info);
  // Everything page_file_dulm does short of changing a file: the page and
  // its resources are read, the new text made and compared with the output.
  void page_plan(const char16_t* path, int32_t word, const FileInfo* info, PagePlan* plan);
  // Carries a plan out (touch, write, dates) and returns the page's result.
  FileResult page_commit(const char16_t* path, const FileInfo* info, PagePlan& plan);
  // The run's listings of the Input Folder and the Output Folder (null: each
  // file is looked up when it is met). They must outlive the dulmer.
  void listings_set(const DulmIndex* input, const DulmIndex* output) {
    input_index_ = input;
    output_index_ = output;
  }
  // Speculative plans are made ahead of their turn, beside other pages: a
  // page that references a page as a resource gives up (its plan says
  // `ordered`), since what it finds depends on the pages done before it.
  void speculative_set(bool on) { speculative_ = on; }
  // What the last run over the folder pair remembers of its pages (null:
  // every page is read). It must outlive the dulmer.
  void record_set(const DulmRecord* record) {
    record_ = record;
    lists_checked_.clear();
  }
  // The store of the run this dulmer shares with the run's other dulmers
  // (null: its own). It must outlive the dulmer.
  void kept_set(DulmKept* kept) {
    kept_ = kept ? kept : &own_kept_;
    uri_quoting_.clear();
  }
  // Off: the tag pass writes the embedded files into the page and the
  // minifier reads them there (the way the one pass must match; it is also
  // taken for any page where the one pass cannot tell what the minifier
  // would do).
  void one_pass_set(bool on) { one_pass_ = on; }
  // Transforms the page text in place (path: the input page, UTF-16).
  FileResult page_dulm(String& text, int32_t word, const char16_t* path);
  // One pass over the page's tags: collect (pass 0) or apply (pass 1).
  FileResult tags_process(String& text, int32_t word);

  // out = the data URI of the referenced image.
  bool image_embed(const String& reference, String* out);
  // out = the style block of the linked sheet; media is " media=..." or empty.
  bool stylesheet_embed(const String& href, String* out, const String& media);
  // out = the script file's bytes.
  bool script_embed(const String& src, String* out);
  // Replaces the "url(" references of a CSS text by data URIs in place.
  void css_urls_embed(String& css);
  // The local UTF-16 path of a reference, resolved as a browser resolves it:
  // against the folder of the page at hand, or against the Input Folder when
  // it begins with "/". It must stay inside the Input Folder. Records
  // whether the resource changed since its copy in the Output Folder was
  // made.
  bool reference_resolve(const String& reference, String* path);

  void counters_clear() { stylesheets = images = scripts = 0; }

  // Image files larger than this are not embedded.
  int32_t image_size_limit = 100000;
  // The per-page counters.
  int32_t stylesheets = 0;
  int32_t images = 0;
  int32_t scripts = 0;

 private:
  // What each reference text resolved to from each folder (with the code
  // page it was read in), for the pages to come (forgotten all at once when
  // many are kept, so that a large site does not grow it without end).
  struct Resolved {
    bool valid = false;
    String path, relative;
  };
  // What a reference names from the page's folder; null when it names no
  // file of the site.
  const Resolved* reference_lookup(const String& reference);
  // Notes a file the page's redo check looks at, for the run's record.
  void reference_note(const String& reference);
  // Whether none of the files a recorded page's redo check looks at changed
  // since the last run (false also when one of them is a page).
  bool recorded_files_unchanged(const DulmRecordPage& entry, const DulmRecord& record);
  // What a resource is for the whole run: found once, then remembered.
  Pravix_Resource resource_state(const String& path, const String& relative);
  // The folder of a file below the Input Folder (empty: the folder itself),
  // against which references are taken.
  void page_folder_set(const char16_t* path);
  // The path (below the Input Folder, and whole) a reference names from the
  // page's folder; false when it names no file of the site.
  bool reference_path_get(const String& reference, String* path, String* relative) const;
  // The data URI of the referenced image: the one kept for the run, or one
  // made in scratch; null when the image cannot be embedded.
  const String* image_uri(const String& reference, String* scratch);
  // The text of the linked sheet with its url() references embedded and
  // the references it leaves linked rewritten for the page: the one kept
  // for the run, or one made in scratch; null when the sheet cannot be
  // embedded.
  const String* stylesheet_text(const String& href, String* scratch);
  // The sheet's text with the references it holds relative to itself
  // rewritten for the page that links it as href, into out (which may be
  // css itself); false when nothing needs rewriting.
  bool sheet_rebase(const String& href, const String& css, String* out) const;
  // Reads a resolved resource of at most limit bytes.
  FileResult resource_read(const String& path, int64_t limit, String* out);
  // Puts the token of the image's data URI (the run's, or the one in
  // scratch, which it then takes) in place of the URI; false when the URI
  // must go in as it is.
  bool uri_token_make(const String* uri, String* scratch, String* token);
  // Sets the minified blocks the page's sheet tokens stand for.
  void sheet_blocks_set();
  // Minifies the tag pass's text holding tokens into text.
  void page_embedded_finish(const String& compact, int32_t word, String& text);
  // The entry of a file below the Input Folder, or null; found holds it
  // when there is no listing.
  const FileInfo* input_entry(const String& path, const std::u16string& relative, FileInfo* found);

  String input_root_;
  String output_root_;
  String input_real_;  // the input root with its links resolved, made once
  std::u16string page_folder_;  // the current page's folder below the input root, ending in "\" (or empty)
  const DulmIndex* input_index_ = nullptr;
  const DulmIndex* output_index_ = nullptr;
  bool too_large_ = false;      // the page outgrew kPageSizeLimit
  int32_t page_growth_ = 1;     // how many times its text the last edited page grew to
  int32_t pass_ = 0;
  bool newer_resource_ = false;
  bool planning_ = false;           // page_dulm leaves the touch to the plan
  bool speculative_ = false;
  bool page_resource_met_ = false;  // a page was resolved as a resource
  int32_t code_page_ = 1252;
  HashTable<Pravix_Resource, String> resources_;
  std::unordered_map<std::string, Resolved> resolved_;
  std::string resolved_key_;
  // The states of the resources met so far in the run, by path (forgotten
  // all at once when many are kept: they are found again the same way).
  // Pages themselves are not kept: the run writes them while it goes.
  std::unordered_map<std::u16string, Pravix_Resource> known_;
  DulmKept own_kept_;
  DulmKept* kept_ = &own_kept_;
  // The page's embedded files while it is minified.
  PageEmbeds embeds_;
  bool one_pass_ = true;
  const DulmRecord* record_ = nullptr;
  // Of each list of files of the record: 1 none changed, -1 one changed (or
  // is a page), 0 not looked at yet.
  std::vector<int8_t> lists_checked_;
  // The files the last tag pass's redo check looked at, and how that pass
  // ended (0: it did not end as a redo check ends).
  std::vector<std::u16string> page_files_;
  FileResult page_files_end_ = 0;
  // Whether each of the run's data URIs met so far must be quoted in a
  // minified tag (1), or cannot stand as a token (2: it holds a quote).
  std::unordered_map<const String*, uint8_t> uri_quoting_;
};
