// Test support for the part model: a scratch work zone with every state of
// the layers below reset around each test, and writers of part model files
// as typed record images, in either byte order, built from their layout.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "geometry/axis_systems.h"
#include "geometry/part_boxes.h"
#include "geometry/part_model.h"
#include "geometry/part_subfiles.h"
#include "records/test_images.h"
#include "records/typed_file.h"
#include "records/zone_base.h"
#include "services/config_test_support.h"
#include "services/lock_files.h"
#include "services/text_streams.h"

namespace geometry::part_testing {

using records::testing::Bytes;
using records::testing::Image;
using Record = std::vector<float>;

// The image of a direct typed record file of records of n reals.
inline Bytes direct_image(const std::vector<Record>& records_of_file, int reals, bool foreign = false) {
  char signature[8];
  std::snprintf(signature, sizeof signature, "%03dR ", reals);
  const std::int32_t first = records::header_size + 6;
  const auto count = static_cast<std::int32_t>(records_of_file.size());
  Image image{.foreign = foreign, .bytes = {}};
  image.header(false, first + records::record_zero_size + count * reals * 4, first, count)
      .text(signature, true)
      .zeros(records::record_zero_size);
  for (const Record& r : records_of_file)
    for (int k = 0; k < reals; ++k) image.put(k < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(k)] : 0.0f);
  return image.bytes;
}

// A part model: the header counting the records, nine reserved records,
// then the entities given (each padded to twelve fields).
inline std::vector<Record> model_records(const std::vector<Record>& entities, Record header = {}) {
  header.resize(12, 0.0f);
  header[0] = static_cast<float>(9 + entities.size());
  std::vector<Record> all{header};
  all.resize(9, Record(12, 0.0f));
  all.insert(all.end(), entities.begin(), entities.end());
  return all;
}

// An entity record: type, status, group code, kind, value, block starts.
struct Entity {
  float type = 1, status = 1, group = 0, kind = 0, value = 0, visu = 0, usib = 0, face = 0;
  Record record() const { return {type, 0, status, 0, group, kind, value, visu, usib, 0, face, 0}; }
};

inline const Record marker{block_marker, block_marker, block_marker};

struct PartZone : ::testing::Test {
  PartZone() {
    reset_all();
    config.environment.set("TSLZONE", zone);
  }
  ~PartZone() override { reset_all(); }
  static void reset_all() {
    reset_part_model();
    records::reset_zone_base();
    records::reset_record_units();
    services::reset_lock_files();
    reset_axis_systems();
    services::reset_text_streams();
  }

  std::string path(const std::string& name) const { return zone + "/" + name; }
  void write(const std::string& name, const Bytes& bytes) const { records::testing::write_bytes(path(name), bytes); }
  Bytes bytes(const std::string& name) const { return records::testing::read_bytes(path(name)); }
  void write_model(const std::vector<Record>& entities, bool foreign = false, Record header = {}) const {
    write("basepart.bas", direct_image(model_records(entities, std::move(header)), 12, foreign));
  }
  void write_points(const std::string& name, const std::vector<Record>& points, bool foreign = false) const {
    write(name, direct_image(points, 3, foreign));
  }

  services::testing_support::Configuration config;
  std::string zone = config.scratch.make_directory("zone");
};

inline PartRecord read_record(int id, int& err) {
  PartRecord rec{};
  readpartrec(id, rec, err);
  return rec;
}

}  // namespace geometry::part_testing
