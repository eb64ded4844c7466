// Table sorting on a test host: the display order for each sort type with
// ties, both directions; dual sorting through the heading clicks; trailing
// and last rows; the saved "Sort" / "Sort2" forms written and read back;
// refusals; the window told of each change.
#include <gtest/gtest.h>

#include "controls/tests/table_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

class SortHost : public TableHost {
 public:
  using TableHost::TableHost;
  int sort_changes = 0;
  void table_sort_changed(TableControl*) override { ++sort_changes; }
};

// An in-memory store of saved settings.
class SortStore : public VarStore {
 public:
  std::vector<std::pair<std::string, Var>> values;
  bool exchange(const char* name, Var& value) override {
    for (auto& [key, held] : values) {
      if (key != name) continue;
      if (writing) {
        held = value;
      } else {
        value = held;
      }
      return true;
    }
    if (!writing) return false;
    values.emplace_back(name, value);
    return true;
  }
};

enum SortColumn { kId, kText, kNumber, kDate, kMemory, kCheck, kInteger };

class TableSortTest : public ::testing::Test {
 protected:
  Log log;
  SortHost host{&log};
  TableControl table;

  void SetUp() override {
    table_setup(table, host, {"id", "text", "number", "date", "memory"},
                {{"r0", "beta", "10", "03/03/2024", "3 KB"},
                 {"r1", "Alpha", "", "01/01/2024", "2 MB"},
                 {"r2", "alpha", "2,000", "", "512"},
                 {"r3", "Beta", "-9999", "02/02/2024 10:00", "x"},
                 {"r4", "beta", "10", "02/02/2024", "1.5 kb"}});
    table.column_add_check("check", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_add_int("integer", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, 0);
    table.cell_check_set(1, kCheck, true);
    table.cell_check_set(3, kCheck, true);
    const char* integers[] = {"5", "", "-3", "5", "0"};
    for (int32_t r = 0; r < 5; ++r) table.cell_text_set(r, kInteger, integers[r]);
  }
  std::string order() {
    std::string out;
    for (const std::string& id : table_column_texts(table, kId)) out += id + " ";
    return out;
  }
};

TEST_F(TableSortTest, EachSortTypeOrdersItsColumnWithTiesByRowNumber) {
  struct Case {
    SortColumn column;
    SortType type;
    const char* ascending;
    const char* descending;
  } cases[] = {
      // Ties keep the rows' order ascending and reverse it descending.
      {kText, SortType::TextCaseless, "r1 r2 r0 r3 r4 ", "r4 r3 r0 r2 r1 "},
      {kText, SortType::TextExact, "r1 r3 r2 r0 r4 ", "r4 r0 r2 r3 r1 "},
      // A blank counts as 0 ...
      {kNumber, SortType::Numeric, "r3 r1 r0 r4 r2 ", "r2 r4 r0 r1 r3 "},
      // ... or sorts before every number, -9999 included.
      {kNumber, SortType::NumericBlanksLow, "r1 r3 r0 r4 r2 ", "r2 r4 r0 r3 r1 "},
      // The time of day counts; an empty date is day 0.
      {kDate, SortType::DateTime, "r2 r1 r4 r3 r0 ", "r0 r3 r4 r1 r2 "},
      // Units multiply; a text without a number is the lowest.
      {kMemory, SortType::Memory, "r3 r2 r4 r0 r1 ", "r1 r0 r4 r2 r3 "},
      // Checked rows first.
      {kCheck, SortType::TextCaseless, "r1 r3 r0 r2 r4 ", "r4 r2 r0 r3 r1 "},
      // An empty integer counts as 0 numerically, as the lowest integer
      // as text.
      {kInteger, SortType::Numeric, "r2 r1 r4 r0 r3 ", "r3 r0 r4 r1 r2 "},
      {kInteger, SortType::NumericBlanksLow, "r1 r2 r4 r0 r3 ", "r3 r0 r4 r2 r1 "},
      {kInteger, SortType::TextCaseless, "r1 r2 r4 r0 r3 ", "r3 r0 r4 r2 r1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " type " << static_cast<int>(c.type));
    table.sort_clear(SortClearFlag::None);
    ASSERT_TRUE(table.column_sort_method_set(c.column, static_cast<int32_t>(c.type)) ||
                table.column_sort_method_get(c.column) == static_cast<int32_t>(c.type));
    ASSERT_TRUE(table.sort_set(c.column, true, true));
    EXPECT_EQ(order(), c.ascending);
    ASSERT_TRUE(table.sort_set(c.column, false, true));
    EXPECT_EQ(order(), c.descending);
  }
  // The rows themselves never moved.
  EXPECT_EQ(table.cell_text_get(0, kId), String("r0"));
  table.sort_clear(SortClearFlag::None);
  EXPECT_EQ(order(), "r0 r1 r2 r3 r4 ");
}

TEST_F(TableSortTest, TheHeadingCycleAndTheSavedForms) {
  // Column 2 descending saves -3; ascending 3; unsorted 0.
  table.column_sort_method_set(kNumber, static_cast<int32_t>(SortType::Numeric));
  EXPECT_EQ(table.sort_state_get(), 0);
  ASSERT_TRUE(table.sort_header_click(kNumber));
  EXPECT_EQ(table.sort_state_get(), 3);
  EXPECT_EQ(table.column_header_get(kNumber)->icon, setting_int_get(kSettingBA_SortAscending));
  ASSERT_TRUE(table.sort_header_click(kNumber));
  EXPECT_EQ(table.sort_state_get(), -3);
  EXPECT_EQ(table.column_header_get(kNumber)->icon, setting_int_get(kSettingBA_SortDescending));
  EXPECT_EQ(order(), "r2 r4 r0 r1 r3 ");
  ASSERT_TRUE(table.sort_header_click(kNumber));
  EXPECT_EQ(table.sort_state_get(), 0);
  EXPECT_EQ(table.column_header_get(kNumber)->icon, 0);
  EXPECT_EQ(order(), "r0 r1 r2 r3 r4 ");
  EXPECT_EQ(host.sort_changes, 3);

  // Saved and read back into a fresh table of the same columns.
  ASSERT_TRUE(table.sort_set(kNumber, false, true));
  SortStore store;
  store.writing = true;
  ASSERT_TRUE(table.options_exchange(store));
  TableControl reloaded;
  Log other_log;
  SortHost other(&other_log);
  table_setup(reloaded, other, {"id", "text", "number"},
              {{"r0", "", "10"}, {"r1", "", ""}, {"r2", "", "2,000"}, {"r3", "", "-9999"}, {"r4", "", "10"}});
  reloaded.column_sort_method_set(kNumber, static_cast<int32_t>(SortType::Numeric));
  store.writing = false;
  ASSERT_TRUE(reloaded.options_exchange(store));
  EXPECT_EQ(reloaded.sort_state_get(), -3);
  EXPECT_EQ(table_column_texts(reloaded, kId), (std::vector<std::string>{"r2", "r4", "r0", "r1", "r3"}));
}

TEST_F(TableSortTest, DualSortingBreaksTiesWithTheSecondaryColumn) {
  table.dual_sort = true;
  table.column_sort_method_set(kNumber, static_cast<int32_t>(SortType::Numeric));
  // Number first, then text: text becomes the primary, number the
  // secondary keeping its ascending direction.
  ASSERT_TRUE(table.sort_header_click(kNumber));
  ASSERT_TRUE(table.sort_header_click(kText));
  EXPECT_EQ(table.sort_state_get(), kText + 1);
  EXPECT_EQ(order(), "r1 r2 r3 r0 r4 ");
  EXPECT_EQ(table.column_header_get(kNumber)->icon, setting_int_get(kSettingBA_SortAscending2));
  // A click on the secondary turns it round; equal keys then follow it.
  ASSERT_TRUE(table.sort_header_click(kNumber));
  EXPECT_EQ(order(), "r2 r1 r4 r0 r3 ");
  EXPECT_EQ(table.column_header_get(kNumber)->icon, setting_int_get(kSettingBA_SortDescending2));
  const int32_t saved2 = table.sort2_state_get();
  EXPECT_EQ(std::abs(saved2), kNumber + 1);
  // The saved pair restores the same order.
  const int32_t saved = table.sort_state_get();
  table.sort_clear(SortClearFlag::None);
  table.sort_state_set(saved, saved2);
  EXPECT_EQ(order(), "r2 r1 r4 r0 r3 ");
  // A secondary equal to the primary gives way to the fallback column,
  // or to none when that is the primary too.
  table.sort_columns[1] = kText;
  table.sort_columns[2] = kId;
  table.sort_secondary_flag = false;
  table.sort();
  EXPECT_EQ(order(), "r1 r2 r0 r3 r4 ");
  table.sort_columns[2] = kText;
  table.sort();
  EXPECT_EQ(order(), "r1 r2 r0 r3 r4 ");
  // Clicking a descending primary hands the place to the secondary.
  table.sort_columns[1] = kNumber;
  table.sort_secondary_flag = false;
  ASSERT_TRUE(table.sort_header_click(kText));
  ASSERT_TRUE(table.sort_header_click(kText));
  EXPECT_EQ(table.sort_state_get(), kNumber + 1);
  EXPECT_EQ(table.sort2_state_get(), 0);
}

TEST_F(TableSortTest, TrailingAndLastRowsStayAtTheEndInBothDirections) {
  table.row_record(1)->trailing = true;  // "Alpha"
  table.last_row = 2;                 // "alpha"
  ASSERT_TRUE(table.sort_set(kText, true, true));
  EXPECT_EQ(order(), "r0 r3 r4 r2 r1 ");
  ASSERT_TRUE(table.sort_set(kText, false, true));
  EXPECT_EQ(order(), "r4 r3 r0 r2 r1 ");
}

TEST_F(TableSortTest, RefusalsAndUnchangedRequests) {
  TableColumn* password = table.column_add_plain("secret", ColumnFlag::None, ColumnLayoutFlag::Password, 1.0);
  ASSERT_NE(password, nullptr);
  EXPECT_FALSE(table.sort_set(table.column_count() - 1, true, true));
  EXPECT_FALSE(table.sort_set(99, true, true));
  EXPECT_FALSE(table.sort_header_click(table.column_count() - 1));
  EXPECT_EQ(table.sort_state_get(), 0);
  EXPECT_EQ(host.sort_changes, 0);
  ASSERT_TRUE(table.sort_set(kText, true, true));
  EXPECT_EQ(host.sort_changes, 1);
  // The same column and direction again: nothing sorts, nobody hears.
  EXPECT_TRUE(table.sort_set(kText, true, true));
  EXPECT_EQ(host.sort_changes, 1);
  // A saved form naming a column that cannot sort leaves the table unsorted.
  table.sort_state_set(-(table.column_count()), 0);
  EXPECT_EQ(table.sort_state_get(), 0);
  EXPECT_EQ(order(), "r0 r1 r2 r3 r4 ");
  // The sort types' menu entries.
  int32_t command = 0;
  SortType type = SortType::StoredNumber;
  EXPECT_STREQ(table_sort_type_get(3, &command, &type), "Numeric (blanks=-9999)");
  EXPECT_EQ(command, 11440);
  EXPECT_EQ(type, SortType::NumericBlanksLow);
  EXPECT_EQ(table_sort_type_get(6, &command, &type), nullptr);
}

}  // namespace
