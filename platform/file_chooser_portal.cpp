// The XDG desktop portal's FileChooser over the session bus (libdbus): the
// OpenFile or SaveFile call, then the Response signal of its request object,
// which comes once the person closed the chooser.
#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/dbus_bus.h"
#include "platform/file_chooser.h"
#include "platform/file_names.h"
#include "platform/presenter.h"

namespace {

// The name and the path address the portal in each call made here; the path is also the stem of
// the request path that portal_run works out beforehand.
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
// Milliseconds, and only for the reply to a method call. The person's choice comes later as a
// signal, and the wait for that has no time limit.
constexpr int kPortalCallMs = 30000;

// Shared between portal_run, which owns it on its stack, and portal_response_filter, which fills
// it in while the bus is dispatched. The filter must therefore be removed before portal_run
// returns.
struct PortalWait {
  std::string expected_path;  // where the portal puts the request
  std::string handle;         // where the portal said it put it
  bool answered = false;
  // Only 0 means that something was chosen. Starting at 2 makes a Response without a readable
  // number count as cancelled.
  uint32_t response = 2;
  std::vector<std::string> uris;
};

// Appends to uris and skips whatever does not have the expected type, so a malformed answer yields
// fewer entries, or none, rather than an error.
void portal_uris_read(DBusMessageIter* results, std::vector<std::string>* uris) {
  // a{sv}: the "uris" entry holds an array of strings.
  if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return;
  DBusMessageIter entries;
  dbus_message_iter_recurse(results, &entries);
  for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    // The key is compared before the iterator moves on, because dbus_message_iter_next takes the
    // entry from its key to its value; from here on the entry stands at the variant.
    if (!key || std::string(key) != "uris" || !dbus_message_iter_next(&entry)) continue;
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) continue;
    DBusMessageIter value, items;
    dbus_message_iter_recurse(&entry, &value);
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_ARRAY) continue;
    dbus_message_iter_recurse(&value, &items);
    // Past the last element the type reads as DBUS_TYPE_INVALID, which ends the loop, at once for
    // an empty array.
    for (; dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRING; dbus_message_iter_next(&items)) {
      const char* uri = nullptr;
      dbus_message_iter_get_basic(&items, &uri);
      if (uri) uris->push_back(uri);
    }
  }
}

// Runs inside dbus_connection_read_write_dispatch, so it can be called from portal_call's loop as
// well as from the wait in portal_run. Messages that are not the awaited Response are passed on as
// not handled.
DBusHandlerResult portal_response_filter(DBusConnection*, DBusMessage* message, void* data) {
  auto* wait = static_cast<PortalWait*>(data);
  if (!dbus_message_is_signal(message, kRequestInterface, "Response")) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  const char* path = dbus_message_get_path(message);
  // The expected path catches a Response that arrives before the call's reply has been read; the
  // handle catches one from a portal that put the request elsewhere. Until the reply is read the
  // handle is empty and matches no path.
  if (!path || (wait->expected_path != path && wait->handle != path)) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  DBusMessageIter args;
  if (dbus_message_iter_init(message, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32) {
    dbus_message_iter_get_basic(&args, &wait->response);
    if (dbus_message_iter_next(&args)) portal_uris_read(&args, &wait->uris);
  }
  // Set even when the arguments could not be read, since the request is over either way and the
  // wait in portal_run would otherwise go on.
  wait->answered = true;
  return DBUS_HANDLER_RESULT_HANDLED;
}

// One entry of an a{sv} option list.
template <typename Fill>
void portal_option(DBusMessageIter* options, const char* key, const char* signature, Fill fill) {
  // Containers are opened from the outside in and must be closed in the reverse order. The fill
  // function has to append exactly one value of the type that signature names, or the message does
  // not match its own signature.
  DBusMessageIter entry, value;
  dbus_message_iter_open_container(options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &value);
  fill(&value);
  dbus_message_iter_close_container(&entry, &value);
  dbus_message_iter_close_container(options, &entry);
}

void portal_string(DBusMessageIter* it, const std::string& text) {
  // libdbus takes the address of the value, which for a string is the address of a char pointer.
  // It copies the text into the message, so temporaries may be passed.
  const char* s = text.c_str();
  dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &s);
}

void portal_bool(DBusMessageIter* it, bool on) {
  // D-Bus booleans are 32 bits wide in libdbus, so the address of a C++ bool, which is usually one
  // byte, would not do.
  dbus_bool_t value = on ? TRUE : FALSE;
  dbus_message_iter_append_basic(it, DBUS_TYPE_BOOLEAN, &value);
}

