// What a dulm run remembers of each page for the next run over the same
// folder pair, so that an unchanged page need not be read again: the page's
// identity (see FileInfo::identity), the files its redo check looks at (the
// images, linked sheets and scripts its tags reference, below the Input
// Folder, in the order the check meets them) and how that check ends when
// none of them changed (unchanged, or every feature off by the page's meta
// switches). Nothing here decides on its own: the next run looks at each of
// those files again as it would after reading the page, and any doubt (a
// page of another identity, other switches, a file that changed) sends the
// page the reading way.
//
// The record lives in the user's cache folder, one file per folder pair,
// never in the Output Folder. A missing, damaged or stale record costs one
// run that reads every page; it never changes what a run writes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/tw_string.h"
#include "storage/tw_file.h"

struct DulmRecordPage {
  uint64_t key = 0;       // the hash of the page's path below the Input Folder
  uint64_t identity = 0;
  uint32_t files = 0;     // into DulmRecord::lists
  FileResult end = kFileNoChange;  // kPageUnchanged or kPageDisabled
};

// Held for the whole run, so kept small: a page is a few words (the pages of
// a site mostly reference the same few lists of files, each held once).
class DulmRecord {
 public:
  // The feature and test bits of the run's option word the record was made
  // with; a run with other bits takes none of its pages.
  int32_t word = 0;
  // The files the pages reference, by their path below the Input Folder
  // (UTF-16, "\" between the names).
  std::vector<std::u16string> names;
  // The lists of files pages reference (numbers into names).
  std::vector<std::vector<uint32_t>> lists;
  // The pages (sorted by key once parsed).
  std::vector<DulmRecordPage> pages;

  static uint64_t page_key(std::u16string_view page);
  const DulmRecordPage* find(std::u16string_view page) const;

  // Reads a record's bytes; false (and the record left empty) when they are
  // not a whole, intact record of this folder pair.
  bool parse(const char* data, size_t n, const String& input, const String& output);
  // The record's bytes for this folder pair.
  std::string serialize(const String& input, const String& output) const;

  // Adds a page with the files named by paths (each page once).
  void page_add(std::u16string_view page, uint64_t identity, FileResult end,
                const std::vector<std::u16string>& files);
  // Adds a page of another record, which must stay the same while pages of
  // it are added.
  void page_copy(const DulmRecordPage& entry, const DulmRecord& from);

  // Frees what adding pages takes (the lookups that hold each list and name
  // once), once every page is added: a record about to be saved needs none.
  void adding_end();

  void clear();

 private:
  uint32_t name_id(const std::u16string& name);
  uint32_t list_id(std::vector<uint32_t>&& list);
  std::unordered_map<std::u16string, uint32_t> name_ids_;
  std::map<std::vector<uint32_t>, uint32_t> list_ids_;
  // The numbers in this record of the lists of the record pages are copied
  // from (-1: not met yet).
  std::vector<int64_t> copied_lists_;
  std::vector<uint32_t> scratch_;
};

// The record's file for a folder pair (UTF-16 Windows form): in
// $XDG_CACHE_HOME/pravix/dulm (by default ~/.cache/pravix/dulm), named by a
// hash of the two folders. False when no cache folder is known.
bool dulm_record_path(const String& input, const String& output, String* path);
// Loads the record of a folder pair; an empty record when there is none or
// it cannot be used.
void dulm_record_load(const String& input, const String& output, DulmRecord* record);
// Replaces the record of a folder pair (written whole, then renamed into
// place); false when it could not be written (the old one stays).
bool dulm_record_save(const String& input, const String& output, const DulmRecord& record);
