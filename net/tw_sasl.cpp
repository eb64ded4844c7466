/*
 * Computes the client's side of three kinds of login: the CRAM answers, the DIGEST-MD5 answer and
 * the SCRAM message sequence. CRAM and DIGEST-MD5 work in one call, from the server's challenge to
 * the finished answer. SCRAM keeps state between calls: nonce_make comes first, then client_first,
 * client_final and server_final_verify, linked by nonce_, first_bare_ and server_signature_. A
 * failure is reported through the return value, so a caller must check it before sending the
 * output.
 */
#include "net/tw_sasl.h"

#include <openssl/rand.h>

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/tw_codec.h"
#include "dulm/tw_url.h"

namespace {

// Writes two digits per byte, high half first, so 0x3A becomes "3a". CRAM sends these digits as
// text, and they must be lower case to match what the server compares.
String lower_hex(const uint8_t* bytes, int n) {
  static const char kDigits[] = "0123456789abcdef";
  String out;
  char* p = out.set_length(n * 2);
  for (int i = 0; i < n; ++i) {
    p[2 * i] = kDigits[bytes[i] >> 4];
    p[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return out;
}

// The explicit length lets binary input such as a digest or a random nonce contain zero bytes.
String base64_of(const void* bytes, int n) {
  String s(static_cast<const char*>(bytes), n);
  base64_encode(&s, false);
  return s;
}

// The pairs of a digest challenge: name=value or name="value" separated by
// commas; false for a malformed list.
struct DigestPair {
  // The value is held without its quotes and with backslash escapes already resolved.
  std::string name, value;
};

// Appends to out as it goes, so after a false return the pairs read before the error are still
// there. Blank or empty text is a valid list of no pairs.
bool digest_pairs_parse(const String& text, std::vector<DigestPair>* out) {
  const char* p = text.c_str();
  const char* end = p + text.length;
  for (;;) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ',')) ++p;
    if (p >= end) return true;
    const char* name = p;
    while (p < end && *p != '=' && *p != ',') ++p;
    // A name that reaches a comma or the end without "=" makes the whole list malformed.
    if (p >= end || *p != '=') return false;
    DigestPair pair;
    pair.name.assign(name, p - name);
    while (!pair.name.empty() && (pair.name.back() == ' ' || pair.name.back() == '\t')) pair.name.pop_back();
    if (pair.name.empty()) return false;
    ++p;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '"') {
      ++p;
      for (;;) {
        if (p >= end) return false;  // an unclosed quote
        // A backslash makes the next character literal, so "x\"y" yields x"y and the inner quote
        // does not end the value. Commas inside quotes are kept the same way, by the branch for
        // ordinary characters.
        if (*p == '\\' && p + 1 < end) {
          pair.value += p[1];
          p += 2;
        } else if (*p == '"') {
          ++p;
          break;
        } else {
          pair.value += *p++;
        }
      }
      while (p < end && (*p == ' ' || *p == '\t')) ++p;
      // After the closing quote only blanks, a comma or the end may follow; a"b"c style leftovers
      // are refused.
      if (p < end && *p != ',') return false;
    } else {
      const char* value = p;
      while (p < end && *p != ',') ++p;
      pair.value.assign(value, p - value);
      while (!pair.value.empty() && (pair.value.back() == ' ' || pair.value.back() == '\t')) pair.value.pop_back();
    }
    out->push_back(std::move(pair));
  }
}

// Names match without regard to case, and the first of several equal names wins. The pointer
// refers into pairs, so it is valid only while that vector stays unchanged.
const std::string* digest_find(const std::vector<DigestPair>& pairs, const char* name) {
  for (const DigestPair& p : pairs)
    if (strcasecmp(p.name.c_str(), name) == 0) return &p.value;
  return nullptr;
}

bool equals_nocase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// UTF-8 text to ISO 8859-1 when every character fits (lead bytes up to
// 0xC3 followed by a continuation byte); otherwise the bytes as they are.
std::string latin1_if_possible(const String& text) {
  std::string out;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.c_str());
  int n = text.length;
  for (int i = 0; i < n; ++i) {
    uint8_t c = p[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c >= 0xC2 && c <= 0xC3 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
      // The two low bits of the lead byte become the top bits of the result: C3 A9 gives 0xC0 |
      // 0x29 = 0xE9.
      out += static_cast<char>(((c & 0x03) << 6) | (p[i + 1] & 0x3F));
      ++i;
    } else {
      // One character that does not fit discards the converted part, so the result is never a
      // mixture of the two encodings.
      return std::string(text.c_str(), n);
    }
  }
  return out;
}

