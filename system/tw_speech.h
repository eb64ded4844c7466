// Reading text aloud through the espeak-ng library: one process-wide voice,
// created on first use, that speaks asynchronously on its own thread. Texts
// queue behind what is being spoken; speech can be stopped (the queue is
// emptied), paused and resumed, and moved by whole sentences.
//
// Dictation (speech recognition) is not available on Linux: a Dictation
// never starts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/tw_string.h"

// Speaks the 8-bit text (ANSI code page) / the UTF-16 text. False when no
// voice can be had (and from then on without trying again).
bool speech_speak(const char* text);
bool speech_speak_w(const char16_t* text);
// Tests: while hidden, the voice answers as if espeak-ng were missing
// (speech_speak and speech_speak_w answer false).
void speech_engine_hidden_set(bool hidden);
// Silences the voice at once and drops everything queued.
void speech_stop();
void speech_pause_set(bool pause);
// Paused while there is something to speak.
bool speech_is_paused();
// Something is being spoken, waits in the queue or is paused.
bool speech_is_active();
// Moves by count sentences (negative: back) from the one being spoken;
// true when it moved. False when nothing is being spoken.
bool speech_sentences_skip(int count);

// Where the voice's samples go (16-bit mono at the given rate); by default
// the sound device. Tests and recorders take the samples themselves.
class SpeechSink {
 public:
  virtual ~SpeechSink() = default;
  virtual bool open(uint32_t rate) = 0;
  // A sentence begins: its number in its text, and the number of the text
  // (counted from 1 in the order they were spoken).
  virtual void sentence_begin(int text, int sentence) {}
  virtual bool write(const int16_t* samples, size_t count) = 0;
  // The end of the queue: drain and close.
  virtual void close(bool drain) = 0;
};
// Installs the sink (null: the sound device); the caller keeps it alive.
void speech_sink_set(SpeechSink* sink);

// The sentences of a text as the voice takes them: each ends after ".", "!"
// or "?" followed by white space, or at a line break; blank ones are
// dropped.
void speech_sentences_split(const char16_t* text, size_t length, void (*add)(void* context, const char16_t* sentence, size_t n),
                            void* context);

class Dictation {
 public:
  Dictation() = default;
  virtual ~Dictation() { stop(); }
  // Each recognised phrase.
  virtual void text_recognised(const char16_t* text) {}
  // False: no recogniser exists here.
  bool start();
  void stop() {}
  // 0: inactive.
  int state_get() const { return 0; }
  uint64_t grammar_id = 1;
};
