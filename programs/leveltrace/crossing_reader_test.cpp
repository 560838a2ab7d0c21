#include "programs/leveltrace/crossing_reader.h"

#include <gtest/gtest.h>

#include "programs/chain_files/crossing_file.h"
#include "services/file_units.h"
#include "services/test_scratch_dir.h"

namespace leveltrace {
namespace {

using chain_files::CrossingRecord;

class CrossingReader : public testing::Test {
 protected:
  void TearDown() override { services::reset_units(); }
  void open(const std::vector<std::vector<CrossingRecord>>& levels) {
    ASSERT_TRUE(chain_files::write_crossing_file(dir / "dz.x", chain_files::SectionDirection::constant_x, levels));
    services::open_unit({3, dir / "dz.x", services::Disposition::old_file, services::Form::unformatted});
    chain_files::CrossingHeader header;
    ASSERT_EQ(chain_files::read_crossing_header(3, header), services::IoStatus::ok);
  }
  services::testing_support::ScratchDir dir;
};

std::vector<float> ys(const std::vector<TableEntry>& table) {
  std::vector<float> v;
  for (const TableEntry& e : table) v.push_back(e.y);
  return v;
}

// A crossing within 0.01 of the previous one kept, in x, y and z alike, is
// dropped; the next one is compared with the one kept before it.
TEST_F(CrossingReader, DropsACrossingNearTheLastOneKept) {
  open({{{1.0f, 1.0f, 5.0f, 1, 0},
         {1.0f, 1.006f, 5.0f, 1, 0},   // near the first: dropped
         {1.0f, 1.012f, 5.0f, 2, 1},   // near the dropped one, not the first: kept
         {1.0f, 1.012f, 5.02f, 1, 0},  // another z: kept
         {1.005f, 1.017f, 5.025f, 1, 0}},
        {{2.0f, 3.0f, 4.0f, 1, 0}}});
  std::vector<TableEntry> table;
  bool ended = false;
  read_crossing_level(3, table, ended);
  EXPECT_FALSE(ended);
  EXPECT_EQ(ys(table), (std::vector<float>{1.0f, 1.012f, 1.012f}));
  EXPECT_EQ(table[1].kind, 2.0f);
  EXPECT_EQ(table[1].attribute, 1.0f);
  // The next level starts afresh, then the file ends after its level end.
  read_crossing_level(3, table, ended);
  EXPECT_FALSE(ended);
  EXPECT_EQ(ys(table), std::vector<float>{3.0f});
  read_crossing_level(3, table, ended);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(table.empty());
}

}  // namespace
}  // namespace leveltrace
