// The message window's preparation, display and modal run: owner and
// flags, the icon, the width by width class, placement, showing, the icon's
// sound, and the answer without a user (headless or a test's).
#include <algorithm>
#include <cstdio>

#include "window/tw_framework.h"
#include "controls/messages/tw_message_window.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_message_pump.h"
#include "system/tw_sound.h"

namespace {

// Characters of the width classes: standard, narrow, wide, widest.
constexpr int kDisplayClassChars[4] = {104, 85, 135, 167};
// The frame's share of the work area a box may take.
constexpr double kDisplayWorkShare = 0.9;
// The font scale of message buttons unless they keep their font.
constexpr double kDisplayButtonScale = 1.175;

// Null means the flags ask for no icon, and prepare then creates no icon control. Warning and
// Exclamation share a picture, as do Information and Asterisk.
Picture* display_icon_picture(MessageFlag kind) {
  switch (kind) {
    case MessageFlag::IconError: return &g_picture_error;
    case MessageFlag::IconInformation: return &g_picture_information;
    case MessageFlag::IconWarning: return &g_picture_warning;
    case MessageFlag::IconQuestion: return &g_picture_question;
    case MessageFlag::IconAbort: return &g_picture_abort;
    case MessageFlag::IconExclamation: return &g_picture_warning;
    case MessageFlag::IconAsterisk: return &g_picture_information;
    default: return nullptr;
  }
}

bool display_has_tab(const String& wide) {
  std::u16string t(wide.length ? wide.w_str() : u"");
  return t.find(u'\t') != std::u16string::npos;
}

// The text is copied into the std::string, so the result does not depend on the local String.
std::string display_utf8(const String& wide) {
  String out;
  if (wide.length) wide_to_multibyte(wide.w_str(), INT_MAX, &out, CP_UTF8, nullptr, 0);
  return std::string(out.c_str());
}

}  // namespace

// ---- Preparation ----

void MessageWindow::prepare(WindowBase* owner_window, FlagWord<MessageFlag> display_flags, Picture* icon) {
  // Handling messages may destroy windows, so this comes before the owner is examined.
  message_queue_pump_without_input();
  // Starts at the root owner and climbs past windows that are closing or have no native window,
  // since the box could not stay attached to them. If none is left, the box has no parent.
  WindowBase* resolved = WindowBase::is_alive(owner_window) ? WindowBase::root_owner_get(owner_window) : nullptr;
  while (WindowBase::is_alive(resolved) && (resolved->is_closing() || !resolved->hwnd())) resolved = resolved->owner();
  if (!WindowBase::is_alive(resolved)) resolved = nullptr;
  parent_set(resolved);
  // Replaces flags set earlier; what display_run and width_compute add or test builds on this.
  flags = display_flags;
  // NotClosable wins when both flags are given.
  if (flags.has(MessageFlag::NotClosable)) flags.remove(MessageFlag::Closable);
  if (icon) icon_set(icon);
  if (Picture* kind_picture = display_icon_picture(message_icon_kind(flags))) {
    // A window prepared again reuses its icon control, and only the picture changes.
    if (!icon_control) {
      icon_control = new MessageIconControl();
      control_adopt(icon_control);
    }
    // Comes after icon_set, so an icon kind in the flags has the last word on this control's
    // picture.
    icon_control->picture = kind_picture;
  }
  if (flags.has(MessageFlag::ButtonGroup) && !button_group) {
    // Only the empty group is made here; display_run moves the buttons into it once the native
    // window exists.
    button_group = new Groupbox();
    control_adopt(button_group);
    button_group->transparent_set(false);
    button_group->state_set(ControlState::FillsRowHeight, false);
  }
  prepared_ = true;
}

// A null title or text leaves what was set on the window before.
void MessageWindow::display(const char* title_text, const char* text) {
  if (title_text) title_set(title_text);
  if (text) text_set(String(text));
  display_run();
}

void MessageWindow::display_wide(const char16_t* title_text, const char16_t* text) {
  unicode_set();
  if (title_text) title_set_wide(title_text);
  if (text) {
    String wide;
    wide.assign_wide(text);
    text_set_wide(wide);
  }
  display_run();
}

