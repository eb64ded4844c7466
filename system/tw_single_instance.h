// One interactive instance of the program per user. The instance that
// shows the main window holds a name derived from its window class through
// the per-user socket of the platform (only processes of the same user are
// heard); a later plain start asks that instance to bring its window to
// the front instead of opening a second one. Nothing searches the windows
// of other users or other sessions.
#pragma once

#include <cstdint>

#include <string>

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
