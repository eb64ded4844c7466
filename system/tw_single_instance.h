// One interactive instance of the program per user. The instance that
// shows the main window holds a name derived from its window class through
// the per-user socket of the platform (only processes of the same user are
// heard); a later plain start asks that instance to bring its window to
// the front instead of opening a second one. Nothing searches the windows
// of other users or other sessions.
#pragma once

#include <cstdint>

#include <string>

#include "platform/windows_types.h"

// Flag of find_window_and_activate: restore the window only, without
// bringing it to the front.
constexpr uint32_t kActivateNoFront = 0x1;

// Holds the instance of the window class for this process, until the
// framework stops listening at its shutdown. True when this process holds
// it (now or before); false when a live process of the user holds it (or
// the private socket folder cannot be made safe). A request that reaches
// the holder restores its top-level window of the class when it is
// minimised and, unless asked not to, brings it to the front; it is
// handled while the holder's GUI thread takes its messages.
bool single_instance_claim(const char16_t* window_class);

// Asks the instance holding the window class (see single_instance_claim)
// to restore its window of that class (and, when title is not null, that
// title) and bring it to the front (kActivateNoFront: restore only). True
// when a running instance took the request; false when none holds the
// class.
bool find_window_and_activate(const char16_t* window_class, const char16_t* title, uint32_t flags);

// The instance name of a window class: its letters, digits, "-", "_" and
// "." as they are, every other character as "_", at most 64 characters.
std::string single_instance_name(const char16_t* window_class);

// The request a later start sends, and its reading by the holder (false
// for bytes that are not one: they are dropped).
std::string single_instance_request_make(const char16_t* window_class, const char16_t* title, uint32_t flags);
bool single_instance_request_read(const std::string& text, uint32_t* flags, std::u16string* window_class,
                                  std::u16string* title, bool* has_title);

// ---- String commands to the running instance ----
// A command id and a UTF-16 text (a project path, say) for the window of a
// class in the instance that holds the class, carried inline in the
// request over the per-user socket (only processes of this user are
// heard). The holder finds its top-level window of the class and hands the
// text to its string-command handler on the GUI thread; the handler's
// result comes back as the answer. True when a window of the holder took
// it and the answer came within timeout_ms (the answer in *result); false
// when no instance holds the class, it has no such window, or no answer
// came.
bool single_instance_string_send(const char16_t* window_class, uint32_t id, const std::u16string& text,
                                 int64_t* result, int timeout_ms);
// What the holder runs for each such request (null: nothing takes them):
// the window found, the id and the text.
using SingleInstanceStringHandler = int64_t (*)(HWND window, uint32_t id, const std::u16string& text);
void single_instance_string_handler_set(SingleInstanceStringHandler handler);

// The request, and its reading by the holder (false for bytes that are not
// one: they get no answer).
std::string single_instance_string_request_make(const char16_t* window_class, uint32_t id, const std::u16string& text);
bool single_instance_string_request_read(const std::string& bytes, std::u16string* window_class, uint32_t* id,
                                         std::u16string* text);

// Tests: the user id the socket's peer check sees, made from the real one
// (null: the real one), so that a peer of another user can be played.
void single_instance_test_peer_uid_set(uint32_t (*fake)(uint32_t real_uid));
