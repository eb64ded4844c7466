// Fuzz target: the names in a server's certificate, read as the TLS glue
// (net/tw_ssl.cpp) reads them: the subject and issuer written into the
// connection log as one line each (X509_NAME_oneline into 512 bytes), and
// the server's name matched against the certificate (host names without
// partial wildcards, dotted addresses as addresses). Input: a byte of
// choices, the name asked for, a 0xFF marker, then the certificate (DER).
// A name in the log never breaks its line, and no name matches a
// certificate that holds no name at all.
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fuzz/fuzz_input.h"

namespace {

void certificate_names_fuzz_log_line(X509_NAME* name) {
  char buffer[512];
  const char* text = name ? X509_NAME_oneline(name, buffer, sizeof buffer) : "";
  if (!text) return;
  size_t n = std::strlen(text);
  if (n >= sizeof buffer) std::abort();
  for (size_t i = 0; i < n; ++i)
    if (text[i] == '\r' || text[i] == '\n') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzInput in(data, size);
  const uint8_t choice = in.byte();
  const std::string host = in.text();
  const std::string der = in.rest();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  X509* certificate = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!certificate) return 0;
  certificate_names_fuzz_log_line(X509_get_subject_name(certificate));
  certificate_names_fuzz_log_line(X509_get_issuer_name(certificate));
  if (!host.empty() && host.find('\0') == std::string::npos) {
    int matched;
    if (choice & 1) {
      matched = X509_check_ip_asc(certificate, host.c_str(), 0);
    } else {
      matched = X509_check_host(certificate, host.data(), host.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr);
    }
    if (matched == 1 && X509_NAME_entry_count(X509_get_subject_name(certificate)) == 0 &&
        X509_get_ext_by_NID(certificate, NID_subject_alt_name, -1) < 0)
      std::abort();
  }
  X509_free(certificate);
  return 0;
}
