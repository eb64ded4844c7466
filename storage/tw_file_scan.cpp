// File's passes over the content: reading and counting lines, the final
// newline, comparing and copying.
#include <cstring>

#include "platform/threads.h"
#include "storage/tw_file.h"
#include "storage/tw_file_private.h"

namespace {

constexpr int kCopyChunk = 16384;
// Also sizes the stack buffer in line_count, so raising it raises that function's stack use.
constexpr int kCompareChunk = 65536;
constexpr int kFirstCompareChunk = 4096;
constexpr int kLineStep = 256;

}  // namespace

// ---- Lines ----

namespace {

// The end of the first line break in [from, to) of text (just after it; CR
// LF and LF CR count as one break), or -1.
int line_break_end(const char* text, int from, int to) {
  for (int i = from; i < to; ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') continue;
    char other = c == '\r' ? '\n' : '\r';
    // A partner at or past to is not seen, so a pair cut by the end of the range looks like a lone
    // break; read_line then checks the next byte itself.
    if (i + 1 < to && text[i + 1] == other) return i + 2;
    return i + 1;
  }
  return -1;
}

}  // namespace

// Appends to line, so a caller that wants one line at a time empties it first. The break stays in
// the text, and at most max bytes are added. Reads overshoot and step back: with 300 characters
// and CR LF in a longer file, the second read of 256 finds the end at 302 and goes back 512 - 302
// = 210 bytes. Running out of max or of file without a break still returns true.
bool File::read_line(String* line, int max) {
  int64_t remaining = size64() - position64();
  if (remaining <= 0) return false;
  for (;;) {
    int64_t step = max < kLineStep ? max : kLineStep;
    if (remaining < step) step = remaining;
    if (step <= 0) return true;
    int n = static_cast<int>(step);
    int start = line->length;
    if (!line->set_length_nothrow(start + n)) return false;
    if (!read_exact(line->data + start, n)) {
      line->set_length(start);
      return false;
    }
    int end = line_break_end(line->data, start, start + n);
    if (end >= 0) {
      int extra = start + n - end;
      if (extra > 0) {
        line->set_length(end);
        skip(-extra);
      } else if (n == kLineStep && max > kLineStep && remaining > kLineStep && end == start + n &&
                 (end - start == 1 || (line->data[end - 2] != '\r' && line->data[end - 2] != '\n'))) {
        // A lone CR or LF ends the chunk: its partner may open the next one.
        char last = line->data[end - 1];
        int next = read_byte();
        if (next >= 0) {
          if ((last == '\r' && next == '\n') || (last == '\n' && next == '\r')) {
            line->append_char(static_cast<char>(next));
          } else {
            // A byte that is no partner belongs to the next line, so it is given back.
            skip(-1);
          }
        }
      }
      return true;
    }
    max -= n;
    remaining -= n;
  }
}

// Counts the breaks, plus one for a last line without a break: a, CR LF, b gives 2, while a, CR LF
// gives 1. An empty file or a lone byte order mark gives 0. The caller's position is put back at
// the end.
int File::line_count() {
  if (!memory_mode_ && !handle_valid(handle_)) return -1;
  int64_t saved = position64();
  seek(0);
  unsigned char mark[2];
  int unit = 1;
  bool big_endian = false;
  bool marked =
      read_some(mark, 2) == 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF));
  if (marked) {
    unit = 2;
    big_endian = mark[0] == 0xFE;
  } else {
    seek(0);
  }

  // Scanned in large reads; a CR swallows a following LF and an LF a
  // following CR, so each pair counts once.
  int breaks = 0;
  bool any = false;
  bool last_break = false;
  // Lives outside the read loop, so a pair split between two reads still counts once.
  int swallow = -1;
  unsigned char chunk[kCompareChunk];
  int carry = 0;  // a half unit left from the previous read
  for (;;) {
    int got = read_some(chunk + carry, static_cast<int>(sizeof chunk) - carry);
    if (got <= 0) break;
    int total = carry + got;
    int usable = total - total % unit;
    for (int i = 0; i < usable; i += unit) {
      int u = unit == 1 ? chunk[i] : big_endian ? (chunk[i] << 8) | chunk[i + 1] : chunk[i] | (chunk[i + 1] << 8);
      any = true;
      if (u == swallow) {
        swallow = -1;
        continue;
      }
      swallow = -1;
      if (u == '\r' || u == '\n') {
        ++breaks;
        swallow = u == '\r' ? '\n' : '\r';
        last_break = true;
      } else {
        last_break = false;
      }
    }
    // In UTF-16 a read can end on half a unit; that byte moves to the front and is joined with the
    // next read.
    carry = total - usable;
    if (carry) chunk[0] = chunk[usable];
  }
  seek64(saved);
  if (!any) return 0;
  return breaks + (last_break ? 0 : 1);
}

