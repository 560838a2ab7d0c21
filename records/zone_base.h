// The work-zone data base "zone.inf": the small data base of coded records
// that every process of a work zone shares, guarded by "zone.lck" beside
// it. Every access locks, opens, works, closes and unlocks, unless keep-open
// mode holds the data base between calls. The programs read two things
// from it: the part scale (the first EC record, zone_ec_read) and the zone
// gap (key 31, zone_read_key_f).
//
// Record types (type number, code, value): 1 PJ, 2 PG, 3 CM, 4 SU text;
// 5 CN integer; 6 EC real; 7 TB integer; 8 GE text; 9 CB, 10 RE two
// integers; 11 DS, 12 CH integer; 13 the keyed-code slot (its code the two
// digits of the last key used) text. The cursor n of every value routine
// follows coded_base.h. Texts read are cut to the buffer's size - 1
// characters and end with a zero byte; the _f twins then fill the rest of
// the caller's text with blanks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace records {

// Types of the zone records.
namespace zone_type {
inline constexpr int pj = 1, pg = 2, cm = 3, su = 4, cn = 5, ec = 6, tb = 7, ge = 8, cb = 9,
                     re = 10, ds = 11, ch = 12, keyed = 13;
}

// Keys the programs use.
inline constexpr int zone_gap_key = 31;
inline constexpr int part_parameters_key = 32;

// The zone directory: the override, else TSLZONE (an empty or all-blank
// value counts as unset), else ".".
void zone_dir_set(std::string_view directory);
std::string zone_dir();
void zone_dir_reset();
int zone_dir_isset();
int zone_paths();  // status; a path that does not fit is too_long
const std::string& zone_base_path();
const std::string& zone_lock_path();

// The access cycle.
int zone_open(int& unit, int& status);  // 1 on success
void zone_close(int& status);
void zone_open_keep(int& status);
void zone_close_keep(int& status);
void zone_open_keep_f(int& status);
void zone_close_keep_f(int& status);
void zone_atexit();
void zone_exit();

// Generic routines by type.
int zone_code_type(std::string_view code);
int zone_find_next(int unit, int type, int& n, int& status);
int zone_read_record(int n, int type, int& status, char& state);
int zone_read_string(int type, int& n, std::span<char> buffer);  // the text's length
void zone_write_string(int type, int& n, std::string_view text);
void zone_read_int(int type, int& n, std::int32_t& value);
void zone_write_int(int type, int& n, std::int32_t value);
void zone_read_real(int type, int& n, float& value);
void zone_write_real(int type, int& n, float value);
void zone_read_pair(int type, int& n, std::int32_t& first, std::int32_t& second);
void zone_write_pair(int type, int& n, std::int32_t first, std::int32_t second);
void zone_delete(int& n, int type);
void zone_find_room(int key, int& room, int& n, int reserve);

// One routine per code and operation.
int zone_pj_read(int& n, std::span<char> buffer);
void zone_pj_read_f(int& n, std::span<char> text);
void zone_pj_write(int& n, std::string_view text);
void zone_pj_write_f(int& n, std::string_view text);
void zone_pj_delete(int& n);
int zone_pg_read(int& n, std::span<char> buffer);
void zone_pg_read_f(int& n, std::span<char> text);
void zone_pg_write(int& n, std::string_view text);
void zone_pg_write_f(int& n, std::string_view text);
void zone_pg_delete(int& n);
int zone_cm_read(int& n, std::span<char> buffer);
void zone_cm_read_f(int& n, std::span<char> text);
void zone_cm_write(int& n, std::string_view text);
void zone_cm_write_f(int& n, std::string_view text);
void zone_cm_delete(int& n);
int zone_su_read(int& n, std::span<char> buffer);
void zone_su_read_f(int& n, std::span<char> text);
void zone_su_write(int& n, std::string_view text);
void zone_su_write_f(int& n, std::string_view text);
void zone_su_delete(int& n);
int zone_ge_read(int& n, std::span<char> buffer);
void zone_ge_read_f(int& n, std::span<char> text);
void zone_ge_write(int& n, std::string_view text);
void zone_ge_write_f(int& n, std::string_view text);
void zone_ge_delete(int& n);
void zone_cn_read(int& n, std::int32_t& value);
void zone_cn_write(int& n, std::int32_t& value);
void zone_cn_delete(int& n);
void zone_tb_read(int& n, std::int32_t& value);
void zone_tb_write(int& n, std::int32_t& value);
void zone_tb_delete(int& n);
void zone_ds_read(int& n, std::int32_t& value);
void zone_ds_write(int& n, std::int32_t& value);
void zone_ds_delete(int& n);
void zone_ch_read(int& n, std::int32_t& value);
void zone_ch_write(int& n, std::int32_t& value);
void zone_ch_delete(int& n);
void zone_ec_read(int& n, float& scale);  // from n = 0: the part scale factor
void zone_ec_write(int& n, float& scale);
void zone_ec_delete(int& n);
void zone_cb_read(int& n, std::int32_t& first, std::int32_t& second);
void zone_cb_write(int& n, std::int32_t& first, std::int32_t& second);
void zone_cb_delete(int& n);
void zone_re_read(int& n, std::int32_t& first, std::int32_t& second);
void zone_re_write(int& n, std::int32_t& first, std::int32_t& second);
void zone_re_delete(int& n);

// By numeric key: 101 to 113 the types above (113 the slot as it stands),
// any other key from 0 up a text of code key mod 100; a value routine's
// buffer holds a text, or the 4 bytes of an integer or real, or the 8 of
// two integers.
int zone_read_key(int& n, int key, std::span<char> buffer);  // the value's length
void zone_read_key_f(int& n, int key, std::span<char> text);
void zone_write_key(int& n, int key, std::string_view value);
void zone_write_key_text(int& n, int key, std::string_view text);
void zone_delete_key(int& n, int key);  // key -1: the whole data base file
void zone_find_key(int& n, int key);
void zone_room(int& n, int& room);

// The memory table MemZone.
void zone_mem_open(int& status);
void zone_mem_load(int& status);
void zone_mem_store(int& status);
void zone_mem_close(int& status);
void zone_mem_free(int& status);
int zone_mem_read_key(int& n, int key, std::span<char> buffer);
void zone_mem_read_key_f(int& n, int key, std::span<char> text);
void zone_mem_write_key(int& n, int key, std::string_view value);
void zone_mem_delete_key(int& n, int key);
void zone_mem_list();

void reset_zone_base();  // for tests: closes, unlocks and forgets every state

}  // namespace records
