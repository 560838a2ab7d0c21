// Test support: a scratch work zone whose facet base and part model are
// written by the test from their record layouts, with every process-wide
// table of the facet routines reset before and after.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "facets/facet_base.h"
#include "facets/tool_contact.h"
#include "geometry/axis_systems.h"
#include "geometry/part_model.h"
#include "records/test_images.h"
#include "records/typed_file.h"
#include "records/zone_base.h"
#include "services/config_test_support.h"
#include "services/io_test_support.h"
#include "services/library_profile.h"
#include "services/lock_files.h"
#include "services/temp_directory.h"
#include "services/units.h"

namespace facets::testing {

using records::testing::Bytes;
using records::testing::Image;

inline void reset_facet_state() {
  reset_facet_base();
  reset_tool_contact();
  records::reset_record_units();
  records::reset_zone_base();
  geometry::reset_axis_systems();
  geometry::reset_part_model();
  services::reset_job_units();
  services::reset_lock_files();
  services::reset_temp_directory();
  services::reset_library_profile();
}

// The image of a direct typed record file of `per_record` reals a record.
inline Bytes direct_image(int per_record, const std::vector<float>& values) {
  char signature[8];
  std::snprintf(signature, sizeof signature, "%03dR ", per_record);
  const auto count = static_cast<std::int32_t>(values.size() / static_cast<std::size_t>(per_record));
  const std::int32_t first = records::header_size + static_cast<std::int32_t>(std::strlen(signature)) + 1;
  const std::int32_t last = first + records::record_zero_size + count * per_record * 4;
  Image image;
  image.header(false, last, first, count).text(signature, true).zeros(records::record_zero_size);
  for (float v : values) image.put(v);
  return image.bytes;
}

using Polyline = std::vector<Vec3>;

struct TestFacet {
  Vec3 normal;
  Polyline pts;
};

// A facet base in the making: groups of facets, each group with its owning
// entity, and the entities with their part model status.
struct BaseBuilder {
  struct Group {
    std::array<float, 15> rec{};
  };
  std::vector<float> words;  // word w at index w - 1
  std::vector<std::array<float, 15>> groups;
  std::vector<float> entity_status;  // entity 10 + i

  // An entity of the part model with the given status; its number.
  int entity(float status) {
    entity_status.push_back(status);
    return 9 + static_cast<int>(entity_status.size());
  }

  void pad_words(std::size_t count) { words.resize(words.size() + count, 0.0f); }

  // A group of the facets, its box spanning their vertices; its record.
  std::array<float, 15>& group(int entity_no, const std::vector<TestFacet>& facets, float offset = 0.0f,
                               float code = 7.0f) {
    std::array<float, 15> rec{};
    rec[0] = static_cast<float>(words.size() + 1);
    Box6 box{1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
    for (const TestFacet& f : facets) {
      words.push_back(static_cast<float>(f.pts.size()));
      words.insert(words.end(), f.normal.begin(), f.normal.end());
      for (const Vec3& p : f.pts) {
        words.insert(words.end(), p.begin(), p.end());
        if (p[0] > facet_marker_limit || p[2] > facet_marker_limit) continue;
        for (std::size_t k = 0; k < 3; ++k) {
          box[2 * k] = std::min(box[2 * k], p[k]);
          box[2 * k + 1] = std::max(box[2 * k + 1], p[k]);
        }
      }
    }
    rec[1] = static_cast<float>(words.size() + 1);
    std::copy(box.begin(), box.end(), rec.begin() + 2);
    rec[8] = offset;
    rec[9] = code;
    rec[10] = static_cast<float>(entity_no);
    groups.push_back(rec);
    return groups.back();
  }

  std::vector<float> dim_values() const {
    std::vector<float> values(15, 0.0f);
    values[0] = static_cast<float>(groups.size() + 1);
    for (const auto& rec : groups) values.insert(values.end(), rec.begin(), rec.end());
    // Field 2 of record N is the end word of the whole base.
    values[values.size() - 15 + 1] = static_cast<float>(words.size() + 1);
    return values;
  }

  std::vector<float> part_values() const {
    const std::size_t count = 9 + entity_status.size();
    std::vector<float> values(count * 12, 0.0f);
    values[0] = static_cast<float>(count);
    for (std::size_t i = 0; i < entity_status.size(); ++i) {
      values[(9 + i) * 12] = 1.0f;  // type
      values[(9 + i) * 12 + 2] = entity_status[i];
    }
    return values;
  }

  void write(const std::string& zone) const {
    records::testing::write_bytes(zone + "/base.dim", direct_image(15, dim_values()));
    records::testing::write_bytes(zone + "/base.res", direct_image(1, words));
    records::testing::write_bytes(zone + "/basepart.bas", direct_image(12, part_values()));
  }
};

// A horizontal rectangle at height z, closed.
inline TestFacet flat_facet(float x0, float x1, float y0, float y1, float z) {
  return {{0, 0, 1}, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0, z}}};
}

// A scratch work zone (TSLZONE, TSLTMPDIR) with the console captured.
class FacetZone : public ::testing::Test {
 protected:
  FacetZone() {
    zone_ = configuration_.scratch.make_directory("zone");
    configuration_.environment.set("TSLZONE", zone_);
    configuration_.environment.set("TSLTMPDIR", configuration_.scratch.make_directory("tmp"));
    reset_facet_state();
  }
  ~FacetZone() override { reset_facet_state(); }

  // Writes the base and loads it; inibase's err.
  int load(const BaseBuilder& builder) {
    builder.write(zone_);
    int err = -1;
    inibase(0, 0, err);
    return err;
  }

  services::testing_support::Configuration configuration_;
  services::testing::ConsoleCapture console_;
  std::string zone_;
};

}  // namespace facets::testing
