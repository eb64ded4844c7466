/*
 * Checks the Blowfish routines against fixed vectors and against their own inverse, from single
 * blocks up to the two String formats and the global context. Small helpers turn hex text into key
 * words and bytes, and each test builds its own context, so no key carries over between tests. One
 * String format ends in a four-byte length, the other in a single pad count and runs through the
 * chain. CBC calls move the chain values stored in the context, so the tests put the starting
 * value back before they decrypt or repeat a run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/tw_blowfish.h"

namespace {

// Two digits make one byte; a lone digit at the end would be dropped by the loop's bound.
std::vector<uint8_t> from_hex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string to_hex(const uint8_t* bytes, size_t n) {
  // Upper-case digits, because the results are compared as text with the upper-case vectors.
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// A key written as hex digits, taken as big-endian 32-bit words: the
// published vectors' key bytes read as numbers.
std::vector<uint32_t> key_words(const std::string& hex) {
  std::vector<uint32_t> words;
  // Eight digits make one word: "0123456789ABCDEF" gives 0x01234567 and 0x89ABCDEF.
  for (size_t i = 0; i < hex.size(); i += 8)
    words.push_back(static_cast<uint32_t>(std::stoul(hex.substr(i, 8), nullptr, 16)));
  return words;
}

BlowfishContext keyed(const std::string& key_hex) {
  BlowfishContext context;
  std::vector<uint32_t> words = key_words(key_hex);
  // The schedule takes its length in bits, 32 for each word. EXPECT is used since ASSERT cannot
  // return from a function that yields a value.
  EXPECT_TRUE(blowfish_key_schedule(&context, words.data(), static_cast<int>(words.size() * 32)));
  return context;
}

// The explicit size lets zero bytes inside the text through.
String bytes(const std::string& text) { return String(text.data(), static_cast<int>(text.size())); }

TEST(Blowfish, PublishedVectorsForWordKeys) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    BlowfishContext context = keyed(c.key);
    std::vector<uint8_t> plain = from_hex(c.plain), block(8);
    blowfish_block_encrypt(&context, block.data(), plain.data());
    EXPECT_EQ(to_hex(block.data(), 8), c.cipher);
    // Input and output are the same buffer here, so decryption in place is covered as well.
    blowfish_block_decrypt(&context, block.data(), block.data());
    EXPECT_EQ(block, plain);
  }
}

TEST(Blowfish, KeyBytesAreLittleEndianWords) {
  // The first four bytes, 67 45 23 01, must be read as the word 0x01234567, which is the first
  // word of the hex key below.
  const uint8_t key[8] = {0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89};
  BlowfishContext from_bytes, from_words = keyed("0123456789ABCDEF");
  ASSERT_TRUE(blowfish_key_schedule_bytes(&from_bytes, key, 8));
  // The whole context is compared, so the chain values must agree along with the key tables.
  EXPECT_EQ(std::memcmp(&from_bytes, &from_words, sizeof from_bytes), 0);
}

// Accepted lengths are tried at both ends, 64 and 448 bits. The value 100 lies inside that range
// but is not a whole number of 32-bit words.
TEST(Blowfish, KeyLengths) {
  struct Case {
    int bits;
    bool valid;
  } cases[] = {{64, true}, {96, true}, {448, true}, {32, false}, {40, false}, {100, false}, {456, false}, {0, false}};
  // Fifteen words, so that even the refused 456 bits, which reach into the fifteenth word, lie
  // inside the array.
  uint32_t words[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(blowfish_key_length_valid(c.bits), c.valid);
    BlowfishContext context;
    // A known non-zero fill makes two things visible: a write made despite a refusal, and the
    // clearing of the chain on success.
    std::memset(&context, 0xA5, sizeof context);
    BlowfishContext before = context;
    EXPECT_EQ(blowfish_key_schedule(&context, words, c.bits), c.valid);
    if (c.valid) {
      EXPECT_EQ(context.chain[0] | context.chain[1], 0u);
    } else {
      EXPECT_EQ(std::memcmp(&context, &before, sizeof context), 0) << "a refused key leaves the context untouched";
    }
  }
}

TEST(Blowfish, CbcPublishedVectorAndChainAcrossCalls) {
  BlowfishContext context = keyed("0123456789ABCDEFF0E1D2C3B4A59687");
  // The length is given because the text ends in four zero bytes: 28 characters and 4 zeros make
  // four whole blocks.
  std::string text("7654321 Now is the time for \0\0\0\0", 32);
  const char* expected = "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC";
  std::vector<uint8_t> out(32);
  context.chain[0] = 0xFEDCBA98;
  context.chain[1] = 0x76543210;
  blowfish_cbc_encrypt(&context, 4, out.data(), reinterpret_cast<const uint8_t*>(text.data()));
  EXPECT_EQ(to_hex(out.data(), 32), expected);

  // Two calls of two blocks continue one chain.
  context.chain[0] = 0xFEDCBA98;
  // The first run moved the chain on, so the starting value has to be set again or the first block
  // would already differ.
  context.chain[1] = 0x76543210;
  std::vector<uint8_t> split(32);
  blowfish_cbc_encrypt(&context, 2, split.data(), reinterpret_cast<const uint8_t*>(text.data()));
  // The chain is deliberately not reset between the two calls; the second half matches only if the
  // first call left its last state in the context.
  blowfish_cbc_encrypt(&context, 2, split.data() + 16, reinterpret_cast<const uint8_t*>(text.data()) + 16);
  EXPECT_EQ(split, out);

  // Decryption in place, from the same starting value.
  context.chain[0] = 0xFEDCBA98;
  context.chain[1] = 0x76543210;
  blowfish_cbc_decrypt(&context, 4, out.data(), out.data());
  EXPECT_EQ(std::string(out.begin(), out.end()), text);
}

// The text is followed by padding and a four-byte length, filled up to whole blocks. A text of 4
// needs 4 + 4 = 8 bytes, one of 5 needs 9 and so takes 16.
TEST(Blowfish, LengthTrailerFormat) {
  BlowfishContext context = keyed("0123456789ABCDEF");
  struct Case {
    int length;
    int encrypted;
  } cases[] = {{0, 8}, {3, 8}, {4, 8}, {5, 16}, {12, 16}, {13, 24}, {100, 104}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text;
    for (int i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    String plain = bytes(text), cipher, back;
    ASSERT_TRUE(string_blowfish_encrypt(&context, plain, &cipher));
    EXPECT_EQ(cipher.length, c.encrypted);
    ASSERT_TRUE(string_blowfish_decrypt(&context, cipher, &back));
    EXPECT_EQ(std::string(back.c_str(), back.length), text);
    // The same String as input and output.
    ASSERT_TRUE(string_blowfish_encrypt(&context, plain, &plain));
    // Encrypting in place must give the same bytes as before, so nothing may carry over from the
    // earlier call.
    EXPECT_EQ(std::string(plain.c_str(), plain.length), std::string(cipher.c_str(), cipher.length));
  }
}

// Blocks whose trailer holds the given length, encrypted under the context.
String with_trailer(const BlowfishContext& context, int total, uint32_t length) {
  std::string plain(total, 'x');
  // The length goes into the last four bytes, lowest byte first: 5 is stored as 05 00 00 00.
  for (int i = 0; i < 4; ++i) plain[total - 4 + i] = static_cast<char>(length >> (8 * i));
  String out = bytes(plain);
  blowfish_blocks_encrypt(&context, total / 8, reinterpret_cast<uint8_t*>(out.data),
                          reinterpret_cast<uint8_t*>(out.data));
  return out;
}

// The named length must fit before the trailer, yet leave no more than a block of padding. In 16
// bytes 12 is the room there is, so 4 passes with 8 bytes of padding and 3 is refused with 9.
TEST(Blowfish, LengthTrailerRefusals) {
  BlowfishContext context = keyed("0123456789ABCDEF");
  struct Case {
    const char* what;
    String input;
    bool ok;
    int length;
  } cases[] = {
      {"7 bytes", bytes("1234567"), false, 0},
      {"empty", String(), false, 0},
      {"9 bytes", bytes("123456789"), false, 0},
      {"8 bytes naming 4", with_trailer(context, 8, 4), true, 4},
      {"8 bytes naming 5", with_trailer(context, 8, 5), false, 0},
      {"16 bytes naming 4", with_trailer(context, 16, 4), true, 4},
      {"16 bytes naming 3", with_trailer(context, 16, 3), false, 0},
      {"16 bytes naming 2^32 - 1", with_trailer(context, 16, 0xFFFFFFFFu), false, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old content shows that a refusal also empties the output.
    String out = bytes("left over");
    EXPECT_EQ(string_blowfish_decrypt(&context, c.input, &out), c.ok);
    EXPECT_EQ(out.length, c.length);
  }
}

TEST(Blowfish, PadCountFormat) {
  BlowfishContext context = keyed("0123456789ABCDEF");
  for (int n : {0, 1, 7, 8, 9, 15, 16, 40}) {
    SCOPED_TRACE(n);
    std::string text(n, 'q');
    String cipher, back;
    // Encryption and decryption must start from the same chain value, or the first block would not
    // come back.
    blowfish_chain_reset(&context);
    string_blowfish_cbc_encrypt(&context, bytes(text), &cipher);
    // One byte is always added for the count, so 7 bytes fit one block while 8 need a second: (8 +
    // 8) / 8 * 8 = 16.
    EXPECT_EQ(cipher.length, (n + 8) / 8 * 8);
    blowfish_chain_reset(&context);
    ASSERT_TRUE(string_blowfish_cbc_decrypt(&context, cipher, &back));
    EXPECT_EQ(std::string(back.c_str(), back.length), text);
  }
}

TEST(Blowfish, PadCountRefusesCountsAboveSeven) {
  BlowfishContext context = keyed("0123456789ABCDEF");
  // One block whose last plain byte is the count.
  for (int count : {7, 8, 9, 255}) {
    SCOPED_TRACE(count);
    std::string plain(8, 'z');
    plain[7] = static_cast<char>(count);
    String cipher = bytes(plain);
    blowfish_chain_reset(&context);
    blowfish_cbc_encrypt(&context, 1, reinterpret_cast<uint8_t*>(cipher.data), reinterpret_cast<uint8_t*>(cipher.data));
    String out = bytes("left over");
    blowfish_chain_reset(&context);
    bool ok = string_blowfish_cbc_decrypt(&context, cipher, &out);
    EXPECT_EQ(ok, count <= 7);
    // The count excludes its own byte: a count of 7 leaves 7 - 7 = 0 bytes of text in the block.
    EXPECT_EQ(out.length, ok ? 7 - count : 0);
  }
  String out;
  EXPECT_FALSE(string_blowfish_cbc_decrypt(&context, bytes("short"), &out));
}

TEST(Blowfish, GlobalContextResetsItsChainAndForgetsItsKey) {
  global_cipher_clear();
  EXPECT_FALSE(global_cipher_is_keyed());
  uint8_t key[56];
  for (int i = 0; i < 56; ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
  // Five bytes are 40 bits, a refused length; 56 bytes are 448 bits, the longest accepted one.
  EXPECT_FALSE(global_cipher_key_set(key, 5));
  ASSERT_TRUE(global_cipher_key_set(key, 56));
  EXPECT_TRUE(global_cipher_is_keyed());
  BlowfishContext own;
  ASSERT_TRUE(blowfish_key_schedule_bytes(&own, key, 56));
  BlowfishContext* global = global_cipher_get();
  EXPECT_EQ(std::memcmp(global->P, own.P, sizeof own.P), 0);
  global->chain[0] = 5;
  // Fetching the context clears its chain, so the 5 written through the earlier pointer is gone. A
  // caller that wants to continue a chain must keep the pointer.
  EXPECT_EQ(global_cipher_get()->chain[0], 0u);
  global_cipher_clear();
  EXPECT_FALSE(global_cipher_is_keyed());
  EXPECT_EQ(global_cipher_get()->P[0], 0u);
}

}  // namespace
