// The tree's branch records byte for byte: the clipboard stream, the saved
// record and its header, the branch list; reading them back (whole,
// damaged, bounded), enciphered texts, the clipboard's copy, cut and paste,
// and the linkage fade that turns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/tests/tree_test_support.h"
#include "core/tw_stream.h"
#include "storage/tw_ini.h"

namespace {

// The bytes as "81 C2 9B 4F ..." for readable failures.
std::string hex_of(const String& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < bytes.length; ++i) {
    const auto b = static_cast<unsigned char>(bytes.data[i]);
    if (i) out += ' ';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

String bytes_of(std::initializer_list<uint8_t> list) {
  String out;
  for (uint8_t b : list) out.append_char(static_cast<char>(b));
  return out;
}

void u32_put(String& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append_char(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A branch record by hand: flags, text (8-bit or UTF-16 as given), data,
// then the children's count (the children themselves follow by the
// caller).
void record_put(String& out, uint32_t flags, const String& text, const char* data, uint32_t children) {
  u32_put(out, flags);
  u32_put(out, static_cast<uint32_t>(text.length));
  out.append_string(text);
  u32_put(out, static_cast<uint32_t>(std::strlen(data)));
  out.append(data, static_cast<int>(std::strlen(data)));
  u32_put(out, children);
}

String header_of(uint32_t flags) {
  String out;
  u32_put(out, kTreeStreamMagic);
  u32_put(out, flags);
  u32_put(out, 12);
  return out;
}

using TreeStreamTest = TreeTest;

TEST_F(TreeStreamTest, TheRecordsAreWrittenByteForByte) {
  // An empty tree: the header, then a list of no branches.
  EXPECT_EQ(hex_of(tree.state_record_get()), "81 C2 9B 4F 00 00 00 00 0C 00 00 00 00 00 00 00");
  tree.alphabetize_main_set(true);
  EXPECT_EQ(hex_of(tree.state_record_get()).substr(0, 35), "81 C2 9B 4F 00 00 08 00 0C 00 00 00");
  tree.alphabetize_main_set(false);

  tree.collapsable_set(true);
  tree_build(tree, {"A\\b", "C"});
  tree.unfurl_path(tree_at(tree, "A"));
  tree_at(tree, "A")->data = "dd";
  tree_at(tree, "C")->flags.add(BranchFlag::Alphabetize | BranchFlag::Locked);
  // Every branch written carries 0x40000000 (UTF-16 text), with the kept
  // unfurled and alphabetize flags and nothing else.
  String expected = header_of(0);
  u32_put(expected, 2);
  record_put(expected, 0x40020000, wide_of(u"A"), "dd", 1);
  record_put(expected, 0x40000000, wide_of(u"b"), "", 0);
  record_put(expected, 0x40080000, wide_of(u"C"), "", 0);
  EXPECT_EQ(hex_of(tree.state_record_get()), hex_of(expected));
  // Stored unfurling may be left out.
  tree.ignore_stored_unfurl = true;
  EXPECT_EQ(hex_of(tree.state_record_get()).substr(16 * 3, 11), "00 00 00 40");

  // The clipboard's stream: the magic, a count of 1, the branch.
  Streng stream;
  ASSERT_TRUE(tree.branch_write(stream, *tree_at(tree, "C")));
  EXPECT_EQ(hex_of(stream.buffer).substr(0, 23), "81 C2 9B 4F 01 00 00 00");
}

TEST_F(TreeStreamTest, ARecordComesBackAsItWasSaved) {
  tree.collapsable_set(true);
  tree_build(tree, {"Docs\\letters\\2024", "Docs\\bills", "Music", "\xE9t\xE9"});
  tree.unfurl_path(tree_at(tree, "Docs\\letters"));
  tree_at(tree, "Docs\\bills")->data = String("\x00\x01\xFF", 3);
  tree.alphabetize_toggle(tree_at(tree, "Docs"));
  const String record = tree.state_record_get();

  TreeControl back;
  back.collapsable_set(true);
  back.window_set(&w);
  EXPECT_TRUE(back.state_record_set(record, true));
  EXPECT_EQ(hex_of(back.state_record_get()), hex_of(record));
  EXPECT_EQ(tree_order(back.main_branches()), "Docs,Music,\xE9t\xE9");
  EXPECT_EQ(tree_at(back, "Docs\\bills")->data, String("\x00\x01\xFF", 3));
  EXPECT_TRUE(tree_at(back, "Docs\\letters")->is_unfurled());
  EXPECT_FALSE(tree_at(back, "Music")->is_unfurled());
  EXPECT_TRUE(boxes_seen().empty());
  back.window_detach();

  // Through a settings file: the record's bytes travel escaped.
  const std::string path = root_ + "/tree.ini";
  {
    IniStore store;
    store.file_set(path_string(path));
    store.writing = true;
    store.section_set("S");
    EXPECT_TRUE(tree.value_exchange(store));
  }
  TreeControl read;
  read.name_set("Tree");
  read.collapsable_set(true);
  IniStore store;
  store.file_set(path_string(path));
  store.writing = false;
  store.section_set("S");
  EXPECT_TRUE(read.value_exchange(store));
  EXPECT_EQ(hex_of(read.state_record_get()), hex_of(record));
  EXPECT_FALSE(read.value_is_default());
}

TEST_F(TreeStreamTest, ShortForeignAndDamagedRecords) {
  struct Case {
    const char* name;
    String record;
    const char* branches;
    bool warned;
  };
  String damaged = header_of(0);
  u32_put(damaged, 2);
  record_put(damaged, 0x40000000, wide_of(u"kept"), "", 0);
  u32_put(damaged, 0x40000000);
  u32_put(damaged, 400);  // a text longer than what is left
  String big_data = header_of(0);
  u32_put(big_data, 1);
  u32_put(big_data, 0x40000000);
  u32_put(big_data, 2);
  big_data.append_string(wide_of(u"x"));
  u32_put(big_data, 1000);
  String too_many = header_of(0);
  u32_put(too_many, kTreeLevelMax + 1);
  record_put(too_many, 0x40000000, wide_of(u"never"), "", 0);
  String narrow = header_of(0x80000);
  u32_put(narrow, 1);
  record_put(narrow, 0, String("caf\xE9"), "", 0);
  const std::vector<Case> cases = {
      {"the header alone is an empty tree", header_of(0), "", false},
      {"shorter than a header", bytes_of({0x81, 0xC2, 0x9B}), "", false},
      {"another magic", bytes_of({1, 2, 3, 4, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0}), "", false},
      {"a header longer than the record", bytes_of({0x81, 0xC2, 0x9B, 0x4F, 0, 0, 0, 0, 99, 0, 0, 0}), "", false},
      {"a text beyond the end keeps what came before", damaged, "kept", true},
      {"data beyond the end keeps the branch without it", big_data, "x", true},
      {"a level of 100001 adds nothing", too_many, "", true},
      {"8-bit texts are widened from 1252", narrow, "caf\xE9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree_build(tree, {"old"});
    boxes_seen().clear();
    tree.state_record_set(c.record, true);
    std::string names;
    for (TreeBranchTable::Entry* e = tree.main_branches().oldest; e; e = e->next) {
      names += (names.empty() ? "" : ",") + tree_ascii(e->value.name);
    }
    // tree_ascii keeps the low byte: the widened é is 0xE9 again.
    EXPECT_EQ(names, c.branches);
    ASSERT_EQ(boxes_seen().size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(boxes_seen()[0].caption, u"Warning");
      EXPECT_EQ(boxes_seen()[0].text, u"A corruption was detected.  The tree may have been cut off.");
    }
  }
  EXPECT_TRUE(tree.alphabetize_main_get());  // from the last record's flags
}

TEST_F(TreeStreamTest, NestingDeeperThanATreeHoldsIsDamage) {
  String deep = header_of(0);
  for (int level = 0; level < kTreeDepthMax + 50; ++level) {
    u32_put(deep, 1);
    u32_put(deep, 0x40000000);
    u32_put(deep, 2);
    deep.append_string(wide_of(u"n"));
    u32_put(deep, 0);
  }
  u32_put(deep, 0);
  EXPECT_FALSE(tree.state_record_set(deep, false));
  TreeControlBranch* b = tree_at(tree, "n");
  int depth = 0;
  while (b && b->has_children()) {
    b = &b->children_get().oldest->value;
    ++depth;
  }
  EXPECT_EQ(depth, kTreeDepthMax);
  // Adding deeper by path stops there too.
  String path;
  for (int i = 0; i < kTreeDepthMax + 10; ++i) path.append_wide(u"\\p");
  EXPECT_EQ(tree.branch_create(path, nullptr, BranchAddFlag::Path, nullptr), nullptr);
}

TEST_F(TreeStreamTest, ReadingWithoutDataAndUnderAParent) {
  tree_build(tree, {"Src\\kid", "Dst"});
  tree_at(tree, "Src")->data = "secret stuff";
  tree_at(tree, "Src\\kid")->data = "more";
  Streng out;
  ASSERT_TRUE(tree.branch_write(out, *tree_at(tree, "Src")));
  Streng in;
  in.buffer = out.buffer;
  TreeControlBranch* pasted = nullptr;
  ASSERT_TRUE(tree.branch_read(tree_at(tree, "Dst"), in, TreePasteFlag::Structure, &pasted));
  ASSERT_EQ(pasted, tree_at(tree, "Dst\\Src"));
  EXPECT_TRUE(pasted->data.is_empty());
  EXPECT_TRUE(tree_at(tree, "Dst\\Src\\kid")->data.is_empty());
  EXPECT_TRUE(tree_at(tree, "Dst")->is_unfurled());
  // A stream without the magic, or too short, is refused.
  Streng wrong;
  wrong.buffer = bytes_of({0x81, 0xC2, 0x9B, 0x4F});
  EXPECT_FALSE(tree.branch_read(nullptr, wrong, TreePasteFlag::None, nullptr));
}

TEST_F(TreeStreamTest, TheClipboardCarriesBranchesUnderTheTreesFormat) {
  tree.tree_options.add(TreeOption::Clipboard);
  tree_build(tree, {"Docs\\a", "Docs\\b", "Other"});
  tree_at(tree, "Docs\\a")->data = "A data";
  tree.focus_branch_set(tree_at(tree, "Docs"), TreeFocusFlag::None, 0);
  ASSERT_TRUE(tree.command_run(command_value(CommandId::BranchCopy), CommandRunFlag::None, 0));
  EXPECT_TRUE(tree.clipboard_has_branches());
  // Under the name the framework's programs share.
  String bytes;
  ASSERT_TRUE(static_cast<ControlHost&>(w).host_clipboard_data_get("Tree Clipboard Format", bytes));
  EXPECT_EQ(hex_of(bytes).substr(0, 23), "81 C2 9B 4F 01 00 00 00");
  // Pasted onto another branch: under it, focused since the target was.
  tree.focus_branch_set(tree_at(tree, "Other"), TreeFocusFlag::None, 0);
  tree.command_run(command_value(CommandId::BranchPaste), CommandRunFlag::None, 0);
  EXPECT_EQ(tree_name(tree.focus_get()), "Docs");
  EXPECT_EQ(tree_ascii(tree.branch_path_get(0)), "Other\\Docs");
  EXPECT_EQ(tree_at(tree, "Other\\Docs\\a")->data, String("A data"));
  // Pasted where a branch of that name exists: a name of its own.
  tree.focus_branch_set(tree_at(tree, "Other"), TreeFocusFlag::None, 0);
  tree.command_run(command_value(CommandId::BranchPaste), CommandRunFlag::None, 0);
  EXPECT_EQ(tree_order(tree_at(tree, "Other")->children_get()), "Docs,Docs1");
  EXPECT_TRUE(std::find(w.heard.begin(), w.heard.end(), "pasted \\Other\\Docs1") != w.heard.end());
  // The window may refuse a paste.
  w.refuse_paste = true;
  EXPECT_FALSE(tree.focus_paste(TreePasteFlag::None));
  w.refuse_paste = false;
  // Cut: copied, then gone.
  tree.focus_branch_set(tree_at(tree, "Docs"), TreeFocusFlag::None, 0);
  tree.command_run(command_value(CommandId::BranchCut), CommandRunFlag::None, 0);
  EXPECT_EQ(tree_at(tree, "Docs"), nullptr);
  ASSERT_TRUE(static_cast<ControlHost&>(w).host_clipboard_data_get(kTreeClipboardFormat, bytes));
  // Branches an earlier version left on the clipboard under its own name
  // still paste; a tree with a name of its own reads only that.
  Streng earlier;
  ASSERT_TRUE(tree.branch_write(earlier, *tree_at(tree, "Other\\Docs1")));
  ASSERT_TRUE(
      static_cast<ControlHost&>(w).host_clipboard_data_set("application/x-pravix-tree-branches", earlier.buffer));
  EXPECT_FALSE(static_cast<ControlHost&>(w).host_clipboard_has_format("Tree Clipboard Format"));
  tree.clipboard_format = String("Other Program's Branches");
  EXPECT_FALSE(tree.clipboard_has_branches());
  EXPECT_FALSE(tree.focus_paste(TreePasteFlag::None));
  tree.clipboard_format = String(kTreeClipboardFormat);
  EXPECT_TRUE(tree.clipboard_has_branches());
  tree.focus_branch_set(tree_at(tree, "Other"), TreeFocusFlag::None, 0);
  ASSERT_TRUE(tree.focus_paste(TreePasteFlag::None));
  EXPECT_EQ(tree_order(tree_at(tree, "Other")->children_get()), "Docs,Docs1,Docs2");
  // Without the clipboard option the commands are not the tree's.
  tree.tree_options.remove(TreeOption::Clipboard);
  EXPECT_FALSE(tree.command_run(command_value(CommandId::BranchCopy), CommandRunFlag::None, 0));
}

TEST_F(TreeStreamTest, EncipheredTextsAreNeverWrittenInTheClear) {
  tree.tree_options.add(TreeOption::EncipherTexts);
  tree_build(tree, {"Confidential\\Plans"});
  const String record = tree.state_record_get();
  ASSERT_FALSE(record.is_empty());
  String clear_name = wide_of(u"Confidential");
  EXPECT_EQ(std::string(record.data, record.length).find(std::string(clear_name.data, clear_name.length)),
            std::string::npos);
  // The flags say enciphered and UTF-16 (and unfurled: the tree is not
  // collapsable).
  EXPECT_EQ(hex_of(record).substr(16 * 3, 11), "00 20 02 40");
  TreeControl back;
  back.tree_options.add(TreeOption::EncipherTexts);
  EXPECT_TRUE(back.state_record_set(record, false));
  EXPECT_NE(tree_at(back, "Confidential\\Plans"), nullptr);
}

TEST_F(TreeStreamTest, AFadeThatTurnsGoesOnFromTheLevelReached) {
  tree.linkage_draw_mode = 2;
  tree.linkage_mode_set(3);  // hidden while the pointer is away
  EXPECT_EQ(tree.linkage_fade_state(), 0);
  const uint32_t start = w.host_clock_now();
  tree.linkage_fade_in();
  EXPECT_EQ(tree.linkage_fade_state(), 2);
  EXPECT_NEAR(tree.linkage_fraction_at(start + 100), 0.4f, 0.01f);
  // Turned 100 ms in: the fade out starts as if it had run down from 1 to
  // 0.4 already.
  tree.linkage_fade_out();
  EXPECT_EQ(tree.linkage_fade_state(), 3);
  const uint32_t turned = tree.linkage_fade_start();
  EXPECT_NEAR(tree.linkage_fraction_at(turned + 450), 0.4f, 0.01f);
  EXPECT_FLOAT_EQ(tree.linkage_fraction_at(turned + 800), 0.0f);
  // Lines that are never drawn do not fade.
  tree.linkage_draw_mode = 0;
  tree.linkage_mode_set(3);
  tree.linkage_fade_in();
  EXPECT_EQ(tree.linkage_fade_state(), 0);
}

}  // namespace
