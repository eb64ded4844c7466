// Drag and drop inside the program: the data a drag carries (DragData: the
// formats, the effects it allows and the one it ended with, its image), the
// drag loop (drag_run) with the image window that follows the pointer, and
// the drop menu that a drag with the secondary button ends in.
//
// A window decides when a press and a move become a drag
// (WindowBase::drag_arm, drag_start_check, drag_begin); the loop is the
// platform's in-process one (DoDragDrop), which tells the drop target of
// the window under the pointer (system/tw_drag.h). Where no window of the
// program is under the pointer, the desktop's other programs may take the
// drag (XDND under X11); the effect they carried out comes back in
// performed, as from our own targets.
//
// The loop is modal: whatever ran before it may be gone when it returns.
// Callers hold a liveness reference to their window and control.
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_geometry.h"
#include "draw/tw_bitmap.h"
#include "system/tw_drag.h"

class Control;
class Picture;
class WindowBase;

// The standard formats drags carry: 8-bit text, UTF-16 text, a list of
// names.
constexpr uint32_t kDragFormatText = 1;
constexpr uint32_t kDragFormatUnicodeText = 13;
constexpr uint32_t kDragFormatFiles = 15;

// The commands of the drop menu.
constexpr int kCommandDropCopy = 11230;
constexpr int kCommandDropMove = 11231;
constexpr int kCommandDropShortcut = 11232;
constexpr int kCommandDropCancel = 11022;

// What one drag carries.
class DragData : public DataObject {
 public:
  // Bits of DROPEFFECT_COPY, DROPEFFECT_MOVE and DROPEFFECT_LINK: what the
  // source allows; after the loop, what the target did (none when nothing
  // was dropped).
  DWORD allowed = DROPEFFECT_COPY;
  DWORD performed = DROPEFFECT_NONE;
  // The image shown under the pointer: a bitmap, or (when it is empty) a
  // picture at picture_size; neither: no image.
  Bitmap image;
  Picture* picture = nullptr;
  Size picture_size{0, 0};
  // The point of the image held under the pointer: the offset when set,
  // else the fractions of the image's size.
  Point offset{INT_MIN, INT_MIN};
  float fraction_x = 0.5f;
  float fraction_y = 0.5f;
  // The system cursors the drag shows where a target takes it and where
  // none does (IDC_ names); without them the platform's own.
  LPCWSTR cursor_taken = nullptr;
  LPCWSTR cursor_refused = nullptr;

  bool has_image() const { return image.width > 0 || (picture && picture_size.width > 0 && picture_size.height > 0); }
  Size image_size() const;
  // The offset, or the fractions of the size truncated.
  Point hot_spot() const;
  // The program's default image (the drag picture, two lines high), held
  // at 0.9 and 0.1 of its size.
  void default_image_set(int line_height);
};

// Runs the drag loop for the data from the control (may be null); true
// when the data was dropped (data.performed says how). Refused (false at
// once) without an allowed effect or a format, while another drag runs or
// while dragging is switched off.
bool drag_run(DragData& data, Control* source);
bool drag_is_running();
// The control whose data the running drag carries; null when none.
Control* drag_source_get();
// The program's switch for drags (on at start).
void drag_enabled_set(bool on);
bool drag_enabled_get();
// The drag image window of the running drag; null when it has none.
WindowBase* drag_image_window_get();
