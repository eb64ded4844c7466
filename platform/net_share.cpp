/*
 * Answers network enumeration with failure: each call returns its error code, sets it as the last
 * error and clears the handle or count it was given.
 */
#include "platform/net_share.h"

#include "platform/kernel.h"
#include "platform/win_errors.h"

DWORD WNetOpenEnumA(DWORD, DWORD, DWORD, NETRESOURCEA*, HANDLE* out) {
  if (out) *out = nullptr;
  SetLastError(ERROR_NO_NETWORK);
  return ERROR_NO_NETWORK;
}

DWORD WNetEnumResourceA(HANDLE, DWORD* count, void*, DWORD*) {
  if (count) *count = 0;
  SetLastError(ERROR_INVALID_HANDLE);
  return ERROR_INVALID_HANDLE;
}

DWORD WNetCloseEnum(HANDLE) {
  SetLastError(ERROR_INVALID_HANDLE);
  return ERROR_INVALID_HANDLE;
}
