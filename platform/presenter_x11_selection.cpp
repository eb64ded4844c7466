// Selection answers and XDND messages of other programs (see
// presenter_x11_selection.h).
#include "platform/presenter_x11_selection.h"

#include <cstring>

#include "platform/text_units.h"

namespace {

constexpr size_t kSelectionAtomsMost = 4096;

}  // namespace

const char* const kSelectionTextTargets[4] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain;charset=utf-16",
                                              "STRING"};

std::vector<unsigned long> selection_atoms_parse(int format, const std::string& bytes) {
  std::vector<unsigned long> out;
  if (format != 32) return out;
  // The cap counts the atoms kept, so None entries don't use it up. A trailing piece shorter than
  // a long is dropped: with 8-byte longs, 20 bytes give two items.
  for (size_t i = 0; i + sizeof(long) <= bytes.size() && out.size() < kSelectionAtomsMost; i += sizeof(long)) {
    long value;
    // Copied out because the string's bytes need not be aligned for a long.
    std::memcpy(&value, bytes.data() + i, sizeof(long));
    // Atoms are 29-bit numbers; a long carries one in its low 32 bits.
    unsigned long atom = static_cast<unsigned long>(value) & 0xFFFFFFFFul;
    if (atom != 0) out.push_back(atom);
  }
  return out;
}

SelectionReply::Step SelectionReply::first(unsigned long type, int format, const std::string& data) {
  if (type == 0) return kFailed;
  if (type == incr_ && incr_ != 0) {
    // The size announced is only a lower bound: nothing is taken on its word.
    incremental_ = true;
    // type_ stays 0 here, which part() takes to mean that no part has set the type yet.
    return kMore;
  }
  if (data.size() > limit_) return kFailed;
  type_ = type;
  format_ = format;
  data_ = data;
  return kDone;
}

SelectionReply::Step SelectionReply::part(unsigned long type, int format, const std::string& data) {
  // Takes parts only after first() has seen INCR; once over_ is set by the end or a failure, every
  // later part fails.
  if (!incremental_ || over_) return kFailed;
  if (type == 0) {
    over_ = true;
    return kFailed;
  }
  if (data.empty()) {
    over_ = true;
    // A transfer that ends without any data still gets a type, that of the empty property; format_
    // stays 0.
    if (type_ == 0) type_ = type;
    return kDone;
  }
  if (type_ == 0) {
    type_ = type;
    format_ = format;
  } else if (type != type_ || format != format_) {
    over_ = true;
    return kFailed;
  }
  // data_ never outgrows limit_, so the subtraction can't wrap, as a sum of sizes could. With a
  // limit of 10 and 8 bytes held, a part of 2 fits and one of 3 fails.
  if (data.size() > limit_ - data_.size()) {
    over_ = true;
    data_.clear();
    return kFailed;
  }
  data_ += data;
  return kMore;
}

bool selection_text_decode(const std::string& type_name, const std::string& bytes, std::u16string* out) {
  out->clear();
  if (type_name == "UTF8_STRING" || type_name == "text/plain;charset=utf-8") {
    // Cutting before decoding is sound because in UTF-8 a zero byte occurs only as the zero
    // character.
    size_t end = bytes.find('\0');
    *out = platform_text::from_utf8(end == std::string::npos ? bytes : bytes.substr(0, end));
    return true;
  }
  if (type_name == "STRING") {
    // Latin-1 values equal the first 256 code points, so widening is enough; the unsigned type
    // keeps 0xE9 from becoming 0xFFE9.
    for (unsigned char c : bytes) {
      if (c == 0) break;
      out->push_back(c);
    }
    return true;
  }
  if (type_name == "text/plain;charset=utf-16") {
    size_t i = 0;
    bool big_endian = false;
    if (bytes.size() >= 2) {
      unsigned char a = static_cast<unsigned char>(bytes[0]), b = static_cast<unsigned char>(bytes[1]);
      if (a == 0xFE && b == 0xFF) {
        big_endian = true;
        i = 2;
      } else if (a == 0xFF && b == 0xFE) {
        i = 2;
      }
    }
    for (; i + 1 < bytes.size(); i += 2) {
      unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      // The bytes 20 AC give U+20AC in big-endian order and U+AC20 in little-endian.
      char16_t c = big_endian ? static_cast<char16_t>(a << 8 | b) : static_cast<char16_t>(b << 8 | a);
      if (c == 0) break;
      out->push_back(c);
    }
    return true;
  }
  return false;
}

// Fields that a kind doesn't carry keep their defaults.
XdndMessage xdnd_message_parse(XdndKind kind, const long (&data)[5]) {
  XdndMessage m;
  m.kind = kind;
  m.source = static_cast<unsigned long>(data[0]) & 0xFFFFFFFFul;
  switch (kind) {
    case XdndKind::kEnter: {
      unsigned long flags = static_cast<unsigned long>(data[1]);
      // Flags of 0x05000001 give version 5 with more_types set.
      m.version = static_cast<int>((flags >> 24) & 0xFF);
      m.more_types = (flags & 1) != 0;
      for (int i = 2; i < 5; ++i) {
        unsigned long atom = static_cast<unsigned long>(data[i]) & 0xFFFFFFFFul;
        if (atom) m.types.push_back(atom);
      }
      break;
    }
    case XdndKind::kPosition: {
      unsigned long at = static_cast<unsigned long>(data[2]);
      // One item packs both coordinates, x in the high half: 0x0780012C is x 1920, y 300.
      m.x = static_cast<int>((at >> 16) & 0xFFFF);
      m.y = static_cast<int>(at & 0xFFFF);
      m.time = static_cast<unsigned long>(data[3]) & 0xFFFFFFFFul;
      m.action = static_cast<unsigned long>(data[4]) & 0xFFFFFFFFul;
      break;
    }
    // The time is in item 2 here, but in item 3 of a position message.
    case XdndKind::kDrop: m.time = static_cast<unsigned long>(data[2]) & 0xFFFFFFFFul; break;
    case XdndKind::kLeave: break;
    case XdndKind::kStatus:
      m.accepted = (data[1] & 1) != 0;
      m.action = static_cast<unsigned long>(data[4]) & 0xFFFFFFFFul;
      break;
    case XdndKind::kFinished:
      m.accepted = (data[1] & 1) != 0;
      m.action = static_cast<unsigned long>(data[2]) & 0xFFFFFFFFul;
      break;
  }
  return m;
}
