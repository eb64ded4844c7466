// The process's clipboard as the X CLIPBOARD selection, on a display
// connection of its own with its own thread (so a program that waits for
// its data never waits for the presenter's event thread, nor the other way
// round).
//
// Owner side: every change of the process's content makes our hidden window
// the selection's owner; requests are answered from a copy of the content
// taken at that moment: TARGETS, TIMESTAMP, MULTIPLE, UTF-8 and Latin-1
// text, text/uri-list for file lists, PNG and BMP images of a DIB, and the
// registered formats under their names; data larger than one chunk go in
// INCR steps. Requestor side: while another program owns the selection,
// the clipboard functions read its targets and data here (an image as a
// DIB). XFixes (when the library is there) tells of every change of owner,
// so clipboard listeners hear of other programs' changes too. At the end, a
// clipboard manager that runs is asked to keep our content.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#ifdef PRAVIX_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif

#include "platform/clipboard.h"
#include "platform/clipboard_image.h"
#include "platform/file_names.h"
#include "platform/ole.h"
#include "platform/presenter_x11_selection.h"
#include "platform/presenter_x11_services.h"
#include "platform/text_units.h"

namespace {

using Clock = std::chrono::steady_clock;

// An owner that stays silent this long (between two INCR steps, too) is
// given up.
constexpr auto kAnswerTime = std::chrono::milliseconds(1500);
// How long the clipboard manager may take to save our content at the end.
constexpr auto kManagerTime = std::chrono::seconds(3);
// A requestor that takes no INCR step for this long is dropped.
constexpr auto kTransferTime = std::chrono::seconds(10);

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

std::string utf16_bytes_to_utf8(const std::string& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return platform_text::to_utf8(text);
}

// UTF-16 text with its terminator, as clipboard bytes.
std::string utf16_bytes(const std::u16string& text) {
  std::string out(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
  return out;
}

}  // namespace

std::vector<std::u16string> drop_files_names(const std::string& block) {
  std::vector<std::u16string> names;
  if (block.size() < 20) return names;
  uint32_t offset, wide;
  std::memcpy(&offset, block.data(), 4);
  std::memcpy(&wide, block.data() + 16, 4);
  if (offset > block.size()) return names;
  size_t i = offset;
  while (i < block.size()) {
    std::u16string name;
    if (wide) {
      for (; i + 1 < block.size(); i += 2) {
        char16_t c;
        std::memcpy(&c, block.data() + i, 2);
        if (!c) break;
        name.push_back(c);
      }
      i += 2;
    } else {
      size_t end = block.find('\0', i);
      if (end == std::string::npos) end = block.size();
      name = platform_text::from_cp1252(block.data() + i, end - i);
      i = end + 1;
    }
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

std::string drop_files_block(const std::vector<std::u16string>& names) {
  uint32_t header[5] = {20, 0, 0, 0, 1};
  std::string block(reinterpret_cast<const char*>(header), sizeof(header));
  for (const std::u16string& name : names)
    block.append(reinterpret_cast<const char*>(name.c_str()), (name.size() + 1) * 2);
  block.append(2, '\0');
  return block;
}

std::string uri_list_from_drop_files(const std::string& block) {
  std::string list;
  for (const std::u16string& name : drop_files_names(block)) {
    std::string path;
    if (!windows_path_to_linux_n(name.data(), name.size(), &path, false) || path.empty() || path[0] != '/') continue;
    list += "file://";
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
      if (unreserved(c)) {
        list += static_cast<char>(c);
      } else {
        list += '%';
        list += kHex[c >> 4];
        list += kHex[c & 15];
      }
    }
    list += "\r\n";
  }
  return list;
}

bool drop_files_from_uri_list(const std::string& list, std::string* block) {
  block->clear();
  std::vector<std::u16string> names;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string path;
    if (!file_uri_to_linux_path(line, &path)) continue;
    names.push_back(linux_path_to_windows(path));
  }
  if (names.empty()) return false;
  *block = drop_files_block(names);
  return true;
}

bool x11_property_take(Display* display, Window window, Atom property, Atom* type, std::string* out, int* format_out) {
  Atom t = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  out->clear();
  if (XGetWindowProperty(display, window, property, 0, 0x1FFFFFFF, True, AnyPropertyType, &t, &format, &count, &after,
                         &data) != Success) {
    return false;
  }
  size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
  if (data && count) out->assign(reinterpret_cast<const char*>(data), count * unit);
  if (data) XFree(data);
  *type = t;
  if (format_out) *format_out = format;
  return t != None;
}

struct X11Services::Impl : public ClipboardBridge {
  Display* display = nullptr;
  Window window = 0;
  Window root = 0;
  Atom clipboard, targets, multiple, timestamp, incr, utf8, text, text_plain_utf8, text_plain_utf16, uri_list, property;
  int xfixes_event = -1;
  std::thread thread;
  int stop[2] = {-1, -1};

