// Messages between the program's own processes of one user, over Unix
// sockets in a private folder: the single-instance check, string messages
// to the instance that holds a name, and messages posted to the windows of
// every other running instance (the settings broadcast).
//
// The folder is $XDG_RUNTIME_DIR/pravix (or /tmp/pravix-<uid> without a
// runtime folder), made with mode 0700 and refused when another user owns
// it or it is not a real folder. Every connection is checked with
// SO_PEERCRED: only processes of the same user are heard. Nothing listens
// on a network address.
//
// Each process that starts listening has its own socket "<pid>.process";
// the holder of an instance name also listens on "<name>.instance".
// Frames are a 12-byte header (kind, two values, all little-endian u32)
// followed by a u32 length and that many bytes; a frame above 1 MiB, a
// short one or an unknown kind ends the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/user.h"

// The private folder, made when missing; empty with the last error set when
// it cannot be made safe.
std::string ipc_folder();

// Starts this process's listener (once; later calls return true). Received
// frames are handled on the calling thread when it takes its messages
// (GetMessage, PeekMessage): posted messages go to all its top-level
// windows, strings to the string handler.
bool ipc_listen_start();
// Stops listening and removes this process's sockets.
void ipc_listen_stop();

// Claims an instance name for this process (the listener is started).
// False when a live process of this user holds it (its socket answers);
// a socket left by a process that ended is replaced.
bool ipc_single_instance_claim(const char* name);

// Sends a text to the process holding the instance name; true when it was
// handed over.
bool ipc_instance_send(const char* name, uint32_t tag, const std::string& text);

// Receives the texts sent to this process's instance names.
void ipc_string_handler_set(void (*handler)(uint32_t tag, const std::string& text));

// Asks the process holding the instance name: the text goes as one frame and
// its question handler answers on the thread that started listening. True
// with the answer's bytes when one came within timeout_ms; false when no
// holder answers (or it has no handler, or the peer check refused us).
bool ipc_instance_ask(const char* name, uint32_t tag, const std::string& text, std::string* answer, int timeout_ms);
// Answers the questions sent to this process's instance names.
void ipc_question_handler_set(std::string (*handler)(uint32_t tag, const std::string& text));
// Tests: the user id the peer check sees for a connection, made from the
// real one (null: the real one), so a peer of another user can be played.
void ipc_test_peer_uid_set(uint32_t (*fake)(uint32_t real_uid));

// Posts (message, wparam, lparam) to the top-level windows of every other
// listening process of this user. Registered messages (0xC000 to 0xFFFF)
// travel by their name, so each process posts its own number for it.
// wparam and lparam travel as 32-bit values. Returns the number of
// processes reached.
int ipc_post_to_other_instances(UINT message, WPARAM wparam, LPARAM lparam);

// Posts a message carrying an atom to a window of another process of this
// user: the first listening process with a top-level window of the class
// (and the title, when not null) adds the atom's name to its own atom
// table and posts (message, wparam, that atom) to the window; the receiver
// owns the atom then. The message must be a registered one: it travels by
// its name. True when a process took it (each is given up to 2 s to
// answer); false with ERROR_INVALID_WINDOW_HANDLE when none has such a
// window.
bool ipc_window_atom_post(const char16_t* class_name, const char16_t* title, UINT message, WPARAM wparam,
                          const std::u16string& atom_name);

// The fields of an atom post, read from a frame's payload; false for bytes
// that are not one (the frame is then dropped).
struct IpcAtomPost {
  std::u16string message_name;
  std::u16string class_name;
  std::u16string title;
  bool has_title = false;
  std::u16string atom_name;
};
bool ipc_atom_post_read(const std::string& payload, bool has_title, IpcAtomPost* out);

// The process's atom table. Atoms are numbers from 0xC000 for names of 1 to
// 255 characters, compared without regard to case; adding a name again
// counts it once more and each delete takes one count away. The table is
// this process's own: an atom handed to another process travels as its
// name (ipc_window_atom_post).
ATOM GlobalAddAtomW(LPCWSTR name);
ATOM GlobalAddAtomA(LPCSTR name);
ATOM GlobalFindAtomW(LPCWSTR name);
// The name's length, 0 with ERROR_INVALID_HANDLE for an unknown atom; the
// name is cut to size - 1 characters.
UINT GlobalGetAtomNameW(ATOM atom, LPWSTR out, int size);
UINT GlobalGetAtomNameA(ATOM atom, LPSTR out, int size);
// 0 when done; the atom itself when it was not one.
ATOM GlobalDeleteAtom(ATOM atom);

// Frame reading, for the listener and the fuzz target: consumes whole
// frames from the front of buffer; false when the bytes can never become a
// valid frame (the connection is then closed).
struct IpcFrame {
  uint32_t kind;
  uint32_t a;
  uint32_t b;
  std::string payload;
};
bool ipc_frames_take(std::string* buffer, void (*on_frame)(const IpcFrame& frame, void* data), void* data);
std::string ipc_frame_make(uint32_t kind, uint32_t a, uint32_t b, const std::string& payload);

// The name of a registered window message (empty when the number is none).
std::u16string user_registered_message_name(UINT message);
