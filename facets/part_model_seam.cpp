/*
 * Reads entity records from a direct file that is opened on first use and then stays open. One
 * state shared by the whole process holds the unit and the record count, so part_entity_record can
 * check an id against the count before it reads. The reset closes the unit and clears that state,
 * after which the next request opens the file again.
 */
#include "facets/part_model_seam.h"

#include "records/record_values.h"
#include "records/typed_file.h"
#include "services/real_to_int.h"
#include "services/status.h"

namespace facets {
namespace {

namespace status = services::status;

struct PartModel {
  bool tried = false;
  int unit = 0;
  int record_count = 0;
  int io_status = 0;  // the record layer's status variable of the unit
};

PartModel& model() {
  static PartModel m;
  return m;
}

bool open_part_model(PartModel& m) {
  if (m.tried) return m.unit > 0;
  // Set before the open, so a failed attempt is remembered too: later calls return false without
  // trying the file again until the reset.
  m.tried = true;
  int unit = 0;
  records::fb_opend_f(unit, "$TSLZONE/basepart.bas", 1, "12R", m.io_status);
  if (m.io_status != status::ok) {
    if (unit > 0 && records::fb_unit(unit)->open) records::fb_close(unit);
    return false;
  }
  float count = 0.0f;
  records::fb_readd(unit, 1, m.io_status);
  if (m.io_status != status::ok || records::fb_get_r(count) != status::ok) {
    records::fb_close(unit);
    return false;
  }
  m.unit = unit;
  m.record_count = services::try_real_to_int<int>(count).value_or(0);
  return true;
}

}  // namespace

void part_entity_record(int id, PartRecord& rec, int& err) {
  PartModel& m = model();
  err = 1;
  if (!open_part_model(m) || id < 0 || id > m.record_count) return;
  records::fb_readd(m.unit, id, m.io_status);
  err = m.io_status;
  if (err == status::ok) err = records::fb_get_rn(rec);
}

int part_pair_to_int(float a, float b) {
  if (a >= 0.0f) return services::try_real_to_int<int>(a).value_or(-1);
  const auto high = services::try_real_to_int<long long>(-static_cast<double>(a));
  const auto low = services::try_real_to_int<long long>(b);
  if (!high || !low) return -1;
  // For the pair (-12, 345), high is 12 and low is 345, which gives 12345.
  const long long n = *high * 1000 + *low;
  return n > 0x7fffffffLL || n < 0 ? -1 : static_cast<int>(n);
}

void reset_part_model_seam() {
  PartModel& m = model();
  if (m.unit > 0 && records::fb_unit(m.unit) && records::fb_unit(m.unit)->open) records::fb_close(m.unit);
  m = PartModel{};
}

}  // namespace facets
