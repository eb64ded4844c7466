/*
 * Turns a sound argument into a WAVE image in memory, finds its format and samples, and writes
 * them to ALSA's default device. PlaySoundW drives this: image_of copies the bytes, wave_parse
 * checks them, stop_playing ends the earlier background sound, device_open takes the device, and
 * play_on writes to it and closes it. A plain synchronous sound runs on the caller's thread;
 * asynchronous and looping ones run on the thread kept in Player, whose stop flag lets a later
 * call end them. PcmOutput shares device_open but not Player, so PlaySoundW does not stop its
 * streams.
 */
#include "platform/sound.h"

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/resource.h"
#include "platform/text_units.h"

namespace {

// The top byte is widened to unsigned before the shift: as an int, a value of 0x80 or more would
// run into the sign bit.
uint32_t wave_u32_at(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t wave_u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The one sound playing: a thread writing to the device until the end or
// until stopped.
struct Player {
  std::mutex mutex;
  std::condition_variable ended;
  std::atomic<bool> stop{false};
  // A finished thread stays joinable until stop_playing collects it, so this flag is what tells a
  // sound still running from one that has ended.
  std::atomic<bool> playing{false};
  std::thread thread;
};

// Never deleted, so a thread still playing while the program exits does not lose the flags it
// reads, and no joinable std::thread is destroyed.
Player& player() {
  static Player* p = new Player;
  return *p;
}

void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}

// Gives null when the device cannot be opened or refuses the format, with nothing left for the
// caller to close. ALSA may resample, and the latency asked for is 200000 microseconds.
snd_pcm_t* device_open(const WaveSound& wave) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { snd_lib_error_set_handler(alsa_quiet); });
  snd_pcm_format_t format = wave.bits == 8    ? SND_PCM_FORMAT_U8
                            : wave.bits == 16 ? SND_PCM_FORMAT_S16_LE
                            : wave.bits == 24 ? SND_PCM_FORMAT_S24_3LE
                                              : SND_PCM_FORMAT_S32_LE;
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, wave.channels, wave.rate, 1, 200000) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

// Owns both the device, which it closes, and the image, which keeps wave.samples valid: moving a
// vector hands over its buffer, so pointers into it survive.
void play_on(snd_pcm_t* pcm, std::vector<uint8_t> image, WaveSound wave, bool loop, std::atomic<bool>* stop) {
  size_t frame = static_cast<size_t>(wave.channels) * (wave.bits / 8);
  do {
    size_t done = 0;
    while (done < wave.bytes && !stop->load()) {
      // Small portions let the stop flag be seen soon: 4096 frames at 44100 Hz last about 93 ms.
      snd_pcm_uframes_t frames = std::min<size_t>((wave.bytes - done) / frame, 4096);
      snd_pcm_sframes_t n = snd_pcm_writei(pcm, wave.samples + done, frames);
      // After an underrun or a suspend, recovery returns 0, so done does not advance and the same
      // frames are written again.
      if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
      if (n < 0) {
        stop->store(true);
        break;
      }
      done += static_cast<size_t>(n) * frame;
    }
  } while (loop && !stop->load());
  // Dropping discards what the device still holds, for an immediate stop; draining waits until it
  // has been heard.
  if (stop->load())
    snd_pcm_drop(pcm);
  else
    snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
}

// Takes the thread out under the lock but joins it after releasing the lock, so other callers are
// not held up meanwhile. The join also means that play_on has closed its device on return.
void stop_playing() {
  Player& p = player();
  std::thread old;
  {
    std::lock_guard<std::mutex> hold(p.mutex);
    p.stop = true;
    old = std::move(p.thread);
  }
  if (old.joinable()) old.join();
}

