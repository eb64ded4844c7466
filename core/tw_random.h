// The framework's one pseudo-random generator.
//
// A process-wide 64-bit state advanced by the xorshift64* step (shifts 12,
// 25, 27; multiplier 0x2545F4914F6CDD1D). Every draw advances it by exactly
// one step, except the draws whose arguments leave only one possible result,
// which take no step. A run that never seeds draws the same sequence every
// time.
//
// The numbers are NOT secret: anyone who sees a few outputs can predict the
// rest. Use it for shuffles, picks and test data, never for keys, passwords,
// nonces or names that must not be guessed (temporary files, protocol
// nonces); those take a secure source.
//
// Threads share the state through a relaxed atomic: a draw reads it, steps
// and stores it back, so two threads drawing at the same moment may receive
// the same value or lose a step; no caller relies on more.
#pragma once

#include <cstdint>

// One step; returns its output.
uint64_t random_xorshift64star();
uint64_t random_next64();
// 0 .. 2^31 - 1: the low 32 bits of one step's output, top bit cleared.
int random_next();
// 0 when n < 2 (no step); else random_next() mod n.
int random_below(int n);
// 0 .. n - 1 from the high 32 bits of one step's output (0 when n < 2, no
// step). The low bits of the generator's output repeat patterns from draw
// to draw, which random_below passes on; shuffles and picks that must make
// every outcome equally likely draw here.
int random_index(int n);
// a + random_below(b - a + 1) when a < b; otherwise b (no step).
int random_range(int a, int b);
// A byte in low .. high: low when high <= low (no step); else low + (the low
// 32 bits of one step's output) mod (high - low + 1).
uint8_t random_between(uint8_t low, uint8_t high);
// True when bit 0 of one step's output is 0.
bool random_bool();
// random_next() * 2^-31 as a float: 0 <= result <= 1 (the largest values
// round to exactly 1.0).
float random_float();
// The state, unchanged.
uint64_t random_state_get();
// Sets the state (0 installs a fixed nonzero constant, so the state is never
// zero); returns the state it replaced.
uint64_t random_seed(uint64_t seed);
