#include "dulm/tw_dulm_run.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>

#include "dulm/tw_dulm_record.h"
#include "dulm/tw_page_dulmer.h"
#include "platform/file_names.h"
#include "platform/file_tree.h"
#include "platform/kernel.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_error_text.h"
#include "system/tw_known_folders.h"
#include "system/tw_operation_log.h"
#include "system/tw_person_paths.h"

namespace {

void write_text(Streng& log, const char16_t* text) { log.write_wide(text); }
void write_string(Streng& log, const String& wide) { log.write(wide.data, wide.length); }
// A path as a person reads it (a Linux path; "sub/page.html" below the
// folders).
void write_path(Streng& log, const String& wide) { write_string(log, path_for_person(wide)); }

// The text of the last system error, without the line break the system's
// texts end with.
void write_last_error(Streng& log) {
  String text = last_error_text_w();
  text.trim_right_whitespace_wide();
  write_string(log, text);
}

bool is_page(const FileInfo& file) {
  if (file.user & kDulmEntryErrorMask) return false;
  return path_extension_is_w(file.name, u"htm") || path_extension_is_w(file.name, u"html") ||
         path_extension_is_w(file.name, u"php");
}

// The path of a file below a folder that ends with "\"; false when it does
// not lie there. Letter case counts.
bool relative_get(const String& path, const String& root, String* relative) {
  int n = root.length;
  if (path.length <= n || std::memcmp(path.data, root.data, static_cast<size_t>(n)) != 0) return false;
  relative->assign(path.data + n, path.length - n);
  return true;
}

struct Counters {
  int pages = 0;
  int updated = 0;
  int unchanged = 0;
  int same_again = 0;
  int stylesheets = 0;
  int images = 0;
  int scripts = 0;
  int failed = 0;
};

// The page's line: counts or a status word; false when the line goes (an
// unchanged page).
struct PageCounts {
  int images, stylesheets, scripts;
};

bool page_result_write(Streng& log, FileResult result, DWORD error, int32_t word, const PageCounts& n, Counters& c) {
  switch (result) {
    case kFileSuccess:
      if (n.images > 0) log.printf_wide(u"%d images ", n.images);
      if (n.stylesheets > 0) log.printf_wide(u"%d stylesheets ", n.stylesheets);
      if (n.scripts > 0) log.printf_wide(u"%d scripts ", n.scripts);
      if (n.images + n.stylesheets + n.scripts == 0)
        write_text(log, u"no dulms\r\n");
      else
        write_text(log, u"\r\n");
      ++c.pages;
      c.images += n.images;
      c.stylesheets += n.stylesheets;
      c.scripts += n.scripts;
      return true;
    case kPageUnchanged:
      if (!(word & kDulmForce)) {
        ++c.unchanged;
        return false;
      }
      write_text(log, u"same as before\r\n");
      ++c.same_again;
      return true;
    case kPageDisabled:
      write_text(log, u"disabled by meta\r\n");
      ++c.unchanged;
      return true;
    case kPageCopiedByMeta: write_text(log, u"updated but no dulms due to meta\r\n"); return true;
    default: {
      write_text(log, u"FAILED!  ");
      if (result == kPageTooLarge) {
        log.printf_wide(u"The page would be larger than %d MB with the files it embeds.", kPageSizeLimit >> 20);
      } else if (error) {
        SetLastError(error);
        write_last_error(log);
      } else {
        String text;
        file_result_text_w(&text, result);
        write_string(log, text);
      }
      write_text(log, u"\r\n");
      ++c.failed;
      return true;
    }
  }
}

void write_failure(Streng& log, DWORD error, Counters& c) {
  write_text(log, u"FAILED!  ");
  SetLastError(error);
  write_last_error(log);
  write_text(log, u"\r\n");
  ++c.failed;
}

// Another file: copied when its copy is missing or carries another date.
// False when nothing had to be done (the line goes).
bool file_update(Streng& log, const FileInfo& file, const FileInfo* existing, const String& target, Counters& c) {
  if (existing && !existing->is_folder() && !(existing->user & kDulmEntryErrorMask) &&
      file_date_compare(existing->modified, file.modified) == 0)
    return false;
  if (file.user & kDulmEntryErrorMask) {
    // A folder that could not be read, or a path too long for the system.
    write_failure(log, file.user & kDulmEntryErrorMask, c);
    return true;
  }
  if (file.attributes & FILE_ATTRIBUTE_SYSTEM) {
    // A pipe or a device: reading it could wait for ever or never end.
    write_failure(log, ERROR_ACCESS_DENIED, c);
    return true;
  }
  // The copy takes the file's dates, so the next run finds it unchanged;
  // it replaces the old copy only once it is complete, so a failed copy
  // leaves the old one, without the file's dates, and the next run tries
  // again.
  FILETIME accessed, modified;
  bool dated = file_date_to_filetime(file.modified, &modified);
  bool access_dated = file_date_to_filetime(file.accessed, &accessed);
  if (file_replace_with_copy(file.name.w_str(), target.w_str(), access_dated ? &accessed : nullptr,
                             dated ? &modified : nullptr)) {
    write_text(log, u"updated\r\n");
    ++c.updated;
    return true;
  }
  write_failure(log, GetLastError(), c);
  return true;
}

// Adds what the next run may remember of a page carried out (plan: its
// plan, or null) to the run's record; true when that differs from what the
// last record held of it.
bool page_remember(DulmRecord& record, const DulmRecord& last, const String& relative, const FileInfo& file,
                   const PagePlan* plan, FileResult result) {
  std::u16string_view page(relative.w_str(), static_cast<size_t>(relative.length_wide()));
  bool carried = result == kFileSuccess || result == kPageUnchanged || result == kPageDisabled ||
                 result == kPageCopiedByMeta;
  if (!plan || !carried || !file.identity) return last.find(page) != nullptr;
  if (plan->record_kept) {
    record.page_copy(*plan->record_kept, last);
    return false;
  }
  if (!plan->record_end) return last.find(page) != nullptr;
  record.page_add(page, file.identity, plan->record_end, plan->record_files);
  return true;
}

// The worker count of the runs; 0: as many as the machine has processors,
// at most 8.
std::atomic<int> g_workers{0};

// The processors this process may run on (its affinity mask), which may be
// fewer than the machine has.
int usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  int n = static_cast<int>(std::thread::hardware_concurrency());
  return n > 0 ? n : 1;
}

