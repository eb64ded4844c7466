// The computations of the SASL mechanisms the SMTP client speaks: the
// CRAM-MD5 and CRAM-SHA1 responses, the DIGEST-MD5 response and the SCRAM
// exchange (client-first message, client proof and the server signature).
// The client frames the exchanges ("334 " prefixes, commands, base64 of
// whole messages); these functions compute what goes inside. Nonces come
// from OpenSSL's secure random source.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "system/tw_hash.h"

// base64 (no line breaks) of user + " " + the lower-case hexadecimal HMAC of
// the base64-decoded challenge, keyed with the password. True.
bool cram_response(const String& challenge, const String& user, const String& password, String* out, HashAlgorithm& h);
bool cram_md5_response(const String& challenge, const String& user, const String& password, String* out);
bool cram_sha1_response(const String& challenge, const String& user, const String& password, String* out);

// The DIGEST-MD5 client response for a base64-decoded challenge (the caller
// base64-encodes the result). False for a challenge that does not parse,
// lacks a nonce or offers no "auth" quality of protection.
bool digest_md5_response(const String& challenge, String* out, const String& user, const String& password,
                         const String& service, const String& host);
// The same with a given client nonce (for known-answer tests).
bool digest_md5_response_with_cnonce(const String& challenge, String* out, const String& user, const String& password,
                                     const String& service, const String& host, const String& cnonce);

// Secure random bytes from OpenSSL; false when the source fails.
bool sasl_random_bytes(void* out, int n);

// The fields of a SCRAM server-first message: "r=" the nonce, "s=" the
// salt (base64), "i=" the iteration count, separated by commas; other
// fields are passed over and a later field of a name wins.
struct ScramServerFirst {
  String nonce;
  String salt;              // base64-decoded
  int32_t iterations = -1;  // -1: no usable count (empty, not digits, 0, or over about 10 million)
};
// Reads a server-first message: 0, or 1 no nonce, 2 no salt, 3 no count.
int scram_server_first_parse(const String& text, ScramServerFirst* out);

// One SCRAM exchange on the client side.
class ScramClient {
 public:
  explicit ScramClient(HashAlgorithm& h) : h_(h) {}

  // The client nonce: 18 secure random bytes with codes 64-126, base64.
  // False when the random source fails.
  bool nonce_make();
  void nonce_set(const String& nonce) { nonce_ = nonce; }
  const String& nonce() const { return nonce_; }

  // "n=" + the user name ("," as "=2C", "=" as "=3D") + ",r=" + nonce.
  void client_first_bare(const String& user, String* out);
  // "n,," + client_first_bare; set client_first_bare first.
  void client_first(const String& user, String* out);

  // Parses the server-first message and computes the client-final message
  // (without base64). Errors: 1 no nonce, 2 no salt, 3 no count, 4 the
  // server nonce does not begin with the client nonce, 5 a bad count; 0 on
  // success.
  int client_final(const String& user, const String& password, const String& server_first, String* out);
  // The server signature expected in the server-final message.
  const String& server_signature() const { return server_signature_; }
  // True when the server-final text ("v=" + base64) holds the signature.
  // *bad_form is set when it does not begin with "v=".
  bool server_final_verify(const String& server_final, bool* bad_form) const;

 private:
  HashAlgorithm& h_;
  String nonce_;
  String first_bare_;
  String server_signature_;
};
