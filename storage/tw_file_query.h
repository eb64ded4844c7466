// Small questions about files, folders and drives by name: attributes,
// existence, size, the current folder, and the drives.
//
// The _w forms take UTF-16 paths (null counts as empty) and do the work; the
// 8-bit forms take path Strings (storage/tw_path.h) and convert them. The
// program's own folder is program_folder_get / program_folder_get_w
// (storage/tw_path.h).
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// ---- Attributes, existence and size ----
// -1 for an empty path or when the attributes cannot be read.
int file_attributes_get_w(const char16_t* path);
int file_attributes_get(const String& path);
bool file_attributes_set_w(const char16_t* path, uint32_t attributes);
// new = value & mask | old & ~mask; nothing is written when nothing changes.
bool file_attributes_change_w(const char16_t* path, uint32_t value, uint32_t mask);
bool file_attributes_change(const String& path, uint32_t value, uint32_t mask);
bool file_attribute_flag_set_w(const char16_t* path, uint32_t mask, bool on);
bool file_attribute_flag_set(const String& path, uint32_t mask, bool on);
bool file_read_only_set_w(const char16_t* path, bool on);
bool file_read_only_set(const String& path, bool on);
bool file_is_read_only_w(const char16_t* path);
bool file_is_read_only(const String& path);
// An entry of that name exists and is not a folder.
bool file_exists_w(const char16_t* path);
bool file_exists(const String& path);
// -1 when the file does not exist.
int64_t file_size_w(const char16_t* path);
int64_t file_size(const String& path);
// The same cut to INT_MAX.
int file_size32(const String& path);

// ---- Folders ----
// False for a blank path; a folder that exists but may not be entered
// counts as existing.
bool folder_exists_w(const char16_t* path);
bool folder_exists(const String& path);
// True for an empty path and for a folder without entries.
bool folder_is_empty_w(const char16_t* path);
void current_folder_get_w(String* out);
void current_folder_get(String* out);
bool current_folder_set_w(const char16_t* path);
bool current_folder_set(const String& path);

// ---- Drives ----
// The kind bits of a drive.
constexpr int kDriveExists = 1;
constexpr int kDriveFixed = 2;
constexpr int kDriveRemovable = 4;
constexpr int kDriveCdRom = 8;
constexpr int kDriveRamDisk = 16;
constexpr int kDriveNetwork = 32;
bool drive_letter_is_valid(int c);
// letter: a text whose first character is the drive letter.
bool drive_exists(const char* letter);
bool drive_exists_w(char16_t letter);
int drive_type_bits(const char* letter);
// Calls callback for each letter A to Z whose kind bits hold all of mask.
void drives_enumerate(void (*callback)(char letter, void* user), int mask, void* user = nullptr);