int workers_for(size_t pages) {
  int n = g_workers;
  if (n <= 0) {
    n = usable_processors();
    if (n > 8) n = 8;
  }
  if (static_cast<size_t>(n) > pages / 2) n = static_cast<int>(pages / 2);
  return n < 2 ? 0 : n;
}

// Plans of the pages of a run, made by worker threads ahead of their turn.
// A plan only reads (the page, its resources, its output); the run carries
// the plans out in list order on its own thread, so the log, the outputs
// and the dates are those of one thread. Workers run at most `window` pages
// ahead of the page being carried out, so the plans live in a ring of that
// many slots (page k in slot k % window), not in a slot per page of the
// site.
//
// Waking a thread costs more than planning a small page, so threads are
// woken in batches: the run, once it has to wait, waits for a few plans in
// a row, and a worker that runs out of room waits for half the window.
class PagePool {
 public:
  PagePool(const String& input, const String& output, int32_t word, const std::vector<const FileInfo*>& pages,
           const std::vector<bool>& ordered, int workers, const DulmIndex* inputs, const DulmIndex* outputs,
           DulmKept* kept, const DulmRecord* record)
      : pages_(pages), ordered_(ordered), word_(word), window_(static_cast<size_t>(workers) * 4 + 4),
        refill_(window_ / 2), slots_(window_), inputs_(inputs), outputs_(outputs), kept_(kept),
        record_(record) {
    for (int w = 0; w < workers; ++w)
      threads_.emplace_back([this, input, output] { work(input, output); });
  }
  ~PagePool() { stop(); }
  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  // The plan of page k, once made.
  PagePlan& take(size_t k) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!slot(k).ready) {
      awaited_ = k;
      ++taker_waiting_;
      ready_.wait(lock, [&] { return batch_ready(k); });
      --taker_waiting_;
    }
    return slot(k).plan;
  }
  // Page k is carried out: its plan goes and the workers may go further.
  // (Threads are woken only when one waits: a run of unchanged pages
  // would otherwise spend its time waking them.)
  void release(size_t k) {
    PagePlan old;
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      std::swap(old, slot(k).plan);
      slot(k).ready = false;  // free for page k + window
      done_ = k + 1;
      wake = workers_waiting_ > 0 && room_for_batch();
    }
    if (wake) room_.notify_all();
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    room_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  struct Slot {
    PagePlan plan;
    bool ready = false;
  };
  // The slot of page k. A page takes its slot only once the page a window
  // before it is released (see may_go in work), and its plan is taken
  // before it is released, so no two live plans share one.
  Slot& slot(size_t k) { return slots_[k % window_]; }
  const Slot& slot(size_t k) const { return slots_[k % window_]; }
  // The plans the run waits for once it waits for page k: k and the few
  // after it (fewer than the window holds, so the workers can make them).
  bool batch_ready(size_t k) const {
    constexpr size_t kTakeBatch = 4;
    size_t end = std::min(pages_.size(), k + kTakeBatch);
    for (size_t j = k; j < end; ++j)
      if (!slot(j).ready) return false;
    return true;
  }
  // Whether a waiting worker finds room for a batch of pages.
  bool room_for_batch() const { return next_ + refill_ < done_ + window_; }

  void work(const String& input, const String& output) {
    PageDulmer dulmer(input, output);
    dulmer.listings_set(inputs_, outputs_);
    dulmer.kept_set(kept_);
    dulmer.record_set(record_);
    dulmer.speculative_set(true);
    for (;;) {
      size_t k;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        auto may_go = [&] { return stopping_ || next_ >= pages_.size() || next_ < done_ + window_; };
        if (!may_go()) {
          ++workers_waiting_;
          room_.wait(lock, [&] { return stopping_ || next_ >= pages_.size() || room_for_batch(); });
          --workers_waiting_;
        }
        if (stopping_ || next_ >= pages_.size()) return;
        k = next_++;
      }
      PagePlan& plan = slot(k).plan;
      const FileInfo& file = *pages_[k];
      if (ordered_[k]) {
        plan.ordered = true;
      } else if (file.attributes & FILE_ATTRIBUTE_SYSTEM) {
        plan.result = kFileAccessDenied;  // a pipe or a device is no page
      } else {
        dulmer.page_plan(file.name.w_str(), word_, &file, &plan);
      }
      bool wake;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot(k).ready = true;
        wake = taker_waiting_ > 0 && batch_ready(awaited_);
      }
      if (wake) ready_.notify_all();
    }
  }

  const std::vector<const FileInfo*>& pages_;
  const std::vector<bool>& ordered_;
  const int32_t word_;
  const size_t window_;
  const size_t refill_;  // the room a waiting worker waits for, beyond one page
  std::vector<Slot> slots_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  size_t next_ = 0;  // the next page a worker takes
  size_t done_ = 0;  // the pages carried out
  size_t awaited_ = 0;  // the page the run waits for
  bool stopping_ = false;
  int taker_waiting_ = 0;    // the run waits for a plan
  int workers_waiting_ = 0;  // workers wait for room
  const DulmIndex* inputs_;
  const DulmIndex* outputs_;
  DulmKept* kept_;
  const DulmRecord* record_;
};

