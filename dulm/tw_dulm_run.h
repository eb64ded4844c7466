// The dulm run: every file of the Input Folder, pages through the page
// dulmer, other files copied when they changed, and a log that tells file
// by file what happened. An engine without windows: the main window's
// commands and the batch modes call it, and it reports its progress through
// DulmProgress.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "storage/tw_collection_sink.h"
#include "storage/tw_file.h"
#include "storage/tw_folder_list.h"

// What a run shows of itself while it works: the progress window, a line
// on a terminal, or nothing.
class DulmProgress {
 public:
  virtual ~DulmProgress() = default;
  // The file being worked on: its path below the Input Folder (UTF-16).
  virtual void text_set(const String& text) = 0;
  // The share of the run done (0..1); true when the user asked to stop.
  virtual bool fraction_set(double fraction) = 0;
  // Whether the user asked to stop; stays set once set.
  virtual bool cancelled() const = 0;
};

// The files of a folder as the listers give them (full paths in the names).
struct DulmFileList : ContainerSink<FileInfo, std::vector<FileInfo>> {
  std::vector<FileInfo> items;
  DulmFileList() : ContainerSink<FileInfo, std::vector<FileInfo>>{&items} {}
  DulmFileList(const DulmFileList&) = delete;
  DulmFileList& operator=(const DulmFileList&) = delete;
};

// Results of dulm_folders.
constexpr int kDulmRunDone = 0;
constexpr int kDulmRunAllDisabled = 1;
constexpr int kDulmRunCancelled = 2;

// Lists every file under the folder (UTF-16), recursively, without
// "thumbs.db" and "desktop.ini", sorted by path ignoring case. Symbolic
// links are followed as they are placed, but never back into a folder the
// listing is already in, nor into the folder `avoid` (the Output Folder).
// Files reached through a link that leads out of the folder carry
// kDulmEntryOutside in their user word; a folder that cannot be read and a
// path too long for the system are entries whose user word holds the
// system error (kDulmEntryErrorMask). Empty when the folder itself cannot
// be read.
void dulm_files_list(DulmFileList& files, const String& folder, const String& avoid = String());

// The run over a checked folder pair (UTF-16 paths). files holds every file
// of the Input Folder; the log stream (UTF-16 text) is empty. progress may
// be null; it is not used when the word has kDulmNoProgress. Returns
// kDulmRunAllDisabled when all five features are off, kDulmRunCancelled when
// the user stopped it, else kDulmRunDone; *failed (when given) counts the
// files logged as "FAILED!". On return files holds the listing of the Output
// Folder.
int dulm_folders(int32_t word, const String& input, const String& output, DulmFileList& files, Streng& log,
                 DulmProgress* progress, int* failed = nullptr);

// How many worker threads plan the pages of a run ahead of their turn;
// 0 (the default) as many as the machine has processors, at most 8; 1 or
// fewer than two pages per worker: none, every page is done in its turn.
void dulm_workers_set(int count);

// Why the folder pair cannot be dulmed, or null when it can: the two name
// the same folder, or one lies inside the other (compared where they
// really are, links and ".." resolved): each run would copy the last one's
// output into itself, or overwrite the site's own files.
const char* dulm_folder_pair_problem(const String& input, const String& output);

// The folder where the program keeps what the design writes beside the
// program (UTF-16): the user's state folder, $XDG_STATE_HOME/pravix (by
// default ~/.local/state/pravix), made when missing. The program's own
// folder is never used, writable or not.
bool dulm_data_folder_get(String* out);
// One of the user's XDG folders (UTF-16 Windows form, not made): the
// absolute path in the environment variable, else fallback ("\\" between
// names) below the home folder; false when neither is known.
bool dulm_user_folder_get(const char16_t* variable, const char16_t* fallback, String* out);
// The path of "dulm.log" in that folder.
bool dulm_log_path_get(String* out);
// Writes a log text (UTF-16 without its mark) to "dulm.log" as UTF-16
// little-endian with the FF FE mark in front, replacing the previous file.
FileResult dulm_log_save(const String& log);
