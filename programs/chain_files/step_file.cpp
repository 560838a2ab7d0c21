/*
 * Writes the section spacing at the head of a four-value text line and reads that one value back,
 * so the reader does not depend on the rest of the line.
 */
#include "programs/chain_files/step_file.h"

#include <cstdint>

#include "programs/chain_files/chain_units.h"
#include "services/file_units.h"

namespace chain_files {

void write_step(int unit, float spacing) {
  // The typed zeros make the last two items 32-bit integers, next to two reals.
  services::write_list(unit, {spacing, 0.05f, std::int32_t{0}, std::int32_t{0}});
}

services::IoStatus read_step_spacing(int unit, float& spacing) { return services::try_read_list(unit, {spacing}); }

bool write_step_file(const std::string& path, float spacing) {
  const OpenUnit file(writing(path, services::Form::formatted));
  if (!file.open()) return false;
  write_step(file.unit(), spacing);
  return true;
}

std::optional<float> read_step_file(const std::string& path) {
  const OpenUnit file(reading(path, services::Form::formatted));
  float spacing = 0.0f;
  if (!file.open() || read_step_spacing(file.unit(), spacing) != services::IoStatus::ok) return std::nullopt;
  return spacing;
}

}  // namespace chain_files