// Pages whose outputs are one file where names differ only in case, or
// that could be, are done in their turn: a plan made ahead would look at
// an output that an earlier page is still to write. The pages are compared
// by a hash of their folded paths (16 bytes a page, no copy of a name):
// two paths that only share a hash are done in their turn too, which costs
// them their plan ahead, never a byte of their output.
std::vector<bool> pages_sharing_outputs(const std::vector<const FileInfo*>& pages) {
  std::vector<bool> ordered(pages.size(), false);
  std::vector<std::pair<uint64_t, size_t>> keys;
  keys.reserve(pages.size());
  for (size_t k = 0; k < pages.size(); ++k) {
    const char16_t* p = pages[k]->name.w_str();
    uint64_t h = 14695981039346656037ull;
    for (int i = 0, n = pages[k]->name.length_wide(); i < n; ++i)
      h = (h ^ static_cast<uint16_t>(file_name_char_upper(p[i]))) * 1099511628211ull;
    keys.emplace_back(h, k);
  }
  std::sort(keys.begin(), keys.end());
  for (size_t j = 1; j < keys.size(); ++j)
    if (keys[j].first == keys[j - 1].first) ordered[keys[j].second] = ordered[keys[j - 1].second] = true;
  return ordered;
}

// Keeps room ahead in the log's buffer, so that a long log grows by
// doubling rather than by a fixed step.
void log_room(Streng& log) {
  if (log.buffer.capacity - log.pos < 8192)
    log.buffer.reserve(log.buffer.capacity < 32768 ? 65536 : log.buffer.capacity * 2);
}

