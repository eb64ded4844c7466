/*
 * Checks how text is split into sentences, then follows the voice through queueing, skipping,
 * pausing and stopping. Recorder stands in for the sound device: the voice calls it from another
 * thread while the test waits on its condition variable, so one mutex guards what it has noted.
 * The recorder is a local of the test, so it is installed before the first text and taken away
 * only after speech has stopped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "system/tw_speech.h"

namespace {

using namespace std::chrono_literals;

// Takes the voice's samples as a device would, at about four times the speed of
// speech, and notes where each sentence began.
class Recorder : public SpeechSink {
 public:
  bool open(uint32_t r) override {
    std::lock_guard<std::mutex> hold(mutex);
    rate = r;
    ++opened;
    return true;
  }
  // Keeps the text's number first and the sentence's index within that text second.
  void sentence_begin(int text, int sentence) override {
    std::lock_guard<std::mutex> hold(mutex);
    sentences.push_back({text, sentence});
    changed.notify_all();
  }
  bool write(const int16_t* samples, size_t count) override {
    {
      std::lock_guard<std::mutex> hold(mutex);
      this->samples += count;
      changed.notify_all();
    }
    // Sleeps a quarter of the samples' playing time, with the mutex free so that the test can look
    // meanwhile. 22050 samples at 22050 Hz take 250 ms. The fallback rate avoids a division by
    // zero.
    std::this_thread::sleep_for(std::chrono::microseconds(count * 1000000 / (4 * (rate ? rate : 22050))));
    return true;
  }
  void close(bool drain) override {
    std::lock_guard<std::mutex> hold(mutex);
    ++closed;
    changed.notify_all();
  }
  // Waits until the condition holds (at most 20 s).
  template <class Condition>
  bool wait_for(Condition condition) {
    // The condition runs with the mutex held, so it must read the fields directly; calling
    // samples_now() there would lock the same mutex twice.
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, 20s, [&] { return condition(); });
  }
  size_t samples_now() {
    std::lock_guard<std::mutex> hold(mutex);
    return samples;
  }
  void reset() {
    std::lock_guard<std::mutex> hold(mutex);
    sentences.clear();
    samples = 0;
  }

  std::mutex mutex;
  std::condition_variable changed;
  uint32_t rate = 0;
  int opened = 0, closed = 0;
  size_t samples = 0;
  std::vector<std::pair<int, int>> sentences;
};

bool wait_idle() {
  // Gives up after 2000 looks 10 ms apart, about 20 s; the caller then gets false.
  for (int i = 0; i < 2000 && speech_is_active(); ++i) std::this_thread::sleep_for(10ms);
  return !speech_is_active();
}

TEST(Speech, SentencesAreSplitAtTheirEndsAndLineBreaks) {
  // The full stop inside "2.0" ends nothing, blanks around a sentence are dropped, empty lines
  // yield no sentence, and a last piece without a mark still counts.
  struct {
    std::u16string text;
    std::vector<std::u16string> sentences;
  } cases[] = {
      {u"One. Two! Three? Four", {u"One.", u"Two!", u"Three?", u"Four"}},
      {u"Version 2.0 is out.  Really", {u"Version 2.0 is out.", u"Really"}},
      {u"line one\r\n\r\n  line two\n", {u"line one", u"line two"}},
      {u"   ", {}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::u16string> got;
    speech_sentences_split(c.text.data(), c.text.size(),
                           [](void* context, const char16_t* s, size_t n) {
                             static_cast<std::vector<std::u16string>*>(context)->emplace_back(s, n);
                           },
                           &got);
    EXPECT_EQ(got, c.sentences);
  }
}

TEST(Speech, SpeaksQueuesStopsPausesAndSkips) {
  Recorder recorder;
  speech_sink_set(&recorder);
  EXPECT_FALSE(speech_sentences_skip(1));
  ASSERT_TRUE(speech_speak("Hello there. This is a test."));
  ASSERT_TRUE(speech_speak_w(u"A second text."));
  ASSERT_TRUE(wait_idle());
  EXPECT_GT(recorder.rate, 0u);
  EXPECT_GT(recorder.samples_now(), recorder.rate / 2);
  {
    std::lock_guard<std::mutex> hold(recorder.mutex);
    // Two sentences of the first text and one of the second; the index starts again with each
    // text, and the sink is closed once for both.
    ASSERT_EQ(recorder.sentences.size(), 3u);
    EXPECT_EQ(recorder.sentences[0].second, 0);
    EXPECT_EQ(recorder.sentences[1].second, 1);
    EXPECT_EQ(recorder.sentences[2].first, recorder.sentences[0].first + 1);
    EXPECT_EQ(recorder.closed, 1);
  }

  // Skipping forward two sentences from the first, then back one.
  recorder.reset();
  const char16_t* five = u"First sentence here. Second sentence here. Third sentence here. Fourth one. Fifth one.";
  ASSERT_TRUE(speech_speak_w(five));
  ASSERT_TRUE(recorder.wait_for([&] { return recorder.samples > 0; }));
  EXPECT_TRUE(speech_sentences_skip(2));
  // A skip counts from the sentence being spoken, so the step back must wait until sentence 2 has
  // begun.
  ASSERT_TRUE(recorder.wait_for([&] { return recorder.sentences.size() >= 2; }));
  EXPECT_TRUE(speech_sentences_skip(-1));
  ASSERT_TRUE(wait_idle());
  {
    std::lock_guard<std::mutex> hold(recorder.mutex);
    std::vector<int> order;
    for (const auto& s : recorder.sentences) order.push_back(s.second);
    // From 0 forward two to 2, back one to 1, then on to the end.
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 2, 3, 4}));
  }

  // Pausing holds the voice; resuming goes on.
  recorder.reset();
  ASSERT_TRUE(speech_speak_w(five));
  ASSERT_TRUE(recorder.wait_for([&] { return recorder.samples > 0; }));
  speech_pause_set(true);
  EXPECT_TRUE(speech_is_paused());
  EXPECT_TRUE(speech_is_active());
  // Lets a write already under way finish before the count is noted.
  std::this_thread::sleep_for(100ms);
  size_t held = recorder.samples_now();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(recorder.samples_now(), held);
  speech_pause_set(false);
  EXPECT_FALSE(speech_is_paused());
  ASSERT_TRUE(recorder.wait_for([&] { return recorder.samples > held; }));

  // Stopping silences the voice at once and empties the queue.
  ASSERT_TRUE(speech_speak_w(u"Queued behind and never heard."));
  speech_stop();
  EXPECT_FALSE(speech_is_active());
  size_t at_stop = recorder.samples_now();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(recorder.samples_now(), at_stop);
  {
    std::lock_guard<std::mutex> hold(recorder.mutex);
    for (const auto& s : recorder.sentences) EXPECT_LT(s.second, 5);
    // Fewer than five beginnings show that the stop cut this text short, before the queued one had
    // its turn.
    EXPECT_LT(recorder.sentences.size(), 5u);
  }
  EXPECT_FALSE(speech_sentences_skip(1));
  speech_sink_set(nullptr);

  Dictation dictation;
  // Starting fails here, also a second time, and stop() must accept a dictation that never
  // started.
  EXPECT_FALSE(dictation.start());
  EXPECT_FALSE(dictation.start());
  EXPECT_EQ(dictation.state_get(), 0);
  dictation.stop();
}

}  // namespace
