// Sounds: the system's event sounds and the program's WAVE resources, played
// by one worker thread so that no caller waits for audio. The worker starts
// with the first request, drops a request that comes within 1000 ms of the
// last sound it played, and is stopped at exit. Every request is subject to
// the user's "Sound Enabled" setting.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// Kinds of sound_play.
constexpr int kSoundFile = 0;          // an 8-bit path
constexpr int kSoundFileWide = 1;      // a UTF-16 path
constexpr int kSoundResource = 2;      // a resource id of the program
constexpr int kSoundMemory = 3;        // a WAVE image in memory
constexpr int kSoundAlias = 4;         // an 8-bit alias ("SystemHand" ...)

// Flags of sound_play.
constexpr uint32_t kSoundSync = 0x1;       // wait for the end
constexpr uint32_t kSoundLoop = 0x2;       // loop (always asynchronous)
constexpr uint32_t kSoundNoStop = 0x4;     // do not interrupt a sound that plays
constexpr uint32_t kSoundDefault = 0x8;    // the default sound when the named one is missing

// The program's WAVE resource of the framework's own sound.
constexpr int kSoundResourceFramework = 3450;

bool sound_play(const void* sound, int kind, uint32_t flags);
bool sound_resource_play_now(int resource_id, uint32_t flags);
bool sound_alias_play_now(const char* alias, uint32_t flags);

// Through the worker, when sounds are enabled.
bool system_sound_play(const char* alias);
void sound_resource_play(int resource_id);
bool system_sound_hand_play();
bool system_sound_asterisk_play();
bool system_sound_question_play();
bool system_sound_exclamation_play();
// "SystemAsterisk" when ok, else "SystemHand".
bool system_sound_outcome_play(bool ok);

// Where the "Sound Enabled" setting is read (the settings layer installs
// it; null: sounds are enabled).
void sound_enabled_source_set(bool (*source)());

bool sound_worker_ensure_started();
bool sound_worker_post_id(int type, int value);
bool sound_worker_post_name(int type, const char* text);
// Posts the quit request when the worker runs.
void sound_worker_stop();
// Stops the worker and waits for its end.
void sound_worker_stop_and_wait();
// How many requests the worker took as played (the 1000 ms rule counts
// them whether or not a device played them).
int sound_worker_played_count();