// Folders list in the file system's own order, which on Linux follows no
// rule; by path, ignoring case, the run and its log go as they would on the
// system the program was made for.
void dulm_files_sort(std::vector<FileInfo>& items) {
  std::sort(items.begin(), items.end(), [](const FileInfo& a, const FileInfo& b) {
    const char16_t* x = a.name.w_str();
    const char16_t* y = b.name.w_str();
    int n = a.name.length_wide() < b.name.length_wide() ? a.name.length_wide() : b.name.length_wide();
    for (int i = 0; i < n; ++i) {
      char16_t cx = x[i], cy = y[i];
      if (cx == cy) continue;
      cx = file_name_char_upper(cx);
      cy = file_name_char_upper(cy);
      if (cx != cy) return cx < cy;
    }
    if (a.name.length != b.name.length) return a.name.length < b.name.length;
    return std::memcmp(x, y, static_cast<size_t>(a.name.length)) < 0;
  });
}

}  // namespace

void dulm_workers_set(int count) { g_workers = count; }

void dulm_files_list(DulmFileList& files, const String& folder, const String& avoid) {
  files.clear();
  // Each entry becomes an item as the walk meets it: the walk's own entries
  // are never held beside the items.
  struct Gather {
    String prefix;
    std::vector<FileInfo>* items;
  } gather{folder, &files.items};
  String& prefix = gather.prefix;
  if (prefix.length_wide() == 0 || prefix.w_str()[prefix.length_wide() - 1] != u'\\') prefix.append_wchar(u'\\');
  auto take = [](void* user, FileTreeEntry& entry) {
    Gather& g = *static_cast<Gather*>(user);
    if (!entry.error) {
      // "thumbs.db" and "desktop.ini" belong to the desktop, not the site.
      size_t cut = entry.path.rfind(u'\\');
      const char16_t* name = entry.path.data() + (cut == std::u16string::npos ? 0 : cut + 1);
      if (path_compare_w(name, u"thumbs.db") == 0 || path_compare_w(name, u"desktop.ini") == 0) return;
    }
    FileInfo& info = g.items->emplace_back();
    info.attributes = entry.attributes;
    info.size = static_cast<int64_t>(entry.size);
    info.name.reserve((g.prefix.length_wide() + static_cast<int>(entry.path.size())) * 2 + 4);
    info.name.assign_string(g.prefix);
    info.name.append_wide(entry.path.data(), static_cast<int>(entry.path.size()));
    info.user = (entry.error & kDulmEntryErrorMask) | (entry.outside ? kDulmEntryOutside : 0);
    info.identity = entry.identity;
    if (!entry.error) {
      file_date_from_filetime(&info.accessed, entry.accessed);
      file_date_from_filetime(&info.modified, entry.written);
      file_date_from_filetime(&info.created, entry.created);
    }
  };
  if (!file_tree_each(folder.w_str(), avoid.length ? avoid.w_str() : nullptr, take, &gather)) {
    files.clear();
    return;
  }
  dulm_files_sort(files.items);
}

