// Fuzz target: what an SMTP server sends during authentication. The first
// byte chooses the reader: the "334 " reply's challenge, the DIGEST-MD5
// challenge and the response built from it, the SCRAM server-first message
// (the client-final message is computed for counts up to 4096) and the
// server-final message, and the CRAM challenge. A response built from a
// challenge quotes every value it repeats, so that a quote or a backslash
// in the challenge cannot end a value early.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/fuzz/fuzz_input.h"
#include "net/tw_sasl.h"
#include "net/tw_smtp.h"

namespace {

// The pairs of a DIGEST-MD5 response as written: name="value" separated by
// commas, with '"' and '\' escaped inside the value. False when the text is
// not of that form.
bool sasl_fuzz_response_well_formed(const String& text) {
  const char* p = text.c_str();
  const char* end = p + text.length;
  while (p < end) {
    while (p < end && *p != '=') {
      if (*p == '"' || *p == ',' || *p == '\\') return false;
      ++p;
    }
    if (p + 1 >= end || p[1] != '"') return false;
    p += 2;
    for (;;) {
      if (p >= end) return false;
      if (*p == '\\') {
        if (p + 1 >= end || (p[1] != '"' && p[1] != '\\')) return false;
        p += 2;
      } else if (*p == '"') {
        ++p;
        break;
      } else {
        ++p;
      }
    }
    if (p < end && *p++ != ',') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzInput in(data, size);
  const uint8_t choice = in.byte();
  const String text = fuzz_string(in.rest());
  switch (choice % 5) {
    case 0: {
      String payload = smtp_challenge_decode(text);
      if (payload.length > text.length) std::abort();
      break;
    }
    case 1: {
      String response;
      if (digest_md5_response_with_cnonce(text, &response, String("user"), String("secret"), String("smtp"),
                                          String("mail.example.test"), String("OA6MG9tEQGm2hh"))) {
        if (!sasl_fuzz_response_well_formed(response)) std::abort();
        if (std::string(response.c_str(), static_cast<size_t>(response.length)).find("qop=\"auth\"") ==
            std::string::npos)
          std::abort();
      }
      break;
    }
    case 2: {
      ScramServerFirst fields;
      int problem = scram_server_first_parse(text, &fields);
      if (problem < 0 || problem > 3) std::abort();
      if (problem == 0 && fields.iterations != -1 && (fields.iterations < 1 || fields.iterations > 10000009))
        std::abort();
      if (problem == 0 && fields.iterations > 4096) break;
      SHA1Hash sha1;
      ScramClient scram(sha1);
      scram.nonce_set(String("fyko+d2lbbFgONRv9qkxdawL"));
      String first;
      scram.client_first(String("user"), &first);
      String final_message;
      int result = scram.client_final(String("user"), String("pencil"), text, &final_message);
      if (result < 0 || result > 5) std::abort();
      if (result == 0) {
        if (!final_message.starts_with("c=biws,r=fyko+d2lbbFgONRv9qkxdawL")) std::abort();
        bool bad_form = false;
        scram.server_final_verify(text, &bad_form);
      }
      break;
    }
    case 3: {
      SHA1Hash sha1;
      ScramClient scram(sha1);
      scram.nonce_set(String("fyko+d2lbbFgONRv9qkxdawL"));
      String first, final_message;
      scram.client_first(String("user"), &first);
      if (scram.client_final(String("user"), String("pencil"),
                             String("r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,s=QSXCR+Q6sek8bf92,i=64"),
                             &final_message) != 0)
        std::abort();
      bool bad_form = false;
      bool verified = scram.server_final_verify(text, &bad_form);
      if (bad_form == text.starts_with("v=") || (verified && bad_form)) std::abort();
      break;
    }
    default: {
      String md5, sha1;
      cram_md5_response(text, String("user"), String("tanstaaftanstaaf"), &md5);
      cram_sha1_response(text, String("user"), String("tanstaaftanstaaf"), &sha1);
      if (md5.is_empty() || sha1.is_empty()) std::abort();
      break;
    }
  }
  return 0;
}
