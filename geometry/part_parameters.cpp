// The part parameters, kept twice: in the zone record of key 32 and in
// record 2 of basepart.bas. The zone record is trusted only where the part
// model agrees with it.
#include <string>
#include <vector>

#include "geometry/part_model.h"
#include "records/typed_file.h"
#include "records/zone_base.h"
#include "services/format_engine.h"
#include "services/list_directed.h"
#include "services/message_handlers.h"
#include "services/sequential_open.h"
#include "services/status.h"

namespace geometry {

namespace {

constexpr std::size_t parameter_text_length = 80;
constexpr int check_value = 100;
constexpr int changed_marker = 100000;

struct Parameters {
  int p = 0, q = 0, r = 200, s = 3000;
};

// The text of the zone record (blank when there is none) and its number.
int zone_parameters(std::string& text) {
  int n = 0;
  std::vector<char> buffer(parameter_text_length + 1, ' ');
  records::zone_read_key_f(n, records::part_parameters_key, buffer);
  text.assign(parameter_text_length, ' ');
  if (n > 0) {
    std::size_t i = 0;
    while (i < parameter_text_length && buffer[i] != '\0') text[i] = buffer[i], ++i;
  }
  return n;
}

bool model_exists() {
  int flag = 0;
  services::fexist(part_base_name, flag);
  return flag == 1;
}

bool read_record_two(PartRecord& rec) {
  int err = 0;
  readpartrec(part_parameters_record, rec, err);
  return err == 0;
}

// Five values; an older record holds three. Two failed reads give nothing.
bool parse_parameters(const std::string& text, Parameters& out) {
  Parameters read;
  int fifth = 0;
  if (services::try_read_internal_list(text, {read.p, read.q, read.r, read.s, fifth}) ==
      services::IoStatus::ok) {
    out = read;
    return true;
  }
  read = {};
  if (services::try_read_internal_list(text, {read.p, read.q, read.r}) != services::IoStatus::ok)
    return false;
  out = {read.p, read.q, read.r, 3000};
  return true;
}

}  // namespace

void part_params_read(int& p, int& q, int& r, int& s) {
  std::string text;
  const int n = zone_parameters(text);
  const bool exists = model_exists();
  PartRecord rec{};
  Parameters result;  // the defaults
  if (n > 0) {
    Parameters zone;
    if (exists && parse_parameters(text, zone) && read_record_two(rec)) {
      result.p = static_cast<float>(zone.p) != rec[0] ? changed_marker : zone.p;
      result.q = static_cast<float>(zone.q) != rec[1] ? changed_marker : zone.q;
      result.r = static_cast<float>(zone.r) != rec[2] ? 0 : zone.r;
      result.s = static_cast<float>(zone.s) != rec[3] ? 0 : zone.s;
    }
  } else if (exists && read_record_two(rec) && rec[0] != 0.0f) {
    result = {p, q, 0, 0};
  }
  p = result.p;
  q = result.q;
  r = result.r;
  s = result.s;
}

void part_params_write(int p, int q, int r, int s) {
  // A writer takes the model for update, as the group updates do: in the
  // starting read mode record 2 would be refused, and the zone record
  // alone would then disagree with the model.
  if (base_mode() == static_cast<int>(records::OpenMode::read)) {
    closepart();
    base_setmode(static_cast<int>(records::OpenMode::update));
  }
  const PartRecord rec{static_cast<float>(p), static_cast<float>(q), static_cast<float>(r),
                       static_cast<float>(s), static_cast<float>(check_value)};
  int err = 0;
  writepartrec(part_parameters_record, rec, err);
  if (err != 0) {
    services::lib_error("part_params_write: record 2 of basepart.bas cannot be written");
    return;
  }
  std::string unused;
  int n = zone_parameters(unused);
  std::string text(parameter_text_length, ' ');
  if (services::try_write_internal(text, "(5i10)", {p, q, r, s, check_value}) != services::IoStatus::ok)
    text.assign(parameter_text_length, ' ');
  if (n < 0) n = 0;
  records::zone_write_key(n, records::part_parameters_key, text);
}

}  // namespace geometry