// A path as the portal takes it: bytes ending with a zero byte (ay).
void portal_bytes(DBusMessageIter* it, const std::string& bytes) {
  DBusMessageIter array;
  dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "y", &array);
  // The zero byte is part of the array and counts in its length: "/home/ann" is sent as 10 bytes.
  std::string with_zero = bytes + '\0';
  const unsigned char* data = reinterpret_cast<const unsigned char*>(with_zero.data());
  dbus_message_iter_append_fixed_array(&array, DBUS_TYPE_BYTE, &data, static_cast<int>(with_zero.size()));
  dbus_message_iter_close_container(it, &array);
}

// One filter: (s name, a(us) patterns), each pattern a glob (0).
void portal_filter(DBusMessageIter* it, const FileChooserFilter& filter) {
  // A filter "Text" with the patterns "*.txt" and "*.md" becomes ("Text", [(0, "*.txt"), (0,
  // "*.md")]).
  DBusMessageIter pair, patterns;
  dbus_message_iter_open_container(it, DBUS_TYPE_STRUCT, nullptr, &pair);
  portal_string(&pair, filter.name);
  dbus_message_iter_open_container(&pair, DBUS_TYPE_ARRAY, "(us)", &patterns);
  for (const std::string& p : filter.patterns) {
    DBusMessageIter item;
    dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &item);
    dbus_uint32_t glob = 0;
    dbus_message_iter_append_basic(&item, DBUS_TYPE_UINT32, &glob);
    portal_string(&item, p);
    dbus_message_iter_close_container(&patterns, &item);
  }
  dbus_message_iter_close_container(&pair, &patterns);
  dbus_message_iter_close_container(it, &pair);
}

// Sends the call and waits for its reply, reading the bus every 25 ms
// and calling waiting in between; null when the bus went away.
DBusMessage* portal_call(DBusConnection* bus, DBusMessage* call, const std::function<void()>& waiting) {
  DBusPendingCall* pending = nullptr;
  // libdbus can report success and still leave pending null when the connection is already closed,
  // hence the second test. The caller keeps its reference to the call.
  if (!dbus_connection_send_with_reply(bus, call, &pending, kPortalCallMs) || !pending) return nullptr;
  while (!dbus_pending_call_get_completed(pending)) {
    // Dispatching here also runs portal_response_filter, so a Response that overtakes the reply is
    // recorded and not lost. False means that the connection is gone.
    if (!dbus_connection_read_write_dispatch(bus, 25)) break;
    waiting();
  }
  // The caller owns the reply and must unref it. It may be an error message, which is also how
  // libdbus reports a timeout, so callers check its type before reading it.
  DBusMessage* reply = dbus_pending_call_get_completed(pending) ? dbus_pending_call_steal_reply(pending) : nullptr;
  dbus_pending_call_unref(pending);
  return reply;
}

// The FileChooser interface's version (0 when it cannot be read): choosing
// folders needs 3.
uint32_t portal_version(DBusConnection* bus, const std::function<void()>& waiting) {
  DBusMessage* call =
      dbus_message_new_method_call(kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get");
  if (!call) return 0;
  const char* interface = kChooserInterface;
  const char* property = "version";
  dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
  DBusMessage* reply = portal_call(bus, call, waiting);
  dbus_message_unref(call);
  uint32_t version = 0;
  DBusMessageIter args, value;
  // Properties.Get wraps the value in a variant. An error reply or another type leaves the version
  // at 0, which portal_run treats as too old for folders.
  if (reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN && dbus_message_iter_init(reply, &args) &&
      dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_VARIANT) {
    dbus_message_iter_recurse(&args, &value);
    if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_UINT32) dbus_message_iter_get_basic(&value, &version);
  }
  if (reply) dbus_message_unref(reply);
  return version;
}

