// The per-user key of the password cipher: "settings.key" in the user
// folder, 56 bytes from the system's secure random source, private to the
// user.
#include <sys/random.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/handle.h"
#include "storage/tw_config.h"
#include "storage/tw_config_private.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "system/tw_blowfish.h"

namespace {

// Loads the key of the global password cipher on first need and makes the key file when there is
// none. config_cipher_ready drives this: it reads the file and, if the caller allows it, creates a
// missing one from random bytes and reads that back. The outcome stays in one process-wide
// KeyState; kReady and kUnusable hold until cipher_forget resets it, while kMissing leads to
// another read on the next call. Two helpers create folders and files private to the user.
enum class KeyState { kUnknown, kReady, kMissing, kUnusable };

KeyState& key_state() {
  static KeyState s = KeyState::kUnknown;
  return s;
}

// getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes on
// from what it has: with 56 wanted and 20 received, the next call asks for 36 at out + 20.
bool random_fill(uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = getrandom(out + done, n - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

String wide_path(const String& path) {
  String wide;
  path_to_wide(path, &wide);
  return wide;
}

// Writes a new key file; false when it exists already or cannot be made
// (a half-written file is removed again).
bool key_file_create(const String& path) {
  uint8_t key[kConfigKeyBytes];
  if (!random_fill(key, sizeof key)) return false;
  String wide = wide_path(path);
  SECURITY_ATTRIBUTES security = {sizeof(SECURITY_ATTRIBUTES), platform_private_security_descriptor(), FALSE};
  // CREATE_NEW fails when the file is there, so a key that already encrypts passwords is not
  // overwritten.
  HANDLE file = CreateFileW(wide.w_str(), GENERIC_WRITE, 0, &security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, key, sizeof key, &written, nullptr) && written == sizeof key && FlushFileBuffers(file);
  CloseHandle(file);
  // A short file must not stay: key_file_read would answer kUnusable for its length, and
  // config_cipher_ready makes a new key only after kMissing.
  if (!ok) DeleteFileW(wide.w_str());
  return ok;
}

// Reads the key file into the global cipher.
KeyState key_file_read(const String& path) {
  String key;
  FileResult result = file_load(path, &key);
  if (result == kFileNotFound) return KeyState::kMissing;
  if (result != kFileSuccess) {
    config_problem_report("the key file %s cannot be read (%s); passwords cannot be read or stored.",
                          config_detail::path_shown(path, 65001).c_str(), file_result_text(result));
    return KeyState::kUnusable;
  }
  if (key.length != kConfigKeyBytes) {
    config_problem_report(
        "the key file %s holds %d bytes instead of %d; passwords cannot be read or stored until it is restored or "
        "removed.",
        config_detail::path_shown(path, 65001).c_str(), key.length, kConfigKeyBytes);
    return KeyState::kUnusable;
  }
  global_cipher_key_set(reinterpret_cast<const uint8_t*>(key.data), key.length);
  for (int i = 0; i < key.length; ++i) key.data[i] = 0;
  return KeyState::kReady;
}

}  // namespace

void config_key_path_get(String* out) { path_join(out, user_folder_get().c_str(), "settings.key"); }

bool config_cipher_ready(bool create) {
  KeyState& s = key_state();
  // A key given to the global cipher directly (a test, a fuzz run) serves.
  if (s == KeyState::kReady || (s == KeyState::kUnknown && global_cipher_is_keyed())) return true;
  if (s == KeyState::kUnusable) return false;
  if (user_folder_get().is_empty()) return false;
  String path;
  config_key_path_get(&path);
  s = key_file_read(path);
  if (s == KeyState::kMissing && create) {
    config_detail::private_folder_create(user_folder_get());
    // Another process may make the file at the same moment: then its key
    // is the one read.
    if (!key_file_create(path) && !file_exists(path)) {
      config_problem_report("the key file %s cannot be created; passwords cannot be stored.",
                            config_detail::path_shown(path, 65001).c_str());
      return false;
    }
    // Read from disk even after a successful create, so that the key in use is the one in the
    // file, whichever process wrote it.
    s = key_file_read(path);
  }
  return s == KeyState::kReady;
}

void config_detail::cipher_forget() {
  // Both steps are needed: with the state at kUnknown but the cipher still keyed,
  // config_cipher_ready would return true with the old key.
  key_state() = KeyState::kUnknown;
  global_cipher_clear();
}

bool config_detail::private_folder_create(const String& path) {
  String wide = wide_path(path);
  if (folder_exists_w(wide.w_str())) return true;
  String parent = wide;
  if (path_parent_w(&parent) && !parent.is_empty() && !folder_exists_w(parent.w_str())) folder_create_w(parent.w_str());
  SECURITY_ATTRIBUTES security = {sizeof(SECURITY_ATTRIBUTES), platform_private_security_descriptor(), FALSE};
  // The result is not looked at: if another process creates the folder first, the check below
  // still gives true.
  CreateDirectoryW(wide.w_str(), &security);
  return folder_exists_w(wide.w_str());
}

bool config_detail::private_file_create(const String& path) {
  String wide = wide_path(path);
  SECURITY_ATTRIBUTES security = {sizeof(SECURITY_ATTRIBUTES), platform_private_security_descriptor(), FALSE};
  // An existing file makes CREATE_NEW fail and keeps its content; the check at the end then still
  // answers true.
  HANDLE file = CreateFileW(wide.w_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &security, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE && file != nullptr) CloseHandle(file);
  return file_exists_w(wide.w_str());
}
