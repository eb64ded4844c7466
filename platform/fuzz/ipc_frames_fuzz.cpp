// The frames other processes send: any bytes, in any pieces, are either
// taken as whole frames or refused, never read out of bounds, and a frame
// taken is the bytes it was made of; the payload of an atom post is read
// or refused as a whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ipc.h"

namespace {

void check_frame(const IpcFrame& f, void*) {
  std::string again = ipc_frame_make(f.kind, f.a, f.b, f.payload);
  if (again.size() != 16 + f.payload.size()) abort();
  IpcAtomPost post;
  if (f.kind == 4 && ipc_atom_post_read(f.payload, f.b & 1, &post) &&
      (post.atom_name.empty() || post.atom_name.size() > 255 || post.class_name.empty()))
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string all(reinterpret_cast<const char*>(data), size);
  // Whole, then in two pieces split by the first byte's value.
  std::string buffer = all;
  if (ipc_frames_take(&buffer, check_frame, nullptr) && buffer.size() >= 16 + (1u << 20)) abort();
  size_t cut = size ? data[0] % (size + 1) : 0;
  std::string piecewise = all.substr(0, cut);
  if (ipc_frames_take(&piecewise, check_frame, nullptr)) {
    piecewise += all.substr(cut);
    ipc_frames_take(&piecewise, check_frame, nullptr);
  }
  return 0;
}
