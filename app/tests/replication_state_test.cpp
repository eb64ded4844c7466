// The replication state's table and its stored form, and the remote paths
// of local files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/replicate/remote_path.h"
#include "app/replicate/replication_state.h"
#include "core/tests/test_support.h"
#include "core/tw_varstore.h"
#include "platform/tests/temp_tree.h"
#include "storage/tw_glob_file.h"

namespace {

String replication_blob_of(const std::vector<uint8_t>& bytes) {
  return String(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

std::vector<uint8_t> replication_bytes_in(const String& blob) {
  return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(blob.data),
                              reinterpret_cast<const uint8_t*>(blob.data) + blob.length);
}

CompactFileDate replication_date(int year, int month, int day, int hour, int minute, int second) {
  CompactFileDate d;
  d.year = static_cast<uint16_t>(year);
  d.month = static_cast<uint8_t>(month);
  d.day = static_cast<uint8_t>(day);
  d.hour = static_cast<uint8_t>(hour);
  d.minute = static_cast<uint8_t>(minute);
  d.second = static_cast<uint8_t>(second);
  return d;
}

void replication_entry_add(ReplicationTable& table, const std::u16string& path, const CompactFileDate& when) {
  ReplicationEntry* e = table.get_or_add(wide_string(path));
  e->path = wide_string(path);
  e->date = when;
}

TEST(ReplicationTable, StoredForm) {
  ReplicationTable table;
  EXPECT_EQ(replication_bytes_in(replication_table_blob(table)),
            (std::vector<uint8_t>{0x19, 0xB6, 0x88, 0x3C, 0, 0, 0, 0}));
  replication_entry_add(table, u"/a", replication_date(2024, 1, 2, 3, 4, 5));
  EXPECT_EQ(replication_bytes_in(replication_table_blob(table)),
            (std::vector<uint8_t>{0x19, 0xB6, 0x88, 0x3C, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x2F,
                                  0x00, 0x61, 0x00, 0xE8, 0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00}));

  // Read back: every path and date, in the order written.
  replication_entry_add(table, u"C:\\Site\\img\\caf\u00e9 \u20ac.png", replication_date(2023, 12, 31, 23, 59, 59));
  replication_entry_add(table, u"C:\\Site\\index.html", replication_date(1999, 6, 7, 0, 0, 1));
  ReplicationTable back;
  ASSERT_TRUE(replication_table_read_blob(back, replication_table_blob(table)));
  ASSERT_EQ(back.count, 3);
  const ReplicationTable::Entry* a = table.oldest;
  for (const ReplicationTable::Entry* b = back.oldest; b; b = b->next, a = a->next) {
    EXPECT_EQ(wide_of(b->key), wide_of(a->key));
    EXPECT_EQ(wide_of(b->value.path), wide_of(a->key));
    EXPECT_EQ(CompactFileDate::compare(b->value.date, a->value.date), 0);
  }

  // An empty table's blob loads as an empty table.
  ASSERT_TRUE(replication_table_read_blob(back, replication_blob_of({0x19, 0xB6, 0x88, 0x3C, 0, 0, 0, 0})));
  EXPECT_EQ(back.count, 0);
}

TEST(ReplicationTable, DamagedBlobs) {
  ReplicationTable table;
  replication_entry_add(table, u"C:\\Site\\kept.html", replication_date(2024, 1, 1, 0, 0, 0));
  // A wrong magic, a blob too short for its head, and counts that the bytes
  // left cannot hold (the last would ask for four billion chains) are
  // refused; the table stays as it was.
  const std::vector<std::vector<uint8_t>> refused = {
      {0x18, 0xB6, 0x88, 0x3C, 0, 0, 0, 0},
      {0x19, 0xB6, 0x88},
      {0x19, 0xB6, 0x88, 0x3C},
      {0x19, 0xB6, 0x88, 0x3C, 0x02, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
      {0x19, 0xB6, 0x88, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const std::vector<uint8_t>& bytes : refused) {
    EXPECT_FALSE(replication_table_read_blob(table, replication_blob_of(bytes))) << bytes.size();
    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(wide_of(table.oldest->key), u"C:\\Site\\kept.html");
  }
  // A blob that ends inside its entries: what is there is read, the rest
  // gives an empty key and a zero date, which match no file.
  ASSERT_TRUE(replication_table_read_blob(
      table, replication_blob_of({0x19, 0xB6, 0x88, 0x3C, 0x02, 0, 0, 0, 0x06, 0x00, 0x61, 0x00, 0x62, 0x00,
                                  0x63, 0x00, 0xE8, 0x07, 1,    2, 3, 4, 5,    0,    0x10, 0x00, 0x64, 0x00})));
  ASSERT_EQ(table.count, 2);
  EXPECT_EQ(wide_of(table.oldest->key), u"abc");
  EXPECT_EQ(table.oldest->value.date.year, 2024);
  EXPECT_EQ(table.newest->value.date.year, 0);
  EXPECT_EQ(table.newest->key.length, 0);
}

// The state's part of the project's document exchange, through the project
// file's store on disk: written by one store, read by another.
class ReplicationStateExchange : public FileTempTree {
 protected:
  // The project file's path in the ANSI code page (the temporary folder's
  // name is ASCII).
  String project_path() const {
    std::u16string w = wpath(u"site.dulm");
    return String(std::string(w.begin(), w.end()).c_str());
  }
  // Writes record 0 of a new project file with the state's values and any
  // other value the project holds.
  void project_write(ReplicationState& state) {
    GlobFile store;
    ASSERT_TRUE(store.create(project_path()));
    store.writing = true;
    ASSERT_TRUE(store.record_write_begin(0));
    String folder("C:\\Site");
    ASSERT_TRUE(store.value_exchange("InputFolder", &folder));
    EXPECT_TRUE(replication_state_exchange(store, state));
    ASSERT_TRUE(store.record_write_end());
    store.close();
  }
  void project_read(ReplicationState& state) {
    GlobFile store;
    ASSERT_EQ(store.open(project_path(), true), kGlobFileOpened);
    ASSERT_TRUE(store.record_read(0));
    EXPECT_TRUE(replication_state_exchange(store, state));
    store.close();
  }
};

TEST_F(ReplicationStateExchange, RoundTrip) {
  ReplicationState state;
  replication_entry_add(state.table, u"C:\\Site\\index.html", replication_date(2024, 1, 2, 3, 4, 5));
  replication_entry_add(state.table, u"C:\\Site\\img\\caf\u00e9 \u20ac.png", replication_date(2023, 12, 31, 23, 59, 59));
  replication_entry_add(state.table, u"C:\\Site\\odd\uF03Fname.txt", replication_date(1999, 6, 7, 0, 0, 1));
  state.date = DateTime::none();
  state.date.set_date(2024, 3, 7);
  state.date.hour = 14;
  state.date.minute = 5;
  state.date.second = 9;
  String blob = replication_table_blob(state.table);
  project_write(state);

  // A project that was open before is reset, then loaded.
  ReplicationState back;
  replication_entry_add(back.table, u"C:\\Other\\left.html", replication_date(2020, 1, 1, 0, 0, 0));
  back.reset();
  project_read(back);
  EXPECT_TRUE(back.replicated());
  EXPECT_EQ(back.date.compare(state.date), 0);
  EXPECT_EQ(back.date.second, 9);
  EXPECT_EQ(replication_bytes_in(replication_table_blob(back.table)), replication_bytes_in(blob));

  // Written again unchanged, the project's bytes are the same: the project
  // window's change test finds nothing changed.
  std::string first = [&] {
    std::ifstream f(path("site.dulm"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  project_write(back);
  std::ifstream f(path("site.dulm"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), first);
}

TEST_F(ReplicationStateExchange, NeverReplicatedAndDamaged) {
  // A project that was never replicated stores no date and an empty table,
  // and loads as never replicated.
  ReplicationState never;
  project_write(never);
  ReplicationState back;
  project_read(back);
  EXPECT_FALSE(back.replicated());
  EXPECT_EQ(back.table.count, 0);

  // A project without the keys leaves the state as the reset left it.
  {
    GlobFile store;
    ASSERT_TRUE(store.create(project_path()));
    store.writing = true;
    ASSERT_TRUE(store.record_write_begin(0));
    String folder("C:\\Site");
    ASSERT_TRUE(store.value_exchange("InputFolder", &folder));
    ASSERT_TRUE(store.record_write_end());
  }
  back.reset();
  project_read(back);
  EXPECT_FALSE(back.replicated());
  EXPECT_EQ(back.table.count, 0);

  // A damaged table (its count claims four billion entries) loads as no
  // table: every file counts as changed; the date still loads.
  NameValueList list;
  list.writing = true;
  Var date;
  DateTime when = DateTime::none();
  when.set_date(2024, 1, 2);
  when.hour = 3;
  when.minute = 4;
  when.second = 5;
  date.set_datetime(when);
  list.exchange("RU_Date", date);
  Var table;
  String damaged = replication_blob_of({0x19, 0xB6, 0x88, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
  table.string_take(damaged);
  list.exchange("RU_Table", table);
  list.writing = false;
  ReplicationState loaded;
  EXPECT_TRUE(replication_state_exchange(list, loaded));
  EXPECT_EQ(loaded.table.count, 0);
  EXPECT_EQ(loaded.date.compare(when), 0);
}

TEST(RemotePath, Join) {
  struct Case {
    std::u16string path, local_root, remote_root;
    const char16_t* remote;  // null: no remote path
  } cases[] = {
      {u"C:\\Site\\img\\a.png", u"C:\\Site", u"/www", u"/www/img/a.png"},
      {u"/site/img/a.png", u"/site", u"/www", u"/www/img/a.png"},
      // The root with its separator, blanks around it, the other separator.
      {u"C:\\Site\\a.png", u" C:\\Site\\ ", u"/www/", u"/www/a.png"},
      {u"C:\\Site\\img\\a.png", u"C:/Site", u"www", u"/www/img/a.png"},
      {u"C:\\Site\\a.png", u"C:\\Site", u"/", u"/a.png"},
      // File names here are case-sensitive, and a longer name is no prefix.
      {u"C:\\Site\\a.png", u"C:\\site", u"/www", nullptr},
      {u"C:\\Sites\\a.png", u"C:\\Site", u"/www", nullptr},
      {u"C:\\Site", u"C:\\Site", u"/www", nullptr},
      {u"C:\\Site\\a.png", u"", u"/www", nullptr},
      {u"C:\\Site\\a.png", u"C:\\Site", u"", nullptr},
      // Bytes of Linux names that Windows forbids go up as themselves; an
      // escaped backslash is part of a name, not a separator.
      {u"C:\\Site\\what\uF03F\\a\uF03Ab\uF05Cc.txt", u"C:\\Site", u"/www", u"/www/what?/a:b\\c.txt"},
      {u"C:\\Site\\trail\uF02E", u"C:\\Site", u"/www", u"/www/trail."},
      {u"C:\\Site\\odd \uF0FF.bin", u"C:\\Site", u"/www", u"/www/odd \uF0FF.bin"},
  };
  for (const Case& c : cases) {
    String path = wide_string(c.path);
    bool joined = remote_path_join(&path, wide_string(c.local_root), wide_string(c.remote_root));
    EXPECT_EQ(joined, c.remote != nullptr) << ::testing::PrintToString(wide_string(c.path));
    EXPECT_EQ(wide_of(path), c.remote ? std::u16string(c.remote) : c.path)
        << ::testing::PrintToString(wide_string(c.path));
  }
  EXPECT_EQ(wide_of(remote_root_normalize(wide_string(u"www\\site"))), u"/www/site");
  EXPECT_EQ(wide_of(remote_root_normalize(wide_string(u"/www/"))), u"/www/");
}

}  // namespace
