// The tool journals: one data base of coded records per tool,
// "outil<n>.inf" in the zone directory (the tool number's text as the tool
// file names write it), locked by "outil<n>.lck" (the raw tool number).
// The access cycle, the records and the cursor n are those of the
// work-zone data base (zone_base.h, coded_base.h); every routine names the
// tool first. The programs use one record: key 41, the tool's safe Z, a
// text of 40 characters.
//
// Record types: 1 PP (a type and X, Y, Zmax, Zmin), 2 IP, 3 ER texts,
// 4 CO, 5 CS, 6 CR two integers, 7 the journal's keyed-code slot (text).
// Keys: 101 PP, whose keyed value is X, Y, Zmax, Zmin then the type (20
// bytes); 102, 103 IP, ER; 104 to 106 the pairs (8 bytes); 107 refused;
// any other key from 0 up a text of code key mod 100.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace records {

namespace journal_type {
inline constexpr int pp = 1, ip = 2, er = 3, co = 4, cs = 5, cr = 6, keyed = 7;
}

inline constexpr int safe_z_key = 41;
inline constexpr int journal_lock_slots = 999;

// Paths and locks.
int journal_paths(int tool);  // status
const std::string& journal_base_path();
const std::string& journal_lock_path();
int journal_lock(int tool);   // status; no_slot when every slot is taken
void journal_unlock(int tool);
int journal_slot(int tool);   // 1-based, 0 when none

// The access cycle.
int journal_open(int& unit, int tool, int& status);  // 1 on success
void journal_close(int& status);
void journal_open_keep(int tool, int& status);
void journal_close_keep(int& status);
void journal_open_keep_f(int& tool, int& status);
void journal_close_keep_f(int& status);
void journal_atexit();
void journal_exit();

// Generic routines.
int journal_code_type(std::string_view code);
int journal_find_next(int unit, int type, int& n, int& status);
int journal_read_record(int n, int type, int& status, char& state);
void journal_delete(int tool, int& n, int type);
void journal_clear(int tool, int& n);
void journal_remove(int tool);
void journal_find_room(int tool, int key, int& room, int& n, int reserve);

// One routine per code and operation.
void journal_pp_read(int tool, int& n, float& x, float& y, float& zmax, float& zmin, std::int32_t& type);
void journal_pp_write(int tool, int& n, float& x, float& y, float& zmax, float& zmin, std::int32_t& type);
void journal_pp_delete(int tool, int& n);
int journal_ip_read(int tool, int& n, std::span<char> buffer);
void journal_ip_read_f(int tool, int& n, std::span<char> text);
void journal_ip_write(int tool, int& n, std::string_view text);
void journal_ip_write_f(int tool, int& n, std::string_view text);
void journal_ip_delete(int tool, int& n);
int journal_er_read(int tool, int& n, std::span<char> buffer);
void journal_er_read_f(int tool, int& n, std::span<char> text);
void journal_er_write(int tool, int& n, std::string_view text);
void journal_er_write_f(int tool, int& n, std::string_view text);
void journal_er_delete(int tool, int& n);
void journal_co_read(int tool, int& n, std::int32_t& first, std::int32_t& second);
void journal_co_write(int tool, int& n, std::int32_t& first, std::int32_t& second);
void journal_co_delete(int tool, int& n);
void journal_cs_read(int tool, int& n, std::int32_t& first, std::int32_t& second);
void journal_cs_write(int tool, int& n, std::int32_t& first, std::int32_t& second);
void journal_cs_delete(int tool, int& n);
void journal_cr_read(int tool, int& n, std::int32_t& first, std::int32_t& second);
void journal_cr_write(int tool, int& n, std::int32_t& first, std::int32_t& second);
void journal_cr_delete(int tool, int& n);

// By numeric key.
int journal_read_key(int tool, int& n, int key, std::span<char> buffer);  // the value's length
void journal_read_key_f(int tool, int& n, int key, std::span<char> text);
void journal_write_key(int tool, int& n, int key, std::string_view value);
void journal_write_key_text(int tool, int& n, int key, std::string_view text);
void journal_delete_key(int tool, int& n, int key);  // key -1: the journal file; n kept
void journal_find_key(int tool, int& n, int key);
void journal_room(int tool, int& n, int& room);

// The memory table: one tool's journal at a time; a call for another tool
// writes back (in memory mode) and loads that tool's journal instead.
void journal_mem_open(int tool, int& status);
void journal_mem_load(int tool, int& status);
void journal_mem_store(int& status);
void journal_mem_close(int& status);
void journal_mem_free(int& status);
int journal_mem_read_key(int& n, int key, std::span<char> buffer);
void journal_mem_read_key_f(int& n, int key, std::span<char> text);
void journal_mem_write_key(int tool, int& n, int key, std::string_view value);
void journal_mem_delete_key(int tool, int& n, int key);
void journal_mem_list();

void reset_tool_journal();  // for tests: closes, unlocks and forgets every state

}  // namespace records