// ---- The display ----

int MessageWindow::width_compute() {
  int g = gap_get();
  int frame = frame_horizontal_get();
  // The width bits, shifted down, index kDisplayClassChars: 0 is the standard class of 104
  // characters, 1 the narrow one of 85.
  int class_index = static_cast<int>((flags.word() & flag_bits(MessageFlag::WidthMask)) >> 21);
  int chars = kDisplayClassChars[class_index];
  int width = static_cast<int>(text_units_to_pixels(chars) + 0.5);
  int icon_column = icon_control ? icon_control->natural_width_get() + g : 0;
  // The class width is an upper limit that shrinks to the content. With a limit of 600, content
  // 300, frame 16, gap 6 and margins of 10 in all, the bound is 300 + 16 + 12 + 10 = 338. Content
  // of 900 leaves the width at 600, and the text wraps.
  if (!flags.has(MessageFlag::Unwrapped)) {
    int content = std::max(message.natural_width_get(), heading.natural_width_get());
    // With CheckboxRow the icon is counted in the check box row below instead.
    if (!flags.has(MessageFlag::CheckboxRow)) content += icon_column;
    Rect m = margins().pixels_get(this);
    int bound = content + frame + 2 * g + m.left + m.right;
    // The button row must fit in the arranged area (a gap on each side).
    if (!flags.has(MessageFlag::WideButtonMargins)) {
      // button_row_width already holds the gaps at both ends of the row.
      bound = std::max(bound, button_row_width() + frame + g + m.left + m.right + 1);
    }
    width = std::min(width, bound);
  }
  // Applied after shrinking, so that a short text does not cut off the title.
  width = std::max(width, caption_min_width_get() + frame);
  if (flags.has(MessageFlag::CheckboxRow)) {
    int row = 0;
    for (CheckboxControl* c : checkboxes) row += c->natural_width_get() + g;
    // The check boxes stand side by side here, so their widths add up along with the icon's.
    width = std::max(width, 3 * g + frame + icon_column + row);
  }
  Rect work = owner_work_area_get();
  // The limit of the work area comes last and overrides every minimum above: at most 900 pixels of
  // a 1000 pixel work area.
  width = std::min(width, static_cast<int>(kDisplayWorkShare * work.width()));
  return std::max(width, 1);
}

