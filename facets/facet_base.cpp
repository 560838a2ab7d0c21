#include "facets/facet_base.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "facets/facet_pause.h"
#include "geometry/part_model.h"
#include "records/record_values.h"
#include "records/typed_file.h"
#include "services/console.h"
#include "services/name_expansion.h"
#include "services/real_to_int.h"
#include "services/run_frame.h"
#include "services/status.h"
#include "services/units.h"

namespace facets {
namespace {

namespace status = services::status;

using GroupRecord = std::array<float, 15>;

// Remembers the part model record of the entity read last, so that a run of
// groups of one entity reads it once.
struct EntityMemo {
  int entity = 0;
  geometry::PartRecord rec{};  // zeros until a record is read: entity 0 counts as disabled

  bool active(int id) {
    if (id != entity) {
      entity = id;
      int err = 0;
      geometry::readpartrec(id, rec, err);
      // An entity the part model cannot give is not known to be active; its
      // groups go, rather than taking the status of the entity read before.
      if (err != 0) rec.fill(0.0f);
    }
    return rec[geometry::entity_field::status - 1] == 1.0f;
  }
};

struct FacetBase {
  int unit_dim = 0;
  int unit_res = 0;
  int io_status = 0;  // the status variable registered with the record layer
  int record_count = 0;  // N
  int end_word = 0;      // W: words 1 to W - 1 hold facets
  float scale = 1.0f;
  float tolerance = initial_facet_tolerance;
  std::vector<FacetGroup> groups;  // groups 2 to min(N, 10000), at index g - 2
  std::vector<float> words;        // words 1 to min(W - 1, 1500000), at index w - 1
  EntityMemo uncached_memo;        // for the groups read at every use
};

FacetBase& base() {
  static FacetBase b;
  return b;
}

void close_units(FacetBase& b) {
  for (int unit : {b.unit_dim, b.unit_res}) {
    const records::UnitDescriptor* d = unit > 0 ? records::fb_unit(unit) : nullptr;
    if (d && d->open) records::fb_close(unit);
  }
}

int read_group_record(FacetBase& b, int g, GroupRecord& rec) {
  records::fb_readd(b.unit_dim, g, b.io_status);
  if (b.io_status != status::ok) return b.io_status;
  return records::fb_get_rn(rec);
}

// Word numbers: plain reals, or integer pairs when either is negative.
void decode_words(const GroupRecord& rec, int& first, int& end) {
  if (rec[0] < 0.0f || rec[1] < 0.0f) {
    geometry::pairtoi(rec[0], rec[11], first);
    geometry::pairtoi(rec[1], rec[12], end);
  } else {
    first = services::try_real_to_int<int>(rec[0]).value_or(-1);
    end = services::try_real_to_int<int>(rec[1]).value_or(-1);
  }
}

FacetGroup decode_group(const FacetBase& b, const GroupRecord& rec, EntityMemo& memo) {
  FacetGroup group;
  decode_words(rec, group.first, group.end);
  std::copy(rec.begin() + 2, rec.begin() + 8, group.box.begin());
  group.offset = static_cast<float>(double{rec[8]} * double{b.scale});
  group.code = services::try_real_to_int<int>(rec[9]).value_or(0);
  group.entity = services::try_real_to_int<int>(rec[10]).value_or(0);
  if (!memo.active(group.entity)) group.first = 0;
  return group;
}

// A group whose words or facets run outside the stored words would make
// every later query read beyond the base: such a base is refused whole.
bool group_is_sound(int first, int end, int end_word) {
  if (first < 0 || end < 0) return false;
  if (first >= end) return true;
  if (first < 1 || end > end_word) return false;
  for (int word = first; word < end;) {
    int n = 0;
    if (getiword(n, word) != status::ok || n < 0) return false;
    const long long next = static_cast<long long>(word) + 4 + 3LL * n;
    if (next > end_word) return false;
    word = static_cast<int>(next);
  }
  return true;
}

// Opens one file of the base; a path the system cannot take is no missing
// base: the run stops naming it.
bool open_base_file(int& unit, std::string_view name, std::string_view description, int& io_status) {
  records::fb_opend_f(unit, name, 1, description, io_status);
  if (io_status == status::too_long) {
    std::string path;
    services::expand_name(name, path);
    services::stop_path_too_long(path);
  }
  return io_status == status::ok;
}

enum class Load { done, unsound, nothing_in_use };

Load load(FacetBase& b, int unitdim, int unitres) {
  b.unit_dim = unitdim;
  if (!open_base_file(b.unit_dim, "$TSLZONE/base.dim", "15R", b.io_status)) return Load::unsound;
  b.unit_res = unitres;
  if (!open_base_file(b.unit_res, "$TSLZONE/base.res", "1R", b.io_status)) return Load::unsound;

  GroupRecord rec{};
  if (read_group_record(b, 1, rec) != status::ok) return Load::unsound;
  const auto count = services::try_real_to_int<int>(rec[0]);
  if (!count || *count <= 1) return Load::unsound;
  b.record_count = *count;

  // The end word first: the group checks need it, and a record count beyond
  // the file shows here.
  if (read_group_record(b, b.record_count, rec) != status::ok) return Load::unsound;
  int first_unused = 0;
  decode_words(rec, first_unused, b.end_word);
  if (b.end_word < 1) return Load::unsound;
  const int cached = std::min(b.end_word - 1, cached_words);
  b.words.assign(static_cast<std::size_t>(cached), 0.0f);
  for (int w = 1; w <= cached; ++w) {
    records::fb_readd(b.unit_res, w, b.io_status);
    if (b.io_status != status::ok || records::fb_get_r(b.words[static_cast<std::size_t>(w - 1)]) != status::ok)
      return Load::unsound;
  }

  EntityMemo memo;
  bool facets_in_use = false;
  for (int g = 2; g <= b.record_count; ++g) {
    if (read_group_record(b, g, rec) != status::ok) return Load::unsound;
    int first = 0;
    int end = 0;
    decode_words(rec, first, end);
    if (!group_is_sound(first, end, b.end_word)) return Load::unsound;
    const FacetGroup group = decode_group(b, rec, memo);
    facets_in_use = facets_in_use || (group.first != 0 && group.first < group.end);
    if (g <= last_cached_group) b.groups.push_back(group);
  }
  // Without a group in use every contact query would find no part.
  return facets_in_use ? Load::done : Load::nothing_in_use;
}

// Why no group is in use: the part model that says which entities are
// used, or the entities themselves.
std::string nothing_in_use_cause() {
  int err = 0;
  geometry::base_open(err);
  if (err == 1) return "part model file basepart.bas is missing";
  if (err != status::ok) return "part model file basepart.bas cannot be read";
  return "no facet group of base.dim belongs to an entity in use";
}

}  // namespace

void inibase(int unitdim, int unitres, int& err) {
  FacetBase& b = base();
  close_units(b);
  b = FacetBase{};
  services::getscale(b.scale);
  err = 0;
  const Load loaded = load(b, unitdim, unitres);
  if (loaded == Load::done) return;

  close_units(b);
  b = FacetBase{};
  services::console_list({"erreur dans inibase"});
  if (loaded == Load::nothing_in_use) {
    services::console_list({nothing_in_use_cause()});
  } else {
    services::console_list({"les fichiers base.dim et base.res sont absents"});
    services::console_list({"ils sont crees a partir de facet.res par prepfac >2.1"});
  }
  facet_pause();
  err = 1;
}

void setfactol(float tol) { base().tolerance = tol; }
float facet_tolerance() { return base().tolerance; }
int facet_group_count() { return base().record_count; }

void getgroup(int g, FacetGroup& group) {
  FacetBase& b = base();
  group = FacetGroup{};
  if (g < 2 || g > b.record_count) return;
  if (g <= last_cached_group) {
    group = b.groups[static_cast<std::size_t>(g - 2)];
    return;
  }
  GroupRecord rec{};
  if (read_group_record(b, g, rec) != status::ok) return;
  if (g == last_cached_group + 1) b.uncached_memo = EntityMemo{.entity = -1, .rec = {}};
  group = decode_group(b, rec, b.uncached_memo);
}

int getword(float& value, int w) {
  FacetBase& b = base();
  if (w >= 1 && w <= static_cast<int>(b.words.size())) {
    value = b.words[static_cast<std::size_t>(w - 1)];
    return status::ok;
  }
  if (w < 1 || w >= b.end_word) return status::not_found;
  records::fb_readd(b.unit_res, w, b.io_status);
  if (b.io_status != status::ok) return b.io_status;
  return records::fb_get_r(value);
}

int getiword(int& value, int w) {
  float real = 0.0f;
  if (const int st = getword(real, w); st != status::ok) return st;
  const auto n = services::try_real_to_int<int>(real);
  if (!n) return status::read_error;
  value = *n;
  return status::ok;
}

int readfacet(std::vector<Vec3>& pts, int& n, int& word, Vec3& normal) {
  pts.clear();
  n = 0;
  int count = 0;
  int st = getiword(count, word);
  if (st == status::ok && count < 0) st = status::read_error;
  for (int k = 0; st == status::ok && k < 3; ++k) st = getword(normal[static_cast<std::size_t>(k)], word + 1 + k);
  if (st == status::ok) pts.resize(static_cast<std::size_t>(count));
  int w = word + 4;
  for (int i = 0; st == status::ok && i < count; ++i)
    for (int k = 0; st == status::ok && k < 3; ++k) st = getword(pts[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], w++);
  if (st != status::ok) {
    pts.clear();
    return st;
  }
  n = count;
  word = w;
  return status::ok;
}

void reset_facet_base() {
  FacetBase& b = base();
  close_units(b);
  b = FacetBase{};
}

}  // namespace facets
