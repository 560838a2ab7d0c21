// Status codes shared by every layer of the system library: 0 is success,
// a positive value is a result (record number, count, slot), a negative
// value names the kind of failure and means the same in every layer.
#pragma once

namespace services::status {

inline constexpr int ok = 0;
inline constexpr int failure = -1;          // no finer code: table full, pool or catalogue failed
inline constexpr int no_slot = -11;         // no free slot or unit descriptor; bad handle
inline constexpr int not_open = -12;        // not open; open or close failed; end of a listing
inline constexpr int wrong_mode = -13;      // wrong mode or kind, table not loaded
inline constexpr int already_open = -14;    // unit already open
inline constexpr int missing = -21;         // file missing; open or delete failed; not on the path list
inline constexpr int create_failed = -22;   // create failed
inline constexpr int not_found = -23;       // not found; end of file; record number out of range
inline constexpr int read_error = -25;      // read error, short read, empty file, end inside a line
inline constexpr int write_error = -26;     // write error
inline constexpr int bad_magic = -27;       // not a typed record file
inline constexpr int syntax = -31;          // descriptor token, key, brackets, signature too long
inline constexpr int no_room = -32;         // buffer too small, run exhausted, string over 255
inline constexpr int mismatch = -33;        // type or descriptor mismatch
inline constexpr int past_end = -34;        // past the end of a record
inline constexpr int no_memory = -41;       // out of memory
inline constexpr int too_long = -42;        // value, name or line longer than the buffer (WF_TOOLONG)
inline constexpr int undefined = -43;       // undefined variable or path list; expansion goes on
inline constexpr int query_in_last = -44;   // "?" in the last component of a name

}  // namespace services::status