// The buffer holds 32 hex digits and the closing zero.
std::string md5_hex_of(const std::string& s) {
  char hex[33];
  md5_hex(hex, s.data(), static_cast<int64_t>(s.size()));
  return hex;
}

// The counterpart of digest_pairs_parse: quotes and backslashes are escaped so that the value
// reads back unchanged. The comma goes before every pair except the first.
void digest_pair_write(std::string* out, const char* name, const std::string& value) {
  if (!out->empty()) *out += ',';
  *out += name;
  *out += "=\"";
  for (char c : value) {
    if (c == '"' || c == '\\') *out += '\\';
    *out += c;
  }
  *out += '"';
}

}  // namespace

// RAND_bytes returns 1 only on success; after any other result the buffer must not be used as a
// nonce.
bool sasl_random_bytes(void* out, int n) { return RAND_bytes(static_cast<unsigned char*>(out), n) == 1; }

// The challenge arrives in base64, and the HMAC, keyed with the password, covers its decoded
// bytes. The answer is the user name, a blank and the digest in hex, the whole encoded again. The
// hash passed in decides the digest's length: 32 hex digits for MD5, 40 for SHA-1.
bool cram_response(const String& challenge, const String& user, const String& password, String* out, HashAlgorithm& h) {
  String decoded(challenge);
  base64_decode(&decoded);
  uint8_t mac[kHashMaxSize];
  hmac(mac, decoded.c_str(), decoded.length, password.c_str(), password.length, h);
  String text(user);
  text.append_char(' ');
  text.append_string(lower_hex(mac, h.size()));
  base64_encode(&text, false);
  *out = std::move(text);
  return true;
}

bool cram_md5_response(const String& challenge, const String& user, const String& password, String* out) {
  MD5Hash md5;
  return cram_response(challenge, user, password, out, md5);
}

bool cram_sha1_response(const String& challenge, const String& user, const String& password, String* out) {
  SHA1Hash sha1;
  return cram_response(challenge, user, password, out, sha1);
}

bool digest_md5_response(const String& challenge, String* out, const String& user, const String& password,
                         const String& service, const String& host) {
  // 16 secure random bytes: a client nonce that cannot be predicted.
  uint8_t random[16];
  if (!sasl_random_bytes(random, sizeof random)) return false;
  return digest_md5_response_with_cnonce(challenge, out, user, password, service, host,
                                         base64_of(random, sizeof random));
}

