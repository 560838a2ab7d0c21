// Matching a file name against a pattern of the last path component. The
// library profile selects the matcher:
//   current: "*" any run of characters (with backtracking), "?" any one
//            character; case flag 0 compares letters without case.
//   early:   the name is lowered and the pattern taken as written; "*" skips
//            to the first later occurrence of the next pattern character
//            (no backtracking), "?" any one character, "#" a run of digits,
//            "##" one "#" itself. The case flag has no effect.
#pragma once

#include <string_view>

namespace services {

int dir_match(std::string_view pattern, std::string_view name, int case_flag);  // 1 when name matches, else 0
bool has_wildcard(std::string_view pattern);  // pattern holds a character the current matcher treats specially

}  // namespace services
