/*
 * Carries out one pass as a full rewrite of a file: its records are read into memory, loaded into
 * tables, handed to one engine function, and the outcome is written under the same name. The pass
 * number and mode choose between orienting, joining and the final pass. RunState tells which file
 * the cycle uses and takes back whether records were left over and whether the merge has run.
 */
#include "programs/levelchain/chnpass.h"

#include "facets/result_file.h"
#include "services/console.h"
#include "services/file_units.h"
#include "services/sequential_open.h"

namespace levelchain {
namespace {

using chain_files::LevelPathRecord;

Records read_records(std::string_view name) {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, name, 1, err);
  Records records;
  // A file that does not open gives no records, and the pass then works on empty tables.
  if (err != 0) return records;
  LevelPathRecord r;
  while (chain_files::read_level_path_record(unit, r) == services::IoStatus::ok) records.push_back(r);
  services::close_unit(unit);
  return records;
}

void write_records(std::string_view name, const Records& records, std::size_t from = 0) {
  const int unit = services::freeunit();
  int err = 0;
  services::openunf(unit, name, 2, err);
  for (std::size_t i = from; i < records.size(); ++i) chain_files::write_level_path_record(unit, records[i]);
  services::close_unit(unit);
}

void write_result(std::string_view name, int unit, const std::vector<ResultPoint>& points) {
  int err = 0;
  services::openfmt(unit, name, 2, err);
  for (const ResultPoint& p : points) facets::ecores(unit, p.x, p.y, p.z, p.kind);
  // result_unit stays open so that later cycles can add to it; another unit is closed, because
  // append_cycle reads that file back.
  if (unit != result_unit) services::close_unit(unit);
}

}  // namespace

void chnpass(int& mode, int pass, RunState& state) {
  const std::string_view name = state.int_file ? cycle_name : working_name;
  // A 1 left from the pass before is cleared; only final_mode survives.
  if (mode <= 1) mode = 0;
  const Records records = read_records(name);
  // Limits matter in pass 1 alone: the file it writes holds just the chains that were loaded, so
  // later passes have no overflow.
  Loaded loaded = load_chains(records, pass == 1);
  if (loaded.overflow_at) {
    write_records(remainder_name, records, *loaded.overflow_at);
    state.remainder = true;
  }
  const ChainTables& t = loaded.tables;
  if (pass == 1) {
    // These are the levels of the first and last chain, not the result of a search; empty tables
    // show 0.
    const std::int32_t high = t.chains.empty() ? 0 : t.chains.front().level;
    const std::int32_t low = t.chains.empty() ? 0 : t.chains.back().level;
    services::console_list({"Max", high, " Min", low});
    services::console_list({"    "});
  }
  if (mode == final_mode) {
    const int unit = state.int_file ? services::freeunit() : result_unit;
    // The tables are moved away here and in the join branch, so t must not be read afterwards.
    // From now on the name holds result points instead of level path records.
    write_result(name, unit, final_pass(std::move(loaded.tables), state.settings, state.probe, state.current));
    state.merge = false;
  } else if (pass == 1) {
    write_records(name, orient_chains(t, state.settings, state.probe));
    mode = 1;
  } else {
    // Merging is allowed until it has happened once in the cycle; the final pass clears the flag
    // for the next one. A merge alone does not ask for another pass, only a join does.
    JoinResult joined = join_chains(std::move(loaded.tables), state.settings, pass, !state.merge);
    if (joined.merged) state.merge = true;
    if (joined.joined) mode = 1;
    write_records(name, joined.records);
  }
  if (loaded.overflow_at) services::console_list({"   "});
}

}  // namespace levelchain
