/*
 * Grows a bounding window point by point and stores it with the piece count as one binary record.
 * include leaves pieces alone, so the count must be set separately before writing.
 */
#include "programs/chain_files/window_file.h"

#include "programs/chain_files/chain_units.h"
#include "services/file_units.h"

namespace chain_files {

using services::IoStatus;

void ContourWindow::include(float x, float y) {
  // Each bound on its own: the first point sets all four.
  if (x < xmin) xmin = x;
  // Not an else: a first point with x = 3 lowers xmin from 10000000 to 3 and must also raise xmax
  // from -10000000 to 3.
  if (x > xmax) xmax = x;
  if (y < ymin) ymin = y;
  if (y > ymax) ymax = y;
}

void write_window(int unit, const ContourWindow& w) {
  services::write_unformatted(unit, {w.xmin, w.ymin, w.xmax, w.ymax, w.pieces});
}

IoStatus read_window(int unit, ContourWindow& w) {
  return services::try_read_unformatted(unit, {w.xmin, w.ymin, w.xmax, w.ymax, w.pieces});
}

bool write_window_file(const std::string& path, const ContourWindow& window) {
  const OpenUnit file(writing(path, services::Form::unformatted));
  if (!file.open()) return false;
  write_window(file.unit(), window);
  return true;
}

std::optional<ContourWindow> read_window_file(const std::string& path) {
  const OpenUnit file(reading(path, services::Form::unformatted));
  ContourWindow w;
  if (!file.open() || read_window(file.unit(), w) != IoStatus::ok) return std::nullopt;
  return w;
}

}  // namespace chain_files
