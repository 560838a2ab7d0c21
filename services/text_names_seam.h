// Name resolution as the message texts and the units use it, behind one
// seam: "?TXT/textg.$TSLLANG" through the path list TXT, "?CFG/name"
// through the path list CFG, "$TSLUNITS" by its variable.
//
// The implementation beside this header is a stand-in until the library's
// own name expansion and file search take its place (each routine then
// calls resolve_name_f or expand_path_f with the same arguments). The
// stand-in reads the process environment only: "$NAME" (also "$(NAME)" and
// "${NAME}") is the variable, path list X is the variable XPATH, a list of
// directories separated by blanks, commas or semicolons. It knows neither
// the configuration catalogue nor the second look that ignores case. Tests
// name their directories through XPATH, which the full resolver honours
// too, so they hold for both.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace services {

// Expands source into destination, a text of destination_size characters
// (the result holds at most destination_size - 1 and has no trailing
// blanks). ok; undefined when a variable is not set (the library's error
// message is given and the text goes on with a replacement); too_long.
int texts_expand_path(std::string_view source, std::string& destination, std::size_t destination_size);

// Expands name and, when its first component is a path list ("?TXT/..."),
// looks for the rest in each directory of the list. ok with the file found;
// missing with the candidate in the first directory (or the name as it
// stands when there is no directory), as resolve_name_f does.
int texts_resolve_name(std::string_view name, std::string& path, std::size_t path_size);

}  // namespace services
