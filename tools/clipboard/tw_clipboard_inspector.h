// The "Clipboard Inspector": every format on the clipboard by name (with
// the X11 presenter the other program's targets, each under its own name),
// and the data of the chosen one in the view that suits it: text, a
// picture with its size and average colour, rich text, a table (CSV and
// SYLK), a locale report, else a hex dump. Clipboard data is outside
// input: every view takes at most a set number of bytes, and says so when
// there were more. It follows clipboard changes by itself (one refresh a
// second at most). Settings: section "ClipboardInspector" of "globals.ini"
// (position, window options, "Splitter", "FixedPitch").
#pragma once

#include <cstdint>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/table/tw_table.h"
#include "core/tw_string.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_color.h"
#include "tools/frame/tw_tool_window.h"
#include "tools/hex/tw_hex_view.h"
#include "tools/richtext/tw_rich_text_control.h"

class ButtonControl;
class DropEvent;
class WindowBase;

constexpr int32_t kCommandClipboardRefresh = 11138;  // F5 and the change timer
constexpr uint32_t kClipboardChangeDelayMs = 1000;

// What each view takes of a format's data at most.
constexpr int32_t kClipboardHexLimit = 64 * 1024;
constexpr int32_t kClipboardTextLimit = 1024 * 1024;
constexpr int32_t kClipboardTableLimit = 1024 * 1024;

// The standard formats by number.
constexpr uint32_t kClipText = 1, kClipBitmap = 2, kClipSylk = 4, kClipOemText = 7, kClipDib = 8,
                   kClipUnicodeText = 13, kClipHdrop = 15, kClipLocale = 16, kClipDibV5 = 17;

enum class ClipboardView : int32_t { Text, Picture, RichText, Table, Hex };

// A format's name: its registered name (an X11 target's name), else the
// standard format's "CF_..." name, else empty.
String clipboard_format_display_name(uint32_t format);
// The view a format is shown in.
ClipboardView clipboard_view_for(uint32_t format, const String& name);
// The report of a clipboard locale ("Locale ID: 0x00000409\r\nCode page:
// 1252\r\n..."); "Error" for data that is not a 4-byte locale.
String clipboard_locale_report(const String& data);
// UTF-16 text of the bytes of a text target: UTF-16 after a byte-order
// mark FF FE, else UTF-8 (what X11 programs send).
String clipboard_target_text(const char* bytes, int32_t length);

// The picture pane: the picture at its zoom, its size at the bottom right
// and its average colour at the bottom left; the wheel zooms.
class ClipboardPictureView : public PlainControl {
 public:
  ClipboardPictureView();
  ClipboardPictureView(const ClipboardPictureView&) = delete;
  ClipboardPictureView& operator=(const ClipboardPictureView&) = delete;

  Bitmap picture;
  Color average = Color::none();
  double zoom = 1.0;  // 0.1 to 100

  void picture_take(Bitmap& bitmap);
  void zoom_set(double value);
  // One wheel turn's change of the zoom (a backward turn enlarges); the
  // window lays out again.
  void zoom_step(double amount);

 protected:
  int do_natural_height_get(int width) override { return 100; }
  void paint(Canvas& canvas, const LookState& look) override;
  bool vwheel(const MouseEvent& event, double amount) override;
};

// The list of formats. Data dropped on it (from another program or from
// inside this one) is inspected in place of the clipboard's.
class ClipboardFormatList : public Listbox {
 public:
 protected:
  bool accepts_drop() const override { return true; }
  bool drag_over(DropEvent& event) override;
  bool drop(DropEvent& event) override;
};

// The list of formats, the splitter and the one view shown.
class ClipboardPanes : public Control {
 public:
  ClipboardPanes();
  ClipboardPanes(const ClipboardPanes&) = delete;
  ClipboardPanes& operator=(const ClipboardPanes&) = delete;
  ~ClipboardPanes() override;

  ClipboardFormatList list;  // each entry: the format's name, its number as the value
  SplitterBar splitter;
  Editbox text;
  ClipboardPictureView picture;
  HexView hex;
  TableControl table;
  RichTextControl rich;
  TextControl note;  // "Only the first ... bytes are shown." over a bounded view

  ClipboardView view() const { return view_; }
  void view_set(ClipboardView view);
  // The note over the view: empty hides it.
  void note_set(const String& text);
  Control* view_control();

 protected:
  // The list (with its buttons in a band under it), the splitter and the
  // view shown, side by side.
  void do_relayout() override;

  int window_attach_after(ControlHost* host) override;
  int do_natural_height_get(int width) override;
  bool query_list_event(Control* source, int32_t event) override;
  // Over the view's side of the splitter the wheel zooms the picture
  // shown.
  bool vwheel(const MouseEvent& event, double amount) override;

 private:
  ClipboardView view_ = ClipboardView::Text;
  bool note_shown_ = false;
};

class ClipboardInspector : public ToolDialog {
 public:
  ClipboardInspector();
  ~ClipboardInspector() override;

  ClipboardPanes* panes = nullptr;

  // The formats listed again and one chosen (the one chosen before, else
  // the first of the preferred ones, else the first).
  void refresh();
  // Shows the data of the selected format.
  void format_show();
  // The selected format (0: none).
  uint32_t format_selected() const;
  // Selects a format by its number; false when it is not listed.
  bool format_select(uint32_t format);
  // Follows the clipboard's changes; where the window system cannot tell
  // of them, the format list gets a "Refresh" button instead.
  void listener_start();
  ButtonControl* refresh_button() const { return refresh_button_; }
  // Data dropped on the format list: its formats are listed and their
  // data shown in the hex view until the next refresh. The data is copied
  // at once (at most what the hex view shows of each format), since a
  // drag's data goes when the drag ends.
  void drop_hold(const DropEvent& event);
  bool holds_drop() const { return holding_; }
  // The picture's zoom changed: the panes are laid out again.
  void picture_zoom_changed();

  // How many refreshes ran (the change timer's bursts count once).
  int32_t refresh_count() const { return refreshes_; }

 protected:
  void own_settings_exchange(VarStore& store) override;
  void command(int id) override;
  bool key_down_hook(int32_t key, int32_t flags) override;
  void timer(uint32_t id) override;
  void clipboard_changed() override;
  void before_loop() override;
  void closing() override;

 private:
  struct HeldFormat {
    uint32_t format;
    String data;  // at most kClipboardHexLimit bytes
    int32_t full_length;
  };
  void bytes_note(int32_t shown, int32_t full_length);
  void held_show(uint32_t format);
  std::vector<HeldFormat> held_;
  bool holding_ = false;
  ButtonControl* refresh_button_ = nullptr;
  bool showing_ = false;
  bool refreshing_ = false;
  int32_t refreshes_ = 0;
};

// Opens the inspector over the owner and runs it until it is closed
// (command 11537).
bool clipboard_inspector_open(WindowBase* owner, int command);

// Test hook: runs with the window open, before it waits (a window it
// leaves open is closed when headless). Returns the previous hook.
using ClipboardInspectorHook = void (*)(ClipboardInspector& inspector);
ClipboardInspectorHook clipboard_inspector_hook_set(ClipboardInspectorHook hook);