  X11Services* services = nullptr;  // set before the thread starts
  std::mutex lock;  // guards everything below; taken after the display lock, never before
  std::condition_variable answered;
  bool owner = false;
  // PRIMARY: the text we hold while we own it.
  bool primary_owner = false;
  std::u16string primary_text;
  std::vector<ClipboardItem> content;
  std::vector<Atom> content_atoms;  // the registered formats' names, by item
  std::map<Atom, std::string> names;

  struct Request {
    bool active = false;
    bool done = false;
    bool ok = false;
    SelectionReply reply;
    Clock::time_point deadline;
  } request;
  std::mutex one_request;  // one conversion at a time

  struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    std::string data;
    size_t offset;
    Clock::time_point last;
  };
  std::vector<Transfer> transfers;
  size_t chunk = 0;

  // ---- images, the time of taking, and many targets at once ----
  //
  // Our CF_DIB (or CF_DIBV5) is offered as image/png and image/bmp, made
  // when first asked for and kept until the content changes; another
  // program's image/png (preferred), image/bmp or an image the installed
  // decoder reads (platform/clipboard_image.h) is read as CF_DIB. The
  // time the selection was taken (TIMESTAMP) is the server's time of a
  // zero-length change of a property of our window made just before.
  // MULTIPLE converts a list of targets in one request.
  Atom image_png = None, image_bmp = None, taken_stamp = None;
  Time taken_time = CurrentTime;       // lock held
  std::map<Atom, std::string> images;  // made images by target; lock held

  void images_start() {
    image_png = XInternAtom(display, "image/png", False);
    image_bmp = XInternAtom(display, "image/bmp", False);
    taken_stamp = XInternAtom(display, "PRAVIX_TAKEN", False);
  }

  // Display lock held, before the selection is taken.
  void taken_stamp_ask() { XChangeProperty(display, window, taken_stamp, XA_INTEGER, 32, PropModeAppend, nullptr, 0); }

  // The stamp's PropertyNotify; false for any other event. Display lock held.
  bool taken_stamp_heard(const XPropertyEvent& p) {
    if (p.window != window || p.atom != taken_stamp) return false;
    std::lock_guard<std::mutex> hold(lock);
    taken_time = p.time;
    return true;
  }

  // Our image in the target's form, made once per content; null when the
  // content has no image or it cannot be converted. Lock held.
  const std::string* image_of(Atom target) {
    if (target != image_png && target != image_bmp) return nullptr;
    auto made = images.find(target);
    if (made != images.end()) return &made->second;
    for (UINT format : {CF_DIB, CF_DIBV5})
      for (const ClipboardItem& i : content) {
        if (i.format != format) continue;
        std::string bytes;
        bool ok = target == image_png ? png_from_dib(i.bytes, &bytes) : bmp_file_from_dib(i.bytes, &bytes);
        if (ok) return &(images[target] = std::move(bytes));
      }
    return nullptr;
  }

