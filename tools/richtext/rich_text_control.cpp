// The rich-text control: the document, its layout into words and lines,
// painting, links, scrolling and the menu's Copy, Print and Save as.
#include <algorithm>
#include <cstring>

#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_fonts.h"
#include "draw/tw_canvas_units.h"
#include "storage/tw_file.h"
#include "system/tw_gdi_font.h"
#include "system/tw_person_paths.h"
#include "system/tw_shell.h"
#include "tools/richtext/tw_rich_text_control.h"
#include "tools/richtext/tw_rtf_edit.h"
#include "window/tw_window.h"

namespace {

// The path last chosen in "Save as", for the whole program (UTF-16).
String& rich_save_path() {
  // Built on the first call and shared by every control; the returned reference lets save_as both
  // read the path and replace it.
  static String path;
  return path;
}

constexpr uint32_t kRichLinkColor = 0xCC0000;  // 0x00BBGGRR: a web link's blue
const Color kRichSelectionColor = Color::from_rgb(0xB4, 0xD5, 0xFE);  // behind selected words

// A web or mail address written in the text, as the reader of a document
// would take it: the word without the punctuation that ends a sentence.
std::u16string rich_address_in(const std::u16string& word) {
  static const char16_t* const kStarts[] = {u"http://", u"https://", u"www.", u"mailto:"};
  std::u16string w = word;
  while (!w.empty() && (w.back() == u' ' || w.back() == u'\t')) w.pop_back();
  bool found = false;
  // rfind with position 0 can match only at the very start, so this is a prefix test. It is
  // case-sensitive, and a word opening with a bracket or quote is not taken as an address.
  for (const char16_t* start : kStarts) found = found || w.rfind(start, 0) == 0;
  if (!found) return std::u16string();
  while (!w.empty() && std::u16string(u".,;:!?)'\"").find(w.back()) != std::u16string::npos) w.pop_back();
  return w;
}

// The 8-bit face of a run (the control's own when the run names none).
std::string rich_face(const RtfStyle& style, const Control& control) {
  if (style.font.empty()) return control.font_get().face.c_str() ? control.font_get().face.c_str() : "";
  std::string face;
  // Each UTF-16 unit gives one byte; anything beyond ASCII turns into '?'.
  for (char16_t c : style.font) face.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return face;
}

uint32_t rich_font_style(const RtfStyle& style, bool link) {
  uint32_t bits = 0;
  if (style.bold) bits |= kFontBold;
  if (style.italic) bits |= kFontItalic;
  if (style.underline || link) bits |= kFontUnderline;
  return bits;
}

}  // namespace

RichTextControl::RichTextControl() {
  print_name.assign_wide(u"Document");
  type_set(ControlType::RichText);
  transparent_set(false);
  subcontrols_register();
}

// The laid-out words and lines, the selection, the caret and the undo steps are not taken over:
// they belong to the other control's place and editing session. The text, its source and the
// modified flag are copied together, because rtf() chooses between them.
RichTextControl::RichTextControl(const RichTextControl& other)
    : Control(other),
      read_only(other.read_only),
      preferred_height(other.preferred_height),
      left_margin(other.left_margin),
      right_margin(other.right_margin),
      scrollbar(other.scrollbar),
      print_name(other.print_name),
      source_(other.source_),
      document_(other.document_),
      modified_(other.modified_) {
  // The registered pointer is the address of this object's own scrollbar, so each constructor has
  // to register it.
  subcontrols_register();
}

void RichTextControl::subcontrols_register() { subcontrol_add(&scrollbar); }

int RichTextControl::window_attach_after(ControlHost* host) {
  scrollbar.window_set(host);
  return 1;
}