// With the client nonce passed in, the answer depends on the arguments alone. Unlike
// cram_response, this does no base64 step on either side: the challenge must already be decoded,
// and out receives plain text.
bool digest_md5_response_with_cnonce(const String& challenge, String* out, const String& user, const String& password,
                                     const String& service, const String& host, const String& cnonce_text) {
  std::vector<DigestPair> pairs;
  if (!digest_pairs_parse(challenge, &pairs)) return false;

  // The realm: one of a blank-separated list, the host's own first.
  std::string realm;
  if (const std::string* r = digest_find(pairs, "realm")) realm = *r;
  // A realm with blanks is treated as a list. The first entry equal to the host wins, then the
  // first that domains_overlap accepts, then simply the first. For "a.example b.example" and host
  // b.example, the second is taken.
  if (realm.find(' ') != std::string::npos) {
    std::vector<std::string> realms;
    size_t at = 0;
    while (at < realm.size()) {
      size_t blank = realm.find(' ', at);
      if (blank == std::string::npos) blank = realm.size();
      if (blank > at) realms.push_back(realm.substr(at, blank - at));
      at = blank + 1;
    }
    std::string host_text(host.c_str(), host.length);
    std::string chosen;
    for (const std::string& r : realms)
      if (equals_nocase(r, host_text)) {
        chosen = r;
        break;
      }
    if (chosen.empty())
      for (const std::string& r : realms)
        if (domains_overlap(String(r.c_str()), host)) {
          chosen = r;
          break;
        }
    if (chosen.empty() && !realms.empty()) chosen = realms.front();
    realm = chosen;
  }

  // Only "auth" is supported. "auth-int,auth" passes, "auth-int" alone fails, and a missing or
  // empty qop is accepted.
  if (const std::string* qop = digest_find(pairs, "qop")) {
    bool auth = false, any = false;
    size_t at = 0;
    while (at <= qop->size()) {
      size_t comma = qop->find(',', at);
      if (comma == std::string::npos) comma = qop->size();
      std::string item = qop->substr(at, comma - at);
      while (!item.empty() && item.front() == ' ') item.erase(0, 1);
      while (!item.empty() && item.back() == ' ') item.pop_back();
      if (!item.empty()) {
        any = true;
        if (equals_nocase(item, "auth")) auth = true;
      }
      at = comma + 1;
    }
    if (any && !auth) return false;
  }
  const std::string* nonce = digest_find(pairs, "nonce");
  if (!nonce) return false;
  const std::string* authzid = digest_find(pairs, "authzid");
  const std::string* opaque = digest_find(pairs, "opaque");
  std::string cnonce(cnonce_text.c_str(), cnonce_text.length);

  std::string user_text = latin1_if_possible(user);
  std::string inner = user_text + ":" + realm + ":" + latin1_if_possible(password);
  uint8_t inner_digest[16];
  md5_digest(inner_digest, inner.data(), static_cast<int64_t>(inner.size()));
  // The first digest enters A1 as 16 raw bytes, not as hex digits; the hex form would give a
  // different response.
  std::string a1(reinterpret_cast<const char*>(inner_digest), 16);
  a1 += ":" + *nonce + ":" + cnonce;
  if (authzid) a1 += ":" + *authzid;
  std::string digest_uri = std::string(service.c_str(), service.length) + "/" + realm;
  std::string a2 = "AUTHENTICATE:" + digest_uri;
  // The count 00000001 and "auth" are hashed here and also sent below. The server recomputes the
  // hash from the sent values, so both places must change together.
  std::string response = md5_hex_of(md5_hex_of(a1) + ":" + *nonce + ":00000001:" + cnonce + ":auth:" + md5_hex_of(a2));

  std::string text;
  digest_pair_write(&text, "charset", "utf-8");
  // The user name is sent in its original bytes, although the hash above uses its Latin-1 form
  // where one exists.
  digest_pair_write(&text, "username", std::string(user.c_str(), user.length));
  digest_pair_write(&text, "realm", realm);
  digest_pair_write(&text, "nonce", *nonce);
  digest_pair_write(&text, "nc", "00000001");
  digest_pair_write(&text, "cnonce", cnonce);
  digest_pair_write(&text, "digest-uri", digest_uri);
  digest_pair_write(&text, "response", response);
  digest_pair_write(&text, "qop", "auth");
  if (authzid) digest_pair_write(&text, "authzid", *authzid);
  if (opaque) digest_pair_write(&text, "opaque", *opaque);
  out->assign(text.data(), static_cast<int>(text.size()));
  return true;
}

// A new nonce is needed for each login. Its 18 bytes encode to 24 base64 characters without
// padding, and base64 has no comma, which would end the nonce field early.
bool ScramClient::nonce_make() {
  uint8_t bytes[18];
  if (!sasl_random_bytes(bytes, sizeof bytes)) return false;
  // Maps each byte into 64 to 126, all printable: 200 % 63 is 11, which gives 75.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(64 + b % 63);
  nonce_ = base64_of(bytes, sizeof bytes);
  return true;
}

// Comma and "=" have a meaning in SCRAM messages, so they are escaped: user "a,b=c" becomes
// "n=a=2Cb=3Dc". nonce_make must have run, since the nonce is appended here.
void ScramClient::client_first_bare(const String& user, String* out) {
  String text("n=");
  for (int i = 0; i < user.length; ++i) {
    char c = user.data[i];
    if (c == ',')
      text.append("=2C", 3);
    else if (c == '=')
      text.append("=3D", 3);
    else
      text.append_char(c);
  }
  text.append(",r=", 3);
  text.append_string(nonce_);
  // Kept because client_final signs exactly this text; the copy must be taken before text is moved
  // away.
  first_bare_ = text;
  *out = std::move(text);
}

// The prefix "n,," says that no channel binding and no separate authorization identity are used.
// It stays out of first_bare_, because the signed text begins after it.
void ScramClient::client_first(const String& user, String* out) {
  String bare;
  client_first_bare(user, &bare);
  *out = String("n,,");
  out->append_string(bare);
}