// Sets up the controls, creates the native window, sizes and places it, then shows it, focuses a
// button and plays the sound. Calls that can run other code are followed by an is_alive test, as
// the window may be gone and its members must not be touched.
void MessageWindow::display_run() {
  // Guarantees a button, so buttons[0] below is valid.
  if (buttons.empty()) ok_button_add(1);
  if (flags.has(MessageFlag::DefaultFirst)) buttons[0]->default_set(true);
  String text_now = message_text_wide();
  // A text with tabs is not wrapped. The flag also makes width_compute keep the full class width
  // instead of shrinking to the content.
  if (display_has_tab(text_now)) flags.add(MessageFlag::Unwrapped);
  if (flags.has(MessageFlag::Unwrapped)) message.word_wrap_set(false);
  if (flags.has(MessageFlag::Centred)) {
    heading.text_box.alignment_set(TextBox::kAlignCentre);
    message.text_box.alignment_set(TextBox::kAlignCentre);
  }
  if (flags.has(MessageFlag::Divider) && !divider) {
    divider = new DividerControl();
    control_adopt(divider);
  }
  for (ButtonControl* b : buttons) {
    // The font must be final before width_compute, which measures the buttons.
    if (!flags.has(MessageFlag::ButtonsKeepFont)) b->font_choice_edit().scale = kDisplayButtonScale;
    if (flags.has(MessageFlag::WideButtonMargins)) {
      b->caption_box.margins.left = 1.0;
      b->caption_box.margins.right = 1.0;
    }
    b->font_refresh();
  }
  // The alignment bits become 2 plus their value, so bits worth 1 give 3. Without any of them
  // button_alignment keeps its value.
  if (flags.has(MessageFlag::AlignMask))
    button_alignment = 2 + static_cast<int32_t>((flags.word() & flag_bits(MessageFlag::AlignMask)) >> 26);
  if (!closable()) state_words().style.add(WindowStyle::CloseDisabled);
  // All buttons added so far are disabled, so the user cannot answer the box with them until
  // buttons_enable(true) is called.
  if (flags.has(MessageFlag::NotClosable)) buttons_enable(false);
  // The window is sized here, not by the default request.
  window_placement().size_applied = true;
  // Without a native window, run_modal finds no hwnd and returns the exit code.
  if (!create_native()) return;
  window_main_role_release(this);
  state_words().flags |= kStateNoEnlarge | kStateNoShrink;
  // The test for an empty group keeps the buttons from being added again when the window is
  // displayed once more.
  if (button_group && button_group->items.empty()) {
    for (ButtonControl* b : buttons) {
      b->message_style_apply();
      button_group->control_add(b, LayoutFlag::None);
    }
  }
  // Only a box without a spacer, button group, divider or check boxes needs this one.
  if (!spacer && !button_group && !divider && checkboxes.empty() && !flags.has(MessageFlag::Divider)) spacer_set(1.1);
  // Size: the width by class and content; the height from the arrangement.
  int width = width_compute();
  Rect work = owner_work_area_get();
  // Half the work area is a provisional height. The width must be set first, because the height of
  // the wrapped text depends on it.
  frame_rect_set(Rect(work.left, work.top, work.left + width - 1, work.top + work.height() / 2), 1);
  if (!WindowBase::is_alive(this)) return;
  relayout_now();
  if (!WindowBase::is_alive(this)) return;
  // The window is not shown yet, so the relayout left its arrangement for
  // later: it is arranged now, so that it is placed by the height it
  // takes.
  arrange_before_sizing();
  if (!WindowBase::is_alive(this)) return;
  // Read after arranging; before that the text has no final width.
  text_width = message.rect_get().width();
  Rect now;
  window_rect_get(&now);
  // Over the owner when it shows, else in the work area; a stored position
  // wins.
  Rect area = work;
  WindowBase* over = WindowBase::is_alive(owner()) ? owner() : nullptr;
  // A minimized owner, or one without a native window, gives no place to centre over, so the work
  // area stays.
  if (over && over->hwnd() && !over->is_minimized()) over->screen_rect_get(&area);
  int w = now.width(), h = now.height();
  // An area from 100 with a width of 800 and a box of 300 give 100 + 250 = 350.
  int left = area.left + (area.width() - w) / 2;
  int top = area.top + (area.height() - h) / 2;
  // Each coordinate counts by itself: a stored left with an unset top is still centred vertically.
  if (position.left != kUnsetInt) left = position.left;
  if (position.top != kUnsetInt) top = position.top;
  // Keeps the box inside the work area: from 0 to 1919 a box of 400 starts at 1520 at most. The
  // inner max keeps the upper limit from falling below the lower one, which std::clamp requires; a
  // box that is too large starts at the work area's edge.
  left = std::clamp(left, work.left, std::max(work.left, work.right - w + 1));
  top = std::clamp(top, work.top, std::max(work.top, work.bottom - h + 1));
  frame_rect_set(Rect(left, top, left + w - 1, top + h - 1), 1);
  if (!WindowBase::is_alive(this)) return;
  host_balloon_hide();
  message_queue_pump_without_input();
  if (!WindowBase::is_alive(this)) return;
  if (flags.has(MessageFlag::NoActivate)) {
    WindowBase::show(true);
  } else if (flags.has(MessageFlag::OwnerFront)) {
    // The owner is restored before the box is shown and activated, so that the box ends up in
    // front of it.
    if (over && (over->is_minimized() || !over->hwnd())) over->restore_and_activate();
    WindowBase::show(true);
    bring_to_front();
    activate_window();
  } else {
    activate_window();
  }
  if (!WindowBase::is_alive(this)) return;
  shown_tick = host_clock_now();
  // The default button takes the keyboard focus.
  ButtonControl* first = buttons.empty() ? nullptr : buttons[0];
  // The first button gets the focus even without DefaultFirst, unless it cannot be used, as when
  // NotClosable disabled it.
  if (first && first->is_usable()) first->focus_request();
  message_queue_pump_without_input();
  if (!WindowBase::is_alive(this)) return;
  // The sound comes last, once the box is up. No alias or the disabling setting means silence.
  const char* alias = sound_alias(flags);
  if (alias && !setting_bool_get(kSettingSoundDisableMW)) system_sound_play(alias);
}