// Loads a document, null counting as empty text, and drops all state tied to the previous one.
// Pieces hold run indices, the selection holds piece indices and the undo steps hold whole earlier
// documents, so none of them may outlive the change. Returns whether the text could be read; on
// failure the source is emptied.
bool RichTextControl::rtf_set(const char* rtf) {
  source_ = rtf ? rtf : "";
  std::string error;
  bool read = rtf_read(source_, &document_, &error);
  if (!read) source_.clear();
  pieces_.clear();
  lines_.clear();
  anchor_ = caret_ = -1;
  dragging_ = drag_moved_ = false;
  edit_caret_ = 0;
  caret_x_wanted_ = -1;
  modified_ = typing_ = false;
  undo_steps_.clear();
  // A negative width means "not laid out". relayout() does nothing while the control is not
  // displayed, and paint() then lays the document out when it finds this mark.
  laid_width_ = -1;
  scroll_top_ = 0;
  relayout();
  invalidate();
  return read;
}

std::string RichTextControl::rtf() const {
  // An unedited document gives back exactly the text it was set from. Once edited() has set the
  // flag, the text is written from the runs, even if undo has restored the first state.
  if (!modified_) return source_;
  return rtf_write(document_);
}

void RichTextControl::do_value_text_get(String& out) const {
  std::u16string text = document_.plain_text();
  out.free();
  if (!text.empty()) out.assign_wide(text.data(), static_cast<int>(text.size()));
}

// ---- Layout ----

FontData* RichTextControl::run_font_push(Canvas& canvas, const RtfRun& run, bool link, bool measure) const {
  // Sizes are stored in half points, so 23 asks for 11.5 points. A non-null result must be matched
  // by font_pop(); after null the callers pop nothing.
  return canvas.font_push_spec(rich_face(run.style, *this).c_str(), run.style.half_points / 2.0,
                               rich_font_style(run.style, link), measure);
}

// The rectangle the words are laid in and clipped to: inside the border, left of a displayed
// scrollbar and between the margins. It follows the scrollbar's current rectangle, so that must be
// placed first.
Rect RichTextControl::text_area() const {
  Rect r = rect_get();
  r.deflate(border_px());
  if (scrollbar.is_displayed()) r.right = scrollbar.rect_get().left - 1;
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  r.left += font_units_to_pixels(left_margin, canvas);
  r.right -= font_units_to_pixels(right_margin, canvas);
  return r;
}

void RichTextControl::do_relayout() {
  if (!is_displayed()) return;
  Rect r = rect_get();
  r.deflate(border_px());
  int bar_width = scrollbar.natural_width_get();
  // Rectangles include their right and bottom pixels, hence the + 1: with r.right 299 and a bar 16
  // wide, the bar covers 284 to 299 and the text area ends at 283 before its margin. The bar is
  // placed and displayed before layout(), which reads both through text_area().
  scrollbar.rect_set(Rect(r.right - bar_width + 1, r.top, r.right, r.bottom));
  scrollbar.display_set(true);
  if (Canvas* canvas = window() ? window()->host_canvas() : nullptr) layout(*canvas);
}

void RichTextControl::layout(Canvas& canvas) {
  Rect area = text_area();
  const int width = std::max(1, area.width());
  content_height_ = document_lay_out(canvas, area.left, width, &pieces_, &lines_);
  laid_width_ = width;
  const int visible = std::max(1, area.height());
  scrollbar.state_set(0, std::max(0, content_height_ - 1), visible, scroll_top_);
  // Applies the old offset again, so that it is brought back into range when the new content is
  // shorter.
  scroll_top_set(scroll_top_);
}

