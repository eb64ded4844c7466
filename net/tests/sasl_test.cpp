/*
 * Checks the client side of the SASL mechanisms against fixed exchanges and tables of malformed
 * server messages. A challenge goes in and the finished response is compared as text; where a
 * response depends on a random client nonce, the test supplies the nonce and checks the random
 * ones separately for length and difference. A SCRAM exchange runs on one ScramClient in order:
 * nonce, first message, final message, check of the server's signature. The SCRAM parsers answer
 * with problem numbers, 0 for success, which the tables pin. NTLM runs with a recording stub in
 * place of a connection.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_codec.h"
#include "net/tw_ntlm.h"
#include "net/tw_sasl.h"
#include "net/tw_smtp.h"

namespace {

std::string b64(const std::string& s) {
  String t = string_of(s);
  base64_encode(&t, false);
  return bytes_of(t);
}

// The decoder works in place, so the const argument is copied first.
std::string unb64(const String& s) {
  String t(s);
  base64_decode(&t);
  return bytes_of(t);
}

// RFC 2195's example, and the SHA-1 variant computed the same way.
TEST(Sasl, CramResponses) {
  // The CRAM functions take the challenge still in base64 and return the response in base64 as
  // well.
  String challenge(b64("<1896.697170952@postoffice.reston.mci.net>").c_str());
  String out;
  ASSERT_TRUE(cram_md5_response(challenge, String("tim"), String("tanstaaftanstaaf"), &out));
  EXPECT_EQ(bytes_of(out), "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
  ASSERT_TRUE(cram_sha1_response(challenge, String("tim"), String("tanstaaftanstaaf"), &out));
  std::string text = unb64(out);
  ASSERT_EQ(text.substr(0, 4), "tim ");
  uint8_t mac[20];
  SHA1Hash sha1;
  // The challenge is the message and the password is the key; swapping the two would give another
  // digest.
  hmac(mac, "<1896.697170952@postoffice.reston.mci.net>", -1, "tanstaaftanstaaf", -1, sha1);
  // Room for 40 hex digits and the terminator. Each snprintf writes two digits and a zero that the
  // next one overwrites; the last starts at index 38 and puts its zero at index 40.
  char hex[41];
  for (int i = 0; i < 20; ++i) snprintf(hex + 2 * i, 3, "%02x", mac[i]);
  EXPECT_EQ(text.substr(4), hex);
}

// RFC 2831's example exchange (IMAP), with its client nonce.
TEST(Sasl, DigestMd5KnownAnswer) {
  // Unlike the CRAM challenge this one is passed as plain text, and the response comes back as
  // plain text too.
  String challenge(
      "realm=\"elwood.innosoft.com\",nonce=\"OA6MG9tEQGm2hh\",qop=\"auth\",algorithm=md5-sess,charset=utf-8");
  String out;
  // This variant takes the client nonce as its last argument. With a random one the digest would
  // change on every run and could not be compared with a constant.
  ASSERT_TRUE(digest_md5_response_with_cnonce(challenge, &out, String("chris"), String("secret"), String("imap"),
                                              String("elwood.innosoft.com"), String("OA6MHXh6VqTrRk")));
  EXPECT_EQ(bytes_of(out),
            "charset=\"utf-8\",username=\"chris\",realm=\"elwood.innosoft.com\",nonce=\"OA6MG9tEQGm2hh\","
            "nc=\"00000001\",cnonce=\"OA6MHXh6VqTrRk\",digest-uri=\"imap/elwood.innosoft.com\","
            "response=\"d388dad90d4bbd760a152321f2143af7\",qop=\"auth\"");
}

TEST(Sasl, DigestMd5Challenges) {
  struct Case {
    const char* challenge;
    bool ok;
    // Null skips the check. The search is for a piece of the response, so the last row uses the
    // field for authzid and opaque, which come out in the reverse of their order in the challenge.
    // For a realm list the entry that fits the host mail.example.com is picked, then a parent
    // domain of it, else the first entry.
    const char* realm;  // expected in the response
  } cases[] = {
      {"nonce=\"abc\"", true, "realm=\"\""},               // no qop: "auth"
      {"nonce=\"abc\",qop=\"auth-int\"", false, nullptr},  // only integrity offered
      {"nonce=\"abc\",qop=\"auth-int,AUTH\"", true, nullptr},
      {"realm=\"x\",qop=\"auth\"", false, nullptr},  // no nonce
      {"nonce=\"abc", false, nullptr},               // unclosed quote
      {"realm=\"a.org mail.example.com b.net\",nonce=\"n\"", true, "realm=\"mail.example.com\""},
      {"realm=\"a.org example.com\",nonce=\"n\"", true, "realm=\"example.com\""},  // overlapping domains
      {"realm=\"a.org b.net\",nonce=\"n\"", true, "realm=\"a.org\""},
      {"nonce=\"n\",opaque=\"op\",authzid=\"z\"", true, ",authzid=\"z\",opaque=\"op\""},
  };
  for (const Case& c : cases) {
    String out;
    bool ok = digest_md5_response(String(c.challenge), &out, String("u"), String("p"), String("smtp"),
                                  String("mail.example.com"));
    EXPECT_EQ(ok, c.ok) << c.challenge;
    if (ok && c.realm) {
      EXPECT_NE(bytes_of(out).find(c.realm), std::string::npos) << bytes_of(out);
    }
    if (ok) {
      // The response names "auth" in lower case whether the challenge offered no qop at all or a
      // list with "AUTH" in it.
      EXPECT_NE(bytes_of(out).find("qop=\"auth\""), std::string::npos);
    }
  }
  // Random client nonces of 16 bytes differ between calls.
  String a, b;
  ASSERT_TRUE(digest_md5_response(String("nonce=\"n\""), &a, String("u"), String("p"), String("smtp"), String("h")));
  ASSERT_TRUE(digest_md5_response(String("nonce=\"n\""), &b, String("u"), String("p"), String("smtp"), String("h")));
  EXPECT_NE(bytes_of(a), bytes_of(b));
  size_t at = bytes_of(a).find("cnonce=\"");
  ASSERT_NE(at, std::string::npos);
  // The 8 skips the characters of cnonce=" itself, so the difference is the length of the value.
  // 16 bytes make six base64 groups of four characters, hence 24.
  EXPECT_EQ(bytes_of(a).find('"', at + 8) - (at + 8), 24u);  // base64 of 16 bytes
}

// A user name whose characters fit ISO 8859-1 enters the digest in that
// form; one with a character above U+00FF as its UTF-8 bytes.
TEST(Sasl, DigestMd5UserCharset) {
  // Everything but the user name is fixed, the client nonce included, so two results differ only
  // through the user name. The 10 skips response=" and the 32 are the hex digits of an MD5 digest.
  auto response_of = [](const char* user) {
    String out;
    digest_md5_response_with_cnonce(String("realm=\"r\",nonce=\"n\""), &out, String(user), String("p"), String("smtp"),
                                    String("h"), String("c"));
    std::string s = bytes_of(out);
    size_t at = s.find("response=\"");
    return s.substr(at + 10, 32);
  };
  EXPECT_EQ(response_of("J\xC3\xB6rg"), response_of("J\xF6rg"));
  // U+0141 cut down to its low byte would be 0x41, the letter A. The second name is what such a
  // cut would produce, so equal digests would reveal it.
  EXPECT_NE(response_of("\xC5\x81ukasz"), response_of("\x41ukasz"));
}

// RFC 5802's example with SHA-1.
TEST(Sasl, ScramKnownAnswer) {
  SHA1Hash sha1;
  ScramClient scram(sha1);
  // Sets the nonce by hand so that the messages below can be compared with constants; nonce_make
  // at the end covers the random case.
  scram.nonce_set(String("fyko+d2lbbFgONRv9qkxdawL"));
  String first;
  scram.client_first(String("user"), &first);
  EXPECT_EQ(bytes_of(first), "n,,n=user,r=fyko+d2lbbFgONRv9qkxdawL");
  String final_message;
  ASSERT_EQ(scram.client_final(String("user"), String("pencil"),
                               String("r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,s=QSXCR+Q6sek8bf92,i=4096"),
                               &final_message),
            0);
  EXPECT_EQ(bytes_of(final_message),
            "c=biws,r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,p=v0X8v3Bz2T0CJGbJQyF0X+HI4Ts=");
  // Tells two failures apart: a well-formed signature that does not match leaves it false, a
  // message that carries no signature makes it true.
  bool bad_form = false;
  EXPECT_TRUE(scram.server_final_verify(String("v=rmF9pqV8S7suAoZWja4dJRkFsKQ="), &bad_form));
  EXPECT_FALSE(scram.server_final_verify(String("v=rmF9pqV8S7suAoZWja4dJRkFsKA="), &bad_form));
  EXPECT_FALSE(bad_form);
  EXPECT_FALSE(scram.server_final_verify(String("e=invalid-proof"), &bad_form));
  EXPECT_TRUE(bad_form);

  // Names with "," and "=" are escaped; server-first messages that lack a
  // part or change the client's nonce are refused.
  scram.client_first(String("a,b=c"), &first);
  EXPECT_EQ(bytes_of(first), "n,,n=a=2Cb=3Dc,r=fyko+d2lbbFgONRv9qkxdawL");
  struct Case {
    const char* server_first;
    // What client_final returns: 1 no nonce, 2 no salt, 3 no iteration count, 4 a nonce that does
    // not begin with the client's, 5 a count that is zero or too large.
    int problem;
  } cases[] = {
      {"s=QSXCR+Q6sek8bf92,i=4096", 1},
      {"r=fyko+d2lbbFgONRv9qkxdawLx,i=4096", 2},
      {"r=fyko+d2lbbFgONRv9qkxdawLx,s=QSXCR+Q6sek8bf92", 3},
      {"r=other,s=QSXCR+Q6sek8bf92,i=4096", 4},
      {"r=fyko+d2lbbFgONRv9qkxdawLx,s=QSXCR+Q6sek8bf92,i=0", 5},
      {"r=fyko+d2lbbFgONRv9qkxdawLx,s=QSXCR+Q6sek8bf92,i=99999999999", 5},
  };
  for (const Case& c : cases) {
    String out;
    EXPECT_EQ(scram.client_final(String("user"), String("pencil"), String(c.server_first), &out), c.problem)
        << c.server_first;
  }

  // Made nonces: 18 bytes of codes 64-126, base64, different each time.
  ASSERT_TRUE(scram.nonce_make());
  String one = scram.nonce();
  ASSERT_TRUE(scram.nonce_make());
  EXPECT_NE(bytes_of(one), bytes_of(scram.nonce()));
  std::string raw = unb64(one);
  ASSERT_EQ(raw.size(), 18u);
  // Codes from 64 up exclude the comma and the quote. 18 bytes also fill whole base64 groups, so
  // the nonce has 24 characters and no "=" padding.
  for (char ch : raw) EXPECT_TRUE(ch >= 64 && ch <= 126);
}

// The server-first message's fields, read apart from the exchange; and the
// challenge of a "334 " reply.
TEST(Sasl, ServerFirstFieldsAndSmtpChallenge) {
  ScramServerFirst fields;
  // Unknown names and the empty field between two commas are skipped, "rr" is not mistaken for
  // "r", and the "=" signs inside the salt's value stay part of it.
  ASSERT_EQ(scram_server_first_parse(String("x=1,i=12,r=abc,,s=c2FsdA==,i=40,rr=no"), &fields), 0);
  EXPECT_EQ(bytes_of(fields.nonce), "abc");
  EXPECT_EQ(bytes_of(fields.salt), "salt");
  EXPECT_EQ(fields.iterations, 40) << "a later field of a name wins";
  struct Case {
    const char* text;
    int problem;
    // An unusable count is reported as -1 while the parse itself still succeeds; client_final is
    // what turns it into problem 5. The limit lies between 10000009, which is taken, and 10000010,
    // which is not.
    int iterations;
  } cases[] = {
      {"r=a,s=b,i=4096", 0, 4096},
      {"r=a,s=b,i=", 0, -1},
      {"r=a,s=b,i=0", 0, -1},
      {"r=a,s=b,i=12x", 0, -1},
      {"r=a,s=b,i=-5", 0, -1},
      {"r=a,s=b,i=10000009", 0, 10000009},
      {"r=a,s=b,i=10000010", 0, -1},
      {"", 1, -1},
      {"r=a", 2, -1},
      {"r=a,s=b", 3, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scram_server_first_parse(String(c.text), &fields), c.problem) << c.text;
    // With a problem reported the count is not compared, so the -1 in those rows is a filler.
    if (c.problem == 0) {
      EXPECT_EQ(fields.iterations, c.iterations) << c.text;
    }
  }
  EXPECT_EQ(bytes_of(smtp_challenge_decode(String("334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2U+\r\n"))),
            "<1896.697170952@postoffice>");
  // An empty challenge is valid and decodes to nothing; the prefix and the line end must not leak
  // into the result.
  EXPECT_EQ(bytes_of(smtp_challenge_decode(String("334 \r\n"))), "");
}

// The security package does not exist here: every run reports it missing,
// the binding is tried once, and no token is ever sent.
TEST(Sasl, NtlmPackageMissing) {
  // Each callback reports success, so the missing package is the one thing that can end the run.
  // The counter shows whether a token was handed over before that.
  struct Recorder : NtlmExchange {
    int sent = 0;
    int32_t first_token_send(const uint8_t*, int32_t) override { return ++sent, kSecOk; }
    int32_t challenge_get(uint8_t*, int32_t, int32_t*) override { return kSecOk; }
    int32_t token_send(const uint8_t*, int32_t) override { return ++sent, kSecOk; }
  } r;
  EXPECT_EQ(r.run(String("DOMAIN\\user"), String("pw")), kSecPackageNotFound);
  EXPECT_EQ(ntlm_binding_state(), 1);
  EXPECT_EQ(r.run(String(""), String("")), kSecPackageNotFound);
  EXPECT_EQ(r.sent, 0);
  // "Continue needed" counts as good because it means the handshake expects another token, not
  // that it failed.
  EXPECT_TRUE(sec_status_is_good(kSecContinueNeeded));
  EXPECT_FALSE(sec_status_is_good(kSecInternalError));
}

}  // namespace
