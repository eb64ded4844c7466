/*
 * Implements both ends of an OLE drag. DropTarget turns the system's calls into the hooks
 * drag_entered, drag_over, drag_left and dropped, which share one DropEvent. That event holds the
 * data object from DragEnter until DragLeave or Drop. A drop that the general hook declines is
 * tried as files and then as text. On the other end DropSource decides when the drag ends, and
 * DataObject serves its parts by format.
 */
#include "system/tw_drag.h"

#include <cstring>

#include "core/tw_vector.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "system/tw_clipboard.h"
#include "system/tw_com.h"
#include "system/tw_sound.h"

namespace {

// Bounds the walk, since a foreign enumerator might never report its end.
constexpr int kMaxFormatsWalked = 200;

FORMATETC format_of(uint32_t format) {
  // Accepts global memory or a stream, whichever the source has; -1 asks for the whole content.
  return FORMATETC{static_cast<uint16_t>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM};
}

// Walks the formats the data offer (at most 200) until visit answers true.
template <class Visit>
bool formats_walk(IDataObject* data, Visit visit) {
  if (!data) return false;
  IEnumFORMATETC* formats = nullptr;
  if (FAILED(data->EnumFormatEtc(DATADIR_GET, &formats)) || !formats) return false;
  // DataObject below hands out the same enumerator each time, so without the reset a second walk
  // would begin where the last one stopped.
  formats->Reset();
  bool found = false;
  FORMATETC f;
  ULONG fetched = 0;
  for (int i = 0; i < kMaxFormatsWalked && !found && formats->Next(1, &f, &fetched) == S_OK && fetched == 1; ++i)
    found = visit(static_cast<uint32_t>(f.cfFormat));
  formats->Release();
  return found;
}

// The text cut at its first terminator (a zero byte, or a zero character).
void cut_text(String* text, bool wide) {
  if (!wide) {
    text->keep_range(0, static_cast<int>(strnlen(text->c_str(), text->length)));
    return;
  }
  // Counts whole 16-bit units, so an odd last byte is dropped. Six bytes holding "hi" and a
  // terminator give units 3 and n 2, and 4 bytes are kept.
  int units = text->length / 2, n = 0;
  while (n < units && text->wdata()[n]) ++n;
  text->keep_range(0, n * 2);
}

}  // namespace

// ---- DropEvent ----

DWORD DropEvent::effect_set(DWORD value) {
  if (effect) *effect = value;
  return value;
}

bool DropEvent::data_get(uint32_t format, String* out) const {
  // Emptied first, so that no old data remains when the format cannot be had.
  out->free();
  if (!data) return false;
  FORMATETC f = format_of(format);
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&f, &medium))) return false;
  bool ok = stgmedium_read(&medium, out);
  // The medium belongs to this side after GetData succeeds and is released even when reading it
  // failed.
  ReleaseStgMedium(&medium);
  return ok;
}

bool DropEvent::offers_format(uint32_t format) const {
  // Only the low 16 bits count, because FORMATETC carries no more.
  return formats_walk(data, [format](uint32_t f) { return (f & 0xFFFF) == (format & 0xFFFF); });
}

bool DropEvent::offers_any_format(const Collection<uint32_t>& formats) const {
  return formats_walk(data, [&formats](uint32_t f) {
    CollectionPosition position;
    for (uint32_t* p = formats.first_position(position); p; p = formats.next(position))
      if ((*p & 0xFFFF) == f) return true;
    return false;
  });
}

void DropEvent::formats_list(Collection<uint32_t>* out) const {
  formats_walk(data, [out](uint32_t f) {
    out->add(f);
    // Never satisfied, so the walk goes on to the last format or the limit.
    return false;
  });
}

// ---- DropTarget ----

HRESULT DropTarget::QueryInterface(const IID& iid, void** out) {
  return com_query_interface(static_cast<IDropTarget*>(this), IID_IDropTarget, iid, out);
}

void DropTarget::event_rebuild(IDataObject* data, POINTL point, DWORD* effect) {
  // Borrowed without a reference, which is why DragLeave and Drop set it back to null.
  event.data = data;
  event.x = point.x;
  event.y = point.y;
  event.effect = effect;
}

HRESULT DropTarget::DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  // The right button wins over the middle one. The value is taken only here and kept for the whole
  // drag, because at the drop the button is already up.
  event.button = (key_state & MK_RBUTTON) ? 1 : (key_state & MK_MBUTTON) ? 2 : 0;
  event_rebuild(data, point, effect);
  drag_entered(event);
  return S_OK;
}

HRESULT DropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  // No data means no drag has entered, or it has already left or dropped.
  if (!event.data) return E_NOINTERFACE;
  event.x = point.x;
  event.y = point.y;
  event.effect = effect;
  if (!drag_over(event)) *effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT DropTarget::DragLeave() {
  drag_left();
  event.data = nullptr;
  return S_OK;
}

