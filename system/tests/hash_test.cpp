#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/tw_hash.h"

namespace {

std::string hex_of(const uint8_t* bytes, int n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += kDigits[bytes[i] >> 4];
    s += kDigits[bytes[i] & 15];
  }
  return s;
}

std::string str(const String& s) { return std::string(s.c_str(), s.length); }

// Published test vectors: RFC 1321, FIPS 180 and RFC 4231 / RFC 2202.
TEST(Hash, DigestsOfKnownTexts) {
  MD5Hash md5;
  SHA1Hash sha1;
  SHA256Hash sha256;
  struct Case {
    HashAlgorithm* h;
    const char* text;
    const char* hex;
  } cases[] = {
      {&md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {&md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {&md5, "a", "0cc175b9c0f1b6a831c399e269772661"},
      {&md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {&md5, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {&md5, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {&sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {&sha1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {&sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const Case& c : cases) {
    String hex;
    hash_hex(*c.h, c.text, static_cast<int64_t>(std::strlen(c.text)), &hex);
    EXPECT_EQ(str(hex), c.hex) << c.text;
    // The object starts over after each digest, and the String form agrees.
    String in(c.text), digest;
    hash_digest_string(*c.h, in, digest);
    EXPECT_EQ(hex_of(reinterpret_cast<const uint8_t*>(digest.data), digest.length), c.hex);
    hash_hex_string(*c.h, in, in);
    EXPECT_EQ(str(in), c.hex);
  }
  // Fed in pieces, the digest is that of the whole.
  sha1.init();
  sha1.update("abcdbcdecdefdefgefghfghighij", 28);
  sha1.update("hijkijkljklmklmnlmnomnopnopq", 28);
  uint8_t out[20];
  sha1.final(out);
  EXPECT_EQ(hex_of(out, 20), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");

  char text[33];
  std::memset(text, 'x', sizeof(text));
  md5_hex(text, "", 0);
  EXPECT_STREQ(text, "d41d8cd98f00b204e9800998ecf8427e");
  // RFC 3174's third test: a million "a"s, fed as whole blocks and a rest.
  std::string million(1000000, 'a');
  sha1.init();
  sha1.transform(million.data(), 1000000 - 40);
  sha1.update(million.data() + 999936, 64);
  sha1.final(out);
  EXPECT_EQ(hex_of(out, 20), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  sha1.init();

  String md5_text;
  md5_hex_string(md5_text, String("abc"));
  EXPECT_EQ(str(md5_text), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Hash, Hmac) {
  MD5Hash md5;
  SHA1Hash sha1;
  SHA256Hash sha256;
  uint8_t out[kHashMaxSize];
  // RFC 2202 case 2 and RFC 4231 case 2: key "Jefe"; -1 lengths measure the
  // texts.
  // RFC 2104's first case: a key of sixteen 0x0b bytes.
  const std::string key_0b(16, '\x0b');
  hmac(out, "Hi There", 8, key_0b.data(), 16, md5);
  EXPECT_EQ(hex_of(out, 16), "9294727a3638bb1c13f48ef8158bfc9d");
  hmac(out, "what do ya want for nothing?", -1, "Jefe", -1, md5);
  EXPECT_EQ(hex_of(out, 16), "750c783e6ab0b503eaa86e310a5db738");
  hmac(out, "what do ya want for nothing?", -1, "Jefe", -1, sha1);
  EXPECT_EQ(hex_of(out, 20), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  hmac(out, "what do ya want for nothing?", -1, "Jefe", -1, sha256);
  EXPECT_EQ(hex_of(out, 32), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

  // A key longer than the 64-byte block is replaced by its digest; a key of
  // exactly 64 bytes is used as it is.
  std::string long_key(65, 'k');
  uint8_t key_digest[20];
  hash_of(key_digest, long_key.data(), 65, sha1);
  uint8_t a[20], b[20];
  hmac(a, "message", 7, long_key.data(), 65, sha1);
  hmac(b, "message", 7, key_digest, 20, sha1);
  EXPECT_EQ(hex_of(a, 20), hex_of(b, 20));
  std::string block_key(64, 'k');
  hmac(a, "message", 7, block_key.data(), 64, sha1);
  hmac(b, "message", 7, block_key.data(), 63, sha1);
  EXPECT_NE(hex_of(a, 20), hex_of(b, 20));
}

TEST(Hash, Pbkdf2) {
  SHA1Hash sha1;
  SHA256Hash sha256;
  // RFC 6070 cases 1 and 2, and a multi-block output cut to 40 bytes
  // (RFC 6070 case 5).
  uint8_t out[40];
  ASSERT_TRUE(pbkdf2("password", 8, "salt", 4, 1, out, 20, sha1));
  EXPECT_EQ(hex_of(out, 20), "0c60c80f961f0e71f3a9b524af6012062fe037a6");
  ASSERT_TRUE(pbkdf2("password", 8, "salt", 4, 2, out, 20, sha1));
  EXPECT_EQ(hex_of(out, 20), "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
  ASSERT_TRUE(pbkdf2("passwordPASSWORDpassword", 24, "saltSALTsaltSALTsaltSALTsaltSALTsalt", 36, 4096, out, 25, sha1));
  EXPECT_EQ(hex_of(out, 25), "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
  ASSERT_TRUE(pbkdf2("password", 8, "salt", 4, 1, out, 32, sha256));
  EXPECT_EQ(hex_of(out, 32), "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");

  // One iteration is one HMAC per block: U1 = HMAC(password, salt || 1).
  uint8_t block_input[8] = {'s', 'a', 'l', 't', 0, 0, 0, 1};
  uint8_t u1[20];
  hmac(u1, block_input, 8, "password", 8, sha1);
  ASSERT_TRUE(pbkdf2("password", 8, "salt", 4, 1, out, 20, sha1));
  EXPECT_EQ(hex_of(out, 20), hex_of(u1, 20));

  // Out-of-range counts write nothing.
  std::memset(out, 0xAB, sizeof(out));
  EXPECT_FALSE(pbkdf2("p", 1, "s", 1, 0, out, 20, sha1));
  EXPECT_FALSE(pbkdf2("p", 1, "s", 1, 500001, out, 20, sha1));
  EXPECT_FALSE(pbkdf2("p", 1, "s", 1, 1, out, 0, sha1));
  EXPECT_EQ(out[0], 0xAB);
}

}  // namespace
