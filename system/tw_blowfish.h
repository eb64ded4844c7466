// The Blowfish block cipher (16 rounds over 64-bit blocks) with its key
// schedule, ECB and CBC over whole blocks, the two string formats built on
// them, and the program's one global cipher context, with which the
// settings keep their passwords.
//
// Blocks are 8 bytes read as two 32-bit halves in big-endian order, as the
// published cipher does. Keys are given as 32-bit words; a key held as bytes
// is taken as whole words in little-endian order (b0 | b1 << 8 | ...), which
// is this program's one difference from the published schedule (it takes
// key bytes big-endian). Stored ciphertexts of the program follow this rule.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

struct BlowfishContext {
  uint32_t P[18];
  uint32_t S[4][256];
  // The CBC chaining value (the last cipher block); zero after keying.
  uint32_t chain[2];
};

// 64 <= bits <= 448 and bits a multiple of 32.
bool blowfish_key_length_valid(int bits);
// Keys the context with bits / 32 words; false, the context untouched, for
// an invalid length.
bool blowfish_key_schedule(BlowfishContext* context, const uint32_t* key, int bits);
// The same for a key held as bytes (little-endian words); the byte count
// times 8 must be a valid length.
bool blowfish_key_schedule_bytes(BlowfishContext* context, const uint8_t* key, int bytes);

// One 8-byte block; out may equal in.
void blowfish_block_encrypt(const BlowfishContext* context, uint8_t* out, const uint8_t* in);
void blowfish_block_decrypt(const BlowfishContext* context, uint8_t* out, const uint8_t* in);
// ECB over consecutive blocks; out may equal in.
void blowfish_blocks_encrypt(const BlowfishContext* context, int count, uint8_t* out, const uint8_t* in);
void blowfish_blocks_decrypt(const BlowfishContext* context, int count, uint8_t* out, const uint8_t* in);
// CBC with the context's chaining value, which is updated: successive calls
// form one chain until blowfish_chain_reset. out may equal in.
void blowfish_cbc_encrypt(BlowfishContext* context, int count, uint8_t* out, const uint8_t* in);
void blowfish_cbc_decrypt(BlowfishContext* context, int count, uint8_t* out, const uint8_t* in);
void blowfish_chain_reset(BlowfishContext* context);

// The length-trailer format in ECB: the text, zero bytes, and its length as
// a 32-bit little-endian number in the last 4 bytes, (L + 11) rounded down
// to a multiple of 8 in all (0 -> 8, 4 -> 8, 5 -> 16 bytes). in may be out.
bool string_blowfish_encrypt(const BlowfishContext* context, const String& in, String* out);
// Its inverse: false, out emptied, unless the length is a positive multiple
// of 8 and the trailer names a length that fits the padding.
bool string_blowfish_decrypt(const BlowfishContext* context, const String& in, String* out);
// The pad-count format in CBC: the text, zero bytes, and a last byte
// holding their count (0 to 7). in may be out.
void string_blowfish_cbc_encrypt(BlowfishContext* context, const String& in, String* out);
// Its inverse: false, out emptied, unless the length is a positive multiple
// of 8 and the last byte is a count from 0 to 7.
bool string_blowfish_cbc_decrypt(BlowfishContext* context, const String& in, String* out);

// The global context with its chaining value reset. It is unkeyed (every
// word zero) until global_cipher_key_set.
BlowfishContext* global_cipher_get();
// Keys the global context; false, the context unchanged, for an invalid
// length. Clearing forgets the key (every word zero again).
bool global_cipher_key_set(const uint8_t* key, int bytes);
void global_cipher_clear();
bool global_cipher_is_keyed();
