// A small zip writer over minizip, used to pack the attachments of a mail
// message into one archive on the fly, and a few zlib helpers (CRC-32,
// inflating a zlib stream, the library's version).
//
// The archive's file goes through the platform's file functions, so every
// name a user's folder can hold works for the archive and for the files
// added to it.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// Flags of ZipWriter::open.
constexpr uint32_t kZipAppend = 0x2;  // an existing file: add the archive after its data
// Flags of ZipWriter::add_file.
constexpr uint32_t kZipNameOnly = 0x1;      // name the entry by the file name alone
constexpr uint32_t kZipWidePaths = 0x8;     // path and name are UTF-16 already
constexpr uint32_t kZipNameAsGiven = 0x10;  // the given entry name as it is

class ZipWriter {
 public:
  void* archive = nullptr;  // minizip's handle; null when closed
  String base_folder;       // UTF-16, without a trailing separator
  int32_t entry_count = 0;
  int64_t total_bytes = 0;
  int32_t level = 9;
  String temp_path, final_path;  // UTF-16; set by open_wide
  // Every entry is enciphered with this text when it is not empty. The
  // cipher is the traditional zip one, which is easily broken: it keeps a
  // casual reader out and nothing more.
  String password;

  ZipWriter() = default;
  ~ZipWriter() { close(); }
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Creates (or with kZipAppend, appends to) the archive at an 8-bit path
  // ("|" and UTF-8, else code page 1252). The base folder, when empty, is
  // the archive's folder.
  bool open(const String& path, const String& base, uint32_t flags);
  // The archive is written to a temporary file beside path, which replaces
  // path on close.
  bool open_wide(const char16_t* path, const char16_t* base, uint32_t flags);
  // Adds a file (see the flags); name is an entry name or a folder.
  bool add_file(const String& path, uint32_t flags, const String& name);
  // One entry from memory, named by the UTF-16 name, dated now.
  bool add_data(const String& bytes, const char16_t* name);
  // Finishes the archive. True for a writer that was never opened.
  bool close();

 private:
  bool open_at(const String& wide_path, const String& wide_base, uint32_t flags);
  bool entry_write(const char* utf8_name, const void* dos_time_record, uint32_t attributes, uint32_t crc,
                   const String* bytes, void* file);
};

bool crc32_file(const String& path, uint32_t* crc);
void crc32_bytes(const void* bytes, int64_t length, uint32_t* crc);

// (bytes consumed, input length, output bits, user) -> true to cancel.
typedef bool (*InflateProgress)(int64_t done, int64_t total, int64_t output_bits, void* user);
// Inflates a zlib stream in place. False, input unchanged, for a damaged
// or truncated stream, a cancel or a lack of memory; an empty input gives
// true and stays empty.
bool zlib_inflate_string(String* s, InflateProgress progress, void* user);
// The library's version ("1.2.13") and the size of its stream structure.
const char* zlib_version_text(int32_t* stream_size);
