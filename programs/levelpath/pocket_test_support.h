// For the tests of the pocket routines: a scratch temporary directory,
// writers of "$TMP/pk.tmp" and "$TMP/intsec.tmp", the pocket path read
// back and the bytes it must hold.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "programs/levelpath/pocket_files.h"
#include "services/config_test_support.h"
#include "services/file_units.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/temp_directory.h"
#include "tests/support/record_bytes.h"

namespace levelpath {

inline void PrintTo(const PocketPathRecord& r, std::ostream* out) {
  *out << "(" << r.x << ", " << r.y << ", " << r.z << ", " << r.contour << ")";
}
inline void PrintTo(const GroupRecord& r, std::ostream* out) {
  *out << "(" << r.x << ", " << r.y << ", " << r.contour << ")";
}

}  // namespace levelpath

namespace levelpath::testing {

inline constexpr float marker = 99999.0f;

using Outline = std::vector<std::pair<float, float>>;

// A closed contour: the outline with its first point again at the end.
inline Outline closed(Outline points) {
  points.push_back(points.front());
  return points;
}

class PocketFiles : public ::testing::Test {
 protected:
  PocketFiles() {
    environment_.set("TSLTMPDIR", config_.scratch / "tmp");
    std::filesystem::create_directories(config_.scratch / "tmp");
    services::reset_temp_directory();
  }
  ~PocketFiles() override {
    services::reset_units();
    services::reset_temp_directory();
  }
  std::string tmp(const std::string& name) const { return config_.scratch / ("tmp/" + name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(tmp(name)); }

  // Opens an unformatted file of the temporary directory on unit; a new
  // one replaces the file of a run before.
  void open_file(int unit, const std::string& name, services::Disposition disposition) const {
    if (disposition == services::Disposition::new_file) std::filesystem::remove(tmp(name));
    services::open_unit(
        {.unit = unit, .name = tmp(name), .disposition = disposition, .form = services::Form::unformatted});
  }

  // The contours of "$TMP/pk.tmp", each followed by a separator record.
  void write_contours(const std::vector<Outline>& contours, float z = 5.0f) {
    open_file(70, "pk.tmp", services::Disposition::new_file);
    for (const Outline& c : contours) {
      for (auto [x, y] : c) services::write_unformatted(70, {x, y, z});
      services::write_unformatted(70, {marker, marker, marker});
    }
    services::close_unit(70);
  }

  void write_groups(const std::vector<std::vector<GroupRecord>>& groups) {
    open_file(70, "intsec.tmp", services::Disposition::new_file);
    for (const auto& g : groups) {
      for (const GroupRecord& r : g) write_group_record(70, r);
      write_group_record(70, {marker, marker, g.empty() ? 0 : g.front().contour});
    }
    services::close_unit(70);
  }

  // The groups of "$TMP/pm.tmp", split at their separators (left out);
  // the file must end with one.
  std::vector<std::vector<PocketPathRecord>> path_groups() {
    std::vector<std::vector<PocketPathRecord>> groups(1);
    open_file(71, "pm.tmp", services::Disposition::old_file);
    PocketPathRecord r;
    while (read_pocket_path_record(71, r) == services::IoStatus::ok) {
      if (r == pocket_path_separator)
        groups.emplace_back();
      else
        groups.back().push_back(r);
    }
    services::close_unit(71);
    EXPECT_TRUE(groups.back().empty()) << "a group without its separator at the end";
    groups.pop_back();
    return groups;
  }

  std::string bytes(const std::string& name) const {
    std::ifstream in(tmp(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The bytes of a pocket path of these groups: byte 75, one block a
  // record, byte 130.
  static std::string path_bytes(const std::vector<std::vector<PocketPathRecord>>& groups) {
    using test_support::block;
    using test_support::bytes_of;
    const auto record = [](const PocketPathRecord& r) {
      return block(bytes_of(r.x) + bytes_of(r.y) + bytes_of(r.z) + bytes_of(r.contour));
    };
    std::string out(1, '\x4b');
    for (const auto& g : groups) {
      for (const PocketPathRecord& r : g) out += record(r);
      out += record(pocket_path_separator);
    }
    return out + '\x82';
  }

  // Runs a pocket routine; the exit status of a stop (after which the
  // units are closed, as at the end of a program), else 0.
  template <class Run>
  int run(Run&& body) {
    try {
      body();
      return 0;
    } catch (const services::RunStop& stop) {
      services::close_all_units();
      return stop.status;
    }
  }

  services::testing_support::EnvironmentGuard environment_;
  services::testing_support::Configuration config_;
  services::testing::ConsoleCapture console_;
};

}  // namespace levelpath::testing