bool file_bytes(const std::u16string& name, std::vector<uint8_t>* out) {
  std::string path;
  if (!windows_path_to_linux(name.c_str(), &path)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool alias_bytes(const char16_t* alias, std::vector<uint8_t>* out) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return false;
  std::string folder(exe, static_cast<size_t>(n));
  folder.resize(folder.find_last_of('/'));
  std::string name = platform_text::to_utf8(alias);
  // A slash or two dots in a row would let the alias name a file outside the sounds folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
  std::ifstream in(folder + "/sounds/" + name + ".wav", std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool image_of(const void* sound, HMODULE module, DWORD flags, std::vector<uint8_t>* out) {
  // SND_RESOURCE contains the SND_MEMORY bit, so it is compared as a whole and tested first;
  // otherwise a resource id would be read as a pointer to an image.
  if ((flags & SND_RESOURCE) == SND_RESOURCE) {
    HRSRC found = FindResourceA(module, static_cast<LPCSTR>(sound), "WAVE");
    if (!found) return false;
    HGLOBAL data = LoadResource(module, found);
    const uint8_t* p = static_cast<const uint8_t*>(LockResource(data));
    if (!p) return false;
    out->assign(p, p + SizeofResource(module, found));
    return true;
  }
  if (flags & SND_MEMORY) {
    // The image's own RIFF size says how long it is.
    const uint8_t* p = static_cast<const uint8_t*>(sound);
    if (std::memcmp(p, "RIFF", 4) != 0) return false;
    // The RIFF size leaves out the 8 bytes of tag and size: a field of 1036 means 1044 bytes to
    // copy.
    out->assign(p, p + 8 + static_cast<size_t>(wave_u32_at(p + 4)));
    return true;
  }
  if (flags & SND_ALIAS) {
    if (alias_bytes(static_cast<const char16_t*>(sound), out)) return true;
    return !(flags & SND_NODEFAULT) && alias_bytes(u"SystemDefault", out);
  }
  return file_bytes(static_cast<const char16_t*>(sound), out);
}

}  // namespace

// Walks the chunks from byte 12 on, skipping unknown ones. The result is written only on success,
// and its samples point into the image, which must outlive them.
bool wave_parse(const void* image, size_t size, WaveSound* out) {
  const uint8_t* p = static_cast<const uint8_t*>(image);
  if (!p || size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
  WaveSound wave;
  bool have_format = false;
  size_t at = 12;
  while (at + 8 <= size) {
    uint32_t length = wave_u32_at(p + at + 4);
    const uint8_t* body = p + at + 8;
    size_t available = size - at - 8;
    if (std::memcmp(p + at, "fmt ", 4) == 0) {
      if (length < 16 || available < 16) return false;
      if (wave_u16_at(body) != 1) return false;
      wave.channels = wave_u16_at(body + 2);
      wave.rate = wave_u32_at(body + 4);
      wave.bits = wave_u16_at(body + 14);
      if (wave.channels < 1 || wave.channels > 8 || wave.rate < 1 || wave.rate > 768000) return false;
      if (wave.bits != 8 && wave.bits != 16 && wave.bits != 24 && wave.bits != 32) return false;
      have_format = true;
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      if (!have_format) return false;
      size_t bytes = length < available ? length : available;
      size_t frame = static_cast<size_t>(wave.channels) * (wave.bits / 8);
      wave.samples = body;
      // A trailing part of a frame is cut off: 1003 bytes of 16-bit stereo, 4 bytes a frame,
      // become 1000.
      wave.bytes = bytes - bytes % frame;
      *out = wave;
      return true;
    }
    // Chunks are padded to an even length.
    size_t next = static_cast<size_t>(length) + (length & 1);
    if (next > available) return false;
    at += 8 + next;
  }
  return false;
}

BOOL PlaySoundW(const void* sound, HMODULE module, DWORD flags) {
  Player& p = player();
  if (!sound) {
    stop_playing();
    return TRUE;
  }
  if (flags & SND_NOSTOP) {
    std::lock_guard<std::mutex> hold(p.mutex);
    if (p.thread.joinable() && !p.stop.load() && p.playing) return FALSE;
  }
  std::vector<uint8_t> image;
  WaveSound wave;
  // Loading comes before stop_playing, so a sound that cannot be read leaves the current one
  // playing.
  if (!image_of(sound, module, flags, &image) || !wave_parse(image.data(), image.size(), &wave)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  stop_playing();
  snd_pcm_t* pcm = device_open(wave);
  if (!pcm) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  // The samples point into the image, which moves to the player.
  size_t offset = static_cast<size_t>(wave.samples - image.data());
  bool loop = (flags & SND_LOOP) != 0;
  // A loop goes to the background even without SND_ASYNC, since only a later call can end it.
  if (!(flags & SND_ASYNC) && !loop) {
    std::atomic<bool> never{false};
    play_on(pcm, std::move(image), wave, false, &never);
    return TRUE;
  }
  std::lock_guard<std::mutex> hold(p.mutex);
  // Both flags are set before the thread starts: play_on reads stop at once, and a very short
  // sound may clear playing straight away.
  p.stop = false;
  p.playing = true;
  p.thread = std::thread([pcm, offset, wave, loop](std::vector<uint8_t> owned) mutable {
    wave.samples = owned.data() + offset;
    play_on(pcm, std::move(owned), wave, loop, &player().stop);
    player().playing = false;
  }, std::move(image));
  return TRUE;
}

bool PcmOutput::open(uint32_t rate, uint16_t channels, uint16_t bits) {
  close();
  WaveSound format;
  format.rate = rate;
  format.channels = channels;
  format.bits = bits;
  pcm_ = device_open(format);
  frame_bytes_ = static_cast<size_t>(channels) * (bits / 8);
  return pcm_ != nullptr;
}

bool PcmOutput::write(const void* frames, size_t count) {
  snd_pcm_t* pcm = static_cast<snd_pcm_t*>(pcm_);
  if (!pcm) return false;
  const uint8_t* p = static_cast<const uint8_t*>(frames);
  // The device may take fewer frames than offered, so pointer and count move on by what it
  // accepted.
  while (count > 0) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, p, count);
    if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
    if (n < 0) return false;
    p += static_cast<size_t>(n) * frame_bytes_;
    count -= static_cast<size_t>(n);
  }
  return true;
}

void PcmOutput::drain() {
  if (pcm_) snd_pcm_drain(static_cast<snd_pcm_t*>(pcm_));
  close();
}

// May be called repeatedly; open, drain and the destructor all rely on that.
void PcmOutput::close() {
  if (!pcm_) return;
  snd_pcm_drop(static_cast<snd_pcm_t*>(pcm_));
  snd_pcm_close(static_cast<snd_pcm_t*>(pcm_));
  pcm_ = nullptr;
}
