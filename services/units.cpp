#include "services/units.h"

#include <cmath>

#include "records/zone_base.h"
#include "services/file_units.h"
#include "services/format_engine.h"
#include "services/list_directed.h"
#include "services/name_expansion.h"
#include "services/program_stop.h"
#include "services/run_frame.h"
#include "services/status.h"
#include "services/text_helpers.h"
#include "services/zone_unit_records.h"
#include "services/real_arithmetic.h"

namespace services {
namespace {

using services::ext;

struct UnitsCache {
  int kind = 0;  // never 0 once read
  float scale = 1.0f;
};

UnitsCache& units_cache() {
  static UnitsCache cache;
  return cache;
}

std::string data_base_path() {
  records::zone_paths();
  return records::zone_base_path();
}

[[noreturn]] void stop_on_data_base(std::string_view what) {
  stop_after_message(data_base_path() + " : " + std::string(what));
}

}  // namespace

void units_get(int& kind, float& scale) {
  UnitsCache& cache = units_cache();
  if (cache.kind == 0) {
    std::string value;
    expand_name("$TSLUNITS", value);
    // The setting is compared as a blank-padded text.
    value.resize(static_cast<std::size_t>(lentrm(value)));
    const int read_kind = value == "inch" ? unit_inch : unit_millimetre;
    float stored = 0.0f;
    const int found = zone_read_scale(stored);
    // Only a data base without a scale record (or no data base at all, as
    // in a zone directory not made yet) means scale 1.0: a job cut at
    // another scale than its part's is wrong in every length.
    if (found < 0 && found != status::not_found && inquire_exists(data_base_path()))
      stop_on_data_base("work-zone data base cannot be read (status " + std::to_string(found) + ")");
    if (found >= 0 && !std::isfinite(stored)) stop_on_data_base("part scale is not a finite number");
    // Kept only when whole, so that no later call sees half a reading.
    cache.kind = read_kind;
    cache.scale = found >= 0 && stored > 0.0f ? stored : 1.0f;
  }
  kind = cache.kind;
  scale = cache.scale;
}

void getunits(int& kind) {
  float scale = 1.0f;
  units_get(kind, scale);
}

void getscale(float& scale) {
  int kind = 0;
  units_get(kind, scale);
}

void unitfactor(float& f) {
  int kind = 0;
  float scale = 1.0f;
  units_get(kind, scale);
  // For inch and a scale of 2.0 this is 0.03937008 / 2.0 = 0.01968504.
  f = static_cast<float>(ext{kindfactor(kind)} / ext{scale});
}

float kindfactor(int kind) { return kind == unit_inch ? 0.03937008f : 1.0f; }

int kindcode(int kind) { return kind == unit_inch ? unit_inch : unit_millimetre; }

void getgap(float& gap) {
  std::string text;
  if (zone_read_gap(text) < 0) {
    gap = 0.0f;
    return;
  }
  read_gap_record(text, gap);
}

int gap_put(float gap) { return zone_write_gap(gap_record_text(gap)); }

std::string gap_record_text(float gap) {
  std::string text(zone_gap_text_length, ' ');
  assign_padded(text, format_text("(f10.3,a20)", {gap, "   gap"}));
  return text;
}

void read_gap_record(std::string_view text, float& gap) {
  const IoStatus read = try_read_internal_list(text, {gap});
  if (read != IoStatus::ok)
    run_time_error("internal read", 0, "(internal)",
                   read == IoStatus::end_of_file ? "end of file" : "bad field or format");
}

void reset_job_units() { units_cache() = UnitsCache{}; }

}  // namespace services
