// Message digests (MD5, SHA-1, SHA-256) behind one small interface, and the
// keyed constructions built on it: HMAC and the PBKDF2 key derivation. The
// digests themselves are OpenSSL's (EVP).
#pragma once

#include <cstdint>

#include "core/tw_string.h"

struct evp_md_ctx_st;
struct evp_md_st;

// One running digest. init starts it over; update feeds bytes; final writes
// size() bytes to out and leaves the object to be started again by init.
class HashAlgorithm {
 public:
  virtual ~HashAlgorithm();
  HashAlgorithm(const HashAlgorithm&) = delete;
  HashAlgorithm& operator=(const HashAlgorithm&) = delete;

  virtual void final(uint8_t* out);
  virtual int32_t size() const;
  virtual void update(const void* data, int64_t length);
  // Feeds the whole 64-byte blocks at the start of the data (the rest is
  // left for the caller to feed).
  virtual void transform(const void* data, int64_t length);
  virtual void init();

  // The OpenSSL digest behind the object.
  const evp_md_st* md() const { return md_; }

 protected:
  explicit HashAlgorithm(const evp_md_st* md);

 private:
  const evp_md_st* md_;
  evp_md_ctx_st* context_;
};

class MD5Hash : public HashAlgorithm {
 public:
  MD5Hash();
};

class SHA1Hash : public HashAlgorithm {
 public:
  SHA1Hash();
};

class SHA256Hash : public HashAlgorithm {
 public:
  SHA256Hash();
};

// The largest digest of the algorithms above, in bytes.
constexpr int kHashMaxSize = 32;

// Feeds the data, writes the digest to out and starts h over.
void hash_digest(HashAlgorithm& h, const void* data, int64_t length, uint8_t* out);
// The raw digest of in as a String; in and out may be the same String.
void hash_digest_string(HashAlgorithm& h, const String& in, String& out);
// The digest as lower-case hexadecimal digits (twice the size in characters).
void hash_hex(HashAlgorithm& h, const void* data, int64_t length, String* out);
void hash_hex_string(HashAlgorithm& h, const String& in, String& out);
// Starts h over, then hash_digest.
void hash_of(uint8_t* out, const void* data, int64_t length, HashAlgorithm& h);

void md5_digest(uint8_t out[16], const void* data, int64_t length);
// 32 lower-case hexadecimal digits and a terminating zero.
void md5_hex(char out[33], const void* data, int64_t length);
void md5_hex_string(String& out, const String& in);

// RFC 2104 HMAC with a 64-byte block over h: out (h.size() bytes) =
// H(outer pad || H(inner pad || message)). A length of -1 means a
// zero-terminated text; a key longer than 64 bytes is replaced by its digest.
void hmac(uint8_t* out, const void* message, int64_t message_length, const void* key, int64_t key_length,
          HashAlgorithm& h);

// RFC 8018 PBKDF2 with HMAC over h. False, with nothing written, when the
// iteration count is outside 1-500000 or the output length outside
// 1-0x40000000.
bool pbkdf2(const void* password, int64_t password_length, const void* salt, int64_t salt_length, int32_t iterations,
            uint8_t* out, int64_t out_length, HashAlgorithm& h);
