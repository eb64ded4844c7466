// Branch records: the writer (flags, text, data, children; texts as UTF-16,
// enciphered with the user's own key when the tree asks for it) and the
// reader, which takes records from the clipboard and from files of other
// programs: every length is bounded by the bytes left, a level holds at
// most kTreeLevelMax branches, branches nest at most kTreeDepthMax deep,
// and the first damaged field ends the reading with what was read kept.
// The clipboard carries a record behind the stream's magic under the
// tree's format (read also under the earlier default name).
#include <cstring>
#include <vector>

#include "controls/host/tw_control_host.h"
#include "controls/tree/tree_texts.h"
#include "controls/tree/tw_tree.h"
#include "core/tw_stream.h"
#include "storage/tw_settings.h"

namespace {

constexpr uint32_t kTreeCipherFlags = kPasswordNoHex | kPasswordNoMarker;

void tree_u32_write(OutputStream& stream, uint32_t value) {
  uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                  static_cast<uint8_t>(value >> 24)};
  stream.write(b, 4);
}

int64_t tree_bytes_left(const Streng& stream) { return stream.length() - stream.pos; }

bool tree_u32_read(Streng& stream, uint32_t& value) {
  uint8_t b[4];
  if (tree_bytes_left(stream) < 4 || !stream.read(b, 4)) return false;
  value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
          (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

// A length and that many bytes; the length must be backed by the stream.
bool tree_block_read(Streng& stream, String& out) {
  uint32_t length = 0;
  if (!tree_u32_read(stream, length)) return false;
  if (length > static_cast<uint64_t>(tree_bytes_left(stream))) return false;
  out.free();
  if (length == 0) return true;
  return stream.read_string_n(out, static_cast<int>(length));
}

}  // namespace

bool TreeControl::branch_record_write(OutputStream& stream, const TreeControlBranch& branch) const {
  FlagWord<BranchFlag> flags = BranchFlag::WideText;
  if (branch.flags.has(BranchFlag::Alphabetize)) flags.add(BranchFlag::Alphabetize);
  if (!ignore_stored_unfurl && branch.is_unfurled()) flags.add(BranchFlag::Unfurled);
  String text = branch.name;
  if (tree_options.has(TreeOption::EncipherTexts)) {
    // Without the user's key nothing is written rather than the clear text.
    if (text.length > 0 && !password_encrypt(&text, kTreeCipherFlags)) return false;
    flags.add(BranchFlag::Enciphered);
  }
  tree_u32_write(stream, flags.word());
  tree_u32_write(stream, static_cast<uint32_t>(text.length));
  stream.write(text.data, text.length);
  tree_u32_write(stream, static_cast<uint32_t>(branch.data.length));
  stream.write(branch.data.data, branch.data.length);
  // A branch without a table of children writes an empty list.
  if (const TreeBranchTable* children = branch.children_if_any()) return branches_write(stream, *children);
  tree_u32_write(stream, 0);
  return true;
}

bool TreeControl::branches_write(OutputStream& stream, const TreeBranchTable& table) const {
  tree_u32_write(stream, static_cast<uint32_t>(table.count));
  for (TreeBranchTable::Entry* e = table.oldest; e; e = e->next) {
    if (!branch_record_write(stream, e->value)) return false;
  }
  return true;
}

bool TreeControl::branch_write(OutputStream& stream, const TreeControlBranch& branch) const {
  tree_u32_write(stream, kTreeStreamMagic);
  tree_u32_write(stream, 1);
  return branch_record_write(stream, branch);
}

bool TreeControl::branches_read(Streng& stream, TreeControlBranch* parent, bool skip_data, String* first_text) {
  return branches_read_level(stream, parent, skip_data, first_text, true);
}

bool TreeControl::branches_read_level(Streng& stream, TreeControlBranch* parent, bool skip_data,
                                      String* first_text, bool top) {
  uint32_t count = 0;
  if (!tree_u32_read(stream, count) || count > kTreeLevelMax) return false;
  if (count == 0) return true;
  // A level below the deepest a tree holds is damage, not a flatter tree.
  if (parent && parent->depth + 1 > kTreeDepthMax) return false;
  ControlRef self(this);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t word = 0;
    String text;
    if (!tree_u32_read(stream, word) || !tree_block_read(stream, text)) return false;
    const FlagWord<BranchFlag> flags = static_cast<BranchFlag>(word);
    if (flags.has(BranchFlag::Enciphered) && text.length > 0 && !password_decrypt(&text, kTreeCipherFlags)) {
      return false;
    }
    String name;
    if (flags.has(BranchFlag::WideText)) {
      name.assign_wide(reinterpret_cast<const char16_t*>(text.data), text.length / 2);
    } else {
      name = tree_widen(text.c_str());
    }
    // A single branch pasted where one of that name exists becomes a
    // branch of its own; branches of a longer list join the ones of their
    // name, so that a list of equal names costs no more than its length.
    const bool unique = top && count == 1;
    TreeControlBranch* branch =
        branch_create(name, parent, unique ? BranchAddFlag::Unique : BranchAddFlag::None, nullptr);
    if (!self.alive()) return false;
    if (branch && count == 1 && first_text) *first_text = branch->name;

    uint32_t data_length = 0;
    if (!tree_u32_read(stream, data_length) || static_cast<int32_t>(data_length) < 0 ||
        static_cast<int64_t>(data_length) >= tree_bytes_left(stream)) {
      return false;
    }
    String data;
    if (skip_data) {
      if (!stream.skip(static_cast<int>(data_length))) return false;
    } else if (data_length > 0 && !stream.read_string_n(data, static_cast<int>(data_length))) {
      return false;
    }
    if (branch) {
      branch->data.take(data);
      branch->flags.set(BranchFlag::Alphabetize, flags.has(BranchFlag::Alphabetize));
      if (!ignore_stored_unfurl && collapsable_) branch->flags.set(BranchFlag::Unfurled, flags.has(BranchFlag::Unfurled));
      layout_invalidate();
      branch_data_notice(branch);
      if (!self.alive()) return false;
    }
    if (!branches_read_level(stream, branch ? branch : parent, skip_data, nullptr, false)) return false;
    if (!self.alive()) return false;
  }
  return true;
}

