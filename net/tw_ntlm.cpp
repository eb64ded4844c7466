#include "net/tw_ntlm.h"

#include <atomic>

namespace {

// The security package is never present on Linux: the first run records
// the failure and later runs do not try again.
std::atomic<int32_t> g_binding{0};

bool package_bind() {
  int32_t state = g_binding.load();
  if (state == 0) {
    state = 1;
    g_binding.store(state);
  }
  return state == 2;
}

}  // namespace

bool sec_status_is_good(int32_t status) {
  return status == kSecOk || status == kSecContinueNeeded || status == kSecCompleteNeeded ||
         status == kSecCompleteAndContinue;
}

int32_t ntlm_binding_state() { return g_binding.load(); }

int32_t NtlmExchange::run(const String& user, const String& password) {
  (void)user;
  (void)password;
  if (!package_bind()) return kSecPackageNotFound;
  release();
  return kSecInternalError;
}

void NtlmExchange::release() {
  credentials[0] = credentials[1] = 0xFFFFFFFFu;
  context[0] = context[1] = 0xFFFFFFFFu;
}
