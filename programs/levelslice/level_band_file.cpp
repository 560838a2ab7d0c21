/*
 * Reads a tool's level bands and hands them to the level calculation. A file that does not open
 * gives no value, which selects the constant step, while one that opens but holds no lines gives
 * an empty set of bands and so an empty level list.
 */
#include "programs/levelslice/level_list.h"

#include "services/file_units.h"
#include "services/tool_names.h"

namespace levelslice {

LevelBands read_level_bands(const std::string& path, int unit) {
  using services::IoStatus;
  if (path.empty() || services::try_open_unit({unit, path, services::Disposition::old_file}) != IoStatus::ok)
    return std::nullopt;
  std::vector<LevelBand> bands;
  for (;;) {
    LevelBand band{};
    const IoStatus read = services::try_read_list(unit, {band.top, band.bottom, band.step});
    if (read == IoStatus::end_of_file) break;
    if (read != IoStatus::ok) services::unit_error("read", unit);
    bands.push_back(band);
  }
  services::close_unit(unit);
  return bands;
}

// Here gap comes before scale, but level_list takes scale first; both are floats, so a swap would
// still compile.
std::vector<float> levlist(float top, float bottom, float step, int tool, int unit, float gap,
                           float scale) {
  return level_list(top, bottom, step, read_level_bands(services::toolfile(tool, ".niv"), unit), scale,
                    gap);
}

std::vector<float> levlistold(float top, float bottom, float step, int tool, int unit, float gap,
                              float scale) {
  return level_list_old(top, bottom, step, read_level_bands(services::toolfile(tool, ".niv"), unit),
                        scale, gap);
}

}  // namespace levelslice