  // Another program's image as a packed DIB: PNG, else BMP, else the first
  // target the installed decoder reads that the owner offers and that
  // decodes.
  bool image_fetch(std::string* out) {
    std::string bytes;
    if (convert_wait(clipboard, image_png, CurrentTime, &bytes) && dib_from_png(bytes, out)) return true;
    if (convert_wait(clipboard, image_bmp, CurrentTime, &bytes) && dib_from_bmp_file(bytes, out)) return true;
    ClipboardImageDecoder decoder = clipboard_image_decoder_get();
    std::vector<Atom> list;
    if (!decoder.decode || !targets_get(clipboard, CurrentTime, &list)) return false;
    for (const std::string& name : decoder.targets)
      for (Atom a : list)
        if (name_of(a) == name && convert_wait(clipboard, a, CurrentTime, &bytes) && decoder.decode(bytes, out))
          return true;
    out->clear();
    return false;
  }

  // Whether the target is an image we read as CF_DIB.
  bool image_target_read(Atom a, const ClipboardImageDecoder& decoder) {
    if (a == image_png || a == image_bmp) return true;
    if (!decoder.decode) return false;
    std::string name = name_of(a);
    return std::find(decoder.targets.begin(), decoder.targets.end(), name) != decoder.targets.end();
  }

