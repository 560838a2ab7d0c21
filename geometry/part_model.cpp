/*
 * Keeps one direct-access file of twelve-real records open in shared module state and reads,
 * writes and counts the entities stored in it. Almost every call ends in the record read or the
 * record write, and both open the file on demand, so a caller needs no explicit open. Opening
 * either lays out a new model or loads the counts of an existing one; from then on the count in
 * memory bounds the record numbers accepted. Field access is built on whole records: a set reads
 * the record, changes the field and writes it back. The access mode is taken up only when a file
 * is opened, so it must be chosen before the first access or after a close.
 */
#include "geometry/part_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "geometry/part_boxes.h"
#include "geometry/part_model_state.h"
#include "geometry/part_subfiles.h"
#include "records/record_values.h"
#include "records/typed_file.h"
#include "services/console.h"
#include "services/file_search.h"
#include "services/name_expansion.h"
#include "services/platform.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"
#include "services/status.h"

namespace geometry {

namespace status = services::status;
using namespace part_model_detail;

namespace part_model_detail {

// One object, built on the first call, serves all the part model routines. A reset assigns to it
// in place, so references to it stay valid.
PartModelState& state() {
  static PartModelState s;
  return s;
}

// Kind 8 is index 0 and kind 12 is index 4. A kind outside that range throws from at(); kind 7
// also does, because -1 becomes a huge unsigned index.
OpenFile& subfile(int kind) { return state().subfiles.at(static_cast<std::size_t>(kind - first_kind)); }

// Rounding comes before the range test, so 9.7 gives 10 here where whole gives 9.
std::optional<int> nearest(float value) { return services::try_real_to_int<int>(std::round(value)); }

std::optional<int> whole(float value) { return services::try_real_to_int<int>(value); }

// A path the system cannot take would read as a missing model and change
// every result silently: the run stops naming it.
int part_file_path(std::string_view name, std::string& path) {
  const int result = services::expand_name(std::string("$TSLZONE/") + std::string(name), path);
  if (result == status::ok && !services::path_fits_system(path)) services::stop_path_too_long(path);
  return result;
}

// A unit that is unknown or closed counts as holding 0 records, so a loop bounded by this result
// does not run.
int file_record_count(int unit) {
  const records::UnitDescriptor* d = records::fb_unit(unit);
  return d && d->open ? records::header_int(*d, records::header_record_count) : 0;
}

// While a write is pending, the header count can lag behind it: with 42 records counted and record
// 43 pending, record 43 is already accepted as readable.
int record_readable(int unit, int record) {
  const records::UnitDescriptor* d = records::fb_unit(unit);
  if (!d || !d->open) return status::not_open;
  std::int32_t last = records::header_int(*d, records::header_record_count);
  if (d->pending && d->record_number > last) last = d->record_number;  // written with the next call
  return record >= 1 && record <= last ? status::ok : status::not_found;
}

// Only the read mode is refused; a unit opened by create or update passes.
int unit_writable(int unit) {
  const records::UnitDescriptor* d = records::fb_unit(unit);
  if (!d || !d->open) return status::not_open;
  return d->mode == static_cast<int>(records::OpenMode::read) ? status::wrong_mode : status::ok;
}

// The smaller of the two counts wins: a header saying 57 with 60 in memory stops the visit at
// record 57.
int entity_limit(const PartRecord& header) {
  const auto n = whole(header[part_header::record_count - 1]);
  if (!n) return 0;
  return std::min(*n, state().base.record_count);
}

}  // namespace part_model_detail

namespace {

constexpr int reserved_records = part_first_entity - 1;  // header, parameters, zeros
constexpr const char* part_description = "12R";          // "(i2,1a)" of 12 and "R"
constexpr std::int32_t pair_limit = 5000000;             // from here a real may not hold n exactly

// Field numbers are 1-based, as in the header constants, so each use as an array index subtracts
// 1.
bool valid_field(int k) { return k >= 1 && k <= 12; }

// The close status is dropped and the file is marked closed in every case, so the next access
// opens it again. The counts stay in the state until that open sets them.
void close_base_unit() {
  auto& base = state().base;
  int ignored = 0;
  if (base.open) records::fb_close_f(base.unit, ignored);
  base.open = false;
}

// A new model: nine zero records, the header counting them.
int create_base(int unit, const std::string& path) {
  auto& s = state();
  int st = 0;
  records::fb_opend_f(unit, path, static_cast<int>(records::OpenMode::create), part_description, st);
  if (st != status::ok) return st;
  // The state must say open, with nine records, before the loop below: writepartrec would
  // otherwise call base_open again, or refuse the record numbers as out of range.
  s.base = {true, unit, reserved_records, 0};
  s.type1_count = 0;
  s.type2_count = 0;
  PartRecord rec{};
  int err = 0;
  for (int id = 1; id <= reserved_records && err == 0; ++id) writepartrec(id, rec, err);
  rec[0] = static_cast<float>(reserved_records);
  if (err == 0) writepartrec(1, rec, err);
  return err;
}

// An existing model: the count from its header, checked against the
// reserved records, and the entities of each type counted anew among the
// records the file holds. A count beyond the file is kept: the entities it
// names beyond the last record are not there (a read gives not_found).
int load_base(int unit, const std::string& path) {
  auto& s = state();
  int st = 0;
  records::fb_opend_f(unit, path, s.mode, part_description, st);
  if (st != status::ok) return st;
  // A provisional count of 1 lets readpartrec accept the header record and nothing else. The real
  // count replaces it once it has been checked.
  s.base = {true, unit, 1, 0};
  PartRecord rec{};
  int err = 0;
  readpartrec(1, rec, err);
  if (err != 0) return err;
  const auto count = nearest(rec[part_header::record_count - 1]);
  // A count inside the reserved records would number new entities among
  // them, where no reader looks.
  if (!count || *count < reserved_records) return status::read_error;
  s.base.record_count = *count;
  s.type1_count = 0;
  s.type2_count = 0;
  // With a count of 50 and 42 records in the file, entities 10 to 42 are counted by type, while
  // the model's count stays 50.
  const int held = std::min(*count, file_record_count(unit));
  for (int id = part_first_entity; id <= held; ++id) {
    readpartrec(id, rec, err);
    if (err != 0) return err;
    const auto type = nearest(rec[entity_field::type - 1]);
    if (type == 1) ++s.type1_count;
    if (type == 2) ++s.type2_count;
  }
  return status::ok;
}

// The record number of fields 10 and 12; a pair that holds none is a
// read error of a corrupt model.
int decoded_pair(const PartRecord& rec, int& err) {
  // Field 12 matters only when field 10 is negative. On a bad pair the caller gets -1 together
  // with the error.
  std::int32_t n = 0;
  pairtoi(rec[entity_field::usis_start - 1], rec[entity_field::usis_low - 1], n);
  if (n < 0) err = status::read_error;
  return n;
}

void get_integer_field(int id, int k, int& value, int& err) {
  float real = 0.0f;
  base_get_field(id, k, value, real, err);
}

// The group of every entity from 10 on gets field k set to value.
void update_group(int group, int k, float value) {
  // The group is the code without its last three digits: code 3007 belongs to group 3, and codes 0
  // to 999 to group 0. An entity whose code holds no integer is skipped, but a failed read or
  // write ends the pass, with the records before it already changed.
  base_setmode(static_cast<int>(records::OpenMode::update));
  PartRecord rec{};
  int err = 0;
  readpartrec(1, rec, err);
  if (err != 0) return;
  const int last = entity_limit(rec);
  for (int id = part_first_entity; id <= last; ++id) {
    readpartrec(id, rec, err);
    if (err != 0) break;
    const auto code = nearest(rec[entity_field::group_code - 1]);
    if (!code || *code / 1000 != group) continue;
    rec[static_cast<std::size_t>(k - 1)] = value;
    writepartrec(id, rec, err);
    if (err != 0) break;
  }
  closepart();
  closedim(err);
}

}  // namespace

// Files already open keep the mode they were opened with; the new one counts from the next open.
void base_setmode(int mode) { state().mode = mode; }

int base_mode() { return state().mode; }

void base_open(int& err) {
  auto& s = state();
  err = status::ok;
  // An open model is returned as it is, even if the mode has changed since; closepart has to come
  // first for a new mode to take effect.
  if (s.base.open) return;
  std::string path;
  if (const int r = part_file_path("basepart.bas", path); r != status::ok) {
    err = r;
    return;
  }
  const bool read_only = s.mode == static_cast<int>(records::OpenMode::read);
  // A new model is asked for by mode 2: the old file would be emptied by
  // the open anyway, so it is laid out afresh.
  const bool fresh =
      services::exists_f(path) != status::ok || s.mode == static_cast<int>(records::OpenMode::create);
  if (fresh) s.base.record_count = reserved_records;
  // A missing model cannot be created in read mode, so the call is refused with 1 before a unit is
  // taken.
  if (fresh && read_only) {
    err = 1;
    return;
  }
  int unit = 0;
  records::fb_freeunit_f(unit, err);
  if (err != status::ok) return;
  err = fresh ? create_base(unit, path) : load_base(unit, path);
  // A model that cannot be opened or read stays closed, and the next call
  // tries again.
  if (err != status::ok) close_base_unit();
}

// A number outside the model's count gives 1, while one within the count but beyond the file gives
// not_found. The record is addressed first and its twelve values are fetched by the second call,
// which must follow directly.
void readpartrec(int id, PartRecord& rec, int& err) {
  auto& base = state().base;
  if (!base.open) {
    base_open(err);
    if (err != status::ok) return;
  }
  err = 1;
  if (id < 1 || id > base.record_count) return;
  err = record_readable(base.unit, id);
  if (err != status::ok) return;
  records::fb_readd(base.unit, id, base.io);
  err = base.io;
  if (err == status::ok) err = records::fb_get_rn(rec);
}

// The record number must already lie within the model's count, so a caller that appends has to
// raise the count before writing. The unit is checked before the layer is called, because a
// refusal there would stick to later calls.
void writepartrec(int id, const PartRecord& rec, int& err) {
  auto& base = state().base;
  if (!base.open) {
    base_open(err);
    if (err != status::ok) return;
  }
  err = 1;
  if (id < 1 || id > base.record_count) return;
  err = unit_writable(base.unit);
  if (err != status::ok) return;
  records::fb_writed(base.unit, id, base.io);
  err = base.io;
  if (err == status::ok) err = records::fb_put_rn(rec);
}

void base_add_entity(int type, int& id, int& err) {
  auto& s = state();
  err = 1;
  if (!s.base.open) {
    base_setmode(static_cast<int>(records::OpenMode::update));
    base_open(err);
    if (err != status::ok) return;
    err = 1;
  }
  if (type != 1 && type != 2) {
    services::console_list({"Unknown entity type"});
    return;
  }
  int& of_type = type == 1 ? s.type1_count : s.type2_count;
  // The count goes up first because writepartrec accepts only numbers within it. In a new model
  // the first entity turns 9 into 10 and gets record 10.
  s.base.record_count += 1;
  of_type += 1;
  PartRecord rec{};
  rec[entity_field::type - 1] = static_cast<float>(type);
  writepartrec(s.base.record_count, rec, err);
  if (err != status::ok) {
    // A model opened read-only takes no entity: its counts stay as they were.
    s.base.record_count -= 1;
    of_type -= 1;
    return;
  }
  // The entity's record is written by now, so id is set even if the header update below fails; the
  // caller then sees that failure in err.
  id = s.base.record_count;
  readpartrec(1, rec, err);
  if (err != status::ok) return;
  rec[part_header::record_count - 1] = static_cast<float>(s.base.record_count);
  rec[part_header::type1_count - 1] = static_cast<float>(s.type1_count);
  rec[part_header::type2_count - 1] = static_cast<float>(s.type2_count);
  writepartrec(1, rec, err);
}

// An entity's record number is its id, so the call only makes sure that the model is open. When
// the open fails, record stays 0.
void base_entity_rec(int id, int& record, int& err) {
  err = 1;
  record = 0;
  base_open(err);
  if (err == status::ok) record = id;
}

void base_get_field(int id, int k, int& value, float& real, int& err) {
  err = 1;
  if (!valid_field(k)) return;
  PartRecord rec{};
  readpartrec(id, rec, err);
  if (err != status::ok) return;
  if (k == entity_field::usis_start) {
    value = decoded_pair(rec, err);
    real = 0.0f;
    return;
  }
  real = rec[static_cast<std::size_t>(k - 1)];
  const auto n = nearest(real);
  // A field holding 2.6 gives the integer 3 and the real 2.6. An entity value of 1e12 fits no int,
  // so it gives the integer 0 and the real unchanged, without an error.
  value = n.value_or(0);
  // The entity value is a real of any size; every other field holds an integer.
  if (!n && k != entity_field::value) err = status::read_error;
}

// The record is read first so that the other eleven fields survive the write. Setting field 10
// here changes only one half of the pair; base_set_pair sets both.
void base_set_field(int id, int k, float value, int& err) {
  err = 1;
  if (!valid_field(k)) return;
  PartRecord rec{};
  readpartrec(id, rec, err);
  if (err != status::ok) return;
  rec[static_cast<std::size_t>(k - 1)] = value;
  writepartrec(id, rec, err);
}

// Both halves go out in one record write, so a reader does not meet the new half of one number
// beside the old half of another. The values are those that itopair produces.
void base_set_pair(int id, float a, float b, int& err) {
  PartRecord rec{};
  readpartrec(id, rec, err);
  if (err != status::ok) return;
  rec[entity_field::usis_start - 1] = a;
  rec[entity_field::usis_low - 1] = b;
  writepartrec(id, rec, err);
}

// Works on record 1 like base_get_field on an entity, except that field 7 has no exemption: every
// header field must hold an integer.
void base_get_header(int k, int& value, int& err) {
  err = 1;
  if (!valid_field(k)) return;
  PartRecord rec{};
  readpartrec(1, rec, err);
  if (err != status::ok) return;
  if (k == entity_field::usis_start) {
    value = decoded_pair(rec, err);
    return;
  }
  const auto n = nearest(rec[static_cast<std::size_t>(k - 1)]);
  value = n.value_or(0);
  if (!n) err = status::read_error;
}

void base_get_status(int id, int& value, int& err) { get_integer_field(id, entity_field::status, value, err); }
void base_get_attribute(int id, int& value, int& err) { get_integer_field(id, entity_field::attribute, value, err); }
void base_get_group(int id, int& value, int& err) { get_integer_field(id, entity_field::group_code, value, err); }
void base_get_kind(int id, int& value, int& err) { get_integer_field(id, entity_field::kind, value, err); }
void base_get_visu(int id, int& value, int& err) { get_integer_field(id, entity_field::visu_start, value, err); }
void base_get_usib(int id, int& value, int& err) { get_integer_field(id, entity_field::usib_start, value, err); }
void base_get_usis(int id, int& value, int& err) { get_integer_field(id, entity_field::usis_start, value, err); }
void base_get_face(int id, int& value, int& err) { get_integer_field(id, entity_field::face_start, value, err); }

// The integer form is discarded, so a value too large for an int still comes back with err 0.
void base_get_value(int id, float& value, int& err) {
  int ignored = 0;
  base_get_field(id, entity_field::value, ignored, value, err);
}

void base_set_status(int id, int value, int& err) { base_set_field(id, entity_field::status, static_cast<float>(value), err); }
void base_set_attribute(int id, int value, int& err) { base_set_field(id, entity_field::attribute, static_cast<float>(value), err); }
void base_set_group(int id, int value, int& err) { base_set_field(id, entity_field::group_code, static_cast<float>(value), err); }
void base_set_kind(int id, int value, int& err) { base_set_field(id, entity_field::kind, static_cast<float>(value), err); }
void base_set_value(int id, float value, int& err) { base_set_field(id, entity_field::value, value, err); }

void set_group_value(int group, float value) { update_group(group, entity_field::value, value); }

void set_group_status(int group, int status) {
  update_group(group, entity_field::status, static_cast<float>(status));
}

void disable_group(int group) { set_group_status(group, entity_disabled); }

// Every entity of the group becomes active whatever its status was, so disabling and then enabling
// a group does not bring back a status of 2.
void enable_group(int group) { set_group_status(group, entity_active); }

void closepart() { close_base_unit(); }

// Each close status is ignored, so one failing file does not keep the rest open.
void base_close_all() {
  int ignored = 0;
  closevisu(ignored);
  closeusib(ignored);
  closeusis(ignored);
  closeface(ignored);
  closedim(ignored);
  closepart();
}

// The negative sign of a marks the split form. For example, 7654321 becomes (-7654, 321); both
// halves stay below 2^24 for any 32-bit n, so a float holds them exactly.
void itopair(std::int32_t n, float& a, float& b) {
  if (n < pair_limit) {
    a = static_cast<float>(n);
    b = 0.0f;
    return;
  }
  a = -static_cast<float>(n / 1000);
  b = static_cast<float>(n % 1000);
}

void pairtoi(float a, float b, std::int32_t& n) {
  n = -1;
  if (a >= 0.0f) {
    n = whole(a).value_or(-1);
    return;
  }
  // The pair (-7654, 321) gives 7654 * 1000 + 321 = 7654321. The sum is formed in 64 bits so that
  // the range test can see a value past 32 bits: (-2147483, 648) gives 2147483648, one too many,
  // and n stays -1. A NaN in a fails the comparison above and also ends here with -1.
  const auto thousands = services::try_real_to_int<std::int64_t>(-static_cast<double>(a));
  const auto rest = services::try_real_to_int<std::int64_t>(b);
  if (!thousands || !rest) return;
  const std::int64_t value = *thousands * 1000 + *rest;
  if (value >= INT32_MIN && value <= INT32_MAX) n = static_cast<std::int32_t>(value);
}

void reset_part_model() {
  // The files must be closed before the state is cleared, since the state holds the unit numbers
  // needed to close them.
  base_close_all();
  state() = {};
  box_reset();
}

}  // namespace geometry
