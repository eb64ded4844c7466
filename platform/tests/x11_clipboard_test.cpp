// The clipboard and drops shared with other programs on a virtual display:
// another X client reads what we copy, we read what it copies, and it drops
// a file list onto one of our windows. Skipped (with the reason) only when
// Xvfb cannot start here.
#include "platform/tests/x11_test_support.h"

#include <cstring>

#include "platform/clipboard.h"
#include "platform/clipboard_image.h"
#include "platform/file_names.h"
#include "platform/global_memory.h"
#include "platform/ole.h"
#include "platform/presenter_x11_services.h"
#include "platform/text_units.h"

namespace {

// The count is one unit more than the text, so the terminating zero goes along, as CF_UNICODETEXT
// expects: u"ours" gives 10 bytes, not 8.
std::string utf16_bytes(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}

// Puts formats on our clipboard as one change.
void clipboard_put(const std::vector<std::pair<UINT, std::string>>& items) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Drops whatever formats the last copy left, so that only the items given here are on offer
  // afterwards.
  EmptyClipboard();
  for (auto& [format, bytes] : items) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    // The clipboard owns the block from here on, so it is neither freed nor used again in this
    // helper.
    SetClipboardData(format, block);
  }
  CloseClipboard();
}

// Gives a copy of the data, since the handle stays the clipboard's. An empty result means that the
// clipboard did not open, the format is missing or its block is empty; callers that poll take it
// as "not there yet". The tests compare every byte, so GlobalSize has to give the exact length.
std::string clipboard_bytes(UINT format) {
  std::string out;
  if (!OpenClipboard(nullptr)) return out;
  if (HANDLE h = GetClipboardData(format)) {
    out.assign(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

std::string drop_files(const std::vector<std::string>& linux_paths) {
  std::vector<std::u16string> names;
  for (const std::string& p : linux_paths) names.push_back(linux_path_to_windows(p));
  return drop_files_block(names);
}

// The way back from drop_files: a block is taken apart into Windows names and each is turned into
// a Linux path, so that results can be compared with kPaths directly.
std::vector<std::string> drop_files_paths(const std::string& block) {
  std::vector<std::string> paths;
  for (const std::u16string& name : drop_files_names(block)) {
    std::string path;
    windows_path_to_linux(name.c_str(), &path, false);
    paths.push_back(path);
  }
  return paths;
}

// Names with a blank, a line break and letters beyond ASCII.
const std::vector<std::string> kPaths = {"/tmp/x11 clip/a blank.txt", "/tmp/x11 clip/line\nbreak",
                                         "/tmp/x11 clip/Gr\xc3\xbc\xc3\x9f \xe2\x9c\x93"};
// The same three paths as kPaths, in the same order, each line ended by CR LF, the last one too.
// Blanks, line breaks and every byte of a UTF-8 letter are percent-encoded, slashes are not.
// Change both lists together: tests use this one as the expected answer and as the data the other
// program offers.
const char kUriList[] =
    "file:///tmp/x11%20clip/a%20blank.txt\r\n"
    "file:///tmp/x11%20clip/line%0Abreak\r\n"
    "file:///tmp/x11%20clip/Gr%C3%BC%C3%9F%20%E2%9C%93\r\n";

// Waits for the condition (kX11WaitMs at most), pumping meanwhile.
bool x11_wait_for(const std::function<bool()>& done) { return x11_wait_until(done, kX11WaitMs, pump); }

class X11Clipboard : public XvfbTest {};

TEST_F(X11Clipboard, WhatWeCopyOtherProgramsRead) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  OtherClient other(display_);
  ASSERT_NE(other.display, nullptr);
  Atom clipboard = other.atom("CLIPBOARD");
  UINT own_format = RegisterClipboardFormatA("Pravix Test Format");
  // The letter set at every 997th byte depends on its position ('a' at 0, 'j' at 997, 's' at
  // 1994), so a piece that is lost, repeated or out of order changes the text and not just its
  // length.
  std::string big(1 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);

  struct Case {
    const char* what;
    std::vector<std::pair<UINT, std::string>> put;
    std::vector<std::pair<const char*, std::string>> read;  // target, bytes the other program gets
    std::vector<const char*> absent;                        // targets not offered
  };
  // The terminating zero put with a text must not reach the other program. STRING is Latin-1, so
  // the check mark, which has no code there, arrives as a question mark. Some literals are split
  // because a hex escape would swallow the "e" that follows it. The format of our own has a zero
  // byte inside, hence the explicit length of 3.
  const Case cases[] = {
      {"text",
       {{CF_UNICODETEXT, utf16_bytes(u"Gr\u00fc\u00dfe \u2713")}},
       {{"UTF8_STRING",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x9c\x93"},
        {"text/plain;charset=utf-8",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x9c\x93"},
        {"STRING",
         "Gr\xfc\xdf"
         "e ?"}},
       {"text/uri-list"}},
      {"8-bit text is offered as UTF-8 too",
       {{CF_TEXT, std::string("caf\xe9", 5)}},
       {{"UTF8_STRING", "caf\xc3\xa9"}},
       {}},
      {"a file list", {{CF_HDROP, drop_files(kPaths)}}, {{"text/uri-list", kUriList}}, {"UTF8_STRING"}},
      {"our own format by name",
       {{own_format, std::string("\x01\x00\x02", 3)}},
       {{"Pravix Test Format", std::string("\x01\x00\x02", 3)}},
       {}},
      {"a megabyte of text goes in steps", {{CF_TEXT, big + '\0'}}, {{"UTF8_STRING", big}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clipboard_put(c.put);
    std::string bytes;
    ASSERT_TRUE(other.convert(clipboard, other.atom("TARGETS"), &bytes));
    std::vector<Atom> offered;
    // Xlib hands over format-32 data as an array of long, which is 8 bytes an item on 64-bit
    // Linux, so the step is sizeof(long) and not 4.
    for (size_t i = 0; i + sizeof(long) <= bytes.size(); i += sizeof(long)) {
      long v;
      std::memcpy(&v, bytes.data() + i, sizeof(long));
      offered.push_back(static_cast<Atom>(v));
    }
    for (auto& [target, want] : c.read) {
      EXPECT_NE(std::find(offered.begin(), offered.end(), other.atom(target)), offered.end()) << target;
      // A failed conversion ends the test here, as the comparisons below would otherwise look at
      // bytes that do not belong to this target.
      ASSERT_TRUE(other.convert(clipboard, other.atom(target), &bytes)) << target;
      EXPECT_EQ(bytes.size(), want.size()) << target;
      // Compared as a plain truth value, so that a mismatch in the large case does not print a
      // megabyte of text; the size check above gives the first hint.
      EXPECT_TRUE(bytes == want) << target;
    }
    for (const char* target : c.absent)
      EXPECT_EQ(std::find(offered.begin(), offered.end(), other.atom(target)), offered.end()) << target;
  }
  // The counter runs over all the cases; more than one step shows that the large text really was
  // split.
  EXPECT_GT(other.incr_steps, 1);
}

TEST_F(X11Clipboard, WhatOtherProgramsCopyWeReadAndHearOf) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  OtherClient other(display_);
  ASSERT_NE(other.display, nullptr);
  HWND listener = make_window(WS_POPUP, 0, 0, 10, 10);
  ASSERT_TRUE(AddClipboardFormatListener(listener));
  // Our own copy comes first, and its messages are pumped and taken out of the log. Otherwise the
  // update it causes could be mistaken for the one the other program's copy must bring.
  clipboard_put({{CF_UNICODETEXT, utf16_bytes(u"ours")}});
  pump();
  MessageLog::get().take();

  std::string big(300 * 1000, 'y');
  for (size_t i = 0; i < big.size(); i += 991) big[i] = static_cast<char>('A' + i % 26);
  // The line starting with "#" is a comment in the uri-list format and must not turn up as a file
  // name. None of the texts has a terminating zero; the reading side has to add it for
  // CF_UNICODETEXT and CF_TEXT.
  other.own(other.atom("CLIPBOARD"), {{other.atom("UTF8_STRING"), "from afar \xe2\x9c\x93"},
                                      {other.atom("text/uri-list"), std::string("# copied\r\n") + kUriList},
                                      {other.atom("text/html"), "<b>bold</b>"},
                                      {other.atom("application/x-big"), big}});
  bool heard = false;
  x11_wait_for([&] {
    // Once set, heard stays set, whatever later rounds of the wait find in the log.
    for (auto& seen : MessageLog::get().take_only({WM_CLIPBOARDUPDATE})) heard = heard || seen.first == listener;
    return heard;
  });
  EXPECT_TRUE(heard) << "no WM_CLIPBOARDUPDATE for the listener";

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
  UINT html = RegisterClipboardFormatA("text/html");
  EXPECT_TRUE(IsClipboardFormatAvailable(html));
  EXPECT_EQ(clipboard_bytes(CF_UNICODETEXT), utf16_bytes(u"from afar \u2713"));
  // The check mark has no 8-bit code and becomes "?": 11 characters and the added zero make 12
  // bytes.
  EXPECT_EQ(clipboard_bytes(CF_TEXT), std::string("from afar ?\0", 12));
  EXPECT_EQ(drop_files_paths(clipboard_bytes(CF_HDROP)), kPaths);
  // A target without a Windows counterpart is found under its own name and its bytes come
  // unchanged, with no zero added.
  EXPECT_EQ(clipboard_bytes(html), "<b>bold</b>");
  // Large data come in INCR steps.
  EXPECT_TRUE(clipboard_bytes(RegisterClipboardFormatA("application/x-big")) == big);

  EXPECT_TRUE(RemoveClipboardFormatListener(listener));
  DestroyWindow(listener);
}

// What another program copies is text only when its answer says so: an
// image or a file list (from a tool that answers every target with its own
// data) gives no text, and UTF-16 text is read as such.
TEST_F(X11Clipboard, OnlyTextIsReadAsText) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  OtherClient other(display_);
  ASSERT_NE(other.display, nullptr);
  // Makes the client answer requests for targets it does not list, so a text request succeeds with
  // data that is not text. The reader has to judge the answer by its type.
  other.answer_any = true;
  Atom clipboard = other.atom("CLIPBOARD");
  // Only the signature and the start of the first chunk, 16 bytes with zeros among them, hence the
  // explicit length. This test never has it decoded.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  other.own(clipboard, {{other.atom("image/png"), png}});
  // Waiting for the new format first gives the checks below their meaning: before the change is
  // noticed, text would be missing anyway.
  ASSERT_TRUE(x11_wait_for([] { return IsClipboardFormatAvailable(RegisterClipboardFormatA("image/png")) != FALSE; }));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(clipboard_bytes(CF_UNICODETEXT), "");
  EXPECT_EQ(clipboard_bytes(CF_TEXT), "");

  other.own(clipboard, {{other.atom("text/uri-list"), kUriList}});
  ASSERT_TRUE(x11_wait_for([] { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; }));
  EXPECT_EQ(clipboard_bytes(CF_UNICODETEXT), "");
  EXPECT_EQ(drop_files_paths(clipboard_bytes(CF_HDROP)), kPaths);

  // UTF-16 with its byte-order mark.
  std::u16string text = u"Gr\u00fc\u00dfe \u65e5";
  // The units are copied in the machine's byte order, which fits the mark FF FE only on a
  // little-endian machine. Seven units make 16 bytes here, mark included and no terminator; read
  // back they are 16 again, but with the mark gone and a zero added.
  std::string utf16 = "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  other.own(clipboard, {{other.atom("text/plain;charset=utf-16"), utf16}});
  ASSERT_TRUE(x11_wait_for([] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }));
  EXPECT_EQ(clipboard_bytes(CF_UNICODETEXT), utf16_bytes(text));
}

TEST_F(X11Clipboard, AtTheEndOurContentGoesToTheClipboardManager) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  OtherClient manager(display_);
  ASSERT_NE(manager.display, nullptr);
  // The manager has to be there before the presenter ends, because the content is handed over
  // during that shutdown. Afterwards only the manager's copy is left to check.
  manager.manager_start();
  clipboard_put({{CF_UNICODETEXT, utf16_bytes(u"keep me \u2713")}});
  user_presenter_set(presenter_headless_create());  // the X11 presenter ends
  EXPECT_EQ(manager.saved(), "keep me \xe2\x9c\x93");
}

// A bottom-up DIB of 24 or 32 bits (BI_RGB) whose pixel (x, y), counted
// from the top left, is colour(x, y) as 0xAARRGGBB.
std::string dib_make(int width, int height, int bits, const std::function<uint32_t(int, int)>& colour) {
  // Starts as 40 zero bytes, so the fields not written below stay zero; a compression of 0 is
  // BI_RGB. The positive height is what marks the rows as bottom-up.
  std::string dib(40, '\0');
  int32_t header[3] = {40, width, height};
  std::memcpy(&dib[0], header, 12);
  uint16_t planes_bits[2] = {1, static_cast<uint16_t>(bits)};
  std::memcpy(&dib[12], planes_bits, 4);
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // units, so 12 bytes of which 9 hold pixels.
  size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  for (int r = 0; r < height; ++r) {
    std::string row(stride, '\0');
    for (int x = 0; x < width; ++x) {
      // Row 0 in memory is the lowest one of the picture, so y is counted back from height - 1.
      uint32_t c = colour(x, height - 1 - r);
      // Copies the low 3 or 4 bytes of the value; on a little-endian machine that is blue, green,
      // red and, at 32 bits only, alpha. 0x102030 is stored as 30 20 10.
      std::memcpy(&row[static_cast<size_t>(x) * bits / 8], &c, bits / 8);
    }
    dib += row;
  }
  return dib;
}

// The same header size, width, height, planes, depth and compression, and
// the same rows (the resolution and image size fields may differ).
bool same_image(const std::string& a, const std::string& b) {
  // The sizes are tested first, since compare throws when its start lies beyond the end. Bytes 20
  // to 39 are the fields left out.
  return a.size() == b.size() && a.size() >= 40 && a.compare(0, 20, b, 0, 20) == 0 &&
         a.compare(40, std::string::npos, b, 40, std::string::npos) == 0;
}

// Gives 0 for anything but exactly one long, so a check for a value other than 0 also catches an
// empty or oversized answer.
long long_at(const std::string& bytes) {
  long v = 0;
  if (bytes.size() == sizeof(long)) std::memcpy(&v, bytes.data(), sizeof(long));
  return v;
}

TEST_F(X11Clipboard, OurImageOtherProgramsReadAsPngAndBmpWithTheTimeItWasTaken) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  OtherClient other(display_);
  ASSERT_NE(other.display, nullptr);
  Atom clipboard = other.atom("CLIPBOARD");
  // 512 x 200 at 24 bits: the BMP file comes in INCR steps.
  auto colour = [](int x, int y) {
    // Each channel follows another rule, so flipped rows or swapped channels show up: pixel (3, 2)
    // is 0x150A01.
    return static_cast<uint32_t>((x * 7) & 255) << 16 | ((y * 5) & 255) << 8 | ((x ^ y) & 255);
  };
  std::string dib = dib_make(512, 200, 24, colour);

  std::string bytes;
  // This copy only supplies an earlier time to compare with that of the image.
  clipboard_put({{CF_TEXT, std::string("earlier\0", 8)}});
  ASSERT_TRUE(other.convert(clipboard, other.atom("TIMESTAMP"), &bytes));
  long earlier = long_at(bytes);
  EXPECT_NE(earlier, 0);

  clipboard_put({{CF_DIB, dib}});
  ASSERT_TRUE(other.convert(clipboard, other.atom("TARGETS"), &bytes));
  std::vector<Atom> offered(bytes.size() / sizeof(long));
  std::memcpy(offered.data(), bytes.data(), offered.size() * sizeof(long));
  for (const char* target : {"image/png", "image/bmp", "TIMESTAMP"})
    EXPECT_NE(std::find(offered.begin(), offered.end(), other.atom(target)), offered.end()) << target;

  ASSERT_TRUE(other.convert(clipboard, other.atom("TIMESTAMP"), &bytes));
  // Equal times are allowed, as both copies may fall within the same millisecond of the server's
  // clock.
  EXPECT_GE(static_cast<unsigned long>(long_at(bytes)), static_cast<unsigned long>(earlier));

  // The counter goes on from earlier transfers, so its value is kept and only the growth counts.
  int steps = other.incr_steps;
  ASSERT_TRUE(other.convert(clipboard, other.atom("image/bmp"), &bytes));
  EXPECT_GT(other.incr_steps, steps);
  // A BMP file is a 14-byte file header followed by the DIB. The offset of the pixels, stored at
  // byte 10, is therefore 14 + 40 = 54.
  ASSERT_EQ(bytes.size(), 14 + dib.size());
  EXPECT_EQ(bytes.compare(0, 2, "BM"), 0);
  uint32_t offset;
  std::memcpy(&offset, bytes.data() + 10, 4);
  EXPECT_EQ(offset, 14u + 40u);
  EXPECT_TRUE(bytes.compare(14, std::string::npos, dib) == 0);

  ASSERT_TRUE(other.convert(clipboard, other.atom("image/png"), &bytes));
  ASSERT_EQ(bytes.compare(0, 4, "\x89PNG"), 0);
  std::string decoded;
  ASSERT_TRUE(dib_from_png(bytes, &decoded));
  // The source has no alpha, so the decoded 32-bit image must be opaque everywhere.
  EXPECT_TRUE(same_image(decoded, dib_make(512, 200, 32, [&](int x, int y) { return 0xFF000000u | colour(x, y); })));

  // A program that puts only CF_DIBV5 is offered as well.
  std::string small = dib_make(3, 2, 24, colour);
  clipboard_put({{CF_DIBV5, small}});
  ASSERT_TRUE(other.convert(clipboard, other.atom("image/bmp"), &bytes));
  EXPECT_TRUE(bytes.size() == 14 + small.size() && bytes.compare(14, std::string::npos, small) == 0);
}

TEST_F(X11Clipboard, ManyTargetsInOneRequest) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  OtherClient other(display_);
  ASSERT_NE(other.display, nullptr);
  clipboard_put({{CF_UNICODETEXT, utf16_bytes(u"one \u2713")}});
  Atom text_into = other.atom("OTHER_TEXT"), none_into = other.atom("OTHER_NONE"), time_into = other.atom("OTHER_TIME");
  // Text, a target nobody offers, and the time; the list lies in the
  // requestor's property.
  std::vector<long> pairs = {static_cast<long>(other.atom("UTF8_STRING")),        static_cast<long>(text_into),
                             static_cast<long>(other.atom("application/x-none")), static_cast<long>(none_into),
                             static_cast<long>(other.atom("TIMESTAMP")),          static_cast<long>(time_into)};
  // The other client's display is also read by its event thread, so direct Xlib calls from the
  // test take the display's lock. The list must be in the property before convert asks for
  // MULTIPLE.
  XLockDisplay(other.display);
  XChangeProperty(other.display, other.window, other.property, other.atom("ATOM_PAIR"), 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
  XUnlockDisplay(other.display);
  std::string bytes;
  ASSERT_TRUE(other.convert(other.atom("CLIPBOARD"), other.atom("MULTIPLE"), &bytes));
  std::vector<long> answered = pairs;
  // The owner reports a refused target by setting its property to None. Index 3 is the property of
  // the second pair; all other entries must come back unchanged.
  answered[3] = None;
  ASSERT_EQ(bytes.size(), answered.size() * sizeof(long));
  EXPECT_EQ(std::memcmp(bytes.data(), answered.data(), bytes.size()), 0);

  auto property = [&](Atom a) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    XLockDisplay(other.display);
    // The True deletes the property once it is read to its end. The length counts 32-bit units, so
    // up to 4 MB are fetched, and a property that does not exist gives an empty string.
    XGetWindowProperty(other.display, other.window, a, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    XUnlockDisplay(other.display);
    if (data) out.assign(reinterpret_cast<const char*>(data), count * (format == 32 ? sizeof(long) : format / 8));
    if (data) XFree(data);
    return out;
  };
  EXPECT_EQ(property(text_into), "one \xe2\x9c\x93");
  EXPECT_EQ(property(none_into), "");
  EXPECT_NE(long_at(property(time_into)), 0);
}

TEST_F(X11Clipboard, AnImageAnotherProgramCopiesWeReadAsDib) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  OtherClient other(display_);
  ASSERT_NE(other.display, nullptr);
  // Straight alpha in the fourth byte: half-transparent pixels stay so
  // (channels of 0, 128 and 255 survive the premultiplying on the way).
  std::string first = dib_make(4, 3, 32, [](int x, int y) {
    const uint32_t rgb[3] = {0xFF8000, 0x0080FF, 0x80FF00};
    // Column 1 is half transparent, the others opaque: pixel (1, 0) is 0x800080FF.
    return (x == 1 ? 0x80000000u : 0xFF000000u) | rgb[(x + y) % 3];
  });
  // The factor is at most 4 + 1 = 5, giving 0x50A0F0, so no channel spills into the next.
  std::string second = dib_make(5, 2, 24, [](int x, int y) { return static_cast<uint32_t>(0x102030 * (x + y)); });
  std::string png, bmp;
  ASSERT_TRUE(png_from_dib(first, &png));
  ASSERT_TRUE(bmp_file_from_dib(second, &bmp));
  Atom image_png = other.atom("image/png"), image_bmp = other.atom("image/bmp");

  struct Case {
    const char* what;
    std::map<Atom, std::string> offered;
    std::string want;
  };
  // Cut to 40 bytes, the PNG keeps its signature and header chunk (33 bytes) but no pixels. It
  // looks right at first and fails only when decoded, and then the BMP file must be used.
  const Case cases[] = {
      {"a PNG", {{image_png, png}}, first},
      {"a BMP file", {{image_bmp, bmp}}, second},
      {"both: the PNG is taken", {{image_png, png}, {image_bmp, bmp}}, first},
      {"a damaged PNG and a BMP file", {{image_png, png.substr(0, 40)}, {image_bmp, bmp}}, second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts our text in place of the last case's image; otherwise the wait below could end at once
    // with the old DIB.
    clipboard_put({{CF_UNICODETEXT, utf16_bytes(u"ours")}});
    other.own(other.atom("CLIPBOARD"), c.offered);
    std::string dib;
    // The bytes that end the wait are the ones compared, so the image is not fetched a second
    // time.
    x11_wait_until([&] { return !(dib = clipboard_bytes(CF_DIB)).empty(); }, kX11WaitMs);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(same_image(dib, c.want)) << dib.size() << " bytes";
  }
}

// Reads the dropped file list when the drop comes.
class FileTarget final : public IDropTarget {
 public:
  HRESULT QueryInterface(const IID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  // Only counts and never deletes, because the target lives on the test's stack.
  ULONG Release() override { return --references; }
  HRESULT DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Asks only whether a file list is on offer, without fetching it. DragOver gives its answer
    // from this result, so DragEnter must come first.
    offered = data->QueryGetData(&f) == S_OK;
    *effect = offered ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = offered ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override {
    ++left;
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD, POINTL at, DWORD* effect) override {
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    *effect = DROPEFFECT_NONE;
    if (data->GetData(&f, &medium) != S_OK) return S_OK;
    // The list is copied before ReleaseStgMedium, which may free the block.
    std::string block(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    paths = drop_files_paths(block);
    dropped_at = at;
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  bool offered = false;
  int left = 0;
  std::vector<std::string> paths;
  POINTL dropped_at{};
  std::atomic<ULONG> references{0};
};

TEST_F(X11Clipboard, FilesDroppedByAnotherProgramReachTheTargetUnderThePoint) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  OtherClient other(display_);
  ASSERT_NE(other.display, nullptr);
  // On the screen the window covers x 50 to 250 and y 60 to 210, its child x 70 to 150 and y 80 to
  // 140. The points used below, (200, 160) and (80, 90), lie outside and inside the child.
  HWND top = make_window(WS_POPUP | WS_VISIBLE, 50, 60, 200, 150);
  HWND child = make_window(WS_CHILD | WS_VISIBLE, 20, 20, 80, 60, top);
  FileTarget target;
  ASSERT_EQ(RegisterDragDrop(child, &target), S_OK);
  pump();
  // Gives the server time to show the windows; the lookup below finds only a window that is
  // mapped.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  pump();

  Window root = DefaultRootWindow(other.display), ours = 0;
  int x, y;
  XLockDisplay(other.display);
  // Translating from root to root leaves the point as it is; what counts is the root's child under
  // it, which is the window the other program must address.
  XTranslateCoordinates(other.display, root, root, 50 + 150, 60 + 100, &x, &y, &ours);
  XUnlockDisplay(other.display);
  ASSERT_NE(ours, 0u);
  Atom uri_list = other.atom("text/uri-list"), copy = other.atom("XdndActionCopy");
  // The selection is owned before XdndEnter, so the data can be asked for as soon as the drag is
  // known.
  other.own(other.atom("XdndSelection"), {{uri_list, kUriList}});
  // The top byte of the second value is the protocol version, 5. Its lowest bit is clear, which
  // means that the types, three at most, stand in the message itself.
  other.send(ours, other.atom("XdndEnter"), static_cast<long>(other.window), 5L << 24, static_cast<long>(uri_list), 0,
             0);
  // Sends one position and waits for its answer, pumping because our side has to handle the
  // message meanwhile. The point is in screen coordinates, x in the upper 16 bits: (80, 90) is
  // 0x0050005A.
  auto position = [&](int px, int py) {
    other.send(ours, other.atom("XdndPosition"), static_cast<long>(other.window), 0, (px << 16) | py, CurrentTime,
               static_cast<long>(copy));
    XClientMessageEvent status{};
    EXPECT_TRUE(other.message_wait(other.atom("XdndStatus"), &status, pump));
    return status;
  };
  // Over the window outside the child: nobody takes it. Over the child: it does.
  XClientMessageEvent status = position(50 + 150, 60 + 100);
  // Bit 0 of this value says whether a drop would be accepted.
  EXPECT_EQ(status.data.l[1] & 1, 0);
  status = position(50 + 20 + 10, 60 + 20 + 10);
  EXPECT_EQ(static_cast<Window>(status.data.l[0]), ours);
  EXPECT_EQ(status.data.l[1] & 1, 1);
  EXPECT_EQ(static_cast<Atom>(status.data.l[4]), copy);

  other.send(ours, other.atom("XdndDrop"), static_cast<long>(other.window), 0, CurrentTime, 0, 0);
  XClientMessageEvent finished{};
  ASSERT_TRUE(other.message_wait(other.atom("XdndFinished"), &finished, pump));
  EXPECT_EQ(finished.data.l[1] & 1, 1);
  EXPECT_EQ(static_cast<Atom>(finished.data.l[2]), copy);
  EXPECT_EQ(target.paths, kPaths);
  // The target gets screen coordinates, 50 + 20 + 10 and 60 + 20 + 10, not a point within the
  // child.
  EXPECT_EQ(target.dropped_at.x, 80);
  EXPECT_EQ(target.dropped_at.y, 90);

  // A drag of text, taken back by the other program: this target takes
  // files only, and hears that the drag left.
  Atom utf8 = other.atom("UTF8_STRING");
  other.own(other.atom("XdndSelection"), {{utf8, "words"}});
  other.send(ours, other.atom("XdndEnter"), static_cast<long>(other.window), 5L << 24, static_cast<long>(utf8), 0, 0);
  status = position(50 + 20 + 10, 60 + 20 + 10);
  EXPECT_EQ(status.data.l[1] & 1, 0);
  other.send(ours, other.atom("XdndLeave"), static_cast<long>(other.window), 0, 0, 0, 0);
  x11_wait_for([&] { return target.left != 0; });
  // The count covers both drags, so it also shows that the finished drop before did not bring a
  // DragLeave.
  EXPECT_EQ(target.left, 1);

  EXPECT_EQ(RevokeDragDrop(child), S_OK);
  // No reference may remain after the revoke, as the target goes away with this function.
  EXPECT_EQ(target.references, 0u);
  DestroyWindow(top);
}

}  // namespace