FileChooserResult portal_run(DBusConnection* bus, const FileChooserRequest& request,
                             const std::function<void()>& waiting) {
  FileChooserResult result;
  // The result is still Unavailable here, so file_chooser_run goes on to zenity. Returning is fine
  // at this point because no match rule or filter has been added yet.
  if (request.kind == FileChooserKind::Folder && portal_version(bus, waiting) < 3) return result;
  const bool save = request.kind == FileChooserKind::Save;
  DBusMessage* call = dbus_message_new_method_call(kPortalName, kPortalPath, kChooserInterface,
                                                   save ? "SaveFile" : "OpenFile");
  if (!call) return result;
  // The request object's path follows from our name on the bus and the
  // token we choose; the Response signal is listened for before the call,
  // so that it cannot pass unheard.
  static unsigned serial = 0;
  // The serial keeps the requests of one process apart: the second one in process 4242 gets the
  // token "pravix4242_2".
  std::string token = "pravix" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  // The unique name ":1.87" loses its colon and its dot becomes "_", giving "1_87" and the path
  // "/org/freedesktop/portal/desktop/request/1_87/pravix4242_2".
  std::string sender = dbus_bus_get_unique_name(bus) ? dbus_bus_get_unique_name(bus) + 1 : "";
  for (char& c : sender)
    if (c == '.') c = '_';
  PortalWait wait;
  wait.expected_path = std::string(kPortalPath) + "/request/" + sender + "/" + token;
  std::string rule = std::string("type='signal',interface='") + kRequestInterface + "',member='Response'";
  // With a null error pointer libdbus does not wait for the bus to confirm the rule. The rule
  // still goes out ahead of the call, as messages leave the connection in order.
  dbus_bus_add_match(bus, rule.c_str(), nullptr);
  dbus_connection_add_filter(bus, portal_response_filter, &wait, nullptr);

  char parent[32] = "";
  // The window id is written in hexadecimal without a prefix: 0x3a00007 gives "x11:3a00007".
  // Without an id the string stays empty and the chooser has no parent.
  if (unsigned long id = user_window_desktop_id(request.owner)) std::snprintf(parent, sizeof parent, "x11:%lx", id);
  DBusMessageIter args, options;
  dbus_message_iter_init_append(call, &args);
  portal_string(&args, parent);
  portal_string(&args, request.title);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
  // Passing the token makes the portal build the request path that expected_path already holds.
  portal_option(&options, "handle_token", "s", [&](DBusMessageIter* v) { portal_string(v, token); });
  portal_option(&options, "modal", "b", [&](DBusMessageIter* v) { portal_bool(v, true); });
  if (request.kind == FileChooserKind::Open && request.multiple)
    portal_option(&options, "multiple", "b", [&](DBusMessageIter* v) { portal_bool(v, true); });
  if (request.kind == FileChooserKind::Folder)
    portal_option(&options, "directory", "b", [&](DBusMessageIter* v) { portal_bool(v, true); });
  if (!request.filters.empty() && request.kind != FileChooserKind::Folder) {
    portal_option(&options, "filters", "a(sa(us))", [&](DBusMessageIter* v) {
      DBusMessageIter list;
      dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "(sa(us))", &list);
      for (const FileChooserFilter& f : request.filters) portal_filter(&list, f);
      dbus_message_iter_close_container(v, &list);
    });
  }
  if (save && !request.name.empty())
    portal_option(&options, "current_name", "s", [&](DBusMessageIter* v) { portal_string(v, request.name); });
  // Sent as bytes because a D-Bus string must be valid UTF-8, which a Linux path need not be.
  if (!request.folder.empty())
    portal_option(&options, "current_folder", "ay", [&](DBusMessageIter* v) { portal_bytes(v, request.folder); });
  dbus_message_iter_close_container(&args, &options);

  // The reply only names the request object; the choice itself comes with the Response signal.
  DBusMessage* reply = portal_call(bus, call, waiting);
  dbus_message_unref(call);
  bool shown = false;
  if (reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
    const char* handle = nullptr;
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID) && handle) {
      // The handle points into the reply, so it is copied before the reply is released below.
      wait.handle = handle;
      shown = true;
    }
  }
  if (reply) dbus_message_unref(reply);
  // No portal, or one without a file chooser: the next chooser is tried.
  if (shown) {
    // The portal's chooser is kept over the owner (transient for it) and
    // has the keyboard while it is on the screen.
    while (!wait.answered && dbus_connection_read_write_dispatch(bus, 25)) {
      // Repeated on each round until the answer comes or the bus closes. If the Response already
      // arrived during portal_call, the loop is not entered at all.
      if (request.owner) user_window_focus_lend(request.owner, 0);
      waiting();
    }
    if (request.owner) user_window_focus_return(request.owner);
    result.chooser = "portal";
    // Once the portal has accepted the request, the answer is never Unavailable: a lost bus or a
    // nonzero response counts as cancelled, so no second chooser opens after this one.
    result.answer = FileChooserAnswer::Cancelled;
    if (wait.answered && wait.response == 0) {
      for (const std::string& uri : wait.uris) {
        std::string path;
        // URIs that do not convert to a Linux path are dropped; if none is left, the answer stays
        // Cancelled.
        if (file_uri_to_linux_path(uri, &path)) result.paths.push_back(path);
      }
      if (!result.paths.empty()) result.answer = FileChooserAnswer::Chosen;
      result.overwrite_asked = save;
    }
  }
  // libdbus finds the filter by function and data together, so both must be the same as when it
  // was added. This runs whether or not the chooser was shown, while wait still exists.
  dbus_connection_remove_filter(bus, portal_response_filter, &wait);
  dbus_bus_remove_match(bus, rule.c_str(), nullptr);
  return result;
}

}  // namespace

// Without a session bus the default result, Unavailable, is returned and the next chooser gets its
// turn. The connection serves this one request and is closed only after portal_run has removed its
// filter and match rule.
FileChooserResult file_chooser_portal_run(const FileChooserRequest& request, const std::function<void()>& waiting) {
  FileChooserResult result;
  DBusConnection* bus = dbus_private_connect(dbus_session_bus_address());
  if (!bus) return result;
  result = portal_run(bus, request, waiting);
  dbus_private_close(bus);
  return result;
}
