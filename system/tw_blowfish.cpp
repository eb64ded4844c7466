/*
 * Runs a 16-round cipher over 8-byte blocks, with keying, block chaining and two padded string
 * formats on top. Both keying and the block functions go through encrypt_halves, so a change there
 * alters the tables as well as the ciphertext. A context must be keyed before use. ECB calls leave
 * it unchanged, while CBC calls move its chain value forward, so their order matters. The string
 * functions work in a private buffer and hand it over at the end. One context shared by the whole
 * program sits behind the global functions.
 */
#include "system/tw_blowfish.h"

#include <cstring>

namespace {

#include "system/tw_blowfish_tables.inc"

constexpr int kRounds = 16;

// Each byte of x, from the highest down, picks an entry from its own table. The sums wrap modulo
// 2^32, and the order add, xor, add is part of the cipher.
inline uint32_t round_f(const BlowfishContext* c, uint32_t x) {
  return ((c->S[0][x >> 24] + c->S[1][(x >> 16) & 0xFF]) ^ c->S[2][(x >> 8) & 0xFF]) + c->S[3][x & 0xFF];
}

// Each round mixes one half into the other and swaps them. Sixteen rounds use P[0] to P[15], and
// the last two entries are applied after the loop.
inline void encrypt_halves(const BlowfishContext* c, uint32_t* left, uint32_t* right) {
  uint32_t l = *left, r = *right;
  for (int i = 0; i < kRounds; ++i) {
    l ^= c->P[i];
    r ^= round_f(c, l);
    uint32_t t = l;
    l = r;
    r = t;
  }
  // Undo the last swap.
  uint32_t t = l;
  l = r;
  r = t;
  r ^= c->P[16];
  l ^= c->P[17];
  *left = l;
  *right = r;
}

// The same steps with P in reverse: P[17] down to P[2] make the sixteen rounds, then P[1] and P[0]
// finish. The round function needs no inverse, since xoring its result twice cancels it.
inline void decrypt_halves(const BlowfishContext* c, uint32_t* left, uint32_t* right) {
  uint32_t l = *left, r = *right;
  for (int i = 17; i > 1; --i) {
    l ^= c->P[i];
    r ^= round_f(c, l);
    uint32_t t = l;
    l = r;
    r = t;
  }
  uint32_t t = l;
  l = r;
  r = t;
  r ^= c->P[1];
  l ^= c->P[0];
  *left = l;
  *right = r;
}

// The casts come before the shifts because a byte is promoted to signed int, where a shift by 24
// could reach the sign bit.
inline uint32_t load_be(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

inline void store_be(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint8_t* bytes_of(String* s) { return reinterpret_cast<uint8_t*>(s->data); }

// The text followed by zero bytes up to total bytes, in a new String.
uint8_t* padded_copy(const String& in, int total, String* out) {
  // total must be at least in.length, or the size of the zero fill below would wrap to a huge
  // number.
  uint8_t* w = reinterpret_cast<uint8_t*>(out->set_length(total));
  if (in.length > 0) std::memcpy(w, in.data, static_cast<size_t>(in.length));
  std::memset(w + in.length, 0, static_cast<size_t>(total - in.length));
  return w;
}

// The static object starts with every word zero, and all the global functions share it.
BlowfishContext& global_context() {
  static BlowfishContext context;
  return context;
}

bool& global_keyed() {
  static bool keyed = false;
  return keyed;
}

}  // namespace

// This allows 2 to 14 key words, which also keeps the division in the key schedule away from zero.
bool blowfish_key_length_valid(int bits) { return bits >= 64 && bits <= 448 && bits % 32 == 0; }

// The length and pointer are checked before the first write, so a refused key leaves the context
// as it was.
bool blowfish_key_schedule(BlowfishContext* context, const uint32_t* key, int bits) {
  if (!blowfish_key_length_valid(bits) || !key) return false;
  std::memcpy(context->P, kInitialP, sizeof context->P);
  std::memcpy(context->S, kInitialS, sizeof context->S);
  int n = bits / 32;
  // A short key is repeated over the 18 entries: with 64 bits, n is 2 and the even entries get
  // key[0], the odd ones key[1].
  for (int i = 0; i < 18; ++i) context->P[i] ^= key[i % n];
  // l and r are not cleared between steps: each encryption takes the previous result as input and
  // already uses the entries replaced so far. P must therefore be filled before S, in index order,
  // over 9 + 512 encryptions.
  uint32_t l = 0, r = 0;
  for (int i = 0; i < 18; i += 2) {
    encrypt_halves(context, &l, &r);
    context->P[i] = l;
    context->P[i + 1] = r;
  }
  for (auto& box : context->S) {
    for (int i = 0; i < 256; i += 2) {
      encrypt_halves(context, &l, &r);
      box[i] = l;
      box[i + 1] = r;
    }
  }
  blowfish_chain_reset(context);
  return true;
}

bool blowfish_key_schedule_bytes(BlowfishContext* context, const uint8_t* key, int bytes) {
  if (!key || bytes % 4 != 0 || !blowfish_key_length_valid(bytes * 8)) return false;
  // 14 words hold the longest valid key, 56 bytes. The length check above keeps the loop inside
  // this array.
  uint32_t words[14];
  for (int i = 0; i < bytes / 4; ++i) {
    const uint8_t* b = key + 4 * i;
    words[i] =
        b[0] | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  bool ok = blowfish_key_schedule(context, words, bytes * 8);
  std::memset(words, 0, sizeof words);
  return ok;
}

// Both halves are read before either is stored, which is what makes work in place possible.
void blowfish_block_encrypt(const BlowfishContext* context, uint8_t* out, const uint8_t* in) {
  uint32_t l = load_be(in), r = load_be(in + 4);
  encrypt_halves(context, &l, &r);
  store_be(out, l);
  store_be(out + 4, r);
}

void blowfish_block_decrypt(const BlowfishContext* context, uint8_t* out, const uint8_t* in) {
  uint32_t l = load_be(in), r = load_be(in + 4);
  decrypt_halves(context, &l, &r);
  store_be(out, l);
  store_be(out + 4, r);
}

void blowfish_blocks_encrypt(const BlowfishContext* context, int count, uint8_t* out, const uint8_t* in) {
  for (int i = 0; i < count; ++i) blowfish_block_encrypt(context, out + 8 * i, in + 8 * i);
}

void blowfish_blocks_decrypt(const BlowfishContext* context, int count, uint8_t* out, const uint8_t* in) {
  for (int i = 0; i < count; ++i) blowfish_block_decrypt(context, out + 8 * i, in + 8 * i);
}

// Each block is xored with the previous cipher block before encryption, and the result becomes the
// next chain value.
void blowfish_cbc_encrypt(BlowfishContext* context, int count, uint8_t* out, const uint8_t* in) {
  for (int i = 0; i < count; ++i) {
    uint32_t l = load_be(in + 8 * i) ^ context->chain[0];
    uint32_t r = load_be(in + 8 * i + 4) ^ context->chain[1];
    encrypt_halves(context, &l, &r);
    store_be(out + 8 * i, l);
    store_be(out + 8 * i + 4, r);
    context->chain[0] = l;
    context->chain[1] = r;
  }
}

void blowfish_cbc_decrypt(BlowfishContext* context, int count, uint8_t* out, const uint8_t* in) {
  for (int i = 0; i < count; ++i) {
    // The cipher block is kept aside because it is the next chain value and the stores below may
    // overwrite it in the input.
    uint32_t cipher_l = load_be(in + 8 * i), cipher_r = load_be(in + 8 * i + 4);
    uint32_t l = cipher_l, r = cipher_r;
    decrypt_halves(context, &l, &r);
    store_be(out + 8 * i, l ^ context->chain[0]);
    store_be(out + 8 * i + 4, r ^ context->chain[1]);
    context->chain[0] = cipher_l;
    context->chain[1] = cipher_r;
  }
}

void blowfish_chain_reset(BlowfishContext* context) { context->chain[0] = context->chain[1] = 0; }

bool string_blowfish_encrypt(const BlowfishContext* context, const String& in, String* out) {
  int n = in.length;
  // Adding 11 leaves room for the 4-byte length: 12 bytes of text give 16 in all, while 13 give
  // 24.
  int total = (n + 11) & ~7;
  String work;
  uint8_t* w = padded_copy(in, total, &work);
  uint32_t length = static_cast<uint32_t>(n);
  // The length goes over the last 4 padding bytes, low byte first, whereas the blocks themselves
  // are read high byte first.
  for (int i = 0; i < 4; ++i) w[total - 4 + i] = static_cast<uint8_t>(length >> (8 * i));
  blowfish_blocks_encrypt(context, total / 8, bytes_of(&work), bytes_of(&work));
  out->take(work);
  return true;
}

bool string_blowfish_decrypt(const BlowfishContext* context, const String& in, String* out) {
  int total = in.length;
  if (total < 8 || total % 8 != 0) {
    out->free();
    return false;
  }
  // Decryption happens in this copy, so the input stays intact and out may be the same string.
  String work(in.data, total);
  blowfish_blocks_decrypt(context, total / 8, bytes_of(&work), bytes_of(&work));
  const uint8_t* t = bytes_of(&work) + total - 4;
  uint32_t length =
      t[0] | static_cast<uint32_t>(t[1]) << 8 | static_cast<uint32_t>(t[2]) << 16 | static_cast<uint32_t>(t[3]) << 24;
  // The trailer fits when it leaves between 4 and 11 bytes of padding.
  if (length > static_cast<uint32_t>(total - 4) || static_cast<int64_t>(length) < total - 12) {
    out->free();
    return false;
  }
  work.set_length(static_cast<int>(length));
  out->take(work);
  return true;
}

void string_blowfish_cbc_encrypt(BlowfishContext* context, const String& in, String* out) {
  int n = in.length;
  // One byte is reserved for the count: 7 bytes of text give total 8 and pad 0, while 8 bytes give
  // total 16 and pad 7.
  int total = (n + 8) & ~7;
  int pad = total - n - 1;
  String work;
  padded_copy(in, total, &work)[total - 1] = static_cast<uint8_t>(pad);
  // Encryption starts from the context's current chain value. Reading the text back needs the same
  // starting value, for example after a reset on both sides.
  blowfish_cbc_encrypt(context, total / 8, bytes_of(&work), bytes_of(&work));
  out->take(work);
}

// A bad length is refused before the chain moves. A bad pad count is found after decryption, when
// the chain has already advanced.
bool string_blowfish_cbc_decrypt(BlowfishContext* context, const String& in, String* out) {
  int total = in.length;
  if (total < 8 || total % 8 != 0) {
    out->free();
    return false;
  }
  String work(in.data, total);
  blowfish_cbc_decrypt(context, total / 8, bytes_of(&work), bytes_of(&work));
  // The pad count of the encryption is 0 to 7; anything else is not a text
  // of this format (and 8 would cut into the text itself).
  int pad = bytes_of(&work)[total - 1];
  if (pad > 7) {
    out->free();
    return false;
  }
  work.set_length(total - pad - 1);
  out->take(work);
  return true;
}

// Fetching the context starts a new chain, so a second fetch also ends any chain still in progress
// through an earlier pointer.
BlowfishContext* global_cipher_get() {
  blowfish_chain_reset(&global_context());
  return &global_context();
}

bool global_cipher_key_set(const uint8_t* key, int bytes) {
  // The key is set up in a local context and copied once it is accepted, so a refused key leaves
  // the old one working.
  BlowfishContext keyed;
  if (!blowfish_key_schedule_bytes(&keyed, key, bytes)) return false;
  global_context() = keyed;
  std::memset(&keyed, 0, sizeof keyed);
  global_keyed() = true;
  return true;
}

void global_cipher_clear() {
  std::memset(&global_context(), 0, sizeof(BlowfishContext));
  global_keyed() = false;
}

bool global_cipher_is_keyed() { return global_keyed(); }
