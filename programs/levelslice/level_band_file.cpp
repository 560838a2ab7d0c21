#include "programs/levelslice/level_list.h"

#include "services/tool_names.h"

namespace levelslice {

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