  // Answers TIMESTAMP; false for any other target. Display lock and lock
  // held.
  bool timestamp_answer(Window requestor, Atom target, Atom into) {
    if (target != timestamp) return false;
    long time = static_cast<long>(taken_time);
    XChangeProperty(display, requestor, into, XA_INTEGER, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&time),
                    1);
    return true;
  }

  // MULTIPLE: the requestor's property holds (target, property) pairs; each
  // target goes into its property, and a pair that gets nothing has its
  // property replaced by None in the list written back. At most 256 pairs
  // are served. Display lock and lock held.
  bool multiple_answer(Window requestor, Atom list_property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> pairs;
    if (XGetWindowProperty(display, requestor, list_property, 0, 2 * 256, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32)
      pairs.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count / 2 * 2);
    if (data) XFree(data);
    if (pairs.empty()) return false;
    for (size_t i = 0; i < pairs.size(); i += 2) {
      Atom target = static_cast<Atom>(pairs[i]), into = static_cast<Atom>(pairs[i + 1]);
      if (into == None || into == list_property || target == multiple || !convert_into(requestor, target, into))
        pairs[i + 1] = None;
    }
    XChangeProperty(display, requestor, list_property, type, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    return true;
  }

  // ---- ClipboardBridge ----

  void clipboard_taken(std::vector<ClipboardItem> items) override {
    std::vector<Atom> atoms(items.size(), None);
    XLockDisplay(display);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].format >= 0xC000) {
        char name[256];
        if (GetClipboardFormatNameA(items[i].format, name, sizeof(name)) > 0)
          atoms[i] = XInternAtom(display, name, False);
      }
    {
      std::lock_guard<std::mutex> hold(lock);
      content = std::move(items);
      content_atoms = std::move(atoms);
      images.clear();
      owner = true;
    }
    taken_stamp_ask();
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    bool ours = XGetSelectionOwner(display, clipboard) == window;
    XUnlockDisplay(display);
    if (!ours) {
      std::lock_guard<std::mutex> hold(lock);
      owner = false;
    }
  }

  void primary_taken(const std::u16string& text) override {
    {
      // A selection that grows (a drag) only changes the text we serve.
      std::lock_guard<std::mutex> hold(lock);
      if (primary_owner) {
        primary_text = text;
        return;
      }
    }
    XLockDisplay(display);
    {
      std::lock_guard<std::mutex> hold(lock);
      primary_text = text;
      primary_owner = true;
    }
    XSetSelectionOwner(display, XA_PRIMARY, window, CurrentTime);
    bool ours = XGetSelectionOwner(display, XA_PRIMARY) == window;
    XFlush(display);
    XUnlockDisplay(display);
    if (!ours) {
      std::lock_guard<std::mutex> hold(lock);
      primary_owner = false;
    }
  }

  bool primary_fetch(std::u16string* out) override {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (primary_owner) {
        *out = primary_text;
        return true;
      }
    }
    return text_fetch(XA_PRIMARY, CurrentTime, nullptr, out);
  }

  void formats_offered(std::vector<UINT>* out) override {
    std::vector<Atom> list;
    if (!targets_get(clipboard, CurrentTime, &list)) return;
    bool text_seen = false, files_seen = false, image_seen = false;
    ClipboardImageDecoder decoder = clipboard_image_decoder_get();
    for (Atom a : list) {
      if (!image_seen && image_target_read(a, decoder)) {
        out->push_back(CF_DIB);  // and, below, the target by its name
        image_seen = true;
      }
      if (a == utf8 || a == text_plain_utf8 || a == text_plain_utf16 || a == XA_STRING) {
        if (!text_seen) out->push_back(CF_UNICODETEXT);
        text_seen = true;
      } else if (a == uri_list) {
        if (!files_seen) out->push_back(CF_HDROP);
        files_seen = true;
      } else if (a != targets && a != multiple && a != timestamp && a != incr && a != None) {
        std::string name = name_of(a);
        if (name.empty() || name == "SAVE_TARGETS" || name == "DELETE") continue;
        UINT format = RegisterClipboardFormatA(name.c_str());
        if (format && std::find(out->begin(), out->end(), format) == out->end()) out->push_back(format);
      }
    }
  }

  bool data_fetch(UINT format, std::string* out) override {
    out->clear();
    std::string bytes;
    if (format == CF_UNICODETEXT) {
      std::u16string text;
      if (!text_fetch(clipboard, CurrentTime, nullptr, &text)) return false;
      *out = utf16_bytes(text);
      return true;
    }
    if (format == CF_DIB) return image_fetch(out);
    if (format == CF_HDROP)
      return convert_wait(clipboard, uri_list, CurrentTime, &bytes) && drop_files_from_uri_list(bytes, out);
    if (format >= 0xC000) {
      char name[256];
      if (GetClipboardFormatNameA(format, name, sizeof(name)) <= 0) return false;
      XLockDisplay(display);
      Atom target = XInternAtom(display, name, False);
      XUnlockDisplay(display);
      return convert_wait(clipboard, target, CurrentTime, out);
    }
    return false;
  }

  // ---- requestor side ----

  // Atom names never change: each is asked of the server once.
  std::string name_of(Atom a) {
    {
      std::lock_guard<std::mutex> hold(lock);
      auto known = names.find(a);
      if (known != names.end()) return known->second;
    }
    XLockDisplay(display);
    char* name = XGetAtomName(display, a);
    XUnlockDisplay(display);
    std::string out = name ? name : "";
    if (name) XFree(name);
    std::lock_guard<std::mutex> hold(lock);
    if (!out.empty()) names[a] = out;
    return out;
  }

  // The owner's answer for the target (INCR transfers joined) and the
  // answer's type; false when it refused, went away or stayed silent.
  bool convert_wait(Atom selection, Atom target, Time time, std::string* out, Clock::duration answer_time = kAnswerTime,
                    Atom* type = nullptr, int* format = nullptr) {
    out->clear();
    if (type) *type = None;
    if (format) *format = 0;
    if (std::this_thread::get_id() == thread.get_id()) return false;
    std::lock_guard<std::mutex> one(one_request);
    {
      std::lock_guard<std::mutex> hold(lock);
      request = Request{};
      request.reply = SelectionReply(incr);
      request.active = true;
      request.deadline = Clock::now() + answer_time;
    }
    XLockDisplay(display);
    XDeleteProperty(display, window, property);
    XConvertSelection(display, selection, target, property, window, time);
    XFlush(display);
    XUnlockDisplay(display);
    std::unique_lock<std::mutex> hold(lock);
    while (!request.done) {
      if (Clock::now() >= request.deadline) break;
      answered.wait_until(hold, request.deadline);
    }
    bool ok = request.done && request.ok;
    if (ok) {
      *out = request.reply.take();
      if (type) *type = static_cast<Atom>(request.reply.type());
      if (format) *format = request.reply.format();
    }
    request = Request{};
    return ok;
  }

  // Another program's text: the text targets it offers (all of them when it
  // names none), by preference; the answer's type says what its bytes are,
  // so an owner that answers with an image or a file list gives no text.
  bool text_fetch(Atom selection, Time time, const std::vector<Atom>* offered, std::u16string* out) {
    std::vector<Atom> listed;
    if (!offered && targets_get(selection, time, &listed)) offered = &listed;
    for (const char* name : kSelectionTextTargets) {
      XLockDisplay(display);
      Atom target = XInternAtom(display, name, False);
      XUnlockDisplay(display);
      if (offered && std::find(offered->begin(), offered->end(), target) == offered->end()) continue;
      std::string bytes;
      Atom type = None;
      if (convert_wait(selection, target, time, &bytes, kAnswerTime, &type) &&
          selection_text_decode(name_of(type), bytes, out))
        return true;
    }
    return false;
  }

  bool targets_get(Atom selection, Time time, std::vector<Atom>* out) {
    std::string bytes;
    Atom type = None;
    int format = 0;
    if (!convert_wait(selection, targets, time, &bytes, kAnswerTime, &type, &format)) return false;
    for (unsigned long a : selection_atoms_parse(format, bytes)) out->push_back(static_cast<Atom>(a));
    return true;
  }

  // Reads (and deletes) a property of our window; format-32 data stay
  // longs. Display lock held.
  bool property_take(Atom* type, int* format, std::string* out) {
    return x11_property_take(display, window, property, type, out, format);
  }

  void request_end(bool ok) {
    request.done = true;
    request.ok = ok;
    answered.notify_all();
  }

  // ---- owner side ----

  // Hands our content to the desktop's clipboard manager (when one runs) so
  // that it outlives the program: the manager reads every target while we
  // wait for its answer.
  void manager_hand_over() {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (!owner || content.empty()) return;
    }
    XLockDisplay(display);
    Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    Atom save = XInternAtom(display, "SAVE_TARGETS", False);
    bool wanted = XGetSelectionOwner(display, manager) != None && XGetSelectionOwner(display, clipboard) == window;
    XUnlockDisplay(display);
    std::string ignored;
    if (wanted) convert_wait(manager, save, CurrentTime, &ignored, kManagerTime);
  }

  // PRIMARY's text for a target (TARGETS excepted); false for another.
  // Lock held.
  bool primary_answer(Atom target, std::string* out, Atom* type) {
    if (target != utf8 && target != text_plain_utf8 && target != text && target != XA_STRING) return false;
    std::string utf = platform_text::to_utf8(primary_text);
    if (target == XA_STRING) {
      out->clear();
      for (char16_t c : primary_text) out->push_back(c < 256 ? static_cast<char>(c) : '?');
      *type = XA_STRING;
    } else {
      *out = std::move(utf);
      *type = target == text ? utf8 : target;
    }
    return true;
  }

  // The content's data for a target; false when there is none. Lock held.
  bool answer(Atom target, std::string* out, Atom* type) {
    auto item = [this](UINT format) -> const ClipboardItem* {
      for (const ClipboardItem& i : content)
        if (i.format == format) return &i;
      return nullptr;
    };
    if (target == utf8 || target == text_plain_utf8 || target == text || target == XA_STRING) {
      const ClipboardItem* t = item(CF_UNICODETEXT);
      if (!t) return false;
      std::string utf = utf16_bytes_to_utf8(t->bytes);
      if (target == XA_STRING) {
        std::u16string wide = platform_text::from_utf8(utf);
        out->clear();
        for (char16_t c : wide) out->push_back(c < 256 ? static_cast<char>(c) : '?');
        *type = XA_STRING;
      } else {
        *out = std::move(utf);
        *type = target == text ? utf8 : target;
      }
      return true;
    }
    if (const std::string* image = image_of(target)) {
      *out = *image;
      *type = target;
      return true;
    }
    if (target == uri_list) {
      const ClipboardItem* files = item(CF_HDROP);
      if (!files) return false;
      *out = uri_list_from_drop_files(files->bytes);
      *type = uri_list;
      return !out->empty();
    }
    for (size_t i = 0; i < content.size(); ++i)
      if (content_atoms[i] != None && content_atoms[i] == target) {
        *out = content[i].bytes;
        *type = target;
        return true;
      }
    return false;
  }

  std::vector<Atom> targets_offered() {
    std::vector<Atom> list{targets, timestamp, multiple};
    if (image_of(image_bmp)) {
      list.push_back(image_png);
      list.push_back(image_bmp);
    }
    for (size_t i = 0; i < content.size(); ++i) {
      if (content[i].format == CF_UNICODETEXT) {
        for (Atom a : {utf8, text_plain_utf8, XA_STRING, text}) list.push_back(a);
      } else if (content[i].format == CF_HDROP) {
        if (!uri_list_from_drop_files(content[i].bytes).empty()) list.push_back(uri_list);
      } else if (content_atoms[i] != None) {
        list.push_back(content_atoms[i]);
      }
    }
    return list;
  }

  // Display lock held.
  void selection_request(const XSelectionRequestEvent& r) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = None;
    // Obsolete requestors name no property: the target is used.
    Atom into = r.property == None ? r.target : r.property;
    std::lock_guard<std::mutex> hold(lock);
    if (r.selection == clipboard && r.owner == window && owner) {
      bool ok = r.target == multiple ? r.property != None && multiple_answer(r.requestor, into)
                                     : convert_into(r.requestor, r.target, into);
      if (ok) reply.xselection.property = into;
    } else if (r.selection == XA_PRIMARY && r.owner == window && primary_owner) {
      if (convert_into(r.requestor, r.target, into, true)) reply.xselection.property = into;
    }
    XSendEvent(display, r.requestor, False, 0, &reply);
  }

  // Puts the content (with primary, PRIMARY's text) in the target's form
  // into the requestor's property; false when there is none. Display lock
  // and lock held.
  bool convert_into(Window requestor, Atom target, Atom into, bool primary = false) {
    std::string bytes;
    Atom type = None;
    if (target == targets) {
      std::vector<Atom> list =
          primary ? std::vector<Atom>{targets, utf8, text_plain_utf8, XA_STRING, text} : targets_offered();
      std::vector<long> values(list.begin(), list.end());
      XChangeProperty(display, requestor, into, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(values.data()), static_cast<int>(values.size()));
      return true;
    }
    if (primary) {
      if (!primary_answer(target, &bytes, &type)) return false;
    } else {
      if (timestamp_answer(requestor, target, into)) return true;
      if (!answer(target, &bytes, &type)) return false;
    }
    property_put(requestor, into, type, std::move(bytes));
    return true;
  }

  // An answer into the requestor's property. Display lock and lock held.
  void property_put(Window requestor, Atom into, Atom type, std::string bytes) {
    if (bytes.size() > chunk) {
      // INCR: the size first; each deletion of the property by the
      // requestor asks for the next part, an empty part ends.
      XSelectInput(display, requestor, PropertyChangeMask);
      long size = static_cast<long>(bytes.size());
      XChangeProperty(display, requestor, into, incr, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
      transfers.push_back(Transfer{requestor, into, type, std::move(bytes), 0, Clock::now()});
    } else {
      XChangeProperty(display, requestor, into, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    }
  }

  // A requestor deleted a property: the next INCR part. Display lock held.
  void transfer_step(const XPropertyEvent& p) {
    std::lock_guard<std::mutex> hold(lock);
    for (size_t i = 0; i < transfers.size(); ++i) {
      Transfer& t = transfers[i];
      if (t.requestor != p.window || t.property != p.atom) continue;
      size_t n = std::min(chunk, t.data.size() - t.offset);
      XChangeProperty(display, t.requestor, t.property, t.type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(t.data.data() + t.offset), static_cast<int>(n));
      t.offset += n;
      t.last = Clock::now();
      if (n == 0) transfers.erase(transfers.begin() + static_cast<long>(i));
      return;
    }
  }

  // ---- the thread ----

  void handle(XEvent& e, std::vector<std::function<void()>>* after) {
    if (services && services->dnd_source_event(e)) return;
    switch (e.type) {
      case SelectionRequest: selection_request(e.xselectionrequest); break;
      case SelectionClear:
        if (e.xselectionclear.selection == XA_PRIMARY) {
          // Another program's text is selected now.
          if (XGetSelectionOwner(display, XA_PRIMARY) != window) {
            std::lock_guard<std::mutex> hold(lock);
            primary_owner = false;
            primary_text.clear();
          }
          break;
        }
        // A late notice of a loss that a new taking has overtaken is no loss.
        if (e.xselectionclear.selection == clipboard && XGetSelectionOwner(display, clipboard) != window) {
          {
            std::lock_guard<std::mutex> hold(lock);
            owner = false;
            content.clear();
            content_atoms.clear();
            images.clear();
          }
          if (xfixes_event < 0) after->push_back([] { clipboard_ownership_lost(); });
        }
        break;
      case SelectionNotify: {
        if (e.xselection.requestor != window) break;
        Atom type = None;
        int format = 0;
        std::string data;
        bool got = e.xselection.property != None && property_take(&type, &format, &data);
        std::lock_guard<std::mutex> hold(lock);
        if (!request.active || request.done) break;
        SelectionReply::Step step = got ? request.reply.first(type, format, data) : SelectionReply::kFailed;
        if (step == SelectionReply::kMore)
          request.deadline = Clock::now() + kAnswerTime;
        else
          request_end(step == SelectionReply::kDone);
        break;
      }
      case PropertyNotify:
        if (taken_stamp_heard(e.xproperty)) break;
        if (e.xproperty.window == window) {
          if (e.xproperty.atom != property || e.xproperty.state != PropertyNewValue) break;
          bool incr_step;
          {
            std::lock_guard<std::mutex> hold(lock);
            incr_step = request.active && request.reply.incremental() && !request.done;
          }
          if (!incr_step) break;
          Atom type = None;
          int format = 0;
          std::string data;
          bool got = property_take(&type, &format, &data);
          std::lock_guard<std::mutex> hold(lock);
          SelectionReply::Step step = got ? request.reply.part(type, format, data) : SelectionReply::kFailed;
          if (step == SelectionReply::kMore)
            request.deadline = Clock::now() + kAnswerTime;
          else
            request_end(step == SelectionReply::kDone);
        } else if (e.xproperty.state == PropertyDelete) {
          transfer_step(e.xproperty);
        }
        break;
      default:
#ifdef PRAVIX_HAVE_XFIXES
        if (xfixes_event >= 0 && e.type == xfixes_event + XFixesSelectionNotify) {
          auto& n = reinterpret_cast<XFixesSelectionNotifyEvent&>(e);
          if (n.selection == clipboard && n.owner != window) after->push_back([] { clipboard_ownership_lost(); });
        }
#endif
        break;
    }
  }

  void run() {
    int fd = ConnectionNumber(display);
    for (;;) {
      std::vector<std::function<void()>> after;
      XLockDisplay(display);
      while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        handle(e, &after);
      }
      XUnlockDisplay(display);
      for (auto& work : after) work();
      {
        std::lock_guard<std::mutex> hold(lock);
        auto now = Clock::now();
        transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                       [now](const Transfer& t) { return now - t.last > kTransferTime; }),
                        transfers.end());
      }
      pollfd fds[2] = {{fd, POLLIN, 0}, {stop[0], POLLIN, 0}};
      if (poll(fds, 2, 100) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
    }
  }
};