// Splits the runs into words and lines for a given width and returns the total height. It writes
// only to the two output lists, so printing can lay out the same document at page width without
// disturbing the screen's layout. Horizontal coordinates include `left`; vertical ones count from
// the document's top. In document positions each text unit, tab and break counts as one.
int32_t RichTextControl::document_lay_out(Canvas& canvas, int32_t left, int32_t width, std::vector<Piece>* pieces_out,
                                          std::vector<Line>* lines_out) const {
  std::vector<Piece>& pieces = *pieces_out;
  std::vector<Line>& lines = *lines_out;
  pieces.clear();
  lines.clear();
  int x = 0, line_top = 0, line_height = 0;
  size_t line_first = 0;
  size_t position = 0;  // the document position of the run being laid
  Line line;
  // Marks pair a position with its x. They give the caret a place where no word stands, such as on
  // an empty line or beside a tab.
  line.marks.emplace_back(0, left);
  // Ends the line; the next one starts at `next_start`.
  auto line_end = [&](int fallback_height, size_t end, bool broken, size_t next_start) {
    int height = line_height > 0 ? line_height : fallback_height;
    // Words of a line stand on its bottom.
    for (size_t i = line_first; i < pieces.size(); ++i) {
      // A word's top is known only now, when the tallest on the line is. On a line at 40 that is
      // 20 high, a word 12 high gets top 48 and bottom 59.
      int h = pieces[i].rect.height();
      pieces[i].rect.top = line_top + height - h;
      pieces[i].rect.bottom = pieces[i].rect.top + h - 1;
    }
    line.top = line_top;
    line.height = height;
    line.end = end;
    line.broken = broken;
    lines.push_back(std::move(line));
    line = Line();
    line.start = next_start;
    line.marks.emplace_back(next_start, left);
    line_top += height;
    line_height = 0;
    x = 0;
    line_first = pieces.size();
  };
  // The minimum also keeps the division by `tab` below away from zero.
  const int tab = std::max(8, font_units_to_pixels(2.0, &canvas));
  int last_height = font_units_to_pixels(1.0, &canvas);
  for (size_t ri = 0; ri < document_.runs.size(); ++ri) {
    const RtfRun& run = document_.runs[ri];
    FontData* font = run_font_push(canvas, run, !run.style.link.empty(), true);
    const int height = font ? std::max(1, static_cast<int>(font->height)) : last_height;
    last_height = height;
    if (run.kind == RtfRun::Kind::Paragraph || run.kind == RtfRun::Kind::LineBreak) {
      // The line's end leaves out the break itself, and the next line starts after it: for "ab"
      // and a break, the first line is 0 to 2 and the next starts at 3. The break's height counts
      // only if the line holds nothing else.
      line_end(height, position, true, position + 1);
      position += 1;
    } else if (run.kind == RtfRun::Kind::Tab) {
      line.marks.emplace_back(position, left + x);
      // Moves to the next stop, even from exactly on one: with stops every 32 pixels, 40 goes to
      // 64 and 64 goes to 96.
      x = (x / tab + 1) * tab;
      line_height = std::max(line_height, height);
      if (x >= width) {
        // A tab reaching the right edge still belongs to the line it ends, so the next line starts
        // just after it.
        line_end(height, position + 1, false, position + 1);
      } else {
        line.marks.emplace_back(position + 1, left + x);
      }
      position += 1;
    } else {
      // Words with the blanks that follow them.
      size_t at = 0;
      const std::u16string& t = run.text;
      while (at < t.size()) {
        size_t end = at;
        while (end < t.size() && t[end] != u' ') ++end;
        while (end < t.size() && t[end] == u' ') ++end;
        Piece piece;
        piece.run = static_cast<int32_t>(ri);
        piece.text = t.substr(at, end - at);
        // The run's own link wins; only without one is the word itself examined for an address.
        piece.link = run.style.link.empty() ? rich_address_in(piece.text) : run.style.link;
        piece.start = position + at;
        int w = font ? canvas.text_width_wide(piece.text.data(), static_cast<int>(piece.text.size())) : 0;
        // The width includes the trailing blanks. At width 100, a word of 40 wraps from x 70 but
        // stays at x 60. Without the x > 0 test, a word wider than the whole line would leave an
        // empty line before it.
        if (x > 0 && x + w > width) line_end(height, piece.start, false, piece.start);
        // The rectangle is at least one pixel wide even for a zero measure, while x advances by
        // the measured width. Its top and bottom are provisional until line_end sets them.
        piece.rect = Rect(left + x, 0, left + x + std::max(w, 1) - 1, height - 1);
        pieces.push_back(std::move(piece));
        x += w;
        line_height = std::max(line_height, height);
        at = end;
      }
      position += t.size();
    }
    if (font) canvas.font_pop();
  }
  // The last line, empty or not, holds the document's end.
  line_end(last_height, position, false, position);
  return line_top;
}

