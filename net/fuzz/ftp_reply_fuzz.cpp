// Fuzz target: the FTP reply reader (multi-line replies, lines without a
// code, zero bytes, huge lines, replies in pieces, the bounds on a line and
// on a reply), the PASV, PWD and FEAT replies.
#include <cstddef>
#include <cstdint>

#include "net/tw_ftp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  int32_t length = static_cast<int32_t>(size);
  // The bytes arrive in two pieces, split where the first byte says.
  int32_t split = length > 0 ? data[0] % (length + 1) : 0;
  String pending, log;
  FTP_ReplyState state;
  pending.append(bytes, split);
  bool too_long = false;
  for (int piece = 0; piece < 2 && !too_long; ++piece) {
    for (;;) {
      int taken = ftp_reply_take(&pending, &log, &state);
      if (taken == kFtpReplyTooLong) {
        too_long = true;
        break;
      }
      if (taken != kFtpReplyComplete) break;
      if (state.code < 0 || state.code > 999 || state.open_code != -1) __builtin_trap();
      state = FTP_ReplyState();
    }
    if (too_long) break;
    // What is left is one incomplete line, within the line bound.
    if (pending.length > kFtpReplyLineLimit) __builtin_trap();
    if (state.bytes > kFtpReplyLimit) __builtin_trap();
    if (piece == 0) pending.append(bytes + split, length - split);
    if (pending.length > length) __builtin_trap();
  }
  // Every logged line is a taken line and its break.
  if (log.length > length + length + 2) __builtin_trap();
  String whole(bytes, length);
  int32_t port = -1;
  if (ftp_pasv_port(whole, &port) && (port < 1 || port > 65535)) __builtin_trap();
  String folder;
  if (ftp_pwd_folder(whole, &folder) && (folder.is_empty() || folder.length > length)) __builtin_trap();
  bool mlsd = false, utf8 = false;
  ftp_features_parse(whole, &mlsd, &utf8);
  return 0;
}
