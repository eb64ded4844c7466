/*
 * Encodes KPX commands into bytes and decodes them again. The writers emit an id byte, a count
 * byte and then the parameters; the text writer builds the same layout by hand, as a get command
 * with one text value. The decoder takes one command from the stream's current position and leaves
 * the stream just behind it.
 */
#include "help/compiler/tw_kpx_bytecode.h"

#include "help/commands/tw_kpx_commands.h"

namespace {

// The text tags of Var's tagged form by the width of the length.
constexpr uint8_t kBytecodeText8 = 1;
constexpr uint8_t kBytecodeText16 = 2;
constexpr uint8_t kBytecodeText32 = 3;

}  // namespace

bool bytecode_text_write(OutputStream* out, const char* bytes, int length) {
  if (length <= 0) return true;
  // Id, count, tag and up to four length bytes make at most 7. A text of 300 bytes (0x012C) gets
  // the head 43, 1, 2, 0x2C, 0x01, so n is 5.
  uint8_t head[7] = {kKPXGet, 1, 0, 0, 0, 0, 0};
  int n = 0;
  uint32_t len = static_cast<uint32_t>(length);
  if (length <= 0xFF) {
    head[2] = kBytecodeText8;
    head[3] = static_cast<uint8_t>(len);
    n = 4;
  } else if (length <= 0xFFFF) {
    head[2] = kBytecodeText16;
    head[3] = static_cast<uint8_t>(len);
    head[4] = static_cast<uint8_t>(len >> 8);
    n = 5;
  } else {
    head[2] = kBytecodeText32;
    for (int i = 0; i < 4; ++i) head[3 + i] = static_cast<uint8_t>(len >> (8 * i));
    n = 7;
  }
  return out->write(head, n) && out->write(bytes, length);
}

bool bytecode_bare_write(OutputStream* out, uint8_t id) {
  uint8_t head[2] = {id, 0};
  return out->write(head, 2);
}

bool bytecode_command_write(OutputStream* out, const KPXCommand& command) {
  int n = command.count();
  if (n > kKPXMaxParameters) return false;
  for (int i = 0; i < n; ++i) {
    const KPXParameter* p = command.at(i);
    if (p->is_variable() && p->variable.length > kKPXMaxVariableName) return false;
  }
  // The command is built whole first, so a value that cannot be written
  // leaves nothing behind.
  Streng encoded;
  // The count fits its byte because more than 255 parameters were refused above.
  uint8_t head[2] = {command.id, static_cast<uint8_t>(n)};
  encoded.write(head, 2);
  for (int i = 0; i < n; ++i) {
    KPXParameter* p = command.at(i);
    if (p->is_variable()) {
      uint8_t ref[2] = {kKPXVariableTag, static_cast<uint8_t>(p->variable.length)};
      encoded.write(ref, 2);
      encoded.write(p->variable.c_str(), p->variable.length);
    } else if (!p->value.write(&encoded)) {
      return false;
    }
  }
  return out->write(encoded.buffer.c_str(), encoded.buffer.length);
}

bool bytecode_command_decode(ByteStream* in, KPXCommand* command) {
  command->clear();
  uint8_t head[2];
  if (!in->read(head, 2)) return false;
  command->id = head[0];
  // An id outside the table is no error here: no name is set and the parameters are still read.
  if (const KPXCommandInfo* info = kpx_command_info(head[0])) command->name = info->name;
  for (int i = 0; i < head[1]; ++i) {
    // The parameter is added before it is read, so after a failure the command holds a partial
    // list and must not be used.
    KPXParameter* p = command->parameters.add_new();
    uint8_t first = 0;
    // Only a peek, because a value's first byte is its own tag, which value.read still has to see.
    if (!in->peek_byte(first)) return false;
    if (first == kKPXVariableTag) {
      in->skip(1);
      if (!in->read_string8(p->variable)) return false;
      // An empty name is no reference; it reads as a null value.
    } else if (!p->value.read(in)) {
      return false;
    }
  }
  return true;
}
