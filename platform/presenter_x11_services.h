// What the X11 presenter offers beyond windows: the CLIPBOARD selection
// shared with other programs, and files dropped from other programs (XDND).
// Internal to platform/: the presenter makes one X11Services when it starts
// and hands it the XDND client messages its windows get.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/user.h"

class IDataObject;

// The names of a dropped-file block (DROPFILES header, then the names, wide
// or in code page 1252), as UTF-16; the block for UTF-16 names (wide flag
// set, each name ended by a zero, one more zero at the end).
std::vector<std::u16string> drop_files_names(const std::string& block);
std::string drop_files_block(const std::vector<std::u16string>& names);
// A dropped-file block as a
// text/uri-list: one file:// URI a line, each ended by CR LF, the Linux path
// percent-encoded byte by byte (everything but letters, digits, "-._~/"), so
// that every name the file system allows arrives as itself. Empty when the
// block holds no name that maps to a Linux path.
std::string uri_list_from_drop_files(const std::string& block);
// A text/uri-list into a dropped-file block with UTF-16 names (the wide
// flag set): comment lines and URIs that are not local file:// ones are
// skipped; "file:/path", "file:///path" and "file://localhost/path" are
// taken. False (block empty) when no file name was found.
bool drop_files_from_uri_list(const std::string& list, std::string* block);
// Reads and deletes a property of a window: its bytes (format-32 items stay
// longs, as Xlib hands them) and its type. False when the property is
// missing or cannot be read.
// format_out, when given, gets the property's format (8, 16 or 32).
bool x11_property_take(Display* display, Window window, Atom property, Atom* type, std::string* out,
                       int* format_out = nullptr);

struct XdndState;
struct XdndSource;

class X11Services {
 public:
  // Opens a connection of its own to the display the name gives and starts
  // its thread: from then on the process's clipboard is the CLIPBOARD
  // selection. Null when the display does not open.
  static X11Services* start(const char* display_name);
  ~X11Services();

  // Marks a top-level window as a drop target for XDND.
  void window_aware_set(Display* display, Window window);
  // An XDND client message one of the presenter's windows got (any thread,
  // no display lock held); false when it was not one.
  bool dnd_message(const XClientMessageEvent& message);

  // The selection's content in the target's form, as its owner gives it
  // (INCR transfers joined); false when the owner refuses, is gone, or
  // does not answer in time. Never on the services' own thread.
  bool convert(Atom selection, Atom target, Time time, std::string* out);
  // The selection's text: the text targets among those offered, by
  // preference, each answer read by its type (presenter_x11_selection.h);
  // false when none gives text. Never on the services' own thread.
  bool text(Atom selection, Time time, const std::vector<Atom>& offered, std::u16string* out);
  // The targets the selection's owner offers.
  bool targets(Atom selection, Time time, std::vector<Atom>* out);
  Atom atom(const char* name);
  std::string atom_name(Atom atom);
  // A window's property of atoms (format 32); empty when it has none.
  std::vector<Atom> atoms_property(Window window, Atom property);
  // Sends a client message to another program's window.
  void client_message_send(Window to, Atom type, const long (&data)[5]);

  // A drag of ours that left our windows (XDND source,
  // platform/presenter_x11_dnd_source.cpp), called by the drag loop's
  // thread. over: the point on the screen (ours: our own X windows, which
  // are passed through); true when another program's window there takes
  // drops, *effect the effect it accepted so far (none while it refuses or
  // has not answered). The data are read at the first call of a drag.
  bool drag_out_over(IDataObject* data, POINT point, DWORD keys, DWORD allowed, const std::set<Window>& ours,
                     DWORD* effect);
  // Drops on the window the drag is over; false (and the drag left) when
  // it does not take the drop.
  bool drag_out_drop();
  // After drag_out_drop: true once the target has finished (or given up,
  // or stayed silent too long), *effect what it carried out.
  bool drag_out_finished(DWORD* effect);
  // The drag left for one of our windows.
  void drag_out_leave();
  // The drag ended: leaves the target if it is still over one and forgets
  // the data.
  void drag_out_end();
  // An event of the services' connection that belongs to a drag going out
  // (the services' thread, display lock held); false for any other.
  bool dnd_source_event(const XEvent& e);

  struct Impl;

 private:
  explicit X11Services(Impl* impl);
  Impl* impl_;
  XdndState* dnd_ = nullptr;
  XdndSource* source_ = nullptr;
  void dnd_stop();
  void drag_out_free();  // after the thread ended
  // The services' connection and hidden window, for the drag going out.
  Display* display() const;
  Window own_window() const;
  // Puts an answer to a selection request into the requestor's property,
  // in INCR steps when it is large (display lock held).
  void property_answer(Window requestor, Atom into, Atom type, std::string bytes);
};