int dulm_folders(int32_t word, const String& input, const String& output, DulmFileList& files, Streng& log,
                 DulmProgress* progress, int* failed) {
  if (failed) *failed = 0;
  performed_on_header_write_w(log, "Dulm", 0);
  write_text(log, u"\r\nInput folder: ");
  write_path(log, input);
  write_text(log, u"\r\nOutput folder: ");
  write_path(log, output);
  write_text(log, u"\r\n\r\n");
  if ((word & kDulmAllFeaturesOff) == kDulmAllFeaturesOff) {
    write_text(log, u"All options are disabled.  No dulming will be performed.\r\n\r\n");
    return kDulmRunAllDisabled;
  }
  if (word & kDulmNoProgress) progress = nullptr;

  String root = input;
  if (root.length_wide() == 0 || root.w_str()[root.length_wide() - 1] != u'\\') root.append_wchar(u'\\');
  // One listing of each folder serves the whole run: which files exist,
  // their sizes and dates, with exact names (and, for references written
  // in another case, folded ones on the input side).
  DulmIndex inputs, outputs;
  inputs.build(files.items, input, true);
  DulmFileList output_files;
  dulm_files_list(output_files, output, input);
  outputs.build(output_files.items, output, false);
  // One store of images, sheets and minified style blocks for all the
  // run's threads. It, the last record and the dulmer go once the files are
  // done, before the record is saved and the Output Folder's listing made.
  auto kept = std::make_unique<DulmKept>();
  // What the last run over this folder pair remembers of its pages, and
  // what this run will remember.
  auto last_record = std::make_unique<DulmRecord>();
  DulmRecord record;
  dulm_record_load(input, output, last_record.get());
  record.word = word & (kDulmAllFeaturesOff | kDulmTestMode);
  bool record_changed = last_record->word != record.word;
  auto dulmer = std::make_unique<PageDulmer>(input, output);
  dulmer->listings_set(&inputs, &outputs);
  dulmer->kept_set(kept.get());
  dulmer->record_set(last_record.get());
  // The output folders known to exist, by their path below the Output
  // Folder.
  std::unordered_set<std::u16string> folders_made;
  auto folder_for = [&](const String& rel, const String& target_path) {
    const char16_t* p = rel.w_str();
    int n = rel.length_wide();
    while (n > 0 && p[n - 1] != u'\\') --n;
    if (n == 0) return;
    std::u16string key(p, static_cast<size_t>(n));
    if (folders_made.count(key)) return;
    String folder;
    folder.assign_wide(target_path.w_str(), target_path.length_wide() - (rel.length_wide() - n));
    if (file_tree_folder_create(folder.w_str())) folders_made.insert(std::move(key));
  };
  Counters c;
  const int total = static_cast<int>(files.items.size());
  String relative, target, shown;

  // The pages of pass 0, in list order, and the pool that plans them (a
  // run without workers keeps no list of them).
  size_t page_count = 0;
  for (const FileInfo& file : files.items)
    if (is_page(file) && relative_get(file.name, root, &relative)) ++page_count;
  record.pages.reserve(page_count);
  std::vector<const FileInfo*> pages;
  std::vector<bool> ordered;
  std::unique_ptr<PagePool> pool;
  if (int workers = workers_for(page_count)) {
    pages.reserve(page_count);
    for (const FileInfo& file : files.items)
      if (is_page(file) && relative_get(file.name, root, &relative)) pages.push_back(&file);
    ordered = pages_sharing_outputs(pages);
    pool = std::make_unique<PagePool>(input, output, word, pages, ordered, workers, &inputs, &outputs, kept.get(),
                                      last_record.get());
  }
  size_t page_index = 0;
  // The files of the list that the run wrote, a bit each (workers read the
  // listing's entries meanwhile, so the entries themselves are not marked).
  std::vector<bool> written(files.items.size(), false);

  bool stopped = false;
  for (int pass = 0; pass < 2 && !stopped; ++pass) {
    for (int i = 0; i < total; ++i) {
      const FileInfo& file = files.items[static_cast<size_t>(i)];
      if (is_page(file) != (pass == 0)) continue;
      if (progress) {
        shown = file.name;
        path_is_in_folder_w(&shown, input);
        progress->text_set(path_for_person(shown));
        if (progress->fraction_set(static_cast<double>(i) / total * 0.5 + 0.5 * pass)) {
          write_text(log, u"\r\nAborted by the user.\r\n");
          stopped = true;
          break;
        }
      }
      if (!relative_get(file.name, root, &relative)) continue;
      log_room(log);
      int mark = log.position();
      write_path(log, relative);
      write_text(log, u": ");
      path_join_w(&target, output.w_str(), relative.w_str());
      folder_for(relative, target);
      bool line;
      if (pass == 0) {
        FileResult result;
        DWORD error = 0;
        PageCounts counts{0, 0, 0};
        PagePlan* plan = pool ? &pool->take(page_index) : nullptr;
        PagePlan own;
        const PagePlan* done = nullptr;
        if (file.attributes & FILE_ATTRIBUTE_SYSTEM) {
          result = kFileAccessDenied;  // a pipe or a device is no page
        } else if (plan && !plan->ordered) {
          result = dulmer->page_commit(file.name.w_str(), &file, *plan);
          error = plan->error;
          counts = {plan->images, plan->stylesheets, plan->scripts};
          done = plan;
        } else {
          dulmer->counters_clear();
          dulmer->page_plan(file.name.w_str(), word, &file, &own);
          result = dulmer->page_commit(file.name.w_str(), &file, own);
          error = own.error;
          counts = {dulmer->images, dulmer->stylesheets, dulmer->scripts};
          done = &own;
        }
        record_changed |= page_remember(record, *last_record, relative, file, done, result);
        if (pool) pool->release(page_index);
        ++page_index;
        line = page_result_write(log, result, error, word, counts, c);
        if (result == kFileSuccess || result == kPageCopiedByMeta) written[static_cast<size_t>(i)] = true;
      } else {
        const FileInfo* existing =
            outputs.find_exact(std::u16string_view(relative.w_str(), static_cast<size_t>(relative.length_wide())));
        int updated = c.updated;
        line = file_update(log, file, existing, target, c);
        if (c.updated != updated) written[static_cast<size_t>(i)] = true;
      }
      // A log nobody reads keeps no line per file: its size would grow
      // with the site.
      if (!line || (word & kDulmNoFileLines)) log.seek(mark);
    }
  }

  pool.reset();  // a stopped run leaves plans that nobody carries out
  dulmer.reset();
  kept.reset();
  std::unordered_set<std::u16string>().swap(folders_made);
  std::vector<const FileInfo*>().swap(pages);
  record_changed |= record.pages.size() != last_record->pages.size();
  last_record.reset();
  record.adding_end();
  // A stopped run leaves the last record, which the next run checks page by
  // page all the same. Pages the run no longer lists are forgotten.
  if (!stopped && record_changed) dulm_record_save(input, output, record);
  record = DulmRecord();
  // The Output Folder as the run leaves it: what the run wrote that was not
  // there, and what its listing held (no second listing). The input's
  // entries are not needed any more: those of files the run added become
  // the output's, in place (no second array of the site's entries).
  // (The moves go in list order, so none lands on an entry still to be
  // moved.)
  size_t added = 0;
  for (size_t k = 0; k < written.size(); ++k) {
    if (!written[k]) continue;
    FileInfo& file = files.items[k];
    if (!relative_get(file.name, root, &relative)) continue;
    if (outputs.find_exact(std::u16string_view(relative.w_str(), static_cast<size_t>(relative.length_wide())))) continue;
    FileInfo& made = files.items[added++];
    if (&made != &file) made = std::move(file);
    path_join_w(&made.name, output.w_str(), relative.w_str());
    made.user = 0;
  }
  files.items.erase(files.items.begin() + static_cast<std::ptrdiff_t>(added), files.items.end());
  size_t listed = 0;
  for (const FileInfo& entry : output_files.items)
    if (!(entry.user & kDulmEntryErrorMask) && !entry.is_folder()) ++listed;
  files.items.reserve(added + listed);
  for (FileInfo& entry : output_files.items)
    if (!(entry.user & kDulmEntryErrorMask) && !entry.is_folder()) files.items.push_back(std::move(entry));
  if (added > 0) dulm_files_sort(files.items);
  write_text(log, u"\r\n");
  log.printf_wide(u"Total files: %d\r\n", static_cast<int>(files.items.size()));
  log.printf_wide(u"Total updates: %d\r\n", c.pages + c.updated);
  log.printf_wide(u"Total pages dulmed: %d\r\n", c.pages);
  if (c.unchanged) log.printf_wide(u"Total unchanged pages: %d\r\n", c.unchanged);
  if (c.same_again) log.printf_wide(u"Total dulmed again but no difference: %d\r\n", c.same_again);
  log.printf_wide(u"Total stylesheets dulmed: %d\r\n", c.stylesheets);
  log.printf_wide(u"Total images dulmed: %d\r\n", c.images);
  log.printf_wide(u"Total scripts dulmed: %d\r\n", c.scripts);
  completion_note_write_w(log, 0, header_elapsed_ms());
  // Whatever a seek-back left behind the end goes.
  log.truncate();
  if (failed) *failed = c.failed;
  return progress && progress->cancelled() ? kDulmRunCancelled : kDulmRunDone;
}