HRESULT DropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  event_rebuild(data, point, effect);
  bool handled = dropped(event);
  // Files come before text, so a source offering both is taken as files first.
  if (!handled && event.offers_format(CF_HDROP)) {
    String block;
    // The file block begins with a 20-byte header, so a block no longer than that names no file.
    if (event.data_get(CF_HDROP, &block) && block.length > 20) {
      PointerVector<String> names;
      drop_files_to_list(block, &names, kDropFilesWide);
      handled = files_dropped(event, names);
    }
  }
  if (!handled && (event.offers_format(CF_TEXT) || event.offers_format(CF_UNICODETEXT))) {
    String text, wide;
    bool has_text = event.data_get(CF_TEXT, &text);
    bool has_wide = event.data_get(CF_UNICODETEXT, &wide);
    // Cut before converting, so that whatever follows the terminator does not reach the other
    // text.
    cut_text(&text, false);
    cut_text(&wide, true);
    UINT code_page = text_code_page();
    // Only a missing form is converted from the other; when the source gave both, each is passed
    // on as it came. The first call of each pair asks for the length and the second fills the
    // buffer.
    if (!has_text && has_wide) {
      int n = WideCharToMultiByte(code_page, 0, wide.w_str(), wide.length_wide(), nullptr, 0, nullptr, nullptr);
      if (n > 0) WideCharToMultiByte(code_page, 0, wide.w_str(), wide.length_wide(), text.set_length(n), n, nullptr, nullptr);
    } else if (has_text && !has_wide) {
      int n = MultiByteToWideChar(code_page, 0, text.c_str(), text.length, nullptr, 0);
      if (n > 0) MultiByteToWideChar(code_page, 0, text.c_str(), text.length, reinterpret_cast<char16_t*>(wide.set_length(n * 2)), n);
    }
    handled = text_dropped(event, text, wide);
  }
  if (!handled) {
    // Tells the source that nothing was taken, so that it does not treat the drop as a completed
    // move.
    event.effect_set(DROPEFFECT_NONE);
    system_sound_hand_play();
  }
  event.data = nullptr;
  return S_OK;
}

// ---- DropSource ----

HRESULT DropSource::QueryInterface(const IID& iid, void** out) {
  return com_query_interface(static_cast<IDropSource*>(this), IID_IDropSource, iid, out);
}

HRESULT DropSource::QueryContinueDrag(BOOL escape_pressed, DWORD key_state) {
  // Escape is tested first, so it cancels even when the button is released at the same moment.
  if (escape_pressed) {
    cancelled = true;
    if (drag_allowed) *drag_allowed = false;
    return DRAGDROP_S_CANCEL;
  }
  if (!(key_state & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT DropSource::GiveFeedback(DWORD) { return custom_cursor ? S_OK : DRAGDROP_S_USEDEFAULTCURSORS; }

// ---- DataObject ----

HRESULT DataObject::QueryInterface(const IID& iid, void** out) {
  return com_query_interface(static_cast<IDataObject*>(this), IID_IDataObject, iid, out);
}

void DataObject::part_add(uint32_t format, const String& data, bool wide) { parts.push_back({format, data, wide}); }

const OleDataObjectPart* DataObject::part_find(uint32_t format) const {
  // The first match wins when a format was added more than once.
  for (const OleDataObjectPart& p : parts)
    if ((p.format & 0xFFFF) == (format & 0xFFFF)) return &p;
  return nullptr;
}

HRESULT DataObject::GetData(FORMATETC* format, STGMEDIUM* out) {
  // Cleared before any check, so that a failed call leaves an empty medium.
  if (out) out->tymed = 0;
  if (!format || !out) return E_INVALIDARG;
  if (!(format->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM))) return DV_E_TYMED;
  const OleDataObjectPart* part = part_find(format->cfFormat);
  if (!part) return DV_E_FORMATETC;
  String data;
  if (part->format == CF_TEXT) {
    data = part->data;
    // Readers look for a terminator: "hi" goes out as 3 bytes and an empty text as one zero byte.
    if (data.length == 0 || data.data[data.length - 1] != 0) data.append_char(0);
  } else if (part->format == CF_UNICODETEXT) {
    data = part->data;
    if (data.length < 2 || data.wdata()[data.length_wide() - 1] != 0) data.append_wchar(0);
  } else if (part->format == CF_HDROP) {
    // The first field is the offset of the file list, which is the header's own size of 20 bytes;
    // the last tells whether the names are wide.
    uint32_t header[5] = {20, 0, 0, 1, part->wide ? 1u : 0u};
    data.assign(header, sizeof header);
    data.append_string(part->data);
  } else {
    data = part->data;
  }
  out->tymed = format->tymed;
  return stgmedium_set(out, data) ? S_OK : E_FAIL;
}

HRESULT DataObject::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!(format->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM))) return DV_E_TYMED;
  return part_find(format->cfFormat) ? S_OK : DV_E_FORMATETC;
}

HRESULT DataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out) out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT DataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  if (!format || !medium) return E_INVALIDARG;
  // No exception may cross the COM boundary.
  try {
    String data;
    if (!stgmedium_read(medium, &data)) return DV_E_TYMED;
    parts.push_back({format->cfFormat, data, false});
    // Released only after success; on a failure the medium stays with the caller.
    if (release) ReleaseStgMedium(medium);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT DataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  *out = &enumerator_;
  // The enumerator is a member shared by all callers, and this reference is the one the caller
  // releases.
  enumerator_.AddRef();
  return S_OK;
}

HRESULT DataObject::Enumerator::Next(ULONG count, FORMATETC* out, ULONG* fetched) {
  // Set before the early return, so that the caller reads 0 when nothing is handed out.
  if (fetched) *fetched = 0;
  if (!out || count == 0) return S_FALSE;
  ULONG got = 0;
  for (ULONG i = 0; i < count; ++i) {
    uint64_t index = cursor_++;
    if (index >= owner_->parts.size()) break;
    out[got++] = FORMATETC{static_cast<uint16_t>(owner_->parts[index].format), nullptr, DVASPECT_CONTENT, -1,
                           TYMED_HGLOBAL};
  }
  if (fetched) *fetched = got;
  return got ? S_OK : S_FALSE;
}

HRESULT DataObject::Enumerator::Skip(ULONG count) {
  // The cursor may pass the last part; Next then stops at its range check and hands out nothing.
  cursor_ += count;
  return cursor_ >= owner_->parts.size() ? S_FALSE : S_OK;
}
