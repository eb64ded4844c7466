#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/tw_element_types.h"
#include "core/tw_geometry.h"
#include "core/tw_hashtable.h"
#include "core/tw_list.h"
#include "core/tw_net_records.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

namespace {

using StringTable = HashTable<String, String>;

// The network records the instances hold start empty and copy whole.
TEST(NetRecords, DefaultsAndCopies) {
  FTP_DirectoryEntry entry;
  EXPECT_EQ(entry.name.length, 0);
  EXPECT_EQ(entry.date.day_number, 0);
  EXPECT_EQ(entry.date.hour, -1);
  entry.name = "index.html";
  FTP_DirectoryEntry copy = entry;
  EXPECT_STREQ(copy.name.c_str(), "index.html");
}

// The bounds failure names the element type as the system's type
// information spells it, nested template arguments included.
TEST(ElementTypesDeathTest, BoundsFailureNamesTheElementType) {
  struct Case {
    std::function<void()> fail;
    const char* message;
  } cases[] = {
      {[] {
         ValueVector<Point> v;
         v.at(-1);
       },
       "Vector<struct Point>\\[-1\\]\r\nmax_index = -1"},
      {[] {
         PointerVector<FTP_DirectoryEntry> v;
         v.add_new();
         v.at(1);
       },
       "Vector<struct FTP_DirectoryEntry>\\[1\\]\r\nmax_index = 0"},
      {[] {
         Array<const char*> v;
         v.reset(2);
         v.at(2);
       },
       "Vector<char const \\*>\\[2\\]\r\nmax_index = 1"},
      {[] {
         HashTable<StringTable, String> tables;
         tables.reset_buckets(3);
         tables.chains.at(7);
       },
       "Vector<class List<class Bucket<class HashTable<class String, class String>, class String>>"
       ">\\[7\\]\r\nmax_index = 2"},
  };
  for (const Case& c : cases) EXPECT_EXIT(c.fail(), ::testing::ExitedWithCode(255), c.message);
}

// A table held as a value starts empty and copies through its own assign:
// the copy owns its inner tables.
TEST(ElementTypes, TablesOfTablesCopyDeeply) {
  HashTable<StringTable, String> sections;
  sections.reset_buckets(5);
  bool added = false;
  StringTable* fonts = &sections.find_or_add(String("fonts"), &added)->value;
  EXPECT_TRUE(added);
  EXPECT_EQ(fonts->count, 0);
  EXPECT_EQ(fonts->chain_count(), 0);
  fonts->reset_buckets(3);
  fonts->set(String("face"), String("Arial"));

  HashTable<StringTable, String> copy(sections);
  StringTable* copied = copy.get(String("fonts"));
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, fonts);
  EXPECT_EQ(*copied->get(String("face")), String("Arial"));
  copied->set(String("face"), String("Tahoma"));
  EXPECT_EQ(*fonts->get(String("face")), String("Arial"));
}

// A memory stream held as a value keeps its content and read position, and
// the copy reads on by itself.
TEST(ElementTypes, StreamsCopyTheirBufferAndPosition) {
  HashTable<Streng, String> streams;
  streams.reset_buckets(3);
  Streng source;
  source.write("abcd", 4);
  source.seek(1);
  streams.set(String("s"), source);
  Streng* held = streams.get(String("s"));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->position(), 1);
  char two[2];
  ASSERT_TRUE(held->read(two, 2));
  EXPECT_EQ(std::string(two, 2), "bc");
  EXPECT_EQ(source.position(), 1);

  PointerVector<FTP_DirectoryEntry> entries;
  FTP_DirectoryEntry* entry = entries.add_new();
  entry->name = String("index.html");
  entry->size = 1234;
  PointerVector<FTP_DirectoryEntry> listing(entries);
  entries.at(0)->name = String("gone");
  EXPECT_EQ(listing.at(0)->name, String("index.html"));
  EXPECT_EQ(listing.at(0)->size, 1234);
}

}  // namespace
