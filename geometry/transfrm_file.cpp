/*
 * Keeps one pair of 3x3 matrices read from a file and multiplies points by either of them.
 * loadtransf fills the shared storage; applym1 and applym2 go through apply, which checks the
 * active flag on every call and returns the point unchanged while it is false.
 */
#include "geometry/transfrm_file.h"

#include <array>
#include <cstdint>
#include <string>

#include "services/file_search.h"
#include "services/file_units.h"
#include "services/real_arithmetic.h"
#include "services/sequential_open.h"

namespace geometry {
namespace {

using services::ext;
using Rows = std::array<std::array<float, 3>, 3>;  // rows[i][j] is M(i + 1, j + 1)

constexpr std::size_t name_size = 128;
constexpr std::int32_t active_flag = 1;

struct TransfrmStorage {
  bool active = false;
  Rows m1{};
  Rows m2{};
};

TransfrmStorage& storage() {
  static TransfrmStorage kept;
  return kept;
}

void read_rows(int unit, Rows& rows) {
  for (auto& row : rows) services::read_list(unit, {row[0], row[1], row[2]});
}

void apply(const Rows& m, float x, float y, float z, float& xo, float& yo, float& zo) {
  if (!storage().active) {
    xo = x;
    yo = y;
    zo = z;
    return;
  }
  float image[3];
  // The point is a row vector on the left of m, so each sum runs down a column: (1, 0, 0) gives
  // M(1, 1), M(1, 2), M(1, 3). Swapping the indices would apply the transpose.
  for (std::size_t j = 0; j < 3; ++j)
    image[j] = static_cast<float>(ext{m[0][j]} * x + ext{m[1][j]} * y + ext{m[2][j]} * z);
  xo = image[0];
  yo = image[1];
  zo = image[2];
}

}  // namespace

void loadtransf() {
  std::string path;
  services::resolve_name_f(transfrm_file_name, path, name_size);
  // A free unit: opening a unit the caller holds would close its file.
  const int unit = services::freeunit();
  services::UnitRequest request{.unit = unit, .name = path, .disposition = services::Disposition::old_file};
  // A failed open turns off a transform loaded earlier, so points then pass unchanged.
  if (services::try_open_unit(request) != services::IoStatus::ok) {
    storage().active = false;
    return;
  }
  std::int32_t flag = 0;
  services::read_list(unit, {flag});
  storage().active = false;
  if (flag == active_flag) {
    // Active only once both matrices are complete.
    TransfrmStorage read{.active = true};
    read_rows(unit, read.m1);
    read_rows(unit, read.m2);
    storage() = read;
  }
  services::close_unit(unit);
}

void applym1(float x, float y, float z, float& xo, float& yo, float& zo) { apply(storage().m1, x, y, z, xo, yo, zo); }

void applym2(float x, float y, float z, float& xo, float& yo, float& zo) { apply(storage().m2, x, y, z, xo, yo, zo); }

// Clears only the flag and keeps the matrix values, which reset_transfrm zeroes as well.
void transfoff() { storage().active = false; }

void reset_transfrm() { storage() = TransfrmStorage{}; }

}  // namespace geometry
