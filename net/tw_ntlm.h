// NTLM authentication through the system's security package. The program
// computes nothing itself: it drives the package and carries its tokens.
// Linux has no such package, so every exchange ends with
// kSecPackageNotFound and the mechanism is skipped; the binding is tried
// once per process.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

constexpr int32_t kSecOk = 0;
constexpr int32_t kSecContinueNeeded = 0x00090312;
constexpr int32_t kSecCompleteNeeded = 0x00090313;
constexpr int32_t kSecCompleteAndContinue = 0x00090314;
constexpr int32_t kSecInsufficientMemory = static_cast<int32_t>(0x80090300);
constexpr int32_t kSecInternalError = static_cast<int32_t>(0x80090304);
constexpr int32_t kSecPackageNotFound = static_cast<int32_t>(0x80090305);

// True for the good statuses (0 and the three "continue/complete" ones).
bool sec_status_is_good(int32_t status);

class NtlmExchange {
 public:
  NtlmExchange() = default;
  virtual ~NtlmExchange() { release(); }
  NtlmExchange(const NtlmExchange&) = delete;
  NtlmExchange& operator=(const NtlmExchange&) = delete;

  // The transport: send the first token and keep the server's challenge;
  // copy the kept challenge; send a further token and judge the answer.
  virtual int32_t first_token_send(const uint8_t* token, int32_t length) = 0;
  virtual int32_t challenge_get(uint8_t* buffer, int32_t size, int32_t* length) = 0;
  virtual int32_t token_send(const uint8_t* token, int32_t length) = 0;

  // The whole exchange; 0 when the server accepted the final token.
  int32_t run(const String& user, const String& password);
  void release();

  uint32_t credentials[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  uint32_t context[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  int32_t max_token = 0;
};

// The process-wide binding state of the package: 0 not tried, 1 failed, 2
// bound.
int32_t ntlm_binding_state();
