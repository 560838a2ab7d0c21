/*
 * Checks the dump byte for byte against a small base with one enabled and one disabled group,
 * covering both the file and the console line.
 */
#include "facets/base_dump.h"

#include <unistd.h>

#include "facets/facet_test_support.h"
#include "services/file_units.h"

namespace facets {
namespace {

using testing::BaseBuilder;
using testing::FacetZone;

class BaseDump : public FacetZone {
 protected:
  ~BaseDump() override {
    services::reset_units();
    if (!cwd_.empty() && ::chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "chdir back";
  }
  std::string cwd_;
};

TEST_F(BaseDump, OffsetPolygonsInTheResultFileForm) {
  BaseBuilder b;
  const int active = b.entity(1.0f);
  // Four vertices take 4 + 3 x 4 = 16 words, hence first word 1 and end word 17 on the console.
  // Offsetting raises z to 1 + 1.5 + 0.5 = 3.
  b.group(active, {{{0, 0, 1}, {{0, 0, 1}, {2, 0, 1}, {99999, 99999, 99999}, {2, 2, 1}}}}, 0.5f);
  b.group(b.entity(3.0f), {testing::flat_facet(0, 1, 0, 1, 0)});
  ASSERT_EQ(load(b), 0);
  cwd_ = std::filesystem::current_path().string();
  // dumpbase opens a bare file name, so the test works inside the scratch zone; the destructor
  // changes back.
  std::filesystem::current_path(zone_);
  dumpbase(7, 1.5f, 0);
  EXPECT_EQ(services::testing_support::read_text(zone_ + "/outil900.res"),
            "     2.000         0         0     0\r\n"
            "     0.000     0.000     3.000    -2\r\n"
            "     2.000     0.000     3.000    -2\r\n"
            " 99999.000 99999.000 99999.000  9999\r\n"
            "     2.000     2.000     3.000    -2\r\n"
            " 99999.000 99999.000 99999.000  9999\r\n");
  EXPECT_EQ(console_.bytes(), "0.0 2.0 0.0 2.0 1 17 10 2");
}

}  // namespace
}  // namespace facets
