// The journal entry of a tool's safe Z (numeric key 41 of the tool
// journal), behind one seam until the tool journal is in the build. The
// stand-in beside this header finds no entry and stores none; tests may
// let it keep entries in memory instead.
//
// What the journal routines must do here:
//  - safe_z_journal_read: journal_read_key_f of the tool with n = 0 and
//    key 41 into text (40 characters, blank-filled after the value read).
//    Returns the record number (1 or more), or the negative status.
//  - safe_z_journal_find: journal_read_key with n = 0 and key 41: the
//    record number of the entry, or the negative status when there is none.
//  - safe_z_journal_write: journal_write_key of the tool at record n (a
//    negative n lets the journal reuse or append a record), key 41, text
//    and its length. Returns n after the write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace facets {

inline constexpr int safe_z_key = 41;
inline constexpr std::size_t safe_z_text_length = 40;

int safe_z_journal_read(int tool, std::string& text);
int safe_z_journal_find(int tool);
int safe_z_journal_write(int tool, int n, std::string_view text);

// For tests of the stand-in: keep the entries written, by tool, in memory.
void set_safe_z_journal_memory(bool keep);
void reset_safe_z_journal();  // no entry, nothing kept

}  // namespace facets
