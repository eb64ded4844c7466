/*
 * Plays sounds either directly on the calling thread through sound_play, or by queueing a request
 * for one worker thread. The queued path starts in system_sound_play or sound_resource_play, which
 * read the enabled setting, passes the sound_worker_post functions, which start the worker when
 * needed, and ends in SoundWorker::run, which thins out the requests and calls the direct
 * functions. The worker object outlives its thread, so a stop and a new start keep its timing
 * state.
 */
#include "system/tw_sound.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/codepage.h"
#include "platform/resource.h"
#include "platform/sound.h"
#include "platform/threads.h"
#include "system/tw_system_private.h"
#include "system/tw_thread.h"
#include "system/tw_ticks.h"

namespace {

constexpr int kRequestQuit = 1;
constexpr int kRequestAlias = 2;
constexpr int kRequestResource = 3;
constexpr uint32_t kSoundGapMs = 1000;

std::atomic<bool (*)()> g_enabled_source{nullptr};
std::atomic<int> g_played{0};

bool sounds_enabled() {
  // Loaded once, so the pointer tested is also the one called.
  bool (*source)() = g_enabled_source.load();
  return !source || source();
}

String wide_of_ansi(const char* text) {
  String out;
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // n counts the terminator: "Hi" gives 3 and so 4 bytes of text, while 1 (empty text) and 0
  // (failed conversion) leave the result empty.
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<char16_t*>(out.set_length((n - 1) * 2)), n - 1);
  return out;
}

class SoundWorker : public Thread {
 public:
  void run() override;

 private:
  // The tick of the last sound played; kept across restarts of the thread,
  // so that a restart does not let a request through early.
  uint32_t last_sound_ = 0;
  bool started_once_ = false;
};

// Lives for the whole process; its last reference is never dropped.
SoundWorker* worker() {
  static SoundWorker* w = new SoundWorker;
  return w;
}

}  // namespace

bool sound_play(const void* sound, int kind, uint32_t flags) {
  // Looping wins over waiting, since a synchronous loop would not come back. Sync and loop
  // together (3) give SND_ASYNC, SND_LOOP and SND_NODEFAULT; flags 0, which the worker uses, give
  // SND_ASYNC and SND_NODEFAULT, so a missing sound stays silent.
  DWORD mode = (flags & kSoundSync) && !(flags & kSoundLoop) ? SND_SYNC : SND_ASYNC;
  if (flags & kSoundLoop) mode |= SND_LOOP;
  if (flags & kSoundNoStop) mode |= SND_NOSTOP;
  if (!(flags & kSoundDefault)) mode |= SND_NODEFAULT;
  // An exception, from a string conversion for instance, reaches the caller as false.
  try {
    switch (kind) {
      case kSoundFile: {
        String wide = system_private::path_widen_text(static_cast<const char*>(sound));
        return PlaySoundW(wide.w_str(), nullptr, mode | SND_FILENAME);
      }
      case kSoundFileWide:
        return PlaySoundW(sound, nullptr, mode | SND_FILENAME);
      case kSoundResource:
        // The id travels inside the pointer value, where sound_resource_play_now put it; no memory
        // is read through it.
        return PlaySoundW(MAKEINTRESOURCEA(static_cast<int>(reinterpret_cast<intptr_t>(sound))), nullptr,
                          mode | SND_RESOURCE);
      case kSoundMemory:
        return PlaySoundW(sound, nullptr, mode | SND_MEMORY);
      case kSoundAlias: {
        String wide = wide_of_ansi(sound ? static_cast<const char*>(sound) : "");
        return PlaySoundW(wide.w_str(), nullptr, mode | SND_ALIAS);
      }
      default:
        return false;
    }
  } catch (...) {
    return false;
  }
}

bool sound_resource_play_now(int resource_id, uint32_t flags) {
  return sound_play(reinterpret_cast<const void*>(static_cast<intptr_t>(resource_id)), kSoundResource, flags);
}

bool sound_alias_play_now(const char* alias, uint32_t flags) { return sound_play(alias, kSoundAlias, flags); }

// True means only that the request was queued: the worker may still drop it for the time gap. The
// setting is read now, not when the worker takes the request.
bool system_sound_play(const char* alias) {
  if (!sounds_enabled()) return false;
  return sound_worker_post_name(kRequestAlias, alias);
}

void sound_resource_play(int resource_id) {
  if (sounds_enabled()) sound_worker_post_id(kRequestResource, resource_id);
}

bool system_sound_hand_play() { return system_sound_play("SystemHand"); }
bool system_sound_asterisk_play() { return system_sound_play("SystemAsterisk"); }
bool system_sound_question_play() { return system_sound_play("SystemQuestion"); }
bool system_sound_exclamation_play() { return system_sound_play("SystemExclamation"); }
bool system_sound_outcome_play(bool ok) { return system_sound_play(ok ? "SystemAsterisk" : "SystemHand"); }

void sound_enabled_source_set(bool (*source)()) { g_enabled_source.store(source); }

bool sound_worker_ensure_started() {
  SoundWorker* w = worker();
  if (!Thread::is_live(w)) return false;
  {
    CriticalSectionHolder hold(&w->lock);
    if (w->handle) return true;
  }
  if (!w->start(kPriorityBelowNormal)) return false;
  // Registered once, however often the worker is restarted, and only after a start that succeeded.
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(sound_worker_stop); });
  return true;
}

bool sound_worker_post_id(int type, int value) {
  if (!sound_worker_ensure_started()) return false;
  worker()->post_int(type, value);
  return true;
}

bool sound_worker_post_name(int type, const char* text) {
  if (!sound_worker_ensure_started()) return false;
  worker()->post_text(type, text);
  return true;
}

void sound_worker_stop() {
  SoundWorker* w = worker();
  bool running;
  {
    CriticalSectionHolder hold(&w->lock);
    running = w->handle != nullptr;
  }
  // Posted straight to the thread, not through sound_worker_post_id, which would start a stopped
  // worker only to end it.
  if (running) w->post_int(kRequestQuit, 0);
}

void sound_worker_stop_and_wait() {
  sound_worker_stop();
  worker()->wait_pumping(0);
}

int sound_worker_played_count() { return g_played.load(); }

void SoundWorker::run() {
  // Only the first run sets the tick back, by far more than kSoundGapMs; a later run goes on with
  // the tick it finds.
  if (!started_once_) {
    // The first request always plays.
    last_sound_ = GetTickCount() - 10000;
    started_once_ = true;
  }
  while (program_is_running()) {
    ThreadItem item;
    if (!inbox_pop(&item)) {
      // After the wait the loop tests the program state and the inbox again, so waking without an
      // item is harmless.
      inbox.wait();
      continue;
    }
    if (item.type == kRequestQuit) break;
    if (item.type != kRequestAlias && item.type != kRequestResource) continue;
    uint32_t now = GetTickCount();
    // A dropped request leaves last_sound_ alone, so the gap counts from the last sound taken:
    // requests at 0, 600 and 1200 ms are played, dropped and played.
    if (tick_count_difference(last_sound_, now) < kSoundGapMs) continue;
    last_sound_ = now;
    ++g_played;
    if (item.type == kRequestAlias)
      sound_alias_play_now(item.text.is_empty() ? "" : item.text.c_str(), 0);
    else
      sound_resource_play_now(item.a, 0);
  }
}
