// Branch records as the clipboard and saved files of other programs give
// them: read as a tree's saved record (first byte even) or as a paste
// under a branch (odd), into a case-sensitive or ordinary, collapsable or
// flat tree. Reading never fails worse than keeping what came before the
// damage, and what was read writes a record that reads back whole into the
// same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/tree/tw_tree.h"
#include "core/fuzz/fuzz_input.h"
#include "core/tw_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choice = input.byte();
  TreeControl tree;
  if (choice & 0x2) tree.tree_options.add(TreeOption::CaseSensitive);
  if (choice & 0x4) tree.collapsable_set(true);
  if (choice & 0x8) tree.ignore_stored_unfurl = true;
  const String bytes = fuzz_string(input.rest());
  if (choice & 0x1) {
    TreeControlBranch* target = tree.branch_add("target", nullptr, BranchAddFlag::None, nullptr);
    Streng stream;
    stream.buffer = bytes;
    tree.branch_read((choice & 0x10) ? target : nullptr, stream,
                     (choice & 0x20) ? TreePasteFlag::Structure : TreePasteFlag::None, nullptr);
  } else {
    tree.state_record_set(bytes, false);
  }

  const String record = tree.state_record_get();
  TreeControl again;
  if (choice & 0x2) again.tree_options.add(TreeOption::CaseSensitive);
  if (choice & 0x4) again.collapsable_set(true);
  again.ignore_stored_unfurl = tree.ignore_stored_unfurl;
  if (!again.state_record_set(record, false)) abort();
  if (!(again.state_record_get() == record)) abort();
  return 0;
}
