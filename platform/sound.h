// Sounds: PCM WAVE sounds from files, memory or the program's resources,
// played through ALSA's default device. Without a device (or without a
// sound to play) PlaySoundW fails and nothing is heard.
//
// Aliases (the system's event sounds, "SystemHand" ...) are the files
// "sounds/<alias>.wav" in the program's folder, when the installation ships
// them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windows_types.h"

#define SND_SYNC 0x0000u
#define SND_ASYNC 0x0001u
#define SND_NODEFAULT 0x0002u
#define SND_MEMORY 0x0004u
#define SND_LOOP 0x0008u
#define SND_NOSTOP 0x0010u
#define SND_ALIAS 0x00010000u
#define SND_FILENAME 0x00020000u
#define SND_RESOURCE 0x00040004u

// Plays the sound (a UTF-16 file name, a UTF-16 alias, a WAVE image in
// memory, or a resource id made with MAKEINTRESOURCE of the module's "WAVE"
// resources). A null sound stops the sound playing. SND_ASYNC returns once
// the sound has started; a new sound stops the one playing unless SND_NOSTOP
// is given (the new one then fails). FALSE when the sound cannot be found or
// read, is not PCM WAVE, or no device can play it; a missing alias plays
// "SystemDefault" unless SND_NODEFAULT is given.
BOOL PlaySoundW(const void* sound, HMODULE module, DWORD flags);

// The PCM format and samples of a WAVE image.
struct WaveSound {
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  const uint8_t* samples = nullptr;
  size_t bytes = 0;  // whole frames only
};
// Reads a RIFF WAVE image: its "fmt " chunk (PCM, 1-8 channels, 8, 16, 24
// or 32 bits) and its "data" chunk (cut to the image). False for anything
// else.
bool wave_parse(const void* image, size_t size, WaveSound* out);

// A stream of PCM frames to the default device (speech uses it).
class PcmOutput {
 public:
  PcmOutput() = default;
  ~PcmOutput() { close(); }
  PcmOutput(const PcmOutput&) = delete;
  PcmOutput& operator=(const PcmOutput&) = delete;
  // False when no device takes the format.
  bool open(uint32_t rate, uint16_t channels, uint16_t bits);
  // Writes whole frames; false when the device failed.
  bool write(const void* frames, size_t count);
  // Lets what was written play to its end / drops it at once; then closes.
  void drain();
  void close();

 private:
  void* pcm_ = nullptr;
  size_t frame_bytes_ = 0;
};