int RichTextControl::do_natural_height_get(int width) {
  return font_units_to_pixels(preferred_height, window() ? window()->host_canvas() : nullptr);
}

void RichTextControl::scroll_top_set(int32_t pixels) {
  Rect area = text_area();
  // The upper limit comes first and zero last, so content shorter than the area, whose limit is
  // negative, ends at 0.
  pixels = std::min(pixels, content_height_ - area.height());
  pixels = std::max(pixels, 0);
  if (pixels == scroll_top_) return;
  scroll_top_ = pixels;
  scrollbar.position_set(pixels, false);
  invalidate();
}

void RichTextControl::notice_scrollbar_changed(Scrollbar* bar) {
  if (bar == &scrollbar) scroll_top_set(scrollbar.position);
}

bool RichTextControl::vwheel(const MouseEvent& event, double amount) {
  int step = std::max(1, font_units_to_pixels(3.0, window() ? window()->host_canvas() : nullptr));
  // A turn towards the user (a positive amount) scrolls down.
  scroll_top_set(scroll_top_ + (amount > 0 ? step : -step));
  return true;
}

// ---- Painting ----

void RichTextControl::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  if (r.is_empty()) return;
  // Catches a document set or edited while relayout() could not lay it out.
  if (laid_width_ < 0) layout(canvas);
  Rect back = r;
  if (scrollbar.is_displayed()) back.right = scrollbar.rect_get().left - 1;
  canvas.rect_fill_framed(back, Color::from_rgb(255, 255, 255), text_color_get(), border_px());
  canvas.transparent_set(true);
  Rect area = text_area();
  Rect clip = area;
  clip.top = r.top + border_px();
  clip.bottom = r.bottom - border_px();
  const int32_t selected_first = selection_first();
  const int32_t selected_last = selection_last();
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& piece = pieces_[i];
    // Pieces keep document coordinates; the area's top and the scroll offset turn them into window
    // coordinates here, so scrolling needs no new layout.
    const int top = area.top + piece.rect.top - scroll_top_;
    const int bottom = area.top + piece.rect.bottom - scroll_top_;
    if (bottom < clip.top || top > clip.bottom) continue;
    const auto index = static_cast<int32_t>(i);
    if (index >= selected_first && index <= selected_last && selected_first >= 0) {
      Rect mark(piece.rect.left, std::max(top, clip.top), piece.rect.right, std::min(bottom, clip.bottom));
      canvas.rect_fill(mark, kRichSelectionColor);
    }
    piece_draw(canvas, piece, piece.rect.left, top, clip);
  }
  // The caret of an editable control with the focus.
  const Rect caret = caret_rect();
  if (!caret.is_empty() && has_focus()) {
    Rect shown = caret;
    shown.intersect(clip);
    if (!shown.is_empty()) canvas.rect_fill(shown, Color::from_rgb(0, 0, 0));
  }
}

// Draws one word for both the screen and the printer. The piece must come from a layout of the
// current document_, since it names its run by index.
void RichTextControl::piece_draw(Canvas& canvas, const Piece& piece, int32_t x, int32_t y, const Rect& clip) const {
  const RtfRun& run = document_.runs[static_cast<size_t>(piece.run)];
  FontData* font = run_font_push(canvas, run, !piece.link.empty(), false);
  if (!font) return;
  // A value above 0xFFFFFF means the run names no colour: it is drawn black, or in the link colour
  // if the word is a link. A link with a colour of its own keeps it.
  uint32_t color = run.style.color <= 0xFFFFFF ? run.style.color : 0;
  if (!piece.link.empty() && run.style.color > 0xFFFFFF) color = kRichLinkColor;
  canvas.text_color_set(color);
  canvas.text_out_clipped_wide(x, y, piece.text.data(), clip, 0, static_cast<int>(piece.text.size()), nullptr);
  canvas.font_pop();
}

// ---- Links ----

std::u16string RichTextControl::link_at(Point point) const {
  Rect area = text_area();
  // Words scrolled out of view still have rectangles, so points outside the visible area are
  // refused before the search.
  if (!area.contains_point(point)) return std::u16string();
  for (const Piece& piece : pieces_) {
    Rect at = piece.rect;
    at.offset(0, area.top - scroll_top_);
    if (at.contains_point(point)) return piece.link;
  }
  return std::u16string();
}

