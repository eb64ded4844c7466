/*
 * Queues texts and speaks them sentence by sentence on a detached worker thread. speech_speak_w
 * has voice_ready load the engine and start the worker on first use, then appends to the queue;
 * worker_run splits each text and gives the sentences to the engine, whose samples come back
 * through on_samples and go to the sink. The control calls set fields of the shared Voice under
 * its mutex and signal its condition variable; the worker and on_samples act on them. The mutex is
 * released around sink and synthesis calls, which can take long.
 */
#include "system/tw_speech.h"

#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/sound.h"
#include "platform/text_units.h"

namespace {

// Availability of the voice: not tried, available, unavailable.
constexpr int kVoiceUntried = 1;
constexpr int kVoiceAvailable = 2;
constexpr int kVoiceUnavailable = 0;

// The sound device as a sink.
class DeviceSink : public SpeechSink {
 public:
  bool open(uint32_t rate) override { return out_.open(rate, 1, 16); }
  bool write(const int16_t* samples, size_t count) override { return out_.write(samples, count); }
  void close(bool drain) override {
    if (drain)
      out_.drain();
    else
      out_.close();
  }

 private:
  PcmOutput out_;
};

// The condition variable works in both directions: it brings new texts and control changes to the
// worker, and tells a waiting speech_stop that a text has ended.
struct Voice {
  std::mutex mutex;
  std::condition_variable changed;
  int state = kVoiceUntried;
  int rate = 22050;
  std::deque<std::u16string> queue;
  // The text being spoken, as sentences, and where the voice is in it.
  std::vector<std::string> sentences;
  // -1 while no text is being spoken.
  int sentence = -1;
  int text_number = 0;
  bool speaking = false;
  bool paused = false;
  // Set to end the sentence being synthesised (stop or skip).
  bool interrupt = false;
  // The sentence to go on with after an interrupt; -1 means the following one.
  int skip_to = -1;
  // Ends the whole text, where interrupt alone ends one sentence.
  bool stop_all = false;
  bool sink_open = false;
  SpeechSink* sink = nullptr;
  DeviceSink device;
  std::thread worker;
};

// Never deleted, because the detached worker uses it until the process ends.
Voice& voice() {
  static Voice* v = new Voice;
  return *v;
}

SpeechSink& sink_of(Voice& v) { return v.sink ? *v.sink : v.device; }

// espeak-ng, loaded when the voice is first needed: the library and the
// sound server's client libraries it brings along would otherwise be
// loaded (and relocated) at every start of the program, batch runs
// included, that never speak.
struct SpeechEngine {
  // decltype takes only the type of each function, so these members need no link-time reference to
  // the library.
  decltype(&espeak_Initialize) initialize = nullptr;
  decltype(&espeak_SetVoiceByName) voice_set = nullptr;
  decltype(&espeak_SetSynthCallback) callback_set = nullptr;
  decltype(&espeak_Synth) synth = nullptr;
};

// The engine's entry points, or null when the library or one of them is
// missing (then there is no voice).
const SpeechEngine* speech_engine() {
  static const SpeechEngine* engine = [] {
    static SpeechEngine e;
    // The handle is never closed, so the entry points stay valid. As the initialiser of a static
    // this runs once, and a failed load is not tried again.
    void* handle = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return static_cast<const SpeechEngine*>(nullptr);
    e.initialize = reinterpret_cast<decltype(e.initialize)>(dlsym(handle, "espeak_Initialize"));
    e.voice_set = reinterpret_cast<decltype(e.voice_set)>(dlsym(handle, "espeak_SetVoiceByName"));
    e.callback_set = reinterpret_cast<decltype(e.callback_set)>(dlsym(handle, "espeak_SetSynthCallback"));
    e.synth = reinterpret_cast<decltype(e.synth)>(dlsym(handle, "espeak_Synth"));
    bool all = e.initialize && e.voice_set && e.callback_set && e.synth;
    return all ? static_cast<const SpeechEngine*>(&e) : nullptr;
  }();
  return engine;
}

// espeak-ng's samples of the sentence being synthesised; 1 ends it early.
int on_samples(short* samples, int count, espeak_EVENT*) {
  Voice& v = voice();
  std::unique_lock<std::mutex> lock(v.mutex);
  // Pausing holds the engine inside this callback. An interrupt ends the wait too, so stop and
  // skip work on a paused voice; after a skip the voice is still paused and holds the next
  // sentence at its first samples.
  v.changed.wait(lock, [&v] { return !v.paused || v.interrupt; });
  if (v.interrupt) return 1;
  if (!samples || count <= 0) return 0;
  SpeechSink& sink = sink_of(v);
  lock.unlock();
  // Writing blocks while the device plays; stop and pause take effect
  // between chunks.
  bool ok = sink.write(samples, static_cast<size_t>(count));
  return ok ? 0 : 1;
}

void sentence_add(void* context, const char16_t* text, size_t n) {
  static_cast<std::vector<std::string>*>(context)->push_back(platform_text::to_utf8(std::u16string(text, n)));
}

void worker_run() {
  Voice& v = voice();
  std::unique_lock<std::mutex> lock(v.mutex);
  for (;;) {
    v.changed.wait(lock, [&v] { return !v.queue.empty(); });
    if (!v.sink_open) {
      SpeechSink& sink = sink_of(v);
      lock.unlock();
      bool opened = sink.open(static_cast<uint32_t>(v.rate));
      lock.lock();
      v.sink_open = opened;
      if (!opened) {
        // No device: the queue is dropped unheard.
        v.queue.clear();
        // Wakes a speech_stop that waits for the queue to be empty.
        v.changed.notify_all();
        continue;
      }
    }
    // From here until speaking is set the mutex stays held, so no other thread can see the text as
    // neither queued nor spoken; speech_stop and speech_is_active rely on this.
    std::u16string text = std::move(v.queue.front());
    v.queue.pop_front();
    v.sentences.clear();
    speech_sentences_split(text.data(), text.size(), sentence_add, &v.sentences);
    v.sentence = 0;
    ++v.text_number;
    v.speaking = true;
    v.stop_all = false;
    while (v.sentence >= 0 && v.sentence < static_cast<int>(v.sentences.size()) && !v.stop_all) {
      // Reset under the same hold of the mutex as the stop_all test above, so a stop that arrived
      // between two sentences is not lost.
      v.interrupt = false;
      v.skip_to = -1;
      std::string sentence = v.sentences[v.sentence];
      int number = v.sentence, text_number = v.text_number;
      SpeechSink& sink = sink_of(v);
      lock.unlock();
      sink.sentence_begin(text_number, number);
      // The engine runs in synchronous mode, so this returns when the sentence is done or
      // on_samples has ended it. The engine is not null here: voice_ready starts the worker only
      // after loading it.
      speech_engine()->synth(sentence.c_str(), sentence.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
      lock.lock();
      if (v.stop_all) break;
      v.sentence = v.skip_to >= 0 ? v.skip_to : v.sentence + 1;
    }
    v.speaking = false;
    v.interrupt = false;
    v.sentence = -1;
    v.sentences.clear();
    // While more texts wait the sink stays open, and they follow without opening it again. After
    // the last one it is drained, or closed without draining when a stop ended the text.
    if (v.queue.empty()) {
      SpeechSink& sink = sink_of(v);
      bool drain = !v.stop_all;
      v.sink_open = false;
      lock.unlock();
      sink.close(drain);
      lock.lock();
      v.paused = false;
    }
    v.changed.notify_all();
  }
}

// Set by tests: the voice answers as without espeak-ng.
std::atomic<bool> g_engine_hidden{false};

// The caller holds v.mutex. The hidden test comes first and leaves the state alone, so the voice
// is back as it was once the flag is cleared.
bool voice_ready(Voice& v) {
  if (g_engine_hidden.load()) return false;
  if (v.state == kVoiceUntried) {
    const SpeechEngine* engine = speech_engine();
    int rate = engine ? engine->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT) : 0;
    // A null engine gives rate 0, and the first test then keeps engine->voice_set from being
    // reached.
    if (rate <= 0 || engine->voice_set("en") != EE_OK) {
      v.state = kVoiceUnavailable;
      return false;
    }
    // Callback and rate are set before the thread that depends on them starts.
    engine->callback_set(on_samples);
    v.rate = rate;
    v.state = kVoiceAvailable;
    v.worker = std::thread(worker_run);
    v.worker.detach();
  }
  return v.state == kVoiceAvailable;
}

}  // namespace