X11Services* X11Services::start(const char* display_name) {
  Display* display = XOpenDisplay(display_name);
  if (!display) return nullptr;
  auto* impl = new Impl;
  impl->display = display;
  impl->root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  impl->window =
      XCreateWindow(display, impl->root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
  auto intern = [display](const char* name) { return XInternAtom(display, name, False); };
  impl->clipboard = intern("CLIPBOARD");
  impl->targets = intern("TARGETS");
  impl->multiple = intern("MULTIPLE");
  impl->timestamp = intern("TIMESTAMP");
  impl->incr = intern("INCR");
  impl->utf8 = intern("UTF8_STRING");
  impl->text = intern("TEXT");
  impl->text_plain_utf8 = intern("text/plain;charset=utf-8");
  impl->text_plain_utf16 = intern("text/plain;charset=utf-16");
  impl->uri_list = intern("text/uri-list");
  impl->images_start();
  impl->property = intern("PRAVIX_SELECTION");
  // A part of at most a quarter of the largest request the server takes.
  long max_request = XExtendedMaxRequestSize(display);
  if (max_request <= 0) max_request = XMaxRequestSize(display);
  impl->chunk = std::min<size_t>(256 * 1024, static_cast<size_t>(max_request));
#ifdef PRAVIX_HAVE_XFIXES
  int error_base = 0;
  if (XFixesQueryExtension(display, &impl->xfixes_event, &error_base))
    XFixesSelectSelectionInput(display, impl->root, impl->clipboard, XFixesSetSelectionOwnerNotifyMask);
  else
    impl->xfixes_event = -1;
#endif
  bool foreign = XGetSelectionOwner(display, impl->clipboard) != None;
  XFlush(display);
  (void)!pipe2(impl->stop, O_CLOEXEC | O_NONBLOCK);
  auto* services = new X11Services(impl);
  impl->services = services;
  impl->thread = std::thread([impl] { impl->run(); });
  clipboard_bridge_set(impl);
  // Another program's content is there from the start unless the process
  // already put its own.
  if (foreign && CountClipboardFormats() == 0) clipboard_ownership_lost();
  drop_target_relays_want();
  return services;
}

X11Services::~X11Services() {
  dnd_stop();
  drag_out_end();
  clipboard_bridge_set(nullptr);
  impl_->manager_hand_over();
  (void)!write(impl_->stop[1], "x", 1);
  impl_->thread.join();
  drag_out_free();
  close(impl_->stop[0]);
  close(impl_->stop[1]);
  XDestroyWindow(impl_->display, impl_->window);
  XCloseDisplay(impl_->display);
  delete impl_;
}

bool X11Services::convert(Atom selection, Atom target, Time time, std::string* out) {
  return impl_->convert_wait(selection, target, time, out);
}

bool X11Services::text(Atom selection, Time time, const std::vector<Atom>& offered, std::u16string* out) {
  return impl_->text_fetch(selection, time, &offered, out);
}

bool X11Services::targets(Atom selection, Time time, std::vector<Atom>* out) {
  return impl_->targets_get(selection, time, out);
}

Atom X11Services::atom(const char* name) {
  XLockDisplay(impl_->display);
  Atom a = XInternAtom(impl_->display, name, False);
  XUnlockDisplay(impl_->display);
  return a;
}

std::string X11Services::atom_name(Atom a) { return impl_->name_of(a); }

Display* X11Services::display() const { return impl_->display; }
Window X11Services::own_window() const { return impl_->window; }

void X11Services::property_answer(Window requestor, Atom into, Atom type, std::string bytes) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->property_put(requestor, into, type, std::move(bytes));
}

void X11Services::client_message_send(Window to, Atom type, const long (&data)[5]) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = to;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = data[i];
  XLockDisplay(impl_->display);
  XSendEvent(impl_->display, to, False, NoEventMask, &e);
  XFlush(impl_->display);
  XUnlockDisplay(impl_->display);
}

std::vector<Atom> X11Services::atoms_property(Window window, Atom property) {
  std::vector<Atom> out;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string bytes;
  XLockDisplay(impl_->display);
  if (XGetWindowProperty(impl_->display, window, property, 0, 0x10000, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32)
    bytes.assign(reinterpret_cast<const char*>(data), count * sizeof(long));
  if (data) XFree(data);
  XUnlockDisplay(impl_->display);
  for (unsigned long a : selection_atoms_parse(format, bytes)) out.push_back(static_cast<Atom>(a));
  return out;
}
