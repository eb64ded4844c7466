// The clipboard inspector's panes and window.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controls/button/tw_button.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_varstore.h"
#include "core/tw_vector.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_image.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_clipboard.h"
#include "system/tw_drag.h"
#include "system/tw_locale.h"
#include "tools/clipboard/tw_clipboard_inspector.h"
#include "tools/pickers/tw_image_preview.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// Lists the formats on the clipboard and shows the data of the focused one in a single view: text,
// picture, rich text, table or hex dump. A refresh refills the list and picks an entry. A focus
// move in the list travels through the panes back to the window, where format_show reads the
// bytes, cuts them for the views that have a limit, decodes them and switches the view. A drop on
// the list puts copied data in the clipboard's place until the next refresh. The showing_ and
// refreshing_ flags hold back the list's events while it is refilled, so they must be lowered
// before the closing format_show.
ClipboardInspectorHook g_inspector_hook = nullptr;

// The bytes of a format (at most the platform's own limit).
String format_data(uint32_t format) {
  String data;
  clipboard_data_get(&data, format);
  return data;
}

// The code page of the clipboard's locale, 0 without one.
int32_t clipboard_code_page() {
  if (!clipboard_format_available(kClipLocale)) return 0;
  String data = format_data(kClipLocale);
  // The locale is a 4-byte number, so shorter data cannot fill it. The 0 returned here, as without
  // a locale, makes format_show fall back on code page 1252.
  if (data.length < 4) return 0;
  uint32_t locale = 0;
  std::memcpy(&locale, data.data, 4);
  return locale_info_get(kLocaleInfoDefaultAnsiCodePage, locale).to_int();
}

String with_group_digits(int64_t n) {
  String digits;
  digits.append_int64(n);
  String out;
  for (int i = 0; i < digits.length; ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three. For 1048576 that
    // is before index 1 (six left) and index 4 (three left), which gives 1,048,576.
    if (i > 0 && (digits.length - i) % 3 == 0) out.append_char(',');
    out.append_char(digits.data[i]);
  }
  return out;
}

}  // namespace

// ---- The picture pane ----

ClipboardPictureView::ClipboardPictureView() { transparent_set(false); }

// The bitmap is moved out of the caller's variable, which must not be counted on afterwards. An
// empty bitmap is a valid argument: it clears the picture and leaves no average colour. The zoom
// of the previous picture is not carried over.
void ClipboardPictureView::picture_take(Bitmap& bitmap) {
  picture = std::move(bitmap);
  average = picture.is_empty() ? Color::none() : preview_average_color(picture);
  zoom = 1.0;
  invalidate();
}

void ClipboardPictureView::zoom_set(double value) {
  // The wheel passes its sums here unchecked, so this clamp is what keeps the zoom positive and
  // bounded.
  zoom = std::clamp(value, 0.1, 100.0);
  invalidate();
}

void ClipboardPictureView::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  Color fill = background_color_get();
  // Without a background colour of its own the pane fills nothing before the picture is painted.
  if (!fill.is_none()) canvas.rect_fill(r, fill);
  preview_picture_paint(canvas, r, picture, zoom, average, text_color_get(), font_units_to_pixels(1.0, &canvas));
}

// Steps are added, not multiplied: an amount of 1 takes zoom 1.0 to 1.1, and an amount of -1 at
// 0.1 stays at 0.1 through the clamp in zoom_set.
void ClipboardPictureView::zoom_step(double amount) {
  // A backward turn enlarges.
  zoom_set(zoom + 0.1 * amount);
  // The window is asked to lay out the panes again. The cast gives null in any other kind of
  // window, and then just the zoom changes.
  if (auto* inspector = dynamic_cast<ClipboardInspector*>(window())) inspector->picture_zoom_changed();
}

bool ClipboardPictureView::vwheel(const MouseEvent& event, double amount) {
  zoom_step(amount);
  return true;
}

// ---- The format list ----

bool ClipboardFormatList::drag_over(DropEvent& event) {
  // Refusing here when there is no data or the list is unusable matches the tests in drop, so the
  // pointer does not promise a drop that would be turned down.
  if (!is_usable() || !event.data) return false;
  event.effect_set(DROPEFFECT_COPY);
  return true;
}

bool ClipboardFormatList::drop(DropEvent& event) {
  auto* inspector = dynamic_cast<ClipboardInspector*>(window());
  if (!inspector || !is_usable() || !event.data) return false;
  // The bytes are copied inside this call, before the drop is reported as done.
  inspector->drop_hold(event);
  event.effect_set(DROPEFFECT_COPY);
  return true;
}

