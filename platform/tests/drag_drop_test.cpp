// Drag and drop without a display: the in-process drag loop between our own
// windows, driven by input from another thread as the user would give it,
// and the file-list text other programs exchange (text/uri-list).
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_names.h"
#include "platform/ole.h"
#include "platform/presenter_x11_services.h"
#include "platform/tests/user_test_support.h"

namespace {

// Records what the drag loop tells it; accepts copying.
class RecordingTarget final : public IDropTarget {
 public:
  HRESULT QueryInterface(const IID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Only counts: the target lives on the test's stack, so Release deletes nothing, and a count
  // back at 0 shows that the loop kept no reference.
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }
  // Masking narrows what the source offers to what this target takes: copy and move together
  // become copy alone, which is the effect DoDragDrop is expected to hand back.
  HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override {
    note("enter", keys, at);
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragOver(DWORD keys, POINTL at, DWORD* effect) override {
    note("over", keys, at);
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragLeave() override {
    note("leave", 0, POINTL{0, 0});
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override {
    note("drop", keys, at);
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }

  // Builds one line for each call, such as "enter 120,120 L", where L means that the left button
  // is down. A leave has no position, so it is the bare word. The lock is needed because the drag
  // loop adds lines while the input thread polls count().
  void note(const char* what, DWORD keys, POINTL at) {
    std::lock_guard<std::mutex> hold(lock);
    std::string line = what;
    if (std::strcmp(what, "leave") != 0)
      line += " " + std::to_string(at.x) + "," + std::to_string(at.y) + ((keys & MK_LBUTTON) ? " L" : "");
    calls.push_back(line);
  }
  size_t count() {
    std::lock_guard<std::mutex> hold(lock);
    return calls.size();
  }

  std::mutex lock;
  // The tests compare this without the lock, which is sound only after the input thread is joined
  // and the loop has returned.
  std::vector<std::string> calls;
  std::atomic<ULONG> references{0};
};

// The usual source: Escape cancels, letting go of the buttons drops.
class PlainSource final : public IDropSource {
 public:
  HRESULT QueryInterface(const IID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // Escape is looked at first, so it cancels even while a button is held. Either button keeps the
  // drag going; the drop comes when both are up.
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    last_feedback = effect;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  std::atomic<DWORD> last_feedback{~0u};
};

// Offers no format at all. The target here records only the calls and positions it gets, so the
// drag needs a data object but nothing in it.
class NoData final : public IDataObject {
 public:
  HRESULT QueryInterface(const IID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC*, DWORD, void*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(void**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

// Polls for up to 400 times 5 ms, about two seconds. Running out of time is no failure by itself:
// the input thread goes on, the drag still ends, and the comparison of the recorded calls shows
// what was missed.
bool wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(UserTest, TheDragLoopTellsTheTargetUnderTheCursorAndEndsAsTheUserDoes) {
  // A window with a drop target, its child (which has none: the parent's
  // hears), and a window without any.
  HWND with = make_window(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  // The child's place is relative to its parent, so on the screen it covers 110 to 160 both ways.
  // The points 120,120 and 130,125 fall on it, while 150,150 does too and 200,200 hits the parent
  // itself.
  HWND child = make_window(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, with);
  // Covers 400 to 500 across and 100 to 200 down, so the move to 450,150 leaves the target and
  // lands here.
  HWND without = make_window(WS_POPUP | WS_VISIBLE, 400, 100, 100, 100);
  ASSERT_TRUE(with && child && without);

  enum End { kRelease, kEscape };
  struct Case {
    const char* what;
    std::vector<POINT> path;  // the cursor's moves after the press
    End end;
    HRESULT result;
    DWORD effect;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"dropped on the child of the window with the target",
       {{120, 120}, {130, 125}},
       kRelease,
       DRAGDROP_S_DROP,
       DROPEFFECT_COPY,
       {"enter 120,120 L", "over 130,125 L", "drop 130,125"}},
      {"Escape cancels over the target",
       {{200, 200}},
       kEscape,
       DRAGDROP_S_CANCEL,
       DROPEFFECT_NONE,
       {"enter 200,200 L", "leave"}},
      {"leaving the target, then let go over a window without one",
       {{150, 150}, {450, 150}},
       kRelease,
       DRAGDROP_S_CANCEL,
       DROPEFFECT_NONE,
       {"enter 150,150 L", "leave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingTarget target;
    ASSERT_EQ(RegisterDragDrop(with, &target), S_OK);
    PlainSource source;
    NoData data;
    // The press happens outside all three windows, so the first move in the path is what enters
    // the target.
    user_input_mouse_move(20, 20);
    user_input_mouse_button(0, true, 20, 20);
    // DoDragDrop does not return until the drag ends, so the moves and the release have to come
    // from a second thread.
    std::thread user([&] {
      // The number of calls the target should have recorded so far. With the path 150,150 then
      // 450,150 the first move makes it 1 (enter) and the second makes it 2 (leave), though that
      // point is no longer over the target.
      size_t expected = 0;
      for (POINT p : c.path) {
        user_input_mouse_move(p.x, p.y);
        // Moves made before the target was ever entered give it nothing to record, so waiting for
        // them would only use up the time limit.
        bool over_target = drop_target_find(p) == with;
        // Each move over the target is heard before the next one comes.
        if (over_target || expected) {
          ++expected;
          wait_for([&] { return target.count() >= expected; });
        }
      }
      POINT last = c.path.back();
      if (c.end == kEscape) {
        user_input_key(VK_ESCAPE, true, 0);  // let go once the loop ended
      } else {
        user_input_mouse_button(0, false, last.x, last.y);
      }
    });
    // A value that no case expects, so the check below fails unless the loop writes the effect
    // itself, also when the drag is cancelled.
    DWORD effect = 0x55;
    HRESULT result = DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    user.join();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(effect, c.effect);
    // The drop line has no L, because the drop is what follows from the button being up.
    EXPECT_EQ(target.calls, c.calls);
    EXPECT_EQ(RevokeDragDrop(with), S_OK);
    EXPECT_EQ(target.references, 0u);  // every reference taken was given back
    // An Escape case ends with the key and the button still down. Both are let go and the messages
    // left over are handled, so that the next case starts from a clean state.
    user_input_key(VK_ESCAPE, false, 0);
    user_input_mouse_button(0, false, 0, 0);
    pump();
  }
  EXPECT_EQ(DoDragDrop(nullptr, nullptr, DROPEFFECT_COPY, nullptr), E_INVALIDARG);
  DestroyWindow(without);
  // The child goes with its parent and needs no call of its own.
  DestroyWindow(with);
}

// While a drag runs, its source owns the cursor: the window under the
// pointer, which has a cursor of its own, is not asked for it, so the
// source's feedback stays after the pointer rests there.
TEST_F(UserTest, TheDragsSourceKeepsTheCursorOverAWindowWithACursorOfItsOwn) {
  // Sets a cursor itself and returns S_OK, which tells the loop not to show the default ones.
  // feedbacks lets the input thread see that the cursor has been set at least once.
  class CursorSource final : public IDropSource {
   public:
    HRESULT QueryInterface(const IID&, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
      return escape ? DRAGDROP_S_CANCEL : (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD) override {
      SetCursor(LoadCursorW(nullptr, IDC_NO));
      ++feedbacks;
      return S_OK;
    }
    std::atomic<int> feedbacks{0};
  };
  HWND under = make_window(WS_POPUP | WS_VISIBLE, 400, 100, 100, 100);
  ASSERT_NE(under, nullptr);
  // The cursor belongs to the window class, not to this one window, which is why it is set back to
  // 0 at the end. An arrow differs from the source's cursor, so the check can tell which of them
  // won.
  SetClassLongPtrW(under, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursorW(nullptr, IDC_ARROW)));
  CursorSource source;
  NoData data;
  user_input_mouse_move(20, 20);
  user_input_mouse_button(0, true, 20, 20);
  HCURSOR resting = nullptr;
  std::thread user([&] {
    user_input_mouse_move(450, 150);
    wait_for([&] { return source.feedbacks > 0; });
    // The pointer rests there: the same place again, nothing for the
    // source to answer.
    user_input_mouse_move(450, 150);
    // Nothing is recorded for a move to the same place, so there is no event to wait for; the
    // pause gives the loop time to handle it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Read while the button is still down, since the source's claim on the cursor ends with the
    // drag. The test reads resting only after the join.
    resting = GetCursor();
    user_input_mouse_button(0, false, 450, 150);
  });
  DWORD effect = 0;
  DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect);
  user.join();
  // Relies on LoadCursorW giving the same handle each time for a system cursor.
  EXPECT_EQ(resting, LoadCursorW(nullptr, IDC_NO));
  SetClassLongPtrW(under, GCLP_HCURSOR, 0);
  user_input_mouse_button(0, false, 0, 0);
  pump();
  DestroyWindow(under);
}

TEST(UriListTest, EveryLinuxNameTravelsAsItself) {
  // Linux names the way other programs see them, and the URI each becomes.
  struct Case {
    std::string linux_path;
    std::string uri;
  };
  // Slashes stay, while other special characters and bytes outside ASCII are written byte by byte:
  // the two bytes of the u with dots become %C3%BC. The byte FF is not valid UTF-8 and must still
  // come back unchanged.
  const Case cases[] = {
      {"/tmp/plain.txt", "file:///tmp/plain.txt"},
      {"/tmp/a blank", "file:///tmp/a%20blank"},
      {"/tmp/line\nbreak", "file:///tmp/line%0Abreak"},
      {"/tmp/gr\xc3\xbc\xc3\x9f", "file:///tmp/gr%C3%BC%C3%9F"},
      {"/tmp/100%#?", "file:///tmp/100%25%23%3F"},
      {"/tmp/bad\xff"
       "byte",
       "file:///tmp/bad%FFbyte"},
      {"/tmp/back\\slash:colon", "file:///tmp/back%5Cslash%3Acolon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    // The whole way there and back: Linux path, Windows name, file-list block, URI line, then the
    // same steps in reverse. Comparing only the ends would miss two mistakes that cancel out, so
    // the URI is checked in the middle.
    std::string block = drop_files_block({linux_path_to_windows(c.linux_path)});
    std::string list = uri_list_from_drop_files(block);
    EXPECT_EQ(list, c.uri + "\r\n");
    std::string back;
    ASSERT_TRUE(drop_files_from_uri_list(list, &back));
    std::vector<std::u16string> names = drop_files_names(back);
    ASSERT_EQ(names.size(), 1u);
    std::string path;
    ASSERT_TRUE(windows_path_to_linux(names[0].c_str(), &path, false));
    EXPECT_EQ(path, c.linux_path);
  }
}

TEST(UriListTest, OnlyLocalFilesAreTaken) {
  struct Case {
    const char* list;
    std::vector<std::string> paths;  // empty: refused
  };
  // One refused line does not spoil the others: the name with %00 is dropped and /kept stays. A
  // percent sign without two hex digits is kept as typed, and a query or fragment is cut off.
  const Case cases[] = {
      {"# a comment\r\nfile:///a\r\nfile://localhost/b%20c\r\n", {"/a", "/b c"}},
      {"file:/short\nfile:///no-cr-lf", {"/short", "/no-cr-lf"}},
      {"http://example.com/x\r\nfile://elsewhere/y\r\nfile:relative\r\n", {}},
      {"file:///with%00zero\r\nfile:///kept", {"/kept"}},
      {"file:///half%4\r\nfile:///end%", {"/half%4", "/end%"}},
      {"file:///query?x=1#part", {"/query"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    std::string block;
    bool ok = drop_files_from_uri_list(c.list, &block);
    // The call succeeds when at least one line gave a path, so an empty list and a list of refused
    // lines both return false.
    EXPECT_EQ(ok, !c.paths.empty());
    std::vector<std::string> got;
    for (const std::u16string& name : drop_files_names(block)) {
      std::string path;
      windows_path_to_linux(name.c_str(), &path, false);
      got.push_back(path);
    }
    EXPECT_EQ(got, c.paths);
  }
  // Names that map to no Linux path give no line.
  EXPECT_EQ(uri_list_from_drop_files(drop_files_block({u"\\\\server\\share\\x"})), "");
  // Five bytes are too few for the header of a file list, and the result is an empty list.
  EXPECT_EQ(uri_list_from_drop_files(std::string("short")), "");
}

}  // namespace