// When the seek back fails there is no last byte to check, and the call succeeds without writing.
// The position is not restored.
bool File::ensure_final_newline() {
  if (!seek_from_end(-1)) return true;
  int last = read_byte();
  if (last == '\r' || last == '\n') return true;
  if (!seek_from_end(0)) return false;
  return write("\r\n", 2);
}

bool File::ensure_final_newline_utf16le() {
  if (!seek_from_end(-2)) return true;
  int last = read_wchar();
  // 0xFEFF is the byte order mark: a file that holds nothing else counts as empty and gets no
  // break.
  if (last == 0x0D || last == 0x0A || last == 0xFEFF) return true;
  if (!seek_from_end(0)) return false;
  // The length is given because the text contains zero bytes.
  return write("\r\0\n\0", 4);
}

bool File::ensure_final_newline_utf16be() {
  if (!seek_from_end(-2)) return true;
  int last = read_wchar();  // the unit as stored, read little-endian
  // A big-endian CR is stored as 00 0D and reads as 0x0D00 here; the mark FE FF likewise reads as
  // 0xFFFE.
  if (last == 0x0D00 || last == 0x0A00 || last == 0xFFFE) return true;
  if (!seek_from_end(0)) return false;
  return write("\0\r\0\n", 4);
}

// ---- Comparing and copying ----

bool File::content_equals(const void* bytes, int n) {
  if (n < 0 || size64() != n) return false;
  if (n == 0) return true;
  if (!bytes) return false;
  int64_t saved = position64();
  if (!seek(0)) return false;
  String buffer;
  if (!buffer.set_length_nothrow(n < kCompareChunk ? n : kCompareChunk)) return false;
  const char* p = static_cast<const char*>(bytes);
  bool equal = true;
  int done = 0;
  // The first step is small, so contents that differ early cost one short read. 70000 bytes are
  // compared in steps of 4096, 65536 and 368.
  int limit = kFirstCompareChunk;
  while (done < n) {
    int step = n - done < limit ? n - done : limit;
    if (!read_exact(buffer.data, step) || memcmp(buffer.data, p + done, static_cast<size_t>(step)) != 0) {
      equal = false;
      break;
    }
    done += step;
    limit = kCompareChunk;
  }
  seek64(saved);
  return equal;
}

// Writes at dest's current position and leaves both positions moved. A failure part way leaves in
// dest what was already written.
bool File::copy_to(File* dest, int64_t offset, int64_t count, String* buffer) {
  if (!dest || dest == this) return false;
  if (!memory_mode_ && !handle_valid(handle_)) return false;
  if (!dest->memory_mode_ && !handle_valid(dest->handle_)) return false;
  if (!dest->write_allowed_ || offset < 0) return false;
  int64_t size = size64();
  if (size < 0) return false;
  // The subtraction avoids an overflow of offset + count. Size 100, offset 90 and count 50 leave
  // 10; an offset past the end makes count negative, which succeeds with nothing copied.
  if (count > size - offset) count = size - offset;
  if (count <= 0) return true;
  if (!seek64(offset)) return false;
  String local;
  String* chunk = buffer ? buffer : &local;
  // A caller's buffer gets the full size so that it can serve later copies; the local one is no
  // larger than the data.
  int chunk_size = buffer ? kCopyChunk : static_cast<int>(count < kCopyChunk ? count : kCopyChunk);
  if (!chunk->set_length_nothrow(chunk_size)) return false;
  while (count > 0) {
    int step = static_cast<int>(count < chunk_size ? count : chunk_size);
    if (!read_checked(chunk->data, step)) return false;
    if (!dest->write(chunk->data, step)) return false;
    count -= step;
  }
  return true;
}

bool File::contents_equal(File* other, ProgressCallback callback, void* user) {
  if (!other) return false;
  if (!memory_mode_ && !handle_valid(handle_)) return false;
  if (other == this) return true;  // one position cannot serve both sides
  if (!other->memory_mode_ && !handle_valid(other->handle_)) return false;
  int64_t size = size64();
  if (size < 0 || size != other->size64()) return false;
  int64_t saved = position64(), other_saved = other->position64();
  bool equal = seek(0) && other->seek(0);
  String a, b;
  if (equal && size > 0) {
    int chunk = static_cast<int>(size < kCompareChunk ? size : kCompareChunk);
    equal = a.set_length_nothrow(chunk) && b.set_length_nothrow(chunk);
    DWORD last_report = GetTickCount();
    int64_t done = 0;
    while (equal && done < size) {
      int step = static_cast<int>(size - done < chunk ? size - done : chunk);
      if (!read_exact(a.data, step) || !other->read_exact(b.data, step) ||
          memcmp(a.data, b.data, static_cast<size_t>(step)) != 0) {
        equal = false;
        break;
      }
      done += step;
      if (callback) {
        DWORD now = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0xC0 is
        // 208 ms.
        if (now - last_report >= 200) {
          last_report = now;
          // A true return cancels, and the result is then false, just as for different contents.
          if (callback(done, size, nullptr, user)) equal = false;
        }
      }
    }
  }
  seek64(saved);
  other->seek64(other_saved);
  return equal;
}