// ---- The panes ----

ClipboardPanes::ClipboardPanes() {
  transparent_set(true);
  focusable_set(false);
  list.focusable_set(true);
  list.compact_spacing_set();
  splitter.fraction = 0.28;
  text.edit_options.add(EditOption::MultiLine | EditOption::ReadOnly);
  text.text_width_set(TextWidth::Wide);
  text.focusable_set(true);
  // Rich text is shown, never edited: its menu offers Copy, Print and Save
  // as.
  rich.read_only = true;
  table.imports().mode_set(2);
  // Rows are picked several at a time (to copy them); the row button offers
  // the table's menu.
  table.selection_mode_set(TableSelection::MultipleRows);
  table.row_button_add();
  // The parts are members of this object, not separate allocations. The same eight appear in the
  // destructor and in window_attach_after, so a part added here belongs in those lists too.
  for (Control* part : std::initializer_list<Control*>{&list, &splitter, &text, &picture, &hex, &table, &rich, &note}) {
    part->options2_set(ControlOption2::PartOfOwner, true);
    subcontrol_add(part);
  }
  list.options_set(ControlOption::FocusLookStaysHere | ControlOption::IndependentlyFocusable, true);
  text.options_set(ControlOption::FocusLookStaysHere | ControlOption::IndependentlyFocusable, true);
}

ClipboardPanes::~ClipboardPanes() {
  for (Control* part : std::initializer_list<Control*>{&list, &splitter, &text, &picture, &hex, &table, &rich, &note}) {
    // The parts are members and are destroyed after this body, so they are taken off the window
    // first.
    part->window_set(nullptr);
  }
}

int ClipboardPanes::window_attach_after(ControlHost* host) {
  for (Control* part : std::initializer_list<Control*>{&list, &splitter, &text, &picture, &hex, &table, &rich, &note}) {
    // The parts follow the panes onto the window; do_relayout does nothing until there is one.
    part->window_set(host);
  }
  return 1;
}

Control* ClipboardPanes::view_control() {
  switch (view_) {
    case ClipboardView::Picture: return &picture;
    case ClipboardView::RichText: return &rich;
    case ClipboardView::Table: return &table;
    case ClipboardView::Hex: return &hex;
    case ClipboardView::Text: break;
  }
  return &text;
}

void ClipboardPanes::view_set(ClipboardView view) {
  // Only the choice is stored here. do_relayout hides the other views and places the chosen one,
  // so content is best set before this call.
  view_ = view;
  relayout();
}

void ClipboardPanes::note_set(const String& text_of_note) {
  // The flag decides whether do_relayout gives the note a strip, so showing or hiding it changes
  // the height of the view and needs a new layout.
  note_shown_ = text_of_note.length > 0;
  note.text_set(text_of_note.length ? text_of_note.c_str() : "");
  relayout();
}

void ClipboardPanes::do_relayout() {
  Rect r = rect_get();
  inner_rect_set(r);
  // The rectangle is recorded even when the panes are hidden or have no window, but no part is
  // placed then.
  if (!is_displayed() || !window()) return;
  // The bar takes at least one pixel, and a width smaller than the bar counts as no space instead
  // of a negative one.
  const int bar = std::max(splitter.natural_width_get(), 1);
  const int available = std::max(0, r.width() - bar);
  Rect first = r, middle = r, rest = r;
  // Right edges are inclusive, hence the -1 and +1 steps. With left 0, width 1010, a bar of 10 and
  // fraction 0.28, the list covers 0 to 279, the bar 280 to 289 and the view 290 to 1009.
  first.right = r.left + static_cast<int>(available * splitter.fraction) - 1;
  middle.left = first.right + 1;
  middle.right = middle.left + bar - 1;
  rest.left = middle.right + 1;
  splitter.length = r.width();
  list.rect_set(first);
  splitter.rect_set(middle);
  list.display_set(true);
  splitter.display_set(true);
  // The note takes its height for the given width off the top of the view's area, and the view
  // starts on the pixel below it.
  if (note_shown_) {
    Rect line = rest;
    line.bottom = line.top + note.natural_height_get(rest.width()) - 1;
    note.rect_set(line);
    rest.top = line.bottom + 1;
  }
  note.display_set(note_shown_);
  Control* shown = view_control();
  // The views share one area, so the four others are hidden before the chosen one is placed and
  // displayed.
  for (Control* view : std::initializer_list<Control*>{&text, &picture, &hex, &table, &rich}) {
    if (view == shown) continue;
    view->display_set(false);
  }
  shown->rect_set(rest);
  shown->display_set(true);
  list.relayout();
  shown->relayout();
}

