// The per-code routines of the work-zone data base: fixed calls of the
// generic routines with their record type.
#include "records/coded_base.h"
#include "records/zone_base.h"

namespace records {
namespace {

// Serves callers with fixed-length text fields, where a length cannot be returned: the length
// found by the read tells where the blank fill has to start.
void read_text_f(int type, int& n, std::span<char> text) {
  const int length = zone_read_string(type, n, text);
  fill_blanks_after(text, n, length);
}

}  // namespace

// For pj this makes zone_pj_read, zone_pj_read_f, zone_pj_write, zone_pj_write_f and
// zone_pj_delete. Only the two reads differ: the plain one returns the length, the other fills up
// with blanks. Both writes make the same call.
#define ZONE_TEXT_ROUTINES(name, type)                                                      \
  int zone_##name##_read(int& n, std::span<char> buffer) { return zone_read_string(type, n, buffer); } \
  void zone_##name##_read_f(int& n, std::span<char> text) { read_text_f(type, n, text); }  \
  void zone_##name##_write(int& n, std::string_view text) { zone_write_string(type, n, text); } \
  void zone_##name##_write_f(int& n, std::string_view text) { zone_write_string(type, n, text); } \
  void zone_##name##_delete(int& n) { zone_delete(n, type); }

// The write takes its value by reference like the read, so a caller has to pass a variable and not
// a literal.
#define ZONE_INT_ROUTINES(name, type)                                                       \
  void zone_##name##_read(int& n, std::int32_t& value) { zone_read_int(type, n, value); }  \
  void zone_##name##_write(int& n, std::int32_t& value) { zone_write_int(type, n, value); } \
  void zone_##name##_delete(int& n) { zone_delete(n, type); }

// Both integers belong to one record under one code, so they are read, written and deleted
// together.
#define ZONE_PAIR_ROUTINES(name, type)                                                      \
  void zone_##name##_read(int& n, std::int32_t& first, std::int32_t& second) {             \
    zone_read_pair(type, n, first, second);                                                 \
  }                                                                                         \
  void zone_##name##_write(int& n, std::int32_t& first, std::int32_t& second) {            \
    zone_write_pair(type, n, first, second);                                                \
  }                                                                                         \
  void zone_##name##_delete(int& n) { zone_delete(n, type); }

// The lines carry no semicolon because each expands to complete function definitions. The name
// forms the function names and the type picks the record code, so the two must agree.
ZONE_TEXT_ROUTINES(pj, zone_type::pj)
ZONE_TEXT_ROUTINES(pg, zone_type::pg)
ZONE_TEXT_ROUTINES(cm, zone_type::cm)
ZONE_TEXT_ROUTINES(su, zone_type::su)
ZONE_TEXT_ROUTINES(ge, zone_type::ge)
ZONE_INT_ROUTINES(cn, zone_type::cn)
ZONE_INT_ROUTINES(tb, zone_type::tb)
ZONE_INT_ROUTINES(ds, zone_type::ds)
ZONE_INT_ROUTINES(ch, zone_type::ch)
ZONE_PAIR_ROUTINES(cb, zone_type::cb)
ZONE_PAIR_ROUTINES(re, zone_type::re)

#undef ZONE_TEXT_ROUTINES
#undef ZONE_INT_ROUTINES
#undef ZONE_PAIR_ROUTINES

void zone_ec_read(int& n, float& scale) { zone_read_real(zone_type::ec, n, scale); }
void zone_ec_write(int& n, float& scale) { zone_write_real(zone_type::ec, n, scale); }
// The delete takes the record number before the type, the reverse of the generic reads and writes.
void zone_ec_delete(int& n) { zone_delete(n, zone_type::ec); }

}  // namespace records
