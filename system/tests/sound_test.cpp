/*
 * Checks the wave image parser, the refusals of the sound players and the sound worker's limit of
 * one sound per second. Small helpers assemble RIFF images in memory, so a case can break one part
 * of a sound file and leave the rest sound. The worker test drives time and the enabled switch
 * through sources it installs for the whole process. It lets the worker finish before reading the
 * played count, and removes both sources at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/sound.h"
#include "platform/threads.h"
#include "system/tw_sound.h"
#include "system/tw_thread.h"

namespace {

// The size field counts the body alone; an odd body gets a zero byte after it so that the next
// chunk starts at an even offset. "abc" gives size 3 but 12 bytes in all.
std::string chunk(const char* id, const std::string& body) {
  uint32_t n = static_cast<uint32_t>(body.size());
  std::string out(id, 4);
  out.append(reinterpret_cast<const char*>(&n), 4);
  out += body;
  if (n & 1) out.push_back('\0');
  return out;
}

std::string format_chunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::string body(16, '\0');
  // Bytes per frame: 2 channels of 16 bits give 4, and so 176400 bytes per second at 44100.
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  uint32_t per_second = rate * align;
  std::memcpy(&body[0], &tag, 2);
  std::memcpy(&body[2], &channels, 2);
  std::memcpy(&body[4], &rate, 4);
  std::memcpy(&body[8], &per_second, 4);
  std::memcpy(&body[12], &align, 2);
  std::memcpy(&body[14], &bits, 2);
  return chunk("fmt ", body);
}

std::string riff(const std::string& chunks) {
  // The RIFF size covers "WAVE" and the chunks, but not the 8 bytes before them.
  uint32_t n = static_cast<uint32_t>(chunks.size() + 4);
  return "RIFF" + std::string(reinterpret_cast<const char*>(&n), 4) + "WAVE" + chunks;
}

TEST(Wave, PcmImagesAreReadAndEverythingElseRefused) {
  std::string stereo16 = format_chunk(1, 2, 44100, 16);
  std::string samples(400, '\x01');
  // The plain image has 12 + 24 + 8 = 44 bytes before its samples. Cut at 44 + 203, it keeps 203
  // sample bytes, of which 200 make whole frames of 4.
  struct {
    const char* what;
    std::string image;
    bool ok;
    size_t bytes;
  } cases[] = {
      {"plain", riff(stereo16 + chunk("data", samples)), true, 400},
      {"a list chunk of odd length first", riff(chunk("LIST", "abc") + stereo16 + chunk("data", samples)), true, 400},
      {"data cut short by the image's end, to whole frames", riff(stereo16 + chunk("data", samples)).substr(0, 44 + 203),
       true, 200},
      {"8-bit mono", riff(format_chunk(1, 1, 8000, 8) + chunk("data", "abc")), true, 3},
      {"compressed", riff(format_chunk(2, 1, 8000, 4) + chunk("data", samples)), false, 0},
      {"12 bits", riff(format_chunk(1, 1, 8000, 12) + chunk("data", samples)), false, 0},
      {"no channels", riff(format_chunk(1, 0, 8000, 16) + chunk("data", samples)), false, 0},
      {"data before its format", riff(chunk("data", samples) + stereo16), false, 0},
      {"no data", riff(stereo16), false, 0},
      {"a chunk longer than the image", riff(chunk("LIST", "abcd")).substr(0, 18) + "\xff\xff", false, 0},
      {"not a WAVE", "RIFF\x04\0\0\0AVI ", false, 0},
      {"empty", "", false, 0},
  };
  for (const auto& c : cases) {
    WaveSound wave;
    EXPECT_EQ(wave_parse(c.image.data(), c.image.size(), &wave), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(wave.bytes, c.bytes) << c.what;
    }
  }
  WaveSound wave;
  std::string plain = riff(stereo16 + chunk("data", samples));
  ASSERT_TRUE(wave_parse(plain.data(), plain.size(), &wave));
  EXPECT_EQ(wave.channels, 2);
  EXPECT_EQ(wave.rate, 44100u);
  EXPECT_EQ(wave.bits, 16);
  // The samples point into the caller's image and are no copy, so the image must outlive the
  // WaveSound.
  EXPECT_EQ(wave.samples, reinterpret_cast<const uint8_t*>(plain.data()) + 44);
}

TEST(Wave, SoundsThatCannotBeFoundFail) {
  EXPECT_FALSE(PlaySoundW(u"C:\\no\\such\\sound.wav", nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySoundW(u"NoSuchAlias", nullptr, SND_ALIAS | SND_NODEFAULT));
  EXPECT_FALSE(PlaySoundW("RIFF\x04\0\0\0AVI ", nullptr, SND_MEMORY));
  // A null name asks for silence, which succeeds with nothing to find.
  EXPECT_TRUE(PlaySoundW(nullptr, nullptr, 0));
  EXPECT_FALSE(sound_play("x", 99, 0));
  EXPECT_FALSE(sound_resource_play_now(kSoundResourceFramework + 1, 0));
  EXPECT_FALSE(sound_alias_play_now("SystemHand", 0));
}

// The worker's clock stands still unless the test moves it. The test's own
// thread sees time pass (20 ms at each reading), so its wait for
// the worker, which pumps messages for a while between its looks, ends.
std::atomic<DWORD> g_now{100000};
std::atomic<DWORD> g_test_thread{0};
thread_local DWORD t_waited = 0;
// The worker reads g_now unchanged, which keeps the steps of 999 and 1 ms below exact.
DWORD now_tick() { return g_now.load() + (GetCurrentThreadId() == g_test_thread ? (t_waited += 20) : 0); }
std::atomic<bool> g_enabled{true};
bool enabled() { return g_enabled.load(); }

TEST(SoundWorker, AtMostOneSoundPerSecond) {
  g_test_thread = GetCurrentThreadId();
  tick_count_source_set(now_tick);
  sound_enabled_source_set(enabled);
  program_running_set(true);
  int before = sound_worker_played_count();

  // Ten requests at once play one sound, the first.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(system_sound_asterisk_play());
  sound_worker_stop_and_wait();
  EXPECT_EQ(sound_worker_played_count(), before + 1);

  // Advances add up from the last sound played: 999 is too early, 1 more makes 1000 and plays, 500
  // is too early, 1000 more makes 1500 and plays.
  struct {
    DWORD advance;
    int played;
  } steps[] = {{999, 0}, {1, 1}, {500, 0}, {1000, 1}};
  for (const auto& s : steps) {
    g_now += s.advance;
    int at = sound_worker_played_count();
    // True means the request was accepted, even where the worker then plays nothing.
    EXPECT_TRUE(system_sound_outcome_play(false));
    sound_worker_stop_and_wait();
    EXPECT_EQ(sound_worker_played_count(), at + s.played) << s.advance;
  }

  // With sounds disabled nothing is posted.
  g_enabled = false;
  // Far past the last sound, so only the switch can explain the silence.
  g_now += 5000;
  int at = sound_worker_played_count();
  EXPECT_FALSE(system_sound_hand_play());
  sound_resource_play(kSoundResourceFramework);
  g_enabled = true;
  sound_resource_play(kSoundResourceFramework);
  sound_worker_stop_and_wait();
  EXPECT_EQ(sound_worker_played_count(), at + 1);

  sound_enabled_source_set(nullptr);
  tick_count_source_set(nullptr);
}

}  // namespace