const char* dulm_folder_pair_problem(const String& input, const String& output) {
  if (folders_equal_w(input, output)) return "The Input Folder cannot be the same as the Output Folder.";
  // Compared where the folders really are, links resolved; a folder that
  // does not exist yet is taken as written.
  auto real = [](const String& folder) {
    std::u16string path;
    String result;
    if (windows_path_real(folder.w_str(), &path))
      result.assign_wide(path.data(), static_cast<int>(path.size()));
    else
      result = folder;
    return result;
  };
  String in = real(input), out = real(output);
  if (folders_equal_w(in, out)) return "The Input Folder cannot be the same as the Output Folder.";
  String rest = out;
  if (path_is_in_folder_w(&rest, in)) return "The Output Folder cannot be inside the Input Folder.";
  // The other way round each run would overwrite the site's own files.
  rest = in;
  if (path_is_in_folder_w(&rest, out)) return "The Input Folder cannot be inside the Output Folder.";
  return nullptr;
}

bool dulm_user_folder_get(const char16_t* variable, const char16_t* fallback, String* out) {
  String& folder = *out;
  String value;
  if (environment_variable_get(variable, &value) && value.length_wide() > 0 && value.w_str()[0] == u'/') {
    folder.assign_wide(u"C:");
    value.replace_wchar(u'/', u'\\');
    folder.append_string(value);
    return true;
  }
  user_profile_folder_get_w(&folder);
  if (folder.length == 0) return false;
  path_append_w(&folder, fallback);
  return true;
}

bool dulm_data_folder_get(String* out) {
  // On this system the program's folder is never a data folder (as root it
  // would be the installation or the build): what the program writes for
  // the user goes to the user's state folder, always.
  if (!dulm_user_folder_get(u"XDG_STATE_HOME", u".local\\state", out)) return false;
  path_append_w(out, u"pravix");
  return folder_create_w(out->w_str());
}

bool dulm_log_path_get(String* out) {
  String folder;
  if (!dulm_data_folder_get(&folder)) return false;
  path_join_w(out, folder.w_str(), u"dulm.log");
  return true;
}

FileResult dulm_log_save(const String& log) {
  String path;
  if (!dulm_log_path_get(&path)) return kFileFolderNotFound;
  String text;
  text.reserve(log.length + 4);
  text.append("\xFF\xFE", 2);
  text.append_string(log);
  return file_save_string_w(path.w_str(), text);
}
