// What other programs hand us through X selections (the clipboard, the
// data of a drag) and XDND client messages, taken apart without an X
// server: the presenter's clipboard and drop code use these, and so do the
// tests and the fuzz targets, with any bytes. Atoms are plain numbers here
// (0 is None).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most we read from another program in one conversion: 256 MiB. An
// INCR transfer that grows beyond it is given up.
constexpr size_t kSelectionDataLimit = size_t{256} << 20;

// A list of atoms (TARGETS, XdndTypeList) as a property of format 32 holds
// it, each item a long as Xlib hands it: the atoms in order, None left out,
// at most the first 4096. Nothing for another format.
std::vector<unsigned long> selection_atoms_parse(int format, const std::string& bytes);

// One conversion's answer, put together from the owner's first property
// and, for an INCR transfer, the parts that follow it (ICCCM).
class SelectionReply {
 public:
  enum Step { kMore, kDone, kFailed };
  // incr_atom: the display's INCR atom.
  SelectionReply() = default;
  // limit: the most bytes taken in all (tests give a small one).
  explicit SelectionReply(unsigned long incr_atom, size_t limit = kSelectionDataLimit)
      : incr_(incr_atom), limit_(limit) {}
  // The property the owner's answer named (type 0: it gave nothing). kMore
  // when an INCR transfer begins.
  Step first(unsigned long type, int format, const std::string& data);
  // Each property of an INCR transfer; an empty one ends it. Parts of
  // another type than the first, or more than the limit in all, fail it.
  Step part(unsigned long type, int format, const std::string& data);
  const std::string& data() const { return data_; }
  std::string take() { return std::move(data_); }
  unsigned long type() const { return type_; }
  int format() const { return format_; }
  bool incremental() const { return incremental_; }

 private:
  unsigned long incr_ = 0;
  size_t limit_ = kSelectionDataLimit;
  unsigned long type_ = 0;
  int format_ = 0;
  bool incremental_ = false;
  bool over_ = false;
  std::string data_;
};

// The text of an answer by the name of its type: "UTF8_STRING" and
// "text/plain;charset=utf-8" as UTF-8 (bytes that are no UTF-8 become
// U+FFFD), "STRING" as Latin-1, "text/plain;charset=utf-16" as UTF-16 in
// the order its byte-order mark gives (little-endian without one; an odd
// last byte is dropped). The text ends at its first zero character. False
// for any other type (an image, a file list): that is no text.
bool selection_text_decode(const std::string& type_name, const std::string& bytes, std::u16string* out);
// The targets that carry text, in the order they are asked for.
extern const char* const kSelectionTextTargets[4];

// An XDND client message (version 5) taken apart: what a drag's source
// sends its target, and the target's answers (Status, Finished).
enum class XdndKind { kEnter, kPosition, kLeave, kDrop, kStatus, kFinished };
struct XdndMessage {
  XdndKind kind = XdndKind::kLeave;
  unsigned long source = 0;  // the sender's window (the target's, for its answers)
  // XdndEnter: the protocol version the source speaks, whether its types
  // are in XdndTypeList on the source window, else up to three of them
  // (None left out).
  int version = 0;
  bool more_types = false;
  std::vector<unsigned long> types;
  // XdndPosition: the point on the screen, the time and the action asked
  // for; XdndDrop: the time. XdndStatus: whether the target takes the drop
  // and the action it takes; XdndFinished: whether it carried the drop out
  // and the action it carried out (version 5).
  int x = 0, y = 0;
  unsigned long time = 0;
  unsigned long action = 0;
  bool accepted = false;
};
XdndMessage xdnd_message_parse(XdndKind kind, const long (&data)[5]);
