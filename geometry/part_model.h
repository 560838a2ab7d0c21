// The part model: the entity base "$TSLZONE/basepart.bas" of the work zone,
// a direct typed record file of 48-byte records of twelve reals. Record 1
// is the part header, record 2 the part parameters, records 3 to 9 are
// zero, and from record 10 on each record is one entity, numbered by its
// record. Integers are stored as reals; a record number too large for one
// real is an integer pair (a, b) in fields 10 and 12.
//
// The sub-files of the points, faces and boxes of the entities share the
// access mode and the module state (part_subfiles.h). err is 0 for
// success, 1 for a refusal of the routine itself, otherwise a negative
// status of the record-file layer; a header count inside the reserved
// records is status::read_error. A header count beyond the file is kept:
// the records the file holds are read, an entity beyond them is not_found.
#pragma once

#include <array>
#include <cstdint>

namespace geometry {

using PartRecord = std::array<float, 12>;

inline constexpr const char* part_base_name = "$TSLZONE/basepart.bas";
inline constexpr int part_first_entity = 10;  // records before it are the header's
inline constexpr int part_parameters_record = 2;

// Fields of the part header (record 1), 1-based.
namespace part_header {
inline constexpr int record_count = 1;
inline constexpr int type1_count = 2;
inline constexpr int type2_count = 3;
}  // namespace part_header

// Fields of an entity record, 1-based.
namespace entity_field {
inline constexpr int type = 1;
inline constexpr int status = 3;
inline constexpr int attribute = 4;
inline constexpr int group_code = 5;
inline constexpr int kind = 6;
inline constexpr int value = 7;
inline constexpr int visu_start = 8;
inline constexpr int usib_start = 9;
inline constexpr int usis_start = 10;  // with field 12: an integer pair
inline constexpr int face_start = 11;
inline constexpr int usis_low = 12;
}  // namespace entity_field

// Entity status values.
inline constexpr int entity_active = 1;
inline constexpr int entity_without_geometry = 2;
inline constexpr int entity_disabled = 3;
inline constexpr int entity_kind_excluded = 3;  // kept out of sections and boxes

// The access mode of every part model file opened from now on: 1 read
// (the initial mode), 2 create (a new, empty model), 3 update.
void base_setmode(int mode);
int base_mode();

void base_open(int& err);  // basepart.bas, when not open
void readpartrec(int id, PartRecord& rec, int& err);
void writepartrec(int id, const PartRecord& rec, int& err);
void base_add_entity(int type, int& id, int& err);  // type 1 or 2; id the new entity
void base_entity_rec(int id, int& record, int& err);

// Field k (1 to 12) of entity id: its real and its nearest integer;
// field 10 the decoded pair and the real 0.
void base_get_field(int id, int k, int& value, float& real, int& err);
void base_set_field(int id, int k, float value, int& err);
void base_set_pair(int id, float a, float b, int& err);
void base_get_header(int k, int& value, int& err);  // field 10: the decoded pair

// One entry per field, as the application calls them.
void base_get_status(int id, int& value, int& err);
void base_get_attribute(int id, int& value, int& err);
void base_get_group(int id, int& value, int& err);
void base_get_kind(int id, int& value, int& err);
void base_get_value(int id, float& value, int& err);
void base_get_visu(int id, int& value, int& err);
void base_get_usib(int id, int& value, int& err);
void base_get_usis(int id, int& value, int& err);
void base_get_face(int id, int& value, int& err);
void base_set_status(int id, int value, int& err);
void base_set_attribute(int id, int value, int& err);
void base_set_group(int id, int value, int& err);
void base_set_kind(int id, int value, int& err);
void base_set_value(int id, float value, int& err);

// Every entity whose group code / 1000 is group; both close basepart.bas
// and basedim.bas afterwards and leave the mode at 3.
void set_group_value(int group, float value);
void set_group_status(int group, int status);
void disable_group(int group);  // status 3
void enable_group(int group);   // status 1

void closepart();
void base_close_all();  // the five sub-files, then basepart.bas

// The integer pair of n: (n, 0) below 5,000,000, else (-(n / 1000), n % 1000).
void itopair(std::int32_t n, float& a, float& b);
// The integer of (a, b); -1 when the pair does not hold a 32-bit integer.
void pairtoi(float a, float b, std::int32_t& n);

// The four part parameters: in the zone record of key 32 as "(5i10)" and
// in record 2 of basepart.bas, each followed by the value 100. The writer
// leaves the read mode for the update mode (closing a model opened
// read-only); when record 2 cannot be written it says so and leaves the
// zone record as it was.
void part_params_read(int& p, int& q, int& r, int& s);
void part_params_write(int p, int q, int r, int s);

void reset_part_model();  // for tests: closes every part model file, mode 1

}  // namespace geometry
