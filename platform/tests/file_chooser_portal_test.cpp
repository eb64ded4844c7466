// The desktop portal's file chooser over a session bus of the test's own
// (dbus-daemon), with a stand-in portal on it that records what it is asked
// and answers as a person would: the call, its options, the Response
// signal of the request, the answer's file URIs as Linux paths, a cancel,
// and a bus without a portal, where the next chooser is tried.
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/file_chooser.h"
#include "platform/tests/private_bus.h"

namespace {

// What the stand-in portal was asked.
struct PortalSeen {
  std::string method, parent, title, current_name, current_folder;
  std::vector<std::string> option_keys;
  // Only the number of filters is kept, not their names or patterns.
  int filters = 0;
  bool directory = false;
};

// Answers each file chooser call at once with the response and uris the test has set. handle
// stores what was asked in seen_ under lock_, and seen() hands out a copy, so the test can look at
// one request while the object stays ready for the next.
class StandInPortal {
 public:
  // Read by handle without the lock, so the test sets this and uris before it calls
  // file_chooser_run.
  uint32_t response = 0;  // 0 chosen, 1 cancelled
  std::vector<std::string> uris;

  bool start(const std::string& address) {
    // handle is static, as a plain callback has to be; passing this lets it find the object again
    // through data.
    return client_.start(address, "org.freedesktop.portal.Desktop", nullptr, handle, this);
  }
  // Runs before the members are destroyed, so the client is stopped while the lock and seen_ that
  // handle uses still exist.
  ~StandInPortal() { client_.stop(); }
  PortalSeen seen() {
    std::lock_guard<std::mutex> hold(lock_);
    return seen_;
  }

 private:
  static DBusHandlerResult handle(DBusConnection* bus, DBusMessage* m, void* data) {
    auto* self = static_cast<StandInPortal*>(data);
    // Any property asked for is answered with the number 3 in a variant; the name of the property
    // is not looked at.
    if (dbus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get")) {
      DBusMessage* reply = dbus_message_new_method_return(m);
      DBusMessageIter it, value;
      dbus_message_iter_init_append(reply, &it);
      dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "u", &value);
      dbus_uint32_t version = 3;
      dbus_message_iter_append_basic(&value, DBUS_TYPE_UINT32, &version);
      dbus_message_iter_close_container(&it, &value);
      dbus_connection_send(bus, reply, nullptr);
      dbus_message_unref(reply);
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    bool save = dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "SaveFile");
    if (!save && !dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile"))
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    PortalSeen seen;
    seen.method = save ? "SaveFile" : "OpenFile";
    std::string token;
    DBusMessageIter args;
    // The arguments are read in their fixed order: parent window, title, then the dictionary of
    // options. libdbus hands out pointers into the message, so each text is copied into a string.
    dbus_message_iter_init(m, &args);
    const char* text = nullptr;
    dbus_message_iter_get_basic(&args, &text);
    seen.parent = text;
    dbus_message_iter_next(&args);
    dbus_message_iter_get_basic(&args, &text);
    seen.title = text;
    dbus_message_iter_next(&args);
    bus_dict_walk(&args, [&seen, &token](const std::string& name, DBusMessageIter* value) {
      seen.option_keys.push_back(name);
      if (name == "handle_token" || name == "current_name") {
        const char* chars = nullptr;
        dbus_message_iter_get_basic(value, &chars);
        (name == "handle_token" ? token : seen.current_name) = chars;
      } else if (name == "current_folder") {
        // The folder travels as an array of bytes, not as a string, so its closing zero is part of
        // the data and is kept by the assign.
        DBusMessageIter bytes;
        dbus_message_iter_recurse(value, &bytes);
        const unsigned char* data = nullptr;
        int n = 0;
        dbus_message_iter_get_fixed_array(&bytes, &data, &n);
        seen.current_folder.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
      } else if (name == "filters") {
        DBusMessageIter list;
        dbus_message_iter_recurse(value, &list);
        for (; dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&list))
          ++seen.filters;
      } else if (name == "directory") {
        // libdbus writes a 32-bit value here, so a plain bool would be too small to receive it.
        dbus_bool_t on = FALSE;
        dbus_message_iter_get_basic(value, &on);
        seen.directory = on;
      }
    });
    {
      // Stored before the reply and the signal go out, so once file_chooser_run has its answer,
      // seen() already describes that request.
      std::lock_guard<std::mutex> hold(self->lock_);
      self->seen_ = seen;
    }
    // The request object, then its Response.
    std::string sender = dbus_message_get_sender(m) + 1;
    for (char& c : sender)
      if (c == '.') c = '_';
    // The leading colon of the sender's bus name is skipped and dots become underscores: a sender
    // ":1.42" with the token "t" gives a path ending in "/1_42/t". The caller chose the token, so
    // it can work out the same path.
    std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    DBusMessage* reply = dbus_message_new_method_return(m);
    const char* handle = path.c_str();
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
    dbus_connection_send(bus, reply, nullptr);
    dbus_message_unref(reply);
    DBusMessage* signal = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
    // One iterator for each level: the message, the dictionary, its single entry, the variant and
    // the list of strings. They have to be closed from the inside out before the signal is sent.
    DBusMessageIter out, results, entry, value, list;
    dbus_message_iter_init_append(signal, &out);
    dbus_uint32_t code = self->response;
    dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &code);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
    dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    const char* key = "uris";
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &value);
    dbus_message_iter_open_container(&value, DBUS_TYPE_ARRAY, "s", &list);
    // Sent with any response code, so after a cancel the caller still gets the URIs and has to go
    // by the code.
    for (const std::string& uri : self->uris) {
      const char* u = uri.c_str();
      dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &u);
    }
    dbus_message_iter_close_container(&value, &list);
    dbus_message_iter_close_container(&entry, &value);
    dbus_message_iter_close_container(&results, &entry);
    dbus_message_iter_close_container(&out, &results);
    dbus_connection_send(bus, signal, nullptr);
    dbus_message_unref(signal);
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  std::mutex lock_;
  PortalSeen seen_;
  BusClient client_;
};

