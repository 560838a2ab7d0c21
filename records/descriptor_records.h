// Descriptor records: records of a sequential typed record file addressed
// by number and described by a record description ("001C 002C 001S "),
// their values passing through one reference per value. Used by the
// work-zone data base and the tool journals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace records {

struct Logical {
  int* value;  // 32-bit truth value
};

// One caller variable per value, in the order of the description:
// L Logical, C char, W int16, I int32, R float, D double, S std::string.
using ValueRef =
    std::variant<Logical, char*, std::int16_t*, std::int32_t*, float*, double*, std::string*>;

// The description normalised into "%03d%c " groups (also returned); a
// failure goes to the current unit's status and error variable.
std::string rwseq_parse(std::string_view description, std::string& output);

// These write status only on failure.
void rwseq_seek(int unit, int n, int& status);  // positions at the head of record n
void rwseq_end(int unit, int& status);          // positions behind the last record

// Reads record n into the variables; status 0 or the failure.
void rwseq_read(int unit, int n, std::string_view description, int& status,
                const std::vector<ValueRef>& values);
// n >= 1 rewrites record n in place (the values must fit in its room);
// n <= 0 appends a record and returns its number in n.
void rwseq_write(int unit, int& n, std::string_view description, int& status,
                 const std::vector<ValueRef>& values);
// Room of record n for a rewrite, less the 3 bytes of a zone record's
// state and code; or a negative status.
void rwseq_room(int unit, int n, int& room);

}  // namespace records