// Null for NoSound or for flags without an icon kind; otherwise the name of a Windows system
// sound.
const char* MessageWindow::sound_alias(FlagWord<MessageFlag> display_flags) {
  if (display_flags.has(MessageFlag::NoSound)) return nullptr;
  switch (message_icon_kind(display_flags)) {
    case MessageFlag::IconError: return "SystemHand";
    case MessageFlag::IconInformation: return "SystemAsterisk";
    case MessageFlag::IconWarning: return "SystemExclamation";
    case MessageFlag::IconQuestion:
    case MessageFlag::IconAbort: return "SystemQuestion";
    case MessageFlag::IconExclamation: return "SystemExclamation";
    case MessageFlag::IconAsterisk: return "SystemAsterisk";
    default: return nullptr;
  }
}

// ---- Running ----

String MessageWindow::caption_wide() const {
  // The wide title wins; the 8-bit one is converted from code page 1252 only when there is no wide
  // one.
  if (window_identity().title_wide.length) return window_identity().title_wide;
  String out;
  if (window_identity().title.length)
    multibyte_to_wide(window_identity().title.c_str(), window_identity().title.length, &out, 1252);
  return out;
}

String MessageWindow::message_text_wide() const {
  String head, body;
  // text_get_wide is not const, hence the casts.
  const_cast<TextControl&>(heading).text_get_wide(head);
  const_cast<TextControl&>(message).text_get_wide(body);
  if (head.length == 0) return body;
  // The line break is added only between two texts: "Error" and "Disk full" become "Error\r\nDisk
  // full", while a heading alone stays without one.
  if (body.length) head.append_wide(u"\r\n");
  head.append_string(body);
  return head;
}

// Button sets are matched by kind and order, so Cancel before OK stays MB_OK. A button with its
// own text has kind -1 and keeps the box from matching any set.
uint32_t MessageWindow::box_type_get() const {
  // The standard sets, as the window manager's box types.
  std::vector<int> kinds = standard_ids_;
  auto is = [&](std::initializer_list<StandardButton> set) {
    // Equal sizes keep the index in the loop below within range.
    if (kinds.size() != set.size()) return false;
    size_t i = 0;
    for (StandardButton b : set) {
      if (kinds[i++] != static_cast<int>(b)) return false;
    }
    return true;
  };
  uint32_t type = MB_OK;
  if (is({StandardButton::Ok, StandardButton::Cancel})) type = MB_OKCANCEL;
  // Reported as Retry and Cancel, which is why run_modal lets IDCANCEL press the Abort button.
  if (is({StandardButton::Retry, StandardButton::Abort})) type = MB_RETRYCANCEL;
  if (is({StandardButton::Yes, StandardButton::No})) type = MB_YESNO;
  if (is({StandardButton::Yes, StandardButton::No, StandardButton::Cancel})) type = MB_YESNOCANCEL;
  switch (message_icon_kind(flags)) {
    case MessageFlag::IconError: type |= MB_ICONERROR; break;
    case MessageFlag::IconInformation:
    case MessageFlag::IconAsterisk: type |= MB_ICONINFORMATION; break;
    case MessageFlag::IconWarning:
    case MessageFlag::IconExclamation: type |= MB_ICONWARNING; break;
    case MessageFlag::IconQuestion:
    case MessageFlag::IconAbort: type |= MB_ICONQUESTION; break;
    default: break;
  }
  if (window_switches().above_all) type |= MB_TOPMOST;
  return type;
}

// Index 0 with DefaultFirst, otherwise -1, the same as a closed box.
int32_t MessageWindow::default_answer() const {
  if (flags.has(MessageFlag::DefaultFirst) && !buttons.empty()) return 0;
  return -1;
}

