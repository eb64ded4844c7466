// The clipboard as the framework uses it: data travel as String byte buffers
// in movable global blocks; opening is retried for a short time because
// other holders keep the clipboard open briefly.
//
// Text formats carry their terminator on the clipboard but not inside the
// String: readers cut CF_TEXT at its first zero byte and CF_UNICODETEXT at
// its first zero character, writers add the terminator.
#pragma once

#include <cstdint>

#include "core/tw_collection.h"
#include "core/tw_string.h"
#include "platform/clipboard.h"
#include "platform/windows_types.h"

// Flags of the write operations.
constexpr uint32_t kClipboardKeep = 0x1;        // do not empty the clipboard first
constexpr uint32_t kClipboardAlreadyOpen = 0x2;  // the caller opened it and will close it

// Flags of drop_files_to_list and clipboard_files_get.
constexpr uint32_t kDropFilesExpandFolders = 0x1;  // a folder is replaced by the files under it
constexpr uint32_t kDropFilesWide = 0x2;           // names as UTF-16 (else 8-bit paths)

// Opens the clipboard, retrying every 10 ms for up to 150 ms.
bool clipboard_open();

// ---- Reading ----
bool clipboard_format_available(uint32_t format);
bool clipboard_has_files();
bool clipboard_has_text();
// The raw bytes of the format's block (text formats cut at their
// terminator). False, and out empty, for format 0, CF_ENHMETAFILE, an absent
// format or a clipboard that cannot be opened.
bool clipboard_data_get(String* out, uint32_t format);
String clipboard_text_get(String* out);
String clipboard_unicode_text_get(String* out);
// The text as UTF-8, from whichever text format is on the clipboard.
String clipboard_utf8_text_get(String* out);
String clipboard_dib_get(String* out);
String clipboard_dibv5_get(String* out);
// The CF_BITMAP handle (still the clipboard's); null unless one is there.
// clipboard_data_get gives it as the handle's bytes (8 here).
void* clipboard_bitmap_get();
uint32_t clipboard_locale_get();
// Appends the names of the CF_HDROP list to the list (see drop_files_to_list).
bool clipboard_files_get(Collection<String>* list, uint32_t flags);
// Adds every available format number to the collection.
void clipboard_formats_enumerate(Collection<uint32_t>* formats);
// A registered format's name, or the standard name ("CF_TEXT" ...) of 1-17;
// empty for any other number.
String clipboard_format_name_get(String* out, uint32_t format);

// ---- Writing ----
// Puts the data under the format (with a terminator for the text formats).
// False for format 0, when the clipboard cannot be opened, when the block
// cannot be had, or when the clipboard refuses it (the block is then freed).
bool clipboard_data_set(const String& data, uint32_t format, uint32_t flags);
// CF_TEXT; with a non-zero locale also CF_LOCALE, in the same opening.
bool clipboard_text_set(const String& text, uint32_t flags, uint32_t locale);
bool clipboard_unicode_text_set(const String& text, uint32_t flags);
// UTF-8 text, put on the clipboard as CF_UNICODETEXT.
bool clipboard_utf8_text_set(const String& text, uint32_t flags);
bool clipboard_dib_set(const String& dib);
bool clipboard_locale_set(uint32_t locale, uint32_t flags);
// A list of one UTF-16 path; false for an empty path.
bool clipboard_file_set(const String& path);
// A CF_HDROP list of the UTF-16 paths; false for an empty list (the
// clipboard is then left alone).
bool clipboard_files_set(const Collection<String>& paths);
bool clipboard_empty();

// The primary selection (platform/clipboard.h): the UTF-16 text a person
// selected last, which a middle click pastes. The get is false (out
// emptied) when there is none.
void primary_text_set(const String& text);
bool primary_text_get(String* out);

// ---- Formats and listeners ----
uint32_t clipboard_format_register(const char* name);
uint32_t clipboard_format_csv_get();
uint32_t clipboard_format_html_get();
uint32_t clipboard_format_rtf_get();
uint32_t clipboard_format_rtf_plain_get();
uint32_t clipboard_format_xml_spreadsheet_get();
// Registers the window for clipboard-change messages; false when the window
// system offers no such entry point.
bool clipboard_listener_add(HWND window);

// ---- Dropped-file lists ----
// A DROPFILES block: u32 offset of the names (20), two s32 point
// coordinates, u32 non-client flag, u32 wide flag; then the names, each
// ended by a zero character, and one more zero character.
//
// Appends the names of the block to the list (kDropFilesWide: as UTF-16,
// else as 8-bit paths, "|" + UTF-8 for a name the ANSI code page cannot
// hold); kDropFilesExpandFolders replaces each new folder name by the files
// found under it, recursively. False for an empty or damaged block.
bool drop_files_to_list(const String& block, Collection<String>* list, uint32_t flags);
// The block for a list of UTF-16 names with the given non-client flag.
void drop_files_block_build(const Collection<String>& paths, uint32_t non_client, String* out);