bool RichTextControl::left_click(const MouseEvent& event) {
  std::u16string link = link_at(event.point);
  if (link.empty()) return false;
  // Only what the controls' "Visit" opens: web and mail addresses, as one
  // argument to the desktop's opener.
  url_visit_text(link);
  return true;
}

bool RichTextControl::cursor_for_point(Point point) {
  cursor_set(link_at(point).empty() ? ControlCursor::Arrow : ControlCursor::Hand);
  return cursor_apply();
}

// ---- The menu ----

bool RichTextControl::context_menu_build(Control* origin, int x, int y) {
  if (read_only) {
    context_menu().item_add("Copy", kCommandRichCopy, nullptr, MenuOptionFlag::None);
    context_menu().item_add("Print", kCommandRichPrint, nullptr, MenuOptionFlag::None);
    context_menu().item_add("Save as", kCommandRichSaveAs, nullptr, MenuOptionFlag::None);
  }
  return Control::context_menu_build(origin, x, y);
}

bool RichTextControl::command_dispatch(int32_t id) {
  switch (id) {
    case kCommandRichCopy: copy(); return true;
    case kCommandRichPrint: print(); return true;
    case kCommandRichSaveAs: save_as(); return true;
  }
  return Control::command_dispatch(id);
}

// A selection is copied as plain text only; without one the whole document goes out as text and
// also as RTF. The result tells only whether the text was placed, and Ctrl+X erases the selection
// only when it is true.
bool RichTextControl::copy() {
  if (!window()) return false;
  String text;
  if (has_selection()) {
    // The selected words as text.
    const std::u16string selected = selected_text();
    if (!selected.empty()) text.assign_wide(selected.data(), static_cast<int>(selected.size()));
    return window()->host_clipboard_text_set(text);
  }
  value_text_get(text);
  bool done = window()->host_clipboard_text_set(text);
  const std::string current = rtf();
  if (!current.empty()) {
    String bytes;
    bytes.assign(current.data(), static_cast<int>(current.size()));
    window()->host_clipboard_data_set("text/rtf", bytes);
  }
  return done;
}

void RichTextControl::save_as() {
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  // An empty document is not saved.
  if (!owner || (modified_ ? document_.runs.empty() : source_.empty())) return;
  // Labels and patterns alternate, each ended by a null; the literal's own terminator adds the
  // second null that closes the list.
  static const char16_t kFilter[] = u"Rich-text documents (*.rtf)\0*.rtf\0All Files (*.*)\0*.*\0";
  // A copy, so a cancelled dialog leaves the remembered path as it was.
  String path = rich_save_path();
  FlagWord<FileDialogFlag> flags = FileDialogFlag::Save;
  if (path.is_empty()) flags.add(FileDialogFlag::Documents);
  // The control may be destroyed while the dialog is open, so this reference is asked before any
  // member is used again.
  ControlRef self(this);
  if (!file_dialog(owner->hwnd(), flags, &path, kFilter, u"rtf", u"Save as") || path.is_empty()) return;
  if (!self.alive()) return;
  // Remembered before writing, so a failed save still offers this path next time.
  rich_save_path() = path;
  save_to(path);
}

bool RichTextControl::save_to(const String& wide_path) {
  const std::string current = rtf();
  String bytes;
  bytes.assign(current.data(), static_cast<int>(current.size()));
  if (file_save_string_w(wide_path.w_str(), bytes) == kFileSuccess) return true;
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  if (WindowBase::is_alive(owner)) {
    String narrow;
    // Code page 65001 is UTF-8, used because the error window takes narrow text.
    wide_string_to_multibyte(path_for_person(wide_path), &narrow, 65001, "?", 0);
    std::string text = "Failed to save the document.\r\n\r\nFile:  ";
    text += narrow.length ? narrow.c_str() : "";
    owner->error_show(text.c_str(), "Save as");
  }
  return false;
}