// Returns 0, or 1, 2 or 3 when the nonce, the salt or the iteration count is missing. Fields may
// come in any order, unknown ones are skipped, and a repeated one replaces the earlier value. The
// salt is returned decoded.
int scram_server_first_parse(const String& text, ScramServerFirst* out) {
  *out = ScramServerFirst();
  bool have_nonce = false, have_salt = false, have_count = false;
  String count;
  const char* p = text.c_str();
  const int n = text.length;
  for (int at = 0; at <= n;) {
    int comma = at;
    while (comma < n && p[comma] != ',') ++comma;
    // Only the "=" right after the one-letter name separates, so padding at the end of a base64
    // salt stays in the value.
    if (comma - at >= 2 && p[at + 1] == '=') {
      String value(p + at + 2, comma - at - 2);
      if (p[at] == 'r') {
        out->nonce = std::move(value);
        have_nonce = true;
      } else if (p[at] == 's') {
        out->salt = std::move(value);
        have_salt = true;
      } else if (p[at] == 'i') {
        count = std::move(value);
        have_count = true;
      }
    }
    at = comma + 1;
  }
  if (!have_nonce) return 1;
  if (!have_salt) return 2;
  if (!have_count) return 3;
  base64_decode(&out->salt);
  long iterations = 0;
  for (int i = 0; i < count.length; ++i) {
    char c = count.data[i];
    // The limit is tested before the next digit is added, so the largest count that gets through
    // is 10000009, which fits 32 bits. A bad character or a larger number leaves iterations at its
    // initial value.
    if (c < '0' || c > '9' || iterations > 1000000) return 0;
    iterations = iterations * 10 + (c - '0');
  }
  if (iterations > 0) out->iterations = static_cast<int32_t>(iterations);
  return 0;
}

// Passes on the parser's codes 1 to 3, and adds 4 for a nonce that does not continue the client's
// own and 5 for an unusable iteration count or a failed key derivation. On any of these, out is
// left untouched.
int ScramClient::client_final(const String& user, const String& password, const String& server_first, String* out) {
  (void)user;
  ScramServerFirst fields;
  if (int problem = scram_server_first_parse(server_first, &fields)) return problem;
  std::string server_nonce(fields.nonce.c_str(), fields.nonce.length);
  std::string first(server_first.c_str(), server_first.length);
  std::string client_nonce(nonce_.c_str(), nonce_.length);
  // The server must return the client's nonce with its own part appended. The test for an empty
  // one is needed because an empty prefix would match everything.
  if (client_nonce.empty() || server_nonce.compare(0, client_nonce.size(), client_nonce) != 0) return 4;
  if (fields.iterations <= 0) return 5;

  int n = h_.size();
  uint8_t salted[kHashMaxSize];
  if (!pbkdf2(password.c_str(), password.length, fields.salt.c_str(), fields.salt.length, fields.iterations, salted, n,
              h_))
    return 5;
  // "biws" is the base64 form of the "n,," that client_first sends, so the two must change
  // together.
  std::string without_proof = "c=biws,r=" + server_nonce;
  // The server's message is included exactly as received, because both sides must sign identical
  // bytes.
  std::string auth_message = std::string(first_bare_.c_str(), first_bare_.length) + "," + first + "," + without_proof;
  uint8_t client_key[kHashMaxSize], stored_key[kHashMaxSize], client_signature[kHashMaxSize];
  hmac(client_key, "Client Key", 10, salted, n, h_);
  hash_of(stored_key, client_key, n, h_);
  hmac(client_signature, auth_message.data(), static_cast<int64_t>(auth_message.size()), stored_key, n, h_);
  uint8_t proof[kHashMaxSize];
  // The server knows stored_key and can compute the same signature; XOR gives it back client_key,
  // whose hash it compares with stored_key. The password itself is never sent.
  for (int i = 0; i < n; ++i) proof[i] = client_key[i] ^ client_signature[i];
  uint8_t server_key[kHashMaxSize], signature[kHashMaxSize];
  hmac(server_key, "Server Key", 10, salted, n, h_);
  hmac(signature, auth_message.data(), static_cast<int64_t>(auth_message.size()), server_key, n, h_);
  // The signature only a server knowing this account's keys can produce; server_final_verify
  // compares against it.
  server_signature_.assign(reinterpret_cast<const char*>(signature), n);

  String text(without_proof.data(), static_cast<int>(without_proof.size()));
  text.append(",p=", 3);
  text.append_string(base64_of(proof, n));
  *out = std::move(text);
  return 0;
}

// Tells two failures apart: bad_form is true when the text does not start with "v=", as with an
// error reply, and false when a signature came but differs. client_final must have succeeded
// before.
bool ScramClient::server_final_verify(const String& server_final, bool* bad_form) const {
  *bad_form = !server_final.starts_with("v=");
  if (*bad_form) return false;
  String signature(server_final.c_str() + 2, server_final.length - 2);
  int comma = 0;
  while (comma < signature.length && signature.data[comma] != ',') ++comma;
  // Drops any extension fields after the signature, which would otherwise spoil the decoding.
  signature.set_length(comma);
  base64_decode(&signature);
  // The lengths are compared first, so memcmp never reads past the shorter text.
  return signature.length == server_signature_.length &&
         std::memcmp(signature.c_str(), server_signature_.c_str(), signature.length) == 0;
}
