/*
 * Writes the points of all contours one after another into numbered records, then a table saying
 * which records belong to which contour.
 */
#include "tests/support/traced_contours.h"

#include <filesystem>

#include "programs/chain_files/chain_units.h"
#include "programs/chain_files/contour_table.h"

namespace test_support {

bool write_traced_contours(const std::string& tmp, const std::vector<TracedContour>& contours) {
  const std::string points = tmp + "/tslcon.res";
  std::filesystem::remove(points);
  std::vector<chain_files::ContourEntry> table;
  {
    const chain_files::OpenUnit file(chain_files::contour_points_request(chain_files::next_free_unit(), points,
                                                                          services::Disposition::new_file));
    if (!file.open()) return false;
    chain_files::write_contour_header(file.unit(), 2.0f);
    // Counts the last record used, the header being record 1: contours of 3 and 2 points get
    // records 2 to 4 and 5 to 6. A contour without points gets a last record one below its first.
    std::int32_t record = 1;
    for (const TracedContour& c : contours) {
      const std::int32_t first = record + 1;
      for (const chain_files::StoredPoint& p : c.points) chain_files::write_contour_point(file.unit(), ++record, p);
      table.push_back({first, record, c.level, c.direction});
    }
  }
  return chain_files::write_contour_table(tmp + "/tslcon.tab", table);
}

}  // namespace test_support
