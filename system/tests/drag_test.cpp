/*
 * Runs data objects, drop targets and drop sources through the calls OLE makes during a drag, then
 * checks the COM helpers beneath them. A DataObject delivers its parts through storage media; a
 * DropTarget keeps one event up to date from enter to drop and offers the data to its handlers in
 * turn; a DropSource decides when the drag ends. Most tests call these methods directly and in
 * order, while one lets DoDragDrop run the whole path with a second thread playing the user.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>

#include "core/tests/test_support.h"
#include "core/tw_vector.h"
#include "platform/clipboard.h"
#include "platform/presenter.h"
#include "platform/user.h"
#include "system/tw_com.h"
#include "system/tw_drag.h"
#include "system/tw_sound.h"

namespace {

// The index of -1 asks for the whole content, and the null pointer names no particular target
// device.
FORMATETC request(uint32_t format, DWORD tymed = TYMED_HGLOBAL, DWORD aspect = DVASPECT_CONTENT) {
  return FORMATETC{static_cast<uint16_t>(format), nullptr, aspect, -1, tymed};
}

// Fetches a format as a receiver would: GetData fills the medium, its bytes are copied out, and
// the medium is released here because the receiver owns it.
std::string got(DataObject& data, uint32_t format, DWORD tymed = TYMED_HGLOBAL) {
  FORMATETC f = request(format, tymed);
  STGMEDIUM medium{};
  EXPECT_EQ(data.GetData(&f, &medium), S_OK);
  String out;
  EXPECT_TRUE(stgmedium_read(&medium, &out));
  ReleaseStgMedium(&medium);
  return bytes_of(out);
}

TEST(DataObjectTest, PartsAreDeliveredWithTheirTerminatorsAndHeaders) {
  DataObject data;
  data.part_add(CF_TEXT, String("abc"));
  data.part_add(CF_UNICODETEXT, wide_string(u"hi"));
  // The explicit length of 6 keeps both closing zeros, which a plain literal would lose at the
  // first zero.
  data.part_add(CF_HDROP, wide_string(std::u16string(u"C:\\a\0\0", 6)), true);
  data.part_add(CF_DIB, String("\x01\x02", 2));

  EXPECT_EQ(got(data, CF_TEXT), std::string("abc\0", 4));
  EXPECT_EQ(got(data, CF_TEXT, TYMED_ISTREAM), std::string("abc\0", 4));
  EXPECT_EQ(got(data, CF_UNICODETEXT), std::string("h\0i\0\0\0", 6));
  EXPECT_EQ(got(data, CF_DIB), "\x01\x02");
  std::string drop = got(data, CF_HDROP);
  uint32_t header[5];
  // Six UTF-16 units make 12 bytes after the 20-byte DROPFILES header, so the list gets no
  // terminator beyond the two it brought.
  ASSERT_EQ(drop.size(), 20u + 12);
  std::memcpy(header, drop.data(), 20);
  // These are the offset of the names, the non-client flag and the wide-character flag; the two
  // numbers passed over are the drop point.
  EXPECT_EQ(header[0], 20u);
  EXPECT_EQ(header[3], 1u);
  EXPECT_EQ(header[4], 1u);

  FORMATETC f = request(CF_TEXT, 0);
  STGMEDIUM medium{};
  EXPECT_EQ(data.GetData(&f, &medium), DV_E_TYMED);
  f = request(CF_LOCALE);
  EXPECT_EQ(data.GetData(&f, &medium), DV_E_FORMATETC);
  EXPECT_EQ(data.GetData(nullptr, &medium), E_INVALIDARG);
  // The request still names a format that is not offered, so this answer shows that a null medium
  // is refused before the format is looked up.
  EXPECT_EQ(data.GetData(&f, nullptr), E_INVALIDARG);

  struct {
    FORMATETC format;
    HRESULT result;
  } queries[] = {{request(CF_TEXT), S_OK},
                 {request(CF_TEXT, TYMED_ISTREAM), S_OK},
                 {request(CF_TEXT, TYMED_HGLOBAL, DVASPECT_ICON), DV_E_DVASPECT},
                 {request(CF_TEXT, 0), DV_E_TYMED},
                 {request(CF_LOCALE), DV_E_FORMATETC}};
  for (auto& q : queries) EXPECT_EQ(data.QueryGetData(&q.format), q.result) << q.format.cfFormat;
  EXPECT_EQ(data.QueryGetData(nullptr), E_INVALIDARG);

  // SetData appends a part; an earlier part of the format keeps answering.
  STGMEDIUM in{};
  // The medium type has to be set first, because stgmedium_set fails on a medium whose type is
  // zero.
  in.tymed = TYMED_HGLOBAL;
  ASSERT_TRUE(stgmedium_set(&in, String("xyz")));
  FORMATETC text = request(CF_TEXT);
  // TRUE hands the medium over to the data object, so it must come back without a handle; the
  // caller has nothing left to release.
  EXPECT_EQ(data.SetData(&text, &in, TRUE), S_OK);
  EXPECT_EQ(in.hGlobal, nullptr);
  EXPECT_EQ(data.parts.size(), 5u);
  EXPECT_EQ(got(data, CF_TEXT), std::string("abc\0", 4));
  STGMEDIUM unreadable{};
  EXPECT_EQ(data.SetData(&text, &unreadable, FALSE), DV_E_TYMED);
  EXPECT_EQ(data.GetDataHere(&text, &in), E_NOTIMPL);
  EXPECT_EQ(data.DAdvise(nullptr, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
}

TEST(DataObjectTest, TheEnumeratorWalksThePartsOnce) {
  DataObject data;
  data.part_add(CF_TEXT, String("a"));
  data.part_add(CF_DIB, String("b"));
  data.part_add(CF_LOCALE, String("c"));
  IEnumFORMATETC* formats = nullptr;
  EXPECT_EQ(data.EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
  ASSERT_EQ(data.EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  FORMATETC out[2];
  // Starts at a count no step expects, so a call that fails to write it is noticed.
  ULONG fetched = 99;
  struct {
    ULONG count;
    ULONG fetched;
    HRESULT result;
  } steps[] = {{2, 2, S_OK}, {2, 1, S_OK}, {1, 0, S_FALSE}};
  // The three parts come out as two, then the one left, still with S_OK; S_FALSE comes when
  // nothing is delivered.
  for (const auto& s : steps) {
    EXPECT_EQ(formats->Next(s.count, out, &fetched), s.result);
    EXPECT_EQ(fetched, s.fetched);
  }
  formats->Reset();
  EXPECT_EQ(formats->Next(1, out, &fetched), S_OK);
  EXPECT_EQ(out[0].cfFormat, CF_TEXT);
  EXPECT_EQ(out[0].tymed, TYMED_HGLOBAL);
  // Asking for none answers S_FALSE even though two parts are still ahead.
  EXPECT_EQ(formats->Next(0, out, &fetched), S_FALSE);
  EXPECT_EQ(formats->Skip(1), S_OK);
  formats->Reset();
  EXPECT_EQ(formats->Skip(5), S_FALSE);
  IEnumFORMATETC* clone = nullptr;
  EXPECT_EQ(formats->Clone(&clone), E_NOTIMPL);
  formats->Release();
}

// A window that takes what its test lets it take.
class Window : public DropTarget {
 public:
  bool take_dropped = false, take_files = false, take_text = false, accept_over = false;
  std::u16string files;
  std::string text;
  std::u16string wide;
  int entered = 0, left = 0;
  void drag_entered(DropEvent&) override { ++entered; }
  void drag_left() override { ++left; }
  bool drag_over(DropEvent&) override { return accept_over; }
  bool dropped(DropEvent&) override { return take_dropped; }
  // Names are added with a semicolon after each, also when the handler declines, so they pile up
  // over several drops until the test clears them.
  bool files_dropped(DropEvent&, Collection<String>& names) override {
    CollectionPosition position;
    for (String* p = names.first_position(position); p; p = names.next(position)) files += wide_of(*p) + u";";
    return take_files;
  }
  bool text_dropped(DropEvent&, const String& t, const String& w) override {
    text = bytes_of(t);
    wide = wide_of(w);
    return take_text;
  }
};

TEST(DropTargetTest, DropsReachTheFirstHandlerThatTakesThem) {
  // The setting outlives this test, so the last line takes it back.
  sound_enabled_source_set([] { return false; });
  DataObject files;
  // The length of 20 counts 10 characters, a zero, 7 characters and the two closing zeros.
  files.part_add(CF_HDROP, wide_string(std::u16string(u"C:\\a b.txt\0C:\\caf\u00e9\0\0", 20)), true);
  DataObject text;
  text.part_add(CF_UNICODETEXT, wide_string(u"caf\u00e9 \u4e2d"));
  DataObject narrow;
  narrow.part_add(CF_TEXT, String("caf\xe9"));
  DataObject other;
  other.part_add(CF_DIB, String("x"));

  Window w;
  DWORD effect = DROPEFFECT_COPY;
  POINTL at{10, 20};
  EXPECT_EQ(w.DragEnter(&files, MK_RBUTTON, at, nullptr), E_INVALIDARG);
  // The refused enter left no data object behind, so there is nothing to drag over yet. The count
  // of one enter below shows that the handler was not called for it either.
  EXPECT_EQ(w.DragOver(0, at, &effect), E_NOINTERFACE);
  ASSERT_EQ(w.DragEnter(&files, MK_RBUTTON, at, &effect), S_OK);
  EXPECT_EQ(w.entered, 1);
  EXPECT_EQ(w.event.button, 1);
  EXPECT_EQ(w.event.x, 10);
  EXPECT_EQ(w.DragOver(0, POINTL{11, 21}, &effect), S_OK);
  // A handler that declines turns the offered effect into none; one that accepts leaves it as it
  // came in.
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(w.event.y, 21);
  w.accept_over = true;
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(w.DragOver(0, at, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_TRUE(w.event.offers_format(CF_HDROP));
  EXPECT_FALSE(w.event.offers_format(CF_TEXT));
  ValueVector<uint32_t> wanted;
  wanted.add(CF_TEXT);
  EXPECT_FALSE(w.event.offers_any_format(wanted));
  wanted.add(CF_HDROP);
  EXPECT_TRUE(w.event.offers_any_format(wanted));

  // The window's own dropped operation declines: the names go to files
  // dropped.
  w.take_files = true;
  EXPECT_EQ(w.Drop(&files, 0, at, &effect), S_OK);
  EXPECT_EQ(w.files, u"C:\\a b.txt;C:\\caf\u00e9;");
  EXPECT_EQ(w.event.data, nullptr);
  // The key state of the drop is 0, since the button is already up by then; the event keeps the
  // right button noted on entering.
  EXPECT_EQ(w.event.button, 1);
  EXPECT_EQ(effect, DROPEFFECT_COPY);

  // Text reaches text dropped with both forms filled.
  w.take_text = true;
  EXPECT_EQ(w.Drop(&text, 0, at, &effect), S_OK);
  // The narrow form is made from the wide one: the accented letter has a place in the code page,
  // the Chinese character becomes a question mark.
  EXPECT_EQ(w.text, "caf\xe9 ?");
  EXPECT_EQ(w.wide, u"caf\u00e9 \u4e2d");
  EXPECT_EQ(w.Drop(&narrow, 0, at, &effect), S_OK);
  EXPECT_EQ(w.text, "caf\xe9");
  EXPECT_EQ(w.wide, u"caf\u00e9");

  // Nobody takes a format nobody handles.
  effect = DROPEFFECT_COPY;
  // The call itself succeeds even when no handler takes the data; the refusal shows only in the
  // effect.
  EXPECT_EQ(w.Drop(&other, 0, at, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(w.event.data, nullptr);
  // A window that takes every drop itself.
  w.take_dropped = true;
  w.files.clear();
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(w.Drop(&files, 0, at, &effect), S_OK);
  // Empty because the window's own handler comes first, and the file names are not offered further
  // once it has taken the drop.
  EXPECT_EQ(w.files, u"");
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(w.DragLeave(), S_OK);
  EXPECT_EQ(w.left, 1);
  sound_enabled_source_set(nullptr);
}

// Tells another thread when the drag has entered it.
class WatchedWindow : public Window {
 public:
  void drag_entered(DropEvent& event) override {
    Window::drag_entered(event);
    entered_seen = true;
  }
  // Atomic because the thread running the drag sets it while the user thread polls it.
  std::atomic<bool> entered_seen{false};
};

LRESULT plain_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(DropTargetTest, AFileListDraggedBetweenOurWindowsReachesFilesDropped) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = plain_procedure;
  wc.lpszClassName = u"Drag Between Windows";
  RegisterClassExW(&wc);
  HWND from = CreateWindowExW(0, wc.lpszClassName, u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
  HWND to = CreateWindowExW(0, wc.lpszClassName, u"", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_TRUE(from && to);
  WatchedWindow target;
  target.take_files = true;
  target.accept_over = true;
  ASSERT_TRUE(drag_drop_register(to, &target));
  DataObject files;
  files.part_add(CF_HDROP, wide_string(std::u16string(u"C:\\a b.txt\0C:\\caf\u00e9\0\0", 20)), true);
  DropSource source;

  // The user presses over one window, moves to the other and lets go.
  user_input_mouse_move(50, 50);
  // The button must be down before DoDragDrop starts, as a source that sees no button held answers
  // with a drop at once.
  user_input_mouse_button(0, true, 50, 50);
  // DoDragDrop holds this thread until the drag ends, so the rest of the input has to come from
  // another one.
  std::thread user([&target] {
    user_input_mouse_move(250, 50);
    // Letting go before the target is entered could end the drag too early. The wait is limited to
    // 400 times 5 ms, about two seconds, so a drag that never arrives cannot hang the thread.
    for (int i = 0; i < 400 && !target.entered_seen; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    user_input_mouse_move(260, 60);
    user_input_mouse_button(0, false, 260, 60);
  });
  DWORD effect = DROPEFFECT_NONE;
  EXPECT_EQ(DoDragDrop(&files, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  user.join();
  // Both effects remain because the window accepts without choosing between them.
  EXPECT_EQ(effect, DROPEFFECT_COPY | DROPEFFECT_MOVE);
  EXPECT_EQ(target.entered, 1);
  EXPECT_EQ(target.files, u"C:\\a b.txt;C:\\caf\u00e9;");
  EXPECT_EQ(target.event.button, 0);
  EXPECT_EQ(target.event.data, nullptr);
  EXPECT_FALSE(source.cancelled);

  EXPECT_TRUE(drag_drop_revoke(to));
  DestroyWindow(to);
  DestroyWindow(from);
  MSG msg;
  // Empties the thread's queue so that messages left from the drag do not reach later tests.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  UnregisterClassW(wc.lpszClassName, nullptr);
}

TEST(DropSourceTest, EscapeCancelsAndReleasedButtonsDrop) {
  DropSource source;
  bool allowed = true;
  // The source writes through this pointer, so the flag must outlive it.
  source.drag_allowed = &allowed;
  EXPECT_EQ(source.QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  EXPECT_EQ(source.QueryContinueDrag(FALSE, MK_RBUTTON), S_OK);
  EXPECT_EQ(source.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
  EXPECT_EQ(source.GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
  source.custom_cursor = true;
  // S_OK tells OLE that the source has set the cursor itself, so the default cursors stay away.
  EXPECT_EQ(source.GiveFeedback(DROPEFFECT_COPY), S_OK);
  // Escape ends the drag although the button is still held, and is noted both in the source and in
  // the caller's flag.
  EXPECT_EQ(source.QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_TRUE(source.cancelled);
  EXPECT_FALSE(allowed);
}

TEST(Com, GuidsStreamsAndObjects) {
  String text;
  guid_text(GUID{0x0123abcd, 0x4567, 0x89ef, {0xa0, 0xb1, 0xc2, 0xd3, 0xe4, 0xf5, 0x06, 0x17}}, &text);
  EXPECT_EQ(wide_of(text), u"{0123ABCD-4567-89EF-A0B1-C2D3E4F50617}");
  String a, b;
  guid_create_text(&a);
  guid_create_text(&b);
  // 32 hexadecimal digits, 4 hyphens and 2 braces.
  EXPECT_EQ(a.length_wide(), 38);
  EXPECT_NE(wide_of(a), wide_of(b));
  // After the brace, 8 digits, a hyphen, 4 digits and another hyphen, position 15 holds the
  // version digit; 4 marks a random GUID.
  EXPECT_EQ(wide_of(a)[15], u'4');

  IStream* stream = nullptr;
  ASSERT_TRUE(stream_on_data_create(&stream, String("payload")));
  // Moves away from the start to show that reading everything does not depend on the current
  // position.
  stream->Seek(3, STREAM_SEEK_SET, nullptr);
  String out;
  EXPECT_TRUE(stream_read_all(stream, &out));
  EXPECT_EQ(bytes_of(out), "payload");
  stream->Release();
  ASSERT_TRUE(stream_on_data_create(&stream, String()));
  // Filled beforehand, so the check shows that an empty stream clears the string and still counts
  // as success.
  out = "x";
  EXPECT_TRUE(stream_read_all(stream, &out));
  EXPECT_TRUE(out.is_empty());
  stream->Release();
  EXPECT_FALSE(stream_read_all(nullptr, &out));
  EXPECT_FALSE(stream_on_data_create(nullptr, String("x")));

  STGMEDIUM none{};
  none.tymed = 0;
  EXPECT_FALSE(stgmedium_set(&none, String("x")));
  EXPECT_EQ(none.tymed, 0u);

  // No COM class exists here; a zero class id is refused outright.
  ComObject object;
  EXPECT_FALSE(object.create(CLSID{}));
  EXPECT_FALSE(object.create_shell());
  // Starts as a non-null pointer to show that a failed query clears it.
  void* out_interface = &object;
  EXPECT_FALSE(object.query(IID_IUnknown, &out_interface));
  EXPECT_EQ(out_interface, nullptr);
  EXPECT_TRUE(ole_initialize());
  EXPECT_TRUE(ole_initialize());

  DropTarget target;
  // A made-up handle, used only as the key under which the target is registered.
  HWND window = reinterpret_cast<HWND>(0x1234);
  EXPECT_FALSE(drag_drop_register(nullptr, &target));
  EXPECT_TRUE(drag_drop_register(window, &target));
  // Registering again succeeds without adding a second entry: one revoke removes the target, and
  // the next finds nothing.
  EXPECT_TRUE(drag_drop_register(window, &target));
  EXPECT_EQ(drop_target_of(window), &target);
  EXPECT_TRUE(drag_drop_revoke(window));
  EXPECT_FALSE(drag_drop_revoke(window));
  EXPECT_EQ(drop_target_of(window), nullptr);
}

}  // namespace