// ---- The clipboard ----

bool TreeControl::branch_copy_to_clipboard(TreeControlBranch* branch, bool cut) {
  if (!branch || !window()) return false;
  Streng stream;
  if (!branch_write(stream, *branch)) return false;
  if (!window()->host_clipboard_data_set(clipboard_format.c_str(), stream.buffer)) return false;
  if (cut) branch_remove(branch);
  return true;
}

namespace {

// The names branches are read from: the tree's own, and with the default
// name the earlier versions' one too.
std::vector<const char*> tree_clipboard_names(const String& format) {
  std::vector<const char*> names = {format.c_str()};
  if (std::strcmp(format.c_str(), kTreeClipboardFormat) == 0) names.push_back(kTreeClipboardFormatEarlier);
  return names;
}

}  // namespace

bool TreeControl::clipboard_has_branches() {
  if (!window()) return false;
  for (const char* name : tree_clipboard_names(clipboard_format))
    if (window()->host_clipboard_has_format(name)) return true;
  return false;
}

bool TreeControl::branch_paste(TreeControlBranch* target, FlagWord<TreePasteFlag> flags) {
  if (!window()) return false;
  Streng stream;
  for (const char* name : tree_clipboard_names(clipboard_format)) {
    if (window()->host_clipboard_data_get(name, stream.buffer)) return paste(target, stream, flags);
  }
  return false;
}

bool TreeControl::paste(TreeControlBranch* target, Streng& stream, FlagWord<TreePasteFlag> flags) {
  return branch_read(target, stream, flags, nullptr);
}

bool TreeControl::branch_read(TreeControlBranch* parent, Streng& stream, FlagWord<TreePasteFlag> flags,
                              TreeControlBranch** out) {
  if (out) *out = nullptr;
  uint32_t magic = 0;
  if (tree_bytes_left(stream) < 8 || !tree_u32_read(stream, magic) || magic != kTreeStreamMagic) return false;
  ControlRef self(this);
  layout_invalidate();
  if (ControlHost* host = window()) {
    if (host->host_notices().tree_paste_veto(this, parent) || !self.alive()) return false;
  }
  const uint64_t removals = removals_;
  String name;
  const bool whole = branches_read(stream, parent, flags.has(TreePasteFlag::Structure), &name);
  if (!self.alive()) return false;
  if (parent && removals != removals_ && !branch_is_in_tree(parent)) return false;
  if (parent && parent->has_children()) parent->flags.add(BranchFlag::Unfurled);
  TreeControlBranch* branch = child_find(name, parent);
  if (!branch) return false;
  if (parent == focus_ || flags.has(TreePasteFlag::Focus)) {
    focus_branch_set(branch, TreeFocusFlag::None, kTreeReasonKey);
    if (!self.alive()) return false;
    if (!branch_is_in_tree(branch)) return false;
  }
  if (out) *out = branch;
  if (paste_furl_on) {
    furl_command(branch, paste_furl);
    if (!self.alive()) return false;
  }
  if (ControlHost* host = window()) {
    String path = branch_is_in_tree(branch) ? branch_path_build(branch, 1) : String();
    host->host_notices().tree_pasted(this, parent, path, flags);
  }
  return whole;
}