// "Hi. Pi is 3.14\nBye" gives "Hi.", "Pi is 3.14" and "Bye": the point in 3.14 has no white space
// after it. In "What?!" only the last mark ends the sentence.
void speech_sentences_split(const char16_t* text, size_t length,
                            void (*add)(void* context, const char16_t* sentence, size_t n), void* context) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; };
  size_t start = 0;
  auto flush = [&](size_t end) {
    size_t a = start, b = end;
    while (a < b && blank(text[a])) ++a;
    while (b > a && blank(text[b - 1])) --b;
    // The piece points into the caller's text and has no terminating zero, so add must go by the
    // length.
    if (b > a) add(context, text + a, b - a);
    start = end;
  };
  for (size_t i = 0; i < length; ++i) {
    char16_t c = text[i];
    if (c == u'\n') {
      flush(i + 1);
    } else if ((c == u'.' || c == u'!' || c == u'?') && (i + 1 == length || blank(text[i + 1]))) {
      flush(i + 1);
    }
  }
  // Takes a tail without an end mark; nothing is added when the last character already ended a
  // sentence.
  flush(length);
}

bool speech_speak(const char* text) {
  if (!text) text = "";
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // n includes the terminator. A failed conversion leaves one zero unit, which is queued as an
  // empty text.
  std::u16string wide(n > 0 ? n : 1, u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  return speech_speak_w(wide.c_str());
}

void speech_engine_hidden_set(bool hidden) { g_engine_hidden.store(hidden); }

bool speech_speak_w(const char16_t* text) {
  Voice& v = voice();
  std::lock_guard<std::mutex> hold(v.mutex);
  if (!voice_ready(v)) return false;
  v.queue.emplace_back(text ? text : u"");
  v.changed.notify_all();
  return true;
}

// Must not be called from a sink's sentence_begin or write: the worker would then wait for itself
// to finish the text.
void speech_stop() {
  Voice& v = voice();
  std::unique_lock<std::mutex> lock(v.mutex);
  if (v.state != kVoiceAvailable) return;
  v.queue.clear();
  if (v.speaking) {
    v.stop_all = true;
    v.interrupt = true;
  }
  // Otherwise the next text would be held at its first samples.
  v.paused = false;
  v.changed.notify_all();
  // Returns once the voice is silent.
  v.changed.wait(lock, [&v] { return !v.speaking && v.queue.empty(); });
}

// Pausing an idle voice sticks: the next text is queued and then held until the pause is lifted.
void speech_pause_set(bool pause) {
  Voice& v = voice();
  std::lock_guard<std::mutex> hold(v.mutex);
  if (v.state != kVoiceAvailable) return;
  v.paused = pause;
  v.changed.notify_all();
}

bool speech_is_paused() {
  Voice& v = voice();
  std::lock_guard<std::mutex> hold(v.mutex);
  return v.state == kVoiceAvailable && v.paused && (v.speaking || !v.queue.empty());
}

bool speech_is_active() {
  Voice& v = voice();
  std::lock_guard<std::mutex> hold(v.mutex);
  return v.state == kVoiceAvailable && (v.speaking || !v.queue.empty());
}

bool speech_sentences_skip(int count) {
  Voice& v = voice();
  std::lock_guard<std::mutex> hold(v.mutex);
  if (v.state != kVoiceAvailable || !v.speaking || v.sentence < 0) return false;
  // Counting from a pending target makes quick skips add up: at index 2 of 5 sentences, two skips
  // by -1 give 1 and then 0. A count of 0 repeats the current sentence; 10 is cut to 5, which ends
  // the loop in worker_run.
  int base = v.skip_to >= 0 ? v.skip_to : v.sentence;
  int target = base + count;
  if (target < 0) target = 0;
  // Past the last sentence the text ends.
  if (target > static_cast<int>(v.sentences.size())) target = static_cast<int>(v.sentences.size());
  v.skip_to = target;
  v.interrupt = true;
  v.changed.notify_all();
  return true;
}

// To be called while the voice is idle: sink_of is asked anew at each step, so a sink installed in
// the middle of a text would get samples without a call to open.
void speech_sink_set(SpeechSink* sink) {
  Voice& v = voice();
  std::lock_guard<std::mutex> hold(v.mutex);
  v.sink = sink;
}

bool Dictation::start() {
  stop();
  return false;
}