bool ClipboardPanes::vwheel(const MouseEvent& event, double amount) {
  // Left of the bar's right edge, or with another view shown, the wheel is reported as not
  // handled.
  if (view_ != ClipboardView::Picture || event.point.x <= splitter.rect_get().right) return false;
  picture.zoom_step(amount);
  return true;
}

int ClipboardPanes::do_natural_height_get(int width) {
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  // The height is a fixed 20 font units. The layout flags given when the panes are added to the
  // form let the row grow beyond it.
  return font_units_to_pixels(20.0, canvas);
}

bool ClipboardPanes::query_list_event(Control* source, int32_t event) {
  // The list's focus moved (by a key, a click or a choice in code).
  if (source != &list) return false;
  // The kind of event is not looked at: whatever the list reports leads to a show. Events caused
  // by refilling the list end in format_show's guard. The result stays false, so the event is not
  // claimed here.
  if (auto* inspector = dynamic_cast<ClipboardInspector*>(window())) inspector->format_show();
  return false;
}

// ---- The window ----

ClipboardInspector::ClipboardInspector() {
  title_set("Clipboard Inspector");
  settings_section = "ClipboardInspector";
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options;
  icon_set(&g_picture_clipboard_inspect);
  size_fraction_set(0.8);
  // Escape closes it, as Ctrl+F4 does.
  state_words().flags2 |= kState2EscCloses;
  // The formats Windows programs register, so that they have numbers here.
  clipboard_format_rtf_get();
  clipboard_format_rtf_plain_get();
  clipboard_format_csv_get();
  clipboard_format_html_get();
  clipboard_format_xml_spreadsheet_get();
  // The form receives this pointer; the member is kept as a shortcut to the same object, and
  // nearly every method uses it without a null test.
  panes = new ClipboardPanes();
  form.add(panes, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  form.focus_control = &panes->list;
}

// The controls are cleared in the destructor's body, while held_ and the flags still exist for any
// list event that reaches format_show on the way.
ClipboardInspector::~ClipboardInspector() { dialog_clear(); }

uint32_t ClipboardInspector::format_selected() const {
  const int32_t index = panes->list.focus_get();
  // The focus can be -1 or lie outside the entries, for instance with an empty list. That gives 0,
  // which the rest of the class reads as no format.
  if (index < 0 || index >= static_cast<int32_t>(panes->list.entries.size())) return 0;
  return static_cast<uint32_t>(panes->list.entries[static_cast<size_t>(index)].data);
}

bool ClipboardInspector::format_select(uint32_t format) {
  // Entries carry the format number as a signed value, so the lookup uses the same cast as
  // entry_add, and format_selected casts it back.
  const int32_t index = panes->list.index_of_data(static_cast<int32_t>(format));
  if (index < 0) return false;
  // A move of the list's focus shows the format; the one already focused
  // is shown again.
  if (!panes->list.focus_set(index, Listbox::kReasonSelectAll, ListFocusFlag::None)) format_show();
  return true;
}

void ClipboardInspector::refresh() {
  // A call that arrives while the list is being refilled is dropped, and the refill already
  // running completes the work.
  if (refreshing_) return;
  refreshing_ = true;
  ++refreshes_;
  // This must be read before the list is cleared. When dropped data was listed, its selection is
  // not carried over to the clipboard.
  const uint32_t before = holding_ ? 0 : format_selected();
  // A dropped object is let go: the clipboard is shown again.
  holding_ = false;
  held_.clear();
  panes->list.clear();
  PointerVector<uint32_t> listed;
  clipboard_formats_enumerate(&listed);
  std::vector<uint32_t> formats(static_cast<size_t>(listed.count));
  // An empty enumeration copies nothing, since data() of an empty vector may be null.
  if (listed.count > 0) listed.copy_to(formats.data());
  for (const uint32_t format : formats) {
    String name = clipboard_format_display_name(format);
    panes->list.entry_add(name.c_str(), static_cast<int32_t>(format), nullptr, ListAddFlag::None);
  }
  // The first of these that is listed wins. With nothing chosen before and only kClipText and
  // kClipUnicodeText on the clipboard, the Unicode text is taken, as it comes earlier here.
  const uint32_t preferred[] = {before,
                                kClipDib,
                                clipboard_format_csv_get(),
                                kClipHdrop,
                                clipboard_format_rtf_get(),
                                clipboard_format_html_get(),
                                clipboard_format_xml_spreadsheet_get(),
                                kClipUnicodeText,
                                kClipText};
  int32_t chosen = -1;
  for (uint32_t format : preferred) {
    // 0 stands for no earlier choice and must not be searched for.
    if (format == 0) continue;
    chosen = panes->list.index_of_data(static_cast<int32_t>(format));
    if (chosen >= 0) break;
  }
  // With none of the preferred formats listed, the first entry is taken; an empty list leaves
  // nothing focused.
  if (chosen < 0 && !panes->list.entries.empty()) chosen = 0;
  if (chosen >= 0) panes->list.focus_set(chosen, Listbox::kReasonSelectAll, ListFocusFlag::None);
  // The flag goes down before the call, since format_show returns at once while it is set. The
  // focus change above was ignored for that reason, so the data is read once per refresh.
  refreshing_ = false;
  format_show();
}

void ClipboardInspector::bytes_note(int32_t shown, int32_t full_length) {
  String note;
  // Equal lengths leave the note empty, which hides it. With 65536 bytes shown of 200000 it reads
  // "Only the first 65,536 of 200,000 bytes are shown."
  if (shown < full_length) {
    note.append("Only the first ");
    note.append_string(with_group_digits(shown));
    note.append(" of ");
    note.append_string(with_group_digits(full_length));
    note.append(" bytes are shown.");
  }
  panes->note_set(note);
}

void ClipboardInspector::format_show() {
  // Laying out and filling the views may send events that lead back here, so a nested call is
  // dropped. Each way out below has to lower showing_ again, or no format would be shown from then
  // on.
  if (showing_ || refreshing_) return;
  showing_ = true;
  panes->table.reset();
  // The note is cleared up front because some branches below never call bounded and would
  // otherwise keep the text of the format shown before.
  panes->note_set(String());
  const uint32_t format = format_selected();
  if (format == 0) {
    panes->view_set(ClipboardView::Text);
    panes->text.text_set_wide(u"");
    showing_ = false;
    return;
  }
  // Dropped formats are answered from the copies in held_; the clipboard is not read for them.
  if (holding_) {
    held_show(format);
    invalidate();
    showing_ = false;
    return;
  }
  const String name = clipboard_format_display_name(format);
  const ClipboardView view = clipboard_view_for(format, name);
  String data = format_data(format);
  // The length is taken before any cut, so the note can tell how much there was.
  const int32_t full = data.length;
  // Cuts data in place and sets the note from the length before and after. It has to run before
  // the terminating zeros are dropped, or their loss would be reported as bytes not shown.
  auto bounded = [&](int32_t limit) {
    if (data.length > limit) data.set_length(limit);
    bytes_note(data.length, full);
  };
  // Zeros are removed a whole unit at a time. The UTF-16 bytes 41 00 00 00 lose the last pair and
  // keep 41 00; going byte by byte would also take the high byte of the letter.
  auto trailing_nuls_drop = [&](int32_t unit) {
    while (data.length >= unit && std::all_of(data.data + data.length - unit, data.data + data.length,
                                              [](char c) { return c == 0; })) {
      data.set_length(data.length - unit);
    }
  };
  switch (view) {
    case ClipboardView::Text: {
      String wide;
      if (format == kClipLocale) {
        wide.assign_wide(u"");
        String report = clipboard_locale_report(data);
        multibyte_to_wide(report.data, report.length, &wide, 1252);
      } else if (format == kClipHdrop) {
        std::vector<String> files;
        // The file names come from the host's own call, not from the bytes read above. If it fails
        // the text stays empty.
        if (host_clipboard_files_get(files)) {
          for (size_t i = 0; i < files.size(); ++i) {
            if (i > 0) wide.append_wide(u"\r\n");
            wide.append_string(files[i]);
          }
        }
      } else if (format == kClipUnicodeText) {
        // The limit is kept even so that a cut never splits a UTF-16 unit.
        bounded(kClipboardTextLimit & ~1);
        trailing_nuls_drop(2);
        // An odd last byte is left out by the division. The bytes are copied into real 16-bit
        // units because the byte buffer need not be aligned for them.
        std::u16string units(static_cast<size_t>(data.length / 2), u'\0');
        if (!units.empty()) std::memcpy(units.data(), data.data, units.size() * 2);
        wide.assign_wide(units.data(), static_cast<int>(units.size()));
      } else if (format == kClipText || format == kClipOemText) {
        bounded(kClipboardTextLimit);
        trailing_nuls_drop(1);
        // OEM text is read as code page 437 whatever the clipboard's locale says; plain text
        // follows that locale.
        int32_t code_page = format == kClipOemText ? 437 : clipboard_code_page();
        // Code page 1252 steps in when no locale is given and also when the conversion with the
        // locale's page fails.
        if (code_page <= 0 || !multibyte_to_wide(data.data, data.length, &wide, code_page)) {
          multibyte_to_wide(data.data, data.length, &wide, 1252);
        }
      } else if (name.equals_cstr("HTML Format") || name.equals_cstr("XML Spreadsheet")) {
        bounded(kClipboardTextLimit);
        trailing_nuls_drop(1);
        // Both of these formats are read as UTF-8, code page 65001, without asking for the
        // clipboard's locale.
        multibyte_to_wide(data.data, data.length, &wide, 65001);
      } else {
        bounded(kClipboardTextLimit);
        wide = clipboard_target_text(data.data, data.length);
      }
      panes->view_set(ClipboardView::Text);
      panes->text.text_set_wide(wide.length_wide() ? wide.w_str() : u"");
      break;
    }
    case ClipboardView::Picture: {
      Bitmap bitmap;
      bool read = false;
      // DIB data starts with its header and has no file header, so it needs its own reader.
      // kClipBitmap is a handle and not a run of bytes, so no read is tried and the pane gets an
      // empty picture.
      if (format == kClipDib || format == kClipDibV5) {
        read = bitmap.from_dib_bytes(data.data, data.length);
      } else if (format != kClipBitmap) {
        read = bitmap_load_string(data, &bitmap, 0, 0, 0, nullptr);
      }
      // Whatever a failed read left behind is discarded, so picture_take sees an empty bitmap and
      // sets no average colour.
      if (!read) bitmap = Bitmap();
      panes->picture.picture_take(bitmap);
      panes->view_set(ClipboardView::Picture);
      break;
    }
    case ClipboardView::RichText: {
      bounded(kClipboardTextLimit);
      trailing_nuls_drop(1);
      panes->rich.rtf_set(data.c_str());
      panes->view_set(ClipboardView::RichText);
      break;
    }
    case ClipboardView::Table: {
      bounded(kClipboardTableLimit);
      trailing_nuls_drop(1);
      int32_t code_page = clipboard_code_page();
      // The "text/csv" target is taken as UTF-8 and overrides the locale's code page; other tables
      // use the locale's page, or 1252 without one.
      if (name.equals_cstr("text/csv")) code_page = 65001;
      // The import runs on each focus move, so its flags keep it from asking or reporting
      // anything, and the rows replace the earlier ones.
      panes->table.imports().csv_import_bytes(data,
                                    CsvImportFlag::Quiet | CsvImportFlag::ReplaceRows | CsvImportFlag::NoProgress |
                                        CsvImportFlag::NoCharsetQuestion,
                                    code_page > 0 ? code_page : 1252, 0, nullptr);
      // The columns are marked read-only after the import, when the columns for this data are in
      // place.
      for (int32_t c = 0; c < panes->table.column_count(); ++c) {
        if (TableColumn* column = panes->table.column_get(c)) column->flags.add(ColumnFlag::ReadOnly);
      }
      panes->view_set(ClipboardView::Table);
      break;
    }
    case ClipboardView::Hex: {
      bounded(kClipboardHexLimit);
      panes->hex.data_set(data);
      panes->view_set(ClipboardView::Hex);
      break;
    }
  }
  invalidate();
  showing_ = false;
}

void ClipboardInspector::held_show(uint32_t format) {
  for (const HeldFormat& held : held_) {
    if (held.format != format) continue;
    panes->hex.data_set(held.data);
    // The stored bytes were already cut when the drop was taken, so the note needs the full length
    // saved beside them.
    bytes_note(held.data.length, held.full_length);
    panes->view_set(ClipboardView::Hex);
    return;
  }
  // A format that is not held empties the hex view, so the bytes of the previous one do not stay
  // on display.
  panes->hex.data_set(String());
  panes->view_set(ClipboardView::Hex);
}

void ClipboardInspector::drop_hold(const DropEvent& event) {
  PointerVector<uint32_t> offered;
  event.formats_list(&offered);
  std::vector<uint32_t> formats(static_cast<size_t>(offered.count));
  if (offered.count > 0) offered.copy_to(formats.data());
  held_.clear();
  for (const uint32_t format : formats) {
    HeldFormat held{format, String(), 0};
    // A format whose data cannot be fetched stays in the list with no bytes and a full length of
    // 0, which shows an empty dump without a note.
    if (event.data_get(format, &held.data)) {
      // The full length has to be saved before the cut on the next line.
      held.full_length = held.data.length;
      if (held.data.length > kClipboardHexLimit) held.data.set_length(kClipboardHexLimit);
    }
    held_.push_back(std::move(held));
  }
  // This must be set before format_show runs, since it makes that method read held_ and not the
  // clipboard.
  holding_ = true;
  showing_ = true;  // the refill shows nothing until the first entry is chosen
  panes->list.clear();
  for (const HeldFormat& held : held_) {
    String name = clipboard_format_display_name(held.format);
    panes->list.entry_add(name.c_str(), static_cast<int32_t>(held.format), nullptr, ListAddFlag::None);
  }
  if (!held_.empty()) panes->list.focus_set(0, Listbox::kReasonSelectAll, ListFocusFlag::None);
  showing_ = false;
  // One explicit show follows the refill. If the drop offered no formats the list is empty, and
  // the text view is shown blank.
  format_show();
}

void ClipboardInspector::picture_zoom_changed() {
  panes->relayout();
  invalidate();
}

void ClipboardInspector::listener_start() {
  // A working listener needs no button, and an existing button means an earlier call already added
  // it.
  if (clipboard_listener_add() || refresh_button_) return;
  refresh_button_ = panes->list.feature_button_add("Refresh", kCommandClipboardRefresh, nullptr, FeatureOption::None,
                                                   &g_picture_refresh);
  panes->relayout();
}

void ClipboardInspector::closing() {
  // The copies of a drop are released at closing, before the base class does its part.
  holding_ = false;
  held_.clear();
  ToolDialog::closing();
}

void ClipboardInspector::own_settings_exchange(VarStore& store) {
  panes->splitter.options_exchange_as(store, "Splitter");
  // The present setting goes in as the starting value, so it survives if the store has no entry.
  // It is applied only when reading.
  bool fixed = panes->text.fixed_pitch_get();
  store.bool_exchange("FixedPitch", &fixed);
  if (!store.writing) panes->text.fixed_pitch_set(fixed);
}

void ClipboardInspector::command(int id) {
  if (id == kCommandClipboardRefresh) {
    refresh();
    return;
  }
  ToolDialog::command(id);
}

bool ClipboardInspector::key_down_hook(int32_t key, int32_t flags) {
  // Only F5 without modifiers refreshes; combinations with it go on to the base class.
  if (key == kKeyF5 && flags == 0) {
    refresh();
    return true;
  }
  return ToolDialog::key_down_hook(key, flags);
}

void ClipboardInspector::clipboard_changed() {
  // A burst of changes gives one refresh, a second after the last.
  timer_kill(kCommandClipboardRefresh);
  timer_set(kClipboardChangeDelayMs, kCommandClipboardRefresh);
}

void ClipboardInspector::timer(uint32_t id) {
  if (id != kCommandClipboardRefresh) {
    ToolDialog::timer(id);
    return;
  }
  // The timer would go on firing every second, so it is stopped before the refresh it was set for.
  timer_kill(kCommandClipboardRefresh);
  refresh();
}

void ClipboardInspector::before_loop() {
  // Listening starts before the first listing, so a change that comes between the two still leads
  // to a refresh.
  listener_start();
  refresh();
  if (g_inspector_hook) g_inspector_hook(*this);
  // The hook may have closed or destroyed the window, so the test for life comes before any member
  // is used. Headless there is nobody to close it, and the cancel command keeps the loop from
  // waiting forever.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

ClipboardInspectorHook clipboard_inspector_hook_set(ClipboardInspectorHook hook) {
  // The previous hook is returned so that a caller can put it back later; null switches the hook
  // off.
  ClipboardInspectorHook previous = g_inspector_hook;
  g_inspector_hook = hook;
  return previous;
}

bool clipboard_inspector_open(WindowBase* owner, int command) {
  ClipboardInspector inspector;
  // The window lives on this stack frame, and run returns only once it is closed.
  inspector.run(owner, "Clipboard Inspector");
  return true;
}