void MessageWindow::headless_write() {
  std::string caption = display_utf8(caption_wide());
  std::string text = display_utf8(message_text_wide());
  // The caption is one line and the text follows, both in UTF-8.
  std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

// Gets the answer in one of three ways: from a test, from the default when headless, or from the
// user through the message loop. The result is a button index, or -1 when no button answered.
int32_t MessageWindow::run_modal() {
  int answer = 0;
  // Asked before the headless case, so a test can choose an answer there too.
  if (message_box_test_answer(caption_wide(), copy_text(), box_type_get(), &answer)) {
    // A test answers: the button of that answer, a button by index, or
    // closed.
    int32_t result = -1;
    // Values from kMessageAnswerButton up name a button by index: kMessageAnswerButton + 1 is the
    // second one. An index past the last button falls through to the comparison by id.
    if (answer >= kMessageAnswerButton && answer - kMessageAnswerButton < static_cast<int>(buttons.size())) {
      result = answer - kMessageAnswerButton;
    } else {
      for (size_t i = 0; i < buttons.size(); ++i) {
        int kind = standard_ids_[i];
        // A button with its own text has no answer id and can be chosen only by index.
        if (kind < 0) continue;
        int id = 0;
        switch (static_cast<StandardButton>(kind)) {
          case StandardButton::Ok: id = IDOK; break;
          case StandardButton::Cancel: id = IDCANCEL; break;
          case StandardButton::Yes: id = IDYES; break;
          case StandardButton::No: id = IDNO; break;
          // Abort takes IDCANCEL as well as IDABORT. If the box also has a Cancel button, the one
          // added first wins.
          case StandardButton::Abort: id = answer == IDCANCEL ? IDCANCEL : IDABORT; break;
          case StandardButton::Retry: id = IDRETRY; break;
          case StandardButton::Continue: id = IDCONTINUE; break;
          case StandardButton::Help: id = IDHELP; break;
        }
        if (id == answer) {
          result = static_cast<int32_t>(i);
          break;
        }
      }
    }
    // If nothing matched, result is still -1 and the box ends as if closed.
    end(result);
    return result;
  }
  if (window_system_is_headless()) {
    // Nobody can answer: the box is written out and answers its default.
    headless_write();
    int32_t result = default_answer();
    end(result);
    return result;
  }
  // The native window was not created or is already gone; the constructor's -1 stands unless
  // something set another code.
  if (!hwnd()) return window_identity().exit_code;
  // A box shown in a busy time waits with the arrow; the hourglass comes
  // back when it closes.
  struct WaitCursorSuppressed {
    // A scoped object, so that every return below brings the hourglass back, the early ones
    // included.
    WaitCursorSuppressed() { wait_cursor_suppress(); }
    ~WaitCursorSuppressed() { wait_cursor_unsuppress(); }
  } suppressed;
  message_queue_pump_for_without_input(200);
  // The exit code cannot be read from a destroyed window, hence the literal -1.
  if (!WindowBase::is_alive(this)) return -1;
  // The box may have been ended during the pump above, and the loop is then skipped.
  if (hwnd() && !is_closing()) message_loop_run();
  if (!WindowBase::is_alive(this)) return -1;
  message_queue_pump_without_input();
  return window_identity().exit_code;
}

int32_t MessageWindow::show(WindowBase* owner_window, const char* text, const char* title_text, FlagWord<MessageFlag> display_flags,
                            Picture* picture) {
  // The order is fixed: prepare sets the owner, flags and icon control that the display reads, and
  // run_modal needs the window the display creates.
  prepare(owner_window, display_flags, picture);
  display(title_text, text);
  return run_modal();
}

int32_t MessageWindow::show_wide(WindowBase* owner_window, const char16_t* text, const char16_t* title_text,
                                 FlagWord<MessageFlag> display_flags, Picture* picture) {
  // Same sequence as show; display_wide also switches the window to wide text before setting the
  // title.
  prepare(owner_window, display_flags, picture);
  display_wide(title_text, text);
  return run_modal();
}
