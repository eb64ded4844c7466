/*
 * Runs MD5, SHA-1 and SHA-256 through one OpenSSL context per object and builds hexadecimal text,
 * HMAC and PBKDF2 on top. Data passes through init, update as often as needed, then final. The
 * digest, hex and HMAC helpers borrow the caller's object and leave it started again, so one
 * object can serve many messages in a row. PBKDF2 differs: it takes only the EVP_MD from the
 * object and leaves its running state alone.
 */
#include "system/tw_hash.h"

#include <openssl/evp.h>

#include <cstdint>
#include <cstring>

#include "core/tw_memory_release.h"

namespace {

constexpr int kHmacBlock = 64;
constexpr int64_t kHashBlock = 64;

// EVP takes size_t lengths; a negative one feeds nothing.
size_t byte_count(int64_t length) { return length > 0 ? static_cast<size_t>(length) : 0; }

// Writes exactly 2 * n characters, high half of each byte first (0x3A becomes "3a"), and no
// terminating zero; the caller adds that or sets the length.
void hex_write(const uint8_t* digest, int n, char* out) {
  static const char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < n; ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 15];
  }
}

}  // namespace

HashAlgorithm::HashAlgorithm(const EVP_MD* md) : md_(md), context_(EVP_MD_CTX_new()) {
  if (!context_) exhaustion_raise(static_cast<int>(sizeof(void*) * 32));
  // Inside a constructor this call reaches the base class init, even if a derived class overrides
  // it.
  init();
}

HashAlgorithm::~HashAlgorithm() { EVP_MD_CTX_free(context_); }

void HashAlgorithm::init() {
  // The standard digests of the default provider cannot fail to start.
  EVP_DigestInit_ex(context_, md_, nullptr);
}

void HashAlgorithm::update(const void* data, int64_t length) {
  if (length > 0 && data) EVP_DigestUpdate(context_, data, byte_count(length));
}

void HashAlgorithm::transform(const void* data, int64_t length) {
  // With 150 bytes, 150 % 64 = 22 are held back and 128 are fed; below 64 bytes nothing is fed.
  if (length >= kHashBlock) update(data, length - length % kHashBlock);
}

void HashAlgorithm::final(uint8_t* out) {
  unsigned int n = 0;
  EVP_DigestFinal_ex(context_, out, &n);
}

int32_t HashAlgorithm::size() const { return EVP_MD_get_size(md_); }

MD5Hash::MD5Hash() : HashAlgorithm(EVP_md5()) {}
SHA1Hash::SHA1Hash() : HashAlgorithm(EVP_sha1()) {}
SHA256Hash::SHA256Hash() : HashAlgorithm(EVP_sha256()) {}

void hash_digest(HashAlgorithm& h, const void* data, int64_t length, uint8_t* out) {
  // Nothing is restarted before this, so bytes fed to h earlier with update become a prefix of the
  // message. hash_of is the variant that drops them.
  h.update(data, length);
  h.final(out);
  h.init();
}

void hash_of(uint8_t* out, const void* data, int64_t length, HashAlgorithm& h) {
  h.init();
  hash_digest(h, data, length, out);
}

void hash_digest_string(HashAlgorithm& h, const String& in, String& out) {
  uint8_t digest[kHashMaxSize];
  // The digest goes to a local buffer, so in has been read completely before out is overwritten.
  hash_digest(h, in.data, in.length, digest);
  out.assign(digest, h.size());
}

void hash_hex(HashAlgorithm& h, const void* data, int64_t length, String* out) {
  uint8_t digest[kHashMaxSize];
  hash_digest(h, data, length, digest);
  int n = h.size();
  hex_write(digest, n, out->reset_with_capacity(2 * n));
  out->set_length(2 * n);
}

void hash_hex_string(HashAlgorithm& h, const String& in, String& out) {
  String hex;
  hash_hex(h, in.data, in.length, &hex);
  out.take(hex);
}

void md5_digest(uint8_t out[16], const void* data, int64_t length) {
  MD5Hash h;
  hash_digest(h, data, length, out);
}

void md5_hex(char out[33], const void* data, int64_t length) {
  uint8_t digest[16];
  md5_digest(digest, data, length);
  hex_write(digest, 16, out);
  out[32] = 0;
}

void md5_hex_string(String& out, const String& in) {
  MD5Hash h;
  hash_hex_string(h, in, out);
}

void hmac(uint8_t* out, const void* message, int64_t message_length, const void* key, int64_t key_length,
          HashAlgorithm& h) {
  // Both -1 lengths are resolved before any hashing; a null text counts as empty.
  if (message_length == -1) message_length = message ? static_cast<int64_t>(std::strlen(static_cast<const char*>(message))) : 0;
  if (key_length == -1) key_length = key ? static_cast<int64_t>(std::strlen(static_cast<const char*>(key))) : 0;
  uint8_t block[kHmacBlock] = {};
  // A key of exactly 64 bytes is copied as it is, one of 65 is digested. Either way the rest of
  // the block stays zero, which is the padding HMAC requires.
  if (key_length > kHmacBlock) {
    hash_of(block, key, key_length, h);
  } else if (key_length > 0) {
    std::memcpy(block, key, byte_count(key_length));
  }
  uint8_t pad[kHmacBlock];
  uint8_t inner[kHashMaxSize];
  for (int i = 0; i < kHmacBlock; ++i) pad[i] = block[i] ^ 0x36;
  h.init();
  h.update(pad, kHmacBlock);
  h.update(message, message_length);
  h.final(inner);
  // The second pass reuses pad, since the first pass has already absorbed it. out is written only
  // by the last final, so it may overlap the message or the key.
  for (int i = 0; i < kHmacBlock; ++i) pad[i] = block[i] ^ 0x5C;
  h.init();
  h.update(pad, kHmacBlock);
  h.update(inner, h.size());
  h.final(out);
  h.init();
}

bool pbkdf2(const void* password, int64_t password_length, const void* salt, int64_t salt_length, int32_t iterations,
            uint8_t* out, int64_t out_length, HashAlgorithm& h) {
  if (iterations < 1 || iterations > 500000 || out_length < 1 || out_length > 0x40000000) return false;
  // OpenSSL takes these lengths as int, so larger ones are refused before the casts below; the
  // limit on out_length above serves its cast too.
  if (password_length > INT32_MAX || salt_length > INT32_MAX) return false;
  // OpenSSL's PBKDF2 is the RFC's, with HMAC over the same digest; the key of
  // that HMAC is the password, so a password longer than the block is
  // digested first there too.
  static const char kEmpty[1] = {0};
  const char* p = password_length > 0 && password ? static_cast<const char*>(password) : kEmpty;
  const unsigned char* s =
      salt_length > 0 && salt ? static_cast<const unsigned char*>(salt) : reinterpret_cast<const unsigned char*>(kEmpty);
  return PKCS5_PBKDF2_HMAC(p, static_cast<int>(byte_count(password_length)), s, static_cast<int>(byte_count(salt_length)),
                           iterations, h.md(), static_cast<int>(out_length), out) == 1;
}