// A session bus of the test's own; its address in the environment while
// the test runs, with no chooser program on PATH.
class PortalChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    address_ = bus_.address();
    // Without a bus the environment is left alone, and each test then skips itself.
    if (address_.empty()) return;
    environment_.set("DBUS_SESSION_BUS_ADDRESS", address_);
    environment_.set("PATH", "/nonexistent");
  }
  // Declared before environment_, so it is destroyed after it.
  PrivateBus bus_;
  EnvironmentOverride environment_;
  std::string address_;
};

TEST_F(PortalChooser, ThePortalAsksAndItsAnswerIsTheChosenPaths) {
  if (private_bus_unavailable(bus_)) GTEST_SKIP() << "dbus-daemon is not installed";
  StandInPortal portal;
  ASSERT_TRUE(portal.start(address_));
  // The %20 must come back as a blank in the path the test expects.
  portal.uris = {"file:///home/ann/My%20Site/p.dulm"};
  FileChooserRequest request;
  request.kind = FileChooserKind::Save;
  request.title = "Save Project";
  request.folder = "/home/ann/My Site";
  request.name = "p.dulm";
  // Pairs of a label and a pattern, each ended by a zero. The literal adds one more zero of its
  // own, which makes the double zero that closes the list; two pairs give the two filters counted
  // below.
  request.filters = file_chooser_filters_parse(u"Pravix Project (*.dulm)\0*.dulm\0All Files (*.*)\0*.*\0");
  int waited = 0;
  FileChooserResult result = file_chooser_run(request, [&] { ++waited; });
  EXPECT_EQ(result.answer, FileChooserAnswer::Chosen);
  EXPECT_EQ(result.chooser, "portal");
  EXPECT_TRUE(result.overwrite_asked);
  EXPECT_EQ(result.paths, std::vector<std::string>{"/home/ann/My Site/p.dulm"});
  PortalSeen seen = portal.seen();
  EXPECT_EQ(seen.method, "SaveFile");
  EXPECT_EQ(seen.title, "Save Project");
  EXPECT_EQ(seen.parent, "");  // no owner window
  EXPECT_EQ(seen.current_name, "p.dulm");
  // The path has 17 characters, and the closing zero makes 18. The length is given because a
  // string built from the literal alone would stop before that zero.
  EXPECT_EQ(seen.current_folder, std::string("/home/ann/My Site\0", 18));
  EXPECT_EQ(seen.filters, 2);

  // A folder, cancelled.
  portal.response = 1;
  // Only the kind changes, and the rest of the request stays. A folder is asked for through
  // OpenFile with the directory option, not through a method of its own.
  request.kind = FileChooserKind::Folder;
  result = file_chooser_run(request, [] {});
  EXPECT_EQ(result.answer, FileChooserAnswer::Cancelled);
  seen = portal.seen();
  EXPECT_EQ(seen.method, "OpenFile");
  EXPECT_TRUE(seen.directory);
}

TEST_F(PortalChooser, ABusWithoutAPortalLeavesTheChoiceToTheNextChooser) {
  if (private_bus_unavailable(bus_)) GTEST_SKIP() << "dbus-daemon is not installed";
  FileChooserRequest request;
  request.title = "Open Project";
  FileChooserResult result = file_chooser_run(request, [] {});
  // Neither the portal nor, with nothing on PATH, zenity or kdialog.
  EXPECT_EQ(result.answer, FileChooserAnswer::Unavailable);
  EXPECT_TRUE(result.chooser.empty());
}

}  // namespace
